#include "translucent_stroke_job.h"

#include "stroke_paint.h"

namespace Ombrix {

TranslucentStrokeJob::TranslucentStrokeJob(PF_InData* in_data, AEGP_SuiteHandler* suites,
                                           uint32_t depth, PF_EffectWorld* input,
                                           PF_EffectWorld* output,
                                           const TranslucentStrokeSettings* settings)
    : TranslucentJob<TranslucentStrokeJob>(in_data, suites, depth, input, output, settings)
{
    column_stripes = 0;
}

namespace {

// Neighbor mode: a neighbouring alpha below this limit marks a pixel outside
// (or nearly outside) the layer. q = threshold + softness, held to 0..1.
template <class Traits>
typename Traits::Channel NeighborLimit(float q_single)
{
    double q = q_single;
    q = q > 1.0 ? 1.0 : (q >= 0.0 ? q : 0.0);   // NaN gives 0
    if constexpr (Traits::kDepth == kDepth8) {
        return uint8_t(std::max(1, int32_t(q * 255.0)));
    } else if constexpr (Traits::kDepth == kDepth16) {
        return uint16_t(std::max(64, int32_t(q * 32768.0)));
    } else {
        return std::max(float(q), 0.0019607844f);
    }
}

// The smallest alpha below the limit among the eight neighbours of (x, y)
// that lie inside the world; false when no neighbour is below it.
template <class Traits>
bool LowestOpenNeighbor(const PF_EffectWorld* world, int32_t x, int32_t y,
                        typename Traits::Channel limit, typename Traits::Channel& lowest)
{
    bool found = false;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        const int32_t ny = y + dy;
        if (ny < 0 || ny >= world->height) continue;
        const typename Traits::Pixel* row = RowOf<Traits>(world, ny);
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = x + dx;
            if ((dx == 0 && dy == 0) || nx < 0 || nx >= world->width) continue;
            const typename Traits::Channel a = row[nx].alpha;
            if (a < limit) {
                if (!found || a < lowest) lowest = a;
                found = true;
            }
        }
    }
    return found;
}

// The layer alpha a against a reference alpha v (0..1): a / (v x full scale).
template <class Traits>
float AlphaAgainst(typename Traits::Channel a, float reference)
{
    return float(a) / (reference * Traits::kFullScale);
}

template <class Traits, uint32_t Mode>
PF_Err DrawTranslucent(const TranslucentStrokeJob& job, const PixelRect& stripe)
{
    using Pixel = typename Traits::Pixel;
    using Channel = typename Traits::Channel;
    const TranslucentStrokeSettings& s = job.Settings();
    const TranslucentCriteria& criteria = s.criteria;
    const StrokePaint<Traits> paint(s, job.input);
    const TextureSampler* texture = s.sampler.get();

    const float threshold = criteria.threshold;
    const float softness = criteria.softness >= 1e-8f ? criteria.softness : 1e-8f;
    const Channel limit = NeighborLimit<Traits>(threshold + softness);
    PF_Err err = PF_Err_NONE;

    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        const Pixel* layer = RowOf<Traits>(job.input, y);
        Pixel* row = RowOf<Traits>(job.output, y);
        std::size_t index = s.IndexOf(stripe.left, y);
        for (int32_t x = stripe.left; x < stripe.right; ++x, ++index) {
            float d, coverage;
            if (!paint.Cover(index, d, coverage)) continue;
            const Channel a = layer[x].alpha;
            const bool present = PartPresent(a);

            Channel lowest{};
            if constexpr (Mode == kTranslucentNeighbor) {
                // Inside the layer the stroke only reaches pixels that touch
                // a pixel transparent enough.
                if (present && !LowestOpenNeighbor<Traits>(job.input, x, y, limit, lowest))
                    continue;
            }

            Pixel stroke;
            if (!paint.Colour(index, d, coverage, stroke)) continue;

            // Weaken by the layer's own alpha against the mode's reference.
            // A reference that cannot be divided by (a "Criterial Opacity"
            // of 0) leaves the weight, and so the stroke, at 0.
            bool weaken = false;
            float weight = 0.0f;
            float reference;
            if constexpr (Mode == kTranslucentNeighbor) {
                if (present) {
                    weaken = true;
                    reference = criteria.criterion_values[index];
                    float r = (Traits::ToUnit(lowest) - threshold) / softness;
                    r = r > 1.0f ? 1.0f : (r >= 0.0f ? r : 0.0f);
                    if (UsableReference(reference))
                        weight = (1.0f - r) * (1.0f - AlphaAgainst<Traits>(a, reference));
                }
            } else if constexpr (Mode == kTranslucentParts) {
                if (PartReference(criteria, index, reference)) {
                    weaken = true;
                    if (UsableReference(reference)) weight = 1.0f - Traits::ToUnit(a) / reference;
                }
            } else {
                if (present) {
                    weaken = true;
                    reference = criteria.constant;
                    if (UsableReference(reference))
                        weight = 1.0f - AlphaAgainst<Traits>(a, reference);
                }
            }
            if (weaken) stroke.alpha = ClampWeakenedAlpha<Traits>(weight * float(stroke.alpha));

            if (texture != nullptr && err == PF_Err_NONE)
                err = texture->Apply<Traits>(x, y, stroke);
            StrokeComposite<Traits>::Add(row[x], stroke);
        }
        if (err != PF_Err_NONE) return err;
    }
    return PF_Err_NONE;
}

}  // namespace

template <class Traits>
PF_Err TranslucentStrokeJob::DrawNeighbor(const PixelRect& stripe) const
{
    return DrawTranslucent<Traits, kTranslucentNeighbor>(*this, stripe);
}
template <class Traits>
PF_Err TranslucentStrokeJob::DrawParts(const PixelRect& stripe) const
{
    return DrawTranslucent<Traits, kTranslucentParts>(*this, stripe);
}
template <class Traits>
PF_Err TranslucentStrokeJob::DrawConstant(const PixelRect& stripe) const
{
    return DrawTranslucent<Traits, kTranslucentConstant>(*this, stripe);
}

#define OMBRIX_TRANSLUCENT_STROKE_KERNELS(Suffix, Traits)                                   \
    template PF_Err TranslucentStrokeJob::DrawNeighbor<Traits>(const PixelRect&) const;      \
    template PF_Err TranslucentStrokeJob::DrawParts<Traits>(const PixelRect&) const;         \
    template PF_Err TranslucentStrokeJob::DrawConstant<Traits>(const PixelRect&) const;      \
    PF_Err DrawTranslucentStrokeNeighbor##Suffix(const TranslucentStrokeJob& job,           \
                                                 const PixelRect& stripe)                   \
    {                                                                                        \
        return job.DrawNeighbor<Traits>(stripe);                                             \
    }                                                                                        \
    PF_Err DrawTranslucentStrokeParts##Suffix(const TranslucentStrokeJob& job,              \
                                              const PixelRect& stripe)                      \
    {                                                                                        \
        return job.DrawParts<Traits>(stripe);                                                \
    }                                                                                        \
    PF_Err DrawTranslucentStrokeConstant##Suffix(const TranslucentStrokeJob& job,           \
                                                 const PixelRect& stripe)                   \
    {                                                                                        \
        return job.DrawConstant<Traits>(stripe);                                             \
    }

OMBRIX_TRANSLUCENT_STROKE_KERNELS(8, Depth8)
OMBRIX_TRANSLUCENT_STROKE_KERNELS(16, Depth16)
OMBRIX_TRANSLUCENT_STROKE_KERNELS(Float, DepthFloat)

#undef OMBRIX_TRANSLUCENT_STROKE_KERNELS

}  // namespace Ombrix
