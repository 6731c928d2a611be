// What the gradient fill reads: one record per render, filled on the render
// thread before the fill starts and only read while it runs.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/pixels/pixel.h"
#include "gradientoverlay_params.h"
#include "gradients/color_ramp.h"
#include "gradients/gradient_evaluator.h"

namespace Ombrix::GradientOverlay {

// How the fill colours a position: the values of the Mode popup, with the
// Layer mode drawing through a ramp like In Point/Duration. Any other value
// draws nothing.
enum GradientKind : int32_t {
    kKindTwoColors = 1,
    kKindThreeColors = 2,
    kKindColorRamp = 3,
    kKindGradientPreset = 5,
};

struct EvaluatorDeleter {
    void operator()(GradientEvaluator* evaluator) const;
};
using EvaluatorPtr = std::unique_ptr<GradientEvaluator, EvaluatorDeleter>;

struct GradientSource {
    GradientSource() = default;
    GradientSource(const GradientSource&) = delete;
    GradientSource& operator=(const GradientSource&) = delete;
    GradientSource(GradientSource&&) = default;
    GradientSource& operator=(GradientSource&&) = default;

    float start_x = 0.0f, start_y = 0.0f;   // pixels of the gradient world
    float end_x = 0.0f, end_y = 0.0f;
    GradientKind kind{};
    ArgbColor start_color{0, 0, 0, 0};
    ArgbColor middle_color{0, 0, 0, 0};     // three colours only
    ArgbColor end_color{0, 0, 0, 0};
    double smoothness = 0.0;                // 0..1, two and three colours
    // Destroyed in reverse order: the evaluator before the ramp.
    ColorRampPtr ramp;                      // colour ramp kind
    EvaluatorPtr evaluator;                 // gradient preset kind
    GradientStyle style = kStyleLinear;
};

}  // namespace Ombrix::GradientOverlay
