/*
 * Tests GradientEvaluator and EvaluateGradient on gradients built in memory: locations run from 0
 * to 4096 and map to t by dividing by 4096, and RGB components run from 0 to 255. Each test builds
 * a Grd with the helpers below, constructs an evaluator (the second argument reverses the
 * direction) and samples colours at chosen t. Together the tests cover empty input, the smoothness
 * blend, clamping and reversal, ties between stops at one location, opacity stops, each colour
 * model's conversion, extreme and NaN values, and forms that cannot be drawn. The final test
 * checks evaluator results exactly against a plain linear scan over random stops.
 */
#include "gradients/gradient_evaluator.h"

#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "reference_colors.h"

namespace Ombrix {
namespace {

// Unused components default to zero, so callers pass only as many as the model needs.
GrdColorStop Stop(uint32_t location, uint32_t model, double c1, double c2 = 0, double c3 = 0, double c4 = 0)
{
    GrdColorStop stop;
    stop.location = location;
    stop.model = model;
    stop.components[0] = c1;
    stop.components[1] = c2;
    stop.components[2] = c3;
    stop.components[3] = c4;
    return stop;
}

// Channels are given on the 0..255 scale; ColourModels shows that 255 evaluates to 1.
GrdColorStop Rgb(uint32_t location, double r, double g, double b)
{
    return Stop(location, kColorModelRgb, r, g, b);
}

// The stops sit at t = 0 and t = 1. Interpolation 0 gives a linear ramp and 4096 gives a full
// smoothstep, per SmoothnessShapesTheBlend.
Grd BlackToWhite(double interpolation)
{
    Grd grd;
    grd.interpolation = interpolation;
    grd.color_stops = {Rgb(0, 0, 0, 0), Rgb(4096, 255, 255, 255)};
    return grd;
}

// The colour of a single stop at full opacity.
ArgbColor StopColorOf(const GrdColorStop& stop)
{
    // With only one stop, every t clamps to that stop, so the choice of 0.5 is arbitrary.
    Grd grd;
    grd.color_stops = {stop};
    const GradientEvaluator evaluator(grd, false);
    EXPECT_TRUE(evaluator.ready);
    return EvaluateGradient(evaluator, 0.5f);
}

// A tolerance of 0 makes EXPECT_NEAR demand exact equality.
void ExpectRgb(const ArgbColor& c, double r, double g, double b, double tolerance = 1e-6)
{
    EXPECT_NEAR(c.red, r, tolerance);
    EXPECT_NEAR(c.green, g, tolerance);
    EXPECT_NEAR(c.blue, b, tolerance);
}

// With no stops, every t gives opaque white, including t outside 0..1.
TEST(GradientEvaluator, EmptyGradientIsOpaqueWhite)
{
    const GradientEvaluator evaluator(Grd{}, false);
    ASSERT_TRUE(evaluator.ready);
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) {
        const ArgbColor c = EvaluateGradient(evaluator, t);
        EXPECT_EQ(c.alpha, 1.0f);
        ExpectRgb(c, 1, 1, 1, 0);
    }
}

TEST(GradientEvaluator, SmoothnessShapesTheBlend)
{
    // u = 0.25: s (3 - 2u) u^2 + (1 - s) u for s = 0, 1/2, 1; out-of-range and
    // NaN interpolations clamp.
    const struct {
        double interpolation;
        float expected;
    } cases[] = {{0, 0.25f},     {4096, 0.15625f}, {2048, 0.203125f}, {5000, 0.15625f},
                 {-10, 0.25f},   {std::numeric_limits<double>::quiet_NaN(), 0.25f}};
    // The smoothness s is interpolation / 4096 clamped to 0..1. For example, 2048 gives s = 0.5
    // and 0.5 * 0.15625 + 0.5 * 0.25 = 0.203125; 5000 clamps to s = 1, and both -10 and NaN give s
    // = 0. The midpoint channel is green, so only red and blue are checked.
    for (const auto& c : cases) {
        const GradientEvaluator evaluator(BlackToWhite(c.interpolation), false);
        const ArgbColor color = EvaluateGradient(evaluator, 0.25f);
        EXPECT_FLOAT_EQ(color.red, c.expected) << c.interpolation;
        EXPECT_FLOAT_EQ(color.blue, c.expected) << c.interpolation;
        EXPECT_EQ(color.alpha, 1.0f);
    }
}

TEST(GradientEvaluator, OutsideTheStopsAndReversed)
{
    // A t below the first stop takes the first colour and a t above the last stop takes the last
    // one. NaN lands on the first stop.
    GradientEvaluator forward(BlackToWhite(0), false);
    EXPECT_EQ(EvaluateGradient(forward, -0.5f).red, 0.0f);
    EXPECT_EQ(EvaluateGradient(forward, 1.5f).red, 1.0f);
    EXPECT_EQ(EvaluateGradient(forward, std::numeric_limits<float>::quiet_NaN()).red, 0.0f);
    // Reversal mirrors t, so t = 0 reads white and t = 0.25 reads 1 - 0.25 = 0.75 on this linear
    // ramp.
    GradientEvaluator reversed(BlackToWhite(0), true);
    EXPECT_EQ(EvaluateGradient(reversed, 0.0f).red, 1.0f);
    EXPECT_FLOAT_EQ(EvaluateGradient(reversed, 0.25f).red, 0.75f);
    EXPECT_EQ(EvaluateGradient(reversed, 1.5f).red, 0.0f);
}

TEST(GradientEvaluator, EqualLocationsKeepFileOrder)
{
    Grd grd;
    grd.color_stops = {Rgb(4096, 0, 0, 255), Rgb(2048, 255, 0, 0), Rgb(2048, 0, 255, 0)};
    const GradientEvaluator evaluator(grd, false);
    ExpectRgb(EvaluateGradient(evaluator, 0.5f), 1, 0, 0, 0);
    ExpectRgb(EvaluateGradient(evaluator, 0.1f), 1, 0, 0, 0);
    ExpectRgb(EvaluateGradient(evaluator, 0.501f), 0, 0.998, 0.002, 1e-5);   // green towards blue
    ExpectRgb(EvaluateGradient(evaluator, 0.75f), 0, 0.5, 0.5);

    // With only tied stops, t up to 0.5 reads the first stop and any larger t falls past the end,
    // so it reads the last stop.
    Grd pair;
    pair.color_stops = {Rgb(2048, 255, 0, 0), Rgb(2048, 0, 0, 255)};
    const GradientEvaluator two(pair, false);
    ExpectRgb(EvaluateGradient(two, 0.5f), 1, 0, 0, 0);
    ExpectRgb(EvaluateGradient(two, 0.25f), 1, 0, 0, 0);
    ExpectRgb(EvaluateGradient(two, 0.5001f), 0, 0, 1, 0);
}

TEST(GradientEvaluator, OpacityStops)
{
    // Opacity is stored as a percentage and divided by 100. A single stop applies at every t.
    Grd grd = BlackToWhite(0);
    grd.transparency_stops = {GrdTransparencyStop{0, 50, 50}};
    const GradientEvaluator single(grd, false);
    for (float t : {-1.0f, 0.0f, 0.7f, 3.0f}) EXPECT_FLOAT_EQ(EvaluateGradient(single, t).alpha, 0.5f);

    // Opacity runs on its own locations, sorted, not clamped.
    grd.transparency_stops = {GrdTransparencyStop{3072, 50, 150}, GrdTransparencyStop{1024, 50, 0}};
    // After sorting, the ramp runs from 0 at t = 0.25 to 1.5 at t = 0.75. At t = 0.5, u = 0.5
    // gives 0.75, and beyond the last stop alpha stays 1.5 without clamping. The colour ramp is
    // unaffected.
    const GradientEvaluator ramp(grd, false);
    EXPECT_FLOAT_EQ(EvaluateGradient(ramp, 0.0f).alpha, 0.0f);
    EXPECT_FLOAT_EQ(EvaluateGradient(ramp, 0.5f).alpha, 0.75f);
    EXPECT_FLOAT_EQ(EvaluateGradient(ramp, 1.0f).alpha, 1.5f);
    EXPECT_FLOAT_EQ(EvaluateGradient(ramp, 0.5f).red, 0.5f);

    // A NaN opacity gives alpha 0.
    grd.transparency_stops = {GrdTransparencyStop{0, 50, std::numeric_limits<double>::quiet_NaN()}};
    EXPECT_EQ(EvaluateGradient(GradientEvaluator(grd, false), 0.5f).alpha, 0.0f);
}

TEST(GradientEvaluator, ColourModels)
{
    // Expected values per case: RGB channels are clamped and NaN reads 0; Gray, CMYK, saturation
    // and brightness are percentages clamped to 100; hue wraps modulo 360, with NaN and 1e300 both
    // reading red; NaN saturation or brightness reads black. Lab is compared with a reference
    // conversion, and L = 100 gives a slightly low blue.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        GrdColorStop stop;
        std::array<double, 3> rgb;
        double tolerance;
    } cases[] = {
        {Stop(0, kColorModelRgb, 255, 127.5, 0), {1, 0.5, 0}, 1e-6},
        {Stop(0, kColorModelRgb, 300, -5, nan), {1, 0, 0}, 0},
        {Stop(0, kColorModelGray, 100), {1, 1, 1}, 0},
        {Stop(0, kColorModelGray, 25), {0.25, 0.25, 0.25}, 1e-6},
        {Stop(0, kColorModelCmyk, 0, 0, 0, 100), {0, 0, 0}, 0},
        {Stop(0, kColorModelCmyk, 100, 0, 50, 0), {0, 1, 0.5}, 1e-6},
        {Stop(0, kColorModelCmyk, 0, 0, 0, 50), {0.5, 0.5, 0.5}, 1e-6},
        {Stop(0, kColorModelHsb, 120, 100, 100), {0, 1, 0}, 1e-6},
        {Stop(0, kColorModelHsb, 400, 100, 100), test::HsvReference(40, 1, 1), 1e-6},
        {Stop(0, kColorModelHsb, -60, 50, 80), test::HsvReference(300, 0.5, 0.8), 1e-6},
        {Stop(0, kColorModelHsb, 725.5, 30, 70), test::HsvReference(5.5, 0.3, 0.7), 1e-5},
        {Stop(0, kColorModelHsb, 0, 0, 50), {0.5, 0.5, 0.5}, 1e-6},
        {Stop(0, kColorModelHsb, 200, 150, 120), test::HsvReference(200, 1, 1), 1e-6},
        // A hue just below 0 reduces to exactly 360 in single precision.
        {Stop(0, kColorModelHsb, -1e-6, 100, 100), {1, 0, 0}, 1e-6},
        {Stop(0, kColorModelHsb, nan, 100, 100), {1, 0, 0}, 0},
        {Stop(0, kColorModelHsb, 1e300, 100, 100), {1, 0, 0}, 0},
        {Stop(0, kColorModelHsb, 120, nan, nan), {0, 0, 0}, 0},
        {Stop(0, kColorModelLab, 0, 0, 0), {0, 0, 0}, 1e-7},
        {Stop(0, kColorModelLab, 50, 0, 0), {0.4663, 0.4663, 0.4663}, 1e-4},
        {Stop(0, kColorModelLab, 100, 0, 0), {1, 1, 0.99993}, 1e-5},
        {Stop(0, kColorModelLab, 60, 40, -30), test::LabReference(60, 40, -30), 2e-3},
        {Stop(0, kColorModelLab, nan, nan, nan), {0, 0, 0}, 1e-7},
    };
    for (const auto& c : cases) {
        const ArgbColor color = StopColorOf(c.stop);
        // SCOPED_TRACE labels every failure reported after it in this iteration with the stop's
        // model and components.
        SCOPED_TRACE(::testing::Message() << "model " << c.stop.model << " (" << c.stop.components[0]
                                          << ", " << c.stop.components[1] << ", "
                                          << c.stop.components[2] << ", " << c.stop.components[3] << ")");
        EXPECT_EQ(color.alpha, 1.0f);
        ExpectRgb(color, c.rgb[0], c.rgb[1], c.rgb[2], c.tolerance);
    }
}

// Extreme stored values give channels in 0..1, never NaN.
TEST(GradientEvaluator, ExtremeComponentsStayInRange)
{
    // Alternating signs across the components push each one to both extremes at once.
    const double big = 1e308;
    for (uint32_t model : {kColorModelCmyk, kColorModelGray, kColorModelHsb, kColorModelLab, kColorModelRgb}) {
        for (double v : {big, -big, std::numeric_limits<double>::infinity()}) {
            const ArgbColor c = StopColorOf(Stop(0, model, v, -v, v, -v));
            for (float channel : {c.red, c.green, c.blue}) {
                EXPECT_TRUE(channel >= 0.0f && channel <= 1.0f) << "model " << model << " value " << v;
            }
        }
    }
}

// Hues far beyond a turn still land in a sector: single precision cannot
// reduce them by subtraction, and a sector outside 0..5 would be undefined.
TEST(GradientEvaluator, HugeFiniteHuesStayInRange)
{
    // 16777217.0f rounds to 2^24 in single precision, so the last hue is an exact multiple of 360
    // that cannot be reduced by subtracting turns one at a time.
    for (float hue : {1e10f, 1e30f, -1e30f, 3.0e38f, -3.0e38f, 16777217.0f * 360.0f}) {
        const ArgbColor c = HsbToArgb(hue, 1.0f, 1.0f);
        for (float channel : {c.red, c.green, c.blue}) {
            EXPECT_TRUE(channel >= 0.0f && channel <= 1.0f) << "hue " << hue;
        }
    }
    // An exact multiple of a turn is red.
    const ArgbColor red = HsbToArgb(720.0f, 1.0f, 1.0f);
    EXPECT_EQ(red.red, 1.0f);
    EXPECT_EQ(red.green, 0.0f);
    EXPECT_EQ(red.blue, 0.0f);
}

TEST(GradientEvaluator, UnknownModelIsBlack)
{
    Grd grd;
    // Model 9 matches none of the models tested above and evaluates to opaque black.
    grd.color_stops = {Stop(0, 9, 1, 1, 1)};
    const ArgbColor c = EvaluateGradient(GradientEvaluator(grd, false), 0.5f);
    EXPECT_EQ(c.alpha, 1.0f);
    ExpectRgb(c, 0, 0, 0, 0);
}

TEST(GradientEvaluator, NoiseAndBookColourAreNotReady)
{
    // A noise form makes the evaluator not ready and leaves it without colour stops.
    Grd noise = BlackToWhite(0);
    noise.form = kGradientNoise;
    const GradientEvaluator from_noise(noise, false);
    EXPECT_FALSE(from_noise.ready);
    EXPECT_TRUE(from_noise.color_stops.empty());

    Grd book = BlackToWhite(0);
    // One Book-model stop anywhere in the list is enough to make the whole gradient not ready.
    book.color_stops.insert(book.color_stops.begin() + 1, Stop(2048, kColorModelBook, 0));
    EXPECT_FALSE(GradientEvaluator(book, false).ready);
}

// Binary search and stable sort against a plain scan over the stops in
// file order, on random gradients with repeated locations.
TEST(GradientEvaluator, MatchesLinearScanOnRandomStops)
{
    // The fixed seed keeps every trial reproducible. Locations come from only 17 values, so ties
    // are frequent.
    std::mt19937 random(11);
    std::uniform_int_distribution<uint32_t> location(0, 16);
    std::uniform_real_distribution<double> channel(0, 255);
    for (int trial = 0; trial < 200; ++trial) {
        Grd grd;
        // Interpolation values are 0, 1000, 2000, 3000 or 4000, and trial % 6 gives 0 to 5 stops,
        // so empty gradients are included.
        grd.interpolation = trial % 3 == 0 ? 0 : 1000 * (trial % 5);
        const int stops = trial % 6;
        for (int i = 0; i < stops; ++i) {
            grd.color_stops.push_back(Rgb(location(random) * 256, channel(random), channel(random), channel(random)));
            grd.transparency_stops.push_back(GrdTransparencyStop{location(random) * 256, 50, channel(random) / 2.55});
        }
        const GradientEvaluator evaluator(grd, false);
        const float s = float(std::clamp(grd.interpolation / 4096, 0.0, 1.0));

        // Sorted stops by insertion, equal locations in file order.
        std::vector<std::pair<float, float>> reds, alphas;
        // Each stop is inserted after every stop whose location is equal or smaller, which
        // reproduces a stable sort. Only the red channel is tracked, taken as component 0 / 255
        // clamped.
        for (const GrdColorStop& stop : grd.color_stops) {
            auto it = reds.begin();
            while (it != reds.end() && it->first <= stop.location / 4096.0f) ++it;
            reds.insert(it, {stop.location / 4096.0f, float(std::clamp(stop.components[0] / 255, 0.0, 1.0))});
        }
        for (const GrdTransparencyStop& stop : grd.transparency_stops) {
            auto it = alphas.begin();
            while (it != alphas.end() && it->first <= stop.location / 4096.0f) ++it;
            alphas.insert(it, {stop.location / 4096.0f, float(stop.opacity * 0.01)});
        }
        // Here k is the first stop at or beyond t. Since list[k - 1].first < t <= list[k].first,
        // the division below never divides by zero, even when locations repeat.
        const auto scan = [&](const std::vector<std::pair<float, float>>& list, float t, float none) {
            if (list.empty()) return none;
            size_t k = 0;
            while (k < list.size() && list[k].first < t) ++k;
            if (k == 0) return list.front().second;
            if (k == list.size()) return list.back().second;
            const float u = (t - list[k - 1].first) / (list[k].first - list[k - 1].first);
            // The asserts below compare exactly, so the weight must come from this specific mix of
            // float and double steps.
            const float w = float(double(s) * (3.0 - 2.0 * u) * double(u * u) + double(u * (1.0f - s)));
            return (1.0f - w) * list[k - 1].second + w * list[k].second;
        };
        // t runs from -4/64 to 68/64, which samples beyond both ends as well as inside.
        for (int i = -4; i <= 68; ++i) {
            const float t = i / 64.0f;
            const ArgbColor c = EvaluateGradient(evaluator, t);
            ASSERT_EQ(c.red, scan(reds, t, 1.0f)) << "trial " << trial << " t " << t;
            ASSERT_EQ(c.alpha, scan(alphas, t, 1.0f)) << "trial " << trial << " t " << t;
        }
    }
}

}  // namespace
}  // namespace Ombrix
