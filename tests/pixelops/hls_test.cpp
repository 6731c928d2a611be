// HLS conversions: hand-worked colours, hue wrapping and clamping, and the
// round trip of random colours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "pixelops/hls.h"

namespace Ombrix {
namespace {

TEST(Hls, RgbToHlsOfKnownColours)
{
    struct {
        ArgbColor rgb;
        HlsColor hls;
    } const cases[] = {
        {{1, 1, 0, 0}, {1, 0, 0.5f, 1}},
        {{0.5f, 0, 1, 0}, {0.5f, 120, 0.5f, 1}},
        {{1, 0, 0, 1}, {1, 240, 0.5f, 1}},
        {{1, 1, 0, 1}, {1, 300, 0.5f, 1}},            // -60 wrapped
        {{1, 0.3f, 0.3f, 0.3f}, {1, 0, 0.3f, 0}},     // grey
        {{1, 1, 1, 1}, {1, 0, 1, 0}},
        {{1, 1, 0.75f, 0.75f}, {1, 0, 0.875f, 1}},    // L >= 0.5: d / ((2 - max) - min)
        {{1, 0.25f, 0.5f, 0.25f}, {1, 120, 0.375f, 1.0f / 3.0f}},
    };
    for (const auto& c : cases) {
        HlsColor out;
        RgbToHls(out, c.rgb);
        EXPECT_EQ(out.alpha, c.hls.alpha);
        EXPECT_FLOAT_EQ(out.hue, c.hls.hue);
        EXPECT_FLOAT_EQ(out.lightness, c.hls.lightness);
        EXPECT_FLOAT_EQ(out.saturation, c.hls.saturation);
    }
}

TEST(Hls, HlsToRgbWrapsAndClamps)
{
    auto rgb = [](HlsColor hls) {
        ArgbColor out;
        return HlsToRgb(out, hls);
    };
    auto near = [](ArgbColor a, ArgbColor b) {
        return std::abs(a.red - b.red) < 1e-6f && std::abs(a.green - b.green) < 1e-6f &&
               std::abs(a.blue - b.blue) < 1e-6f && a.alpha == b.alpha;
    };
    EXPECT_TRUE(near(rgb({1, -30, 0.5f, 1}), rgb({1, 330, 0.5f, 1})));
    EXPECT_TRUE(near(rgb({1, 720, 0.5f, 1}), ArgbColor{1, 1, 0, 0}));
    EXPECT_TRUE(near(rgb({1, 40, 1.4f, 1}), ArgbColor{1, 1, 1, 1}));
    EXPECT_TRUE(near(rgb({1, 0, 0.5f, 3}), ArgbColor{1, 1, 0, 0}));
    EXPECT_TRUE(near(rgb({0.25f, 200, 0.3f, -1}), ArgbColor{0.25f, 0.3f, 0.3f, 0.3f}));
    // 30 degrees: red full, green halfway up its ramp.
    EXPECT_TRUE(near(rgb({1, 30, 0.5f, 1}), ArgbColor{1, 1, 0.5f, 0}));
}

TEST(Hls, NonFiniteAndHugeHuesAreReduced)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ReduceHue(NAN), 0.0f);
    EXPECT_EQ(ReduceHue(inf), 0.0f);
    EXPECT_EQ(ReduceHue(-inf), 0.0f);
    EXPECT_EQ(ReduceHue(-30.0f), 330.0f);
    EXPECT_EQ(ReduceHue(720.0f), 0.0f);
    const float huge = ReduceHue(3.0e12f);   // more turns than a 32-bit count holds
    EXPECT_GE(huge, 0.0f);
    EXPECT_LT(huge, 360.0f);
    ArgbColor out;
    HlsToRgb(out, HlsColor{1, NAN, 0.5f, 1});   // taken as hue 0
    EXPECT_EQ(out.red, 1.0f);
}

TEST(Hls, RoundTripReturnsTheColour)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 20000; ++i) {
        const ArgbColor c{unit(rng), unit(rng), unit(rng), unit(rng)};
        HlsColor hls;
        ArgbColor back;
        HlsToRgb(back, RgbToHls(hls, c));
        ASSERT_EQ(back.alpha, c.alpha);
        ASSERT_NEAR(back.red, c.red, 2e-5f);
        ASSERT_NEAR(back.green, c.green, 2e-5f);
        ASSERT_NEAR(back.blue, c.blue, 2e-5f);
    }
}

// The shift adds the hue without reducing the sum, since HlsToRgb reduces
// it: the same colour as reducing the sum first, also where the sum rounds
// to exactly 360 or lies many turns away.
TEST(Hls, ShiftEqualsShiftOfTheReducedHue)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> turn(-2000.0f, 2000.0f);
    const float edge_shifts[] = {-1e-6f, -360.0f, 360.0f, -0.0f, 1e-30f, 3.0e12f, -7.2e9f};
    auto check = [](const ArgbColor& c, float shift, float l, float s) {
        HlsColor hls;
        RgbToHls(hls, c);
        const HlsColor reduced{hls.alpha, ReduceHue(hls.hue + shift), hls.lightness * l,
                               hls.saturation * s};
        ArgbColor expected;
        HlsToRgb(expected, reduced);
        const ArgbColor got = ShiftHls(c, HlsColor{1.0f, shift, l, s});
        ASSERT_EQ(got.alpha, expected.alpha);
        ASSERT_EQ(got.red, expected.red) << shift;
        ASSERT_EQ(got.green, expected.green) << shift;
        ASSERT_EQ(got.blue, expected.blue) << shift;
    };
    for (int i = 0; i < 20000; ++i) {
        const ArgbColor c{unit(rng), unit(rng), unit(rng), unit(rng)};
        check(c, turn(rng), 2.0f * unit(rng), 2.0f * unit(rng));
        for (float shift : edge_shifts) check(c, shift, 1.0f, 1.0f);
    }
    // Pure red shifted by 120 degrees is pure green; saturation 0 is grey.
    const ArgbColor green = ShiftHls(ArgbColor{1, 1, 0, 0}, HlsColor{1, 120.0f, 1.0f, 1.0f});
    EXPECT_EQ(green.red, 0.0f);
    EXPECT_EQ(green.green, 1.0f);
    EXPECT_EQ(green.blue, 0.0f);
    const ArgbColor grey = ShiftHls(ArgbColor{1, 1, 0, 0}, HlsColor{1, 0.0f, 1.0f, 0.0f});
    EXPECT_EQ(grey.red, 0.5f);
    EXPECT_EQ(grey.blue, 0.5f);
}

}  // namespace
}  // namespace Ombrix
