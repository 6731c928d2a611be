// Mode Translucent, per pixel: how the stroke and the drop shadow weaken
// their alpha over the layer's own semi-transparent pixels against the
// criteria. Both effects run these steps; where their kernels differ, the
// difference is one of the WeakeningRules below and nowhere else.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "framework/pixels/pixel.h"
#include "pixelops/lowest_open_rows.h"
#include "pixelops/neighbor_max.h"
#include "pixelops/translucent.h"

namespace Ombrix {

struct WeakeningRules {
    // Neighbor gate: the stroke looks at the eight neighbours of a layer
    // pixel; the drop shadow at the 3 x 3 block, the pixel itself included.
    bool gate_includes_pixel;
    // Constant mode: the stroke takes the layer alpha in channel units (a
    // present pixel from alpha 1, 64 or half an 8-bit level; k = 1 - a /
    // (c x full scale)); the drop shadow takes it scaled to 0..1 (present
    // from 1, 65 or half an 8-bit level; k = 1 - (a / full scale) / c).
    bool constant_on_unit_alpha;
};

inline constexpr WeakeningRules kStrokeWeakening{false, false};
inline constexpr WeakeningRules kShadowWeakening{true, true};

// Reads one TranslucentCriteria for one stripe; the softness floor and the
// Neighbor limit are worked out once, at construction.
template <class Traits, WeakeningRules Rules>
class TranslucentWeakening {
public:
    using Channel = typename Traits::Channel;

    explicit TranslucentWeakening(const TranslucentCriteria& criteria)
        : criteria_(criteria), threshold_(criteria.threshold),
          softness_(criteria.softness >= 1e-8f ? criteria.softness : 1e-8f),
          limit_(NeighborLimit(threshold_ + softness_))
    {
    }

    // Neighbor mode: the gate's lowest open alphas along rows x0 .. x1 - 1
    // of the layer world, for one stripe. A present layer pixel whose value
    // there is not Open receives nothing.
    LowestOpenRows<Traits> GateRows(const PF_EffectWorld* layer, int32_t x0, int32_t x1) const
    {
        return LowestOpenRows<Traits>(layer, x0, x1, limit_, Rules.gate_includes_pixel);
    }
    // Whether a value of GateRows is an alpha below the limit: some window
    // pixel inside the world is (nearly) outside the layer.
    bool Open(Channel lowest) const { return lowest < limit_; }

    // Neighbor mode: alpha of a present layer pixel of alpha a, weakened by
    // the weight of its lowest open neighbour and by a against the
    // neighbourhood maximum at criterion_index of the criteria's rectangle.
    Channel Neighbor(Channel alpha, Channel a, Channel lowest, std::size_t criterion_index) const
    {
        const float reference =
            NeighborMaxUnit(criteria_.neighbor_maxima.template Of<Traits>()[criterion_index]);
        float r = (Traits::ToUnit(lowest) - threshold_) / softness_;
        r = r > 1.0f ? 1.0f : (r >= 0.0f ? r : 0.0f);   // NaN gives 0
        float weight = 0.0f;
        if (UsableReference(reference))
            weight = (1.0f - r) * (1.0f - float(a) / (reference * Traits::kFullScale));
        return ClampWeakenedAlpha<Traits>(weight * float(alpha));
    }

    // Parts mode: alpha weakened by the layer alpha a against the maximum of
    // the part labelled at label_index; unchanged for a pixel in no part.
    Channel Parts(Channel alpha, Channel a, std::size_t label_index) const
    {
        float reference;
        if (!PartReference(criteria_, label_index, reference)) return alpha;
        float weight = 0.0f;
        if (UsableReference(reference)) weight = 1.0f - Traits::ToUnit(a) / reference;
        return ClampWeakenedAlpha<Traits>(weight * float(alpha));
    }

    // Constant mode: alpha weakened by the layer alpha a against the
    // constant; unchanged where the layer pixel is not present.
    Channel Constant(Channel alpha, Channel a) const
    {
        const float reference = criteria_.constant;
        float weight = 0.0f;
        if constexpr (Rules.constant_on_unit_alpha) {
            if (!PresentAsUnit<Traits>(a)) return alpha;
            if (UsableReference(reference)) weight = 1.0f - Traits::ToUnit(a) / reference;
        } else {
            if (!Traits::Present(a)) return alpha;
            if (UsableReference(reference))
                weight = 1.0f - float(a) / (reference * Traits::kFullScale);
        }
        return ClampWeakenedAlpha<Traits>(weight * float(alpha));
    }

private:
    // A layer alpha below this limit marks a pixel outside, or nearly
    // outside, the layer. q = threshold + softness, held to 0..1 and scaled
    // to the channel range in double precision (for every float q in 0..1
    // the truncated product is the same as in single precision); never
    // below the present level.
    static Channel NeighborLimit(float q)
    {
        double wide = q;
        wide = wide > 1.0 ? 1.0 : (wide >= 0.0 ? wide : 0.0);   // NaN gives 0
        if constexpr (Traits::kDepth == kDepthFloat)
            return std::max(float(wide), Traits::kPresentAlpha);
        else
            return Channel(std::max(int32_t(Traits::kPresentAlpha),
                                    int32_t(wide * double(Traits::kFullScale))));
    }

    const TranslucentCriteria& criteria_;
    float threshold_;
    float softness_;
    Channel limit_;
};

}  // namespace Ombrix
