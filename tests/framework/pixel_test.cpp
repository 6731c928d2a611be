/*
 * Pins the per-pixel conversions from a float ArgbColor to 8-bit, 16-bit and float host pixels to
 * hand-computed values, then checks the PixelRect helpers. The channel table is applied to each of
 * the four channels in turn while the other three stay at 0.25, so a conversion that mixes up
 * channels fails too. Rectangle sizes are checked against 64-bit differences up to the int32
 * limits, and Intersect against a pixel-by-pixel membership scan.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/pixels/pixel.h"

namespace Ombrix {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The 16-bit full value is 32768. So 0.002 gives 0.002 × 255 + 0.5 = 1.01, truncated to 1, and
// 0.002 × 32768 + 0.5 = 66.04, truncated to 66, while 1/65536 gives 0.5 + 0.5 = 1 at 16 bits.
struct ChannelCase {
    float in;
    uint8_t out8;
    uint16_t out16;
};

// Hand-computed: v = c x scale + 0.5 in single precision, clamped, truncated.
const ChannelCase kChannelCases[] = {
    {0.0f, 0, 0},          {1.0f, 255, 32768},      {0.5f, 128, 16384},
    {0.001f, 0, 33},       {0.002f, 1, 66},         {-0.1f, 0, 0},
    {1.2f, 255, 32768},    {kNaN, 0, 0},            {kInf, 255, 32768},
    {-kInf, 0, 0},         {127.0f / 255.0f, 127, 16320}, {1.0f / 65536.0f, 0, 1},
    {-0.0f, 0, 0},
};

TEST(PixelConversion, ChannelTableAtEveryChannel)
{
    for (const ChannelCase& c : kChannelCases) {
        for (int channel = 0; channel < 4; ++channel) {
            ArgbColor color{0.25f, 0.25f, 0.25f, 0.25f};
            (&color.alpha)[channel] = c.in;
            PF_Pixel8 p8;
            PF_Pixel16 p16;
            ToPixel8(color, p8);
            ToPixel16(color, p16);
            // Channels are indexed as consecutive fields from alpha, in the same order as
            // ArgbColor's.
            EXPECT_EQ((&p8.alpha)[channel], c.out8) << "in " << c.in << " channel " << channel;
            EXPECT_EQ((&p16.alpha)[channel], c.out16) << "in " << c.in << " channel " << channel;
            // The untouched channels: 0.25 x 255 + 0.5 = 64.25, 0.25 x 32768 + 0.5.
            EXPECT_EQ((&p8.alpha)[(channel + 1) % 4], 64);
            EXPECT_EQ((&p16.alpha)[(channel + 1) % 4], 8192);
        }
    }
}

TEST(PixelConversion, MixedColourAtThreeDepths)
{
    // Alpha 1.2 clamps to the top and red -0.1 to 0. Green 0.5 gives 127.5 + 0.5 = 128, and 16384
    // + 0.5 truncates to 16384.
    const ArgbColor c{1.2f, -0.1f, 0.5f, 1.0f};
    PF_Pixel8 p8;
    ToPixel8(c, p8);
    EXPECT_EQ(p8.alpha, 255);
    EXPECT_EQ(p8.red, 0);
    EXPECT_EQ(p8.green, 128);
    EXPECT_EQ(p8.blue, 255);
    PF_Pixel16 p16;
    ToPixel16(c, p16);
    EXPECT_EQ(p16.alpha, 32768);
    EXPECT_EQ(p16.red, 0);
    EXPECT_EQ(p16.green, 16384);
    EXPECT_EQ(p16.blue, 32768);
    PF_PixelFloat pf;
    ToPixelFloat(c, pf);
    // The float output clamps only alpha, so red keeps its -0.1.
    EXPECT_EQ(pf.alpha, 1.0f);
    EXPECT_EQ(pf.red, -0.1f);
    EXPECT_EQ(pf.green, 0.5f);
    EXPECT_EQ(pf.blue, 1.0f);
}

TEST(PixelConversion, FloatKeepsColourRangeAndHoldsAlpha)
{
    struct Case {
        float alpha_in, alpha_out;
    };
    // NaN alpha becomes 0 and infinities clamp to 0 or 1, while the colour values 2.5, NaN and -7
    // pass through unchanged.
    const Case cases[] = {{-0.5f, 0.0f}, {kNaN, 0.0f}, {0.25f, 0.25f}, {3.0f, 1.0f},
                          {kInf, 1.0f},  {-kInf, 0.0f}};
    for (const Case& c : cases) {
        PF_PixelFloat out;
        ToPixelFloat(ArgbColor{c.alpha_in, 2.5f, kNaN, -7.0f}, out);
        EXPECT_EQ(out.alpha, c.alpha_out) << c.alpha_in;
        EXPECT_EQ(out.red, 2.5f);
        // NaN never compares equal, so it is checked with isnan.
        EXPECT_TRUE(std::isnan(out.green));
        EXPECT_EQ(out.blue, -7.0f);
    }
}

TEST(PixelConversion, HostRectCopiesFields)
{
    PF_LRect out;
    // Fields are copied in the order left, top, right, bottom, and an inverted rectangle is not
    // reordered.
    ToHostRect(PixelRect{-3, 4, 5, -6}, out);
    EXPECT_EQ(out.left, -3);
    EXPECT_EQ(out.top, 4);
    EXPECT_EQ(out.right, 5);
    EXPECT_EQ(out.bottom, -6);
    const PixelRect back = FromHostRect(out);
    EXPECT_EQ(back.left, -3);
    EXPECT_EQ(back.bottom, -6);
}

// Width, height and emptiness against a plain 64-bit count of the covered
// columns and rows, on rectangles whose sides reach the 32-bit limits.
TEST(PixelRectOps, SizeAndEmptinessAgainstCountedSpan)
{
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    const int32_t sides[] = {lo, lo + 1, -7, -1, 0, 1, 3, 100, hi - 1, hi};
    for (int32_t a : sides) {
        for (int32_t b : sides) {
            // Left a, top b, right b, bottom a: one of b − a and a − b is never positive, so every
            // rectangle here is empty. Width and Height must clamp the negative side to 0 while
            // the other keeps its full span, up to 4294967295 for a = min and b = max.
            const PixelRect r{a, b, b, a};
            const int64_t across = std::max<int64_t>(int64_t(b) - a, 0);
            const int64_t down = std::max<int64_t>(int64_t(a) - b, 0);
            EXPECT_EQ(r.Width(), across) << a << " " << b;
            EXPECT_EQ(r.Height(), down) << a << " " << b;
            EXPECT_EQ(r.Empty(), across == 0 || down == 0) << a << " " << b;
        }
    }
}

// Intersection against a pixel-by-pixel membership test on small rectangles.
TEST(PixelRectOps, IntersectHoldsExactlyTheSharedPixels)
{
    // Includes a zero-width rectangle and an inverted one, both of which must intersect to
    // nothing.
    const PixelRect rects[] = {{0, 0, 5, 4},  {2, -1, 7, 2}, {6, 0, 9, 9},
                               {3, 3, 3, 8},  {-2, -2, 1, 1}, {4, 5, 1, 2}};
    auto inside = [](const PixelRect& r, int x, int y) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    };
    for (const PixelRect& a : rects) {
        for (const PixelRect& b : rects) {
            const PixelRect c = a.Intersect(b);
            int64_t shared = 0;
            // The scan from -4 to 10 covers every coordinate the rectangles use.
            for (int y = -4; y < 11; ++y)
                for (int x = -4; x < 11; ++x) {
                    const bool both = inside(a, x, y) && inside(b, x, y);
                    EXPECT_EQ(inside(c, x, y), both);
                    shared += both;
                }
            // An area equal to the count also rules out an intersection reaching beyond the
            // scanned grid.
            EXPECT_EQ(c.Width() * c.Height(), shared);
            EXPECT_EQ(c.Empty(), shared == 0);
        }
    }
    // Clipping left -3 and right 9 against WorldRect(7, 5) gives 0 and 7.
    EXPECT_EQ(WorldRect(7, 5).Intersect(PixelRect{-3, 2, 9, 4}).left, 0);
    EXPECT_EQ(WorldRect(7, 5).Intersect(PixelRect{-3, 2, 9, 4}).right, 7);
}

// Row-major place of a pixel; an inverted rectangle has no width to step.
TEST(PixelRectOps, IndexOfCountsRowsOfTheWidth)
{
    // Width 5: row 5 − 3 = 2 and column 4 − 2 = 2 give 2 × 5 + 2 = 12. (6, 8) is the last pixel, 5
    // × 6 − 1 = 29.
    EXPECT_EQ((PixelRect{2, 3, 7, 9}.IndexOf(4, 5)), 2 * 5 + 2);
    EXPECT_EQ((PixelRect{2, 3, 7, 9}.IndexOf(6, 8)), 5 * 6 - 1);
    EXPECT_EQ((PixelRect{7, 3, 2, 9}.IndexOf(7, 3)), 0);
}

}  // namespace
}  // namespace Ombrix
