/*
 * Keeps the parameter snapshot in a host handle that goes from pre-render to smart render. Take
 * allocates and locks the handle, zeroes it and fills it from the parameter table. It also
 * registers the handle as the output's pre-render data, with DeletePreRenderData as its deleter.
 * Commit unlocks it and hands it over. Without Commit, the destructor unlocks it, unregisters it
 * and disposes of it.
 */
#include "framework/pre_render_snapshot.h"

#include <algorithm>
#include <cstring>

#include "framework/smart_render.h"

namespace Ombrix {

PreRenderSnapshot::~PreRenderSnapshot()
{
    if (locked_) handles_->host_unlock_handle(handle_);
    if (handle_ == nullptr || committed_) return;
    if (output_->pre_render_data == handle_) {
        output_->pre_render_data = nullptr;
        output_->delete_pre_render_data_func = nullptr;
    }
    handles_->host_dispose_handle(handle_);
}

PF_Err PreRenderSnapshot::Take(PF_InData* in_data, const ParamSpec* table, uint32_t count)
{
    // A count of zero still sizes one slot, so the host is never asked for an empty handle.
    const uint64_t bytes = uint64_t(std::max<uint32_t>(count, 1)) * sizeof(ParamSlot);
    handle_ = handles_->host_new_handle(bytes);
    if (handle_ == nullptr) return PF_Err_OUT_OF_MEMORY;
    void* data = handles_->host_lock_handle(handle_);
    if (data == nullptr) return PF_Err_OUT_OF_MEMORY;
    locked_ = true;
    output_->pre_render_data = handle_;
    output_->delete_pre_render_data_func = DeletePreRenderData;
    std::memset(data, 0, bytes);
    return SnapshotParams(in_data, table, int32_t(count), static_cast<ParamSlot*>(data));
}

void PreRenderSnapshot::Commit()
{
    if (locked_) handles_->host_unlock_handle(handle_);
    locked_ = false;
    committed_ = true;
}

}  // namespace Ombrix
