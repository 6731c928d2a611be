/*
 * Builds color ramps as evenly spaced samples and looks them up by a position t from 0 to 1 with
 * linear blending. The samples come from animated color and opacity streams, from hue, lightness,
 * saturation and opacity streams, or from a layer's middle row. A ramp whose streams are all
 * constant is marked solid and keeps a single constant color in place of samples. Streams are read
 * at times spread evenly from an in point over a duration. The first error stops further reads,
 * but sampling goes on with the last values, so the stream ramps always hold n samples. Both
 * sample overloads share the end handling and the index clamping.
 */
#include "gradients/color_ramp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include <boost/rational.hpp>

#include "framework/params/param_streams.h"
#include "framework/pixels/layer_row_sampler.h"
#include "framework/pixels/layer_sampler.h"

namespace Ombrix {

namespace {

// Ticks per second for the sample times.
constexpr int64_t kTimeScale = 50000;

int64_t SampleCount(int32_t count)
{
    // Gives count plus one samples and never fewer than two: count 4 gives 5, and count 0 or a
    // negative count gives 2. The 64-bit sum cannot overflow.
    return std::max<int64_t>(int64_t(count) + 1, 2);
}

// Reads one stream at a layer time, after expressions, hands the value to
// take, and gives the value back to the host.
template <class Take>
PF_Err ReadStreamAt(const ColorRamp& ramp, AEGP_StreamRefH stream, const A_Time& time, Take take)
{
    const AEGP_StreamSuite4* streams = ramp.suites->StreamSuite4();
    AEGP_StreamValue2 value{};
    // The read is after expressions (the false argument). The value is disposed only when it was
    // obtained, and only after take has copied it out. A disposal error becomes the result.
    PF_Err err = streams->AEGP_GetNewStreamValue(AEGP_PluginID(ramp.plugin_id), stream,
                                                 AEGP_LTimeMode_LayerTime, &time, false, &value);
    if (err == PF_Err_NONE) {
        take(value.val);
        err = streams->AEGP_DisposeStreamValue(&value);
    }
    return err;
}

PF_Err ReadColorAt(const ColorRamp& ramp, AEGP_StreamRefH stream, const A_Time& time, ArgbColor& out)
{
    return ReadStreamAt(ramp, stream, time, [&](const AEGP_StreamVal2& v) {
        const AEGP_ColorVal& c = v.color;
        // ArgbColor takes its fields in the order alpha, red, green, blue.
        out = ArgbColor{float(c.alphaF), float(c.redF), float(c.greenF), float(c.blueF)};
    });
}

PF_Err ReadDoubleAt(const ColorRamp& ramp, AEGP_StreamRefH stream, const A_Time& time, double& out)
{
    return ReadStreamAt(ramp, stream, time, [&](const AEGP_StreamVal2& v) { out = v.one_d; });
}

PF_Err CloseAll(PF_Err err, std::initializer_list<StreamReader*> readers)
{
    // Every reader is closed even after an error, and only the first error is kept.
    for (StreamReader* reader : readers) {
        const PF_Err close_err = reader->Close();
        if (err == PF_Err_NONE) err = close_err;
    }
    return err;
}

// Blend between samples i and i + 1 with the fraction in single precision.
ArgbColor Blend(const std::vector<ArgbColor>& samples, size_t i, float f)
{
    const ArgbColor& a = samples[i];
    const ArgbColor& b = samples[i + 1];
    return ArgbColor{(1.0f - f) * a.alpha + f * b.alpha, (1.0f - f) * a.red + f * b.red,
                     (1.0f - f) * a.green + f * b.green, (1.0f - f) * a.blue + f * b.blue};
}

// Index of the sample at or before x, kept where a following sample exists.
size_t LowerSample(const ColorRamp& ramp, double x, size_t n)
{
    const double whole = ramp.in_data->utils->ansi.floor(x);
    // A NaN or negative floor goes to the first sample.
    if (!(whole > 0.0)) return 0;
    // The index is clamped to n - 2 so that sample i + 1 exists. With n 5 and x 4, i becomes 3
    // with fraction 1, which returns sample 4 exactly.
    return whole >= double(n - 2) ? n - 2 : size_t(whole);
}

// Steps 1 to 3 of sampling, shared by both precisions: true when the
// answer is already known.
template <class Real>
bool SampleEnds(const ColorRamp& ramp, Real& t, ArgbColor& out)
{
    if (ramp.solid) {
        out = ramp.constant;
        return true;
    }
    const std::vector<ArgbColor>& samples = ramp.samples;
    if (samples.empty()) {
        out = ramp.constant;
        return true;
    }
    // Reversal happens before the end checks, so when reversed, t 0 gives the last sample.
    if (ramp.reverse) t = Real(1) - t;
    // NaN, t at or below 0, and a single sample all give the first sample.
    if (std::isnan(t) || t <= Real(0) || samples.size() == 1) {
        out = samples.front();
        return true;
    }
    if (t >= Real(1)) {
        out = samples.back();
        return true;
    }
    return false;
}

}  // namespace

A_Time RampSampleTime(int64_t i, int64_t n, double in_point, double duration)
{
    // Requires n of at least 2, which SampleCount guarantees. Example: i 1, n 5, duration 2 and in
    // point 0 give 0.5 seconds, or 25000 ticks.
    const double seconds = double(i) * duration / double(n - 1) + in_point;
    const double ticks = std::trunc(seconds * double(kTimeScale));
    constexpr double kMax = double(std::numeric_limits<int32_t>::max());
    constexpr double kMin = double(std::numeric_limits<int32_t>::min());
    long value = 0;
    // Ticks are clamped to the int32 range, and NaN gives time 0.
    if (ticks >= kMax) value = std::numeric_limits<int32_t>::max();
    else if (ticks <= kMin) value = std::numeric_limits<int32_t>::min();
    else if (!std::isnan(ticks)) value = long(ticks);
    // The rational reduces the fraction, so 25000/50000 becomes 1/2.
    const boost::rational<long> time(value, long(kTimeScale));
    return A_Time{A_long(time.numerator()), A_u_long(time.denominator())};
}

PF_Err BuildColorRampFromStreams(ColorRamp& ramp, int32_t color_index, int32_t opacity_index,
                                 double color_in_point, double color_duration,
                                 double opacity_in_point, double opacity_duration, int32_t count)
{
    ArgbColor color{0, 0, 0, 0};
    double opacity = 0;
    StreamReader color_stream(ramp.plugin_id, ramp.in_data, ramp.suites, &color);
    StreamReader opacity_stream(ramp.plugin_id, ramp.in_data, ramp.suites, &opacity);
    PF_Err err = color_stream.OpenColor(ramp.effect, color_index);
    if (err == PF_Err_NONE) err = opacity_stream.OpenDouble(ramp.effect, opacity_index);

    // When both streams are constant, one color replaces the samples. The opacity is a percentage,
    // so 50 becomes alpha 0.5.
    ramp.solid = color_stream.constant() && opacity_stream.constant();
    if (ramp.solid) {
        ramp.constant = ArgbColor{float(opacity * 0.01), color.red, color.green, color.blue};
        // The samples are left as they were; SampleEnds checks solid before it looks at them.
        return CloseAll(err, {&color_stream, &opacity_stream});
    }

    const int64_t n = SampleCount(count);
    ramp.samples.clear();
    ramp.samples.reserve(size_t(n));
    for (int64_t i = 0; i < n; ++i) {
        // A constant stream is never read again, so its variable keeps the value it already held
        // for every sample.
        if (err == PF_Err_NONE && !color_stream.constant()) {
            err = ReadColorAt(ramp, color_stream.stream(),
                              RampSampleTime(i, n, color_in_point, color_duration), color);
        }
        if (err == PF_Err_NONE && !opacity_stream.constant()) {
            err = ReadDoubleAt(ramp, opacity_stream.stream(),
                               RampSampleTime(i, n, opacity_in_point, opacity_duration), opacity);
        }
        // A sample is pushed even after an error, so the ramp still holds n entries.
        ramp.samples.push_back(ArgbColor{float(opacity * 0.01), color.red, color.green, color.blue});
    }
    return CloseAll(err, {&color_stream, &opacity_stream});
}

PF_Err BuildHlsRampFromStreams(ColorRamp& ramp, int32_t hue_index, int32_t lightness_index,
                               int32_t saturation_index, int32_t opacity_index,
                               double hls_in_point, double hls_duration, double opacity_in_point,
                               double opacity_duration, int32_t count)
{
    double hue = 0, lightness = 0, saturation = 0, opacity = 0;
    StreamReader hue_stream(ramp.plugin_id, ramp.in_data, ramp.suites, &hue);
    StreamReader lightness_stream(ramp.plugin_id, ramp.in_data, ramp.suites, &lightness);
    StreamReader saturation_stream(ramp.plugin_id, ramp.in_data, ramp.suites, &saturation);
    StreamReader opacity_stream(ramp.plugin_id, ramp.in_data, ramp.suites, &opacity);
    PF_Err err = hue_stream.OpenDouble(ramp.effect, hue_index);
    if (err == PF_Err_NONE) err = lightness_stream.OpenDouble(ramp.effect, lightness_index);
    if (err == PF_Err_NONE) err = saturation_stream.OpenDouble(ramp.effect, saturation_index);
    if (err == PF_Err_NONE) err = opacity_stream.OpenDouble(ramp.effect, opacity_index);

    const auto entry = [&] {
        const HlsColor shift =
            HlsShiftFromPercent(float(opacity * 0.01), hue, lightness, saturation);
        // The hue, lightness and saturation shifts are stored in the red, green and blue slots of
        // ArgbColor.
        return ArgbColor{shift.alpha, shift.hue, shift.lightness, shift.saturation};
    };
    ramp.solid = hue_stream.constant() && lightness_stream.constant() &&
                 saturation_stream.constant() && opacity_stream.constant();
    if (ramp.solid) {
        ramp.constant = entry();
        return CloseAll(err, {&hue_stream, &lightness_stream, &saturation_stream, &opacity_stream});
    }

    const int64_t n = SampleCount(count);
    ramp.samples.clear();
    ramp.samples.reserve(size_t(n));
    for (int64_t i = 0; i < n; ++i) {
        // The three HLS streams share one in point and duration, so one time serves all three.
        const A_Time hls_time = RampSampleTime(i, n, hls_in_point, hls_duration);
        for (auto [stream, value] : {std::pair{&hue_stream, &hue},
                                     std::pair{&lightness_stream, &lightness},
                                     std::pair{&saturation_stream, &saturation}}) {
            if (err == PF_Err_NONE && !stream->constant())
                err = ReadDoubleAt(ramp, stream->stream(), hls_time, *value);
        }
        if (err == PF_Err_NONE && !opacity_stream.constant()) {
            err = ReadDoubleAt(ramp, opacity_stream.stream(),
                               RampSampleTime(i, n, opacity_in_point, opacity_duration), opacity);
        }
        ramp.samples.push_back(entry());
    }
    return CloseAll(err, {&hue_stream, &lightness_stream, &saturation_stream, &opacity_stream});
}

PF_Err BuildColorRampFromLayer(ColorRamp& ramp, int32_t depth, const PF_EffectWorld* world,
                               int32_t count)
{
    // A world without pixels counts as no layer.
    if (world == nullptr || world->width <= 0 || world->height <= 0) {
        // Two transparent samples keep a missing layer from leaving the ramp empty.
        ramp.samples.assign(2, ArgbColor{0, 0, 0, 0});
        return PF_Err_NONE;
    }
    const LayerSampler sampler(ramp.in_data, ramp.suites, world, kWrapEdge);
    const int64_t n = SampleCount(count);
    // Integer division picks the middle row: a height of 5 gives row 2.
    const double y = double(world->height / 2);
    ramp.samples.clear();
    ramp.samples.reserve(size_t(n));
    // Samples along the middle row, left to right; the first failure ends it.
    // A depth without pixels of its own samples transparent.
    bool sampled = false;
    const PF_Err err = DispatchDepth(uint32_t(depth), PF_Err(PF_Err_NONE), [&](auto traits) {
        using Traits = decltype(traits);
        sampled = true;
        LayerRowSampler<Traits> row(sampler);
        for (int64_t i = 0; i < n; ++i) {
            // x runs from 0 to width - 1: width 101 with n 5 gives 0, 25, 50, 75 and 100.
            const double x = double(i) * double(world->width - 1) / double(n - 1);
            typename Traits::Pixel pixel{};
            // A failed sample ends the row early, so the ramp keeps only the samples taken before
            // it.
            if (PF_Err sample_err = row.Sample(x, y, &pixel)) return sample_err;
            ramp.samples.push_back(ArgbColor{Traits::ToUnit(pixel.alpha), Traits::ToUnit(pixel.red),
                                             Traits::ToUnit(pixel.green),
                                             Traits::ToUnit(pixel.blue)});
        }
        return PF_Err(PF_Err_NONE);
    });
    // sampled stays false only when DispatchDepth never calls the lambda for this depth.
    if (!sampled) ramp.samples.assign(size_t(n), ArgbColor{0, 0, 0, 0});
    return err;
}

ArgbColor SampleColorRamp(const ColorRamp& ramp, double t)
{
    ArgbColor out;
    if (SampleEnds(ramp, t, out)) return out;
    const size_t n = ramp.samples.size();
    // Example: n 5 and t 0.6 give x 2.4, i 2 and fraction 0.4, so the result is 0.6 of sample 2
    // plus 0.4 of sample 3.
    const double x = t * double(n - 1);
    const size_t i = LowerSample(ramp, x, n);
    return Blend(ramp.samples, i, float(x - double(i)));
}

ArgbColor SampleColorRamp(const ColorRamp& ramp, float t)
{
    ArgbColor out;
    if (SampleEnds(ramp, t, out)) return out;
    const size_t n = ramp.samples.size();
    // The position is computed in single precision; only the floor runs in double.
    const float x = t * float(n - 1);
    const size_t i = LowerSample(ramp, double(x), n);
    return Blend(ramp.samples, i, x - float(i));
}

void DeleteColorRamp(ColorRamp* ramp)
{
    // A null ramp is ignored.
    if (ramp == nullptr) return;
    ramp->samples.clear();
    ramp->samples.shrink_to_fit();
    delete ramp;
}

}  // namespace Ombrix
