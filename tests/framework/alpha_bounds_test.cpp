#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "framework/pixel.h"
#include "framework/worlds.h"
#include "test_world.h"

namespace Ombrix {
namespace {

using testing::TestWorld;

template <class Traits>
bool VisibleAt(TestWorld<Traits>& w, int32_t x, int32_t y)
{
    return Traits::Visible(w.at(x, y).alpha);
}

// The box by four scans along columns and rows, each narrowing the next.
template <class Traits>
PixelRect BruteForceBounds(TestWorld<Traits>& w)
{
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
    for (int32_t y = 0; y < H; ++y)
        if (row_has(y, left, W)) { top = y; break; }
    int32_t right = 0;
    for (int32_t x = W - 1; x >= left; --x)
        if (column_has(x, top, H)) { right = x; break; }
    int32_t bottom = 0;
    for (int32_t y = H - 1; y >= top; --y)
        if (row_has(y, left, right + 1)) { bottom = y; break; }
    return PixelRect{left, top, right + 1, bottom + 1};
}

template <class Traits>
typename Traits::Channel VisibleAlpha(std::mt19937& rng)
{
    if constexpr (std::is_same_v<Traits, DepthFloat>) {
        const float choices[] = {1.0f, 1e-7f, 0.5f};
        return choices[rng() % 3];
    } else {
        return typename Traits::Channel(1 + rng() % 200);
    }
}

template <class Traits>
typename Traits::Channel InvisibleAlpha(std::mt19937& rng)
{
    if constexpr (std::is_same_v<Traits, DepthFloat>) {
        const float choices[] = {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(), -0.0f};
        return choices[rng() % 4];
    } else {
        return 0;
    }
}

template <class Traits>
class AlphaBoundsTest : public ::testing::Test {};
using Depths = ::testing::Types<Depth8, Depth16, DepthFloat>;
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
        for (int k = 0; k < visible; ++k)
            w.at(int32_t(rng() % W), int32_t(rng() % H)).alpha = VisibleAlpha<TypeParam>(rng);
        const PixelRect want = BruteForceBounds(w);
        ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &w.world), want, "random");
        if (this->HasFailure()) return;
    }
}

TYPED_TEST(AlphaBoundsTest, SinglePixelAndLongRows)
{
    // Rows longer than one block of the scan, hits on both sides of a block edge.
    for (int32_t x : {0, 5, 15, 16, 17, 63, 99}) {
        TestWorld<TypeParam> w(100, 9);
        std::mt19937 rng(x);
        w.at(x, 7).alpha = VisibleAlpha<TypeParam>(rng);
        ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &w.world), PixelRect{x, 7, x + 1, 8},
                   "single");
    }
}

TYPED_TEST(AlphaBoundsTest, TransparentAndEmptyWorlds)
{
    TestWorld<TypeParam> w(7, 5);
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
    no_data.world.data = nullptr;
    ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, &no_data.world), PixelRect{0, 0, 0, 0},
               "no pixels");
    ExpectRect(AlphaBoundsForDepth(TypeParam::kDepth, nullptr), PixelRect{0, 0, 0, 0}, "null");
}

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
}

}  // namespace
}  // namespace Ombrix
