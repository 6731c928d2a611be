// The probe plug-in's version and flag words: in its property list resource
// (probe_identity.h) and in its global setup answer.
#pragma once

#include <cstdint>

#include "ae_basic.h"

constexpr uint32_t kProbeVersion = 0x00080601;
constexpr uint32_t kProbeOutFlags = PF_OutFlag_DEEP_COLOR_AWARE;
constexpr uint32_t kProbeOutFlags2 = PF_OutFlag2_SUPPORTS_SMART_RENDER | PF_OutFlag2_FLOAT_COLOR_AWARE;
