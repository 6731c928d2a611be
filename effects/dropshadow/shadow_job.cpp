/*
 * Draws the drop shadow into the output one stripe of rows at a time. Each job works out the
 * shadow's offset once, in its constructor. For each output pixel it then maps to the shadow's
 * grid through the window, samples the source at that grid position minus the offset, paints the
 * sample, and applies the texture if there is one. ShadowJob places the layer over the result.
 * TranslucentShadowJob first weakens the shadow's alpha by the layer's alpha in one of three
 * modes, then merges it by alpha addition. Each kernel is built for the 8-bit, 16-bit and float
 * depths.
 */
#include "shadow_job.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "framework/pixels/layer_row_sampler.h"
#include "pixelops/composite.h"
#include "pixelops/translucent_weakening.h"
#include "shadow_paint.h"

namespace Ombrix::DropShadow {

// The host's sine and cosine are used only when in_data, its utils and both function pointers are
// present; otherwise std::sin and std::cos are used. Example: at direction π/2 with both distances
// 10, the sine is 1 and the cosine about 0, so the offset is the origin plus (10, about 0). At
// direction 0 it is the origin plus (0, -10), which moves the shadow up.
void ShadowOffset(PF_InData* in_data, const ShadowSettings& s, double* offset_x, double* offset_y)
{
    const bool host = in_data != nullptr && in_data->utils != nullptr &&
                      in_data->utils->ansi.sin != nullptr && in_data->utils->ansi.cos != nullptr;
    const double sine = host ? in_data->utils->ansi.sin(s.direction) : std::sin(s.direction);
    const double cosine = host ? in_data->utils->ansi.cos(s.direction) : std::cos(s.direction);
    *offset_x = s.source_origin_x + s.distance_x * sine;
    *offset_y = s.source_origin_y - s.distance_y * cosine;
}

ShadowJob::ShadowJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                     PF_EffectWorld* input, PF_EffectWorld* output,
                     const ShadowSettings* settings)
    : DepthStripeJob(in_data, suites, depth, input, output, settings),
      sampler(in_data, suites, settings->source, kWrapNone)
{
    column_stripes = 0;
    SetRect(settings->window.CutFor(settings->target, output));
    // Computed once per job, so every stripe samples with the same offset.
    ShadowOffset(in_data, *settings, &offset_x, &offset_y);
}

// The first sampling or texture error returns at once, and the rest of the stripe is left undrawn.
template <class Traits>
PF_Err ShadowJob::Body(const PixelRect& stripe, bool)
{
    using Pixel = typename Traits::Pixel;
    const ShadowSettings& s = Settings();
    const ShadowPaint<Traits> paint(s);
    LayerRowSampler<Traits> source(sampler);
    std::optional<TextureRows<Traits>> texture_rows;
    // Texture rows are built only when the settings carry a texture.
    if (s.texture != nullptr) texture_rows.emplace(*s.texture);

    // Sampled and textured on the shadow's grid, drawn into the output.
    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        Pixel* row = RowOf<Traits>(output, y);
        const int32_t gy = s.window.GridY(y);
        // Output grid position g reads source position g - offset. With offset (5, 5), grid pixel
        // (10, 10) reads source pixel (5, 5).
        const double source_y = double(gy) - offset_y;
        for (int32_t x = stripe.left; x < stripe.right; ++x) {
            const int32_t gx = s.window.GridX(x);
            Pixel sampled;
            if (PF_Err err = source.Sample(double(gx) - offset_x, source_y, &sampled)) return err;
            Pixel shadow = paint.Paint(sampled);
            if (texture_rows)
                if (PF_Err err = texture_rows->Apply(gx, gy, shadow)) return err;
            // The layer over its shadow.
            EffectComposite<Traits>::Behind(row[x], shadow);
        }
    }
    return PF_Err_NONE;
}

// These three depths are the only ones Body is built for.
template PF_Err ShadowJob::Body<Depth8>(const PixelRect&, bool);
template PF_Err ShadowJob::Body<Depth16>(const PixelRect&, bool);
template PF_Err ShadowJob::Body<DepthFloat>(const PixelRect&, bool);

TranslucentShadowJob::TranslucentShadowJob(PF_InData* in_data, AEGP_SuiteHandler* suites,
                                           uint32_t depth, PF_EffectWorld* input,
                                           PF_EffectWorld* output,
                                           const TranslucentShadowSettings* settings)
    : TranslucentJob(in_data, suites, depth, input, output, settings),
      sampler(in_data, suites, settings->source, kWrapNone)
{
    column_stripes = 0;
    SetRect(settings->window.CutFor(settings->target, output));
    ShadowOffset(in_data, *settings, &offset_x, &offset_y);
}

namespace {

// Mode is a template argument, so each kernel keeps only its own weakening branch.
template <class Traits, uint32_t Mode>
PF_Err DrawTranslucent(const TranslucentShadowJob& job, const PixelRect& stripe)
{
    using Pixel = typename Traits::Pixel;
    using Channel = typename Traits::Channel;
    const TranslucentShadowSettings& s = job.Settings();
    const ShadowPaint<Traits> paint(s);
    const TranslucentWeakening<Traits, kShadowWeakening> weakening(s.criteria);
    LayerRowSampler<Traits> source(job.sampler);
    std::optional<TextureRows<Traits>> texture_rows;
    if (s.texture != nullptr) texture_rows.emplace(*s.texture);
    const PF_EffectWorld* layer_world = job.input;

    // The layer, the source and the neighbourhood maxima are read on the
    // shadow's grid (gx, gy), the output at the output pixel (x, y).
    const int32_t gx0 = s.window.GridX(stripe.left);
    // The neighbour gate is built once per stripe, over the grid columns the stripe spans. Each
    // row of it is indexed by x - stripe.left.
    std::optional<LowestOpenRows<Traits>> gate;
    if constexpr (Mode == kTranslucentNeighbor)
        gate.emplace(weakening.GateRows(layer_world, gx0, s.window.GridX(stripe.right)));
    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        const int32_t gy = s.window.GridY(y);
        // The layer row is read at the grid row gy, not at the output row y.
        const Pixel* layer = RowOf<Traits>(layer_world, gy);
        Pixel* row = RowOf<Traits>(job.output, y);
        const double source_y = double(gy) - job.offset_y;
        const Channel* lowest_open = nullptr;
        if constexpr (Mode == kTranslucentNeighbor) lowest_open = gate->Row(gy);
        for (int32_t x = stripe.left; x < stripe.right; ++x) {
            const int32_t gx = s.window.GridX(x);
            Pixel sampled;
            if (PF_Err err = source.Sample(double(gx) - job.offset_x, source_y, &sampled))
                return err;
            Pixel shadow = paint.Paint(sampled);
            if constexpr (Mode == kTranslucentNeighbor) {
                // Nothing to weaken where the shadow (flat colour) or its
                // source (HLS) is below the present level; a NaN float alpha
                // is not below it.
                if ((paint.flat() ? shadow.alpha : sampled.alpha) < Traits::kPresentAlpha) continue;
            }

            // Weakened by the layer's own alpha against the mode's reference;
            // the label image covers the whole layer world.
            const Channel la = layer[gx].alpha;
            if constexpr (Mode == kTranslucentNeighbor) {
                if (Traits::Present(la)) {
                    const Channel lowest = lowest_open[x - stripe.left];
                    // Where the gate is not open, the shadow is skipped for this pixel entirely.
                    if (!weakening.Open(lowest)) continue;
                    // Weakening applies only where the layer itself has present alpha. Elsewhere
                    // the shadow keeps its full painted alpha.
                    shadow.alpha = weakening.Neighbor(shadow.alpha, la, lowest,
                                                      std::size_t(s.target.IndexOf(gx, gy)));
                }
            } else if constexpr (Mode == kTranslucentParts) {
                // Flat index into the layer world. With width 100, gx 3 and gy 2 it is 2 × 100 + 3
                // = 203.
                shadow.alpha = weakening.Parts(
                    shadow.alpha, la, std::size_t(gy) * std::size_t(layer_world->width) + gx);
            } else {
                shadow.alpha = weakening.Constant(shadow.alpha, la);
            }

            if (texture_rows)
                if (PF_Err err = texture_rows->Apply(gx, gy, shadow)) return err;
            // An invisible shadow pixel leaves the output pixel exactly as it was.
            if (!Traits::Visible(shadow.alpha)) continue;
            EffectComposite<Traits>::AlphaAdd(row[x], shadow);
        }
    }
    return PF_Err_NONE;
}

}  // namespace

template <class Traits>
PF_Err TranslucentShadowJob::DrawNeighbor(const PixelRect& stripe) const
{
    // Each Draw member only fixes the mode for DrawTranslucent.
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

// Instantiates the three Draw members for one depth.
#define OMBRIX_SHADOW_KERNELS(Traits)                                                          \
    template PF_Err TranslucentShadowJob::DrawNeighbor<Traits>(const PixelRect&) const;        \
    template PF_Err TranslucentShadowJob::DrawParts<Traits>(const PixelRect&) const;           \
    template PF_Err TranslucentShadowJob::DrawConstant<Traits>(const PixelRect&) const;

// Applied to three depths, this gives nine kernels.
OMBRIX_SHADOW_KERNELS(Depth8)
OMBRIX_SHADOW_KERNELS(Depth16)
OMBRIX_SHADOW_KERNELS(DepthFloat)

#undef OMBRIX_SHADOW_KERNELS

}  // namespace Ombrix::DropShadow
