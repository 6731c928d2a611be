// Interface states of the parameter groups the stroke and the drop shadow
// share: the translucent criteria shown by the Mode popups, and the texture
// settings enabled by a chosen texture layer.
#pragma once

#include <cstdint>

#include "framework/params/param_streams.h"
#include "pixelops/texture_params.h"
#include "pixelops/translucent_params.h"

namespace Ombrix {

// Mode 1 (Normal) hides every translucent setting. Mode 2 (Translucent)
// shows the Translucent Mode popup, the neighbourhood and thresholds for
// Neighbor and the criterial opacity for Constant. Other modes change
// nothing.
PF_Err ShowTranslucentParams(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                             AEGP_EffectRefH effect, const TranslucentHostIndices& indices,
                             EffectMode mode, TranslucentMode translucent_mode);

// The texture group's settings after its layer parameter (position to
// wrap) are disabled while no texture layer is chosen at the current time:
// they have nothing to act on.
PF_Err EnableTextureSettings(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                             AEGP_EffectRefH effect, PF_ParamDef* params[],
                             const TextureHostIndices& texture);

}  // namespace Ombrix
