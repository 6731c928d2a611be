/*
 * Draws the Translucent-mode stroke. The job covers only the output's part of the stroke
 * rectangle, and each stripe is painted by one kernel templated on pixel depth and translucency
 * mode. For each row the kernel maps output pixels onto the stroke grid and lets StrokePaint visit
 * and colour the covered pixels. It weakens the stroke's alpha by the layer's own alpha as the
 * mode says, applies the texture when a sampler exists, and adds the result onto the output.
 * Kernels for the Depth8, Depth16 and DepthFloat traits are instantiated here.
 */
#include "translucent_stroke_job.h"

#include <optional>

#include "pixelops/composite.h"
#include "pixelops/translucent_weakening.h"
#include "stroke_paint.h"

namespace Ombrix {

TranslucentStrokeJob::TranslucentStrokeJob(PF_InData* in_data, AEGP_SuiteHandler* suites,
                                           uint32_t depth, PF_EffectWorld* input,
                                           PF_EffectWorld* output,
                                           const TranslucentStrokeSettings* settings)
    : TranslucentJob(in_data, suites, depth, input, output, settings)
{
    column_stripes = 0;
    // The output's part of the stroke rectangle.
    SetRect(settings->window.CutFor(settings->rect, output));
}

namespace {

template <class Traits, uint32_t Mode>
PF_Err DrawTranslucent(const TranslucentStrokeJob& job, const PixelRect& stripe)
{
    using Pixel = typename Traits::Pixel;
    using Channel = typename Traits::Channel;
    const TranslucentStrokeSettings& s = job.Settings();
    const StrokePaint<Traits> paint(s, job.input);
    const TranslucentWeakening<Traits, kStrokeWeakening> weakening(s.criteria);
    std::optional<TextureRows<Traits>> texture_rows;
    if (s.sampler != nullptr) texture_rows.emplace(*s.sampler);
    PF_Err err = PF_Err_NONE;

    // The source and the per-pixel vectors are read on the stroke's grid
    // (gx, gy), the output at the output pixel.
    const int32_t gx0 = s.window.GridX(stripe.left);
    // Only Neighbor mode needs the lowest-open rows. They are built once per stripe over its grid
    // columns, from gx0 to the grid column of stripe.right.
    std::optional<LowestOpenRows<Traits>> gate;
    if constexpr (Mode == kTranslucentNeighbor)
        gate.emplace(weakening.GateRows(job.input, gx0, s.window.GridX(stripe.right)));
    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        const int32_t gy = s.window.GridY(y);
        const Pixel* layer = RowOf<Traits>(job.input, gy);
        Pixel* row = RowOf<Traits>(job.output, y);
        // Position of the row's first stripe pixel in the per-rectangle vectors. The kernel takes
        // output column stripe.left + i to grid column gx0 + i and to vector entry first + i.
        const std::size_t first = s.IndexOf(gx0, gy);
        const Channel* lowest_open = nullptr;
        if constexpr (Mode == kTranslucentNeighbor) lowest_open = gate->Row(gy);
        paint.ForEachCovered(first, int32_t(stripe.Width()), [&](int32_t i, float d,
                                                                 float coverage) {
            const int32_t x = stripe.left + i;
            const int32_t gx = gx0 + i;
            const std::size_t index = first + std::size_t(i);
            const Channel a = layer[gx].alpha;
            const bool present = Traits::Present(a);

            Channel lowest{};
            if constexpr (Mode == kTranslucentNeighbor) {
                // Inside the layer the stroke only reaches pixels that touch
                // a pixel transparent enough.
                lowest = lowest_open[i];
                // This return leaves only the current pixel: an opaque-enough layer pixel with no
                // open neighbour keeps its output unchanged.
                if (present && !weakening.Open(lowest)) return;
            }

            Pixel stroke;
            // A pixel StrokePaint cannot colour is skipped and the output there is left as it is.
            if (!paint.Colour(index, d, coverage, stroke)) return;

            // Weakened by the layer's own alpha against the mode's reference;
            // the label image covers the stroke rectangle.
            if constexpr (Mode == kTranslucentNeighbor) {
                // Neighbor weakens only where the layer is present. Parts and Constant weaken
                // every covered pixel, Parts by the label index, Constant from the alpha alone.
                if (present) stroke.alpha = weakening.Neighbor(stroke.alpha, a, lowest, index);
            } else if constexpr (Mode == kTranslucentParts) {
                stroke.alpha = weakening.Parts(stroke.alpha, a, index);
            } else {
                stroke.alpha = weakening.Constant(stroke.alpha, a);
            }

            // After a texture error the rest of the row is composited without texture, and the
            // error is returned once the row is done.
            if (texture_rows && err == PF_Err_NONE) err = texture_rows->Apply(gx, gy, stroke);
            // The stroke is added at the output column x, while everything above was read at grid
            // column gx.
            EffectComposite<Traits>::AlphaAdd(row[x], stroke);
        });
        if (err != PF_Err_NONE) return err;
    }
    return PF_Err_NONE;
}

}  // namespace

// Each entry point fixes the mode at compile time, so the if constexpr branches drop the other
// modes' work.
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

// Explicit instantiations let callers elsewhere use the kernels, whose templates are defined only
// in this file.
#define OMBRIX_TRANSLUCENT_STROKE_KERNELS(Traits)                                           \
    template PF_Err TranslucentStrokeJob::DrawNeighbor<Traits>(const PixelRect&) const;      \
    template PF_Err TranslucentStrokeJob::DrawParts<Traits>(const PixelRect&) const;         \
    template PF_Err TranslucentStrokeJob::DrawConstant<Traits>(const PixelRect&) const;

OMBRIX_TRANSLUCENT_STROKE_KERNELS(Depth8)
OMBRIX_TRANSLUCENT_STROKE_KERNELS(Depth16)
OMBRIX_TRANSLUCENT_STROKE_KERNELS(DepthFloat)

#undef OMBRIX_TRANSLUCENT_STROKE_KERNELS

}  // namespace Ombrix
