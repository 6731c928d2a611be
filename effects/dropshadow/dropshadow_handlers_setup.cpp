// Parameter setup: the 29 parameters after the input layer, in host-index
// order.
#include <cstring>
#include <iterator>

#include "dropshadow_handlers.h"

namespace Ombrix::DropShadow {

namespace {

enum class AddAs {
    kPopup, kSlider, kPercent, kFloat, kCheckbox, kColor, kAngle, kLayer, kPoint,
    kGroupStart, kGroupEnd,
};

constexpr PF_ParamFlags kCollapsed = PF_ParamFlag_START_COLLAPSED;
constexpr PF_ParamFlags kNone = PF_ParamFlag_NONE;

struct SetupStep {
    int32_t host_index;
    AddAs add_as;
    PF_ParamFlags flags;
    int16_t precision;     // float and percent sliders
    const char* text;      // popup items, group name
};

// Host order. Percent sliders show their value as a percentage; Distance
// and Softness are plain pixel values.
constexpr SetupStep kSetupSteps[] = {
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

const ParamSpec* RecordAt(int32_t host_index)
{
    for (const ParamSpec& spec : kDropShadowParamTable)
        if (int32_t(spec.host_index) == host_index) return &spec;
    return nullptr;
}

// Adds one parameter through the framework's add operation for its kind.
PF_Err AddStep(PF_InData* in_data, PF_ParamDef& def, const SetupStep& step)
{
    if (step.add_as == AddAs::kGroupStart)
        return AddGroupStart(in_data, def, step.host_index, step.text);
    if (step.add_as == AddAs::kGroupEnd) return AddGroupEnd(in_data, def, step.host_index);
    const ParamSpec* spec = RecordAt(step.host_index);
    if (spec == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    switch (step.add_as) {
    case AddAs::kPopup: return AddPopupParam(in_data, def, *spec, step.text);
    case AddAs::kSlider: return AddSliderParam(in_data, def, *spec);
    case AddAs::kPercent: return AddPercentSliderParam(in_data, def, *spec, step.precision);
    case AddAs::kFloat: return AddFloatSliderParam(in_data, def, *spec, step.precision);
    case AddAs::kCheckbox: return AddCheckboxParam(in_data, def, *spec, "");
    case AddAs::kColor: return AddColorParam(in_data, def, *spec);
    case AddAs::kAngle: return AddAngleParam(in_data, def, *spec);
    case AddAs::kLayer: return AddLayerParam(in_data, def, *spec);
    case AddAs::kPoint: return AddPointParam(in_data, def, *spec, false);
    default: return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}

}  // namespace

PF_Err DropShadowParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                             PF_EffectWorld* output)
{
    PF_Err err = PF_Err_NONE;
    for (const SetupStep& step : kSetupSteps) {
        if (err != PF_Err_NONE) break;
        PF_ParamDef def;
        std::memset(&def, 0, sizeof def);
        def.flags = step.flags;
        err = AddStep(in_data, def, step);
    }
    out_data->num_params = kDropShadowHostParamCount;
    return err;
}

}  // namespace Ombrix::DropShadow
