// The run colouring of the two- and three-colour sources against the plain
// per-position rule, bit for bit, on random positions and colours with the
// awkward values mixed in (NaN, infinities, -0, the ends and the middle,
// their neighbours), and at every run length around the vector widths.
// A NaN must stay a NaN, but its sign and payload are whichever operand the
// processor passes on, which the compiler may order either way in scalar
// and vector code alike; so NaNs compare as equal to each other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "gradient_run_colors.h"

namespace Ombrix::GradientOverlay {
namespace {

ArgbColor Mix(const ArgbColor& a, const ArgbColor& b, float u)
{
    const float v = 1.0f - u;
    return ArgbColor{v * a.alpha + u * b.alpha, v * a.red + u * b.red, v * a.green + u * b.green,
                     v * a.blue + u * b.blue};
}

ArgbColor TwoAt(const TwoColorRamp& r, float t)
{
    if (t <= 0.0f) return r.first;
    if (t >= 1.0f) return r.last;
    return Mix(r.first, r.last, r.curve(t));
}

ArgbColor ThreeAt(const ThreeColorRamp& r, float t)
{
    if (t <= 0.0f) return r.first;
    if (t < 0.5f) return Mix(r.first, r.middle, r.curve(2.0f * t));
    if (t >= 1.0f) return r.last;
    return Mix(r.middle, r.last, r.curve(2.0f * (t - 0.5f)));
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float Awkward(std::mt19937& rng)
{
    static const float kValues[] = {kNaN, -kNaN, kInf, -kInf, 0.0f, -0.0f, 1.0f, 0.5f,
                                    std::nextafter(0.5f, 0.0f), std::nextafter(0.5f, 1.0f),
                                    std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f),
                                    std::nextafter(0.0f, 1.0f), std::nextafter(0.0f, -1.0f),
                                    std::numeric_limits<float>::max(), 1e-30f};
    return kValues[rng() % (sizeof(kValues) / sizeof(kValues[0]))];
}

float Position(std::mt19937& rng)
{
    if (rng() % 5 == 0) return Awkward(rng);
    return std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng);
}

ArgbColor Colour(std::mt19937& rng)
{
    auto channel = [&] {
        if (rng() % 11 == 0) return Awkward(rng);
        return std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng);
    };
    return ArgbColor{channel(), channel(), channel(), channel()};
}

SmoothnessCurve Curve(std::mt19937& rng)
{
    static const float kEdges[] = {0.0f, 1.0f, 0.5f, kNaN};
    const float s = rng() % 4 == 0 ? kEdges[rng() % 4]
                                   : std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    return SmoothnessCurve{s, 1.0f - s};
}

bool SameChannel(float a, float b)
{
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;   // tells -0 from 0
}

bool SameColour(const ArgbColor& a, const ArgbColor& b)
{
    return SameChannel(a.alpha, b.alpha) && SameChannel(a.red, b.red) &&
           SameChannel(a.green, b.green) && SameChannel(a.blue, b.blue);
}

template <class Ramp, class At>
void ExpectSameAsEachPosition(const Ramp& ramp, At at, const std::vector<float>& t)
{
    std::vector<ArgbColor> run(t.size() + 1, ArgbColor{7, 7, 7, 7});
    ColorsOfRun(ramp, t.data(), run.data(), t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const ArgbColor want = at(ramp, t[i]);
        ASSERT_TRUE(SameColour(want, run[i]))
            << "t=" << t[i] << " at " << i << " of " << t.size() << ": got " << run[i].alpha
            << "," << run[i].red << "," << run[i].green << "," << run[i].blue << " want "
            << want.alpha << "," << want.red << "," << want.green << "," << want.blue;
    }
    const ArgbColor untouched{7, 7, 7, 7};
    EXPECT_EQ(std::memcmp(&untouched, &run[t.size()], sizeof untouched), 0) << "wrote past the run";
}

TEST(GradientRunColors, TwoColoursMatchThePerPositionRule)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        const TwoColorRamp ramp{Colour(rng), Colour(rng), Curve(rng)};
        std::vector<float> t(std::size_t(round % 70));
        for (float& v : t) v = Position(rng);
        ExpectSameAsEachPosition(ramp, TwoAt, t);
    }
}

TEST(GradientRunColors, ThreeColoursMatchThePerPositionRule)
{
    std::mt19937 rng(12);
    for (int round = 0; round < 400; ++round) {
        const ThreeColorRamp ramp{Colour(rng), Colour(rng), Colour(rng), Curve(rng)};
        std::vector<float> t(std::size_t(round % 70));
        for (float& v : t) v = Position(rng);
        ExpectSameAsEachPosition(ramp, ThreeAt, t);
    }
}

// Every float between the ends at a fine step, and a long run, with ordinary
// colours: the common case, in full.
TEST(GradientRunColors, DenseSweepOfPositions)
{
    const SmoothnessCurve curve{0.7f, 1.0f - 0.7f};
    const TwoColorRamp two{{1, 1, 0, 0}, {1, 1, 1, 1}, curve};
    const ThreeColorRamp three{{1, 1, 0, 0}, {0.8f, 1, 1, 0}, {1, 1, 1, 1}, curve};
    std::vector<float> t;
    for (float v = -0.01f; v < 1.01f; v = std::nextafter(v + 1e-5f, 2.0f)) t.push_back(v);
    ExpectSameAsEachPosition(two, TwoAt, t);
    ExpectSameAsEachPosition(three, ThreeAt, t);
}

}  // namespace
}  // namespace Ombrix::GradientOverlay
