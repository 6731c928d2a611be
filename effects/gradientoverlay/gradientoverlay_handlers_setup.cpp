// Parameter setup: the 24 parameters after the input layer, in host-index
// order, the custom interface of the file-path parameter and the options
// button's title.
#include <cstring>
#include <iterator>

#include "ae_custom_ui.h"
#include "framework/string_arb_param.h"
#include "gradientoverlay_handlers.h"
#include "patternoverlay/transfer_compositing.h"

namespace Ombrix::GradientOverlay {

namespace {

enum class AddAs { kPopup, kSlider, kPercent, kFloat, kCheckbox, kColor, kLayer, kPoint, kFilePath };

constexpr PF_ParamFlags kCollapsed = PF_ParamFlag_START_COLLAPSED;
constexpr PF_ParamFlags kSupervised = PF_ParamFlag_START_COLLAPSED | PF_ParamFlag_SUPERVISE;
constexpr PF_ParamFlags kNone = PF_ParamFlag_NONE;

struct SetupStep {
    int32_t host_index;
    AddAs add_as;
    PF_ParamFlags flags;
    int16_t precision;   // float and percent sliders
    const char* items;   // popups
};

// Host order. Percent sliders show one decimal, the time sliders five so
// that a frame's duration can be typed.
constexpr SetupStep kSetupSteps[] = {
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
    {20, AddAs::kFilePath, PF_ParamFlag_CANNOT_TIME_VARY, 0, nullptr},
    {21, AddAs::kSlider, kCollapsed, 0, nullptr},
    {22, AddAs::kCheckbox, kNone, 0, nullptr},
    {23, AddAs::kPopup, kNone, 0, kGradientBlendItems},
    {24, AddAs::kPercent, kCollapsed, 1, nullptr},
};
static_assert(std::size(kSetupSteps) == kGradientOverlayHostParamCount - 1);

const ParamSpec* RecordAt(int32_t host_index)
{
    for (const ParamSpec& spec : kGradientOverlayParamTable)
        if (int32_t(spec.host_index) == host_index) return &spec;
    return nullptr;
}

// Adds one table parameter through the framework's add operation for its
// kind.
PF_Err AddStep(PF_InData* in_data, PF_ParamDef& def, const SetupStep& step)
{
    const ParamSpec* spec = RecordAt(step.host_index);
    if (spec == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    switch (step.add_as) {
    case AddAs::kPopup: return AddPopupParam(in_data, def, *spec, step.items);
    case AddAs::kSlider: return AddSliderParam(in_data, def, *spec);
    case AddAs::kPercent: return AddPercentSliderParam(in_data, def, *spec, step.precision);
    case AddAs::kFloat: return AddFloatSliderParam(in_data, def, *spec, step.precision);
    case AddAs::kCheckbox: return AddCheckboxParam(in_data, def, *spec, "");
    case AddAs::kColor: return AddColorParam(in_data, def, *spec);
    case AddAs::kLayer: return AddLayerParam(in_data, def, *spec);
    case AddAs::kPoint: return AddPointParam(in_data, def, *spec, false);
    default: return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}

// The file-path parameter, added whatever happened before it. A default
// value the host cannot give is reported; when the host does not take the
// definition, the default goes back.
PF_Err AddFilePathParam(PF_InData* in_data, PF_ParamDef& def, const SetupStep& step)
{
    def.param_type = PF_Param_ARBITRARY_DATA;
    in_data->utils->ansi.strcpy(def.name, kGrdFileParamName);
    def.ui_flags = PF_PUI_TOPIC;   // the plug-in draws the title row itself
    def.ui_width = 0;
    def.ui_height = 0;
    def.id = step.host_index;
    def.u.arb_d.id = A_short(step.host_index);
    def.u.arb_d.value = nullptr;
    def.u.arb_d.refconPV = nullptr;
    PF_Handle dflt = nullptr;
    if (PF_Err err = NewStringArbHandle(in_data, &dflt, "")) return err;
    def.u.arb_d.dephault = dflt;
    const PF_Err err = in_data->inter.add_param(in_data->effect_ref, -1, &def);
    if (err != PF_Err_NONE) in_data->utils->host_dispose_handle(dflt);
    return err;
}

PF_Err RegisterCustomInterface(PF_InData* in_data)
{
    PF_CustomUIInfo info{};
    info.events = PF_CustomEFlag_EFFECT;
    return in_data->inter.register_ui(in_data->effect_ref, &info);
}

}  // namespace

PF_Err GradientOverlayParamsSetup(PF_InData* in_data, PF_OutData* out_data,
                                  PF_ParamDef* params[], PF_EffectWorld* output)
{
    PF_Err err = PF_Err_NONE;
    for (const SetupStep& step : kSetupSteps) {
        PF_ParamDef def;
        std::memset(&def, 0, sizeof def);
        def.flags = step.flags;
        if (step.add_as == AddAs::kFilePath) {
            // Its failure ends the setup at once, without a parameter count.
            if (PF_Err path_err = AddFilePathParam(in_data, def, step)) return path_err;
            continue;
        }
        if (err == PF_Err_NONE) err = AddStep(in_data, def, step);
    }
    if (err == PF_Err_NONE) err = RegisterCustomInterface(in_data);
    if (err == PF_Err_NONE) err = RenameOptionsButton(in_data, out_data, "Refresh");
    out_data->num_params = kGradientOverlayHostParamCount;
    return err;
}

}  // namespace Ombrix::GradientOverlay
