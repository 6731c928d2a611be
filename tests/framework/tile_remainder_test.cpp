// The tile form of the wrap's remainder against the plain one, bit for bit:
// along rows of placed positions, at the ends of tiles (a few ulps either
// side of every multiple of the period), across zero, and at positions and
// periods where no tile can be bounded.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "framework/pixels/tile_remainder.h"

namespace Ombrix {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Feeds the positions in order to one tile remainder and checks each result
// against the plain division; the first difference is reported.
void ExpectSameAsPlain(double period, const std::vector<double>& positions, const char* what)
{
    TileRemainder tiles(period);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const double x = positions[i];
        const double want = TruncatedRemainder(x, period);
        const double got = tiles(x);
        ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want))
            << what << ": period " << period << ", position " << i << " = " << x << " gave " << got
            << " instead of " << want;
    }
}

// Whole periods, and the fractional periods of cross-faded tiles.
const double kPeriods[] = {1.0, 2.0, 3.0, 7.0, 10.0, 20.0, 255.0, 256.0, 512.0, 1000.0, 3840.0,
                           0.5, 0.75 * 256.0, 0.999 * 7.0, 1.0 / 3.0, 191.99999999999997,
                           65535.0 * 2.0, 2147483647.0};

// Row positions as a placement makes them: column x of row y at
// x m00 + y m10 + m20, each computed on its own.
std::vector<double> Row(int32_t first, int32_t count, int32_t y, double m00, double m10, double m20)
{
    std::vector<double> row;
    const double row_part = double(y) * m10;
    for (int32_t x = first; x < first + count; ++x) row.push_back(double(x) * m00 + row_part + m20);
    return row;
}

TEST(TileRemainder, RowsOfPlacedPositionsMatchThePlainDivision)
{
    struct Placement {
        double scale, angle, offset;
    };
    const Placement placements[] = {
        {1.0, 0.0, 0.0},        {1.0, 0.0, -128.0},      {1.0, 0.0, 0.5},
        {0.25, 0.0, 3.0},       {2.0, 0.0, -1e3},        {1.0 / 0.7, 0.3, 17.25},
        {-1.0, 0.0, 10.0},      {1.0, M_PI / 2, 0.0},    {1.0, M_PI, -0.5},
        {100.0, 1.0, 1e6},      {0.01, -2.0, -7.0},      {1.0, 0.0, -2147483648.0},
        {1.0, 0.0, 1e12},       {3.0, 0.1, -1e15},       {1e-9, 0.0, 0.0},
        {1.0, 0.0, 4.5e15},     {1.0, 0.0, 1e300},       {1e300, 0.0, 0.0},
    };
    for (const double period : kPeriods) {
        for (const Placement& p : placements) {
            const double m00 = p.scale * std::cos(p.angle), m10 = -p.scale * std::sin(p.angle);
            std::vector<double> positions;
            for (int32_t y : {-3, 0, 1, 57, 2159}) {
                const std::vector<double> row = Row(-5, 300, y, m00, m10, p.offset);
                positions.insert(positions.end(), row.begin(), row.end());
            }
            ExpectSameAsPlain(period, positions, "placed rows");
        }
    }
}

TEST(TileRemainder, EndsOfTilesAndBothZerosMatchThePlainDivision)
{
    for (const double period : kPeriods) {
        std::vector<double> positions;
        for (int64_t k = -4; k <= 4; ++k) {
            for (const double base : {double(k) * period, double(k) * period + period * 0.5,
                                      (double(k) + 1e-13) * period, (double(k) - 1e-13) * period}) {
                double below = base, above = base;
                for (int step = 0; step < 6; ++step) {
                    positions.push_back(below);
                    positions.push_back(above);
                    below = std::nextafter(below, -kInf);
                    above = std::nextafter(above, kInf);
                }
            }
        }
        // Walk up and down through the same ends, so that every end is met
        // from inside a tile as well as from outside it.
        std::vector<double> walk = positions;
        std::sort(walk.begin(), walk.end());
        positions.insert(positions.end(), walk.begin(), walk.end());
        positions.insert(positions.end(), walk.rbegin(), walk.rend());
        for (const double z : {0.0, -0.0, 0x1p-1074, -0x1p-1074, 0x1p-1022, -0x1p-1022, 0.0, -0.0})
            positions.push_back(z);
        ExpectSameAsPlain(period, positions, "tile ends");
    }
}

TEST(TileRemainder, PositionsNoTileCanHoldMatchThePlainDivision)
{
    const std::vector<double> positions = {
        3.0,   kNan,  3.0,    kInf,  3.0,   -kInf, 2.5,   1e300, 2.5,    -1e300,
        0x1p40, 0x1p40 + 0.5, 0x1p41, 0x1p52, 0x1p53 + 2.0, -0x1p53, 9007199254740991.0,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1.5, -1.5};
    for (const double period : kPeriods) ExpectSameAsPlain(period, positions, "unbounded");
    // Periods no tile can be bounded by: the division is taken every time.
    for (const double period : {0.0, -0.0, -3.0, kNan, kInf, 0x1p-1070, 1e300}) {
        std::vector<double> mixed = positions;
        for (double x = -10.0; x < 10.0; x += 0.375) mixed.push_back(x);
        ExpectSameAsPlain(period, mixed, "odd period");
    }
}

TEST(TileRemainder, RandomWalksMatchThePlainDivision)
{
    std::mt19937_64 random(39);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const double period : kPeriods) {
        std::vector<double> positions;
        double x = 0.0;
        for (int i = 0; i < 4000; ++i) {
            // Small steps, whole-tile jumps and fresh starts at any magnitude.
            const double r = unit(random);
            if (r < 0.7)
                x += (unit(random) - 0.3) * period * 0.1;
            else if (r < 0.9)
                x += std::round((unit(random) - 0.5) * 8.0) * period;
            else
                x = (unit(random) - 0.5) * std::pow(10.0, unit(random) * 20.0);
            positions.push_back(x);
        }
        ExpectSameAsPlain(period, positions, "random walk");
    }
}

}  // namespace
}  // namespace Ombrix
