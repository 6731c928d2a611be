// OmbrixGradientOverlay's description: the one place where the effect meets the framework.
#include "framework/entry/plugin_exports.h"
#include "framework/files/preset_file_cache.h"
#include "framework/params/string_arb_param.h"
#include "framework/ui/file_param_event.h"
#include "gradients/grd.h"
#include "gradientoverlay_handlers.h"
#include "gradientoverlay_identity.h"

namespace Ombrix {

namespace {
// Module-wide state, handed to the framework only through the description's state field.
ModuleState g_module;
// The module's one cache of gradient preset files.
constexpr PresetCacheOps kGrdCacheOps = MakePresetCacheOps<PresetFileCache<GrdFile>>();
}  // namespace

// Ties the effect's handlers, parameter table and preset-file cache to the framework. The render
// entry is RenderBody, the form that works on a grid holding the whole input. file_param_index
// names the Grd File host parameter, whose events go to FileParamEventHandler.
constexpr PluginDescription kPlugin{
    .identity = kGradientOverlayIdentity,
    .commands = CommandMask({0, 1, 3, 4, 5, 6, 8, 9, 13, 14, 15, 18, 22, 23, 24}),
    .file_param_index = GradientOverlay::kHostGrdFile,
    .has_preset_cache = true,
    .cache_ops = &kGrdCacheOps,
    .state = &g_module,
    .table = GradientOverlay::kParamTable,
    .table_count = GradientOverlay::kParamCount,
    .render_body = GradientOverlay::RenderBody,
    .params_setup = GradientOverlay::GradientOverlayParamsSetup,
    .user_changed_param = GradientOverlay::GradientOverlayUserChangedParam,
    .update_params_ui = GradientOverlay::GradientOverlayUpdateParamsUI,
    .query_dynamic_flags = GradientOverlay::GradientOverlayQueryDynamicFlags,
    .smart_pre_render = GradientOverlay::GradientOverlaySmartPreRender,
    .file_param_event = FileParamEventHandler,
    .string_arb_callback = StringArbCallback,
};

}  // namespace Ombrix

// Generates the module's exported entry from the description above.
OMBRIX_PLUGIN_EXPORTS(Ombrix::kPlugin)
