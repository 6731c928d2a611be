// Parameter setup: the 37 parameters after the input layer, in host-index
// order, the custom interface of the file-path parameter and the options
// button's title.
#include <iterator>

#include "framework/host_params_setup.h"
#include "stroke_handlers.h"
#include "stroke_params.h"

namespace Ombrix::Stroke {

namespace {

using AddAs = HostParamKind;

constexpr PF_ParamFlags kCollapsed = PF_ParamFlag_START_COLLAPSED;
// Used for host indices 11 to 20. PF_ParamFlag_SUPERVISE makes the host send a user-changed-param
// call when one of them changes, which StrokeUserChangedParam relies on for its rerender range.
constexpr PF_ParamFlags kSupervised = PF_ParamFlag_START_COLLAPSED | PF_ParamFlag_SUPERVISE;
// Used only for host indices 29 and 33, which start expanded.
constexpr PF_ParamFlags kNone = 0;   // no flags

// Host order. Percent sliders show their value as a percentage; the time
// sliders keep five decimals so that a frame's duration can be typed.
constexpr HostParamStep kSetupSteps[] = {
    {1, AddAs::kPopup, kCollapsed, 0, kModeItems},
    {2, AddAs::kPopup, kCollapsed, 0, kTranslucentModeItems},
    {3, AddAs::kSlider, kCollapsed, 0, nullptr},
    {4, AddAs::kPercent, kCollapsed, 2, nullptr},
    {5, AddAs::kPercent, kCollapsed, 2, nullptr},
    {6, AddAs::kPercent, kCollapsed, 1, nullptr},
    {7, AddAs::kFloat, kCollapsed, 1, nullptr},
    {8, AddAs::kPercent, kCollapsed, 2, nullptr},
    {9, AddAs::kGroupStart, kCollapsed, 0, "Color"},
    {10, AddAs::kPopup, kCollapsed, 0, kColorTypeItems},
    {11, AddAs::kCheckbox, kSupervised, 0, nullptr},
    {12, AddAs::kColor, kSupervised, 0, nullptr},
    {13, AddAs::kAngle, kSupervised, 0, nullptr},
    {14, AddAs::kPercent, kSupervised, 1, nullptr},
    {15, AddAs::kPercent, kSupervised, 1, nullptr},
    {16, AddAs::kFloat, kSupervised, 5, nullptr},
    {17, AddAs::kFloat, kSupervised, 5, nullptr},
    {18, AddAs::kPercent, kSupervised, 1, nullptr},
    {19, AddAs::kFloat, kSupervised, 5, nullptr},
    {20, AddAs::kFloat, kSupervised, 5, nullptr},
    {21, AddAs::kLayer, kSupervised, 0, nullptr},
    {22, AddAs::kFilePath, PF_ParamFlag_CANNOT_TIME_VARY, 0, kGrdFileParamName},
    {23, AddAs::kSlider, kCollapsed, 0, nullptr},
    {24, AddAs::kCheckbox, kCollapsed, 0, nullptr},
    {25, AddAs::kGroupEnd, kCollapsed, 0, nullptr},
    {26, AddAs::kGroupStart, kCollapsed, 0, "Texture"},
    {27, AddAs::kLayer, kCollapsed, 0, nullptr},
    {28, AddAs::kPoint, kCollapsed, 0, nullptr},
    {29, AddAs::kCheckbox, kNone, 0, nullptr},
    {30, AddAs::kPercent, kCollapsed, 1, nullptr},
    {31, AddAs::kAngle, kCollapsed, 0, nullptr},
    {32, AddAs::kPercent, kCollapsed, 1, nullptr},
    {33, AddAs::kPopup, kNone, 0, kTextureBlendingModeItems},
    {34, AddAs::kPopup, kCollapsed, 0, kTextureWrapItems},
    {35, AddAs::kGroupEnd, kCollapsed, 0, nullptr},
    {36, AddAs::kCheckbox, kCollapsed, 0, nullptr},
    {37, AddAs::kLayer, kCollapsed, 0, nullptr},
};
// There is one step per host index, starting at 1, because index 0 is the input layer. The table
// must therefore be exactly one shorter than kStrokeHostParamCount.
static_assert(std::size(kSetupSteps) == kStrokeHostParamCount - 1);

}  // namespace

PF_Err StrokeParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                         PF_EffectWorld* output)
{
    // The steps are added in table order, together with the stroke's parameter table. The outcome
    // carries the first error and whether the file-path parameter failed.
    const HostParamsOutcome added = AddHostParams(in_data, kSetupSteps, kStrokeParamTable);
    // A failed file-path parameter returns at once and leaves num_params unset. Every other error
    // still falls through to the count below.
    if (added.file_path_failed) return added.err;
    PF_Err err = added.err;
    // Each later step runs only while no error has occurred. The custom interface is the one drawn
    // for the file-path parameter.
    if (err == PF_Err_NONE) err = RegisterEffectCustomInterface(in_data);
    if (err == PF_Err_NONE) err = RenameOptionsButton(in_data, out_data, "Refresh");
    // This is set whatever err holds. The count is the input layer plus the 37 steps.
    out_data->num_params = kStrokeHostParamCount;
    return err;
}

}  // namespace Ombrix::Stroke
