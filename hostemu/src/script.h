// The script engine of the general plug-in layer ("AEGP Utility Suite"
// version 11): nothing is run; each script is recorded and answered with
// the result a test set.
#pragma once

#include "aegp_suites.h"

namespace hostemu::detail {

PF_Err ExecuteScript(AEGP_PluginID id, const char* script, A_Boolean platform_encoding,
                     AEGP_MemHandle* result, AEGP_MemHandle* error_text);

}  // namespace hostemu::detail
