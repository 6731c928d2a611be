#include "stroke_job.h"

#include "pixelops/composite.h"
#include "stroke_paint.h"

namespace Ombrix {

StrokeJob::StrokeJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                     PF_EffectWorld* input, PF_EffectWorld* output,
                     const StrokeSettings* settings)
    : DepthStripeJob(in_data, suites, depth, input, output, settings)
{
    column_stripes = 0;
    SetRect(settings->rect);
}

template <class Traits>
PF_Err StrokeJob::Body(const PixelRect& stripe, bool)
{
    using Pixel = typename Traits::Pixel;
    const StrokeSettings& s = Settings();
    const StrokePaint<Traits> paint(s, input);
    const TextureSampler* texture = s.sampler.get();
    PF_Err err = PF_Err_NONE;

    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        Pixel* row = RowOf<Traits>(output, y);
        std::size_t index = s.IndexOf(stripe.left, y);
        for (int32_t x = stripe.left; x < stripe.right; ++x, ++index) {
            float d, coverage;
            if (!paint.Cover(index, d, coverage)) continue;
            Pixel stroke;
            if (!paint.Colour(index, d, coverage, stroke)) continue;
            if (texture != nullptr && err == PF_Err_NONE)
                err = texture->Apply<Traits>(x, y, stroke);
            EffectComposite<Traits>::Behind(row[x], stroke);
        }
        if (err != PF_Err_NONE) return err;
    }
    return PF_Err_NONE;
}

template PF_Err StrokeJob::Body<Depth8>(const PixelRect&, bool);
template PF_Err StrokeJob::Body<Depth16>(const PixelRect&, bool);
template PF_Err StrokeJob::Body<DepthFloat>(const PixelRect&, bool);

}  // namespace Ombrix
