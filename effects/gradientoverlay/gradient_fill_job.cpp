#include "gradient_fill_job.h"

#include <algorithm>

#include "framework/pixel_rows.h"

namespace Ombrix::GradientOverlay {

void EvaluatorDeleter::operator()(GradientEvaluator* evaluator) const
{
    if (evaluator == nullptr) return;
    DestroyGradientEvaluator(*evaluator);
    delete evaluator;
}

namespace {

inline ArgbColor Mix(const ArgbColor& a, const ArgbColor& b, float u)
{
    const float v = 1.0f - u;
    return ArgbColor{v * a.alpha + u * b.alpha, v * a.red + u * b.red, v * a.green + u * b.green,
                     v * a.blue + u * b.blue};
}

inline SmoothnessCurve CurveOf(float s) { return SmoothnessCurve{s, 1.0f - s}; }

// The rows of one stripe for one source kind; colour_at(t) gives the
// colour. Each run of a row goes through three flat loops (positions,
// colours, pixels) that the compiler can vectorise.
template <class Traits, class Style, class ColorAt>
void FillRows(const PF_EffectWorld* world, const PixelRect& stripe, const Style& style,
              ColorAt&& color_at)
{
    constexpr int32_t kRun = 256;
    float t[kRun];
    ArgbColor colors[kRun];
    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        typename Traits::Pixel* row = RowOf<Traits>(world, y);
        for (int32_t x0 = stripe.left; x0 < stripe.right; x0 += kRun) {
            const int32_t count = std::min(kRun, stripe.right - x0);
            for (int32_t i = 0; i < count; ++i) t[i] = style(x0 + i, y);
            for (int32_t i = 0; i < count; ++i) colors[i] = color_at(t[i]);
            ToPixels<Traits>(colors, row + x0, std::size_t(count));
        }
    }
}

}  // namespace

GradientFillJob::GradientFillJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                                 PF_EffectWorld* input, PF_EffectWorld* output,
                                 const GradientSource* source)
    : DepthStripeJob(in_data, suites, depth, input, output, source),
      style(MakeStyleFunction(source->start_x, source->start_y, source->end_x, source->end_y,
                              source->style,
                              in_data != nullptr && in_data->utils != nullptr
                                  ? in_data->utils->ansi.fabs
                                  : nullptr))
{
}

template <class Traits>
PF_Err GradientFillJob::Body(const PixelRect& stripe, bool)
{
    const GradientSource& s = Source();
    if (output == nullptr || output->data == nullptr) return PF_Err_NONE;

    const float smooth = float(s.smoothness);
    const SmoothnessCurve curve = CurveOf(smooth);

    // Local copies: the pixel stores may alias anything (8-bit channels are
    // bytes), so values read through references would be reloaded per pixel.
    const ArgbColor first = s.start_color, middle = s.middle_color, last = s.end_color;
    const ColorRamp* ramp = s.ramp.get();
    const GradientEvaluator* evaluator = s.evaluator.get();

    std::visit(
        [&](const auto& style_ref) {
            const auto style_fn = style_ref;
            switch (s.kind) {
            case kKindTwoColors:
                FillRows<Traits>(output, stripe, style_fn, [first, last, curve](float t) {
                    if (t <= 0.0f) return first;
                    if (t >= 1.0f) return last;
                    return Mix(first, last, curve(t));
                });
                break;
            case kKindThreeColors:
                FillRows<Traits>(output, stripe, style_fn,
                                 [first, middle, last, curve](float t) {
                                     if (t <= 0.0f) return first;
                                     if (t < 0.5f) return Mix(first, middle, curve(2.0f * t));
                                     if (t >= 1.0f) return last;
                                     return Mix(middle, last, curve(2.0f * (t - 0.5f)));
                                 });
                break;
            case kKindColorRamp:
                if (ramp == nullptr) break;
                FillRows<Traits>(output, stripe, style_fn,
                                 [ramp](float t) { return SampleColorRamp(*ramp, t); });
                break;
            case kKindGradientPreset:
                if (evaluator == nullptr || !evaluator->ready) break;
                FillRows<Traits>(output, stripe, style_fn,
                                 [evaluator](float t) { return EvaluateGradient(*evaluator, t); });
                break;
            default: break;   // nothing to draw: the pixels stay as they are
            }
        },
        style);
    return PF_Err_NONE;
}

template PF_Err GradientFillJob::Body<Depth8>(const PixelRect&, bool);
template PF_Err GradientFillJob::Body<Depth16>(const PixelRect&, bool);
template PF_Err GradientFillJob::Body<DepthFloat>(const PixelRect&, bool);

}  // namespace Ombrix::GradientOverlay
