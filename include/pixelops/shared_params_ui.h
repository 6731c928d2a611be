// Interface states of the parameter groups the stroke and the drop shadow
// share: the translucent criteria shown by the Mode popups, and the texture
// settings enabled by a chosen texture layer.
#pragma once

#include <cstdint>

#include "framework/param_streams.h"

namespace Ombrix {

// Host indices of the translucent criteria's parameters.
struct TranslucentParamIndices {
    int32_t translucent_mode;
    int32_t neighbor;
    int32_t threshold;
    int32_t threshold_softness;
    int32_t criterial_opacity;
};

// Mode 1 (Normal) hides every translucent setting. Mode 2 (Translucent)
// shows the Translucent Mode popup, the neighbourhood and thresholds for
// Neighbor and the criterial opacity for Constant. Other modes change
// nothing.
PF_Err ShowTranslucentParams(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                             AEGP_EffectRefH effect, const TranslucentParamIndices& indices,
                             int32_t mode, int32_t translucent_mode);

// The seven settings after the texture layer parameter (position to wrap)
// are disabled while no texture layer is chosen at the current time: they
// have nothing to act on.
PF_Err EnableTextureSettings(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                             AEGP_EffectRefH effect, PF_ParamDef* params[],
                             int32_t texture_index);

}  // namespace Ombrix
