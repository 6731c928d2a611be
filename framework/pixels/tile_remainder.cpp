#include "framework/pixels/tile_remainder.h"

namespace Ombrix {

namespace {

// Quotients up to 2^40 keep q - 1 and q + 1 exact with room to spare.
constexpr double kLargestBoundedQuotient = 1099511627776.0;   // 2^40
// Relative distance kept from a tile's ends: the rounding of the division
// (2^-53) and of the bounds themselves (a few 2^-53) stay far inside it.
constexpr double kEndMargin = 1.0 / 1099511627776.0;          // 2^-40

}  // namespace

void TileRemainder::Divide(double x)
{
    const double q = std::trunc(x / period_);
    step_ = q * period_;
    low_ = high_ = 0.0;   // empty unless the tile can be bounded
    if (!std::isnormal(period_) || period_ < 0.0 || !(std::fabs(q) <= kLargestBoundedQuotient))
        return;

    // The tile in quotient units: [q, q + 1) for q from +0 up, (q - 1, q]
    // for q from -0 down (the truncation keeps the sign of a zero quotient).
    // Each end is moved inwards by the margin; an end at zero needs none, as
    // the strict comparison already keeps the position's sign.
    const bool upwards = !std::signbit(q);
    const double first = upwards ? q : q - 1.0;
    const double last = upwards ? q + 1.0 : q;
    double low = 0.0, high = 0.0;
    if (first != 0.0) {
        low = first * period_;
        low += std::fabs(low) * kEndMargin;
    }
    if (last != 0.0) {
        high = last * period_;
        high -= std::fabs(high) * kEndMargin;
    }
    if (!(std::isfinite(low) && std::isfinite(high) && low < high)) return;
    low_ = low;
    high_ = high;
}

}  // namespace Ombrix
