/*
 * Draws the Normal-mode stroke behind the output's existing pixels, one row stripe at a time, at
 * each of the three depths. Each row is mapped onto the field grid by the window offset.
 * StrokePaint finds the covered pixels and colours them, texture is applied when present, and the
 * result is composited behind the output. At 8 bits, an untextured single-colour stroke instead
 * goes through a row routine that reads the distances directly.
 */
#include "stroke_job.h"

#include <optional>
#include <type_traits>

#include "constant_stroke_row.h"
#include "pixelops/composite.h"
#include "stroke_paint.h"

namespace Ombrix {

StrokeJob::StrokeJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                     PF_EffectWorld* input, PF_EffectWorld* output,
                     const StrokeSettings* settings)
    : DepthStripeJob(in_data, suites, depth, input, output, settings)
{
    column_stripes = 0;
    // The output's part of the stroke rectangle.
    SetRect(settings->window.CutFor(settings->rect, output));
}

template <class Traits>
PF_Err StrokeJob::Body(const PixelRect& stripe, bool)
{
    using Pixel = typename Traits::Pixel;
    const StrokeSettings& s = Settings();
    const StrokePaint<Traits> paint(s, input);
    const TextureSampler* texture = s.sampler.get();
    std::optional<TextureRows<Traits>> texture_rows;
    // TextureRows is built only when a sampler exists. Otherwise the optional stays empty and
    // texturing is skipped.
    if (texture != nullptr) texture_rows.emplace(*texture);
    PF_Err err = PF_Err_NONE;
    // Output pixel (x, y) reads the field at grid pixel (x + fx, y + fy).
    const int32_t fx = s.window.x, fy = s.window.y;

    if constexpr (std::is_same_v<Traits, Depth8>) {
        Pixel colour;
        // This path is taken only without a texture and with a constant colour, whose alpha is
        // already weighted by the size.
        if (texture == nullptr && paint.ConstantColour(colour)) {
            const ConstantStroke8 constant(paint.Reach(), colour.alpha, colour.red, colour.green,
                                           colour.blue);
            for (int32_t y = stripe.top; y < stripe.bottom; ++y)
                DrawConstantStrokeRow8(constant,
                                       s.distances.data() + s.IndexOf(stripe.left + fx, y + fy),
                                       RowOf<Traits>(output, y) + stripe.left,
                                       int32_t(stripe.Width()));
            return PF_Err_NONE;
        }
    }

    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        Pixel* row = RowOf<Traits>(output, y) + stripe.left;
        const std::size_t index = s.IndexOf(stripe.left + fx, y + fy);
        paint.ForEachCovered(index, int32_t(stripe.Width()), [&](int32_t i, float d, float coverage) {
            Pixel stroke;
            // HLS pixels with no source pixel are skipped, leaving the output pixel untouched.
            if (!paint.Colour(index + std::size_t(i), d, coverage, stroke)) return;
            // After the first texture error, the rest of the row is still composited without
            // texture, and the error is returned once the row ends.
            if (texture_rows && err == PF_Err_NONE)
                err = texture_rows->Apply(stripe.left + i + fx, y + fy, stroke);
            EffectComposite<Traits>::Behind(row[i], stroke);
        });
        if (err != PF_Err_NONE) return err;
    }
    return PF_Err_NONE;
}

// These three explicit instantiations are the only depths whose bodies are defined.
template PF_Err StrokeJob::Body<Depth8>(const PixelRect&, bool);
template PF_Err StrokeJob::Body<Depth16>(const PixelRect&, bool);
template PF_Err StrokeJob::Body<DepthFloat>(const PixelRect&, bool);

}  // namespace Ombrix
