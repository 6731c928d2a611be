// Parameter setup from a table of steps.
#include "framework/params/host_params_setup.h"

#include <cstring>

#include "host_sdk.h"
#include "framework/params/string_arb_param.h"

namespace Ombrix {

namespace {

// Searches linearly and returns the first spec whose host index matches, or null if none does.
const ParamSpec* RecordAt(std::span<const ParamSpec> table, int32_t host_index)
{
    for (const ParamSpec& spec : table)
        if (int32_t(spec.host_index) == host_index) return &spec;
    return nullptr;
}

// Adds one parameter through the framework's add operation for its kind.
PF_Err AddStep(PF_InData* in_data, PF_ParamDef& def, const HostParamStep& step,
               std::span<const ParamSpec> table)
{
    // Group markers need no spec from the table.
    if (step.kind == HostParamKind::kGroupStart)
        return AddGroupStart(in_data, def, step.host_index, step.text);
    if (step.kind == HostParamKind::kGroupEnd) return AddGroupEnd(in_data, def, step.host_index);
    const ParamSpec* spec = RecordAt(table, step.host_index);
    // A step naming an index the table does not hold is reported as struct damage.
    if (spec == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    switch (step.kind) {
    case HostParamKind::kPopup: return AddPopupParam(in_data, def, *spec, step.text);
    case HostParamKind::kSlider: return AddSliderParam(in_data, def, *spec);
    case HostParamKind::kPercent:
        return AddPercentSliderParam(in_data, def, *spec, step.precision);
    case HostParamKind::kFloat: return AddFloatSliderParam(in_data, def, *spec, step.precision);
    case HostParamKind::kCheckbox: return AddCheckboxParam(in_data, def, *spec, "");
    case HostParamKind::kColor: return AddColorParam(in_data, def, *spec);
    case HostParamKind::kAngle: return AddAngleParam(in_data, def, *spec);
    case HostParamKind::kLayer: return AddLayerParam(in_data, def, *spec);
    case HostParamKind::kPoint: return AddPointParam(in_data, def, *spec, false);
    default: return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}

// The file-path parameter. Its default value is a new empty path; a default
// the host cannot give is reported, and when the host does not take the
// definition the default goes back.
PF_Err AddFilePathParam(PF_InData* in_data, PF_ParamDef& def, const HostParamStep& step)
{
    def.param_type = PF_Param_ARBITRARY_DATA;
    in_data->utils->ansi.strcpy(def.name, step.text);
    // With a width and height of 0 and an id set to the step's host index, the parameter is tied
    // to that index in both fields.
    def.ui_flags = PF_PUI_TOPIC;   // the plug-in draws the title row itself
    def.ui_width = 0;
    def.ui_height = 0;
    def.uu.id = step.host_index;
    def.u.arb_d.id = A_short(step.host_index);
    def.u.arb_d.value = nullptr;
    def.u.arb_d.refconPV = nullptr;
    PF_Handle dflt = nullptr;
    // The default is made before the definition is offered. If it cannot be made, nothing is
    // added.
    if (PF_Err err = NewStringArbHandle(in_data, &dflt, "")) return err;
    def.u.arb_d.dephault = dflt;
    const PF_Err err = in_data->inter.add_param(in_data->effect_ref, -1, &def);
    // On refusal the default is disposed here; on success it stays with the definition the host
    // accepted.
    if (err != PF_Err_NONE) in_data->utils->host_dispose_handle(dflt);
    return err;
}

}  // namespace

HostParamsOutcome AddHostParams(PF_InData* in_data, std::span<const HostParamStep> steps,
                                std::span<const ParamSpec> table)
{
    // After the first error, the remaining ordinary steps are skipped, but file-path steps are
    // still added. A file-path failure returns at once, with the second field set to true; every
    // other return sets it to false.
    PF_Err err = PF_Err_NONE;
    for (const HostParamStep& step : steps) {
        PF_ParamDef def;
        // Each definition is zeroed, so nothing from the previous step carries over.
        std::memset(&def, 0, sizeof def);
        def.flags = step.flags;
        if (step.kind == HostParamKind::kFilePath) {
            if (PF_Err path_err = AddFilePathParam(in_data, def, step)) return {path_err, true};
            continue;
        }
        if (err == PF_Err_NONE) err = AddStep(in_data, def, step, table);
    }
    return {err, false};
}

PF_Err RegisterEffectCustomInterface(PF_InData* in_data)
{
    // Apart from the effect event flag, every field stays zero.
    PF_CustomUIInfo info{};
    info.events = PF_CustomEFlag_EFFECT;
    return in_data->inter.register_ui(in_data->effect_ref, &info);
}

}  // namespace Ombrix
