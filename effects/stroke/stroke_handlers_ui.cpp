// The handlers that keep the effect window in step with the parameters:
// the wide-time-input query, the answer to a changed parameter, and
// showing, hiding, enabling and disabling parameters by the mode popups.
#include "framework/params/param_streams.h"
#include "pixelops/shared_params_ui.h"
#include "stroke_handlers.h"

namespace Ombrix::Stroke {

namespace {

// True only for Color Type Color or HLS with Gradient on. These are the cases in which the colour
// and opacity in-point and duration parameters show and the effect asks for wide time input.
bool SampledOverTime(StrokeColorType color_type, bool gradient)
{
    return gradient && (color_type == kColorTypeColor || color_type == kColorTypeHls);
}

// One popup or checkbox value at the current time; the parameter is
// checked back in before anything else is checked out.
PF_Err CheckoutValue(PF_InData* in_data, int32_t index, int32_t* value)
{
    PF_ParamDef def{};
    PF_Err err = in_data->inter.checkout_param(in_data->effect_ref, index, in_data->current_time,
                                               in_data->time_step, in_data->time_scale, &def);
    // A failed checkout leaves nothing to check in, and value is left untouched.
    if (err != PF_Err_NONE) return err;
    *value = def.param_type == PF_Param_CHECKBOX ? def.u.bd.value : def.u.pd.value;
    // The value is already written, so a checkin error is returned with the value still set.
    return in_data->inter.checkin_param(in_data->effect_ref, &def);
}

// Each group is shown only for its own colour type, and the steps stop at the first host error,
// leaving later groups as they were. For example, with HLS and Gradient off, hue, lightness and
// saturation show, Color hides, the in-point and duration settings hide, Gradient and Opacity
// show, the layer and .grd settings hide, and Reverse is disabled.
PF_Err ApplyColorType(uint32_t id, PF_InData* in_data, AEGP_SuiteHandler& suites,
                      AEGP_EffectRefH effect, PF_ParamDef* params[], const StrokeValues& ui)
{
    const bool color_or_hls = ui.ColorType == kColorTypeColor || ui.ColorType == kColorTypeHls;
    PF_Err err = SetParamVisible(id, in_data, &suites, effect, kHostColor,
                                 ui.ColorType == kColorTypeColor);
    if (err == PF_Err_NONE)
        err = SetParamsVisible(id, in_data, &suites, effect,
                               {kHostHue, kHostLightness, kHostSaturation},
                               ui.ColorType == kColorTypeHls);
    if (err == PF_Err_NONE)
        err = SetParamsVisible(id, in_data, &suites, effect,
                               {kHostColorInPoint, kHostColorDuration, kHostOpacityInPoint,
                                kHostOpacityDuration},
                               SampledOverTime(ui.ColorType, ui.Gradient));
    if (err == PF_Err_NONE)
        err = SetParamsVisible(id, in_data, &suites, effect, {kHostGradient, kHostOpacity},
                               color_or_hls);
    if (err == PF_Err_NONE)
        err = SetParamVisible(id, in_data, &suites, effect, kHostGradientLayer,
                              ui.ColorType == kColorTypeLayer);
    if (err == PF_Err_NONE)
        err = SetParamsVisible(id, in_data, &suites, effect, {kHostGrdFile, kHostGrdIndex},
                               ui.ColorType == kColorTypeGrdFile);
    // Reverse turns a gradient or a layer's colours around; a plain colour
    // has nothing to turn.
    if (err == PF_Err_NONE)
        err = SetParamDisabled(in_data, &suites, params, kHostReverse,
                               color_or_hls && !ui.Gradient);
    return err;
}

}  // namespace

PF_Err StrokeQueryDynamicFlags(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                               void* extra)
{
    // Both values start at 0, so a checkout error returns before any flag is changed.
    int32_t color_type = 0;
    int32_t gradient = 0;
    PF_Err err = CheckoutValue(in_data, kHostColorType, &color_type);
    if (err == PF_Err_NONE) err = CheckoutValue(in_data, kHostGradient, &gradient);
    if (err != PF_Err_NONE) return err;
    // The flag is cleared as well as set, so moving to a colour type that is not sampled over time
    // drops wide time input.
    if (SampledOverTime(StrokeColorType(color_type), gradient != 0))
        out_data->out_flags |= PF_OutFlag_WIDE_TIME_INPUT;
    else
        out_data->out_flags &= ~PF_OutFlag_WIDE_TIME_INPUT;
    return PF_Err_NONE;
}

PF_Err StrokeUserChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                              PF_EffectWorld* output, void* extra)
{
    // extra may be null. Then only the UI refresh below is asked for.
    const auto* changed = static_cast<const PF_UserChangedParamExtra*>(extra);
    // The colour settings sampled over a span of time: a change reaches
    // frames other than the current one.
    if (changed != nullptr && changed->param_index >= kHostColor &&
        changed->param_index <= kHostOpacityDuration &&
        StrokeValuesOf(params).Gradient)
        out_data->out_flags |= PF_OutFlag_FORCE_RERENDER;
    // This is asked for on every change, whatever the index.
    out_data->out_flags |= PF_OutFlag_REFRESH_UI;
    return PF_Err_NONE;
}

PF_Err StrokeUpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                            PF_EffectWorld* output)
{
    uint32_t id = 0;
    // Without the plugin id none of the visibility calls can be made.
    if (!ReadPluginId(in_data, &id)) return PF_Err_INTERNAL_STRUCT_DAMAGED;

    // The values come from params as handed to this call, not from a fresh checkout.
    const StrokeValues ui = StrokeValuesOf(params);
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    ScopedEffect effect(id, in_data, &suites);
    PF_Err err = effect.Open();
    // The three steps run in order, each only while no earlier one has failed.
    if (err == PF_Err_NONE)
        err = ShowTranslucentParams(id, in_data, &suites, effect.Get(),
                                    TranslucentHostIndicesFrom(kHostMode), ui.Mode,
                                    ui.TranslucentMode);
    if (err == PF_Err_NONE) err = ApplyColorType(id, in_data, suites, effect.Get(), params, ui);
    if (err == PF_Err_NONE)
        err = EnableTextureSettings(id, in_data, &suites, effect.Get(), params,
                                    TextureHostIndicesFrom(kHostTextureGroup));
    // This is set even when a step failed.
    out_data->out_flags |= PF_OutFlag_REFRESH_UI;
    // Close runs even after an error. Its own error is reported only when nothing failed before
    // it.
    const PF_Err close_err = effect.Close();
    if (err == PF_Err_NONE) err = close_err;
    return err;
}

}  // namespace Ombrix::Stroke
