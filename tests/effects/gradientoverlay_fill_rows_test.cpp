// The row kernels of the two- and three-colour sources against the per-pixel
// rule (the style's position, the ramp's colour at it, the depth's
// conversion), bit for bit at every depth and style: random geometry with
// NaN, infinite and huge points mixed in, positions landing on 0, 0.5 and 1
// exactly, random ramps with awkward colours and curves, and run lengths
// around the vector widths and the kernels' passes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gradient_fill_rows.h"
#include "gradient_ramp_reference.h"

namespace Ombrix::GradientOverlay {
namespace {

using namespace Reference;

double StdFabs(double v) { return std::fabs(v); }

template <class Pixel>
bool SamePixel(const Pixel& a, const Pixel& b)
{
    if constexpr (std::is_same_v<Pixel, PF_PixelFloat>) {
        return SameColour(ArgbColor{a.alpha, a.red, a.green, a.blue},
                          ArgbColor{b.alpha, b.red, b.green, b.blue});
    } else {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
}

template <class Pixel>
std::string Show(const Pixel& p)
{
    return std::to_string(double(p.alpha)) + "," + std::to_string(double(p.red)) + "," +
           std::to_string(double(p.green)) + "," + std::to_string(double(p.blue));
}

// The per-pixel rule.
template <class Traits, class Style, class Ramp>
typename Traits::Pixel Expected(const Style& style, const Ramp& ramp, int32_t x, int32_t y)
{
    const float t = style(x, y);
    ArgbColor colour;
    if constexpr (std::is_same_v<Ramp, TwoColorRamp>) colour = TwoAt(ramp, t);
    else colour = ThreeAt(ramp, t);
    typename Traits::Pixel out;
    Traits::FromColor(colour, out);
    return out;
}

template <class Traits, class Style, class Ramp>
void ExpectRowMatches(const Style& style, const Ramp& ramp, int32_t x0, int32_t y,
                      std::size_t count, const std::string& what)
{
    using Pixel = typename Traits::Pixel;
    const Pixel fence{7, 7, 7, 7};
    std::vector<Pixel> row(count + 2, fence);
    FillRun(style, ramp, x0, y, row.data() + 1, count);
    for (std::size_t i = 0; i < count; ++i) {
        const Pixel want = Expected<Traits>(style, ramp, x0 + int32_t(i), y);
        ASSERT_TRUE(SamePixel(want, row[i + 1]))
            << what << " depth " << Traits::kDepth << " at x=" << x0 + int32_t(i) << " y=" << y
            << " t=" << style(x0 + int32_t(i), y) << ": got " << Show(row[i + 1]) << " want "
            << Show(want);
    }
    ASSERT_EQ(std::memcmp(&row[0], &fence, sizeof fence), 0) << what << ": wrote before the run";
    ASSERT_EQ(std::memcmp(&row[count + 1], &fence, sizeof fence), 0)
        << what << ": wrote past the run";
}

template <class Style, class Ramp>
void ExpectAllDepths(const Style& style, const Ramp& ramp, int32_t x0, int32_t y,
                     std::size_t count, const std::string& what)
{
    ExpectRowMatches<Depth8>(style, ramp, x0, y, count, what);
    ExpectRowMatches<Depth16>(style, ramp, x0, y, count, what);
    ExpectRowMatches<DepthFloat>(style, ramp, x0, y, count, what);
}

template <class Ramp>
void ExpectEveryStyle(float x0, float y0, float x1, float y1, const Ramp& ramp, int32_t x,
                      int32_t y, std::size_t count, const std::string& what)
{
    for (int32_t kind = 1; kind <= 4; ++kind) {
        const GradientStyleFunction style = MakeStyleFunction(x0, y0, x1, y1, kind, StdFabs);
        std::visit([&](const auto& s) {
            ExpectAllDepths(s, ramp, x, y, count, what + " style " + std::to_string(kind));
        }, style);
    }
}

// A gradient point: mostly whole or fractional pixels, sometimes beyond
// any frame, not a number, infinite or huge.
float Point(std::mt19937& rng)
{
    switch (rng() % 12) {
    case 0: return Awkward(rng);
    case 1: return std::uniform_real_distribution<float>(-1e30f, 1e30f)(rng);
    case 2: return std::uniform_real_distribution<float>(-300.0f, 300.0f)(rng);
    default: return float(int32_t(rng() % 601) - 300);
    }
}

TEST(GradientFillRows, RandomGeometryAndRampsMatchThePerPixelRule)
{
    std::mt19937 rng(21);
    for (int round = 0; round < 300; ++round) {
        const float x0 = Point(rng), y0 = Point(rng);
        // Often a short or a degenerate gradient, so that positions cross
        // the ends and the middle inside a row.
        const float x1 = rng() % 4 == 0 ? x0 : Point(rng);
        const float y1 = rng() % 4 == 0 ? y0 : Point(rng);
        const int32_t x = int32_t(rng() % 601) - 300, y = int32_t(rng() % 601) - 300;
        const std::size_t count = rng() % 3 == 0 ? 200 + rng() % 200 : rng() % 40;
        const std::string what = "round " + std::to_string(round);
        if (round % 2 == 0) {
            ExpectEveryStyle(x0, y0, x1, y1, TwoColorRamp{Colour(rng), Colour(rng), Curve(rng)},
                             x, y, count, what + " two");
        } else {
            ExpectEveryStyle(x0, y0, x1, y1,
                             ThreeColorRamp{Colour(rng), Colour(rng), Colour(rng), Curve(rng)},
                             x, y, count, what + " three");
        }
    }
}

// A gradient from x = 0 to 100 puts pixels 0, 50 and 100 of every row at
// t = 0, 0.5 and 1 exactly (and radial and diamond give those at the same
// distances); ordinary colours, a full row of a large frame.
TEST(GradientFillRows, ExactStopsAndLongRows)
{
    const SmoothnessCurve curve{0.7f, 1.0f - 0.7f};
    const TwoColorRamp two{{1, 1, 0, 0}, {1, 1, 1, 1}, curve};
    const ThreeColorRamp three{{0.25f, 1, 0, 0}, {0.8f, 1, 1, 0}, {1, 0.3f, 1, 1}, curve};
    for (int32_t y : {-7, 0, 3}) {
        ExpectEveryStyle(0, 0, 100, 0, two, -20, y, 150, "horizontal two");
        ExpectEveryStyle(0, 0, 100, 0, three, -20, y, 150, "horizontal three");
    }
    ExpectEveryStyle(400, 300, 3200, 1900, three, 0, 1234, 3840, "frame row");
    ExpectEveryStyle(3200.5f, 1900.25f, 400, 300, two, 0, 17, 3840, "frame row backwards");
}

// The radial rows take the single-precision root where the style rounds the
// double-precision one: the same for every float (the double carries more
// than twice the digits). Checked across every binade, and on every sum of
// squares of small whole offsets.
TEST(GradientFillRows, SinglePrecisionRootEqualsTheRoundedDoubleRoot)
{
    for (uint32_t bits = 0; bits < 0x7f800000u; bits += 997u) {
        float v;
        std::memcpy(&v, &bits, sizeof v);
        ASSERT_EQ(std::sqrt(v), float(std::sqrt(double(v)))) << v;
    }
    for (int32_t p = 0; p < 2048; ++p)
        for (int32_t q = 0; q <= p; q += 3) {
            const float v = float(p) * float(p) + float(q) * float(q);
            ASSERT_EQ(std::sqrt(v), float(std::sqrt(double(v)))) << v;
        }
}

}  // namespace
}  // namespace Ombrix::GradientOverlay
