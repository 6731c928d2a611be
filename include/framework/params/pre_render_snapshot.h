// The parameter snapshot a pre-render hands to the host for the render.
#pragma once

#include <cstdint>

#include "framework/params/params.h"
#include "host_sdk.h"

namespace Ombrix {

// The snapshot is a block of the plug-in's own memory handed to the host as
// the pre-render data, with DeletePreRenderData to free it: the host gives
// nothing but the pointer back, so the block needs nothing else to go.
// Until Commit, destruction takes it back and frees it (also when a suite
// error is thrown), so that the host never holds a half-made snapshot.
class PreRenderSnapshot {
public:
    explicit PreRenderSnapshot(PF_PreRenderOutput* output) : output_(output) {}
    ~PreRenderSnapshot();
    PreRenderSnapshot(const PreRenderSnapshot&) = delete;
    PreRenderSnapshot& operator=(const PreRenderSnapshot&) = delete;

    // Every table record's value at the current time, in a new zero-filled
    // block of one slot per record (at least one) handed to the host. Out
    // of memory when no block can be had; a check-out error is returned.
    PF_Err Take(PF_InData* in_data, const ParamSpec* table, uint32_t count);
    // Left to the host.
    void Commit();
    // The values taken, one slot per table record (none before Take).
    const ParamSlot* Values() const { return slots_; }

private:
    PF_PreRenderOutput* output_;
    ParamSlot* slots_ = nullptr;
    bool committed_ = false;
};

}  // namespace Ombrix
