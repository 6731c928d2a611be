// The handlers OmbrixGradientOverlay gives the framework.
#pragma once

#include "framework/entry/plugin.h"
#include "framework/params/params.h"
#include "framework/render/render_context.h"
#include "gradientoverlay_params.h"

namespace Ombrix::GradientOverlay {

// The table as the exported record and the render records see it.
inline constexpr const ParamSpec* kParamTable = kGradientOverlayParamTable;
inline constexpr uint32_t kParamCount = kGradientOverlayParamCount;

PF_Err GradientOverlayParamsSetup(PF_InData* in_data, PF_OutData* out_data,
                                  PF_ParamDef* params[], PF_EffectWorld* output);
PF_Err GradientOverlayQueryDynamicFlags(PF_InData* in_data, PF_OutData* out_data,
                                        PF_ParamDef* params[], void* extra);
PF_Err GradientOverlaySmartPreRender(PF_InData* in_data, PF_OutData* out_data,
                                     PF_PreRenderExtra* extra);
PF_Err GradientOverlayUserChangedParam(PF_InData* in_data, PF_OutData* out_data,
                                       PF_ParamDef* params[], PF_EffectWorld* output,
                                       void* extra);
PF_Err GradientOverlayUpdateParamsUI(PF_InData* in_data, PF_OutData* out_data,
                                     PF_ParamDef* params[], PF_EffectWorld* output);

// The render body (gradientoverlay_render.cpp).
PF_Err RenderGradientOverlay(EffectRenderContext& context);
// The same on a grid that holds the whole input when the output covers only
// part of it (a gradient aligned with the layer's box asks for the whole
// layer).
PF_Err RenderBody(EffectRenderContext& context);

}  // namespace Ombrix::GradientOverlay
