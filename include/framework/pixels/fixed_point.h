// Sample positions as the host's sampling operations take them: 16.16 fixed
// point.
#pragma once

#include <cstdint>
#include <limits>

#include "host_sdk.h"

namespace Ombrix {

// Round half away from zero to 16.16 fixed point, saturated to 32 bits
// (infinities to the ends); NaN is the caller's to keep out.
inline PF_Fixed ToFixed(double p)
{
    const double scaled = p >= 0.0 ? p * 65536.0 + 0.5 : p * 65536.0 - 0.5;
    constexpr double kMax = double(std::numeric_limits<int32_t>::max());
    constexpr double kMin = double(std::numeric_limits<int32_t>::min());
    if (scaled >= kMax) return std::numeric_limits<int32_t>::max();
    if (scaled <= kMin) return std::numeric_limits<int32_t>::min();
    return PF_Fixed(scaled);   // truncates toward zero
}

}  // namespace Ombrix
