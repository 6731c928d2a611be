// The host's generic iteration lent to the distance field's tile schedule.
#pragma once

#include "distance_field_tiles.h"
#include "host_sdk.h"

namespace Ombrix::Stroke {

// Runs the field's worker once per host thread. A host that refuses the
// iteration (or an abort) leaves the work to the field's own last call.
FieldThreads HostFieldThreads(PF_InData* in_data, AEGP_SuiteHandler* suites);

}  // namespace Ombrix::Stroke
