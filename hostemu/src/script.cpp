/*
 * Carries out the general layer's script call without running anything. The call checks its
 * arguments, appends the script to the host's record, then answers with the text a test stored
 * through SetScriptResult, or fails when none is stored.
 */
#include "script.h"

#include "state.h"

namespace hostemu {

using namespace detail;

namespace detail {

PF_Err ExecuteScript(AEGP_PluginID id, const char* script, A_Boolean platform_encoding,
                     AEGP_MemHandle* result, AEGP_MemHandle* error_text)
{
    // The outputs are cleared first, so every early return leaves them null.
    if (result) *result = nullptr;
    if (error_text) *error_text = nullptr;
    if (PF_Err err = g_host->faults.Hit(Fn::AEGP_ExecuteScript)) return err;
    // A wrong plug-in id is only reported; the call still goes on.
    if (id != g_host->registered_id)
        g_host->Problem("AEGP_ExecuteScript: plug-in id " + std::to_string(id) +
                        " is not the registered id " + std::to_string(g_host->registered_id));
    if (!script) return PF_Err_BAD_CALLBACK_PARAM;
    if (platform_encoding)
        g_host->Problem("AEGP_ExecuteScript: script given in the platform encoding, not UTF-8");
    // The script is recorded before the result check, so scripts() also lists calls that fail.
    g_host->scripts.emplace_back(script);
    // No script engine to run it: without a result to give, the call fails
    // as a host without one would.
    if (!g_host->script_result) return PF_Err_INVALID_CALLBACK;
    if (result) {
        const std::string& text = *g_host->script_result;
        *result = NewHostMemHandle(text.data(), text.size(), "script result");
        if (!*result) return PF_Err_OUT_OF_MEMORY;
    }
    return PF_Err_NONE;
}

}  // namespace detail

void Host::SetScriptResult(std::optional<std::string> result)
{
    state().script_result = std::move(result);
}

const std::vector<std::string>& Host::scripts() const { return state_->scripts; }

}  // namespace hostemu
