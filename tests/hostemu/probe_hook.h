// The hook through which host tests act inside the probe plug-in's
// commands.
#pragma once

#include <functional>

#include "ae_smart.h"

using ProbeHook = std::function<PF_Err(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                       PF_ParamDef* params[], PF_EffectWorld* output, void* extra)>;

constexpr uint32_t kProbeVersion = 0x00080601;
constexpr uint32_t kProbeOutFlags = PF_OutFlag_DEEP_COLOR_AWARE;
constexpr uint32_t kProbeOutFlags2 = PF_OutFlag2_SUPPORTS_SMART_RENDER | PF_OutFlag2_FLOAT_COLOR_AWARE;
