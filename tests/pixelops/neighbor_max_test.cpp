// The neighbourhood maximum against a brute-force window scan, at every depth,
// for rectangles inside, at the edges of, beyond and outside small worlds,
// radii up to beyond the world, and stripe counts from one to more than rows.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "pixelops/neighbor_max.h"
#include "neighbor_max_reference.h"
#include "test_world.h"

namespace Ombrix {
namespace {

using Test::BruteForce;
using Test::Units;
using Test::TestWorld;

// Both passes with their stripes run directly, as n iterations each; the
// maxima as the floats they stand for.
ScratchVector<float> RunInStripes(uint32_t depth, PF_EffectWorld* world, const PixelRect& rect,
                                uint32_t radius, int32_t n)
{
    NeighborMaxima out;   // stale contents of either depth must go
    // Both vectors start with leftover 7s: a leftover cell of the job's own depth would change the
    // values or their count, and one of the other depth would show up as an extra -1 from Units.
    out.cells8.assign(3, 7);
    out.cells16.assign(2, 7);
    // The job reads the settings through this pointer, so the settings must outlive the job; here
    // both live in the same scope.
    const NeighborMaxSettings settings{radius, rect, &out};
    // With no host data or suites, the stripes are run directly on this thread.
    NeighborMaxJob job(nullptr, nullptr, depth, world, &settings);
    // Every stripe of the column pass runs before BeginHorizontal; the row pass works from what
    // the column pass left. The third argument is true only for stripe 0.
    job.BeginVertical();
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(job.RunStripe(i, n, i == 0), PF_Err_NONE);
    job.BeginHorizontal();
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(job.RunStripe(i, n, i == 0), PF_Err_NONE);
    // Passing true reports that the row pass ran; the failed-column test below passes false
    // instead.
    job.Finish(true);
    return Units(out, depth);
}

template <class Traits>
class NeighborMaxTest : public ::testing::Test {};
using Depths = ::testing::Types<Depth8, Depth16, DepthFloat>;
TYPED_TEST_SUITE(NeighborMaxTest, Depths);

TYPED_TEST(NeighborMaxTest, MatchesBruteForceOnRandomWorlds)
{
    using Traits = TypeParam;
    // The seed is offset by the depth, so each depth gets its own alphas and every run repeats
    // them.
    std::mt19937 rng(1234 + Traits::kDepth);
    const struct { int32_t w, h; } sizes[] = {{1, 1}, {9, 7}, {17, 13}, {3, 20}};
    // A radius of 40 is larger than every size, so each window can reach the whole world.
    const uint32_t radii[] = {0, 1, 2, 3, 6, 40};
    for (const auto& size : sizes) {
        TestWorld<Traits> w(size.w, size.h);
        for (int32_t y = 0; y < size.h; ++y)
            for (int32_t x = 0; x < size.w; ++x) w.At(x, y).alpha = Test::RandomAlpha<Traits>(rng, 85);
        const PixelRect rects[] = {
            {0, 0, size.w, size.h},                                  // whole world
            {size.w / 3, size.h / 3, size.w - size.w / 3, size.h - size.h / 3},   // interior
            {0, 0, (size.w + 1) / 2, 1},                             // top-left corner strip
            {size.w - 1, size.h - 1, size.w, size.h},                // bottom-right pixel
            {-2, -3, size.w + 2, size.h + 1},                        // beyond every edge
            {size.w / 2, size.h / 2, size.w / 2, size.h},            // empty (no columns)
            {4, 5, 2, 1},                                            // inverted
            {size.w + 2, 0, size.w + 5, 2},                          // outside the world
        };
        for (const PixelRect& rect : rects) {
            for (uint32_t radius : radii) {
                // The expected maxima are computed once, because every stripe count must give the
                // same result.
                const ScratchVector<float> expected = BruteForce(w, rect, radius);
                // The last count gives more stripes than the world has rows or columns; for 9 x 7
                // that is 21 stripes, so some stripes get no work.
                for (int32_t n : {1, 3, size.h + size.w + 5}) {
                    SCOPED_TRACE(::testing::Message() << size.w << "x" << size.h << " rect "
                                 << rect.left << "," << rect.top << "," << rect.right << ","
                                 << rect.bottom << " R " << radius << " n " << n);
                    EXPECT_EQ(RunInStripes(Traits::kDepth, &w.world, rect, radius, n), expected);
                }
            }
        }
    }
}

TYPED_TEST(NeighborMaxTest, RunOnOneThreadDeliversTheSameAsStripes)
{
    using Traits = TypeParam;
    std::mt19937 rng(99);
    TestWorld<Traits> w(12, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x) w.At(x, y).alpha = Test::RandomAlpha<Traits>(rng, 70);
    // With radius 2, this rect's windows run past the right edge (11 + 2 > 12) and the top edge (1
    // - 2 < 0), so the cut at the world's edges is tested.
    const PixelRect rect{2, 1, 11, 9};
    NeighborMaxima out;
    const NeighborMaxSettings settings{2, rect, &out};
    NeighborMaxJob job(nullptr, nullptr, Traits::kDepth, &w.world, &settings);
    // Run(1) does both passes in order on the calling thread.
    ASSERT_EQ(job.Run(1), PF_Err_NONE);
    EXPECT_EQ(Units(out, Traits::kDepth), BruteForce(w, rect, 2));
}

TEST(NeighborMax, AFailedColumnPassStillDeliversTheColumnMaxima)
{
    TestWorld<Depth16> w(6, 5);
    std::mt19937 rng(8);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x) w.At(x, y).alpha = Ombrix::Test::RandomAlpha<Depth16>(rng, 50);
    // Rect rows 1..3 with radius 1 reach rows 0..4, all inside the 5-row world, so the expected
    // loop below needs no clipping.
    const PixelRect rect{1, 1, 5, 4};
    NeighborMaxima out;
    const NeighborMaxSettings settings{1, rect, &out};
    NeighborMaxJob job(nullptr, nullptr, kDepth16, &w.world, &settings);
    job.BeginVertical();
    job.RunStripe(0, 1, true);
    job.Finish(false);   // as after an abort: no row pass
    ScratchVector<float> expected;
    for (int32_t y = 1; y < 4; ++y) {
        for (int32_t x = 1; x < 5; ++x) {
            uint16_t m = 0;
            // Only the column window is taken, since the row pass never ran.
            for (int32_t yy = y - 1; yy <= y + 1; ++yy) m = std::max(m, w.At(x, yy).alpha);
            // A 16-bit cell stands for its value over 32768.
            expected.push_back(float(m) / 32768.0f);
        }
    }
    EXPECT_EQ(Units(out, kDepth16), expected);
}

TEST(NeighborMax, SingleOpaquePixelFillsItsSquare)
{
    TestWorld<Depth8> w(9, 9);
    w.At(4, 4).alpha = 255;
    // The pixel at (4, 4) with radius 2 fills columns and rows 2..6, split over two stripes.
    const ScratchVector<float> out = RunInStripes(kDepth8, &w.world, PixelRect{0, 0, 9, 9}, 2, 2);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(out[size_t(y * 9 + x)], (std::abs(x - 4) <= 2 && std::abs(y - 4) <= 2) ? 1.0f : 0.0f);
}

TEST(NeighborMax, FloatAlphasAreQuantisedAndClamped)
{
    TestWorld<DepthFloat> w(4, 1);
    const float alphas[] = {1.7f, -0.5f, NAN, 0.3f};
    for (int32_t x = 0; x < 4; ++x) w.At(x, 0).alpha = alphas[x];
    // Radius 0 leaves each pixel's own quantised alpha.
    const ScratchVector<float> out = RunInStripes(kDepthFloat, &w.world, PixelRect{0, 0, 4, 1}, 0, 1);
    // 1.7 clamps to 1, and -0.5 and NaN go to 0. For 0.3, 0.3 * 32768 + 0.5 = 9830.9, which
    // truncates to 9830, so the result is 9830 / 32768.
    EXPECT_EQ(out, (ScratchVector<float>{1.0f, 0.0f, 0.0f, float(int(0.3f * 32768.0f + 0.5f)) / 32768.0f}));
}

// Every alpha that reaches the maxima is held exactly by the integers they
// keep: each value on its own (radius 0) gives the hand-computed integer,
// and stands for the float the filter compares.
TEST(NeighborMax, MaximaHoldEveryAlphaExactly)
{
    {
        TestWorld<Depth8> w(4, 1);
        const uint8_t alphas[] = {0, 1, 254, 255};
        for (int32_t x = 0; x < 4; ++x) w.At(x, 0).alpha = alphas[x];
        NeighborMaxima out;
        const NeighborMaxSettings settings{0, PixelRect{0, 0, 4, 1}, &out};
        NeighborMaxJob job(nullptr, nullptr, kDepth8, &w.world, &settings);
        ASSERT_EQ(job.Run(1), PF_Err_NONE);
        // For 8-bit depth the maxima land only in cells8, unchanged at radius 0.
        EXPECT_EQ(out.cells8, (ScratchVector<uint8_t>{0, 1, 254, 255}));
        EXPECT_TRUE(out.cells16.empty());
        EXPECT_EQ(Units(out, kDepth8), BruteForce(w, settings.rect, 0));
    }
    {
        // Stored values beyond the full scale (a damaged layer) stay as they are.
        TestWorld<Depth16> w(8, 1);
        const uint16_t alphas[] = {0, 1, 63, 64, 32767, 32768, 32769, 65535};
        for (int32_t x = 0; x < 8; ++x) w.At(x, 0).alpha = alphas[x];
        NeighborMaxima out;
        const NeighborMaxSettings settings{0, PixelRect{0, 0, 8, 1}, &out};
        NeighborMaxJob job(nullptr, nullptr, kDepth16, &w.world, &settings);
        ASSERT_EQ(job.Run(1), PF_Err_NONE);
        // Values above 32768 stay in the cell, so their unit can exceed 1: 65535 gives about 2.0.
        EXPECT_EQ(out.cells16, (ScratchVector<uint16_t>{0, 1, 63, 64, 32767, 32768, 32769, 65535}));
        EXPECT_TRUE(out.cells8.empty());
        EXPECT_EQ(Units(out, kDepth16), BruteForce(w, settings.rect, 0));
        EXPECT_EQ(NeighborMaxUnit(uint16_t(65535)), 65535.0f / 32768.0f);
    }
    {
        const float inf = INFINITY;
        // Worked cases: 0.49 / 32768 gives q = 0.99, which truncates to 0; 1.5 / 32768 gives q =
        // 2.0, so 2; 1 - 0.5 / 32768 gives q = 32768, the top cell.
        const struct { float alpha; uint16_t cell; } cases[] = {
            {NAN, 0}, {-NAN, 0}, {-inf, 0}, {-1.0f, 0}, {-0.0f, 0}, {0.0f, 0}, {1e-40f, 0},
            {0.49f / 32768.0f, 0}, {0.5f / 32768.0f, 1}, {1.5f / 32768.0f, 2},
            {kPresentAlphaFloat, 64}, {0.5f, 16384}, {1.0f - 0.5f / 32768.0f, 32768},
            {1.0f, 32768}, {1.0000001f, 32768}, {2.0f, 32768}, {inf, 32768}};
        const int32_t n = int32_t(std::size(cases));
        TestWorld<DepthFloat> w(n, 1);
        for (int32_t x = 0; x < n; ++x) w.At(x, 0).alpha = cases[x].alpha;
        NeighborMaxima out;
        const NeighborMaxSettings settings{0, PixelRect{0, 0, n, 1}, &out};
        NeighborMaxJob job(nullptr, nullptr, kDepthFloat, &w.world, &settings);
        ASSERT_EQ(job.Run(1), PF_Err_NONE);
        // Float layers keep their quantised maxima in cells16, one cell per pixel.
        ASSERT_EQ(out.cells16.size(), std::size_t(n));
        for (int32_t x = 0; x < n; ++x)
            EXPECT_EQ(out.cells16[std::size_t(x)], cases[x].cell) << "alpha " << cases[x].alpha;
        EXPECT_EQ(Units(out, kDepthFloat), BruteForce(w, settings.rect, 0));
    }
    // The 8-bit quotients are those of the division.
    for (int c = 0; c < 256; ++c) EXPECT_EQ(NeighborMaxUnit(uint8_t(c)), float(c) / 255.0f) << c;
}

TEST(NeighborMax, SixteenBitFullScaleIsOne)
{
    TestWorld<Depth16> w(3, 3);
    // 32768 is the 16-bit full scale, so its unit is exactly 1; radius 1 spreads it to all nine
    // cells of the 3 x 3 world.
    w.At(1, 1).alpha = 32768;
    const ScratchVector<float> out = RunInStripes(kDepth16, &w.world, PixelRect{0, 0, 3, 3}, 1, 1);
    EXPECT_EQ(out, ScratchVector<float>(9, 1.0f));
}

TEST(NeighborMax, HugeRadiusAndMissingWorldStayBounded)
{
    TestWorld<Depth8> w(5, 4);
    w.At(0, 3).alpha = 17;
    // A radius far beyond the world takes the world's largest alpha everywhere.
    ScratchVector<float> out = RunInStripes(kDepth8, &w.world, PixelRect{0, 0, 5, 4}, 0xFFFFFFFFu, 2);
    EXPECT_EQ(out, ScratchVector<float>(20, 17.0f / 255.0f));
    // Without a world every cell is 0.
    out = RunInStripes(kDepth8, nullptr, PixelRect{0, 0, 3, 2}, 1, 1);
    EXPECT_EQ(out, ScratchVector<float>(6, 0.0f));
}

}  // namespace
}  // namespace Ombrix
