// The handlers OmbrixStroke gives the framework.
#pragma once

#include "framework/entry/plugin.h"
#include "framework/params/params.h"
#include "stroke_params.h"

namespace Ombrix::Stroke {

// Adds the parameters, registers the file-path custom interface and renames the options button.
PF_Err StrokeParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                         PF_EffectWorld* output);
// Turns wide time input on only for Color Type Color or HLS with Gradient checked.
PF_Err StrokeQueryDynamicFlags(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                               void* extra);
// Forces a rerender for time-sampled colour settings while Gradient is on.
PF_Err StrokeUserChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                              PF_EffectWorld* output, void* extra);
// Shows, hides and disables parameters by the mode and colour popups.
PF_Err StrokeUpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                            PF_EffectWorld* output);

}  // namespace Ombrix::Stroke
