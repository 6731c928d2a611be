// What the framework test plug-in reports to its tests, through one extra
// export that only this plug-in has.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/params/params.h"

namespace Ombrix::testing {

inline constexpr uint32_t kProbeRecords = 7;

struct TestProbe {
    // Module-level: the preset-file cache slot's life.
    int caches_made = 0;
    int caches_cleared = 0;
    int caches_destroyed = 0;
    // The last render.
    int renders = 0;
    uint32_t depth = 99;
    uint32_t thread_count = 0;
    double downsample_x = 0;
    ParamValue records[kProbeRecords] = {};
    std::atomic<int> stripes{0};
    // The last update of the parameter interface.
    int ui_updates = 0;
    bool level_constant = false;
    double level = -1;
    uint32_t texture_layer = 99;
    PF_Err ui_err = 0;
    // The last render with Mode 3 (fill through a new world).
    bool texture_had_pixels = false;
    // What the interface handlers throw: 0 nothing, 1 std::bad_alloc,
    // 2 a standard exception, 3 a host error code.
    int throw_kind = 0;
    // What the render's pixel job throws from its stripes other than the
    // first (on the host's worker threads), with the same kinds.
    int job_throw_kind = 0;
};

}  // namespace Ombrix::testing
