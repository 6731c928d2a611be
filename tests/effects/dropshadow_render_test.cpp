// OmbrixDropShadow's pictures in Mode Normal: where the shadow lands, its
// colour and opacity, the softness blur against a brute-force box blur, the
// three depths, half resolution, and defined results for bad values.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dropshadow_fixture.h"

namespace dropshadow_test {
namespace {

class DropShadowRenderTest : public DropShadowHostTest {};

// A hard-edged square's shadow is the square moved by the distance along
// the direction (0 up, 90 right), in the flat colour at the opacity
// (8-bit: truncated), and nothing else.
TEST_F(DropShadowRenderTest, HardShadowLandsAtTheOffsetInItsColourAndOpacity)
{
    struct Case {
        double direction, distance;
        int dx, dy;
    };
    const Case cases[] = {{90, 10, 10, 0}, {0, 10, 0, -10}, {180, 10, 0, 10},
                          {270, 7, -7, 0}, {90, -4, -4, 0}, {135, 0, 0, 0}};
    fx().SetInputLayer(BlockLayer(48, 40, 16, 14, 26, 24, {1, 0, 0, 1}));
    SetColor(10, 200, 30);
    Set(kOpacity, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        PlainShadow(c.direction, c.distance);
        const Image out = Render();
        ASSERT_EQ(out.width(), 48);
        ASSERT_EQ(out.height(), 40);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 48; ++x) {
                const bool in = x - c.dx >= 16 && x - c.dx < 26 && y - c.dy >= 14 && y - c.dy < 24;
                const PF_Pixel8 p = out.at<PF_Pixel8>(x, y);
                ASSERT_EQ(p.alpha, in ? 127 : 0) << x << "," << y;
                if (in) {
                    EXPECT_EQ(p.red, 10);
                    EXPECT_EQ(p.green, 200);
                    EXPECT_EQ(p.blue, 30);
                }
            }
        }
    }
}

// Without "Shadow Only" the layer stays in front of its shadow; the part
// of the shadow beyond the layer's extent is not drawn.
TEST_F(DropShadowRenderTest, LayerStaysInFrontAndTheShadowStopsAtTheLayersEdge)
{
    fx().SetInputLayer(BlockLayer(40, 30, 24, 10, 36, 20, {1, 0, 0, 1}));
    PlainShadow(90, 10);
    Set(kShadowOnly, 0);
    const Image out = Render();
    ASSERT_EQ(out.width(), 40);
    EXPECT_EQ(out.at<PF_Pixel8>(30, 15).blue, 255);    // the layer over its shadow
    EXPECT_EQ(out.at<PF_Pixel8>(30, 15).alpha, 255);
    EXPECT_EQ(out.at<PF_Pixel8>(39, 15).alpha, 255);   // the shadow, black
    EXPECT_EQ(out.at<PF_Pixel8>(39, 15).blue, 0);
    EXPECT_EQ(out.at<PF_Pixel8>(22, 15).alpha, 0);
}

// Softness 0, or a scaled softness of 0.001 or less, is a plain offset copy
// of the layer's alpha.
TEST_F(DropShadowRenderTest, NoSoftnessIsAnOffsetCopyOfTheAlpha)
{
    Image layer(32, 24, Depth::k8);
    std::mt19937 rng(3);
    for (int y = 4; y < 18; ++y)
        for (int x = 5; x < 27; ++x) layer.at<PF_Pixel8>(x, y) = PF_Pixel8{uint8_t(rng() % 256), 9, 9, 9};
    fx().SetInputLayer(layer);
    SetColor(255, 255, 255);
    PlainShadow(180, 3);
    for (const double softness : {0.0, 0.001}) {
        Set(kSoftness, softness);
        const Image out = Render();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(Alpha8(out, x, y), y >= 3 ? Alpha8(layer, x, y - 3) : 0) << x << "," << y;
    }
}

// Brute-force reference of the softness: the opaque box grown by ceil(s)
// in doubles, three rounds of a vertical then a horizontal window sum of
// radius s / 3 computed sample by sample, rounded to 8 bits.
std::vector<double> BlurReference(const Image& layer, double s, int* x0, int* y0, int* w, int* h)
{
    int left = layer.width(), top = layer.height(), right = 0, bottom = 0;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            if (Alpha8(layer, x, y) != 0) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    const int c = int(std::ceil(s));
    *x0 = left - c;
    *y0 = top - c;
    *w = right - left + 2 * c;
    *h = bottom - top + 2 * c;
    std::vector<double> a(size_t(*w) * size_t(*h), 0.0);
    for (int y = 0; y < *h; ++y)
        for (int x = 0; x < *w; ++x) {
            const int sx = x + *x0, sy = y + *y0;
            if (sx >= 0 && sy >= 0 && sx < layer.width() && sy < layer.height())
                a[size_t(y) * *w + x] = Alpha8(layer, sx, sy);
        }
    const double d = s / 3.0;
    auto pass = [&](bool vertical) {
        const int lines = vertical ? *w : *h, n = vertical ? *h : *w;
        std::vector<double> out(a.size());
        for (int l = 0; l < lines; ++l)
            for (int j = 0; j < n; ++j) {
                double sum = 0.0;
                for (int k = 0; k < n; ++k) {
                    const double overlap = std::min(j + d, double(k)) - std::max(j - d - 1.0, k - 1.0);
                    const size_t at = vertical ? size_t(k) * *w + l : size_t(l) * *w + k;
                    if (overlap > 0) sum += overlap * a[at];
                }
                out[vertical ? size_t(j) * *w + l : size_t(l) * *w + j] = sum / (2 * d + 1);
            }
        a = out;
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
    return a;
}

TEST_F(DropShadowRenderTest, SoftnessMatchesABruteForceBoxBlur)
{
    Image layer(30, 26, Depth::k8);
    std::mt19937 rng(11);
    for (int i = 0; i < 12; ++i)
        layer.at<PF_Pixel8>(8 + int(rng() % 12), 7 + int(rng() % 10)) =
            PF_Pixel8{uint8_t(40 + rng() % 216), 255, 255, 255};
    fx().SetInputLayer(layer);
    SetColor(255, 255, 255);
    PlainShadow(0, 0);
    for (const double s : {1.0, 3.0, 4.5, 7.25}) {
        SCOPED_TRACE(s);
        Set(kSoftness, s);
        const Image out = Render();
        int x0, y0, w, h;
        const std::vector<double> ref = BlurReference(layer, s, &x0, &y0, &w, &h);
        int differing = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const int bx = x - x0, by = y - y0;
                double v = 0.0;
                if (bx >= 0 && by >= 0 && bx < w && by < h) v = ref[size_t(by) * w + bx];
                const int expected = std::clamp(int(std::trunc(v + 0.5)), 0, 255);
                const int got = Alpha8(out, x, y);
                ASSERT_NEAR(got, expected, 1) << x << "," << y;
                differing += got != expected;
            }
        // Only values on a rounding tie may differ.
        EXPECT_LT(differing, 3);
    }
}

// One opaque white pixel is spread around its position and stays white
// wherever the blurred alpha is above 0 (the shadow keeps the source's own
// colour under HLS with no shift).
TEST_F(DropShadowRenderTest, BlurredColourStaysTheSourcesColour)
{
    Image layer(21, 21, Depth::k16);
    layer.Set(10, 10, FloatPixel{1, 1, 1, 1});
    fx().SetInputLayer(layer);
    PlainShadow(0, 0);
    Set(kColorType, 2);
    Set(kSoftness, 3);
    const Image out = Render({.depth = Depth::k16});
    int spread = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            const FloatPixel p = out.Get(x, y);
            if (p.alpha <= 0) continue;
            ++spread;
            EXPECT_EQ(p.red, 1.0f);
            EXPECT_EQ(p.green, 1.0f);
            EXPECT_EQ(p.blue, 1.0f);
        }
    EXPECT_EQ(spread, 7 * 7);   // three 3-tap boxes reach 3 pixels each way
    EXPECT_GT(out.Get(10, 10).alpha, out.Get(11, 10).alpha);
    EXPECT_EQ(out.Get(13, 13).alpha > 0, true);
    EXPECT_EQ(out.Get(14, 10).alpha, 0.0f);
}

// A flat colour blurs the alpha alone; HLS with no shift blurs all four
// channels and keeps the source's colour. Both give full opacity the blurred
// alpha as it is, so their shadows' alphas must be equal bit for bit, at
// every depth and thread count, whatever the source's colours (NaN and
// infinities among them in float) and softness.
TEST_F(DropShadowRenderTest, FlatShadowHasTheAlphaOfTheFourChannelBlur)
{
    std::mt19937 rng(23);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), -0.0f, 0.0f};
    for (const Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
        Image layer(37, 29, depth);
        for (int y = 3; y < 25; ++y)
            for (int x = 2; x < 33; ++x) {
                if (rng() % 3 == 0) continue;
                const float a = float(rng() % 1001) / 1000.0f;
                FloatPixel p{a, float(rng() % 256) / 255.0f, float(rng() % 256) / 255.0f,
                             float(rng() % 256) / 255.0f};
                if (depth == Depth::k32 && rng() % 6 == 0) p.red = specials[rng() % 4];
                if (depth == Depth::k32 && rng() % 6 == 0) p.blue = specials[rng() % 4];
                // A NaN or infinite alpha would spread over the whole blur.
                if (depth == Depth::k32 && rng() % 10 == 0) p.alpha = -0.0f;
                layer.Set(x, y, p);
            }
        fx().SetInputLayer(layer);
        PlainShadow(120, 3);
        Set(kOpacity, 100);
        Set(kHue, 0);
        Set(kLightness, 100);
        Set(kSaturation, 100);
        for (const double softness : {1.5, 7.0, 26.0})
            for (const int threads : {1, 3}) {
                SCOPED_TRACE(testing::Message() << "depth " << int(depth) << " softness "
                                                << softness << " threads " << threads);
                host.SetThreadCount(threads);
                Set(kSoftness, softness);
                Set(kColorType, 1);
                const Image flat = Render({.depth = depth});
                Set(kColorType, 2);
                const Image hls = Render({.depth = depth});
                ASSERT_EQ(flat.width(), hls.width());
                ASSERT_EQ(flat.height(), hls.height());
                int shadowed = 0;
                for (int y = 0; y < flat.height(); ++y)
                    for (int x = 0; x < flat.width(); ++x) {
                        const float a = flat.Get(x, y).alpha, b = hls.Get(x, y).alpha;
                        ASSERT_EQ(std::memcmp(&a, &b, sizeof(float)), 0)
                            << x << "," << y << ": " << a << " vs " << b;
                        shadowed += a > 0.0f;
                    }
                EXPECT_GT(shadowed, 100);
            }
    }
}

// Opacity scales the source's alpha and clamps it; Color truncates, HLS
// rounds.
TEST_F(DropShadowRenderTest, OpacityScalesTruncatesOrRoundsAndClamps)
{
    Image layer(6, 1, Depth::k8);
    layer.at<PF_Pixel8>(1, 0) = PF_Pixel8{100, 255, 0, 0};
    layer.at<PF_Pixel8>(2, 0) = PF_Pixel8{200, 255, 0, 0};
    layer.at<PF_Pixel8>(3, 0) = PF_Pixel8{255, 255, 0, 0};
    fx().SetInputLayer(layer);
    PlainShadow(0, 0);
    Set(kOpacity, 200);
    Image out = Render();
    EXPECT_EQ(Alpha8(out, 1, 0), 200);
    EXPECT_EQ(Alpha8(out, 2, 0), 255);
    Set(kOpacity, 50);
    out = Render();
    EXPECT_EQ(Alpha8(out, 3, 0), 127);
    Set(kColorType, 2);
    out = Render();
    EXPECT_EQ(Alpha8(out, 3, 0), 128);
}

TEST_F(DropShadowRenderTest, HlsShiftsTheSourcesColour)
{
    fx().SetInputLayer(BlockLayer(8, 8, 2, 2, 6, 6, {1, 1, 0, 0}));
    PlainShadow(0, 0);
    Set(kColorType, 2);
    Set(kHue, 120);
    Image out = Render();
    PF_Pixel8 p = out.at<PF_Pixel8>(3, 3);
    EXPECT_EQ(p.alpha, 255);
    EXPECT_EQ(p.red, 0);
    EXPECT_EQ(p.green, 255);
    EXPECT_EQ(p.blue, 0);
    Set(kHue, 0);
    Set(kSaturation, 0);
    out = Render();
    p = out.at<PF_Pixel8>(3, 3);
    EXPECT_EQ(p.red, p.green);
    EXPECT_EQ(p.green, p.blue);
    EXPECT_EQ(p.red, 128);   // the lightness of pure red
}

// The three depths draw the same hard-edged picture.
TEST_F(DropShadowRenderTest, AllDepthsAgreeOnHardEdges)
{
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        const Image layer = BlockLayer(40, 30, 10, 8, 24, 20, {1, 0, 0, 1});
        Set(kMode, mode);
        Set(kTranslucentMode, 3);
        Set(kDirection, 90);
        Set(kDistance, 6);
        SetColor(255, 0, 0);
        Image outs[3];
        const Depth depths[3] = {Depth::k8, Depth::k16, Depth::k32};
        for (int i = 0; i < 3; ++i) {
            fx().SetInputLayer(layer.ConvertTo(depths[i]));
            outs[i] = Render({.depth = depths[i]});
        }
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const FloatPixel a = outs[0].Get(x, y);
                for (int i = 1; i < 3; ++i) {
                    const FloatPixel b = outs[i].Get(x, y);
                    ASSERT_NEAR(a.alpha, b.alpha, 1.0 / 255) << i << " " << x << "," << y;
                    ASSERT_NEAR(a.red, b.red, 1.0 / 255);
                    ASSERT_NEAR(a.blue, b.blue, 1.0 / 255);
                }
            }
        EXPECT_EQ(outs[0].at<PF_Pixel8>(28, 10).red, 255);
        EXPECT_EQ(outs[0].at<PF_Pixel8>(28, 10).alpha, 255);
    }
}

// Half resolution: distance and softness are halved with the picture, so
// the draft of an enlarged layer is the full render of the layer itself.
TEST_F(DropShadowRenderTest, HalfResolutionScalesDistanceAndSoftness)
{
    Image layer(36, 28, Depth::k8);
    for (int y = 6; y < 18; ++y)
        for (int x = 8; x < 20; ++x)
            layer.at<PF_Pixel8>(x, y) = PF_Pixel8{uint8_t(y > 12 ? 255 : 120), 0, 0, 255};
    Set(kMode, 1);
    Set(kDirection, 120);
    fx().SetInputLayer(layer);
    Set(kDistance, 5);
    Set(kSoftness, 3);
    const Image full = Render();
    fx().SetInputLayer(Enlarged(layer, 2));
    Set(kDistance, 10);
    Set(kSoftness, 6);
    const Image half = Render({.downsample = 2});
    ASSERT_EQ(half.width(), 36);
    EXPECT_TRUE(half == full);
}

// Another layer casts the shadow: one of the output's size at its own
// positions, one of another size copied onto the output's size first.
TEST_F(DropShadowRenderTest, AltSourceCastsTheShadow)
{
    fx().SetInputLayer(BlockLayer(30, 20, 2, 2, 6, 6, {1, 0, 0, 1}));
    PlainShadow(0, 0);
    fx().SetValue(kAltSource, Value::Layer(BlockLayer(30, 20, 20, 10, 24, 14)));
    Image out = Render();
    EXPECT_EQ(Alpha8(out, 21, 11), 255);
    EXPECT_EQ(Alpha8(out, 3, 3), 0);
    fx().SetValue(kAltSource, Value::Layer(BlockLayer(12, 40, 8, 30, 10, 32)));
    out = Render();
    EXPECT_EQ(Alpha8(out, 8, 0), 0);
    EXPECT_EQ(Alpha8(out, 3, 3), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) EXPECT_EQ(Alpha8(out, x, y), 0);   // beyond the output
}

// Texture with blending mode None: the shadow takes the texture's pixel with
// the texture's alpha scaled by the shadow's.
TEST_F(DropShadowRenderTest, TextureWithoutBlendingReplacesTheShadowsColour)
{
    fx().SetInputLayer(BlockLayer(20, 20, 5, 5, 15, 15));
    PlainShadow(0, 0);
    Image texture(9, 7, Depth::k8);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) texture.at<PF_Pixel8>(x, y) = PF_Pixel8{128, 0, 255, 0};
    fx().SetValue(kTexture, Value::Layer(texture));
    Set(kTextureBlendingMode, 1);
    const Image out = Render();
    const PF_Pixel8 p = out.at<PF_Pixel8>(10, 10);
    EXPECT_EQ(p.alpha, 128);
    EXPECT_EQ(p.green, 255);
    EXPECT_EQ(p.red, 0);
    EXPECT_EQ(Alpha8(out, 2, 2), 0);
    // A texture scaled to nothing is no texture.
    Set(kTextureScale, 0);
    EXPECT_EQ(Alpha8(Render(), 10, 10), 255);
    Set(kTextureScale, 50);
    EXPECT_EQ(Render().at<PF_Pixel8>(10, 10).green, 255);
}

// "Align with Bounding Box" places the texture by the shadow's box (the
// layer's box moved by the shadow): Texture Position at the layer's centre
// puts the texture's centre at the box's centre.
TEST_F(DropShadowRenderTest, AlignedTextureCentresOnTheShadowsBox)
{
    fx().SetInputLayer(BlockLayer(60, 40, 10, 10, 30, 20));
    PlainShadow(90, 10);   // the shadow's box: x 20..40, y 10..20, centre (30, 15)
    Image texture(8, 8, Depth::k8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture.at<PF_Pixel8>(x, y) = x < 4 ? PF_Pixel8{255, 255, 0, 0} : PF_Pixel8{255, 0, 255, 0};
    fx().SetValue(kTexture, Value::Layer(texture));
    Set(kTextureBlendingMode, 1);   // None: the texture's own pixels
    Set(kTextureWrap, 1);           // None: nothing outside it
    fx().SetValue(kTexturePosition, Value::Point(30, 20));   // the layer's centre
    fx().SetValue(21, Value::Number(1));
    Image out = Render();
    EXPECT_EQ(out.at<PF_Pixel8>(28, 15).red, 255);
    EXPECT_EQ(Alpha8(out, 28, 15), 255);
    EXPECT_EQ(out.at<PF_Pixel8>(32, 15).green, 255);
    EXPECT_EQ(Alpha8(out, 24, 15), 0);   // beyond the texture
    EXPECT_EQ(Alpha8(out, 28, 11), 255);
    // Not aligned, the same position is the layer's centre (30, 20).
    fx().SetValue(21, Value::Number(0));
    out = Render();
    EXPECT_EQ(Alpha8(out, 28, 15), 0);
    EXPECT_EQ(Alpha8(out, 28, 17), 255);
    EXPECT_EQ(out.at<PF_Pixel8>(32, 17).green, 255);
}

// Values no slider offers still give a defined picture and no error; only
// a softness beyond its parameter's range, whose blur could outgrow any
// frame, is refused as memory.
TEST_F(DropShadowRenderTest, ExtremeAndNanValuesGiveDefinedResults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    fx().SetInputLayer(BlockLayer(24, 20, 6, 6, 14, 14));
    for (const int index : {kDirection, kDistance, kSoftness, kOpacity, kHue, kLightness,
                            kThreshold, kThresholdSoftness, kCriterialOpacity}) {
        for (const double v : {nan, inf, -inf, 1e300, -1e9, 0.0, 500.5}) {
            SCOPED_TRACE(std::to_string(index) + " " + std::to_string(v));
            Set(index, v);
            const bool refused = index == kSoftness && v > 500;
            for (const int mode : {1, 2}) {
                Set(kMode, mode);
                for (const int translucent : {1, 2, 3}) {
                    Set(kTranslucentMode, translucent);
                    EXPECT_EQ(RenderError(), refused ? PF_Err_OUT_OF_MEMORY : PF_Err_NONE);
                }
            }
        }
        Set(index, 5);
    }
}

// Host failures and a stop by the user end the render with their code and
// leave nothing behind.
TEST_F(DropShadowRenderTest, FailuresAndAbortEndTheRenderCleanly)
{
    fx().SetInputLayer(BlockLayer(30, 20, 6, 6, 14, 14));
    Set(kMode, 1);
    Set(kSoftness, 4);
    host.FailCall("new_world", 1, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(RenderError(), PF_Err_OUT_OF_MEMORY);
    host.ClearFaults();
    // A layer worth two iterations a stage, shared out through the host's
    // iteration.
    fx().SetInputLayer(BlockLayer(300, 240, 10, 10, 290, 230));
    host.SetThreadCount(3);
    host.FailCall("iterate_generic", 2, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(RenderError(), PF_Err_OUT_OF_MEMORY);
    host.ClearFaults();
    fx().SetInputLayer(BlockLayer(30, 20, 6, 6, 14, 14));
    host.SetThreadCount(1);   // every poll counted in order
    for (const int nth : {1, 2, 5, 9, 30}) {
        host.AbortAtPoll(nth);
        EXPECT_EQ(RenderError(), PF_Interrupt_CANCEL) << nth;
        host.ClearFaults();
    }
    EXPECT_EQ(RenderError(), PF_Err_NONE);
}

}  // namespace
}  // namespace dropshadow_test
