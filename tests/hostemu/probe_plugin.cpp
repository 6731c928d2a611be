// A minimal plug-in for the effect host's own tests: it carries a property
// list resource (written by the build from probe_identity.h) and an entry
// point that hands each command to a hook the test installs, so that a test
// can call host services from inside a real command.
#include "framework/entry/export.h"
#include "probe_hook.h"

namespace {

ProbeHook* g_hook = nullptr;

}  // namespace

extern "C" {
OMBRIX_EXPORT void ProbeSetHook(ProbeHook* hook) { g_hook = hook; }

OMBRIX_EXPORT PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                    PF_ParamDef* params[], PF_EffectWorld* output, void* extra)
{
    if (g_hook && *g_hook) return (*g_hook)(cmd, in_data, out_data, params, output, extra);
    if (cmd == PF_Cmd_GLOBAL_SETUP) {
        out_data->my_version = kProbeVersion;
        out_data->out_flags = kProbeOutFlags;
        out_data->out_flags2 = kProbeOutFlags2;
    }
    return PF_Err_NONE;
}
}
