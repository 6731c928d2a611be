#include "shadow_job.h"

#include <algorithm>
#include <cmath>

#include "shadow_paint.h"

namespace Ombrix::DropShadow {

void ShadowOffset(PF_InData* in_data, const ShadowSettings& s, double* offset_x, double* offset_y)
{
    const bool host = in_data != nullptr && in_data->utils != nullptr &&
                      in_data->utils->ansi.sin != nullptr && in_data->utils->ansi.cos != nullptr;
    const double sine = host ? in_data->utils->ansi.sin(s.direction) : std::sin(s.direction);
    const double cosine = host ? in_data->utils->ansi.cos(s.direction) : std::cos(s.direction);
    *offset_x = s.source_origin_x + s.distance * sine;
    *offset_y = s.source_origin_y - s.distance * cosine;
}

ShadowJob::ShadowJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                     PF_EffectWorld* input, PF_EffectWorld* output,
                     const ShadowSettings* settings)
    : DepthStripeJob<ShadowJob>(in_data, suites, depth, input, output, settings),
      sampler(in_data, suites, settings->source, kWrapNone)
{
    column_stripes = 0;
    ShadowOffset(in_data, *settings, &offset_x, &offset_y);
}

template <class Traits>
PF_Err ShadowJob::Body(const PixelRect& stripe, bool)
{
    using Pixel = typename Traits::Pixel;
    const ShadowSettings& s = Settings();
    const ShadowPaint<Traits> paint(s);
    const TextureSampler* texture = s.texture.get();

    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        Pixel* row = RowOf<Traits>(output, y);
        const double source_y = double(y) - offset_y;
        for (int32_t x = stripe.left; x < stripe.right; ++x) {
            Pixel sampled;
            if (PF_Err err = sampler.Sample<Traits>(double(x) - offset_x, source_y, &sampled))
                return err;
            Pixel shadow = paint.Paint(sampled);
            if (texture != nullptr)
                if (PF_Err err = texture->Apply<Traits>(x, y, shadow)) return err;
            // The layer over its shadow.
            ShadowComposite<Traits>::Behind(row[x], shadow);
        }
    }
    return PF_Err_NONE;
}

template PF_Err ShadowJob::Body<Depth8>(const PixelRect&, bool);
template PF_Err ShadowJob::Body<Depth16>(const PixelRect&, bool);
template PF_Err ShadowJob::Body<DepthFloat>(const PixelRect&, bool);

TranslucentShadowJob::TranslucentShadowJob(PF_InData* in_data, AEGP_SuiteHandler* suites,
                                           uint32_t depth, PF_EffectWorld* input,
                                           PF_EffectWorld* output,
                                           const TranslucentShadowSettings* settings)
    : TranslucentJob<TranslucentShadowJob>(in_data, suites, depth, input, output, settings),
      sampler(in_data, suites, settings->source, kWrapNone)
{
    column_stripes = 0;
    ShadowOffset(in_data, *settings, &offset_x, &offset_y);
}

namespace {

// Neighbor mode: a layer alpha below this limit in the 3 x 3 block marks a
// pixel at (or near) the layer's translucent edge. q = threshold + softness.
template <class Traits>
typename Traits::Channel NeighborLimit(float q)
{
    q = ClampUnit(q);
    if constexpr (Traits::kDepth == kDepth8) {
        return uint8_t(std::max(1, int32_t(q * 255.0f)));
    } else if constexpr (Traits::kDepth == kDepth16) {
        return uint16_t(std::max(64, int32_t(q * 32768.0f)));
    } else {
        return std::max(q, 0.0019607844f);
    }
}

// The lowest alpha below the limit in the 3 x 3 block around (x, y), the
// pixel included; false when the block holds none.
template <class Traits>
bool LowestInBlock(const PF_EffectWorld* world, int32_t x, int32_t y,
                   typename Traits::Channel limit, typename Traits::Channel& lowest)
{
    bool marked = false;
    lowest = typename Traits::Channel(Traits::kFullScale);
    for (int32_t ny = y - 1; ny <= y + 1; ++ny) {
        if (ny < 0 || ny >= world->height) continue;
        const typename Traits::Pixel* row = RowOf<Traits>(world, ny);
        for (int32_t nx = x - 1; nx <= x + 1; ++nx) {
            if (nx < 0 || nx >= world->width) continue;
            const typename Traits::Channel a = row[nx].alpha;
            if (a < limit) {
                marked = true;
                if (a < lowest) lowest = a;
            }
        }
    }
    return marked;
}

template <class Traits, uint32_t Mode>
PF_Err DrawTranslucent(const TranslucentShadowJob& job, const PixelRect& stripe)
{
    using Pixel = typename Traits::Pixel;
    using Channel = typename Traits::Channel;
    const TranslucentShadowSettings& s = job.Settings();
    const TranslucentCriteria& criteria = s.criteria;
    const ShadowPaint<Traits> paint(s);
    const TextureSampler* texture = s.texture.get();
    const PF_EffectWorld* layer_world = job.input;
    constexpr Channel kE = kEpsilon<Traits>;

    // The criteria must cover what the kernel indexes; otherwise nothing is
    // weakened safely and nothing is drawn.
    if constexpr (Mode == kTranslucentNeighbor) {
        const int64_t w = std::max<int64_t>(int64_t(s.target.right) - s.target.left, 0);
        const int64_t h = std::max<int64_t>(int64_t(s.target.bottom) - s.target.top, 0);
        if (criteria.criterion_values.size() != std::size_t(w * h)) return PF_Err_NONE;
    } else if constexpr (Mode == kTranslucentParts) {
        if (criteria.part_labels.size() !=
            std::size_t(int64_t(layer_world->width) * layer_world->height))
            return PF_Err_NONE;
    }

    const float threshold = criteria.threshold;
    const float softness = criteria.softness >= 1e-8f ? criteria.softness : 1e-8f;
    const Channel limit = NeighborLimit<Traits>(threshold + softness);

    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        const Pixel* layer = RowOf<Traits>(layer_world, y);
        Pixel* row = RowOf<Traits>(job.output, y);
        const double source_y = double(y) - job.offset_y;
        for (int32_t x = stripe.left; x < stripe.right; ++x) {
            Pixel sampled;
            if (PF_Err err = job.sampler.Sample<Traits>(double(x) - job.offset_x, source_y,
                                                       &sampled))
                return err;
            Pixel shadow = paint.Paint(sampled);
            if constexpr (Mode == kTranslucentNeighbor) {
                if ((paint.flat() ? shadow.alpha : sampled.alpha) < kE) continue;
            }

            // Weaken by the layer's own alpha against the mode's reference;
            // a reference that cannot be divided by leaves no shadow.
            const Channel la = layer[x].alpha;
            const float unit_la = Traits::ToUnit(la);
            bool weaken = false;
            float factor = 0.0f;
            float reference = 0.0f;
            if constexpr (Mode == kTranslucentNeighbor) {
                if (la >= kE) {
                    Channel lowest;
                    if (!LowestInBlock<Traits>(layer_world, x, y, limit, lowest)) continue;
                    weaken = true;
                    const float t = (Traits::ToUnit(lowest) - threshold) / softness;
                    const float f1 = 1.0f - ClampUnit(t);
                    reference = criteria.criterion_values[std::size_t(RectIndex(s.target, x, y))];
                    if (UsableReference(reference))
                        factor = f1 * (1.0f - float(la) / (reference * Traits::kFullScale));
                }
            } else if constexpr (Mode == kTranslucentParts) {
                const std::size_t index = std::size_t(y) * std::size_t(layer_world->width) + x;
                if (PartReference(criteria, index, reference)) {
                    weaken = true;
                    if (UsableReference(reference)) factor = 1.0f - unit_la / reference;
                }
            } else {
                if (unit_la >= 0.0019607844f) {
                    weaken = true;
                    reference = criteria.constant;
                    if (UsableReference(reference)) factor = 1.0f - unit_la / reference;
                }
            }
            if (weaken) shadow.alpha = ClampWeakenedAlpha<Traits>(factor * float(shadow.alpha));

            if (texture != nullptr)
                if (PF_Err err = texture->Apply<Traits>(x, y, shadow)) return err;
            if (!Traits::Visible(shadow.alpha)) continue;
            ShadowComposite<Traits>::Add(row[x], shadow);
        }
    }
    return PF_Err_NONE;
}

}  // namespace

template <class Traits>
PF_Err TranslucentShadowJob::DrawNeighbor(const PixelRect& stripe) const
{
    return DrawTranslucent<Traits, kTranslucentNeighbor>(*this, stripe);
}
template <class Traits>
PF_Err TranslucentShadowJob::DrawParts(const PixelRect& stripe) const
{
    return DrawTranslucent<Traits, kTranslucentParts>(*this, stripe);
}
template <class Traits>
PF_Err TranslucentShadowJob::DrawConstant(const PixelRect& stripe) const
{
    return DrawTranslucent<Traits, kTranslucentConstant>(*this, stripe);
}

#define OMBRIX_SHADOW_KERNELS(Suffix, Traits)                                                  \
    template PF_Err TranslucentShadowJob::DrawNeighbor<Traits>(const PixelRect&) const;        \
    template PF_Err TranslucentShadowJob::DrawParts<Traits>(const PixelRect&) const;           \
    template PF_Err TranslucentShadowJob::DrawConstant<Traits>(const PixelRect&) const;        \
    PF_Err DrawShadow##Suffix(ShadowJob& job, const PixelRect& stripe, bool first)             \
    {                                                                                           \
        return job.Body<Traits>(stripe, first);                                                 \
    }                                                                                           \
    PF_Err DrawTranslucentShadowNeighbor##Suffix(const TranslucentShadowJob& job,              \
                                                 const PixelRect& stripe)                      \
    {                                                                                           \
        return job.DrawNeighbor<Traits>(stripe);                                                \
    }                                                                                           \
    PF_Err DrawTranslucentShadowParts##Suffix(const TranslucentShadowJob& job,                 \
                                              const PixelRect& stripe)                         \
    {                                                                                           \
        return job.DrawParts<Traits>(stripe);                                                   \
    }                                                                                           \
    PF_Err DrawTranslucentShadowConstant##Suffix(const TranslucentShadowJob& job,              \
                                                 const PixelRect& stripe)                      \
    {                                                                                           \
        return job.DrawConstant<Traits>(stripe);                                                \
    }

OMBRIX_SHADOW_KERNELS(8, Depth8)
OMBRIX_SHADOW_KERNELS(16, Depth16)
OMBRIX_SHADOW_KERNELS(Float, DepthFloat)

#undef OMBRIX_SHADOW_KERNELS

}  // namespace Ombrix::DropShadow
