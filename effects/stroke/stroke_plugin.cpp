// OmbrixStroke's description: the one place where the effect meets the framework.
#include "stroke_handlers.h"
#include "stroke_identity.h"
#include "framework/plugin_exports.h"

namespace Ombrix {

namespace {
ModuleState g_module;
}  // namespace

constexpr PluginDescription kPlugin{
    .identity = kStrokeIdentity,
    .commands = CommandMask({0, 1, 3, 4, 5, 6, 8, 9, 13, 14, 15, 18, 22, 23, 24}),
    .file_param_index = 22,
    .has_preset_cache = true,
    .cache_ops = nullptr,
    .state = &g_module,
    .table = Stroke::kParamTable,
    .table_count = Stroke::kParamCount,
    .render_body = Stroke::RenderBody,
    .params_setup = Stroke::ParamsSetup,
    .user_changed_param = nullptr,
    .update_params_ui = nullptr,
    .query_dynamic_flags = nullptr,
    .smart_pre_render = nullptr,
    .file_param_event = nullptr,
    .string_arb_callback = nullptr,
};

}  // namespace Ombrix

OMBRIX_PLUGIN_EXPORTS(Ombrix::kPlugin)
