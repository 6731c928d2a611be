/*
 * Names the test plug-in and sets its host flags for dialogs, deep and float colour, smart render,
 * revealed zero alpha and interface updates.
 */
#pragma once

#include "ae_basic.h"
#include "framework/entry/plugin_identity.h"

namespace Ombrix::testing {

inline constexpr PluginIdentity kTestPluginIdentity{
    "OmbrixFrameworkTest",
    uint32_t(PF_OutFlag_I_DO_DIALOG | PF_OutFlag_DEEP_COLOR_AWARE |
             PF_OutFlag_SEND_UPDATE_PARAMS_UI),
    uint32_t(PF_OutFlag2_REVEALS_ZERO_ALPHA | PF_OutFlag2_SUPPORTS_SMART_RENDER |
             PF_OutFlag2_FLOAT_COLOR_AWARE),
};

}  // namespace Ombrix::testing
