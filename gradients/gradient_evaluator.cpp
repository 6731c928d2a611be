/*
 * Turns a parsed gradient into colour and opacity stop lists sorted by location, and samples them
 * at a position t. The constructor stores the reverse flag and then calls BuildGradientEvaluator.
 * That function converts each colour stop to ARGB and each transparency stop to an opacity, sorts
 * both lists, and sets ready only if the gradient is not noise and every colour converted.
 * EvaluateGradient interpolates colour and opacity separately with the shared smoothness curve.
 * DestroyGradientEvaluator releases the stop storage and resets the curve.
 */
#include "gradients/gradient_evaluator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "stop_colors.h"

namespace Ombrix {

namespace {

constexpr float kLocationScale = 1.0f / 4096.0f;

float StopLocation(uint32_t stored)
{
    // Stored location 2048 gives 2048 / 4096 = 0.5; nothing clamps it, so a stored value above
    // 4096 lands past 1.
    return static_cast<float>(stored) * kLocationScale;
}

// Opacity in 0..1 from percent, not clamped; NaN counts as 0 and values
// beyond single precision saturate instead of overflowing the conversion.
float StopOpacity(double percent)
{
    // For example, 50 percent becomes 0.5.
    const double opacity = std::isnan(percent) ? 0.0 : percent * 0.01;
    return static_cast<float>(std::clamp(opacity, -double(FLT_MAX), double(FLT_MAX)));
}

// Index of the first stop whose location is not less than t (n when none).
template <class Stop>
size_t FirstStopAtOrAfter(const std::vector<Stop>& stops, float t)
{
    // lower_bound needs the stops sorted by location, which the build provides; with stops at 0,
    // 0.5 and 1, t = 0.5 yields index 1.
    const auto it = std::lower_bound(stops.begin(), stops.end(), t,
                                     [](const Stop& stop, float value) { return stop.location < value; });
    return static_cast<size_t>(it - stops.begin());
}

// Blend weight between stops k - 1 and k at t.
template <class Stop>
float StopWeight(const std::vector<Stop>& stops, size_t k, float t, const SmoothnessCurve& curve)
{
    // Callers pass only 0 < k < n, so stops[k - 1].location < t <= stops[k].location and the
    // divisor is positive; t = 0.25 between stops at 0 and 0.5 gives u = 0.5.
    const float u = (t - stops[k - 1].location) / (stops[k].location - stops[k - 1].location);
    return curve(u);
}

}  // namespace

GradientEvaluator::GradientEvaluator(const Grd& grd, bool reverse) : reverse(reverse)
{
    BuildGradientEvaluator(*this, grd);
}

void BuildGradientEvaluator(GradientEvaluator& evaluator, const Grd& grd)
{
    // A noise gradient returns before anything is filled, leaving both lists empty and ready
    // unset.
    if (grd.form == kGradientNoise) return;

    // Interpolation 2048 gives s = 0.5 and a curve of {0.5, 0.5}; NaN becomes 0 and values outside
    // 0..1 are clamped.
    double s = grd.interpolation * (1.0 / 4096.0);
    s = std::isnan(s) ? 0.0 : std::clamp(s, 0.0, 1.0);
    const float smoothness = static_cast<float>(s);
    evaluator.smoothness = SmoothnessCurve{smoothness, 1.0f - smoothness};

    evaluator.color_stops.reserve(grd.color_stops.size());
    for (const GrdColorStop& stored : grd.color_stops) {
        GradientColorStop stop{StopLocation(stored.location), ArgbColor{}};
        // Returning here leaves the colours converted so far unsorted, the opacity list empty and
        // ready false.
        if (!StopColor(stored, stop.color)) return;   // a book colour cannot be drawn
        evaluator.color_stops.push_back(stop);
    }
    // A stable sort keeps stops that share a location in file order, so which of them the lookup
    // reaches first stays predictable.
    std::stable_sort(evaluator.color_stops.begin(), evaluator.color_stops.end(),
                     [](const GradientColorStop& a, const GradientColorStop& b) {
                         return a.location < b.location;
                     });

    evaluator.opacity_stops.reserve(grd.transparency_stops.size());
    for (const GrdTransparencyStop& stored : grd.transparency_stops) {
        evaluator.opacity_stops.push_back(
            GradientOpacityStop{StopLocation(stored.location), StopOpacity(stored.opacity)});
    }
    std::stable_sort(evaluator.opacity_stops.begin(), evaluator.opacity_stops.end(),
                     [](const GradientOpacityStop& a, const GradientOpacityStop& b) {
                         return a.location < b.location;
                     });
    evaluator.ready = true;
}

ArgbColor EvaluateGradient(const GradientEvaluator& evaluator, float t)
{
    // Mirroring happens before both lookups, so t = 0.2 samples the stops at 0.8.
    if (evaluator.reverse) t = 1.0f - t;

    // With no colour stops the colour stays white.
    ArgbColor color{1.0f, 1.0f, 1.0f, 1.0f};
    const auto& colors = evaluator.color_stops;
    if (colors.size() == 1) {
        color = colors.front().color;
    } else if (colors.size() > 1) {
        const size_t k = FirstStopAtOrAfter(colors, t);
        // A t at or before the first stop takes the first colour, and a t past the last stop takes
        // the last colour, with no blending.
        if (k == 0) {
            color = colors.front().color;
        } else if (k == colors.size()) {
            color = colors.back().color;
        } else {
            // Each channel is a linear mix by w; for example, w = 0.25 gives 0.75 of a plus 0.25
            // of b.
            const float w = StopWeight(colors, k, t, evaluator.smoothness);
            const ArgbColor& a = colors[k - 1].color;
            const ArgbColor& b = colors[k].color;
            color.alpha = (1.0f - w) * a.alpha + w * b.alpha;
            color.red = (1.0f - w) * a.red + w * b.red;
            color.green = (1.0f - w) * a.green + w * b.green;
            color.blue = (1.0f - w) * a.blue + w * b.blue;
        }
    }

    float opacity = 1.0f;
    const auto& opacities = evaluator.opacity_stops;
    if (opacities.size() == 1) {
        opacity = opacities.front().opacity;
    } else if (opacities.size() > 1) {
        const size_t k = FirstStopAtOrAfter(opacities, t);
        if (k == 0) {
            opacity = opacities.front().opacity;
        } else if (k == opacities.size()) {
            opacity = opacities.back().opacity;
        } else {
            const float w = StopWeight(opacities, k, t, evaluator.smoothness);
            opacity = (1.0f - w) * opacities[k - 1].opacity + w * opacities[k].opacity;
        }
    }
    // Whatever alpha the colour stops produced is replaced, so alpha comes only from the opacity
    // stops, or 1 when there are none.
    color.alpha = opacity;
    return color;
}

void DestroyGradientEvaluator(GradientEvaluator& evaluator)
{
    evaluator.opacity_stops.clear();
    // shrink_to_fit after clear asks each vector to give back its capacity.
    evaluator.opacity_stops.shrink_to_fit();
    evaluator.color_stops.clear();
    evaluator.color_stops.shrink_to_fit();
    evaluator.smoothness = SmoothnessCurve{};
}

}  // namespace Ombrix
