// Samples of one layer at positions that step along rows (a placed pattern
// or texture, an offset source): the same host calls with the same
// coordinates and the same pixels as LayerSampler's, position by position,
// with what does not change from one position to the next taken once (the
// source check, the host operation) and the wrap's remainders taken in the
// tile of the last position (TileRemainder) instead of by a division each.
// One lives for one stripe on one thread.
#pragma once

#include "framework/pixels/layer_sample_wrap.h"
#include "framework/pixels/tile_remainder.h"

namespace Ombrix {

template <class Traits>
class LayerRowSampler {
public:
    using Pixel = typename Traits::Pixel;

    // The sampler must outlive this one and stay as it is meanwhile.
    explicit LayerRowSampler(const LayerSampler& sampler)
        : sampler_(sampler),
          has_source_(LayerSampleWrap::HasSource(sampler)),
          host_sample_(LayerSampleWrap::HostSample<Traits>::Get(sampler)),
          rx_(LayerSampleWrap::PeriodX(sampler)),
          ry_(LayerSampleWrap::PeriodY(sampler))
    {
        if (has_source_) effect_ref_ = sampler.in_data->effect_ref;
    }

    // As sampler.Sample<Traits>(x, y, out).
    PF_Err Sample(double x, double y, Pixel* out)
    {
        if (!has_source_) {
            LayerSampleWrap::Transparent(out);
            return PF_Err_NONE;
        }
        return LayerSampleWrap::Sample<Traits>(
            sampler_, rx_, ry_, x, y, out, [this](double px, double py, Pixel* pixel) {
                return host_sample_(effect_ref_, ToFixed(px), ToFixed(py), &sampler_.params,
                                    pixel);
            });
    }

    const LayerSampler& sampler() const { return sampler_; }

private:
    const LayerSampler& sampler_;
    bool has_source_;
    typename LayerSampleWrap::HostSample<Traits>::Fn host_sample_;
    PF_ProgPtr effect_ref_{};
    TileRemainder rx_, ry_;
};

}  // namespace Ombrix
