// Parameter setup: the 29 parameters after the input layer, in host-index
// order, the custom interface of the file-path parameter and the options
// button's title.
#include <cstring>
#include <iterator>

#include "ae_custom_ui.h"
#include "framework/string_arb_param.h"
#include "patternoverlay/transfer_compositing.h"
#include "patternoverlay_handlers.h"

namespace Ombrix::PatternOverlay {

namespace {

enum class AddAs {
    kPopup, kSlider, kPercent, kCheckbox, kColor, kAngle, kLayer, kPoint, kGroupStart,
    kGroupEnd, kFilePath,
};

constexpr PF_ParamFlags kCollapsed = PF_ParamFlag_START_COLLAPSED;
constexpr PF_ParamFlags kNone = PF_ParamFlag_NONE;

struct SetupStep {
    int32_t host_index;
    AddAs add_as;
    PF_ParamFlags flags;
    const char* text;   // popup items, group name
};

// Host order; percent sliders show one decimal.
constexpr SetupStep kSetupSteps[] = {
    {kHostPattern, AddAs::kPopup, kNone, kPatternItems},
    {kHostPatternLayer, AddAs::kLayer, kCollapsed, nullptr},
    {kHostPatFile, AddAs::kFilePath, PF_ParamFlag_CANNOT_TIME_VARY, nullptr},
    {kHostPatIndex, AddAs::kSlider, kCollapsed, nullptr},
    {kHostNearestNeighbor, AddAs::kCheckbox, kNone, nullptr},
    {kHostColorCorrectionGroup, AddAs::kGroupStart, kCollapsed, "Color Correction"},
    {kHostColorCorrection, AddAs::kPopup, kNone, kColorCorrectionItems},
    {kHostColor, AddAs::kColor, kCollapsed, nullptr},
    {kHostHue, AddAs::kAngle, kCollapsed, nullptr},
    {kHostLightness, AddAs::kPercent, kCollapsed, nullptr},
    {kHostSaturation, AddAs::kPercent, kCollapsed, nullptr},
    {kHostColorCorrectionGroupEnd, AddAs::kGroupEnd, kCollapsed, nullptr},
    {kHostTransformGroup, AddAs::kGroupStart, kCollapsed, "Transform"},
    {kHostPosition, AddAs::kPoint, kCollapsed, nullptr},
    {kHostAlignWithBoundingBox, AddAs::kCheckbox, kNone, nullptr},
    {kHostScale, AddAs::kPercent, kCollapsed, nullptr},
    {kHostRotation, AddAs::kAngle, kCollapsed, nullptr},
    {kHostOpacity, AddAs::kPercent, kCollapsed, nullptr},
    {kHostBlendingMode, AddAs::kPopup, kNone, kPatternBlendItems},
    {kHostWrap, AddAs::kPopup, kCollapsed, kWrapItems},
    {kHostOverlap, AddAs::kPercent, kCollapsed, nullptr},
    {kHostTransformGroupEnd, AddAs::kGroupEnd, kCollapsed, nullptr},
    {kHostMask, AddAs::kLayer, kNone, nullptr},
    {kHostAltSource, AddAs::kLayer, kCollapsed, nullptr},
    {kHostCompositeGroup, AddAs::kGroupStart, kCollapsed, "Composite"},
    {kHostComposite, AddAs::kPopup, kNone, kCompositeItems},
    {kHostCompositeOpacity, AddAs::kPercent, kCollapsed, nullptr},
    {kHostCompositeBlendingMode, AddAs::kPopup, kNone, kCompositeBlendItems},
    {kHostCompositeGroupEnd, AddAs::kGroupEnd, kCollapsed, nullptr},
};
static_assert(std::size(kSetupSteps) == kPatternHostParamCount - 1);

const ParamSpec* RecordAt(int32_t host_index)
{
    for (const ParamSpec& spec : kPatternParamTable)
        if (int32_t(spec.host_index) == host_index) return &spec;
    return nullptr;
}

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
    case AddAs::kPercent: return AddPercentSliderParam(in_data, def, *spec, 1);
    case AddAs::kCheckbox: return AddCheckboxParam(in_data, def, *spec, "");
    case AddAs::kColor: return AddColorParam(in_data, def, *spec);
    case AddAs::kAngle: return AddAngleParam(in_data, def, *spec);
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
    in_data->utils->ansi.strcpy(def.name, kPatFileParamName);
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

PF_Err PatternOverlayParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                 PF_EffectWorld* output)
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
    out_data->num_params = kPatternHostParamCount;
    return err;
}

}  // namespace Ombrix::PatternOverlay
