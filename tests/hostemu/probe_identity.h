// What the host tests' probe plug-in declares in its property list resource.
#pragma once

#include "framework/entry/plugin_identity.h"
#include "probe_flags.h"

inline constexpr Ombrix::PluginIdentity kProbeIdentity{"Probe", kProbeOutFlags, kProbeOutFlags2};
static_assert(Ombrix::PackVersion(Ombrix::kPluginVersion) == kProbeVersion);
