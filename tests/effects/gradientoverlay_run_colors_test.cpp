// The run colouring of the two- and three-colour sources against the plain
// per-position rule, bit for bit, on random positions and colours with the
// awkward values mixed in (NaN, infinities, -0, the ends and the middle,
// their neighbours), and at every run length around the vector widths.
// NaNs compare as equal to each other (see SameChannel).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "gradient_ramp_reference.h"
#include "gradient_run_colors.h"

namespace Ombrix::GradientOverlay {
namespace {

using namespace Reference;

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
