// Where the stroke's colour comes from beyond a constant: a gradient preset
// drawn across the stroke's width, a texture over it, and the placement of
// that texture.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fixture_set.h"
#include "framework/files/utf.h"
#include "gradients/grd.h"
#include "pixelops/texture_placement.h"
#include "stroke_job.h"
#include "stroke_kernel_support.h"

namespace Ombrix {
namespace {

using namespace StrokeTest;

// A layer opaque in its left columns [0, edge): the stroke runs to the right
// along every row, pixel x at distance x - edge + 1.
Image<Depth8> LeftBlock(int width, int edge)
{
    Image<Depth8> layer(width, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < edge; ++x) layer.At(x, y) = PF_Pixel8{255, 0, 0, 0};
    return layer;
}

std::shared_ptr<const Grd> FixtureGradient(const std::string& name)
{
    const GrdFile file(Utf8ToUtf16(ombrix_fixtures::Path("grd/" + name)));
    return file.ItemAt(0);
}

// The "My Custom Gradient 3-RGB" preset spread over a stroke of size 40: at
// d = 20 (t = 0.5) it is its 2048 stop, RGB (255, 238, 52); every pixel takes
// the gradient at t = d / S with its alpha times the coverage.
TEST(StrokeSourcesTest, GradientPresetRunsAcrossTheStroke)
{
    OMBRIX_REQUIRE_FIXTURES();
    const std::shared_ptr<const Grd> grd = FixtureGradient("my-custom-gradient-3-rgb.grd");
    ASSERT_TRUE(grd);
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "forward");
        Image<Depth8> layer = LeftBlock(60, 5);
        StrokeSettings settings;
        PrepareConstantStroke(settings, layer, 40.0f, ArgbColor{1, 0, 0, 0}, kStrokeColorGrd);
        settings.evaluator.reset(new GradientEvaluator());
        settings.evaluator->reverse = reverse;
        BuildGradientEvaluator(*settings.evaluator, *grd);
        ASSERT_TRUE(settings.evaluator->ready);
        Image<Depth8> output(60, 3);   // Stroke Only
        StrokeJob job(nullptr, nullptr, kDepth8, layer.World(), output.World(), &settings);
        ASSERT_EQ(RunStripes(job, 2), PF_Err_NONE);

        const PF_Pixel8 middle = output.At(4 + 20, 1);
        EXPECT_EQ(middle.alpha, 255);
        EXPECT_EQ(middle.red, 255);
        EXPECT_EQ(middle.green, 238);
        EXPECT_EQ(middle.blue, 52);
        for (int x = 5; x < 45; ++x) {
            const float d = float(x - 4);
            PF_Pixel8 expected;
            ToPixel8(EvaluateGradient(*settings.evaluator, d / 40.0f), expected);
            const float coverage = std::min(40.5f - d, 1.0f);
            expected.alpha = uint8_t(float(expected.alpha) * coverage);
            const PF_Pixel8 got = output.At(x, 1);
            ASSERT_TRUE(got.alpha == expected.alpha && got.red == expected.red &&
                        got.green == expected.green && got.blue == expected.blue)
                << "at d = " << d;
        }
        EXPECT_EQ(output.At(45, 1).alpha, 0);   // d = 41
    }
}

// Texture sample operations that read the texture's nearest pixel directly.
template <class Pixel>
PF_Err NearestTexel(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* params, Pixel* out)
{
    const PF_EffectWorld* w = params->src;
    const int32_t px = std::clamp(x >> 16, 0, w->width - 1), py = std::clamp(y >> 16, 0, w->height - 1);
    *out = reinterpret_cast<const Pixel*>(reinterpret_cast<const char*>(w->data) + intptr_t(py) * w->rowbytes)[px];
    return PF_Err_NONE;
}

PF_Err FailingTexel(PF_ProgPtr, PF_Fixed, PF_Fixed, const PF_SampPB*, PF_Pixel8* out)
{
    *out = PF_Pixel8{255, 0, 255, 0};
    return 7;
}

std::unique_ptr<TextureSampler> MakeTexture(PF_InData* in_data, const PF_EffectWorld* world,
                                            float opacity, int32_t blend,
                                            LayerSampler::Sample8Fn sample8 = NearestTexel<PF_Pixel8>)
{
    LayerSampler sampler;
    sampler.Init(in_data, nullptr, world, kWrapEdge);
    sampler.sample8 = sample8;
    sampler.sample16 = NearestTexel<PF_Pixel16>;
    sampler.sample_float = NearestTexel<PF_PixelFloat>;
    Matrix3x3 identity;
    MakeIdentity3x3(identity);
    return std::make_unique<TextureSampler>(sampler, identity, opacity, blend);
}

// Blending None: the texture's colour, the alphas multiplied (8-bit: trunc
// (stroke alpha / 255 x trunc(texture alpha x opacity))). Normal at opacity
// 0: the stroke's own colour.
TEST(StrokeSourcesTest, TextureReplacesOrKeepsTheColour)
{
    PF_InData in_data{};
    Image<Depth8> texture(1, 1);
    texture.At(0, 0) = PF_Pixel8{255, 0, 0, 255};
    Image<Depth8> layer = LeftBlock(12, 4);

    StrokeSettings settings;
    PrepareConstantStroke(settings, layer, 3.0f, ArgbColor{1, 1, 0, 0});
    settings.sampler = MakeTexture(&in_data, texture.World(), 0.5f, kBlendNone);
    Image<Depth8> none(12, 3);
    StrokeJob job(nullptr, nullptr, kDepth8, layer.World(), none.World(), &settings);
    ASSERT_EQ(RunStripes(job, 2), PF_Err_NONE);
    EXPECT_EQ(none.At(5, 1).alpha, 127);   // trunc(255 / 255 x 127)
    EXPECT_EQ(none.At(5, 1).red, 0);
    EXPECT_EQ(none.At(5, 1).blue, 255);

    settings.sampler = MakeTexture(&in_data, texture.World(), 0.0f, kBlendNormal);
    Image<Depth8> normal(12, 3);
    StrokeJob job2(nullptr, nullptr, kDepth8, layer.World(), normal.World(), &settings);
    ASSERT_EQ(RunStripes(job2, 2), PF_Err_NONE);
    EXPECT_EQ(normal.At(5, 1).alpha, 255);
    EXPECT_EQ(normal.At(5, 1).red, 255);
    EXPECT_EQ(normal.At(5, 1).blue, 0);
}

// A failing texture sample: the rest of that row is drawn without texture,
// the stripe ends there with the error, its later rows are not drawn.
TEST(StrokeSourcesTest, TextureErrorEndsTheStripeAfterItsRow)
{
    PF_InData in_data{};
    Image<Depth8> texture(1, 1);
    Image<Depth8> layer = LeftBlock(12, 4);
    StrokeSettings settings;
    PrepareConstantStroke(settings, layer, 3.0f, ArgbColor{1, 1, 0, 0});
    settings.sampler = MakeTexture(&in_data, texture.World(), 1.0f, kBlendNone, FailingTexel);
    Image<Depth8> output(12, 3);
    StrokeJob job(nullptr, nullptr, kDepth8, layer.World(), output.World(), &settings);
    EXPECT_EQ(job.RunStripe(0, 1, true), 7);
    EXPECT_EQ(output.At(0, 0).green, 255);   // the first pixel: the failed sample's colour
    EXPECT_EQ(output.At(1, 0).red, 255);     // then untextured
    EXPECT_EQ(output.At(6, 0).red, 255);
    EXPECT_EQ(output.At(1, 1).alpha, 0);     // the next row is not drawn
}

// The texture's placement: its centre lands on the position, scaled and
// rotated about it; the inverse maps output pixels back.
TEST(StrokeSourcesTest, TexturePlacementAndItsInverse)
{
    TexturePlacement p;
    p.width = 20;
    p.height = 10;
    p.scale_x = 2;
    p.scale_y = 0.5;
    p.rotation_degrees = 90;
    p.x = 100;
    p.y = 50;
    const Matrix3x3 f = TextureToOutput(p);
    auto apply = [](const Matrix3x3& m, double u, double v) {
        return std::pair{u * m.m[0][0] + v * m.m[1][0] + m.m[2][0], u * m.m[0][1] + v * m.m[1][1] + m.m[2][1]};
    };
    auto [cx, cy] = apply(f, 10, 5);
    EXPECT_NEAR(cx, 100, 1e-9);
    EXPECT_NEAR(cy, 50, 1e-9);
    // One texel right of the centre: scaled by 2, turned a quarter: down 2.
    auto [rx, ry] = apply(f, 11, 5);
    EXPECT_NEAR(rx, 100, 1e-9);
    EXPECT_NEAR(ry, 52, 1e-9);
    // One texel down: scaled by 0.5, turned: left 0.5.
    auto [dx, dy] = apply(f, 10, 6);
    EXPECT_NEAR(dx, 99.5, 1e-9);
    EXPECT_NEAR(dy, 50, 1e-9);

    Matrix3x3 g;
    ASSERT_TRUE(InvertMatrix(f, g));
    auto [u, v] = apply(g, 99.5, 50);
    EXPECT_NEAR(u, 10, 1e-9);
    EXPECT_NEAR(v, 6, 1e-9);

    // A scale of 0 or a position that is not a number has no usable inverse.
    p.scale_x = 0;
    EXPECT_FALSE(InvertMatrix(TextureToOutput(p), g));
    p.scale_x = 1;
    p.x = NAN;
    EXPECT_FALSE(InvertMatrix(TextureToOutput(p), g));
    p.x = 0;
    p.rotation_degrees = INFINITY;
    EXPECT_FALSE(InvertMatrix(TextureToOutput(p), g));
}

// "Texture Scale" 50 on a 101 x 51 texture: resampled to 51 x 26 first; the
// remaining factors bring it to half the original size.
TEST(StrokeSourcesTest, ShrunkTextureSize)
{
    EXPECT_EQ(ScaledTextureSide(101, 0.5), 51);
    EXPECT_EQ(ScaledTextureSide(51, 0.5), 26);
    EXPECT_NEAR(51 * (0.5 / (51.0 / 101)), 50.5, 1e-9);
    EXPECT_EQ(ScaledTextureSide(400, 0.0001), 1);
    EXPECT_EQ(ScaledTextureSide(400, -3), 1);
    EXPECT_EQ(ScaledTextureSide(400, NAN), 1);
    EXPECT_EQ(ScaledTextureSide(1, 0.99), 1);
}

}  // namespace
}  // namespace Ombrix
