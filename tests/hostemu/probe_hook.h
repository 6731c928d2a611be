// The hook through which host tests act inside the probe plug-in's
// commands.
#pragma once

#include <functional>

#include "ae_smart.h"
#include "probe_flags.h"

using ProbeHook = std::function<PF_Err(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                       PF_ParamDef* params[], PF_EffectWorld* output, void* extra)>;

