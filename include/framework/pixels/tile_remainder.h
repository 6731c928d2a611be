// The remainder that places a sample position in a tiled world:
// x - trunc(x / period) x period. The plain form divides once per position;
// the tile form keeps the last quotient for positions that stay in its tile,
// as the positions of one row of samples mostly do, and gives the same
// double bit for bit.
#pragma once

#include <cmath>

namespace Ombrix {

// The quotient truncated as a whole number (the same as a 32-bit truncation
// wherever that fits); NaN for NaN or infinite x.
inline double TruncatedRemainder(double x, double period)
{
    return x - std::trunc(x / period) * period;
}

// One division per position.
struct PlainRemainder {
    double period;
    double operator()(double x) const { return TruncatedRemainder(x, period); }
};

// The quotient of the last division is kept together with an open interval
// of positions for which the division is certain to give that quotient
// again (its sign too), so a position inside takes one subtraction. The
// interval stays a small relative margin away from the tile's ends, where
// the rounded division could land on the next whole number; a position
// there, in another tile, NaN, infinite, or with a quotient too large to
// bound, divides as the plain form does.
class TileRemainder {
public:
    explicit TileRemainder(double period = 1.0) : period_(period) {}

    double operator()(double x)
    {
        if (!(x > low_ && x < high_)) Divide(x);
        return x - step_;
    }

    // Whether x lies where the kept quotient certainly holds, and its
    // remainder there (the same as the call's, without its check).
    bool InTile(double x) const { return x > low_ && x < high_; }
    double RemainderInTile(double x) const { return x - step_; }

    double period() const { return period_; }

private:
    void Divide(double x);

    double period_;
    double step_ = 0.0;                // trunc(x / period) x period, as the plain form
    double low_ = 0.0, high_ = 0.0;    // empty until the first division
};

}  // namespace Ombrix
