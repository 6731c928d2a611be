// The handlers OmbrixPatternOverlay gives the framework.
#pragma once

#include "framework/params.h"
#include "framework/plugin.h"
#include "framework/render_context.h"

namespace Ombrix::PatternOverlay {

// The effect's parameter table, record k being render record k. Both are
// constants so that the exported OPluginInfo is filled at load without
// running code: a table is an array defined in one source file, declared
// here with its size (extern const ParamSpec kTable[N]).
inline constexpr const ParamSpec* kParamTable = nullptr;
inline constexpr uint32_t kParamCount = 0;

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                   PF_EffectWorld* output);
PF_Err RenderBody(EffectRenderContext& context);

}  // namespace Ombrix::PatternOverlay
