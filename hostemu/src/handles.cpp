// Host memory handles ("PF Handle Suite", the utility callbacks) and the
// general plug-in layer's memory handles, with lock counts.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "state.h"

namespace hostemu::detail {

namespace {

constexpr uint32_t kHandleMagic = 0x48616e64;   // "Hand"
constexpr uint32_t kMemMagic = 0x4d656d48;      // "MemH"
constexpr uint32_t kDeadMagic = 0xdeadbeef;
// Larger requests fail like an exhausted host instead of trying.
constexpr uint64_t kMaxHandleSize = uint64_t(1) << 30;
// Fresh contents are not zero: a host does not promise that.
constexpr uint8_t kFreshByte = 0xcd;

void* AllocBytes(uint64_t size)
{
    void* p = std::malloc(size_t(size == 0 ? 1 : size));
    if (p) std::memset(p, kFreshByte, size_t(size));
    return p;
}

void BadHandle(const char* fn, const void* h)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s: not a live handle (%p)", fn, h);
    if (g_host) g_host->Problem(text);
}

}  // namespace

bool IsLiveHandle(PF_Handle h)
{
    if (!g_host || !h) return false;
    std::lock_guard<std::mutex> lock(g_host->mutex);
    return g_host->handles.count(RecordOf(h)) != 0;
}

PF_Handle NewHandle(uint64_t size)
{
    if (!g_host) return nullptr;
    if (g_host->faults.Hit(Fn::host_new_handle) != PF_Err_NONE) return nullptr;
    if (size > kMaxHandleSize) return nullptr;
    void* data = AllocBytes(size);
    if (!data) return nullptr;
    auto* h = new (std::nothrow) PF_HandleRecord{data, kHandleMagic, size, {0}};
    if (!h) {
        std::free(data);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_host->mutex);
    g_host->handles.insert(h);
    return HandleOf(h);
}

void* LockHandle(PF_Handle h)
{
    if (!g_host) return nullptr;
    if (g_host->faults.Hit(Fn::host_lock_handle) != PF_Err_NONE) return nullptr;
    if (!IsLiveHandle(h)) {
        BadHandle("host_lock_handle", h);
        return nullptr;
    }
    RecordOf(h)->locks.fetch_add(1);
    return RecordOf(h)->data;
}

void UnlockHandle(PF_Handle h)
{
    if (!g_host) return;
    g_host->faults.Hit(Fn::host_unlock_handle);
    if (!IsLiveHandle(h)) return BadHandle("host_unlock_handle", h);
    if (RecordOf(h)->locks.fetch_sub(1) <= 0) {
        RecordOf(h)->locks.fetch_add(1);
        g_host->Problem("host_unlock_handle: handle was not locked");
    }
}

void DisposeHandle(PF_Handle h)
{
    if (!g_host) return;
    g_host->faults.Hit(Fn::host_dispose_handle);
    {
        std::lock_guard<std::mutex> lock(g_host->mutex);
        if (h == nullptr || g_host->handles.erase(RecordOf(h)) == 0) {
            h = nullptr;
        }
    }
    if (!h) return BadHandle("host_dispose_handle", h);
    PF_HandleRecord* r = RecordOf(h);
    if (r->locks.load() != 0) g_host->Problem("host_dispose_handle: handle disposed while locked");
    std::free(r->data);
    r->magic = kDeadMagic;
    delete r;
}

uint64_t HandleSize(PF_Handle h)
{
    if (!g_host) return 0;
    if (g_host->faults.Hit(Fn::host_get_handle_size) != PF_Err_NONE) return 0;
    if (!IsLiveHandle(h)) {
        BadHandle("host_get_handle_size", h);
        return 0;
    }
    return RecordOf(h)->size;
}

const PF_HandleSuite1 kHandleSuite1 = {NewHandle, LockHandle, UnlockHandle, DisposeHandle, {}};

// ---------------------------------------------------------------------------
// General plug-in layer memory.

namespace {

bool IsLiveMem(AEGP_MemHandle h)
{
    std::lock_guard<std::mutex> lock(g_host->mutex);
    return h && g_host->mem_handles.count(RecordOf(h)) != 0;
}

PF_Err NewMemHandle(AEGP_PluginID, const char* what, uint64_t size, A_long, AEGP_MemHandle* out)
{
    if (!out) return PF_Err_BAD_CALLBACK_PARAM;
    *out = nullptr;
    if (PF_Err err = g_host->faults.Hit(Fn::AEGP_NewMemHandle)) return err;
    if (size > kMaxHandleSize) return PF_Err_OUT_OF_MEMORY;
    void* data = AllocBytes(size);
    if (!data) return PF_Err_OUT_OF_MEMORY;
    auto* h = new _Up_OpaqueMem{nullptr, kMemMagic, data, size, {0}, what ? what : ""};
    h->self = h;
    std::lock_guard<std::mutex> lock(g_host->mutex);
    g_host->mem_handles.insert(h);
    *out = RefOf(h);
    return PF_Err_NONE;
}

PF_Err FreeMemHandle(AEGP_MemHandle h)
{
    if (PF_Err err = g_host->faults.Hit(Fn::AEGP_FreeMemHandle)) return err;
    {
        std::lock_guard<std::mutex> lock(g_host->mutex);
        if (!h || g_host->mem_handles.erase(RecordOf(h)) == 0) h = nullptr;
    }
    if (!h) {
        BadHandle("AEGP_FreeMemHandle", h);
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    // Freeing a memory handle also gives up its locks: the plug-ins free the
    // handles the host hands them (project path, script result) while locked.
    _Up_OpaqueMem* r = RecordOf(h);
    std::free(r->data);
    r->magic = kDeadMagic;
    delete r;
    return PF_Err_NONE;
}

PF_Err LockMemHandle(AEGP_MemHandle h, void** ptr)
{
    if (!ptr) return PF_Err_BAD_CALLBACK_PARAM;
    *ptr = nullptr;
    if (PF_Err err = g_host->faults.Hit(Fn::AEGP_LockMemHandle)) return err;
    if (!IsLiveMem(h)) {
        BadHandle("AEGP_LockMemHandle", h);
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    RecordOf(h)->locks.fetch_add(1);
    *ptr = RecordOf(h)->data;
    return PF_Err_NONE;
}

PF_Err GetMemHandleSize(AEGP_MemHandle h, AEGP_MemSize* size)
{
    if (!size) return PF_Err_BAD_CALLBACK_PARAM;
    *size = 0;
    if (PF_Err err = g_host->faults.Hit(Fn::AEGP_GetMemHandleSize)) return err;
    if (!IsLiveMem(h)) {
        BadHandle("AEGP_GetMemHandleSize", h);
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    // Sizes cross as 32 bits; the host makes no larger memory handles.
    *size = AEGP_MemSize(std::min<uint64_t>(RecordOf(h)->size, UINT32_MAX));
    return PF_Err_NONE;
}

}  // namespace

// Slots 0 and 3 (making and unlocking) are the host's own: the effect host
// keeps them empty, as the plug-ins never call them.
const AEGP_MemorySuite1 kMemorySuite1 = {{}, FreeMemHandle, LockMemHandle, {}, GetMemHandleSize, {}};

// Made by the host (script results, project path) for the plug-in to free.
AEGP_MemHandle NewHostMemHandle(const void* data, uint64_t size, const char* what)
{
    AEGP_MemHandle h = nullptr;
    if (NewMemHandle(0, what, size, 0, &h) != PF_Err_NONE) return nullptr;
    if (size) std::memcpy(RecordOf(h)->data, data, size_t(size));
    return h;
}

}  // namespace hostemu::detail
