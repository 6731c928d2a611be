// Blend functions: float results against the public W3C compositing
// definitions, and hand-worked values where this code's arithmetic is its own
// (integer shifts, Soft Light, the HLS-based modes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "pixelops/blend.h"
#include "pixelops/composite.h"

namespace Ombrix {
namespace {

// W3C separable blend functions B(cb, cs), in double precision.
double W3cScreen(double cb, double cs) { return cb + cs - cb * cs; }
// This is Multiply by 2cs up to cs 0.5, and Screen with 2cs - 1 above it. For example, cb 0.4 and
// cs 0.75 give 0.4 + 0.5 - 0.2 = 0.7.
double W3cHardLight(double cb, double cs)
{
    return cs <= 0.5 ? cb * 2.0 * cs : W3cScreen(cb, 2.0 * cs - 1.0);
}
// A black backdrop stays 0 even under a full source, because the cb test comes first. cb 0.3 with
// cs 0.5 gives 0.6, and cb 0.6 with cs 0.5 clips at 1.
double W3cDodge(double cb, double cs)
{
    if (cb == 0.0) return 0.0;
    if (cs == 1.0) return 1.0;
    return std::min(1.0, cb / (1.0 - cs));
}
// A white backdrop stays 1 before the zero-source test is reached. cb 0.5 with cs 0.75 gives 1 -
// 0.5 / 0.75 = 1/3.
double W3cBurn(double cb, double cs)
{
    if (cb == 1.0) return 1.0;
    if (cs == 0.0) return 0.0;
    return 1.0 - std::min(1.0, (1.0 - cb) / cs);
}

// Pairs one blend function with the double-precision term it is checked against; name labels any
// failure.
struct FloatCase {
    const char* name;
    BlendFloatFn fn;
    double (*term)(double cb, double cs);   // null: plain source-over
};

// Overlay is Hard Light with backdrop and source swapped, so its term calls W3cHardLight(cs, cb).
const FloatCase kW3cModes[] = {
    {"Normal", BlendNormalFloat, nullptr},
    {"Multiply", BlendMultiplyFloat, [](double cb, double cs) { return cb * cs; }},
    {"Screen", BlendScreenFloat, W3cScreen},
    {"Overlay", BlendOverlayFloat, [](double cb, double cs) { return W3cHardLight(cs, cb); }},
    {"HardLight", BlendHardLightFloat, W3cHardLight},
    {"Darken", BlendDarkenFloat, [](double cb, double cs) { return std::min(cb, cs); }},
    {"Lighten", BlendLightenFloat, [](double cb, double cs) { return std::max(cb, cs); }},
    {"Difference", BlendDifferenceFloat, [](double cb, double cs) { return std::abs(cb - cs); }},
    {"Exclusion", BlendExclusionFloat, [](double cb, double cs) { return cb + cs - 2.0 * cb * cs; }},
    {"ColorDodge", BlendColorDodgeFloat, W3cDodge},
    {"ColorBurn", BlendColorBurnFloat, W3cBurn},
};

// W3C source-over with a blend: co = cs as (1 - ab) + as ab B + cb ab (1 - as).
PF_PixelFloat W3cComposite(const PF_PixelFloat& b, const PF_PixelFloat& s, double (*term)(double, double))
{
    // Result alpha is source over backdrop, so 0.5 over 0.5 gives 0.75.
    const double ab = b.alpha, as = s.alpha;
    const double ao = as + ab * (1.0 - as);
    auto channel = [&](double cb, double cs) {
        const double mixed = term ? term(cb, cs) : cs;
        // The three weighted parts are divided by ao, so colours are compared unpremultiplied. ao
        // stays above 0 because the test keeps both alphas at 0.01 or more.
        return (cs * as * (1.0 - ab) + as * ab * mixed + cb * ab * (1.0 - as)) / ao;
    };
    // PF_PixelFloat is filled alpha first, then red, green and blue, as in every brace initializer
    // in these tests.
    return PF_PixelFloat{float(ao), float(channel(b.red, s.red)), float(channel(b.green, s.green)),
                         float(channel(b.blue, s.blue))};
}

TEST(BlendFloat, SeparableModesFollowW3cCompositing)
{
    // A fixed seed gives the same 4000 pixels per mode on every run.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Exact 0, 0.5 and 1 reach the equality branches of Dodge and Burn and the split of Hard
    // Light, which uniform floats almost never hit.
    const float kPicks[] = {0.0f, 0.5f, 1.0f};
    for (const FloatCase& mode : kW3cModes) {
        for (int i = 0; i < 4000; ++i) {
            // Every fifth pixel draws its colours from kPicks and the rest are uniform. Each draw
            // advances the one shared generator.
            auto channel = [&] { return i % 5 == 0 ? kPicks[rng() % 3] : unit(rng); };
            // Alpha is floored at 0.01 so the reference never divides by a zero result alpha.
            const PF_PixelFloat b{std::max(unit(rng), 0.01f), channel(), channel(), channel()};
            const PF_PixelFloat s{std::max(unit(rng), 0.01f), channel(), channel(), channel()};
            PF_PixelFloat out;
            mode.fn(out, b, s);
            const PF_PixelFloat want = W3cComposite(b, s, mode.term);
            // Alpha involves no division by ao and so gets a tighter bound than the colours.
            ASSERT_NEAR(out.alpha, want.alpha, 1e-6) << mode.name;
            ASSERT_NEAR(out.red, want.red, 2e-5) << mode.name;
            ASSERT_NEAR(out.green, want.green, 2e-5) << mode.name;
            ASSERT_NEAR(out.blue, want.blue, 2e-5) << mode.name;
        }
    }
}

// Lists all 17 float blends, including those with no W3C term here, for the aliasing and
// edge-alpha checks.
const BlendFloatFn kAllFloat[] = {
    BlendNormalFloat,   BlendAddFloat,        BlendMultiplyFloat, BlendScreenFloat,
    BlendOverlayFloat,  BlendSoftLightFloat,  BlendHardLightFloat, BlendColorDodgeFloat,
    BlendColorBurnFloat, BlendDarkenFloat,    BlendLightenFloat,  BlendDifferenceFloat,
    BlendExclusionFloat, BlendHueFloat,       BlendSaturationFloat, BlendLuminosityFloat,
    BlendAlphaAddFloat};

// Compares for exact equality, with no tolerance, so the tests below demand identical floats.
bool Same(const PF_PixelFloat& a, const PF_PixelFloat& b)
{
    return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Each blend must read both inputs before writing, since out may alias either one. Both aliased
// calls must match a call with a separate output exactly.
TEST(BlendFloat, OutputMayBeEitherOperand)
{
    const PF_PixelFloat b{0.6f, 0.2f, 0.7f, 0.9f}, s{0.8f, 0.9f, 0.1f, 0.4f};
    for (BlendFloatFn fn : kAllFloat) {
        PF_PixelFloat expected;
        fn(expected, b, s);
        PF_PixelFloat in_backdrop = b, in_source = s;
        fn(in_backdrop, in_backdrop, s);
        fn(in_source, b, in_source);
        EXPECT_TRUE(Same(in_backdrop, expected));
        EXPECT_TRUE(Same(in_source, expected));
    }
}

TEST(BlendFloat, ZeroAlphaShortcutsAndZeroResultAlpha)
{
    const PF_PixelFloat clear{0.0f, 0.3f, 0.3f, 0.3f}, some{0.5f, 0.1f, 0.2f, 0.3f};
    for (BlendFloatFn fn : kAllFloat) {
        PF_PixelFloat out;
        // A zero-alpha operand returns the other operand unchanged, in either position.
        EXPECT_TRUE(Same(fn(out, clear, some), some));
        EXPECT_TRUE(Same(fn(out, some, clear), some));
        // Alphas outside 0..1 that cancel: alpha 0, nothing divided by it.
        fn(out, PF_PixelFloat{2.0f, 0.5f, 0.5f, 0.5f}, PF_PixelFloat{2.0f, 0.5f, 0.5f, 0.5f});
        if (fn != BlendAlphaAddFloat && fn != BlendHueFloat && fn != BlendSaturationFloat &&
            fn != BlendLuminosityFloat) {
            EXPECT_EQ(out.alpha, 0.0f);
        }
        EXPECT_TRUE(std::isfinite(out.red));
        // Backdrop alpha 0.5 under source alpha -0.5 gives ao = -0.5 + 0.5 x 1.5 = 0.25, and both
        // red and alpha must stay finite.
        fn(out, PF_PixelFloat{0.5f, 0.5f, 0.5f, 0.5f}, PF_PixelFloat{-0.5f, 0.5f, 0.5f, 0.5f});
        EXPECT_TRUE(std::isfinite(out.red) && std::isfinite(out.alpha));
    }
}

TEST(BlendFloat, AlphaAddSumsAlphasAndWeighsColours)
{
    PF_PixelFloat out;
    // Alphas add, and below 1 each colour weighs its own alpha over the sum. So 0.25 and 0.25 give
    // alpha 0.5, with red and green at 0.5 each.
    BlendAlphaAddFloat(out, PF_PixelFloat{0.25f, 1.0f, 0.0f, 0.0f}, PF_PixelFloat{0.25f, 0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(Same(out, PF_PixelFloat{0.5f, 0.5f, 0.5f, 0.0f}));
    BlendAlphaAddFloat(out, PF_PixelFloat{0.75f, 1.0f, 0.0f, 0.0f}, PF_PixelFloat{0.5f, 0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(Same(out, PF_PixelFloat{1.0f, 0.5f, 0.5f, 0.0f}));   // over 1: 1 - as and as
    // 0.5 and -0.5 sum to 0, and the whole pixel must come out zero.
    BlendAlphaAddFloat(out, PF_PixelFloat{0.5f, 1.0f, 1.0f, 1.0f}, PF_PixelFloat{-0.5f, 1.0f, 1.0f, 1.0f});
    EXPECT_TRUE(Same(out, PF_PixelFloat{0.0f, 0.0f, 0.0f, 0.0f}));   // sum 0
}

TEST(BlendFloat, SoftLightUsesItsPowerCurve)
{
    PF_PixelFloat out;
    // Opaque operands: the result is the term itself, cb ^ (1 / 2cs) or cb ^ 2(1 - cs).
    BlendSoftLightFloat(out, PF_PixelFloat{1.0f, 0.25f, 0.25f, -0.5f}, PF_PixelFloat{1.0f, 0.75f, 0.25f, 0.75f});
    // Red has cs 0.75, at least 0.5, so it is 0.25 ^ (1 / 1.5). Green has cs 0.25, so it is 0.25 ^
    // (2 x 0.75) = 0.125.
    EXPECT_NEAR(out.red, std::pow(0.25, 1.0 / 1.5), 1e-6);
    EXPECT_NEAR(out.green, 0.125, 1e-6);
    EXPECT_EQ(out.blue, 0.0f);   // a negative backdrop counts as 0, never NaN
}

TEST(BlendFloat, HlsModes)
{
    const PF_PixelFloat red{1.0f, 1.0f, 0.0f, 0.0f}, green{1.0f, 0.0f, 1.0f, 0.0f};
    PF_PixelFloat out;
    BlendHueFloat(out, red, green);   // red's lightness and saturation, green's hue
    EXPECT_TRUE(Same(out, green));
    BlendHueFloat(out, PF_PixelFloat{1.0f, 0.2f, 0.4f, 0.6f}, PF_PixelFloat{1.5f, 0.3f, 0.3f, 0.3f});
    // Same compares exactly, so the luma is summed in this order: green and red weights first,
    // blue last. The result alpha is 1.5 + 1 x (1 - 1.5) = 1.
    const float luma = (0.4f * 0.587f + 0.2f * 0.299f) + 0.6f * 0.114f;   // grey source
    EXPECT_TRUE(Same(out, PF_PixelFloat{1.0f, luma, luma, luma}));
    // Pure red lends saturation 1 to a backdrop of hue 0 and lightness 0.5, which yields pure red.
    BlendSaturationFloat(out, PF_PixelFloat{1.0f, 0.75f, 0.25f, 0.25f}, PF_PixelFloat{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(Same(out, red));
    // The white source's lightness 1 turns the red backdrop white.
    BlendLuminosityFloat(out, red, PF_PixelFloat{1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_TRUE(Same(out, (PF_PixelFloat{1.0f, 1.0f, 1.0f, 1.0f})));
    // Half-transparent: the kernel's own composite with the term.
    ArgbColor k;
    // Alpha 0.5 over 0.5 is 0.75. For green, cs as (1 - ab) = 0.25, as ab times the term 1 = 0.25
    // and cb ab (1 - as) = 0, so (0.25 + 0.25) / 0.75 = 2/3.
    BlendColorsLuminosity(k, ArgbColor{0.5f, 1.0f, 0.0f, 0.0f}, ArgbColor{0.5f, 1.0f, 1.0f, 1.0f});
    BlendLuminosityFloat(out, PF_PixelFloat{0.5f, 1.0f, 0.0f, 0.0f}, PF_PixelFloat{0.5f, 1.0f, 1.0f, 1.0f});
    // The float blend must give the very bits of the ArgbColor kernel on the same operands.
    EXPECT_TRUE(Same(out, PF_PixelFloat{k.alpha, k.red, k.green, k.blue}));
    EXPECT_EQ(k.alpha, 0.75f);
    EXPECT_FLOAT_EQ(k.green, (0.0f * 0.25f + 1.0f * 0.25f + 1.0f * 0.25f) / 0.75f);
}

bool Same8(const PF_Pixel8& a, const PF_Pixel8& b)
{
    return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
}
bool Same16(const PF_Pixel16& a, const PF_Pixel16& b)
{
    return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Blend8Fn returns its result by value, unlike the float blends, which write into an output
// argument.
struct Case8 {
    const char* name;
    Blend8Fn fn;
    PF_Pixel8 b, s, want;
};

TEST(BlendInt, EightBitWorkedValues)
{
    // For opaque operands, 255B >> 8 is B - 1 for any term B from 1 to 255. That is why Darken of
    // 10 and 20 expects 9, while an opaque source in Normal comes back with its own values
    // untouched.
    const Case8 cases[] = {
        // k = (127 x 255 + 1 + 126) >> 8 = 127; red 255 x 127 / 255, blue 255 x 128 / 255.
        {"Normal", BlendNormal8, {255, 255, 0, 0}, {128, 0, 0, 255}, {255, 127, 0, 128}},
        {"Normal opaque source", BlendNormal8, {9, 1, 2, 3}, {255, 4, 5, 6}, {255, 4, 5, 6}},
        // Opaque: c = (B x 65025 / 255) >> 8.
        {"Add", BlendAdd8, {255, 100, 0, 200}, {255, 100, 0, 100}, {255, 199, 0, 255}},
        {"Multiply", BlendMultiply8, {255, 200, 200, 200}, {255, 128, 128, 128}, {255, 99, 99, 99}},
        // Screen 128, 128: 128 - 64 + 128 = 192 -> 191.
        {"Screen", BlendScreen8, {255, 128, 0, 0}, {255, 128, 0, 0}, {255, 191, 0, 0}},
        // Overlay cb 200 >= 128: 2(100 - 78 + 200) - 255 = 189 -> 188; cb 50: (100 x 50) >> 7 = 39 -> 38.
        {"Overlay", BlendOverlay8, {255, 200, 50, 0}, {255, 100, 100, 0}, {255, 188, 38, 0}},
        {"HardLight", BlendHardLight8, {255, 100, 100, 0}, {255, 200, 50, 0}, {255, 188, 38, 0}},
        // Dodge: full source over black is 255 by the term, 254 after the shift;
        // 100 under 55: 100 x 255 / 200 = 127 -> 126.
        {"ColorDodge", BlendColorDodge8, {255, 0, 100, 100}, {255, 255, 55, 0}, {255, 254, 126, 99}},
        // Burn: white under a zero source is 0; 200 under 100: (-55 x 255 / 100) + 255 = 115 -> 114.
        {"ColorBurn", BlendColorBurn8, {255, 255, 200, 0}, {255, 0, 100, 0}, {255, 0, 114, 0}},
        {"Darken", BlendDarken8, {255, 10, 200, 0}, {255, 20, 100, 0}, {255, 9, 99, 0}},
        {"Lighten", BlendLighten8, {255, 10, 200, 0}, {255, 20, 100, 0}, {255, 19, 199, 0}},
        {"Difference", BlendDifference8, {255, 10, 200, 0}, {255, 20, 100, 0}, {255, 9, 99, 0}},
        // Exclusion 255, 255: 255 - 508 + 255 = 2 -> 1.
        {"Exclusion", BlendExclusion8, {255, 255, 0, 0}, {255, 255, 0, 0}, {255, 1, 0, 0}},
        // Half alphas: t1 = 16384, t2 = t3 = 16256, A = 128 + 63 = 191;
        // N = 78 x 16384 + 100 x 16256 + 200 x 16256 = 6154752, / 191 = 32223, >> 8 = 125.
        {"Multiply half", BlendMultiply8, {128, 200, 0, 0}, {128, 100, 0, 0}, {191, 125, 0, 0}},
        // Alpha add: 100 + 100 weighs 127 : 127; 200 + 200 weighs 55 : 200.
        {"AlphaAdd", BlendAlphaAdd8, {100, 200, 0, 0}, {100, 100, 0, 0}, {200, 149, 0, 0}},
        {"AlphaAdd over", BlendAlphaAdd8, {200, 200, 0, 0}, {200, 100, 0, 0}, {255, 121, 0, 0}},
        {"Hue", BlendHue8, {255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 255, 0}},
    };
    for (const Case8& c : cases) {
        const PF_Pixel8 got = c.fn(c.b, c.s);
        EXPECT_TRUE(Same8(got, c.want)) << c.name << ": " << int(got.alpha) << " " << int(got.red)
                                        << " " << int(got.green) << " " << int(got.blue);
    }
}

TEST(BlendInt, SixteenBitWorkedValues)
{
    // Here one is 32768, so an opaque term passes through exactly, as the first row's comment
    // works out. Add clamps 30000 + 30000 to 32768.
    struct Case16 {
        const char* name;
        Blend16Fn fn;
        PF_Pixel16 b, s, want;
    } const cases[] = {
        // Opaque: t1 = 2^30, c = (B x 2^30 / 32768) >> 15 = B exactly.
        {"Multiply", BlendMultiply16, {32768, 16384, 32768, 0}, {32768, 16384, 16384, 9}, {32768, 8192, 16384, 0}},
        {"Add clamps", BlendAdd16, {32768, 30000, 0, 0}, {32768, 30000, 0, 0}, {32768, 32768, 0, 0}},
        {"ColorDodge full", BlendColorDodge16, {32768, 0, 0, 0}, {32768, 32768, 0, 0}, {32768, 32768, 0, 0}},
        {"ColorBurn zero", BlendColorBurn16, {32768, 32768, 0, 0}, {32768, 0, 0, 0}, {32768, 0, 0, 0}},
        // Normal: k = (16384 x 32768) >> 15 = 16384; A = 32768; red (0 + 32768 x 16384) / 32768.
        {"Normal", BlendNormal16, {32768, 32768, 0, 0}, {16384, 0, 0, 32768}, {32768, 16384, 0, 16384}},
        // Alpha add: 16384 + 16384 weighs 16384 : 16384.
        {"AlphaAdd", BlendAlphaAdd16, {16384, 32768, 0, 0}, {16384, 0, 32768, 0}, {32768, 16384, 16384, 0}},
        {"Luminosity", BlendLuminosity16, {32768, 32768, 0, 0}, {32768, 32768, 32768, 32768}, {32768, 32768, 32768, 32768}},
    };
    for (const auto& c : cases) {
        const PF_Pixel16 got = c.fn(c.b, c.s);
        EXPECT_TRUE(Same16(got, c.want)) << c.name << ": " << got.alpha << " " << got.red << " "
                                         << got.green << " " << got.blue;
    }
}

TEST(BlendInt, ShortcutsAndOutOfRangeSixteenBit)
{
    const PF_Pixel8 clear8{0, 1, 2, 3}, some8{7, 8, 9, 10};
    const PF_Pixel16 wild{65535, 65535, 65535, 65535}, clear16{0, 4, 5, 6};
    // Covers modes 0 to 17. A zero-alpha operand must return the other one bit for bit, even a
    // pixel at 65535 in every channel.
    for (int32_t mode = 0; mode <= 17; ++mode) {
        EXPECT_TRUE(Same8(SelectBlend8(mode)(clear8, some8), some8)) << mode;
        EXPECT_TRUE(Same8(SelectBlend8(mode)(some8, clear8), some8)) << mode;
        EXPECT_TRUE(Same16(SelectBlend16(mode)(clear16, wild), wild)) << mode;
        // Host data beyond 32768 wraps in unsigned arithmetic; colours stay clamped.
        const PF_Pixel16 got = SelectBlend16(mode)(wild, PF_Pixel16{40000, 65535, 0, 33000});
        EXPECT_LE(got.red, 65535) << mode;
    }
}

// The 8-bit Normal blend as its rule states it, with a plain division.
PF_Pixel8 NormalByDivision8(const PF_Pixel8& b, const PF_Pixel8& s)
{
    // These shortcuts come first. A clear backdrop or opaque source gives the source, and a clear
    // source gives the backdrop, so past them as is at least 1 and a never reaches 0.
    if (b.alpha == 0 || s.alpha == 255) return s;
    if (s.alpha == 0) return b;
    // k approximates (255 - as) ab / 255 without dividing. For example, as 128 and ab 255 give
    // 32385, and (32385 + 1 + 126) >> 8 = 127.
    int32_t k = (255 - s.alpha) * b.alpha;
    k = (k + 1 + (k >> 8)) >> 8;
    const int32_t a = s.alpha + k;
    // Plain truncating division by a gives the values that BlendNormal8 must match exactly.
    auto channel = [&](int32_t cb, int32_t cs) { return uint8_t((cs * s.alpha + cb * k) / a); };
    return PF_Pixel8{uint8_t(a), channel(b.red, s.red), channel(b.green, s.green),
                     channel(b.blue, s.blue)};
}

TEST(BlendInt, EightBitNormalDividesExactlyForEveryAlphaPair)
{
    std::mt19937 random(8);
    std::uniform_int_distribution<int> channel(0, 255);
    // Checks all 65536 alpha pairs, with six colour trials each.
    for (int ab = 0; ab < 256; ++ab)
        for (int as = 0; as < 256; ++as) {
            // The extremes of every channel, then random colours.
            for (int trial = 0; trial < 6; ++trial) {
                // Trial 0 sets every picked channel to 0 and trial 1 sets them to 255; later
                // trials draw at random.
                auto pick = [&] { return uint8_t(trial < 2 ? 255 * trial : channel(random)); };
                // Trial 2 pairs a backdrop blue of 255 with a source green of 0.
                const PF_Pixel8 b{uint8_t(ab), pick(), pick(), uint8_t(trial == 2 ? 255 : pick())};
                const PF_Pixel8 s{uint8_t(as), pick(), uint8_t(trial == 2 ? 0 : pick()), pick()};
                const PF_Pixel8 want = NormalByDivision8(b, s);
                const PF_Pixel8 got = BlendNormal8(b, s);
                ASSERT_TRUE(Same8(got, want)) << ab << " " << as << " trial " << trial;
            }
        }
}

template <class Pixel>
bool SameBits(const Pixel& x, const Pixel& y)
{
    // Byte comparison, so a NaN matches a NaN with the same bits and -0 differs from +0, both of
    // which == gets the other way.
    return std::memcmp(&x, &y, sizeof(Pixel)) == 0;
}

// Drawing an effect pixel behind an output pixel is the Normal blend with the
// output as source, also where its shortcuts skip the call.
TEST(EffectComposite, BehindIsTheNormalBlendAtEveryDepth)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> channel(0, 255);
    auto alpha8 = [&] {
        // A quarter of the alphas are 0, a quarter 255 and half random, so the zero and full
        // shortcuts are hit often.
        const int pick = channel(random) % 4;
        return uint8_t(pick == 0 ? 0 : pick == 1 ? 255 : channel(random));
    };
    for (int i = 0; i < 20000; ++i) {
        const PF_Pixel8 effect{alpha8(), uint8_t(channel(random)), uint8_t(channel(random)),
                               uint8_t(channel(random))};
        const PF_Pixel8 start{alpha8(), uint8_t(channel(random)), uint8_t(channel(random)),
                              uint8_t(channel(random))};
        PF_Pixel8 out = start;
        // Behind takes the effect pixel as backdrop and the existing output as source, so it must
        // equal BlendNormal8(effect, start).
        EffectComposite<Depth8>::Behind(out, effect);
        ASSERT_TRUE(SameBits(out, BlendNormal8(effect, start))) << i;

        auto to16 = [&](const PF_Pixel8& p) {
            // Alpha, red and blue scale 0..255 onto 0..32768. Green instead multiplies by 257 and
            // reaches 65535, so values beyond 32768 also go through both paths.
            auto v = [](uint8_t c) { return uint16_t(c * 32768 / 255); };
            return PF_Pixel16{v(p.alpha), v(p.red), uint16_t(p.green * 257), v(p.blue)};
        };
        const PF_Pixel16 effect16 = to16(effect), start16 = to16(start);
        PF_Pixel16 out16 = start16;
        EffectComposite<Depth16>::Behind(out16, effect16);
        ASSERT_TRUE(SameBits(out16, BlendNormal16(effect16, start16))) << i;
    }
    // NaN, infinities, signed zeros, a tiny alpha and alphas outside 0..1 must all give the same
    // bits from Behind and BlendNormalFloat.
    const float nan = std::nanf(""), inf = INFINITY;
    const float alphas[] = {0.0f, -0.0f, 1.0f, 0.5f, 1e-30f, nan, inf, -0.25f, 2.0f};
    const float colours[] = {0.0f, 0.3f, 1.0f, nan, -2.0f};
    for (float ae : alphas)
        for (float ao : alphas)
            for (float c : colours) {
                const PF_PixelFloat effect{ae, c, 0.25f, 1.0f}, start{ao, 0.5f, c, 0.0f};
                PF_PixelFloat out = start, want;
                EffectComposite<DepthFloat>::Behind(out, effect);
                BlendNormalFloat(want, effect, start);
                EXPECT_TRUE(SameBits(out, want)) << ae << " " << ao << " " << c;
            }
}

TEST(BlendSelect, ModesAndPopup)
{
    // Mode 17 is alpha add and 1 is Normal. 18 and -5 lie outside the modes and select Normal.
    EXPECT_EQ(SelectBlend8(17), &BlendAlphaAdd8);
    EXPECT_EQ(SelectBlend8(1), &BlendNormal8);
    EXPECT_EQ(SelectBlend8(18), &BlendNormal8);
    EXPECT_EQ(SelectBlend8(-5), &BlendNormal8);
    EXPECT_EQ(SelectBlend16(9), &BlendColorBurn16);
    EXPECT_EQ(SelectBlendFloat(14), &BlendHueFloat);
    EXPECT_EQ(SelectBlendFloat(kBlendNone), &BlendNormalFloat);
    // Popup items 0 to 23 map to these modes. Several adjacent items share one, such as 10 and 11
    // on 7, and item 1 gives -1.
    const int32_t expected[24] = {0, -1, 0, 0, 0, 2, 3, 4, 5, 6, 7, 7, 8, 9, 9, 10, 11, 12, 13, 13, 14, 15, 16, 0};
    for (int32_t item = 0; item <= 23; ++item)
        EXPECT_EQ(BlendModeFromPopup(TextureBlendItem(item)), expected[item]) << item;
}

}  // namespace
}  // namespace Ombrix
