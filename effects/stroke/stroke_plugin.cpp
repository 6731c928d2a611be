// OmbrixStroke's description: the one place where the effect meets the framework.
#include "framework/entry/plugin_exports.h"
#include "framework/files/preset_file_cache.h"
#include "framework/params/string_arb_param.h"
#include "framework/ui/file_param_event.h"
#include "gradients/grd.h"
#include "stroke_handlers.h"
#include "stroke_identity.h"
#include "stroke_params.h"
#include "stroke_render.h"

namespace Ombrix {

namespace {
// The module's state, one instance for the loaded module, handed to the framework through
// kPlugin's state field.
ModuleState g_module;
// Gradient preset files, loaded once per module and path.
constexpr PresetCacheOps kGrdCacheOps = MakePresetCacheOps<PresetFileCache<GrdFile>>();
}  // namespace

// Everything the framework needs to drive the stroke. The table and count come from the parameter
// list. file_param_index names the Grd File parameter, which is the one the file-parameter events
// and the gradient preset cache serve and which PrepareGradient reads back through context.plugin.
// The render and the setup, change, UI and dynamic-flag handlers are the stroke's own.
constexpr PluginDescription kPlugin{
    .identity = kStrokeIdentity,
    .commands = CommandMask({0, 1, 3, 4, 5, 6, 8, 9, 13, 14, 15, 18, 22, 23, 24}),
    .file_param_index = Stroke::kHostGrdFile,
    .has_preset_cache = true,
    .cache_ops = &kGrdCacheOps,
    .state = &g_module,
    .table = Stroke::kStrokeParamTable,
    .table_count = Stroke::kStrokeParamCount,
    .render_body = Stroke::RenderStroke,
    .params_setup = Stroke::StrokeParamsSetup,
    .user_changed_param = Stroke::StrokeUserChangedParam,
    .update_params_ui = Stroke::StrokeUpdateParamsUI,
    .query_dynamic_flags = Stroke::StrokeQueryDynamicFlags,
    .smart_pre_render = nullptr,
    .file_param_event = FileParamEventHandler,
    .string_arb_callback = StringArbCallback,
};

}  // namespace Ombrix

// Emits the module's exported entry points from kPlugin.
OMBRIX_PLUGIN_EXPORTS(Ombrix::kPlugin)
