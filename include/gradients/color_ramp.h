// A table of colours sampled once per render (from parameters over spans of
// time, or from a row of a layer) and read at a position 0..1 per pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host_sdk.h"
#include "framework/pixels/pixel.h"
#include "pixelops/hls.h"

namespace Ombrix {

// Every entry is four floats. An RGB ramp holds ArgbColor values; an HLS
// ramp holds {opacity, hue in degrees, lightness, saturation} in the
// alpha, red, green and blue slots (the layout of HlsColor).
struct ColorRamp {
    ColorRamp(uint32_t plugin_id, PF_InData* in_data, AEGP_SuiteHandler* suites,
              AEGP_EffectRefH effect, bool reverse)
        : plugin_id(plugin_id), in_data(in_data), suites(suites), effect(effect), reverse(reverse) {}
    ColorRamp(const ColorRamp&) = delete;
    ColorRamp& operator=(const ColorRamp&) = delete;

    uint32_t plugin_id;
    PF_InData* in_data;           // not owned
    AEGP_SuiteHandler* suites;    // not owned
    AEGP_EffectRefH effect;       // not owned
    bool solid = false;           // every position gives the constant colour
    bool reverse;
    ArgbColor constant{0, 0, 0, 0};
    std::vector<ArgbColor> samples;   // evenly spaced over 0..1
};

// A colour parameter and an opacity parameter (percent), each sampled over
// its own in point and duration (seconds) at max(count + 1, 2) evenly spaced
// times; solid when neither varies over time.
PF_Err BuildColorRampFromStreams(ColorRamp& ramp, int32_t color_index, int32_t opacity_index,
                                 double color_in_point, double color_duration,
                                 double opacity_in_point, double opacity_duration, int32_t count);

// Hue (degrees), lightness, saturation and opacity parameters (percent);
// the first three share one span of time, the opacity has its own.
PF_Err BuildHlsRampFromStreams(ColorRamp& ramp, int32_t hue_index, int32_t lightness_index,
                               int32_t saturation_index, int32_t opacity_index,
                               double hls_in_point, double hls_duration, double opacity_in_point,
                               double opacity_duration, int32_t count);

// The middle row of a layer (depth 0 8-bit, 1 16-bit, 2 float), sampled
// with edge wrapping. No layer, or one without pixels, gives two
// transparent samples.
PF_Err BuildColorRampFromLayer(ColorRamp& ramp, int32_t depth, const PF_EffectWorld* world,
                               int32_t count);

// The colour at t, blended between neighbouring samples. The double form
// serves the stroke, the single-precision form the gradient overlay.
ArgbColor SampleColorRamp(const ColorRamp& ramp, double t);
ArgbColor SampleColorRamp(const ColorRamp& ramp, float t);

// The shift of an HLS ramp at t: {opacity, hue shift, lightness factor,
// saturation factor}.
inline HlsColor SampleHlsRamp(const ColorRamp& ramp, double t)
{
    const ArgbColor entry = SampleColorRamp(ramp, t);
    return HlsColor{entry.alpha, entry.red, entry.green, entry.blue};
}

void DeleteColorRamp(ColorRamp* ramp);

struct ColorRampDeleter {
    void operator()(ColorRamp* ramp) const { DeleteColorRamp(ramp); }
};
using ColorRampPtr = std::unique_ptr<ColorRamp, ColorRampDeleter>;

// The layer time of sample i of n (n >= 2) over in point and duration in
// seconds: trunc((i d / (n - 1) + p) x 50000) over 50000, in lowest terms;
// the count of ticks is clamped to the 32-bit range and NaN counts as 0.
A_Time RampSampleTime(int64_t i, int64_t n, double in_point, double duration);

}  // namespace Ombrix
