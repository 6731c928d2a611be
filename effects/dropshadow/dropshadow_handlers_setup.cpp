// Parameter setup: the 29 parameters after the input layer, in host-index
// order.
#include <iterator>

#include "dropshadow_handlers.h"
#include "framework/host_params_setup.h"

namespace Ombrix::DropShadow {

namespace {

using AddAs = HostParamKind;

constexpr PF_ParamFlags kCollapsed = PF_ParamFlag_START_COLLAPSED;
constexpr PF_ParamFlags kNone = 0;   // no flags

// Host order. Percent sliders show their value as a percentage; Distance
// and Softness are plain pixel values.
constexpr HostParamStep kSetupSteps[] = {
    {1, AddAs::kPopup, kCollapsed, 0, kModeItems},
    {2, AddAs::kPopup, kCollapsed, 0, kTranslucentModeItems},
    {3, AddAs::kSlider, kCollapsed, 0, nullptr},
    {4, AddAs::kPercent, kCollapsed, 2, nullptr},
    {5, AddAs::kPercent, kCollapsed, 2, nullptr},
    {6, AddAs::kPercent, kCollapsed, 1, nullptr},
    {7, AddAs::kAngle, kCollapsed, 0, nullptr},
    {8, AddAs::kFloat, kCollapsed, 1, nullptr},
    {9, AddAs::kFloat, kCollapsed, 1, nullptr},
    {10, AddAs::kGroupStart, kCollapsed, 0, "Color"},
    {11, AddAs::kPopup, kCollapsed, 0, kColorTypeItems},
    {12, AddAs::kColor, kCollapsed, 0, nullptr},
    {13, AddAs::kAngle, kCollapsed, 0, nullptr},
    {14, AddAs::kPercent, kCollapsed, 1, nullptr},
    {15, AddAs::kPercent, kCollapsed, 1, nullptr},
    {16, AddAs::kPercent, kCollapsed, 1, nullptr},
    {17, AddAs::kGroupEnd, kCollapsed, 0, nullptr},
    {18, AddAs::kGroupStart, kCollapsed, 0, "Texture"},
    {19, AddAs::kLayer, kCollapsed, 0, nullptr},
    {20, AddAs::kPoint, kCollapsed, 0, nullptr},
    {21, AddAs::kCheckbox, kNone, 0, nullptr},
    {22, AddAs::kPercent, kCollapsed, 1, nullptr},
    {23, AddAs::kAngle, kCollapsed, 0, nullptr},
    {24, AddAs::kPercent, kCollapsed, 1, nullptr},
    {25, AddAs::kPopup, kNone, 0, kTextureBlendingModeItems},
    {26, AddAs::kPopup, kCollapsed, 0, kTextureWrapItems},
    {27, AddAs::kGroupEnd, kCollapsed, 0, nullptr},
    {28, AddAs::kCheckbox, kCollapsed, 0, nullptr},
    {29, AddAs::kLayer, kCollapsed, 0, nullptr},
};
static_assert(std::size(kSetupSteps) == kDropShadowHostParamCount - 1);

}  // namespace

PF_Err DropShadowParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                             PF_EffectWorld* output)
{
    const PF_Err err = AddHostParams(in_data, kSetupSteps, kDropShadowParamTable).err;
    out_data->num_params = kDropShadowHostParamCount;
    return err;
}

}  // namespace Ombrix::DropShadow
