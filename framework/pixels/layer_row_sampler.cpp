/*
 * Samples a layer through the host's subpixel sampler at one depth, keeping per-row state between
 * calls. PlaceY records a row's y and, for the none, edge and repeat wrap modes with a row in
 * range, stores its fixed-point row and a row case; every other row keeps kRowAny. SampleAny is
 * the body for any position: transparent without a source, otherwise x and y wrap through the
 * stored periods before the host call.
 */
#include "framework/pixels/layer_row_sampler.h"

#include <limits>

namespace Ombrix {

// x_fast_last_ keeps w1 only while w1 * 65536, rounded, stays below the int32 maximum, else -1.
// Example: w1 = 32767 gives 2147418112, kept; w1 = 32768 gives 2147483648.5, so -1.
template <class Traits>
LayerRowSampler<Traits>::LayerRowSampler(const LayerSampler& sampler)
    : sampler_(sampler),
      has_source_(LayerSampleWrap::HasSource(sampler)),
      mode_(sampler.wrap_mode),
      w_(sampler.w),
      w1_(sampler.w1),
      x_fast_last_(sampler.w1 * 65536.0 + 0.5 < double(std::numeric_limits<int32_t>::max())
                       ? sampler.w1
                       : -1.0),
      params_(&sampler.params),
      host_sample_(LayerSampleWrap::HostSample<Traits>::Get(sampler)),
      rx_(LayerSampleWrap::PeriodX(sampler)),
      ry_(LayerSampleWrap::PeriodY(sampler)),
      y_bits_(std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN()))
{
    // effect_ref_ is read only with a source; without one SampleAny returns before any host call.
    if (has_source_) effect_ref_ = sampler.in_data->effect_ref;
}

template <class Traits>
void LayerRowSampler<Traits>::PlaceY(double y)
{
    // y_bits_ records every y, NaN included, and row_case_ is reset first so each early return
    // leaves kRowAny.
    y_bits_ = std::bit_cast<uint64_t>(y);
    row_case_ = kRowAny;
    if (!has_source_ || std::isnan(y)) return;
    const LayerSampler& s = sampler_;
    double placed;
    RowCase row_case;
    switch (mode_) {
    case kWrapNone:
        placed = y;
        row_case = kRowNone;
        break;
    case kWrapEdge:
        // Clamped to [0, h1]: with h = 100, y = -2.5 gives 0 and y = 120 gives 99.
        placed = y < 0.0 ? 0.0 : std::min(y, s.h1);
        row_case = kRowEdge;
        break;
    case kWrapRepeat:
        placed = ry_(y);
        // A negative remainder is moved into range by adding h: with h = 100, -3 becomes row 97.
        if (placed < 0.0) placed += s.h;
        // No place (an infinite y), or across the seam: the shared body.
        if (std::isnan(placed) || !(placed <= s.h1)) return;
        row_case = kRowRepeat;
        break;
    default: return;   // Mirror and the unknown modes: the shared body
    }
    y_fixed_ = ToFixed(placed);
    row_case_ = row_case;
}

template <class Traits>
PF_Err LayerRowSampler<Traits>::SampleAny(double x, double y, Pixel* out)
{
    if (!has_source_) {
        LayerSampleWrap::Transparent(out);
        return PF_Err_NONE;
    }
    return LayerSampleWrap::Sample<Traits>(
        sampler_, rx_, ry_, x, y, out, [this](double px, double py, Pixel* pixel) {
            return host_sample_(effect_ref_, ToFixed(px), ToFixed(py), params_, pixel);
        });
}

template class LayerRowSampler<Depth8>;
template class LayerRowSampler<Depth16>;
template class LayerRowSampler<DepthFloat>;

}  // namespace Ombrix
