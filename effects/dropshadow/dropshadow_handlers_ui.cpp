// Keeping the effect window in step with the parameters: showing and hiding
// by the mode and colour-type popups, and enabling the texture settings
// only when a texture layer is chosen.
#include "dropshadow_handlers.h"
#include "framework/params/param_streams.h"
#include "pixelops/shared_params_ui.h"

namespace Ombrix::DropShadow {

namespace {

// Shows Color only for the Color type, and Hue, Lightness and Saturation only for HLS. If the
// first call fails, the HLS trio is left as it was.
PF_Err ApplyColorType(uint32_t id, PF_InData* in_data, AEGP_SuiteHandler& suites,
                      AEGP_EffectRefH effect, ShadowColorType color_type)
{
    PF_Err err = SetParamVisible(id, in_data, &suites, effect, kHostColor,
                                 color_type == kColorTypeColor);
    if (err == PF_Err_NONE)
        err = SetParamsVisible(id, in_data, &suites, effect,
                               {kHostHue, kHostLightness, kHostSaturation},
                               color_type == kColorTypeHls);
    return err;
}

}  // namespace

PF_Err DropShadowUpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                PF_EffectWorld* output)
{
    uint32_t id = 0;
    // Without the plugin id nothing is opened, and the damaged-structure error is returned.
    if (!ReadPluginId(in_data, &id)) return PF_Err_INTERNAL_STRUCT_DAMAGED;

    const DropShadowValues values = DropShadowValuesOf(params);
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    ScopedEffect effect(id, in_data, &suites);
    PF_Err err = effect.Open();
    // Each step runs only while every earlier one has succeeded.
    if (err == PF_Err_NONE)
        err = ShowTranslucentParams(id, in_data, &suites, effect.Get(),
                                    TranslucentHostIndicesFrom(kHostMode), values.Mode,
                                    values.TranslucentMode);
    if (err == PF_Err_NONE)
        err = ApplyColorType(id, in_data, suites, effect.Get(), values.ColorType);
    if (err == PF_Err_NONE)
        err = EnableTextureSettings(id, in_data, &suites, effect.Get(), params,
                                    TextureHostIndicesFrom(kHostTextureGroup));
    // The refresh flag is set even when a step failed.
    out_data->out_flags |= PF_OutFlag_REFRESH_UI;
    const PF_Err close_err = effect.Close();
    // A close error is reported only if everything before it succeeded, so the first error wins.
    if (err == PF_Err_NONE) err = close_err;
    return err;
}

}  // namespace Ombrix::DropShadow
