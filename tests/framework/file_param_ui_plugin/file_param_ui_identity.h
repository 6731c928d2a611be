/*
 * Names the test plug-in and sets the flags for a custom interface, interface updates and smart
 * rendering.
 */
#pragma once

#include "ae_basic.h"
#include "framework/entry/plugin_identity.h"

namespace Ombrix::testing {

inline constexpr PluginIdentity kFileParamUiIdentity{
    "OmbrixFileParamUiTest",
    uint32_t(PF_OutFlag_CUSTOM_UI | PF_OutFlag_SEND_UPDATE_PARAMS_UI),
    uint32_t(PF_OutFlag2_SUPPORTS_SMART_RENDER),
};

}  // namespace Ombrix::testing
