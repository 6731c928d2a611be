// The parameter snapshot a pre-render hands to the host for the render.
#pragma once

#include <cstdint>

#include "host_sdk.h"
#include "framework/params.h"

namespace Ombrix {

// The snapshot lives in a handle given to the host as the pre-render data.
// Until Commit, destruction takes it back and disposes it (also when a
// suite error is thrown), so that the host never holds a half-made
// snapshot.
class PreRenderSnapshot {
public:
    PreRenderSnapshot(const PF_HandleSuite1* handles, PF_PreRenderOutput* output)
        : handles_(handles), output_(output) {}
    ~PreRenderSnapshot();
    PreRenderSnapshot(const PreRenderSnapshot&) = delete;
    PreRenderSnapshot& operator=(const PreRenderSnapshot&) = delete;

    // Every table record's value at the current time, in a new zero-filled
    // handle of one slot per record (at least one) handed to the host. Out
    // of memory when the host gives no handle or no data; a check-out error
    // is returned.
    PF_Err Take(PF_InData* in_data, const ParamSpec* table, uint32_t count);
    // Unlocked and left to the host.
    void Commit();

private:
    const PF_HandleSuite1* handles_;
    PF_PreRenderOutput* output_;
    PF_Handle handle_ = nullptr;
    bool locked_ = false;
    bool committed_ = false;
};

}  // namespace Ombrix
