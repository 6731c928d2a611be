// A minimal plug-in for the effect host's own tests: it carries a property
// list resource and an entry point that hands each command to a hook the
// test installs, so that a test can call host services from inside a real
// command.
#include <cstdint>
#include <cstring>

#include "probe_hook.h"

namespace {

ProbeHook* g_hook = nullptr;

// Property list: u16 1, u32 0, u32 count, then vendor, key, 0, length, data.
#define LE32(a, b, c, d) uint8_t(d), uint8_t(c), uint8_t(b), uint8_t(a)
#define U32(v) uint8_t(v), uint8_t((v) >> 8), uint8_t((v) >> 16), uint8_t((v) >> 24)
#define PROP(k0, k1, k2, k3, len) LE32('8', 'B', 'I', 'M'), LE32(k0, k1, k2, k3), U32(0), U32(len)

}  // namespace

extern "C" {
__attribute__((section(".pipl"), used)) const uint8_t kProbePipl[] = {
    1, 0, U32(0), U32(9),
    PROP('k', 'i', 'n', 'd', 4), LE32('e', 'F', 'K', 'T'),
    PROP('n', 'a', 'm', 'e', 8), 5, 'P', 'r', 'o', 'b', 'e', 0, 0,
    PROP('c', 'a', 't', 'g', 8), 6, 'O', 'm', 'b', 'r', 'i', 'x', 0,
    PROP('8', '6', '6', '4', 16), 'E', 'n', 't', 'r', 'y', 'P', 'o', 'i', 'n', 't', 'F', 'u', 'n', 'c', 0, 0,
    PROP('e', 'P', 'V', 'R', 4), 2, 0, 0, 0,
    PROP('e', 'S', 'V', 'R', 4), 13, 0, 1, 0,
    PROP('e', 'V', 'E', 'R', 4), U32(kProbeVersion),
    PROP('e', 'G', 'L', 'O', 4), U32(kProbeOutFlags),
    PROP('e', 'G', 'L', '2', 4), U32(kProbeOutFlags2),
};

__attribute__((visibility("default"))) void ProbeSetHook(ProbeHook* hook) { g_hook = hook; }

__attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                             PF_OutData* out_data,
                                                             PF_ParamDef* params[],
                                                             PF_EffectWorld* output, void* extra)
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
