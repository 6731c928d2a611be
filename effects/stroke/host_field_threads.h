// The host's generic iteration lent to the distance field's tile schedule.
#pragma once

#include "distance_field_tiles.h"
#include "host_sdk.h"

namespace Ombrix::Stroke {

// Runs the field's worker once per host thread (of host_threads), on no
// more threads than the work asks for. A host that refuses the iteration
// (or an abort) leaves the work to the field's own last call.
FieldThreads HostFieldThreads(PF_InData* in_data, AEGP_SuiteHandler* suites,
                              uint32_t host_threads);

}  // namespace Ombrix::Stroke
