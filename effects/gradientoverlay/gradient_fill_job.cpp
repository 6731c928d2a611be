#include "gradient_fill_job.h"

#include <algorithm>

#include "framework/pixels/pixel_rows.h"
#include "gradient_fill_rows.h"
#include "gradient_run_colors.h"
#include "gradient_run_positions.h"

namespace Ombrix::GradientOverlay {

void EvaluatorDeleter::operator()(GradientEvaluator* evaluator) const
{
    if (evaluator == nullptr) return;
    DestroyGradientEvaluator(*evaluator);
    delete evaluator;
}

namespace {

inline SmoothnessCurve CurveOf(float s) { return SmoothnessCurve{s, 1.0f - s}; }

TwoColorRamp TwoColorsOf(const GradientSource& s)
{
    return TwoColorRamp{s.start_color, s.end_color, CurveOf(float(s.smoothness))};
}

ThreeColorRamp ThreeColorsOf(const GradientSource& s)
{
    return ThreeColorRamp{s.start_color, s.middle_color, s.end_color,
                          CurveOf(float(s.smoothness))};
}

// The level table pays for itself from a few dozen pixels per cell on: its
// cells are the largest power of two up to a 64th of the output's pixels
// (at most 2^17, a step well below one 8-bit level of any ramp), none
// below 2^10.
int LevelCellsLog2(const PF_EffectWorld* output)
{
    if (output == nullptr || output->width <= 0 || output->height <= 0) return 0;
    const int64_t per_cell = int64_t(output->width) * int64_t(output->height) / 64;
    int log2 = 0;
    while (log2 < 17 && (int64_t(1) << (log2 + 1)) <= per_cell) ++log2;
    return log2 >= 10 ? log2 : 0;
}

// The rows of one stripe for the two- and three-colour sources: each row in
// one pass that writes the pixels and nothing else (8-bit rows through the
// level table when there is one).
template <class Traits, class Style, class Ramp>
void FillRampRows(const PF_EffectWorld* world, const PixelRect& stripe, const Style& style,
                  const Ramp& ramp, const LevelTable8& levels)
{
    if (stripe.right <= stripe.left) return;
    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        typename Traits::Pixel* row = RowOf<Traits>(world, y) + stripe.left;
        const std::size_t count = std::size_t(stripe.right - stripe.left);
        if constexpr (Traits::kDepth == kDepth8) {
            if (!levels.Empty()) {
                FillRun(style, ramp, levels, stripe.left, y, row, count);
                continue;
            }
        }
        FillRun(style, ramp, stripe.left, y, row, count);
    }
}

// The rows of one stripe for the other source kinds; colors_of(t, colors,
// count) colours a run. Each run of a row goes through three flat loops
// (positions, colours, pixels).
template <class Traits, class Style, class ColorsOf>
void FillRows(const PF_EffectWorld* world, const PixelRect& stripe, const Style& style,
              ColorsOf&& colors_of)
{
    constexpr int32_t kRun = 256;
    float t[kRun];
    ArgbColor colors[kRun];
    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        typename Traits::Pixel* row = RowOf<Traits>(world, y);
        for (int32_t x0 = stripe.left; x0 < stripe.right; x0 += kRun) {
            const int32_t count = std::min(kRun, stripe.right - x0);
            PositionsOfRun(style, x0, y, t, std::size_t(count));
            colors_of(t, colors, std::size_t(count));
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
    if (depth != kDepth8) return;
    const int log2_cells = LevelCellsLog2(output);
    if (log2_cells == 0) return;
    if (source->kind == kKindTwoColors) levels.Build(TwoColorsOf(*source), log2_cells);
    if (source->kind == kKindThreeColors) levels.Build(ThreeColorsOf(*source), log2_cells);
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
                FillRampRows<Traits>(output, stripe, style_fn, TwoColorRamp{first, last, curve},
                                     levels);
                break;
            case kKindThreeColors:
                FillRampRows<Traits>(output, stripe, style_fn,
                                     ThreeColorRamp{first, middle, last, curve}, levels);
                break;
            case kKindColorRamp:
                if (ramp == nullptr) break;
                FillRows<Traits>(output, stripe, style_fn,
                                 [ramp](const float* t, ArgbColor* colors, std::size_t n) {
                                     for (std::size_t i = 0; i < n; ++i)
                                         colors[i] = SampleColorRamp(*ramp, t[i]);
                                 });
                break;
            case kKindGradientPreset:
                if (evaluator == nullptr || !evaluator->ready) break;
                FillRows<Traits>(output, stripe, style_fn,
                                 [evaluator](const float* t, ArgbColor* colors, std::size_t n) {
                                     for (std::size_t i = 0; i < n; ++i)
                                         colors[i] = EvaluateGradient(*evaluator, t[i]);
                                 });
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
