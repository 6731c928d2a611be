// The handlers OmbrixGradientOverlay gives the framework.
#pragma once

#include "framework/params.h"
#include "framework/plugin.h"
#include "framework/render_context.h"
#include "gradientoverlay_params.h"

namespace Ombrix::GradientOverlay {

// Host indices the handlers work with (the index is also the parameter's id).
enum GradientOverlayHostIndex : int32_t {
    kHostStyle = 1,
    kHostMode = 5,
    kHostStartingColor = 6,
    kHostMiddleColor = 8,
    kHostMiddleOpacity = 9,
    kHostSmoothness = 12,
    kHostColor = 13,
    kHostColorInPoint = 14,
    kHostColorDuration = 15,
    kHostOpacity = 16,
    kHostOpacityInPoint = 17,
    kHostOpacityDuration = 18,
    kHostLayer = 19,
    kHostGrdFile = 20,
    kHostGrdIndex = 21,
};

// Parameters the host lists, the input layer included.
inline constexpr int32_t kGradientOverlayHostParamCount = 25;
inline constexpr const char* kGrdFileParamName = "Grd File(.grd)";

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

}  // namespace Ombrix::GradientOverlay
