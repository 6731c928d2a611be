/*
 * Framework handlers for the about box, global and sequence setup and set-down, the options
 * dialog, the options button name and reading back the plugin id. Setup paths allocate through the
 * handle suite and wrap the new handle in PendingHandle. That wrapper disposes the handle on every
 * early return unless HandOver was called and the handle was stored in out_data. Set-downs dispose
 * their handles through in_data->utils. GlobalSetup writes the id from AEGP registration into
 * zeroed global data, and ReadPluginId reads it back under a lock.
 */
#include <cstring>

#include "framework/entry/plugin.h"
#include "framework/entry/suite_report.h"
#include "host_sdk.h"

namespace Ombrix {

namespace {

// Disposes a handle on every way out unless it was handed to the host.
class PendingHandle {
public:
    PendingHandle(const PF_HandleSuite1* suite, PF_Handle handle) : suite_(suite), handle_(handle) {}
    ~PendingHandle()
    {
        // Unlocks before disposing, so a handle is never disposed while still locked.
        if (locked_) suite_->host_unlock_handle(handle_);
        if (!handed_over_) suite_->host_dispose_handle(handle_);
    }
    PendingHandle(const PendingHandle&) = delete;
    PendingHandle& operator=(const PendingHandle&) = delete;

    // A lock that gives no data holds nothing to unlock.
    void* Lock()
    {
        void* data = suite_->host_lock_handle(handle_);
        locked_ = data != nullptr;
        return data;
    }
    void Unlock()
    {
        if (!locked_) return;
        suite_->host_unlock_handle(handle_);
        locked_ = false;
    }
    PF_Handle HandOver()
    {
        // Only marks the handle as kept; storing it in out_data is the caller's job.
        handed_over_ = true;
        return handle_;
    }

private:
    const PF_HandleSuite1* suite_;
    PF_Handle handle_;
    bool locked_ = false;
    bool handed_over_ = false;
};

}  // namespace

PF_Err About(const char* effect_name, const PluginVersion& version, PF_InData* in_data,
             PF_OutData* out_data)
{
    // The message gives the name and the three version numbers, then, after a carriage return,
    // three credit words.
    in_data->utils->ansi.sprintf(out_data->return_msg, "%s, v%d.%d.%d\r%s %s %s", effect_name,
                                 int(version.major), int(version.minor), int(version.revision),
                                 kCreditWords[0], kCreditWords[1], kCreditWords[2]);
    return PF_Err_NONE;
}

PF_Err GlobalSetup(const PluginVersion& version, uint32_t out_flags, uint32_t out_flags2,
                   PF_InData* in_data, PF_OutData* out_data)
{
    // The version and flags are written before anything can fail, so the host receives them even
    // when setup returns an error.
    out_data->my_version = PackVersion(version);
    out_data->out_flags = PF_OutFlags(out_flags);
    out_data->out_flags2 = PF_OutFlags2(out_flags2);

    AEGP_SuiteHandler suites(in_data->pica_basicP);
    const PF_HandleSuite1* handles = suites.HandleSuite1();
    PF_Handle handle = handles->host_new_handle(sizeof(GlobalData));
    // A failed allocation here is reported as struct damage, unlike SequenceSetup, which reports
    // out of memory.
    if (handle == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    PendingHandle pending(handles, handle);

    auto* global = static_cast<GlobalData*>(pending.Lock());
    if (global == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    std::memset(global, 0, sizeof(GlobalData));

    AEGP_PluginID id = 0;
    const PF_Err err =
        suites.UtilitySuite3()->AEGP_RegisterWithAEGP(nullptr, "Error!", &id);
    // The id is written even when registration fails. In that case the handle is not handed over,
    // and PendingHandle disposes it on return.
    global->plugin_id = uint32_t(id);
    if (err == PF_Err_NONE) out_data->global_data = pending.HandOver();
    // Unlocking after HandOver leaves the host with an unlocked handle, so the destructor has
    // nothing left to undo.
    pending.Unlock();
    return err;
}

// The set-downs give their handle back through the utility callbacks,
// which need no suite: a suite the host refuses then cannot leave the
// handle behind.
PF_Err GlobalSetdown(PF_InData* in_data)
{
    if (in_data->global_data == nullptr) return PF_Err_NONE;
    in_data->utils->host_dispose_handle(in_data->global_data);
    return PF_Err_NONE;
}

PF_Err SequenceSetup(PF_InData* in_data, PF_OutData* out_data)
{
    if (in_data->sequence_data != nullptr) {
        // Given back without a suite, as at set-down: whatever fails later,
        // the old data does not stay behind.
        in_data->utils->host_dispose_handle(in_data->sequence_data);
        // The host must not keep the handle just given back.
        out_data->sequence_data = nullptr;
    }
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    const PF_HandleSuite1* handles = suites.HandleSuite1();
    PF_Handle handle = handles->host_new_handle(sizeof(SequenceData));
    // By this point any old sequence data has already been disposed, and out_data->sequence_data
    // has been cleared.
    if (handle == nullptr) return PF_Err_OUT_OF_MEMORY;
    PendingHandle pending(handles, handle);

    auto* sequence = static_cast<SequenceData*>(pending.Lock());
    if (sequence == nullptr) return PF_Err_OUT_OF_MEMORY;
    std::memset(sequence, 0, sizeof(SequenceData));
    out_data->sequence_data = pending.HandOver();
    pending.Unlock();
    return PF_Err_NONE;
}

PF_Err SequenceSetdown(PF_InData* in_data, PF_OutData* out_data)
{
    if (in_data->sequence_data == nullptr) return PF_Err_NONE;
    in_data->utils->host_dispose_handle(in_data->sequence_data);
    out_data->sequence_data = nullptr;
    return PF_Err_NONE;
}

void DoDialog(const PluginDescription& plugin)
{
    if (plugin.state != nullptr && plugin.state->preset_cache != nullptr &&
        plugin.cache_ops != nullptr)
        plugin.cache_ops->clear(plugin.state->preset_cache);
}

PF_Err RenameOptionsButton(PF_InData* in_data, PF_OutData* out_data, const char* name)
{
    OneShotSuite suite(in_data, out_data, kPFEffectUISuite, kPFEffectUISuiteVersion1);
    // A suite that could not be acquired has already been reported by OneShotSuite.
    if (suite.get() == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    PF_Err err = suite.as<PF_EffectUISuite1>()->PF_SetOptionsButtonName(in_data->effect_ref, name);
    // The release is always attempted. Its error is returned only when setting the name succeeded,
    // so the first failure wins.
    const PF_Err release_err = suite.Release();
    if (err == PF_Err_NONE) err = release_err;
    return err;
}

bool ReadPluginId(PF_InData* in_data, uint32_t* plugin_id)
{
    if (in_data->global_data == nullptr) return false;
    const auto* global =
        static_cast<const GlobalData*>(in_data->utils->host_lock_handle(in_data->global_data));
    // *plugin_id is left untouched on every false return.
    if (global == nullptr) return false;
    *plugin_id = global->plugin_id;
    in_data->utils->host_unlock_handle(in_data->global_data);
    return true;
}

}  // namespace Ombrix
