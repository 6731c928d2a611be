// What the plug-in and the effect host report, as messages on standard
// error and the exit codes they end the command with.
#pragma once

#include "hostemu/host.h"

namespace ombrix_render {

// kOk when the host found nothing; otherwise its problems are printed and
// the result is kHostProblem.
int ReportProblems(const hostemu::Host& host);

// Prints that WHAT (a command, "global setup") failed with ERR, its name
// and the plug-in's own message; the result is kPluginError.
int PluginError(const hostemu::Host& host, const char* what, PF_Err err);

}  // namespace ombrix_render
