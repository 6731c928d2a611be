// The handlers OmbrixPatternOverlay gives the framework.
#pragma once

#include "framework/entry/plugin.h"
#include "framework/params/params.h"
#include "framework/render/render_context.h"
#include "pattern_params.h"

namespace Ombrix::PatternOverlay {

PF_Err PatternOverlayParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                 PF_EffectWorld* output);
PF_Err PatternOverlayUpdateParamsUI(PF_InData* in_data, PF_OutData* out_data,
                                    PF_ParamDef* params[], PF_EffectWorld* output);
// RenderPatternOverlay (pattern_render.h) as the framework calls it.
PF_Err RenderBody(EffectRenderContext& context);

}  // namespace Ombrix::PatternOverlay
