/*
 * Wraps host effect and stream references so that each is disposed exactly once, and uses them to
 * read, hide and disable effect parameters. ScopedEffect, ScopedStream and StreamReader each hold
 * one reference, and their Close clears the member before disposing it, so a repeated Close is a
 * no-op. StreamReader copies the current value of a stream that does not vary over time into a
 * caller-chosen double or ArgbColor. CachedStreamValue reads a 32-bit value once for such a stream
 * and on every call otherwise. In the free functions the first error wins, and a close error is
 * reported only when nothing failed before it.
 */
#include "framework/entry/suite_report.h"
#include "framework/params/param_streams.h"

namespace Ombrix {

// Destructors give back what is held; a suite that cannot be had then
// leaves nothing to give back to.
void ScopedEffect::CloseQuietly() noexcept
{
    // Every exception from Close is swallowed so the function can keep its noexcept promise when
    // it is called from a destructor.
    try { Close(); } catch (...) {}
}
void ScopedStream::CloseQuietly() noexcept
{
    try { Close(); } catch (...) {}
}
void StreamReader::CloseQuietly() noexcept
{
    try { Close(); } catch (...) {}
}

// ---------------------------------------------------------------------------
// ScopedEffect

PF_Err ScopedEffect::Open()
{
    // The suite that gives the reference back is taken before the reference
    // is: once held, the reference can always be disposed.
    suites_->EffectSuite3();
    // The effect_ref in in_data names the running instance, and the new reference is written to
    // effect_ for Close to dispose.
    return suites_->PFInterfaceSuite1()->AEGP_GetNewEffectForEffect(
        AEGP_PluginID(plugin_id_), in_data_->effect_ref, &effect_);
}

PF_Err ScopedEffect::Close()
{
    // Clearing effect_ before disposing means a second Close returns PF_Err_NONE, even after a
    // failed dispose, instead of disposing the same reference twice.
    if (effect_ == nullptr) return PF_Err_NONE;
    AEGP_EffectRefH effect = effect_;
    effect_ = nullptr;
    return suites_->EffectSuite3()->AEGP_DisposeEffect(effect);
}

// ---------------------------------------------------------------------------
// ScopedStream

PF_Err ScopedStream::OpenByIndex(AEGP_EffectRefH effect, int32_t index)
{
    // Any stream already held is disposed first. If that fails, no new stream is fetched, and
    // stream_ has already been cleared.
    PF_Err err = Close();
    if (err == PF_Err_NONE)
        err = suites_->StreamSuite4()->AEGP_GetNewEffectStreamByIndex(AEGP_PluginID(plugin_id_),
                                                                      effect, index, &stream_);
    return err;
}

PF_Err ScopedStream::SetHidden(bool hidden)
{
    const AEGP_DynamicStreamSuite4* dynamic = suites_->DynamicStreamSuite4();
    AEGP_DynStreamFlags flags = 0;
    // The flags are read first so that the flag is written only when it differs from the wish. If
    // the read fails, the write is skipped and that error is returned.
    PF_Err err = dynamic->AEGP_GetDynamicStreamFlags(stream_, &flags);
    const bool is_hidden = (flags & AEGP_DynStreamFlag_HIDDEN) != 0;
    if (err == PF_Err_NONE && is_hidden != hidden)
        err = dynamic->AEGP_SetDynamicStreamFlag(stream_, AEGP_DynStreamFlag_HIDDEN, false, hidden);
    return err;
}

PF_Err ScopedStream::Show() { return SetHidden(false); }
PF_Err ScopedStream::Hide() { return SetHidden(true); }

PF_Err ScopedStream::Close()
{
    if (stream_ == nullptr) return PF_Err_NONE;
    AEGP_StreamRefH stream = stream_;
    stream_ = nullptr;
    return suites_->StreamSuite4()->AEGP_DisposeStream(stream);
}

// ---------------------------------------------------------------------------
// StreamReader

PF_Err StreamReader::Open(AEGP_EffectRefH effect, int32_t index, Target target)
{
    const AEGP_StreamSuite4* streams = suites_->StreamSuite4();
    // The reader may be reopened on another index: the old stream is given back before the new one
    // is fetched.
    PF_Err err = Close();
    if (err == PF_Err_NONE)
        err = streams->AEGP_GetNewEffectStreamByIndex(AEGP_PluginID(plugin_id_), effect, index,
                                                      &stream_);
    // Without a stream there is nothing to read or to close, so err comes back as it is, whether
    // from Close or from the fetch.
    if (stream_ == nullptr) return err;

    A_Boolean varying = 0;
    if (err == PF_Err_NONE) err = streams->AEGP_IsStreamTimevarying(stream_, &varying);
    constant_ = varying == 0;
    // value_ is written only for a stream that does not vary over time and only when every call
    // before succeeded; otherwise it keeps its earlier contents.
    if (constant_ && err == PF_Err_NONE) {
        // The value is sampled at the effect's current time, in layer time.
        const A_Time time{in_data_->current_time, in_data_->time_scale};
        AEGP_StreamValue2 value{};
        err = streams->AEGP_GetNewStreamValue(AEGP_PluginID(plugin_id_), stream_,
                                              AEGP_LTimeMode_LayerTime, &time, false, &value);
        if (err == PF_Err_NONE) {
            // value_ is untyped. target decides whether it is written as a double or an ArgbColor,
            // so the caller must have pointed it at the matching type.
            if (target == Target::kDouble) {
                *static_cast<double*>(value_) = value.val.one_d;
            } else {
                // The channels are put into ArgbColor's alpha-first order and narrowed from double
                // to float.
                const AEGP_ColorVal& c = value.val.color;
                *static_cast<ArgbColor*>(value_) =
                    ArgbColor{float(c.alphaF), float(c.redF), float(c.greenF), float(c.blueF)};
            }
            // The host value is disposed once it has been copied, and the dispose error becomes
            // the result.
            err = streams->AEGP_DisposeStreamValue(&value);
        }
    }
    return err;
}

PF_Err StreamReader::OpenDouble(AEGP_EffectRefH effect, int32_t index)
{
    return Open(effect, index, Target::kDouble);
}

PF_Err StreamReader::OpenColor(AEGP_EffectRefH effect, int32_t index)
{
    return Open(effect, index, Target::kColor);
}

PF_Err StreamReader::Close()
{
    // This follows the same clear-then-dispose order as ScopedStream::Close, so repeated calls are
    // harmless.
    if (stream_ == nullptr) return PF_Err_NONE;
    AEGP_StreamRefH stream = stream_;
    stream_ = nullptr;
    return suites_->StreamSuite4()->AEGP_DisposeStream(stream);
}

// ---------------------------------------------------------------------------
// CachedStreamValue

namespace {

// Reads the stream's first 32 bits at a time and gives the value back.
PF_Err ReadNumber(const AEGP_StreamSuite4* streams, uint32_t plugin_id, AEGP_StreamRefH stream,
                  const A_Time& time, AEGP_LTimeMode mode, bool pre_expression, uint32_t* out)
{
    AEGP_StreamValue2 value{};
    PF_Err err = streams->AEGP_GetNewStreamValue(AEGP_PluginID(plugin_id), stream, mode, &time,
                                                 pre_expression, &value);
    // When the read fails, no value was created, so nothing is disposed and *out is left
    // untouched.
    if (err != PF_Err_NONE) return err;
    *out = uint32_t(value.val.layer_id);
    return streams->AEGP_DisposeStreamValue(&value);
}

}  // namespace

// A stream that does not vary over time is read once, at the current time, into cached_. A
// time-varying one is left to be read on each Get. initialised_ is set only on success, so a
// failed Init is tried again by the next Get.
PF_Err CachedStreamValue::Init()
{
    const AEGP_StreamSuite4* streams = suites_->StreamSuite4();
    A_Boolean varying = 0;
    PF_Err err = streams->AEGP_IsStreamTimevarying(stream_, &varying);
    if (varying == 0) {
        constant_ = true;
        if (err == PF_Err_NONE) {
            const A_Time time{in_data_->current_time, in_data_->time_scale};
            err = ReadNumber(streams, plugin_id_, stream_, time, AEGP_LTimeMode_LayerTime, false,
                             &cached_);
        }
    } else {
        constant_ = false;
    }
    if (err == PF_Err_NONE) initialised_ = true;
    return err;
}

PF_Err CachedStreamValue::Get(const A_Time& time, AEGP_LTimeMode time_mode, bool pre_expression,
                              uint32_t* out)
{
    PF_Err err = PF_Err_NONE;
    if (!initialised_) err = Init();
    // A constant stream answers from cached_ without asking the host, and any error from an Init
    // made during this call is passed back with it.
    if (constant_) {
        *out = cached_;
        return err;
    }
    // A time-varying stream is read on every call at the caller's time, time mode and
    // pre-expression choice.
    if (err == PF_Err_NONE)
        err = ReadNumber(suites_->StreamSuite4(), plugin_id_, stream_, time, time_mode,
                         pre_expression, out);
    return err;
}

// ---------------------------------------------------------------------------
// Show, hide, enable, disable

PF_Err SetParamVisible(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                       AEGP_EffectRefH effect, int32_t index, bool visible)
{
    ScopedStream stream(plugin_id, in_data, suites);
    PF_Err err = stream.OpenByIndex(effect, index);
    if (err == PF_Err_NONE) err = visible ? stream.Show() : stream.Hide();
    // The stream is closed whether or not the show or hide succeeded, and its close error counts
    // only if nothing failed earlier.
    const PF_Err close_err = stream.Close();
    if (err == PF_Err_NONE) err = close_err;
    return err;
}

PF_Err SetParamsVisible(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                        AEGP_EffectRefH effect, std::initializer_list<int32_t> indices,
                        bool visible)
{
    // The loop stops at the first failing index; indices before it keep their new visibility.
    for (int32_t index : indices) {
        const PF_Err err = SetParamVisible(plugin_id, in_data, suites, effect, index, visible);
        if (err != PF_Err_NONE) return err;
    }
    return PF_Err_NONE;
}

PF_Err SetParamDisabled(PF_InData* in_data, AEGP_SuiteHandler* suites, PF_ParamDef* params[],
                        int32_t index, bool disabled)
{
    // The flag is changed on a copy, so the record in params stays as the host gave it; only the
    // UI flags differ.
    PF_ParamDef def = *params[index];
    if (disabled) def.ui_flags |= PF_PUI_DISABLED;
    else def.ui_flags &= ~PF_PUI_DISABLED;
    // The suite handler offers this suite only at a later version: it is
    // asked of the basic suite for the one update.
    OneShotSuite param_utils(in_data, nullptr, kPFParamUtilsSuite, kPFParamUtilsSuiteVersion1);
    // If the suite cannot be acquired, nothing is changed and PF_Err_BAD_CALLBACK_PARAM is
    // returned.
    if (param_utils.get() == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    PF_Err err = param_utils.as<PF_ParamUtilsSuite1>()->PF_UpdateParamUI(in_data->effect_ref,
                                                                         index, &def);
    // The suite is released even when the update failed, and the update's error takes precedence
    // over the release error.
    const PF_Err release_err = param_utils.Release();
    return err != PF_Err_NONE ? err : release_err;
}

PF_Err SetParamsDisabled(PF_InData* in_data, AEGP_SuiteHandler* suites, PF_ParamDef* params[],
                         std::initializer_list<int32_t> indices, bool disabled)
{
    for (int32_t index : indices) {
        const PF_Err err = SetParamDisabled(in_data, suites, params, index, disabled);
        if (err != PF_Err_NONE) return err;
    }
    return PF_Err_NONE;
}

PF_Err ReadLayerParamId(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
                        AEGP_EffectRefH effect, int32_t index, uint32_t* layer_id)
{
    ScopedStream stream(plugin_id, in_data, suites);
    PF_Err err = stream.OpenByIndex(effect, index);
    if (err == PF_Err_NONE) {
        // CachedStreamValue only borrows the stream's handle, so the value is read before
        // stream.Close disposes that handle.
        CachedStreamValue value(plugin_id, in_data, suites, stream.Get());
        const A_Time now{in_data->current_time, in_data->time_scale};
        err = value.Get(now, AEGP_LTimeMode_LayerTime, false, layer_id);
    }
    const PF_Err close_err = stream.Close();
    return err != PF_Err_NONE ? err : close_err;
}

}  // namespace Ombrix
