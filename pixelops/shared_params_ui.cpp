/*
 * Shows or hides the translucent-related controls for the current effect mode and translucent
 * mode. Also disables the texture controls while the texture layer parameter reads as id 0. Each
 * change goes through the host's effect suites, and the first error ends the call.
 */
#include "pixelops/shared_params_ui.h"

namespace Ombrix {

PF_Err ShowTranslucentParams(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                             AEGP_EffectRefH effect, const TranslucentHostIndices& p,
                             EffectMode mode, TranslucentMode translucent_mode)
{
    // Normal mode hides all five controls. Any mode other than Normal and Translucent returns
    // without touching visibility.
    if (mode == kModeNormal)
        return SetParamsVisible(plugin_id, in_data, suites, effect,
                                {p.TranslucentMode, p.Neighbor, p.TranslucentThreshold,
                                 p.TranslucentThresholdSoftness, p.CriterialOpacity},
                                false);
    if (mode != kModeTranslucent) return PF_Err_NONE;
    // Each later step runs only if the earlier ones succeeded. The neighbour controls and the
    // constant opacity show in turn, by translucent mode.
    PF_Err err = SetParamVisible(plugin_id, in_data, suites, effect, p.TranslucentMode, true);
    if (err == PF_Err_NONE)
        err = SetParamsVisible(plugin_id, in_data, suites, effect,
                               {p.Neighbor, p.TranslucentThreshold, p.TranslucentThresholdSoftness},
                               translucent_mode == kTranslucentNeighbor);
    if (err == PF_Err_NONE)
        err = SetParamVisible(plugin_id, in_data, suites, effect, p.CriterialOpacity,
                              translucent_mode == kTranslucentConstant);
    return err;
}

PF_Err EnableTextureSettings(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                             AEGP_EffectRefH effect, PF_ParamDef* params[],
                             const TextureHostIndices& texture)
{
    // The seven texture controls are disabled exactly when the read layer id is 0. A failed read
    // leaves them as they were.
    uint32_t texture_layer = 0;
    const PF_Err err =
        ReadLayerParamId(plugin_id, in_data, suites, effect, texture.Texture, &texture_layer);
    if (err != PF_Err_NONE) return err;
    return SetParamsDisabled(in_data, suites, params,
                             {texture.TexturePosition, texture.AlignWithBoundingBox,
                              texture.TextureScale, texture.TextureRotation,
                              texture.TextureOpacity, texture.TextureBlendingMode,
                              texture.TextureWrap},
                             texture_layer == 0);
}

}  // namespace Ombrix
