// The whole number the effect host hands a plug-in for an integer slider's
// or a popup's value. A project or keyframes may give any number: it is
// rounded half away from zero and saturated to 32 bits, NaN taken as 0.
#pragma once

#include <cmath>
#include <cstdint>

namespace ombrix_render {

inline int32_t WholeNumberSent(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return int32_t(std::lround(value));
}

}  // namespace ombrix_render
