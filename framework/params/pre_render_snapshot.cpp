/*
 * Owns a ParamSlot array handed to the host as pre-render data. Take allocates the array,
 * registers it and its deleter in output_, and fills it. Unless Commit is called, the destructor
 * withdraws the registration and frees the array.
 */
#include "framework/params/pre_render_snapshot.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/render/smart_render.h"

namespace Ombrix {

PreRenderSnapshot::~PreRenderSnapshot()
{
    if (slots_ == nullptr || committed_) return;
    // The registration is cleared only if it still points at these slots, so the host never frees
    // them a second time.
    if (output_->pre_render_data == slots_) {
        output_->pre_render_data = nullptr;
        output_->delete_pre_render_data_func = nullptr;
    }
    DeletePreRenderData(slots_);
}

PF_Err PreRenderSnapshot::Take(PF_InData* in_data, const ParamSpec* table, uint32_t count)
{
    // There is always at least one slot, so a count of zero still gives a non-null array.
    const uint32_t slots = std::max<uint32_t>(count, 1);
    slots_ = new (std::nothrow) ParamSlot[slots]();
    if (slots_ == nullptr) return PF_Err_OUT_OF_MEMORY;
    std::memset(static_cast<void*>(slots_), 0, slots * sizeof(ParamSlot));
    output_->pre_render_data = slots_;
    output_->delete_pre_render_data_func = DeletePreRenderData;
    return SnapshotParams(in_data, table, int32_t(count), slots_);
}

void PreRenderSnapshot::Commit() { committed_ = true; }

}  // namespace Ombrix
