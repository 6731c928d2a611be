// Keeping the effect window in step with the parameters: showing and hiding
// by the mode and colour-type popups, and enabling the texture settings
// only when a texture layer is chosen.
#include "dropshadow_handlers.h"
#include "framework/param_streams.h"

namespace Ombrix::DropShadow {

namespace {

// The plug-in id from the global data; false when it cannot be reached.
bool ReadPluginId(PF_InData* in_data, uint32_t* plugin_id)
{
    if (in_data->global_data == nullptr) return false;
    const auto* global =
        static_cast<const GlobalData*>(in_data->utils->host_lock_handle(in_data->global_data));
    if (global == nullptr) return false;
    *plugin_id = global->plugin_id;
    in_data->utils->host_unlock_handle(in_data->global_data);
    return true;
}

int32_t PopupValue(PF_ParamDef* params[], int32_t index)
{
    return params != nullptr && params[index] != nullptr ? params[index]->u.pd.value : 0;
}

PF_Err ApplyMode(uint32_t id, PF_InData* in_data, AEGP_SuiteHandler& suites,
                 AEGP_EffectRefH effect, int32_t mode, int32_t translucent_mode)
{
    if (mode == kModeNormal)
        return SetParamsVisible(id, in_data, &suites, effect,
                                {kHostTranslucentMode, kHostNeighbor, kHostThreshold,
                                 kHostThresholdSoftness, kHostCriterialOpacity},
                                false);
    if (mode != kModeTranslucent) return PF_Err_NONE;
    PF_Err err = SetParamVisible(id, in_data, &suites, effect, kHostTranslucentMode, true);
    if (err == PF_Err_NONE)
        err = SetParamsVisible(id, in_data, &suites, effect,
                               {kHostNeighbor, kHostThreshold, kHostThresholdSoftness},
                               translucent_mode == 1);
    if (err == PF_Err_NONE)
        err = SetParamVisible(id, in_data, &suites, effect, kHostCriterialOpacity,
                              translucent_mode == 3);
    return err;
}

PF_Err ApplyColorType(uint32_t id, PF_InData* in_data, AEGP_SuiteHandler& suites,
                      AEGP_EffectRefH effect, int32_t color_type)
{
    PF_Err err = SetParamVisible(id, in_data, &suites, effect, kHostColor,
                                 color_type == kColorTypeColor);
    if (err == PF_Err_NONE)
        err = SetParamsVisible(id, in_data, &suites, effect,
                               {kHostHue, kHostLightness, kHostSaturation},
                               color_type == kColorTypeHls);
    return err;
}

// The layer id chosen in the Texture parameter at the current time (0:
// none).
PF_Err ReadTextureLayer(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler& suites,
                        AEGP_EffectRefH effect, uint32_t* layer_id)
{
    ScopedStream stream(plugin_id, in_data, &suites);
    PF_Err err = stream.OpenByIndex(effect, kHostTexture);
    if (err == PF_Err_NONE) {
        CachedStreamValue value(plugin_id, in_data, &suites, stream.Get());
        const A_Time now{in_data->current_time, in_data->time_scale};
        err = value.Get(now, AEGP_LTimeMode_LayerTime, false, layer_id);
    }
    const PF_Err close_err = stream.Close();
    return err != PF_Err_NONE ? err : close_err;
}

}  // namespace

PF_Err DropShadowUpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                PF_EffectWorld* output)
{
    uint32_t id = 0;
    if (!ReadPluginId(in_data, &id)) return PF_Err_INTERNAL_STRUCT_DAMAGED;

    AEGP_SuiteHandler suites(in_data->pica_basicP);
    ScopedEffect effect(id, in_data, &suites);
    PF_Err err = effect.Open();
    if (err == PF_Err_NONE)
        err = ApplyMode(id, in_data, suites, effect.Get(), PopupValue(params, kHostMode),
                        PopupValue(params, kHostTranslucentMode));
    if (err == PF_Err_NONE)
        err = ApplyColorType(id, in_data, suites, effect.Get(), PopupValue(params, kHostColorType));
    if (err == PF_Err_NONE) {
        // Without a texture layer its seven settings have nothing to act on.
        uint32_t texture_layer = 0;
        err = ReadTextureLayer(id, in_data, suites, effect.Get(), &texture_layer);
        if (err == PF_Err_NONE)
            err = SetParamsDisabled(in_data, &suites, params,
                                    {kHostTexturePosition, kHostTexturePosition + 1,
                                     kHostTexturePosition + 2, kHostTexturePosition + 3,
                                     kHostTexturePosition + 4, kHostTexturePosition + 5,
                                     kHostTextureWrap},
                                    texture_layer == 0);
    }
    out_data->out_flags |= PF_OutFlag_REFRESH_UI;
    effect.Close();
    return err;
}

}  // namespace Ombrix::DropShadow
