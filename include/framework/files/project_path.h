// The path of the current project file, for preset paths kept relative to it.
#pragma once

#include <string>

#include "host_sdk.h"

namespace Ombrix {

// Writes the project file's path as UTF-8 into out (left unchanged when the
// host gives no path handle). Returns the host's error code.
PF_Err GetProjectPath(const AEGP_SuiteHandler& suites, std::string& out);

}  // namespace Ombrix
