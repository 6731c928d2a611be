// Parameter setup: the 24 parameters after the input layer, in host-index
// order, the custom interface of the file-path parameter and the options
// button's title.
#include <iterator>

#include "framework/host_params_setup.h"
#include "gradientoverlay_handlers.h"
#include "pixelops/transfer_compositing.h"

namespace Ombrix::GradientOverlay {

namespace {

using AddAs = HostParamKind;

// kCollapsed starts the parameter folded. kSupervised also sets PF_ParamFlag_SUPERVISE, so the
// host reports changes to it, which the UI handlers use to show and hide parameters by Mode.
constexpr PF_ParamFlags kCollapsed = PF_ParamFlag_START_COLLAPSED;
constexpr PF_ParamFlags kSupervised = PF_ParamFlag_START_COLLAPSED | PF_ParamFlag_SUPERVISE;
constexpr PF_ParamFlags kNone = 0;   // no flags

// Host order. Percent sliders show one decimal, the time sliders five so
// that a frame's duration can be typed.
constexpr HostParamStep kSetupSteps[] = {
    {1, AddAs::kPopup, kNone, 0, kStyleItems},
    {2, AddAs::kPoint, kNone, 0, nullptr},
    {3, AddAs::kPoint, kNone, 0, nullptr},
    {4, AddAs::kCheckbox, kNone, 0, nullptr},
    {5, AddAs::kPopup, kSupervised, 0, kModeItems},
    {6, AddAs::kColor, kCollapsed, 0, nullptr},
    {7, AddAs::kPercent, kCollapsed, 1, nullptr},
    {8, AddAs::kColor, kCollapsed, 0, nullptr},
    {9, AddAs::kPercent, kCollapsed, 1, nullptr},
    {10, AddAs::kColor, kCollapsed, 0, nullptr},
    {11, AddAs::kPercent, kCollapsed, 1, nullptr},
    {12, AddAs::kPercent, kSupervised, 1, nullptr},
    {13, AddAs::kColor, kSupervised, 0, nullptr},
    {14, AddAs::kFloat, kSupervised, 5, nullptr},
    {15, AddAs::kFloat, kSupervised, 5, nullptr},
    {16, AddAs::kPercent, kSupervised, 1, nullptr},
    {17, AddAs::kFloat, kSupervised, 5, nullptr},
    {18, AddAs::kFloat, kSupervised, 5, nullptr},
    {19, AddAs::kLayer, kCollapsed, 0, nullptr},
    {20, AddAs::kFilePath, PF_ParamFlag_CANNOT_TIME_VARY, 0, kGrdFileParamName},
    {21, AddAs::kSlider, kCollapsed, 0, nullptr},
    {22, AddAs::kCheckbox, kNone, 0, nullptr},
    {23, AddAs::kPopup, kNone, 0, kGradientBlendItems},
    {24, AddAs::kPercent, kCollapsed, 1, nullptr},
};
// There is one step per host parameter except the input layer, which the host lists first. A row
// added to or removed from the parameter list without a matching step here stops the build.
static_assert(std::size(kSetupSteps) == kGradientOverlayHostParamCount - 1);

}  // namespace

PF_Err GradientOverlayParamsSetup(PF_InData* in_data, PF_OutData* out_data,
                                  PF_ParamDef* params[], PF_EffectWorld* output)
{
    // A failed file-path parameter returns its error at once, without registering the custom
    // interface, renaming the options button or setting num_params.
    const HostParamsOutcome added = AddHostParams(in_data, kSetupSteps, kGradientOverlayParamTable);
    if (added.file_path_failed) return added.err;
    // Each later step runs only while no error has come back. On this path num_params is set
    // whatever the outcome, and the first error is returned.
    PF_Err err = added.err;
    if (err == PF_Err_NONE) err = RegisterEffectCustomInterface(in_data);
    if (err == PF_Err_NONE) err = RenameOptionsButton(in_data, out_data, "Refresh");
    out_data->num_params = kGradientOverlayHostParamCount;
    return err;
}

}  // namespace Ombrix::GradientOverlay
