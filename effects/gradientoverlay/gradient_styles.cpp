/*
 * Builds the style function once per render. The start-to-end vector gives a unit direction and a
 * padded length, and the chosen variant keeps both by value, together with the absolute-value
 * callback for the two styles that use it.
 */
#include "gradient_styles.h"

#include <cmath>

#include "gradientoverlay_params.h"

namespace Ombrix::GradientOverlay {

namespace {
double StdFabs(double v) { return std::fabs(v); }
}  // namespace

GradientStyleFunction MakeStyleFunction(float x0, float y0, float x1, float y1, int32_t style,
                                        AbsFn fabs)
{
    if (fabs == nullptr) fabs = StdFabs;
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const double length = std::sqrt(double(dx * dx + dy * dy));
    const float length_f = float(length);
    float ux = 0.0f, uy = 0.0f;
    // Below single-precision epsilon the direction stays (0, 0), so Linear, Reflected and Diamond
    // give t = 0 for every pixel instead of dividing by zero.
    if (length_f > 1.1920929e-7f) {
        ux = dx / length_f;
        uy = dy / length_f;
    }
    // Never zero, so that start and end in one place still divide.
    const float padded = float(length + double(1e-6f));
    switch (style) {
    case kStyleLinear: return LinearStyle{x0, y0, ux, uy, padded};
    case kStyleRadial: return RadialStyle{x0, y0, padded};
    case kStyleReflected: return ReflectedStyle{x0, y0, ux, uy, padded, fabs};
    // Diamond's across axis is the direction turned a quarter turn: for (ux, uy) = (1, 0) it is
    // (0, 1).
    default: return DiamondStyle{x0, y0, ux, uy, -uy, ux, padded, fabs};
    }
}

}  // namespace Ombrix::GradientOverlay
