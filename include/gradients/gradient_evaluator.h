// The drawable form of one stored gradient: RGB colour stops and opacity
// stops on 0..1 with a smoothness curve between neighbouring stops.
#pragma once

#include <vector>

#include "framework/pixels/pixel.h"
#include "gradients/grd.h"

namespace Ombrix {

// u -> s (3 - 2u) u^2 + (1 - s) u: identity for s = 0, smoothstep for s = 1.
// Held as its two numbers so that an evaluator always has a usable curve.
struct SmoothnessCurve {
    float s = 0.0f;
    float one_minus_s = 1.0f;
    // Inline: fills call it per pixel.
    float operator()(float u) const
    {
        const float squared = u * u;
        const float linear = u * one_minus_s;
        return static_cast<float>(double(s) * (3.0 - 2.0 * double(u)) * double(squared) +
                                  double(linear));
    }
};

struct GradientColorStop {
    float location;
    ArgbColor color;
};

struct GradientOpacityStop {
    float location;
    float opacity;
};

struct GradientEvaluator {
    GradientEvaluator() = default;
    // Builds at once from grd.
    GradientEvaluator(const Grd& grd, bool reverse);
    GradientEvaluator(const GradientEvaluator&) = delete;
    GradientEvaluator& operator=(const GradientEvaluator&) = delete;

    bool ready = false;     // what is not ready must not be drawn
    bool reverse = false;
    SmoothnessCurve smoothness;
    std::vector<GradientColorStop> color_stops;       // sorted by location
    std::vector<GradientOpacityStop> opacity_stops;   // sorted by location
};

// Fills the curve and the stops and sets ready; a noise gradient or a stop
// in a book colour leaves the evaluator not ready.
void BuildGradientEvaluator(GradientEvaluator& evaluator, const Grd& grd);

// The colour at t; read-only, allocation-free, safe from any thread.
ArgbColor EvaluateGradient(const GradientEvaluator& evaluator, float t);

void DestroyGradientEvaluator(GradientEvaluator& evaluator);

// CIE L*a*b* (D65) to sRGB, clamped to 0..1, alpha 1.
ArgbColor LabToArgb(double L, double a, double b);
// Hue in degrees, saturation and brightness in 0..1 (clamped); alpha 1.
ArgbColor HsbToArgb(float hue, float saturation, float brightness);

}  // namespace Ombrix
