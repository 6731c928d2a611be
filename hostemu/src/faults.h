// Call counting and fault injection for every named host function.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "ae_basic.h"

namespace hostemu::detail {

// Adding a name here adds an enum value, a name string and a counter slot, and the order of the
// names sets the enum values.
#define HOSTEMU_FUNCTIONS(X)                                                              \
    X(copy) X(fill) X(transfer_rect) X(transform_world) X(host_new_handle)                 \
    X(host_lock_handle) X(host_unlock_handle) X(host_dispose_handle) X(host_get_handle_size) \
    X(checkout_param) X(checkin_param) X(add_param) X(abort) X(register_ui)                \
    X(AcquireSuite) X(ReleaseSuite)                                                        \
    X(checkout_layer) X(checkout_layer_pixels) X(checkin_layer_pixels) X(checkout_output)  \
    X(new_world) X(dispose_world) X(PF_NewWorld) X(PF_DisposeWorld) X(PF_GetPixelFormat)   \
    X(iterate_generic) X(AEGP_GetNumThreads)                                               \
    X(nn_sample) X(subpixel_sample) X(nn_sample16) X(subpixel_sample16) X(nn_sample_float) \
    X(subpixel_sample_float)                                                               \
    X(PF_SetOptionsButtonName) X(PF_UpdateParamUI)                                         \
    X(AEGP_GetEffectLayer) X(AEGP_GetNewEffectForEffect)                                   \
    X(AEGP_GetLayerParentComp) X(AEGP_GetLayerObjectType)                                  \
    X(AEGP_GetNewEffectStreamByIndex) X(AEGP_DisposeStream) X(AEGP_IsStreamTimevarying)    \
    X(AEGP_GetNewStreamValue) X(AEGP_DisposeStreamValue) X(AEGP_SetStreamValue)            \
    X(AEGP_GetDynamicStreamFlags) X(AEGP_SetDynamicStreamFlag) X(AEGP_DisposeEffect)       \
    X(AEGP_RegisterWithAEGP) X(AEGP_ExecuteScript)                                         \
    X(AEGP_NewMemHandle) X(AEGP_FreeMemHandle) X(AEGP_LockMemHandle)                       \
    X(AEGP_UnlockMemHandle) X(AEGP_GetMemHandleSize)                                       \
    X(AEGP_GetProjectByIndex) X(AEGP_GetProjectPath)                                      \
    X(PF_GetDrawingReference) X(GetSupplier) X(GetSurface) X(NewBrush) X(NewDefaultFont)   \
    X(ReleaseObject) X(SetAntiAliasPolicy) X(DrawString)

enum class Fn : int {
#define HOSTEMU_ENUM(name) name,
    HOSTEMU_FUNCTIONS(HOSTEMU_ENUM)
#undef HOSTEMU_ENUM
        kCount
};
// Sizes calls_ and bounds the name search; kCount itself is not a function.
constexpr int kFnCount = int(Fn::kCount);

const char* FnName(Fn fn);
bool FnByName(const std::string& name, Fn* fn);
bool IsHot(Fn fn);   // called per pixel: counted only on request

class FaultTable {
public:
    // Every counter starts at zero, and Clear never resets them.
    FaultTable() { for (auto& c : calls_) c.store(0); }

    // Counts the call; returns the error to inject, or 0.
    PF_Err Hit(Fn fn)
    {
        // An uncounted hot call returns before counting, so its Count stays 0 and no entry can
        // match it.
        if (IsHot(fn) && !count_hot_.load(std::memory_order_relaxed)) return PF_Err_NONE;
        // n is the 1-based number of this call: the first call of fn gets 1.
        int64_t n = calls_[int(fn)].fetch_add(1, std::memory_order_relaxed) + 1;
        // While nothing is armed, Hit reads only atomics and never takes the mutex.
        if (!armed_.load(std::memory_order_relaxed)) return PF_Err_NONE;
        return Check(fn, n);
    }

    // nth counts from the calls already made, so 1 means the next call. Arming a hot function also
    // turns on its counting.
    void Arm(Fn fn, int64_t nth, PF_Err err);
    // The nth call from now of any of fns, counted together, fails once.
    void ArmGroup(const std::vector<Fn>& fns, int64_t nth, PF_Err err);
    bool Pending();   // an armed failure has not been reached yet
    void Clear();
    int64_t Count(Fn fn) const { return calls_[int(fn)].load(); }
    // Counting stays on while an armed entry names a hot function, even after this is turned off.
    void SetCountHot(bool on) { user_count_hot_ = on; UpdateHot(); }

private:
    struct Entry {
        Fn fn;
        // Absolute call number, compared with the n that Hit computes.
        int64_t at;
        PF_Err err;
    };
    struct Group {
        std::vector<Fn> fns;
        // Unlike at, this is relative: it counts down and does not depend on calls_.
        int64_t remaining;   // calls until the failing one, that one included
        PF_Err err;
    };
    PF_Err Check(Fn fn, int64_t n);
    void UpdateHot();
    // Called with mutex_ held, after either list changes.
    void UpdateArmed() { armed_ = !entries_.empty() || !groups_.empty(); }

    std::array<std::atomic<int64_t>, kFnCount> calls_;
    std::atomic<bool> armed_{false};
    std::atomic<bool> count_hot_{false};
    bool user_count_hot_ = false;
    std::mutex mutex_;
    std::vector<Entry> entries_;
    std::vector<Group> groups_;
};

}  // namespace hostemu::detail
