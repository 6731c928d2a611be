// Connected-part labelling against a flood fill on small random worlds at
// every depth, plus the shapes whose labels only meet late (U shapes) and the
// regions that are empty, inverted or reach outside the world.
#include <gtest/gtest.h>

#include <deque>

#include "pixelops/part_labels.h"
#include "test_world.h"

namespace Ombrix {
namespace {

using Test::TestWorld;

// The three overloads scale alpha to 0..1 the way each depth reads it: 8-bit divides by 255 (200
// gives 200/255), 16-bit multiplies by 1/32768 so 32768 gives exactly 1.0, and float passes
// through unchanged, including values outside 0..1 and NaN.
inline float Unit(uint8_t a) { return float(a) / 255.0f; }
inline float Unit(uint16_t a) { return float(a) * (1.0f / 32768.0f); }
inline float Unit(float a) { return a; }

// Part id per region pixel by breadth-first flood fill (-1 transparent) and
// the largest alpha of each part.
template <class Traits>
void FloodFill(const TestWorld<Traits>& w, const PixelRect& r, std::vector<int>& part,
               std::vector<float>& part_max)
{
    // Widths and heights are taken in 64 bits and clamped at zero, so an inverted rectangle yields
    // an empty part vector instead of a negative size.
    const int64_t width = std::max<int64_t>(int64_t(r.right) - r.left, 0);
    const int64_t height = std::max<int64_t>(int64_t(r.bottom) - r.top, 0);
    // Region pixels that fall outside the world count as absent, so a rectangle reaching past the
    // world gets -1 there.
    auto present = [&](int64_t col, int64_t row) {
        const int64_t x = r.left + col, y = r.top + row;
        if (x < 0 || y < 0 || x >= w.world.width || y >= w.world.height) return false;
        return Traits::Present(w.At(int32_t(x), int32_t(y)).alpha);
    };
    // Every region pixel starts as -1, meaning transparent or not yet reached; the same marker
    // also records which pixels have already been visited.
    part.assign(size_t(width * height), -1);
    part_max.clear();
    // The scan is in raster order. When width or height is zero, the loop never runs, so start %
    // width never divides by zero.
    for (int64_t start = 0; start < width * height; ++start) {
        if (part[size_t(start)] >= 0 || !present(start % width, start / width)) continue;
        // Part ids count up from 0 in the order of each part's first present pixel, because the id
        // is the number of parts found so far.
        const int id = int(part_max.size());
        float m = 0.0f;
        std::deque<int64_t> queue{start};
        // Pixels are marked when queued, not when popped, so each pixel enters the queue only
        // once.
        part[size_t(start)] = id;
        while (!queue.empty()) {
            const int64_t i = queue.front();
            queue.pop_front();
            const int64_t col = i % width, row = i / width;
            m = std::max(m, Unit(w.At(int32_t(r.left + col), int32_t(r.top + row)).alpha));
            // Only the four edge neighbours are followed, so pixels touching at a corner fall into
            // different parts.
            const int64_t next[4][2] = {{col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}};
            for (const auto& n : next) {
                // Neighbours outside the rectangle are skipped even when the world pixel there is
                // present, so parts are confined to the region.
                if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
                const int64_t j = n[1] * width + n[0];
                if (part[size_t(j)] >= 0 || !present(n[0], n[1])) continue;
                part[size_t(j)] = id;
                queue.push_back(j);
            }
        }
        part_max.push_back(m);
    }
}

// Compares labels with the flood fill without requiring equal numbering. Label 0 must have maximum
// 0, transparent pixels must carry kNoPartLabel, and each label must stay inside one flood-fill
// part and report that part's exact maximum. A part may carry several labels. Both outputs start
// non-empty, so leftover contents would fail the size checks.
template <class Traits>
void ExpectMatchesFloodFill(const TestWorld<Traits>& w, const PixelRect& r)
{
    ScratchVector<uint32_t> labels{5};
    ScratchVector<float> maxima{3.0f};
    ComputePartMaxima(Traits::kDepth, &w.world, r, labels, maxima);
    std::vector<int> part;
    std::vector<float> part_max;
    FloodFill(w, r, part, part_max);
    ASSERT_EQ(labels.size(), part.size());
    ASSERT_FALSE(maxima.empty());
    EXPECT_EQ(maxima[0], 0.0f);
    // Indexed by label, this holds the flood-fill part first seen under that label, or -1 if the
    // label has not been seen yet.
    std::vector<int64_t> label_part(maxima.size(), -1);   // each label lies in one part
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] < 0) {
            EXPECT_EQ(labels[i], kNoPartLabel) << i;
            continue;
        }
        ASSERT_GE(labels[i], 1u);
        ASSERT_LT(labels[i], maxima.size());
        int64_t& owner = label_part[labels[i]];
        if (owner < 0) owner = part[i];
        EXPECT_EQ(owner, part[i]) << "label " << labels[i] << " spans two parts";
        // The floats are compared exactly, so the maxima must come out bit-equal to Unit's scaling
        // for the depth.
        EXPECT_EQ(maxima[labels[i]], part_max[size_t(part[i])]) << i;
    }
}

template <class Traits>
class PartLabelsTest : public ::testing::Test {};
using Depths = ::testing::Types<Depth8, Depth16, DepthFloat>;
TYPED_TEST_SUITE(PartLabelsTest, Depths);

TYPED_TEST(PartLabelsTest, MatchesFloodFillOnRandomWorlds)
{
    using Traits = TypeParam;
    // The seed is fixed but differs by depth, so each depth gets its own world and a failure
    // repeats.
    std::mt19937 rng(77 + Traits::kDepth);
    // A higher share of zeros breaks the world into more, smaller parts.
    for (int zero_percent : {20, 45, 70}) {
        TestWorld<Traits> w(19, 15);
        for (int32_t y = 0; y < 15; ++y)
            for (int32_t x = 0; x < 19; ++x) w.At(x, y).alpha = Test::RandomAlpha<Traits>(rng, zero_percent);
        // The rectangles are the whole world, an inner sub-rectangle, one reaching 2 columns left
        // and 1 row above and past the right and bottom edges, and the single last column x = 18.
        const PixelRect rects[] = {{0, 0, 19, 15}, {3, 2, 12, 14}, {-2, -1, 21, 17}, {18, 0, 19, 15}};
        for (const PixelRect& r : rects) {
            SCOPED_TRACE(::testing::Message() << zero_percent << "% rect " << r.left << "," << r.top);
            ExpectMatchesFloodFill(w, r);
        }
    }
}

TEST(PartLabels, UShapeArmsShareTheirMaximum)
{
    // Two arms labelled apart in the top rows, joined by the bottom row.
    TestWorld<Depth8> w(5, 4);
    const char* rows[] = {"a...b", "a...b", "a...b", "aaaab"};
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x) w.At(x, y).alpha = rows[y][x] == '.' ? 0 : (rows[y][x] == 'b' ? 200 : 10);
    ScratchVector<uint32_t> labels;
    ScratchVector<float> maxima;
    // This call takes no rectangle. Here labels are indexed as row * 5 + column, so index 4 is
    // pixel (4, 0).
    ComputePartMaxima(kDepth8, &w.world, labels, maxima);
    // Pixel (0, 0) and pixel (4, 0) start apart and only meet through the bottom row "aaaab".
    // Their labels may stay 1 and 2, but both must report the merged part's maximum, the 200 of
    // the b column.
    EXPECT_EQ(labels[0], 1u);   // the first present pixel in raster order
    EXPECT_EQ(labels[4], 2u);
    EXPECT_EQ(maxima[1], 200.0f / 255.0f);
    EXPECT_EQ(maxima[2], 200.0f / 255.0f);
}

TEST(PartLabels, CornerContactKeepsPartsApart)
{
    // Two pixels meet only at a corner, so they get separate labels 1 and 2, and maxima[0] stays
    // 0.
    TestWorld<Depth8> w(2, 2);
    w.At(0, 0).alpha = 50;
    w.At(1, 1).alpha = 90;
    ScratchVector<uint32_t> labels;
    ScratchVector<float> maxima;
    ComputePartMaxima(kDepth8, &w.world, labels, maxima);
    EXPECT_EQ(labels, (ScratchVector<uint32_t>{1, kNoPartLabel, kNoPartLabel, 2}));
    EXPECT_EQ(maxima, (ScratchVector<float>{0.0f, 50.0f / 255.0f, 90.0f / 255.0f}));
}

// Native thresholds work as follows: any nonzero 8-bit alpha counts; 16-bit needs at least 64;
// float rejects 0.0019 and NaN but accepts 0.5/255. Scaled to 0..1, 16-bit 64 becomes 0.001953125,
// below 0.5/255, so it is absent. 65 becomes about 0.00198, so it is present.
TEST(PartLabels, PresenceThresholds)
{
    EXPECT_TRUE(Depth8::Present(1));
    EXPECT_FALSE(Depth8::Present(0));
    EXPECT_FALSE(Depth16::Present(63));
    EXPECT_TRUE(Depth16::Present(64));
    EXPECT_FALSE(DepthFloat::Present(0.0019f));
    EXPECT_TRUE(DepthFloat::Present(0.5f / 255.0f));
    EXPECT_FALSE(DepthFloat::Present(NAN));
    // Taken on the alpha scaled to 0..1 the 16-bit level is 65.
    EXPECT_FALSE(PresentAsUnit<Depth16>(64));
    EXPECT_TRUE(PresentAsUnit<Depth16>(65));
    EXPECT_TRUE(PresentAsUnit<Depth8>(1));
    EXPECT_FALSE(PresentAsUnit<Depth8>(0));
    EXPECT_EQ(PresentAsUnit<DepthFloat>(0.0019f), DepthFloat::Present(0.0019f));
}

// An empty 4 x 3 world gives 12 kNoPartLabel entries and only the reserved maximum. An inverted
// rectangle gives no labels even with a present pixel. Depth 7 leaves the outputs as they were.
TEST(PartLabels, EmptyAndInvertedRegions)
{
    TestWorld<Depth16> w(4, 3);
    ScratchVector<uint32_t> labels;
    ScratchVector<float> maxima;
    ComputePartMaxima(kDepth16, &w.world, labels, maxima);   // nothing present
    EXPECT_EQ(labels, ScratchVector<uint32_t>(12, kNoPartLabel));
    EXPECT_EQ(maxima, ScratchVector<float>{0.0f});
    w.At(1, 1).alpha = 32768;
    ComputePartMaxima(kDepth16, &w.world, PixelRect{3, 2, 1, 0}, labels, maxima);
    EXPECT_TRUE(labels.empty());
    EXPECT_EQ(maxima, ScratchVector<float>{0.0f});
    ComputePartMaxima(7, &w.world, labels, maxima);   // unknown depth: untouched
    EXPECT_TRUE(labels.empty());
}

}  // namespace
}  // namespace Ombrix
