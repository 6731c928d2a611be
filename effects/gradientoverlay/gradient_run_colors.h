// The colours of a run of positions for the two- and three-colour sources,
// in flat loops without per-pixel branches so that the compiler turns them
// into vector code. Each colour is the one the per-position rule gives:
// the first colour at or below 0, the last at or above 1, else the mix of
// the two neighbouring colours by the smoothness curve, with the same
// single-precision steps in the same order.
#pragma once

#include <cstddef>

#include "framework/pixels/pixel.h"
#include "gradients/gradient_evaluator.h"

namespace Ombrix::GradientOverlay {

struct TwoColorRamp {
    ArgbColor first, last;
    SmoothnessCurve curve;
};

// Between first and middle below 0.5, middle and last from 0.5.
struct ThreeColorRamp {
    ArgbColor first, middle, last;
    SmoothnessCurve curve;
};

// out[i] is the colour at t[i], for i < count.
void ColorsOfRun(const TwoColorRamp& ramp, const float* t, ArgbColor* out, std::size_t count);
void ColorsOfRun(const ThreeColorRamp& ramp, const float* t, ArgbColor* out, std::size_t count);

}  // namespace Ombrix::GradientOverlay
