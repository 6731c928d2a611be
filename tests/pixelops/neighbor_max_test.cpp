// The neighbourhood maximum against a brute-force window scan, at every depth,
// for rectangles inside, at the edges of, beyond and outside small worlds,
// radii up to beyond the world, and stripe counts from one to more than rows.
#include <gtest/gtest.h>

#include <cmath>

#include "pixelops/neighbor_max.h"
#include "neighbor_max_reference.h"
#include "test_world.h"

namespace Ombrix {
namespace {

using Test::BruteForce;
using Test::TestWorld;

// Both passes with their stripes run directly, as n iterations each.
ScratchVector<float> RunInStripes(uint32_t depth, PF_EffectWorld* world, const PixelRect& rect,
                                uint32_t radius, int32_t n)
{
    ScratchVector<float> out{7.0f};   // stale contents must go
    const NeighborMaxSettings settings{radius, rect, &out};
    NeighborMaxJob job(nullptr, nullptr, depth, world, &settings);
    job.BeginVertical();
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(job.RunStripe(i, n, i == 0), PF_Err_NONE);
    job.BeginHorizontal();
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(job.RunStripe(i, n, i == 0), PF_Err_NONE);
    job.Finish(true);
    return out;
}

template <class Traits>
class NeighborMaxTest : public ::testing::Test {};
using Depths = ::testing::Types<Depth8, Depth16, DepthFloat>;
TYPED_TEST_SUITE(NeighborMaxTest, Depths);

TYPED_TEST(NeighborMaxTest, MatchesBruteForceOnRandomWorlds)
{
    using Traits = TypeParam;
    std::mt19937 rng(1234 + Traits::kDepth);
    const struct { int32_t w, h; } sizes[] = {{1, 1}, {9, 7}, {17, 13}, {3, 20}};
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
                const ScratchVector<float> expected = BruteForce(w, rect, radius);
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
    const PixelRect rect{2, 1, 11, 9};
    ScratchVector<float> out;
    const NeighborMaxSettings settings{2, rect, &out};
    NeighborMaxJob job(nullptr, nullptr, Traits::kDepth, &w.world, &settings);
    ASSERT_EQ(job.Run(1), PF_Err_NONE);
    EXPECT_EQ(out, BruteForce(w, rect, 2));
}

TEST(NeighborMax, AFailedColumnPassStillDeliversTheColumnMaxima)
{
    TestWorld<Depth16> w(6, 5);
    std::mt19937 rng(8);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x) w.At(x, y).alpha = Ombrix::Test::RandomAlpha<Depth16>(rng, 50);
    const PixelRect rect{1, 1, 5, 4};
    ScratchVector<float> out;
    const NeighborMaxSettings settings{1, rect, &out};
    NeighborMaxJob job(nullptr, nullptr, kDepth16, &w.world, &settings);
    job.BeginVertical();
    job.RunStripe(0, 1, true);
    job.Finish(false);   // as after an abort: no row pass
    ScratchVector<float> expected;
    for (int32_t y = 1; y < 4; ++y) {
        for (int32_t x = 1; x < 5; ++x) {
            uint16_t m = 0;
            for (int32_t yy = y - 1; yy <= y + 1; ++yy) m = std::max(m, w.At(x, yy).alpha);
            expected.push_back(float(m) / 32768.0f);
        }
    }
    EXPECT_EQ(out, expected);
}

TEST(NeighborMax, SingleOpaquePixelFillsItsSquare)
{
    TestWorld<Depth8> w(9, 9);
    w.At(4, 4).alpha = 255;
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
    const ScratchVector<float> out = RunInStripes(kDepthFloat, &w.world, PixelRect{0, 0, 4, 1}, 0, 1);
    EXPECT_EQ(out, (ScratchVector<float>{1.0f, 0.0f, 0.0f, float(int(0.3f * 32768.0f + 0.5f)) / 32768.0f}));
}

TEST(NeighborMax, SixteenBitFullScaleIsOne)
{
    TestWorld<Depth16> w(3, 3);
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
