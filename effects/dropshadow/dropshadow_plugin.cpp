// OmbrixDropShadow's description: the one place where the effect meets the framework.
#include "dropshadow_handlers.h"
#include "dropshadow_identity.h"
#include "framework/entry/plugin_exports.h"

namespace Ombrix {

namespace {
// Module state handed to the framework through .state.
ModuleState g_module;
}  // namespace

// The framework receives the parameter table, its count and the handlers from here. Entries set to
// nullptr supply no handler of their own.
constexpr PluginDescription kPlugin{
    .identity = kDropShadowIdentity,
    .commands = CommandMask({0, 1, 3, 4, 5, 6, 8, 14, 23, 24}),
    .file_param_index = -1,
    .has_preset_cache = false,
    .cache_ops = nullptr,
    .state = &g_module,
    .table = DropShadow::kParamTable,
    .table_count = DropShadow::kParamCount,
    .render_body = DropShadow::RenderBody,
    .params_setup = DropShadow::DropShadowParamsSetup,
    .user_changed_param = nullptr,
    .update_params_ui = DropShadow::DropShadowUpdateParamsUI,
    .query_dynamic_flags = nullptr,
    .smart_pre_render = nullptr,
    .file_param_event = nullptr,
    .string_arb_callback = nullptr,
};

}  // namespace Ombrix

OMBRIX_PLUGIN_EXPORTS(Ombrix::kPlugin)
