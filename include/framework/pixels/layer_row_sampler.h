// Samples of one layer at positions that step along rows (a placed pattern
// or texture, an offset source): the same host calls with the same
// coordinates and the same pixels as LayerSampler's, position by position.
// What does not change from one position to the next is taken once: the
// source check, the host operation, the extents, and the placed row
// coordinate while it repeats (as it does along a row of an unrotated
// placement). The wrap's remainders are taken in the tile of the last
// position (TileRemainder) instead of by a division each. The common cases
// (None, Edge, Repeat inside the world) run inline; the rest (the Repeat
// seam, Mirror, NaN, a tile change) take the shared body out of line.
// One lives for one stripe on one thread.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "framework/pixels/layer_sample_wrap.h"
#include "framework/pixels/tile_remainder.h"

namespace Ombrix {

template <class Traits>
class LayerRowSampler {
public:
    using Pixel = typename Traits::Pixel;

    // The sampler must outlive this one and stay as it is meanwhile.
    explicit LayerRowSampler(const LayerSampler& sampler);

    // As sampler.Sample<Traits>(x, y, out).
    PF_Err Sample(double x, double y, Pixel* out)
    {
        if (std::bit_cast<uint64_t>(y) != y_bits_) PlaceY(y);
        PF_Fixed fx;
        if (row_case_ == kRowRepeat) {
            if (!rx_.InTile(x)) return SampleAny(x, y, out);
            double xm = rx_.RemainderInTile(x);
            if (xm < 0.0) xm += w_;
            // Inside the world, and in a world narrow enough, the position
            // rounds to 16.16 without saturating.
            if (!(xm >= 0.0 && xm <= x_fast_last_)) return SampleAny(x, y, out);
            fx = PF_Fixed(xm * 65536.0 + 0.5);
        } else if (row_case_ == kRowNone) {
            if (std::isnan(x)) return SampleAny(x, y, out);
            fx = ToFixed(x);
        } else if (row_case_ == kRowEdge) {
            if (std::isnan(x)) return SampleAny(x, y, out);
            fx = ToFixed(x < 0.0 ? 0.0 : std::min(x, w1_));
        } else {
            return SampleAny(x, y, out);
        }
        return host_sample_(effect_ref_, fx, y_fixed_, params_, out);
    }

private:
    // Places the row coordinate y for the inline cases and remembers it.
    void PlaceY(double y);
    // The shared body, for every case.
    PF_Err SampleAny(double x, double y, Pixel* out);

    const LayerSampler& sampler_;
    bool has_source_;
    uint32_t mode_;
    double w_, w1_;
    // The last column a Repeat position is placed inline to: the world's
    // last one where every position inside fits 16.16 unsaturated, else
    // none (-1).
    double x_fast_last_;
    const PF_SampPB* params_;
    typename LayerSampleWrap::HostSample<Traits>::Fn host_sample_;
    PF_ProgPtr effect_ref_{};
    TileRemainder rx_, ry_;
    // The last row coordinate, and where it placed: the inline case it
    // allows (by the wrap mode), or none.
    enum RowCase : uint32_t { kRowAny, kRowNone, kRowEdge, kRowRepeat };
    uint64_t y_bits_;
    RowCase row_case_ = kRowAny;
    PF_Fixed y_fixed_ = 0;
};

extern template class LayerRowSampler<Depth8>;
extern template class LayerRowSampler<Depth16>;
extern template class LayerRowSampler<DepthFloat>;

}  // namespace Ombrix
