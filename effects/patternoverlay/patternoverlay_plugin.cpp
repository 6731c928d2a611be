// OmbrixPatternOverlay's description: the one place where the effect meets the framework.
#include "framework/entry/plugin_exports.h"
#include "framework/params/string_arb_param.h"
#include "framework/ui/file_param_event.h"
#include "patternoverlay/pat_file.h"
#include "patternoverlay_handlers.h"
#include "patternoverlay_identity.h"

namespace Ombrix {

namespace {
// Module-wide state handed to the framework through kPlugin's state field, so it must live as long
// as the module.
ModuleState g_module;
// Cache operations for presets read as PatFile, built at compile time; kPlugin points to them
// through cache_ops, together with has_preset_cache.
constexpr PresetCacheOps kPatCacheOps = MakePresetCacheOps<PresetFileCache<PatFile>>();
}  // namespace

// Joins the effect to the framework: the commands it answers, the file parameter's index, the
// parameter table and the handlers. Null entries name no handler for that hook.
constexpr PluginDescription kPlugin{
    .identity = kPatternOverlayIdentity,
    .commands = CommandMask({0, 1, 3, 4, 5, 6, 8, 9, 14, 15, 22, 23, 24}),
    .file_param_index = PatternOverlay::kHostPatFile,
    .has_preset_cache = true,
    .cache_ops = &kPatCacheOps,
    .state = &g_module,
    .table = PatternOverlay::kPatternParamTable,
    .table_count = PatternOverlay::kPatternParamCount,
    .render_body = PatternOverlay::RenderBody,
    .params_setup = PatternOverlay::PatternOverlayParamsSetup,
    .user_changed_param = nullptr,
    .update_params_ui = PatternOverlay::PatternOverlayUpdateParamsUI,
    .query_dynamic_flags = nullptr,
    .smart_pre_render = nullptr,
    .file_param_event = FileParamEventHandler,
    .string_arb_callback = StringArbCallback,
};

}  // namespace Ombrix

// Exports the plugin's entry points, built from kPlugin.
OMBRIX_PLUGIN_EXPORTS(Ombrix::kPlugin)
