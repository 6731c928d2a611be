#include "pixelops/shared_params_ui.h"

#include "pixelops/translucent.h"

namespace Ombrix {

namespace {

enum : int32_t { kModeNormal = 1, kModeTranslucent = 2 };

}  // namespace

PF_Err ShowTranslucentParams(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                             AEGP_EffectRefH effect, const TranslucentParamIndices& p,
                             int32_t mode, int32_t translucent_mode)
{
    if (mode == kModeNormal)
        return SetParamsVisible(plugin_id, in_data, suites, effect,
                                {p.translucent_mode, p.neighbor, p.threshold,
                                 p.threshold_softness, p.criterial_opacity},
                                false);
    if (mode != kModeTranslucent) return PF_Err_NONE;
    PF_Err err = SetParamVisible(plugin_id, in_data, suites, effect, p.translucent_mode, true);
    if (err == PF_Err_NONE)
        err = SetParamsVisible(plugin_id, in_data, suites, effect,
                               {p.neighbor, p.threshold, p.threshold_softness},
                               translucent_mode == int32_t(kTranslucentNeighbor));
    if (err == PF_Err_NONE)
        err = SetParamVisible(plugin_id, in_data, suites, effect, p.criterial_opacity,
                              translucent_mode == int32_t(kTranslucentConstant));
    return err;
}

PF_Err EnableTextureSettings(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                             AEGP_EffectRefH effect, PF_ParamDef* params[], int32_t texture_index)
{
    uint32_t texture_layer = 0;
    const PF_Err err =
        ReadLayerParamId(plugin_id, in_data, suites, effect, texture_index, &texture_layer);
    if (err != PF_Err_NONE) return err;
    const int32_t t = texture_index;
    return SetParamsDisabled(in_data, suites, params,
                             {t + 1, t + 2, t + 3, t + 4, t + 5, t + 6, t + 7},
                             texture_layer == 0);
}

}  // namespace Ombrix
