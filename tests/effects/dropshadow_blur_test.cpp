// The drop shadow's pure functions: the softness box filter against a direct
// window sum, the target rectangle and the texture placement's inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "pixelops/texture_placement.h"
#include "shadow_render.h"
#include "softness_blur.h"

using namespace Ombrix;
using namespace Ombrix::DropShadow;

namespace {

// Direct sum over the window (j - d - 1, j + d] where sample k covers
// (k - 1, k]: each sample weighted by the length of its overlap.
std::vector<double> WindowReference(const std::vector<double>& line, double d)
{
    const int64_t n = int64_t(line.size());
    std::vector<double> out(line.size());
    for (int64_t j = 0; j < n; ++j) {
        const double lo = double(j) - d - 1.0, hi = double(j) + d;
        double sum = 0.0;
        for (int64_t k = 0; k < n; ++k) {
            const double overlap = std::min(hi, double(k)) - std::max(lo, double(k) - 1.0);
            if (overlap > 0.0) sum += overlap * line[std::size_t(k)];
        }
        out[std::size_t(j)] = sum / (2.0 * d + 1.0);
    }
    return out;
}

TEST(SoftnessBoxFilter, MatchesTheDirectWindowSumForWholeAndFractionalRadii)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(0.0, 255.0);
    for (const double d : {1.0 / 3.0, 1.0, 5.0 / 3.0, 2.5, 4.0, 40.0}) {
        for (const int n : {1, 2, 5, 17, 40}) {
            std::vector<double> line(static_cast<std::size_t>(n));
            for (double& v : line) v = rng() % 3 == 0 ? 0.0 : value(rng);
            // Strided, four channels of one sample: all carry the same line
            // scaled, so that each channel is checked.
            const std::ptrdiff_t stride = 3;
            std::vector<BlurSample> samples(std::size_t(n) * stride, BlurSample{-1, -1, -1, -1});
            for (int k = 0; k < n; ++k)
                samples[std::size_t(k) * stride] =
                    BlurSample{line[k], 2 * line[k], 3 * line[k], 4 * line[k]};
            std::vector<BlurSample> prefix(static_cast<std::size_t>(n));
            BoxFilterLine(samples.data(), stride, n, d, prefix.data());
            const std::vector<double> expected = WindowReference(line, d);
            for (int j = 0; j < n; ++j) {
                const BlurSample& got = samples[std::size_t(j) * stride];
                const double tolerance = 1e-9 * 255.0 * n;
                EXPECT_NEAR(got.a, expected[j], tolerance) << "d " << d << " n " << n << " j " << j;
                EXPECT_NEAR(got.r, 2 * expected[j], 2 * tolerance);
                EXPECT_NEAR(got.g, 3 * expected[j], 3 * tolerance);
                EXPECT_NEAR(got.b, 4 * expected[j], 4 * tolerance);
                // Samples between the strided ones are not touched.
                if (j + 1 < n) {
                    EXPECT_EQ(samples[std::size_t(j) * stride + 1].a, -1.0);
                }
            }
        }
    }
}

// A whole radius: a plain (2d + 1)-tap box; a lone sample spreads evenly.
TEST(SoftnessBoxFilter, WholeRadiusIsAPlainBox)
{
    std::vector<BlurSample> line(7, BlurSample{0, 0, 0, 0});
    line[3] = BlurSample{9, 9, 9, 9};
    std::vector<BlurSample> prefix(7);
    BoxFilterLine(line.data(), 1, 7, 1.0, prefix.data());
    const double expected[7] = {0, 0, 3, 3, 3, 0, 0};
    for (int j = 0; j < 7; ++j) EXPECT_DOUBLE_EQ(line[j].a, expected[j]) << j;
}

// The reach of a shadow: the opaque box moved by the offset, widened by 1.5
// pixels, truncated toward zero and kept inside the output.
TEST(ShadowTargetRect, MovesWidensAndClips)
{
    struct Case {
        PixelRect box;
        double ox, oy;
        int32_t width, height;
        PixelRect expected;
    };
    const double d = 5.0 * std::sin(135.0 * 0.017453292519943295);
    const Case cases[] = {
        {{10, 10, 50, 50}, d, d, 100, 100, {12, 12, 55, 55}},
        {{10, 10, 50, 50}, d, d, 52, 53, {12, 12, 52, 53}},
        {{10, 10, 50, 50}, -20.0, -30.0, 100, 100, {0, 0, 31, 21}},
        {{10, 10, 50, 50}, 500.0, 0.0, 100, 100, {100, 8, 100, 51}},
        {{10, 10, 50, 50}, std::nan(""), 0.0, 100, 100, {0, 8, 0, 51}},
        {{10, 10, 50, 50}, 1e300, -1e300, 100, 100, {100, 0, 100, 0}},
    };
    for (const Case& c : cases) {
        const PixelRect r = ShadowTarget(c.box, c.ox, c.oy, c.width, c.height);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

// The output's part of a rectangle on the shadow's grid, in output pixels:
// whole, cut at each side, missed (empty, never inverted), and with the
// output placed at the ends of the 32-bit range.
TEST(ShadowTargetRect, OutputWindowCutsToTheOutput)
{
    struct Case {
        PixelRect rect;
        int32_t x, y, width, height;
        PixelRect expected;
    };
    const Case cases[] = {
        {{12, 12, 55, 55}, 0, 0, 100, 100, {12, 12, 55, 55}},
        {{12, 12, 55, 55}, 20, 30, 30, 10, {0, 0, 30, 10}},
        {{12, 12, 55, 55}, 40, 50, 30, 30, {0, 0, 15, 5}},
        {{12, 12, 55, 55}, 5, 10, 30, 30, {7, 2, 30, 30}},
        {{12, 12, 55, 55}, 60, 0, 30, 30, {0, 12, 0, 30}},
        {{12, 12, 55, 55}, -100, -100, 30, 30, {30, 30, 30, 30}},
        {{0, 0, 100, 100}, INT32_MAX, INT32_MIN, 30, 30, {0, 30, 0, 30}},
        {{40, 40, 40, 50}, 0, 0, 100, 100, {40, 40, 40, 50}},
    };
    for (const Case& c : cases) {
        OutputWindow window;
        window.x = c.x;
        window.y = c.y;
        window.width = c.width;
        window.height = c.height;
        const PixelRect r = window.Cut(c.rect);
        EXPECT_EQ(r.left, c.expected.left) << c.x << "," << c.y;
        EXPECT_EQ(r.top, c.expected.top) << c.x << "," << c.y;
        EXPECT_EQ(r.right, c.expected.right) << c.x << "," << c.y;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.x << "," << c.y;
    }
}

// The placement of a texture of width x height, centred at (px, py).
Matrix3x3 TextureToOutput(double width, double height, double sx, double sy, double degrees,
                          double px, double py)
{
    return Ombrix::TextureToOutput(TexturePlacement{width, height, sx, sy, degrees, px, py});
}

TEST(TexturePlacement, InverseMapsTheTexturesCentreBackAndRefusesASingularScale)
{
    const Matrix3x3 f = TextureToOutput(40, 20, 2.0, 0.5, 30.0, 100.0, 60.0);
    Matrix3x3 inv;
    ASSERT_TRUE(InvertMatrix(f, inv));
    // The output point (100, 60) is the texture's centre (20, 10).
    const double u = 100 * inv.m[0][0] + 60 * inv.m[1][0] + inv.m[2][0];
    const double v = 100 * inv.m[0][1] + 60 * inv.m[1][1] + inv.m[2][1];
    EXPECT_NEAR(u, 20.0, 1e-9);
    EXPECT_NEAR(v, 10.0, 1e-9);
    EXPECT_FALSE(InvertMatrix(TextureToOutput(40, 20, 0.0, 0.0, 0.0, 1, 1), inv));
    EXPECT_FALSE(InvertMatrix(TextureToOutput(40, 20, std::nan(""), 1.0, 0.0, 1, 1), inv));
}

}  // namespace
