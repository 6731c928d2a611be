// The Normal stroke kernels over in-memory worlds: the shape of the stroke
// around known layers, its colour sources, and its behaviour at every depth.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "stroke_job.h"
#include "stroke_kernel_support.h"

namespace Ombrix {
namespace {

using namespace StrokeTest;

const ArgbColor kRed{1.0f, 1.0f, 0.0f, 0.0f};

// A stroke drawn by the Normal job into output, stripes run directly.
template <class Traits>
PF_Err DrawNormal(const StrokeSettings& settings, Image<Traits>& source, Image<Traits>& output,
                  int32_t stripes = 3)
{
    StrokeJob job(nullptr, nullptr, Traits::kDepth, source.World(), output.World(), &settings);
    return RunStripes(job, stripes);
}

// One opaque white pixel in the middle of a transparent 21 x 21 layer.
Image<Depth8> SinglePixelLayer()
{
    Image<Depth8> layer(21, 21);
    layer.At(10, 10) = PF_Pixel8{255, 255, 255, 255};
    return layer;
}

struct RingCase {
    int dx, dy;
    int alpha;   // -1: the pixel keeps what it had
};

// Size 3 around a single pixel: coverage = min(S + 0.5 - d, 1) with the 5 x 5
// chamfer distances 1, 1.41 (diagonal), 2.1969 (knight's move).
TEST(StrokeNormalTest, SinglePixelGetsItsChamferRing)
{
    Image<Depth8> layer = SinglePixelLayer();
    StrokeSettings settings;
    PrepareConstantStroke(settings, layer, 3.0f, kRed);
    Image<Depth8> output(layer);
    ASSERT_EQ(DrawNormal(settings, layer, output), PF_Err_NONE);

    const RingCase cases[] = {
        {0, 0, -1},   // the layer's own opaque pixel: the stroke lies behind it
        {1, 0, 255}, {0, -2, 255}, {1, 1, 255}, {2, 1, 255},
        {3, 0, 127},    // d = 3 = S: e = 0.5
        {2, 2, 173},    // d = 2.82: trunc(255 x 0.68)
        {3, 1, 77},     // d = 3.1969: trunc(255 x 0.3031)
        {4, 0, 0},      // d = 4 = S + 1: out of reach
        {3, 2, 0},      // d = 3.6069
    };
    for (const RingCase& c : cases) {
        const PF_Pixel8& p = output.At(10 + c.dx, 10 + c.dy);
        SCOPED_TRACE(::testing::Message() << "offset " << c.dx << ", " << c.dy);
        if (c.alpha < 0) {
            EXPECT_EQ(p.alpha, 255);
            EXPECT_EQ(p.green, 255);
        } else {
            EXPECT_EQ(p.alpha, c.alpha);
            if (c.alpha > 0) {
                EXPECT_TRUE(p.red == 255 && p.green == 0 && p.blue == 0);
            }
        }
    }
}

// Full coverage up to S - 0.5, none from S + 0.5 on.
TEST(StrokeNormalTest, ReachEndsHalfAPixelBeyondTheSize)
{
    Image<Depth8> layer = SinglePixelLayer();
    StrokeSettings settings;
    PrepareConstantStroke(settings, layer, 2.5f, kRed);
    Image<Depth8> output(layer);
    DrawNormal(settings, layer, output);
    EXPECT_EQ(output.At(12, 10).alpha, 255);   // d = 2 = S - 0.5
    EXPECT_EQ(output.At(13, 10).alpha, 0);     // d = 3 = S + 0.5
}

// Below one pixel the constant colour draws at the size's fraction of its
// opacity; a ramp does not.
TEST(StrokeNormalTest, ThinStrokeScalesTheConstantColourOnly)
{
    Image<Depth8> layer = SinglePixelLayer();
    StrokeSettings settings;
    PrepareConstantStroke(settings, layer, 0.4f, kRed);
    Image<Depth8> output(21, 21);   // Stroke Only: the output starts transparent
    DrawNormal(settings, layer, output);
    // d = 0: coverage 0.9; A0 = trunc(255 x 0.4) = 102; trunc(102 x 0.9) = 91.
    EXPECT_EQ(output.At(10, 10).alpha, 91);
    EXPECT_EQ(output.At(11, 10).alpha, 0);

    settings.ramp.reset(new ColorRamp(0, nullptr, nullptr, nullptr, false));
    settings.ramp->solid = true;
    settings.ramp->constant = kRed;
    Image<Depth8> ramped(21, 21);
    DrawNormal(settings, layer, ramped);
    EXPECT_EQ(ramped.At(10, 10).alpha, 229);   // trunc(255 x 0.9)
}

// Brute-force Euclidean coverage of the stroke around a layer's opaque pixels.
template <class Traits>
double EuclideanStrokeArea(const Image<Traits>& layer, float size)
{
    std::vector<std::pair<int, int>> inside;
    for (int y = 0; y < layer.Height(); ++y)
        for (int x = 0; x < layer.Width(); ++x)
            if (layer.At(x, y).alpha != 0) inside.emplace_back(x, y);
    double area = 0;
    for (int y = 0; y < layer.Height(); ++y)
        for (int x = 0; x < layer.Width(); ++x) {
            if (layer.At(x, y).alpha != 0) continue;
            double d = 1e30;
            for (auto [ix, iy] : inside) d = std::min(d, std::hypot(double(x - ix), double(y - iy)));
            area += std::clamp(size + 0.5 - d, 0.0, 1.0);
        }
    return area;
}

struct DiscCase {
    double radius;
    float size;
    double chamfer_tolerance;   // relative, against the Euclidean stroke
};

// A hard disc: the stroke's coverage outside it is the ring between the disc
// and the disc grown by S. Against the exact Euclidean stroke of the same
// pixels the chamfer's error stays within its masks' known bound (the 5 x 5
// mask's diagonal 1.41 and knight's move 2.1969 are off by up to about 2 %,
// the 7 x 7 mask by up to about 1 %); against the continuous ring's area,
// within the bounds the pixel grid allows.
TEST(StrokeNormalTest, DiscStrokeCoversItsRing)
{
    const DiscCase cases[] = {{12.0, 2.0f, 0.02}, {12.0, 4.5f, 0.02}, {15.0, 6.0f, 0.01},
                              {10.0, 9.0f, 0.01}};
    for (const DiscCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "R " << c.radius << ", S " << c.size);
        const int n = int(2 * (c.radius + c.size) + 9);
        const double centre = (n - 1) / 2.0;
        Image<Depth8> layer(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (std::hypot(x - centre, y - centre) <= c.radius) layer.At(x, y) = Opaque<Depth8>(1, 1, 1);
        StrokeSettings settings;
        PrepareConstantStroke(settings, layer, c.size, kRed);
        Image<Depth8> output(n, n);
        ASSERT_EQ(DrawNormal(settings, layer, output, 4), PF_Err_NONE);

        double stroke = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (layer.At(x, y).alpha == 0) stroke += output.At(x, y).alpha / 255.0;
        EXPECT_NEAR(stroke, EuclideanStrokeArea(layer, c.size), c.chamfer_tolerance * stroke);

        // A pixel at radius r outside the grid disc lies between r - R and
        // r - R + sqrt(2) from the nearest pixel inside it, so the stroke
        // (whose coverage ramp is centred on d = S) covers at most the ring
        // of width S and at least the ring of width S - sqrt(2).
        auto ring = [&](double width) {
            const double outer = c.radius + width;
            return std::numbers::pi * (outer * outer - c.radius * c.radius);
        };
        const double margin = c.chamfer_tolerance + 0.02;   // and the lattice count
        EXPECT_LE(stroke, (1 + margin) * ring(c.size));
        EXPECT_GE(stroke, (1 - margin) * ring(c.size - std::numbers::sqrt2));
    }
}

// The same hard-edged layer and colour give the same stroke at every depth,
// within one 8-bit step, and the stripes cut the work without seams.
template <class Traits>
Image<Traits> HardEdgedStroke(float size, int32_t stripes, bool stroke_only)
{
    std::mt19937 rng(7);
    Image<Traits> layer(40, 31);
    for (int i = 0; i < 6; ++i) {   // a few opaque rectangles
        const int x0 = int(rng() % 30), y0 = int(rng() % 22), w = 2 + int(rng() % 9),
                  h = 1 + int(rng() % 8);
        for (int y = y0; y < std::min(y0 + h, 31); ++y)
            for (int x = x0; x < std::min(x0 + w, 40); ++x) layer.At(x, y) = Opaque<Traits>(0, 0.6f, 1);
    }
    StrokeSettings settings;
    PrepareConstantStroke(settings, layer, size, ArgbColor{0.8f, 0.2f, 0.4f, 1.0f});
    Image<Traits> output = stroke_only ? Image<Traits>(40, 31) : Image<Traits>(layer);
    EXPECT_EQ(DrawNormal(settings, layer, output, stripes), PF_Err_NONE);
    return output;
}

TEST(StrokeNormalTest, HardEdgedLayerGivesOneStrokeAtEveryDepth)
{
    for (float size : {1.7f, 3.0f, 6.2f}) {
        for (bool stroke_only : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "S " << size << (stroke_only ? " stroke only" : ""));
            const Image<Depth8> a = HardEdgedStroke<Depth8>(size, 1, stroke_only);
            const Image<Depth16> b = HardEdgedStroke<Depth16>(size, 5, stroke_only);
            const Image<DepthFloat> c = HardEdgedStroke<DepthFloat>(size, 13, stroke_only);
            EXPECT_TRUE(SamePixels(a, HardEdgedStroke<Depth8>(size, 7, stroke_only)));
            for (int y = 0; y < 31; ++y)
                for (int x = 0; x < 40; ++x) {
                    float a8[] = {a.At(x, y).alpha / 255.0f, a.At(x, y).red / 255.0f,
                                        a.At(x, y).green / 255.0f, a.At(x, y).blue / 255.0f};
                    float a16[] = {Unit<Depth16>(b.At(x, y).alpha), Unit<Depth16>(b.At(x, y).red),
                                         Unit<Depth16>(b.At(x, y).green), Unit<Depth16>(b.At(x, y).blue)};
                    float af[] = {c.At(x, y).alpha, c.At(x, y).red, c.At(x, y).green,
                                        c.At(x, y).blue};
                    // Colours weighed by their alpha: where truncation leaves an
                    // 8-bit alpha of 0, the float pixel's colour is of no weight.
                    for (int k = 1; k < 4; ++k) {
                        a8[k] *= a8[0];
                        a16[k] *= a16[0];
                        af[k] *= af[0];
                    }
                    for (int k = 0; k < 4; ++k) {
                        ASSERT_NEAR(a8[k], af[k], 1.0f / 255) << "8-bit vs float at " << x << ", " << y;
                        ASSERT_NEAR(a16[k], af[k], 1.0f / 255) << "16-bit vs float at " << x << ", " << y;
                    }
                }
        }
    }
}

// HLS without a ramp, hue shift 0 and factors 1: the colour of the nearest
// layer pixel, with the Opacity's alpha whatever the layer's alpha.
TEST(StrokeNormalTest, HlsTakesTheNearestLayerColour)
{
    Image<Depth8> layer(30, 9);
    for (int y = 3; y < 6; ++y) {
        for (int x = 8; x < 15; ++x) layer.At(x, y) = PF_Pixel8{255, 200, 40, 90};
        for (int x = 15; x < 22; ++x) layer.At(x, y) = PF_Pixel8{255, 30, 160, 220};
    }
    StrokeSettings settings;
    PrepareConstantStroke(settings, layer, 3.0f, ArgbColor{0.5f, 0.0f, 1.0f, 1.0f}, kStrokeColorHls);
    Image<Depth8> output(30, 9);
    ASSERT_EQ(DrawNormal(settings, layer, output), PF_Err_NONE);

    const PF_Pixel8 left = output.At(6, 4), right = output.At(23, 4);
    EXPECT_EQ(left.alpha, 128);   // ToPixel8(0.5) = 128, full coverage at d = 2
    EXPECT_NEAR(left.red, 200, 1);
    EXPECT_NEAR(left.green, 40, 1);
    EXPECT_NEAR(left.blue, 90, 1);
    EXPECT_EQ(right.alpha, 128);
    EXPECT_NEAR(right.red, 30, 1);
    EXPECT_NEAR(right.green, 160, 1);
    EXPECT_NEAR(right.blue, 220, 1);

    // A hue shift of 120 degrees turns the red-dominant colour green-dominant.
    settings.shift.hue = 120.0f;
    Image<Depth8> shifted(30, 9);
    DrawNormal(settings, layer, shifted);
    EXPECT_GT(shifted.At(6, 4).green, shifted.At(6, 4).red);
}

// A layer with no opaque pixel and a stroke of absurd size: the field
// reaches no pixel, and nothing is drawn (in particular no colour is taken
// from a nearest pixel that does not exist).
TEST(StrokeNormalTest, EnormousStrokeAroundNothingDrawsNothing)
{
    for (StrokeColorKind kind : {kStrokeColorRgb, kStrokeColorHls}) {
        for (float size : {1e12f, INFINITY}) {
            Image<Depth8> layer(12, 7);
            layer.At(3, 3) = PF_Pixel8{255, 9, 9, 9};
            StrokeSettings settings;
            // Threshold 1 with a half-opaque pixel: nothing is inside.
            layer.At(3, 3).alpha = 100;
            PrepareConstantStroke(settings, layer, size, kRed, kind, 1.0);
            Image<Depth8> output(12, 7);
            EXPECT_EQ(DrawNormal(settings, layer, output), PF_Err_NONE);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 12; ++x) EXPECT_EQ(output.At(x, y).alpha, 0);
        }
    }
}

// Colours that are not numbers draw a defined pixel: no alpha, nothing added.
TEST(StrokeNormalTest, NanColourAddsNothing)
{
    Image<DepthFloat> layer(9, 9);
    layer.At(4, 4) = PF_PixelFloat{1, 1, 1, 1};
    StrokeSettings settings;
    PrepareConstantStroke(settings, layer, 2.0f, ArgbColor{NAN, NAN, 0.5f, NAN});
    Image<DepthFloat> output(9, 9);
    DrawNormal(settings, layer, output);
    EXPECT_EQ(output.At(5, 4).alpha, 0.0f);
}

}  // namespace
}  // namespace Ombrix
