// What OmbrixPatternOverlay declares to the host: its name and global flag words. Both
// the property list resource and the global setup answer come from here.
#pragma once

#include "host_sdk.h"
#include "framework/entry/plugin_identity.h"

namespace Ombrix {

inline constexpr PluginIdentity kPatternOverlayIdentity{
    "OmbrixPatternOverlay",
    uint32_t(PF_OutFlag_I_DO_DIALOG | PF_OutFlag_CUSTOM_UI | PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_SEND_UPDATE_PARAMS_UI),
    uint32_t(PF_OutFlag2_REVEALS_ZERO_ALPHA | PF_OutFlag2_SUPPORTS_SMART_RENDER | PF_OutFlag2_FLOAT_COLOR_AWARE),
};

}  // namespace Ombrix
