// The handlers OmbrixDropShadow gives the framework.
#pragma once

#include "dropshadow_params.h"
#include "framework/entry/plugin.h"
#include "framework/params/params.h"
#include "framework/render/render_context.h"

namespace Ombrix::DropShadow {

// The effect's parameter table, record k being render record k.
inline constexpr const ParamSpec* kParamTable = kDropShadowParamTable;
inline constexpr uint32_t kParamCount = kDropShadowParamCount;

PF_Err DropShadowParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                             PF_EffectWorld* output);
PF_Err DropShadowUpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                PF_EffectWorld* output);
PF_Err RenderBody(EffectRenderContext& context);

}  // namespace Ombrix::DropShadow
