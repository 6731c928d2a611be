// OmbrixStroke's pictures through the effect host, against hand-computed
// values: one opaque pixel, a disc against the exact ring area, the
// translucent modes' weakening, Alt Source, downsampled sizes, and one
// hard-edged layer at the three depths.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "stroke_e2e_host.h"

namespace Ombrix::Stroke::E2e {
namespace {

using StrokePictureTest = StrokeHostTest;

// Around one opaque pixel the 5 x 5 mask's distances are 1, 1.41, 2,
// 2.1969, 2.82, 3 and 1 + 2.1969; Size 3 covers a pixel fully up to
// distance 2.5 and fades it to nothing at 3.5: alpha 255 x (3.5 - d).
TEST_F(StrokePictureTest, OnePixelIsRingedByTheChamferDistances)
{
    struct Case {
        int dx, dy;
        double alpha;   // 0..1
    };
    const Case cases[] = {
        {1, 0, 1.0},    {1, 1, 1.0},    {2, 0, 1.0},    {2, 1, 1.0},    {2, 2, 0.68},
        {3, 0, 0.5},    {3, 1, 0.3031}, {3, 2, 0.0},    {4, 0, 0.0},    {3, 3, 0.0},
        {-3, 0, 0.5},   {0, -3, 0.5},   {-1, 3, 0.3031}, {-2, -2, 0.68}, {-2, 1, 1.0},
    };
    Set(kRecMode, 1);
    Set(kRecSize, 3);
    for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
        Image layer(21, 21, depth);
        layer.Set(10, 10, kBlue);
        fx().SetInputLayer(layer);
        const Image out = RenderAt(depth);
        // One 8-bit level, or the 16-bit and float steps' rounding.
        const double tolerance = depth == Depth::k8 ? 1.0 : 0.01;
        EXPECT_EQ(out.Get(10, 10).blue, 1.0f);
        for (const Case& c : cases) {
            const Levels got = LevelsOf(out.Get(10 + c.dx, 10 + c.dy));
            EXPECT_NEAR(got.alpha, 255.0 * c.alpha, tolerance)
                << "depth " << int(depth) << " at " << c.dx << ", " << c.dy;
            if (c.alpha > 0) {
                EXPECT_NEAR(got.red, 255.0, tolerance);
                EXPECT_NEAR(got.green + got.blue, 0.0, tolerance);
            }
        }
    }
}

// The stroke around a hard-edged disc of radius R covers about the ring
// between R and R + Size, pi ((R + S)^2 - R^2). Exactly, with Euclidean
// distances to the disc's pixel centres (brute force), the covered area is
// E; the chamfer masks misjudge a distance by at most 2 % either way, which
// bounds the stroke's area between the sums with distances 2 % longer and
// 2 % shorter.
TEST_F(StrokePictureTest, RingAroundADiscHasTheRingsArea)
{
    struct Case {
        double radius, size;
    };
    Set(kRecMode, 1);
    for (const Case& c : {Case{20, 4}, Case{30, 10}, Case{25, 6.5}}) {
        const int side = int(2 * (c.radius + c.size) + 12);
        const double centre = side / 2;
        const Image layer = Disc(side, side, centre, centre, c.radius, kBlue);
        fx().SetInputLayer(layer);
        Set(kRecSize, c.size);
        const Image out = RenderAt(Depth::k8);

        // The disc's border pixels: the nearest disc pixel of any outside
        // pixel is one of them.
        std::vector<std::pair<int, int>> border;
        for (int y = 1; y + 1 < side; ++y)
            for (int x = 1; x + 1 < side; ++x)
                if (layer.Get(x, y).alpha > 0 &&
                    (layer.Get(x - 1, y).alpha == 0 || layer.Get(x + 1, y).alpha == 0 ||
                     layer.Get(x, y - 1).alpha == 0 || layer.Get(x, y + 1).alpha == 0))
                    border.push_back({x, y});
        const double eps = 0.02;
        double ring = 0, exact = 0, low = 0, high = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                if (layer.Get(x, y).alpha > 0) continue;
                ring += out.Get(x, y).alpha;
                double d = 1e9;
                for (const auto& [bx, by] : border) d = std::min(d, std::hypot(x - bx, y - by));
                const auto cover = [&](double distance) {
                    return std::clamp(c.size + 0.5 - distance, 0.0, 1.0);
                };
                exact += cover(d);
                low += cover(d * (1 + eps));
                high += cover(d * (1 - eps));
            }
        const double pi = std::numbers::pi;
        const double annulus = pi * (std::pow(c.radius + c.size, 2) - c.radius * c.radius);
        const std::string what = "R " + std::to_string(c.radius) + ", S " + std::to_string(c.size) +
                                 ": Euclidean " + std::to_string(exact) + ", annulus " +
                                 std::to_string(annulus);
        // 8-bit alphas are truncated: up to one level per pixel below.
        EXPECT_GT(ring, low - 0.004 * (high - low + annulus)) << what;
        EXPECT_LT(ring, high) << what;
        // Within half a pixel of radius of the annulus.
        EXPECT_NEAR(ring, annulus, pi * (c.radius + c.size)) << what;
    }
}

// Size 3 at a quarter of the resolution is a stroke of 0.75 pixel, drawn at
// 75 % of its opacity: a pixel at distance 1 gets 191 x 0.25.
TEST_F(StrokePictureTest, ThinStrokesAtDraftResolutionFadeBySize)
{
    Set(kRecMode, 1);
    Set(kRecSize, 3);
    fx().SetInputLayer(Block(64, 64, 16, 16, 48, 48, kBlue));
    const Image out = RenderAt(Depth::k8, 4);
    ASSERT_EQ(out.width(), 16);
    EXPECT_NEAR(out.Get(3, 8).alpha * 255, 47, 0.01);
    EXPECT_NEAR(out.Get(12, 8).alpha * 255, 47, 0.01);
    EXPECT_EQ(out.Get(2, 8).alpha, 0.0f);
    EXPECT_EQ(out.Get(8, 8).blue, 1.0f);
}

// Mode Translucent weakens the stroke by the layer's own alpha at each
// pixel; under Stroke Only the output is the weakened stroke itself.
// A layer row: transparent, alpha 51, alpha 102, then opaque.
TEST_F(StrokePictureTest, TranslucentModesWeakenTheStrokeByTheLayersAlpha)
{
    Image layer(40, 20, Depth::k8);
    for (int y = 0; y < 20; ++y) {
        layer.at<PF_Pixel8>(10, y) = {51, 0, 0, 255};
        layer.at<PF_Pixel8>(11, y) = {102, 0, 0, 255};
        for (int x = 12; x < 30; ++x) layer.at<PF_Pixel8>(x, y) = {255, 0, 0, 255};
    }
    fx().SetInputLayer(layer);
    Set(kRecStrokeOnly, 1);
    Set(kRecSize, 4);
    struct Case {
        int translucent_mode;
        double criterial_opacity;
        int at_9, at_10, at_11, at_20;   // stroke alphas at these columns
    };
    const Case cases[] = {
        // Neighbor (threshold 0, softness 20 %: neighbours below 51 count):
        // 51 touches a transparent pixel, weight 1 x (1 - 51/255); 102
        // touches only 51 and 255, neither counted, so it gets nothing.
        {1, 100, 255, 204, 0, 0},
        // Parts: one part whose maximum is 255: 1 - a / 255 everywhere.
        {2, 100, 255, 204, 153, 0},
        // Constant 100 %: the same weights; Constant 50 %: 128 and more
        // get nothing.
        {3, 100, 255, 204, 153, 0},
        {3, 50, 255, 153, 51, 0},
    };
    for (const Case& c : cases) {
        Set(kRecMode, 2);
        Set(kRecTranslucentMode, c.translucent_mode);
        Set(kRecCriterialOpacity, c.criterial_opacity);
        const Image out = RenderAt(Depth::k8);
        const int expected[] = {c.at_9, c.at_10, c.at_11, c.at_20};
        const int columns[] = {9, 10, 11, 20};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(out.at<PF_Pixel8>(columns[i], 10).alpha, expected[i], 1)
                << "translucent mode " << c.translucent_mode << ", opacity "
                << c.criterial_opacity << ", column " << columns[i];
    }
}

// Alt Source: the stroke follows the other layer's shape, while the output
// keeps the effect's own layer; an Alt Source of another size lies at the
// top left.
TEST_F(StrokePictureTest, AltSourceGivesTheShapeAndTheLayerStays)
{
    Set(kRecMode, 1);
    Set(kRecSize, 3);
    const Image layer = Block(60, 40, 5, 5, 15, 15, kBlue);
    fx().SetInputLayer(layer);
    for (int width : {60, 50, 80}) {
        Set(kRecAltSource, Value::Layer(Block(width, 40, 40, 20, 45, 30, kBlue)));
        const Image out = RenderAt(Depth::k8);
        EXPECT_EQ(out.Get(10, 10).blue, 1.0f);       // the layer stays
        EXPECT_EQ(out.Get(3, 10).alpha, 0.0f);       // no stroke around it
        EXPECT_EQ(out.Get(38, 25).red, 1.0f);        // the stroke around the other
        EXPECT_EQ(out.Get(38, 25).alpha, 1.0f);
        EXPECT_EQ(out.Get(42, 25).alpha, 1.0f);      // and over its shape
        EXPECT_EQ(out.Get(42, 25).red, 1.0f);
        EXPECT_EQ(out.Get(52, 25).alpha, 0.0f);
    }
    Set(kRecAltSource, Value::NoLayer());
    EXPECT_GT(RenderAt(Depth::k8).Get(3, 10).alpha, 0.0f);
}

// An output request beyond the layer gives an input world larger than the
// output, placed by the worlds' origins: the picture is the same.
TEST_F(StrokePictureTest, AnInputLargerThanTheOutputIsPlacedByItsOrigin)
{
    Set(kRecSize, 4);
    fx().SetInputLayer(Block(48, 32, 0, 4, 20, 28, kBlue));
    for (int mode : {1, 2}) {
        Set(kRecMode, mode);
        const Image plain = RenderAt(Depth::k8);
        RenderSettings wide;
        wide.request = PF_LRect{-40, -10, 88, 42};
        hostemu::RenderInfo info;
        Image out;
        ASSERT_EQ(fx().Render(wide, &out, &info), PF_Err_NONE);
        ASSERT_EQ(info.checkouts.size(), 1u);
        const PF_LRect asked = info.checkouts[0].request.rect;
        EXPECT_LT(asked.left, 0);   // the input covers more than the output
        EXPECT_TRUE(out == plain) << "mode " << mode;
    }
}

// A hard-edged layer (alphas 0, 50 % and full) gives one picture at the
// three depths, for every mode and colour source, up to two 8-bit steps.
TEST_F(StrokePictureTest, HardEdgedLayerGivesOnePictureAtEveryDepth)
{
    Image layer(48, 36, Depth::k8);
    for (int y = 6; y < 30; ++y)
        for (int x = 6; x < 42; ++x)
            layer.at<PF_Pixel8>(x, y) = x < 24 ? PF_Pixel8{255, 200, 40, 20}
                                               : PF_Pixel8{128, 30, 90, 220};
    struct Case {
        int mode, translucent_mode, color_type;
        double size;
    };
    const Case cases[] = {
        {1, 1, 2, 4.5}, {1, 1, 1, 7},  {2, 1, 1, 4}, {2, 1, 2, 6},
        {2, 2, 1, 5},   {2, 3, 2, 3},
    };
    Set(kRecHue, 90);
    Set(kRecCriterialOpacity, 80);
    for (const Case& c : cases) {
        Set(kRecMode, c.mode);
        Set(kRecTranslucentMode, c.translucent_mode);
        Set(kRecColorType, c.color_type);
        Set(kRecSize, c.size);
        Image reference;
        for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
            fx().SetInputLayer(layer.ConvertTo(depth));
            const Image out = RenderAt(depth);
            if (depth == Depth::k8) {
                reference = out;
                continue;
            }
            int differing = 0;
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x) {
                    const Levels a = LevelsOf(reference.Get(x, y)), b = LevelsOf(out.Get(x, y));
                    const double worst = std::max(
                        {std::abs(a.alpha - b.alpha), std::abs(a.red - b.red),
                         std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
                    if (worst > 2.0 && a.alpha > 2.0 && ++differing <= 3)
                        ADD_FAILURE() << "mode " << c.mode << "/" << c.translucent_mode
                                      << ", colour type " << c.color_type << ", depth "
                                      << int(depth) << " at " << x << ", " << y << ": alpha "
                                      << a.alpha << " / " << b.alpha << ", red " << a.red
                                      << " / " << b.red;
                }
        }
    }
}

}  // namespace
}  // namespace Ombrix::Stroke::E2e
