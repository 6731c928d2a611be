#include "constant_stroke_row.h"

#include <cmath>

namespace Ombrix {

ConstantStroke8::ConstantStroke8(float reach, uint8_t alpha, uint8_t red, uint8_t green,
                                 uint8_t blue)
    : reach(reach), least_coverage(float(1e-6)), alpha(float(alpha)), red(red), green(green),
      blue(blue)
{
    // A float passes double(c) >= 1e-6 exactly when it is at least this one
    // (the widening to double is exact and keeps the order).
    while (double(least_coverage) < 1e-6) least_coverage = std::nextafter(least_coverage, 1.0f);
    while (double(std::nextafter(least_coverage, 0.0f)) >= 1e-6)
        least_coverage = std::nextafter(least_coverage, 0.0f);
}

}  // namespace Ombrix
