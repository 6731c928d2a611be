// A plug-in whose one parameter is a file-path parameter with the
// framework's row, cursor and dialog, for driving the custom interface
// through the effect host.
#include "ae_custom_ui.h"
#include "framework/entry/plugin_exports.h"
#include "framework/params/param_streams.h"
#include "framework/params/string_arb_param.h"
#include "framework/ui/file_param_event.h"
#include "file_param_ui_identity.h"
#include "file_param_ui_probe.h"

// The C linkage and export let tests find the probe by its plain name through LibrarySymbol and
// change it before the host runs parameter setup.
extern "C" OMBRIX_EXPORT Ombrix::testing::FileParamUiProbe OmbrixFileParamUiProbe;
Ombrix::testing::FileParamUiProbe OmbrixFileParamUiProbe;

namespace Ombrix::testing {
namespace {

constexpr int32_t kFileParam = 1;

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[], PF_EffectWorld*)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_ARBITRARY_DATA;
    // The name is read from the probe only here, at parameter setup, so a test must set it before
    // the host starts the effect.
    in_data->utils->ansi.strcpy(def.name, OmbrixFileParamUiProbe.name);
    def.flags = PF_ParamFlag_CANNOT_TIME_VARY;
    def.ui_flags = PF_PUI_TOPIC;
    def.uu.id = kFileParam;
    def.u.arb_d.id = A_short(kFileParam);
    PF_Handle dflt = nullptr;
    // The default value is an empty string handle. If add_param fails, the handle is disposed
    // below because the host did not take it.
    if (PF_Err err = NewStringArbHandle(in_data, &dflt, "")) return err;
    def.u.arb_d.dephault = dflt;
    PF_Err err = in_data->inter.add_param(in_data->effect_ref, -1, &def);
    if (err != PF_Err_NONE) {
        in_data->utils->host_dispose_handle(dflt);
        return err;
    }
    // Two counts the input layer at index 0 plus the single file-path parameter.
    out_data->num_params = 2;
    PF_CustomUIInfo info{};
    // Custom interface events are asked for in the effect window only.
    info.events = PF_CustomEFlag_EFFECT;
    return in_data->inter.register_ui(in_data->effect_ref, &info);
}

PF_Err UpdateParamsUI(PF_InData* in_data, PF_OutData*, PF_ParamDef* params[], PF_EffectWorld*)
{
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    // The probe's disable flag is read on every interface update, so a test can toggle it between
    // updates.
    return SetParamsDisabled(in_data, &suites, params, {kFileParam},
                             OmbrixFileParamUiProbe.disable);
}

ModuleState g_module;

}  // namespace

constexpr PluginDescription kPlugin{
    .identity = kFileParamUiIdentity,
    .commands = CommandMask({0, 1, 3, 4, 5, 6, 8, 14, 15, 22}),
    .file_param_index = kFileParam,
    .has_preset_cache = false,
    .cache_ops = nullptr,
    .state = &g_module,
    .table = nullptr,
    .table_count = 0,
    .render_body = nullptr,
    .params_setup = ParamsSetup,
    .user_changed_param = nullptr,
    .update_params_ui = UpdateParamsUI,
    .query_dynamic_flags = nullptr,
    .smart_pre_render = nullptr,
    .file_param_event = FileParamEventHandler,
    .string_arb_callback = StringArbCallback,
};

}  // namespace Ombrix::testing

OMBRIX_PLUGIN_EXPORTS(Ombrix::testing::kPlugin)
