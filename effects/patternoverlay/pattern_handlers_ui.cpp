// Showing, hiding, enabling and disabling parameters by "Pattern", "Color
// Correction", "Wrap", "Alt Source" and "Composite".
#include "framework/params/param_streams.h"
#include "patternoverlay_handlers.h"

namespace Ombrix::PatternOverlay {

namespace {

// Shows "Pattern Layer" only for the Layer item, and "Pat File" with "Pat Index" only for the Pat
// File item, so any other value hides all three; the second call is skipped if the first fails.
PF_Err ApplyPattern(uint32_t id, PF_InData* in_data, AEGP_SuiteHandler& suites,
                    AEGP_EffectRefH effect, PatternSourceKind pattern)
{
    PF_Err err = SetParamVisible(id, in_data, &suites, effect, kHostPatternLayer,
                                 pattern == kPatternFromLayer);
    if (err == PF_Err_NONE)
        err = SetParamsVisible(id, in_data, &suites, effect, {kHostPatFile, kHostPatIndex},
                               pattern == kPatternFromFile);
    return err;
}

PF_Err ApplyColorCorrection(uint32_t id, PF_InData* in_data, AEGP_SuiteHandler& suites,
                            AEGP_EffectRefH effect, ColorCorrectionMode mode)
{
    // None hides "Color" and the three HLS sliders; Fill and Tint show only "Color"; HLS shows
    // only hue, lightness and saturation; an unknown mode leaves visibility as it was.
    switch (mode) {
    case kCorrectNone:
        return SetParamsVisible(id, in_data, &suites, effect,
                                {kHostColor, kHostHue, kHostLightness, kHostSaturation}, false);
    case kCorrectFill:
    case kCorrectTint: {
        PF_Err err = SetParamVisible(id, in_data, &suites, effect, kHostColor, true);
        if (err == PF_Err_NONE)
            err = SetParamsVisible(id, in_data, &suites, effect,
                                   {kHostHue, kHostLightness, kHostSaturation}, false);
        return err;
    }
    case kCorrectHls: {
        PF_Err err = SetParamVisible(id, in_data, &suites, effect, kHostColor, false);
        if (err == PF_Err_NONE)
            err = SetParamsVisible(id, in_data, &suites, effect,
                                   {kHostHue, kHostLightness, kHostSaturation}, true);
        return err;
    }
    default: return PF_Err_NONE;
    }
}

PF_Err ApplyComposite(uint32_t id, PF_InData* in_data, AEGP_SuiteHandler& suites,
                      AEGP_EffectRefH effect, PF_ParamDef* params[], CompositeMode composite)
{
    uint32_t alt_layer = 0;
    PF_Err err = ReadLayerParamId(id, in_data, &suites, effect, kHostAltSource, &alt_layer);
    if (err != PF_Err_NONE) return err;
    // Without an "Alt Source" the composite has nothing to combine.
    if (alt_layer == 0)
        return SetParamsDisabled(in_data, &suites, params,
                                 {kHostCompositeGroup, kHostComposite, kHostCompositeOpacity,
                                  kHostCompositeBlendingMode},
                                 true);
    // With an "Alt Source" the group and its popup are enabled; opacity and blending mode stay
    // disabled only while "Composite" is None, since nothing is blended then.
    err = SetParamsDisabled(in_data, &suites, params, {kHostCompositeGroup, kHostComposite},
                            false);
    if (err == PF_Err_NONE)
        err = SetParamsDisabled(in_data, &suites, params,
                                {kHostCompositeOpacity, kHostCompositeBlendingMode},
                                composite == kCompositeNone);
    return err;
}

}  // namespace

PF_Err PatternOverlayUpdateParamsUI(PF_InData* in_data, PF_OutData* out_data,
                                    PF_ParamDef* params[], PF_EffectWorld* output)
{
    uint32_t id = 0;
    // The plugin id is needed by every visibility call below, so failing to read it ends the
    // command before anything changes.
    if (!ReadPluginId(in_data, &id)) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    // The popups are read from the host's parameter array.
    if (params == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    // These are the four popups read below, so each must be present before the values are taken.
    for (int32_t index : {kHostPattern, kHostColorCorrection, kHostWrap, kHostComposite})
        if (params[index] == nullptr) return PF_Err_BAD_CALLBACK_PARAM;

    const PatternOverlayValues values = PatternOverlayValuesOf(params);
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    // Visibility changes go through the opened effect, while enabling and disabling go through the
    // host's parameter array.
    ScopedEffect effect(id, in_data, &suites);
    PF_Err err = effect.Open();
    if (err == PF_Err_NONE)
        err = ApplyPattern(id, in_data, suites, effect.Get(), values.Pattern);
    if (err == PF_Err_NONE)
        err = ApplyColorCorrection(id, in_data, suites, effect.Get(), values.ColorCorrection);
    if (err == PF_Err_NONE)
        err = SetParamDisabled(in_data, &suites, params, kHostOverlap,
                               values.Wrap != kWrapItemRepeat);
    if (err == PF_Err_NONE)
        err = ApplyComposite(id, in_data, suites, effect.Get(), params, values.Composite);
    // The refresh is asked for even after an error, so the host redraws whatever steps did take
    // effect.
    out_data->out_flags |= PF_OutFlag_REFRESH_UI;
    // The effect is closed whichever step failed; a close error is returned only when every
    // earlier step succeeded, so the first error wins.
    const PF_Err close_err = effect.Close();
    if (err == PF_Err_NONE) err = close_err;
    return err;
}

}  // namespace Ombrix::PatternOverlay
