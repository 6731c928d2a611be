/*
 * Checks AlphaBoundsForDepth and HolderAlphaBounds at 8-bit, 16-bit and float depth against
 * BruteForceBounds, a slow box built from Traits::Visible on each pixel's alpha. Random sparse
 * worlds, single pixels along long rows and empty, sizeless or null worlds cover the one-thread
 * call. The banded, multi-threaded call is then held to the one-thread answer for many band
 * heights and thread counts. TestThreads supplies those threads: it runs the worker on count - 1
 * new threads and joins them all before returning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "framework/pixels/pixel.h"
#include "framework/pixels/worlds.h"
#include "test_world.h"

namespace Ombrix {
namespace {

using testing::TestWorld;

// Visibility depends only on alpha, judged by Traits::Visible, so noise in the colour channels
// cannot move the box.
template <class Traits>
bool VisibleAt(TestWorld<Traits>& w, int32_t x, int32_t y)
{
    return Traits::Visible(w.at(x, y).alpha);
}

// The box by four scans along columns and rows, each narrowing the next.
template <class Traits>
PixelRect BruteForceBounds(TestWorld<Traits>& w)
{
    // Each scan covers only what the previous ones left open, and the box is half-open: one
    // visible pixel at (3,2) gives left 3, top 2, right 3, bottom 2, so {3, 2, 4, 3}. A fully
    // transparent W x H world finds nothing: left stays W and top stays H, the right and bottom
    // loops never run and leave 0, giving {W, H, 1, 1}.
    const int32_t W = w.world.width, H = w.world.height;
    auto column_has = [&](int32_t x, int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y)
            if (VisibleAt(w, x, y)) return true;
        return false;
    };
    auto row_has = [&](int32_t y, int32_t x0, int32_t x1) {
        for (int32_t x = x0; x < x1; ++x)
            if (VisibleAt(w, x, y)) return true;
        return false;
    };
    int32_t left = W;
    for (int32_t x = 0; x < W; ++x)
        if (column_has(x, 0, H)) { left = x; break; }
    int32_t top = H;
    // Rows are scanned only from left onward, which loses nothing because no visible pixel lies
    // left of it.
    for (int32_t y = 0; y < H; ++y)
        if (row_has(y, left, W)) { top = y; break; }
    int32_t right = 0;
    for (int32_t x = W - 1; x >= left; --x)
        if (column_has(x, top, H)) { right = x; break; }
    int32_t bottom = 0;
    // The bottom scan needs only the columns left through right.
    for (int32_t y = H - 1; y >= top; --y)
        if (row_has(y, left, right + 1)) { bottom = y; break; }
    return PixelRect{left, top, right + 1, bottom + 1};
}

template <class Traits>
typename Traits::Channel VisibleAlpha(std::mt19937& rng)
{
    // The float choices include a tiny positive 1e-7 and 0.5 besides 1.0.
    if constexpr (std::is_same_v<Traits, DepthFloat>) {
        const float choices[] = {1.0f, 1e-7f, 0.5f};
        return choices[rng() % 3];
    } else {
        // The value runs from 1 to 200, so it fits the 8-bit channel as well as the 16-bit one.
        return typename Traits::Channel(1 + rng() % 200);
    }
}

template <class Traits>
typename Traits::Channel InvisibleAlpha(std::mt19937& rng)
{
    if constexpr (std::is_same_v<Traits, DepthFloat>) {
        // Zero, a negative value, NaN and -0.0. The brute force judges each with Traits::Visible,
        // so the bounds under test must treat them the same way.
        const float choices[] = {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(), -0.0f};
        return choices[rng() % 4];
    } else {
        return 0;
    }
}

template <class Traits>
class AlphaBoundsTest : public ::testing::Test {};
using Depths = ::testing::Types<Depth8, Depth16, DepthFloat>;
// Every typed test below runs once for each of Depth8, Depth16 and DepthFloat.
TYPED_TEST_SUITE(AlphaBoundsTest, Depths);

void ExpectRect(const PixelRect& got, const PixelRect& want, const char* what)
{
    EXPECT_EQ(got.left, want.left) << what;
    EXPECT_EQ(got.top, want.top) << what;
    EXPECT_EQ(got.right, want.right) << what;
    EXPECT_EQ(got.bottom, want.bottom) << what;
}

TYPED_TEST(AlphaBoundsTest, MatchesColumnScansOnRandomWorlds)
{
    std::mt19937 rng(1234);
    // Worlds run 1 to 40 pixels wide and 1 to 12 high, over 600 rounds.
    for (int round = 0; round < 600; ++round) {
        const int32_t W = 1 + int32_t(rng() % 40), H = 1 + int32_t(rng() % 12);
        TestWorld<TypeParam> w(W, H, int32_t(rng() % 4));
        // Sparse worlds, so that boxes of every shape come up; the colour
        // channels carry noise that must not count.
        const int visible = int(rng() % 5);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                w.at(x, y).alpha = InvisibleAlpha<TypeParam>(rng);
                w.at(x, y).red = typename TypeParam::Channel(rng() % 100);
            }
        // Up to four pixels are made visible, and they may land on the same spot. A round that
        // draws zero tests the transparent box.
        for (int k = 0; k < visible; ++k)
            w.at(int32_t(rng() % W), int32_t(rng() % H)).alpha = VisibleAlpha<TypeParam>(rng);
        const PixelRect want = BruteForceBounds(w);
        ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &w.world), want, "random");
        // The test stops at the first failing round rather than repeat the report for every later
        // one.
        if (this->HasFailure()) return;
    }
}

TYPED_TEST(AlphaBoundsTest, SinglePixelAndLongRows)
{
    // Rows longer than one block of the scan, hits on both sides of a block edge.
    for (int32_t x : {0, 5, 15, 16, 17, 63, 99}) {
        TestWorld<TypeParam> w(100, 9);
        // Seeding with x gives each case its own visible alpha.
        std::mt19937 rng(x);
        w.at(x, 7).alpha = VisibleAlpha<TypeParam>(rng);
        ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &w.world), PixelRect{x, 7, x + 1, 8},
                   "single");
    }
}

TYPED_TEST(AlphaBoundsTest, TransparentAndEmptyWorlds)
{
    TestWorld<TypeParam> w(7, 5);
    // This is the brute force's empty result {W, H, 1, 1}. It differs from the all-zero box
    // returned for worlds with no size, no pixels or no world.
    ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &w.world), PixelRect{7, 5, 1, 1},
               "transparent");
    TestWorld<TypeParam> one(1, 1);
    ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &one.world), PixelRect{1, 1, 1, 1}, "1x1");

    for (auto [W, H] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        TestWorld<TypeParam> empty(W, H);
        ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &empty.world), PixelRect{0, 0, 0, 0},
                   "no size");
    }
    TestWorld<TypeParam> no_data(4, 4);
    // The world keeps a 4x4 size but has no pixel data.
    no_data.world.data = nullptr;
    ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &no_data.world), PixelRect{0, 0, 0, 0},
               "no pixels");
    ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, nullptr), PixelRect{0, 0, 0, 0}, "null");
}

// Threads of the test's own: worker() on count - 1 new threads at once; the
// bounds then run it once more on this thread. A count of 0 runs it nowhere,
// leaving every band to that last call.
SharedWorkers TestThreads(int count)
{
    return [count](int32_t, const std::function<void()>& worker) {
        std::vector<std::thread> pool;
        for (int i = 1; i < count; ++i) pool.emplace_back(worker);
        // Joining before returning means every extra worker has finished when the shared call
        // returns.
        for (std::thread& t : pool) t.join();
    };
}

// The banded box against the one-thread box, for every thread count and the
// given band heights (0: the default choice).
template <class Traits>
void ExpectBandedBoundsMatch(TestWorld<Traits>& w, const char* what,
                             std::initializer_list<int32_t> bands = {0, 1, 2, 3, 7, 16, 1000})
{
    // The reference box comes from the call without workers or a band height.
    const PixelRect want = AlphaBoundsForDepth(Traits::kDepth, &w.world);
    // Counts 0 and 1 both start no new thread, and 8 runs more workers than some worlds have
    // bands.
    for (int threads : {0, 1, 2, 3, 8})
        for (int32_t band_rows : bands) {
            const PixelRect got =
                AlphaBoundsForDepth(Traits::kDepth, &w.world, TestThreads(threads), band_rows);
            EXPECT_EQ(got.left, want.left) << what << " threads " << threads << " bands " << band_rows;
            EXPECT_EQ(got.top, want.top) << what << " threads " << threads << " bands " << band_rows;
            EXPECT_EQ(got.right, want.right) << what << " threads " << threads << " bands " << band_rows;
            EXPECT_EQ(got.bottom, want.bottom) << what << " threads " << threads << " bands " << band_rows;
        }
}

TYPED_TEST(AlphaBoundsTest, SharedOverThreadsGivesTheOneThreadBox)
{
    std::mt19937 rng(77);
    for (int round = 0; round < 60; ++round) {
        // Worlds here reach 40 rows, so several bands of every tried height fit.
        const int32_t W = 1 + int32_t(rng() % 45), H = 1 + int32_t(rng() % 40);
        TestWorld<TypeParam> w(W, H, int32_t(rng() % 4));
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) w.at(x, y).alpha = InvisibleAlpha<TypeParam>(rng);
        const int visible = int(rng() % 6);
        for (int k = 0; k < visible; ++k)
            w.at(int32_t(rng() % W), int32_t(rng() % H)).alpha = VisibleAlpha<TypeParam>(rng);
        // Single-row bands and one more height drawn at random: each round
        // starts threads for every band height it tries.
        const int32_t heights[] = {0, 2, 3, 7, 16, 1000};
        ExpectBandedBoundsMatch(w, "random", {1, heights[rng() % 6]});
        if (this->HasFailure()) return;
    }

    // Edge cases: transparent, one pixel in each corner, full, odd sizes.
    for (auto [W, H] : {std::pair{1, 1}, std::pair{1, 17}, std::pair{33, 1}, std::pair{31, 29}}) {
        TestWorld<TypeParam> empty(W, H);
        ExpectBandedBoundsMatch(empty, "transparent");
        // The four corners and the centre each test one box edge, or none, lying on the world's
        // border.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{W - 1, 0}, std::pair{0, H - 1},
                            std::pair{W - 1, H - 1}, std::pair{W / 2, H / 2}}) {
            TestWorld<TypeParam> one(W, H);
            one.at(x, y).alpha = VisibleAlpha<TypeParam>(rng);
            // Four band heights per pixel instead of seven, since every height starts threads
            // again for each of the 20 worlds.
            ExpectBandedBoundsMatch(one, "one pixel", {0, 1, 2, 1000});
        }
        TestWorld<TypeParam> full(W, H);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) full.at(x, y).alpha = VisibleAlpha<TypeParam>(rng);
        ExpectBandedBoundsMatch(full, "full");
    }

    // Large enough for the default choice to share the rows out: a sparse
    // scatter, whose box edges lie in different bands.
    TestWorld<TypeParam> large(701, 389);
    // Each of the four pixels sets a different edge: top at row 3, left at column 2, right at
    // column 699 and bottom at row 387.
    for (auto [x, y] : {std::pair{350, 3}, std::pair{2, 200}, std::pair{699, 201},
                        std::pair{400, 387}})
        large.at(x, y).alpha = VisibleAlpha<TypeParam>(rng);
    ExpectBandedBoundsMatch(large, "large");
    TestWorld<TypeParam> large_empty(701, 389);
    ExpectBandedBoundsMatch(large_empty, "large transparent");
}

TYPED_TEST(AlphaBoundsTest, SharedOverThreadsWithoutPixels)
{
    // Sizeless and null input gives the all-zero box even with workers and one-row bands.
    for (auto [W, H] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        TestWorld<TypeParam> empty(W, H);
        ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &empty.world, TestThreads(3), 1),
                   PixelRect{0, 0, 0, 0}, "no size");
    }
    TestWorld<TypeParam> no_data(4, 4);
    no_data.world.data = nullptr;
    ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &no_data.world, TestThreads(3), 1),
               PixelRect{0, 0, 0, 0}, "no pixels");
    ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, nullptr, TestThreads(3), 1),
               PixelRect{0, 0, 0, 0}, "null");
    // No threads at all: this thread scans every band.
    TestWorld<TypeParam> w(9, 9);
    std::mt19937 rng(5);
    w.at(4, 6).alpha = VisibleAlpha<TypeParam>(rng);
    // A default-constructed SharedWorkers, with band height 2 and with the default, must still
    // give the single pixel's box {4, 6, 5, 7}.
    ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &w.world, SharedWorkers(), 2),
               PixelRect{4, 6, 5, 7}, "no threads");
    ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &w.world, SharedWorkers()),
               PixelRect{4, 6, 5, 7}, "no threads, default bands");
}

// HolderAlphaBounds takes the depth as a number. Depth 3 matches none of the depths, so both that
// and the banded call answer with the all-zero box, as do an empty holder and a null one.
TEST(AlphaBounds, HolderAndUnknownDepth)
{
    TestWorld<Depth8> w(10, 10);
    w.at(5, 7).alpha = 9;
    WorldHolder holder(&w.world);
    ExpectRect(HolderAlphaBounds(&holder, kDepth8), PixelRect{5, 7, 6, 8}, "holder");
    ExpectRect(HolderAlphaBounds(&holder, 3), PixelRect{0, 0, 0, 0}, "depth 3");
    WorldHolder empty;
    ExpectRect(HolderAlphaBounds(&empty, kDepth8), PixelRect{0, 0, 0, 0}, "empty holder");
    ExpectRect(HolderAlphaBounds(nullptr, kDepth8), PixelRect{0, 0, 0, 0}, "no holder");
    ExpectRect(AlphaBoundsForDepth(3, &w.world, TestThreads(2), 1), PixelRect{0, 0, 0, 0},
               "depth 3, shared");
}

}  // namespace
}  // namespace Ombrix
