/*
 * Routes each host command either to the framework's own handler or to an optional callback in the
 * plugin description. A callback left null answers PF_Err_NONE. DispatchCommand first filters
 * commands through the description's bitmask, then runs Dispatch through GuardHostErrors, whose
 * result becomes the command's answer. It then trims the module's scratch memory: all of it after
 * an out-of-memory result, and the unwanted blocks after every smart render. Global setup and
 * set-down catch a thrown code, still create or destroy the preset cache, and throw the same code
 * again.
 */
#include <new>

#include "framework/entry/plugin.h"
#include "framework/entry/host_error_guard.h"
#include "framework/pixels/scratch_memory.h"
#include "framework/render/smart_render.h"

namespace Ombrix {

namespace {

bool Handles(const PluginDescription& plugin, PF_Cmd cmd)
{
    // Commands outside 0..31 are rejected before the shift, which would otherwise run past the
    // 32-bit mask. For example, command 3 is handled only when bit value 8 is set in
    // plugin.commands.
    return cmd >= 0 && cmd < 32 && (plugin.commands & (1u << cmd)) != 0;
}

// Locks the global data for the length of one command.
class GlobalDataLock {
public:
    // Without global data nothing is locked, and get() returns null.
    explicit GlobalDataLock(PF_InData* in_data) : in_data_(in_data)
    {
        if (in_data->global_data == nullptr) return;
        data_ = static_cast<GlobalData*>(in_data->utils->host_lock_handle(in_data->global_data));
        locked_ = data_ != nullptr;   // a lock that gives no data holds nothing
    }
    ~GlobalDataLock()
    {
        // Unlocks only when the lock gave data, so each successful lock is matched by exactly one
        // unlock.
        if (locked_) in_data_->utils->host_unlock_handle(in_data_->global_data);
    }
    GlobalDataLock(const GlobalDataLock&) = delete;
    GlobalDataLock& operator=(const GlobalDataLock&) = delete;
    const GlobalData* get() const { return data_; }

private:
    PF_InData* in_data_;
    GlobalData* data_ = nullptr;
    bool locked_ = false;
};

PF_Err Dispatch(const PluginDescription& plugin, PF_Cmd cmd, PF_InData* in_data,
                PF_OutData* out_data, PF_ParamDef* params[], PF_EffectWorld* output, void* extra)
{
    const PluginVersion& version = kPluginVersion;
    switch (cmd) {
    case PF_Cmd_ABOUT:
        return About(plugin.identity.name, version, in_data, out_data);
    case PF_Cmd_GLOBAL_SETUP: {
        // The cache is made whatever global setup answers, a suite failure
        // included.
        PF_Err err = PF_Err_NONE;
        bool thrown = false;
        try {
            err = GlobalSetup(version, plugin.identity.out_flags, plugin.identity.out_flags2,
                              in_data, out_data);
        } catch (long code) {
            err = PF_Err(code);
            thrown = true;
        }
        // The cache is created only when none exists yet; an existing cache is kept.
        if (plugin.has_preset_cache && plugin.cache_ops != nullptr && plugin.state != nullptr &&
            plugin.state->preset_cache == nullptr)
            plugin.state->preset_cache = plugin.cache_ops->create();
        if (thrown) throw static_cast<long>(err);
        return err;
    }
    case PF_Cmd_GLOBAL_SETDOWN: {
        // The cache and the kept scratch memory go whatever set-down
        // answers, a suite failure included.
        PF_Err err = PF_Err_NONE;
        bool thrown = false;
        try {
            err = GlobalSetdown(in_data);
        } catch (long code) {
            err = PF_Err(code);
            thrown = true;
        }
        if (plugin.state != nullptr && plugin.state->preset_cache != nullptr) {
            // The pointer is cleared even when there are no cache operations to destroy the cache
            // with.
            if (plugin.cache_ops != nullptr) plugin.cache_ops->destroy(plugin.state->preset_cache);
            plugin.state->preset_cache = nullptr;
        }
        ReleaseModuleScratch();
        if (thrown) throw static_cast<long>(err);
        return err;
    }
    case PF_Cmd_PARAMS_SETUP:
        return plugin.params_setup ? plugin.params_setup(in_data, out_data, params, output)
                                   : PF_Err_NONE;
    case PF_Cmd_SEQUENCE_SETUP:
    case PF_Cmd_SEQUENCE_RESETUP:
        return SequenceSetup(in_data, out_data);
    case PF_Cmd_SEQUENCE_SETDOWN:
        return SequenceSetdown(in_data, out_data);
    case PF_Cmd_DO_DIALOG:
        DoDialog(plugin);
        return PF_Err_NONE;
    case PF_Cmd_USER_CHANGED_PARAM:
        return plugin.user_changed_param
                   ? plugin.user_changed_param(in_data, out_data, params, output, extra)
                   : PF_Err_NONE;
    case PF_Cmd_UPDATE_PARAMS_UI:
        return plugin.update_params_ui ? plugin.update_params_ui(in_data, out_data, params, output)
                                       : PF_Err_NONE;
    case PF_Cmd_EVENT: {
        GlobalDataLock global(in_data);
        // The event callback needs the plugin id stored in the global data. Without that data the
        // command reports struct damage instead of calling the callback.
        if (global.get() == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;
        if (plugin.file_param_event == nullptr) return PF_Err_NONE;
        return plugin.file_param_event(global.get()->plugin_id, in_data, out_data, params, output,
                                       extra, plugin.file_param_index);
    }
    case PF_Cmd_QUERY_DYNAMIC_FLAGS:
        return plugin.query_dynamic_flags
                   ? plugin.query_dynamic_flags(in_data, out_data, params, extra)
                   : PF_Err_NONE;
    case PF_Cmd_ARBITRARY_CALLBACK:
        return plugin.string_arb_callback
                   ? plugin.string_arb_callback(in_data, out_data, params, output, extra,
                                                plugin.file_param_index)
                   : PF_Err_NONE;
    case PF_Cmd_SMART_PRE_RENDER: {
        auto* pre_render = static_cast<PF_PreRenderExtra*>(extra);
        // A plugin's own pre-render hook replaces the framework default entirely; the default does
        // not also run.
        return plugin.smart_pre_render ? plugin.smart_pre_render(in_data, out_data, pre_render)
                                       : SmartPreRender(plugin, in_data, out_data, pre_render);
    }
    case PF_Cmd_SMART_RENDER:
        return SmartRender(plugin, in_data, out_data, static_cast<PF_SmartRenderExtra*>(extra));
    default:
        return PF_Err_NONE;
    }
}

}  // namespace

PF_Err DispatchCommand(const PluginDescription& plugin, PF_Cmd cmd, PF_InData* in_data,
                       PF_OutData* out_data, PF_ParamDef* params[], PF_EffectWorld* output,
                       void* extra) noexcept
{
    if (!Handles(plugin, cmd)) return PF_Err_NONE;
    const PF_Err err = GuardHostErrors(
        [&] { return Dispatch(plugin, cmd, in_data, out_data, params, output, extra); });
    // Memory ran short somewhere in the command: what the module keeps
    // between renders goes back to the system.
    if (err == PF_Err_OUT_OF_MEMORY) ReleaseModuleScratch();
    // What the module keeps follows the renders: blocks the last few have
    // not wanted go back to the system.
    if (cmd == PF_Cmd_SMART_RENDER) ModuleRenderFinished();
    return err;
}

}  // namespace Ombrix
