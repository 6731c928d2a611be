// The handlers that keep the effect window in step with the parameters:
// the wide-time-input query, the answer to a changed parameter, and
// showing, hiding, enabling and disabling parameters by Mode.
#include "framework/params/param_streams.h"
#include "gradientoverlay_handlers.h"

namespace Ombrix::GradientOverlay {

namespace {

// The parameters read over a span of time around the current frame.
bool SampledOverTime(GradientMode mode) { return mode == kModeInPointDuration; }

PF_Err ApplyMode(uint32_t id, PF_InData* in_data, AEGP_SuiteHandler& suites,
                 AEGP_EffectRefH effect, PF_ParamDef* params[], GradientMode mode)
{
    const bool colors = mode == kModeTwo || mode == kModeThree;
    PF_Err err = SetParamsVisible(id, in_data, &suites, effect,
                                  {kHostStartingColor, kHostStartingOpacity, kHostMiddleColor,
                                   kHostMiddleOpacity, kHostEndingColor, kHostEndingOpacity,
                                   kHostSmoothness},
                                  colors);
    // The middle colour belongs to Three; other modes leave it as it was.
    if (err == PF_Err_NONE && colors)
        err = SetParamsDisabled(in_data, &suites, params, {kHostMiddleColor, kHostMiddleOpacity},
                                mode == kModeTwo);
    if (err == PF_Err_NONE)
        err = SetParamsVisible(id, in_data, &suites, effect,
                               {kHostColor, kHostColorInPoint, kHostColorDuration, kHostOpacity,
                                kHostOpacityInPoint, kHostOpacityDuration},
                               mode == kModeInPointDuration);
    if (err == PF_Err_NONE)
        err = SetParamVisible(id, in_data, &suites, effect, kHostLayer, mode == kModeLayer);
    if (err == PF_Err_NONE)
        err = SetParamsVisible(id, in_data, &suites, effect, {kHostGrdFile, kHostGrdIndex},
                               mode == kModeGrdFile);
    return err;
}

}  // namespace

PF_Err GradientOverlayQueryDynamicFlags(PF_InData* in_data, PF_OutData* out_data,
                                        PF_ParamDef* params[], void* extra)
{
    PF_ParamDef def{};
    PF_Err err = in_data->inter.checkout_param(in_data->effect_ref, kHostMode,
                                               in_data->current_time, in_data->time_step,
                                               in_data->time_scale, &def);
    if (err != PF_Err_NONE) return err;
    const GradientMode mode = GradientMode(def.u.pd.value);
    // The value is read; a definition the host will not take back is the
    // answer all the same.
    const PF_Err checkin_err = in_data->inter.checkin_param(in_data->effect_ref, &def);
    if (SampledOverTime(mode))
        out_data->out_flags |= PF_OutFlag_WIDE_TIME_INPUT;
    else
        out_data->out_flags &= ~PF_OutFlag_WIDE_TIME_INPUT;
    return checkin_err;
}

PF_Err GradientOverlayUserChangedParam(PF_InData* in_data, PF_OutData* out_data,
                                       PF_ParamDef* params[], PF_EffectWorld* output, void* extra)
{
    const auto* changed = static_cast<const PF_UserChangedParamExtra*>(extra);
    // Mode and the colour settings sampled over a span of time: a change
    // reaches frames other than the current one.
    if (changed != nullptr && params != nullptr && params[kHostMode] != nullptr &&
        (changed->param_index == kHostMode ||
         (changed->param_index >= kHostColor && changed->param_index <= kHostOpacityDuration)) &&
        SampledOverTime(GradientOverlayValuesOf(params).Mode))
        out_data->out_flags |= PF_OutFlag_FORCE_RERENDER;
    out_data->out_flags |= PF_OutFlag_REFRESH_UI;
    return PF_Err_NONE;
}

PF_Err GradientOverlayUpdateParamsUI(PF_InData* in_data, PF_OutData* out_data,
                                     PF_ParamDef* params[], PF_EffectWorld* output)
{
    uint32_t id = 0;
    if (!ReadPluginId(in_data, &id)) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    if (params == nullptr || params[kHostMode] == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;

    const GradientOverlayValues values = GradientOverlayValuesOf(params);
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    ScopedEffect effect(id, in_data, &suites);
    PF_Err err = effect.Open();
    if (err == PF_Err_NONE) err = ApplyMode(id, in_data, suites, effect.Get(), params, values.Mode);
    out_data->out_flags |= PF_OutFlag_REFRESH_UI;
    const PF_Err close_err = effect.Close();
    if (err == PF_Err_NONE) err = close_err;
    return err;
}

}  // namespace Ombrix::GradientOverlay
