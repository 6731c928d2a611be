// The command's exit codes, and how each step of a run says whether the
// command ends there.
#pragma once

#include <optional>

namespace ombrix_render {

enum ExitCode {
    kOk = 0,
    kBadInput = 1,       // the command line or an input file
    kPluginError = 2,    // the plug-in returned an error
    kHostProblem = 3,    // the effect host found leaks, damage or protocol faults
    kWriteFailed = 4,    // the output could not be written
};

// Empty when the command goes on to its next step; otherwise the exit
// code it ends with, its message already printed.
using Outcome = std::optional<int>;

}  // namespace ombrix_render
