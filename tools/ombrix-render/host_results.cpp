/*
 * Turns what the effect host and the plug-in report into a message on standard error and an exit
 * code. ReportProblems prints the host's collected problems, if it has any. PluginError names a
 * plug-in error code and adds the host's last message.
 */
#include "host_results.h"

#include <iostream>
#include <string>

#include "exit_codes.h"

namespace ombrix_render {

namespace {

const char* PluginErrorName(PF_Err err)
{
    switch (err) {
    case PF_Err_OUT_OF_MEMORY: return "out of memory";
    case PF_Err_INTERNAL_STRUCT_DAMAGED: return "internal structure damaged";
    case PF_Err_INVALID_INDEX: return "invalid index";
    case PF_Err_UNRECOGNIZED_PARAM_TYPE: return "unrecognized parameter type";
    case PF_Err_INVALID_CALLBACK: return "invalid callback";
    case PF_Err_BAD_CALLBACK_PARAM: return "bad callback parameter";
    case PF_Interrupt_CANCEL: return "cancelled";
    // A code not listed here prints as "unknown error", while PluginError still prints its number
    // beside the name.
    default: return "unknown error";
    }
}

}  // namespace

int ReportProblems(const hostemu::Host& host)
{
    if (host.problems().empty()) return kOk;
    std::cerr << "host found problems:\n" << host.ProblemText();
    return kHostProblem;
}

int PluginError(const hostemu::Host& host, const char* what, PF_Err err)
{
    std::cerr << "error: " << what << " failed with plug-in error " << err << " (" << PluginErrorName(err)
              << ")";
    const std::string msg = host.last().message();
    if (!msg.empty()) std::cerr << ": " << msg;
    std::cerr << "\n";
    return kPluginError;
}

}  // namespace ombrix_render
