// The Translucent stroke kernels over in-memory worlds: the gate of the
// Neighbor mode, the weakening by the layer's alpha against each mode's
// reference, and the merge by alpha addition.
#include <gtest/gtest.h>

#include <cmath>

#include "pixelops/part_labels.h"
#include "stroke_kernel_support.h"
#include "translucent_stroke_job.h"

namespace Ombrix {
namespace {

using namespace StrokeTest;

const ArgbColor kRed{1.0f, 1.0f, 0.0f, 0.0f};

// The largest alpha within radius of every pixel of rect, by brute force
// over the world, as the maxima hold it: 8 and 16-bit alphas as stored,
// float alphas quantised to 0..32768.
template <class Traits>
NeighborMaxima WindowMaxima(const Image<Traits>& layer, const PixelRect& rect, int radius)
{
    auto cell = [](typename Traits::Channel a) -> NeighborCell<Traits> {
        if constexpr (Traits::kDepth == kDepthFloat) {
            const float q = a * 32768.0f + 0.5f;
            return !(q >= 0.0f) ? 0 : q > 32768.0f ? 32768 : uint16_t(q);
        } else {
            return a;
        }
    };
    NeighborMaxima out;
    auto& cells = out.template Of<Traits>();
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            NeighborCell<Traits> m = 0;
            for (int v = std::max(0, y - radius); v <= std::min(layer.Height() - 1, y + radius); ++v)
                for (int u = std::max(0, x - radius); u <= std::min(layer.Width() - 1, x + radius); ++u)
                    m = std::max(m, cell(layer.At(u, v).alpha));
            cells.push_back(m);
        }
    return out;
}

struct Translucent {
    uint32_t mode = kTranslucentNeighbor;
    float threshold = 0.0f;
    float softness = 0.2f;
    float constant = 1.0f;
    int radius = 2;
};

// The stroke of size S in red around layer, drawn by the Translucent job
// into output; the criteria filled as the render fills them.
template <class Traits>
PF_Err DrawTranslucent(const Image<Traits>& layer, Image<Traits>& output, float size,
                       const Translucent& t, int32_t stripes = 3, double threshold = 0.0)
{
    TranslucentStrokeSettings settings;
    PrepareConstantStroke(settings, layer, size, kRed, kStrokeColorRgb, threshold);
    TranslucentCriteria& c = settings.criteria;
    c.mode = TranslucentMode(t.mode);
    c.threshold = t.threshold;
    c.softness = t.softness;
    c.radius = t.radius;
    if (t.mode == kTranslucentNeighbor) c.neighbor_maxima = WindowMaxima(layer, settings.rect, t.radius);
    if (t.mode == kTranslucentParts)
        ComputePartMaxima(Traits::kDepth, layer.World(), settings.rect, c.part_labels, c.part_maxima);
    if (t.mode == kTranslucentConstant) c.constant = t.constant;

    Image<Traits> source(layer);
    TranslucentStrokeJob job(nullptr, nullptr, Traits::kDepth, source.World(), output.World(),
                             &settings);
    job.SetRect(settings.rect);
    return RunStripes(job, stripes);
}

// A row of layer alphas (8-bit) in the middle of a 3-row layer.
Image<Depth8> AlphaRow(std::initializer_list<int> alphas)
{
    Image<Depth8> layer(int32_t(alphas.size()), 3);
    int x = 0;
    for (int a : alphas) layer.At(x++, 1) = PF_Pixel8{uint8_t(a), uint8_t(a), 0, 0};
    return layer;
}

// T = 0, F = 0.2: the limit is 51. A pixel of alpha 51 in a neighbourhood
// whose maximum is 255, touching a transparent pixel, has its full stroke
// weakened to 204; of alpha 102, to 153.
TEST(StrokeTranslucentTest, NeighborWeakensBySoftEdge)
{
    Image<Depth8> layer = AlphaRow({255, 255, 51, 0, 0, 255, 255, 102, 0, 0});
    Image<Depth8> output(10, 3);   // empty: the merge then shows the stroke itself
    ASSERT_EQ(DrawTranslucent(layer, output, 3.0f, Translucent{}), PF_Err_NONE);
    EXPECT_EQ(output.At(2, 1).alpha, 204);
    EXPECT_EQ(output.At(7, 1).alpha, 153);
    EXPECT_EQ(output.At(3, 1).alpha, 255);   // a transparent pixel: the whole stroke
    // Opaque pixels: the weight is 1, the reduction 1 - 255/255 = 0.
    EXPECT_EQ(output.At(1, 1).alpha, 0);
}

// Inside an opaque area no neighbour is below the limit: no stroke at all,
// and the output pixel stays as it was.
TEST(StrokeTranslucentTest, NeighborGateKeepsTheInteriorUntouched)
{
    Image<Depth8> layer(9, 9);
    for (int y = 2; y < 7; ++y)
        for (int x = 2; x < 7; ++x) layer.At(x, y) = PF_Pixel8{255, 10, 20, 30};
    layer.At(4, 4).alpha = 120;   // semi-transparent, but surrounded by opaque pixels
    Image<Depth8> output(layer);
    ASSERT_EQ(DrawTranslucent(layer, output, 2.0f, Translucent{}), PF_Err_NONE);
    EXPECT_EQ(output.At(4, 4).alpha, 120);
    EXPECT_EQ(output.At(4, 4).red, 10);
    EXPECT_EQ(output.At(1, 4).red, 255);   // outside: the stroke merged in
}

// A neighbour counts only below the limit: with T = 0 and F = 0.21 the limit
// is trunc(0.21 x 255) = 53; a neighbour of 53 does not open the pixel, one
// of 52 does, with the weight 1 - (52/255) / 0.21.
TEST(StrokeTranslucentTest, NeighborCountsOnlyBelowTheLimit)
{
    for (int lowest : {53, 52}) {
        Image<Depth8> layer(5, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) layer.At(x, y) = PF_Pixel8{53, 0, 0, 0};
        layer.At(0, 0).alpha = 255;
        layer.At(2, 2).alpha = 10;
        layer.At(3, 2).alpha = uint8_t(lowest);
        Image<Depth8> output(5, 5);
        Translucent t;
        t.softness = 0.21f;
        ASSERT_EQ(DrawTranslucent(layer, output, 2.0f, t), PF_Err_NONE);
        // (1 - 0.97105) x (1 - 10/255) x 255 = 7.09
        EXPECT_EQ(output.At(2, 2).alpha, lowest == 53 ? 0 : 7) << "lowest neighbour " << lowest;
    }
}

// With T = F = 0 a counted neighbour of alpha 0 gives the weight 1; a
// neighbour that is only nearly transparent (16-bit 1..63) gives 0.
TEST(StrokeTranslucentTest, NeighborWeightFromTheLowestNeighbour)
{
    for (uint16_t neighbour : {uint16_t(0), uint16_t(40)}) {
        Image<Depth16> layer(7, 3);
        for (int x = 0; x < 7; ++x) layer.At(x, 1) = PF_Pixel16{16384, 0, 0, 0};
        layer.At(6, 1).alpha = neighbour;
        Image<Depth16> output(7, 3);
        Translucent t;
        t.softness = 0.0f;
        ASSERT_EQ(DrawTranslucent(layer, output, 2.0f, t), PF_Err_NONE);
        // 1 - 0.5 / 0.5: the pixel is as opaque as its neighbourhood, so only
        // the transparent corner rows matter; look at the pixel beside the
        // low neighbour, whose own alpha 16384 against its maximum 16384 is 0.
        EXPECT_EQ(output.At(5, 1).alpha, 0);
        // The pixel above it is transparent: full stroke either way.
        EXPECT_EQ(output.At(5, 0).alpha, 32768);
    }
}

// Neighbors outside the world are not looked at: a present pixel in the
// first column whose only in-world neighbours are opaque gets nothing.
TEST(StrokeTranslucentTest, NeighborGateLooksOnlyInsideTheWorld)
{
    Image<Depth8> layer(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) layer.At(x, y) = PF_Pixel8{255, 0, 0, 0};
    layer.At(0, 0).alpha = 100;
    Image<Depth8> output(4, 4);
    ASSERT_EQ(DrawTranslucent(layer, output, 2.0f, Translucent{}), PF_Err_NONE);
    EXPECT_EQ(output.At(0, 0).alpha, 0);
}

// Constant, "Criterial Opacity" 100: alpha 51 weakens 255 to 204, alpha 255
// to 0; at 50, an alpha of 128 or more gets nothing; at 0, no present pixel
// changes, and transparent pixels still get the whole stroke.
TEST(StrokeTranslucentTest, ConstantWeakensAgainstTheCriterialOpacity)
{
    struct Case {
        float constant;
        int layer_alpha;
        int stroke_alpha;
    };
    const Case cases[] = {{1.0f, 51, 204}, {1.0f, 255, 0}, {0.5f, 128, 0}, {0.5f, 64, 126},
                          {0.0f, 51, 0}, {0.0f, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "constant " << c.constant << ", alpha " << c.layer_alpha);
        Image<Depth8> layer = AlphaRow({255, c.layer_alpha, 0, 0});
        Image<Depth8> output(4, 3);
        Translucent t;
        t.mode = kTranslucentConstant;
        t.constant = c.constant;
        ASSERT_EQ(DrawTranslucent(layer, output, 3.0f, t), PF_Err_NONE);
        EXPECT_EQ(output.At(1, 1).alpha, c.stroke_alpha);
        EXPECT_EQ(output.At(2, 1).alpha, 255);
    }
}

// "Criterial Opacity" 0 leaves every present pixel's output as it was, at
// every depth, also where the layer is fully opaque.
TEST(StrokeTranslucentTest, ZeroCriterialOpacityKeepsPresentPixels)
{
    Translucent t;
    t.mode = kTranslucentConstant;
    t.constant = 0.0f;
    Image<DepthFloat> layer(5, 3);
    layer.At(1, 1) = PF_PixelFloat{1.0f, 0.1f, 0.2f, 0.3f};
    layer.At(2, 1) = PF_PixelFloat{0.25f, 0.1f, 0.2f, 0.3f};
    Image<DepthFloat> output(layer);
    ASSERT_EQ(DrawTranslucent(layer, output, 3.0f, t), PF_Err_NONE);
    EXPECT_EQ(output.At(1, 1).alpha, 1.0f);
    EXPECT_EQ(output.At(2, 1).alpha, 0.25f);
    EXPECT_EQ(output.At(2, 1).red, 0.1f);
    EXPECT_EQ(output.At(3, 1).alpha, 1.0f);
}

// Parts: a pixel as opaque as its part's maximum gets nothing; a pixel at
// half its part's maximum gets half; a transparent pixel the whole stroke.
TEST(StrokeTranslucentTest, PartsWeakenAgainstThePartMaximum)
{
    Image<Depth8> layer = AlphaRow({200, 100, 0, 0, 60, 0});
    Image<Depth8> output(6, 3);
    Translucent t;
    t.mode = kTranslucentParts;
    ASSERT_EQ(DrawTranslucent(layer, output, 2.0f, t), PF_Err_NONE);
    EXPECT_EQ(output.At(0, 1).alpha, 0);
    // 1 - (100/255) / (200/255) = 0.5 in single precision: 127.
    EXPECT_NEAR(output.At(1, 1).alpha, 127, 1);
    EXPECT_EQ(output.At(4, 1).alpha, 0);   // its own part's maximum
    EXPECT_EQ(output.At(3, 1).alpha, 255);
}

// Presence at 16 bits starts at 64: alpha 63 is transparent (no weakening),
// 64 is present (Constant 1: weakened by 64/32768). Float 0.0019 is
// transparent.
TEST(StrokeTranslucentTest, PresenceThresholdPerDepth)
{
    Translucent t;
    t.mode = kTranslucentConstant;
    for (uint16_t a : {uint16_t(63), uint16_t(64)}) {
        Image<Depth16> layer(4, 3);
        layer.At(0, 1) = PF_Pixel16{32768, 0, 0, 0};
        layer.At(1, 1) = PF_Pixel16{a, 0, 0, 0};
        Image<Depth16> output(4, 3);
        ASSERT_EQ(DrawTranslucent(layer, output, 2.0f, t), PF_Err_NONE);
        // 63: the whole stroke; 64: trunc((1 - 64/32768) x 32768) = 32704.
        EXPECT_EQ(output.At(1, 1).alpha, a == 63 ? 32768 : 32704);
    }
    Image<DepthFloat> layer(4, 3);
    layer.At(0, 1) = PF_PixelFloat{1, 0, 0, 0};
    layer.At(1, 1) = PF_PixelFloat{0.0019f, 0, 0, 0};
    Image<DepthFloat> output(4, 3);
    ASSERT_EQ(DrawTranslucent(layer, output, 2.0f, t), PF_Err_NONE);
    EXPECT_EQ(output.At(1, 1).alpha, 1.0f);
}

// The merge adds alphas, capped at full: 200 + 100 gives 255.
TEST(StrokeTranslucentTest, MergeAddsAlphas)
{
    Image<Depth8> layer = AlphaRow({255, 0, 0});
    Image<Depth8> output(3, 3);
    output.At(1, 1) = PF_Pixel8{200, 0, 0, 255};
    StrokeTest::Image<Depth8> half(layer);
    Translucent t;
    t.mode = kTranslucentConstant;
    ASSERT_EQ(DrawTranslucent(layer, output, 2.0f, t), PF_Err_NONE);
    EXPECT_EQ(output.At(1, 1).alpha, 255);
    EXPECT_GT(output.At(1, 1).red, 0);
}

// Hard-edged layers: every mode gives the same stroke at every depth, and
// cutting the rows into different stripes changes nothing.
template <class Traits>
Image<Traits> HardEdgedTranslucent(uint32_t mode, int32_t stripes)
{
    Image<Traits> layer(23, 17);
    for (int y = 3; y < 9; ++y)
        for (int x = 4; x < 12; ++x) layer.At(x, y) = Opaque<Traits>(0.2f, 0.4f, 0.6f);
    for (int y = 10; y < 14; ++y)
        for (int x = 14; x < 20; ++x) layer.At(x, y) = Opaque<Traits>(1, 1, 0);
    Image<Traits> output(layer);
    Translucent t;
    t.mode = mode;
    t.constant = 0.6f;
    EXPECT_EQ(DrawTranslucent(layer, output, 3.3f, t, stripes), PF_Err_NONE);
    return output;
}

TEST(StrokeTranslucentTest, HardEdgedLayerGivesOneStrokeAtEveryDepth)
{
    for (uint32_t mode : {kTranslucentNeighbor, kTranslucentParts, kTranslucentConstant}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        const Image<Depth8> a = HardEdgedTranslucent<Depth8>(mode, 1);
        EXPECT_TRUE(SamePixels(a, HardEdgedTranslucent<Depth8>(mode, 6)));
        const Image<Depth16> b = HardEdgedTranslucent<Depth16>(mode, 4);
        const Image<DepthFloat> c = HardEdgedTranslucent<DepthFloat>(mode, 9);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) {
                const float fa = c.At(x, y).alpha;
                ASSERT_NEAR(a.At(x, y).alpha / 255.0f, fa, 1.0f / 255) << x << ", " << y;
                ASSERT_NEAR(Unit<Depth16>(b.At(x, y).alpha), fa, 1.0f / 255) << x << ", " << y;
                ASSERT_NEAR(a.At(x, y).red / 255.0f * a.At(x, y).alpha / 255.0f, c.At(x, y).red * fa,
                            2.0f / 255) << x << ", " << y;
            }
    }
}

// An unknown mode draws nothing and succeeds.
TEST(StrokeTranslucentTest, UnknownModeLeavesTheOutput)
{
    Image<Depth8> layer = AlphaRow({255, 0, 0});
    Image<Depth8> output(layer);
    Translucent t;
    t.mode = 4;
    ASSERT_EQ(DrawTranslucent(layer, output, 2.0f, t), PF_Err_NONE);
    EXPECT_TRUE(SamePixels(output, layer));
}

}  // namespace
}  // namespace Ombrix
