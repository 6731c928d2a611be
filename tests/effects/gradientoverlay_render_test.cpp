// OmbrixGradientOverlay rendering through the effect host: parameters in,
// picture out, with colours at known positions worked out by hand, a real
// gradient preset file, the colour sources over time and from a layer, the
// three depths against each other, and failures that leave nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixture_set.h"
#include "gradientoverlay_render.h"
#include "gradients/grd_builder.h"
#include "gradients/temp_dir.h"
#include "hostemu/host.h"

namespace {

using namespace hostemu;

// Host indices.
enum : int {
    kStyle = 1, kStart = 2, kEnd = 3, kAlign = 4, kMode = 5, kStartColor = 6, kStartOpacity = 7,
    kEndColor = 10, kSmoothness = 12, kColor = 13, kColorDuration = 15, kOpacity = 16,
    kLayer = 19, kGrdFile = 20, kGrdIndex = 21, kReverse = 22, kBlending = 23,
    kGlobalOpacity = 24,
};
constexpr int kNone = 1, kNormal = 2, kOverlay = 17;

// A layer of one colour over a box, transparent around it.
Image BoxLayer(int width, int height, int x0, int y0, int x1, int y1, FloatPixel inside,
               Depth depth = Depth::k8)
{
    Image image(width, height, depth);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) image.Set(x, y, inside);
    return image;
}

Image Opaque(int width, int height, Depth depth = Depth::k8)
{
    return BoxLayer(width, height, 0, 0, width, height, FloatPixel{1, 0.5f, 0.5f, 0.5f}, depth);
}

class GradientOverlayRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.Load(OMBRIX_GRADIENTOVERLAY_PLUGIN, &error)) << error;
        ASSERT_EQ(host.Start(), PF_Err_NONE);
        // The gradient alone, two colours, no smoothing, left to right.
        Set(kBlending, kNone);
        Set(kSmoothness, 0);
        fx().SetValue(kStart, Value::Point(0, 0));
        fx().SetValue(kEnd, Value::Point(100, 0));
    }
    void TearDown() override
    {
        EXPECT_EQ(host.Stop(), PF_Err_NONE);
        EXPECT_EQ(host.ProblemText(), "");
    }

    Effect& fx() { return host.effect(); }
    void Set(int index, double value) { fx().SetValue(index, Value::Number(value)); }

    // Renders and checks that nothing was left behind by the command.
    Image Render(RenderSettings settings = {}, PF_Err expected = PF_Err_NONE)
    {
        Image out;
        EXPECT_EQ(fx().Render(settings, &out), expected);
        EXPECT_EQ(host.ProblemText(), "");
        host.ClearProblems();
        return out;
    }
    void ExpectNothingDrawnFrom(const std::vector<std::string>& paths);

    Host host;
};

void ExpectPixel(const Image& image, int x, int y, FloatPixel want, float tolerance = 0.501f / 255)
{
    const FloatPixel got = image.Get(x, y);
    EXPECT_NEAR(got.alpha, want.alpha, tolerance) << "alpha at " << x << "," << y;
    EXPECT_NEAR(got.red, want.red, tolerance) << "red at " << x << "," << y;
    EXPECT_NEAR(got.green, want.green, tolerance) << "green at " << x << "," << y;
    EXPECT_NEAR(got.blue, want.blue, tolerance) << "blue at " << x << "," << y;
}

// Red to white over x = 0..100: t = x / 100, colour (1, t, t) with the
// defaults' full opacity; smoothness s bends t to s (3 - 2t) t^2 + (1 - s) t.
TEST_F(GradientOverlayRenderTest, LinearTwoColoursAtKnownPositions)
{
    fx().SetInputLayer(Opaque(120, 10));
    const Image out = Render();
    ASSERT_EQ(out.width(), 120);
    for (int x : {0, 10, 25, 50, 99}) {
        const float t = float(x) / 100.0f;
        ExpectPixel(out, x, 4, FloatPixel{1, 1, t, t});
    }
    ExpectPixel(out, 110, 4, FloatPixel{1, 1, 1, 1});   // past the end

    Set(kSmoothness, 100);
    const Image smooth = Render();
    ExpectPixel(smooth, 25, 0, FloatPixel{1, 1, 0.15625f, 0.15625f});
    ExpectPixel(smooth, 50, 0, FloatPixel{1, 1, 0.5f, 0.5f});
}

TEST_F(GradientOverlayRenderTest, ReverseSwapsTheColours)
{
    fx().SetInputLayer(Opaque(120, 4));
    Set(kReverse, 1);
    const Image out = Render();
    ExpectPixel(out, 0, 0, FloatPixel{1, 1, 1, 1});
    ExpectPixel(out, 25, 0, FloatPixel{1, 1, 0.75f, 0.75f});
    ExpectPixel(out, 100, 0, FloatPixel{1, 1, 0, 0});
}

// Turning the end point a quarter turn around the start turns the picture.
TEST_F(GradientOverlayRenderTest, TheAngleFollowsTheEndPoint)
{
    fx().SetInputLayer(Opaque(101, 101));
    fx().SetValue(kStart, Value::Point(50, 50));
    for (int style = 1; style <= 4; ++style) {
        SCOPED_TRACE(style);
        Set(kStyle, style);
        fx().SetValue(kEnd, Value::Point(90, 50));
        const Image east = Render();
        fx().SetValue(kEnd, Value::Point(50, 90));
        const Image south = Render();
        for (int y = 0; y < 101; y += 4)
            for (int x = 0; x < 101; x += 4) {
                // (x, y) relative to the centre turned a quarter clockwise.
                const int tx = 50 - (y - 50), ty = 50 + (x - 50);
                ASSERT_EQ(east.Get(x, y).green, south.Get(tx, ty).green) << x << "," << y;
            }
    }
}

// Radial, reflected and diamond at known distances from the start.
TEST_F(GradientOverlayRenderTest, RadialReflectedAndDiamondAtKnownRadii)
{
    fx().SetInputLayer(Opaque(101, 101));
    fx().SetValue(kStart, Value::Point(50, 50));
    fx().SetValue(kEnd, Value::Point(50, 100));   // length 50
    struct Case {
        int style;
        int x, y;
        float t;
    };
    const Case cases[] = {
        {2, 80, 90, 1.0f},  {2, 65, 70, 0.5f},  {2, 35, 30, 0.5f}, {2, 50, 50, 0.0f},
        {3, 0, 25, 0.5f},   {3, 100, 75, 0.5f}, {3, 7, 50, 0.0f},  {4, 60, 65, 0.5f},
        {4, 40, 35, 0.5f},  {4, 75, 50, 0.5f},  {4, 50, 25, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        Set(kStyle, c.style);
        const Image out = Render();
        ExpectPixel(out, c.x, c.y, FloatPixel{1, 1, c.t, c.t});
    }
}

TEST_F(GradientOverlayRenderTest, AllDepthsDrawTheSamePicture)
{
    fx().SetValue(kStart, Value::Point(30, 20));
    fx().SetValue(kEnd, Value::Point(70, 50));
    Set(kStartOpacity, 40);
    Set(kSmoothness, 60);
    for (int style = 1; style <= 4; ++style) {
        SCOPED_TRACE(style);
        Set(kStyle, style);
        Image out[3];
        const Depth depths[3] = {Depth::k8, Depth::k16, Depth::k32};
        for (int d = 0; d < 3; ++d) {
            fx().SetInputLayer(Opaque(90, 60, depths[d]));
            out[d] = Render({.depth = depths[d]});
        }
        for (int y = 0; y < 60; y += 3)
            for (int x = 0; x < 90; x += 3) {
                const FloatPixel f = out[2].Get(x, y);
                ExpectPixel(out[0], x, y, f, 1.0f / 255);
                ExpectPixel(out[1], x, y, f, 2.0f / 32768);
            }
    }
}

// The layer's opaque box is x 10..110, y 20..70 of 200 x 100: with the
// points aligned to it, (50, 0) and (50, 100) land at (35, 20) and (35, 70).
TEST_F(GradientOverlayRenderTest, AlignWithBoundingBoxSpansTheOpaqueBox)
{
    fx().SetInputLayer(BoxLayer(200, 100, 10, 20, 110, 70, FloatPixel{1, 0, 0, 1}));
    fx().SetValue(kStart, Value::Point(50, 0));
    fx().SetValue(kEnd, Value::Point(50, 100));
    Set(kAlign, 1);
    const Image out = Render();
    ExpectPixel(out, 35, 20, FloatPixel{1, 1, 0, 0});
    ExpectPixel(out, 80, 45, FloatPixel{1, 1, 0.5f, 0.5f});   // t = 25 / 50
    ExpectPixel(out, 12, 60, FloatPixel{1, 1, 0.8f, 0.8f});
    // Outside the box nothing is drawn, and "None" leaves nothing of the layer.
    ExpectPixel(out, 150, 45, FloatPixel{0, 0, 0, 0});
    ExpectPixel(out, 50, 10, FloatPixel{0, 0, 0, 0});
}

// At draft resolution the points scale with the layer: each pixel of the
// half-size picture is the full picture's pixel at twice its position.
TEST_F(GradientOverlayRenderTest, DraftResolutionDrawsTheSamePicture)
{
    fx().SetInputLayer(BoxLayer(200, 100, 10, 20, 110, 70, FloatPixel{1, 0, 0, 1}));
    fx().SetValue(kStart, Value::Point(50, 0));
    fx().SetValue(kEnd, Value::Point(50, 100));
    for (int align : {0, 1}) {
        SCOPED_TRACE(align);
        Set(kAlign, align);
        const Image full = Render();
        const Image half = Render({.downsample = 2});
        ASSERT_EQ(half.width(), 100);
        for (int y = 10; y < 35; ++y)
            for (int x = 5; x < 55; x += 3) ExpectPixel(half, x, y, full.Get(2 * x, 2 * y), 1.0f / 255);
    }
}

TEST_F(GradientOverlayRenderTest, GlobalOpacityAndTheLayersOwnPixels)
{
    const Image layer = BoxLayer(60, 40, 5, 5, 45, 35, FloatPixel{1, 0, 0, 1});
    fx().SetInputLayer(layer);
    Set(kGlobalOpacity, 50);
    const Image half = Render();
    EXPECT_NEAR(half.Get(20, 20).alpha, 127.0f / 255, 1.0f / 255);
    EXPECT_EQ(half.Get(50, 20).alpha, 0.0f);

    // Any other mode composites onto a copy of the layer: outside the
    // layer's box the output is the layer.
    Set(kGlobalOpacity, 100);
    for (int mode : {kNormal, kOverlay, 26}) {
        SCOPED_TRACE(mode);
        Set(kBlending, mode);
        const Image out = Render();
        for (int y = 0; y < 40; y += 2)
            for (int x = 0; x < 60; x += 2)
                if (x < 5 || x >= 45 || y < 5 || y >= 35)
                    ExpectPixel(out, x, y, layer.Get(x, y), 0.0f);
        EXPECT_EQ(out.Get(20, 20).alpha, 1.0f);   // colour only: the layer keeps its alpha
    }
    // Normal at full opacity shows the gradient over the layer's box.
    Set(kBlending, kNormal);
    ExpectPixel(Render(), 25, 20, FloatPixel{1, 1, 0.25f, 0.25f});
}

TEST_F(GradientOverlayRenderTest, TransparentLayerGetsNoGradient)
{
    Image layer(50, 30, Depth::k8);
    layer.Set(3, 3, FloatPixel{0, 1, 1, 0});   // colour under zero alpha
    fx().SetInputLayer(layer);
    const Image none = Render();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(none.Get(x, y).alpha, 0.0f);
    Set(kBlending, kOverlay);
    EXPECT_TRUE(Render() == layer);
}

// A real preset file: its second stop, RGB (255, 237.996, 52), lies at
// 2048 of 4096 and its third, HSB (124.2334, 88.627 %, 92.549 %), at 3245;
// drawn over 4096 pixels each lands on its own pixel.
TEST_F(GradientOverlayRenderTest, PresetFileDrawsItsStopColours)
{
    OMBRIX_REQUIRE_FIXTURES();
    fx().SetInputLayer(Opaque(4097, 2));
    Set(kMode, 5);
    fx().SetValue(kGrdFile, Value::Text(ombrix_fixtures::Path("grd/my-custom-gradient-3-rgb.grd")));
    fx().SetValue(kEnd, Value::Point(4096, 0));
    for (int index : {0, 1, -1}) {   // one gradient: every index picks it
        SCOPED_TRACE(index);
        Set(kGrdIndex, index);
        const Image out = Render({.depth = Depth::k16});
        ExpectPixel(out, 2048, 1, FloatPixel{1, 1, 237.996f / 255, 52.0f / 255}, 1.0f / 32768);
        // HSB by hand: h / 60 = 2.0706, sector 2 gives (p, v, r).
        ExpectPixel(out, 3245, 0, FloatPixel{1, 0.10525f, 0.92549f, 0.16313f}, 2e-4f);
    }
}

// Grd File without a usable gradient draws nothing: "None" is transparent,
// any other mode gives the layer back, and the render succeeds.
void GradientOverlayRenderTest::ExpectNothingDrawnFrom(const std::vector<std::string>& paths)
{
    const Image layer = Opaque(30, 20);
    fx().SetInputLayer(layer);
    Set(kMode, 5);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        fx().SetValue(kGrdFile, Value::Text(path));
        Set(kBlending, kNone);
        const Image none = Render();
        ExpectPixel(none, 15, 10, FloatPixel{0, 0, 0, 0}, 0.0f);
        Set(kBlending, kOverlay);
        EXPECT_TRUE(Render() == layer);
    }
}

TEST_F(GradientOverlayRenderTest, UnusableGradientsDrawNothing)
{
    const Ombrix::test::TempDir dir;
    const std::string empty_list = dir.Text() + "/empty-list.grd";
    const std::string not_grd = dir.Text() + "/not-a-gradient.grd";
    Ombrix::test::TempDir::WriteFile(empty_list, Ombrix::test::GrdBuilder().FileStart(0).Bytes());
    Ombrix::test::TempDir::WriteFile(not_grd, "8BGR but nothing more");
    ExpectNothingDrawnFrom({"", "/nonexistent/none.grd", empty_list, not_grd});
}

// Real files that hold book colours, noise gradients or damage.
TEST_F(GradientOverlayRenderTest, UnusableRealGradientFilesDrawNothing)
{
    OMBRIX_REQUIRE_FIXTURES();
    const std::string grd = ombrix_fixtures::Path("grd/");
    ExpectNothingDrawnFrom({grd + "ES_Coffe.grd", grd + "my-custom-gradient-3-pantone.grd",
                            grd + "my-noise-gradient-lab.grd", grd + "afl-2014-12-15-03.grd",
                            grd + "afl-2014-12-15-07.grd"});
}

// Colour red at 0 s and blue at 1 s, spread over 100 pixels: the ramp's 101
// samples are taken every 1/100 s, so row y shows the colour at y / 100 s.
TEST_F(GradientOverlayRenderTest, ColourOverTimeIsSpreadAlongTheGradient)
{
    fx().SetInputLayer(Opaque(4, 101));
    Set(kMode, 3);
    fx().SetValue(kEnd, Value::Point(0, 100));
    fx().SetKeyframe(kColor, 0.0, Value::Color(255, 0, 0));
    fx().SetKeyframe(kColor, 1.0, Value::Color(0, 0, 255));
    Set(kOpacity, 80);
    for (double time : {0.0, 2.5}) {   // the ramp does not depend on the frame
        const Image out = Render({.time = time});
        for (int y : {0, 25, 50, 100}) {
            const float f = float(y) / 100.0f;
            ExpectPixel(out, 2, y, FloatPixel{0.8f, 1 - f, 0, f}, 1.0f / 255);
        }
    }
    // Reverse turns the ramp around.
    Set(kReverse, 1);
    ExpectPixel(Render(), 1, 25, FloatPixel{0.8f, 0.25f, 0, 0.75f}, 1.0f / 255);
    // A constant colour is one colour everywhere.
    fx().SetValue(kColor, Value::Color(0, 255, 0));
    ExpectPixel(Render(), 1, 60, FloatPixel{0.8f, 0, 1, 0}, 1.0f / 255);
}

// The layer's middle row, black to white in red, becomes the gradient.
TEST_F(GradientOverlayRenderTest, LayerRowIsSpreadAlongTheGradient)
{
    Image row(101, 3, Depth::k8);
    for (int x = 0; x < 101; ++x) row.Set(x, 1, FloatPixel{1, float(x) / 100.0f, 0, 0.5f});
    fx().SetInputLayer(Opaque(101, 5));
    Set(kMode, 4);
    fx().SetValue(kLayer, Value::Layer(row));
    const Image out = Render();
    for (int x : {0, 37, 64, 100})
        ExpectPixel(out, x, 2, FloatPixel{1, float(x) / 100.0f, 0, 0.5f}, 1.0f / 255);
    // Without a layer the ramp is transparent.
    fx().SetValue(kLayer, Value::NoLayer());
    ExpectPixel(Render(), 50, 2, FloatPixel{0, 0, 0, 0}, 0.0f);
}

// Values a user can type or an expression can produce: defined pictures,
// no failures.
TEST_F(GradientOverlayRenderTest, ExtremeValuesGiveDefinedResults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    fx().SetInputLayer(BoxLayer(40, 30, 2, 2, 38, 28, FloatPixel{1, 0.2f, 0.4f, 0.6f}));
    struct Case {
        int index;
        double value;
    };
    const Case cases[] = {
        {kSmoothness, nan}, {kSmoothness, -1e300}, {kStartOpacity, nan}, {kGlobalOpacity, nan},
        {kGlobalOpacity, inf}, {kGlobalOpacity, -5}, {kStyle, 9}, {kMode, 0}, {kMode, 7},
        {kBlending, 0}, {kBlending, 99}, {kColorDuration, nan}, {kGrdIndex, -2147483647},
    };
    for (Depth depth : {Depth::k8, Depth::k32})
        for (int mode : {1, 2, 3}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(c.index) + "=" + std::to_string(c.value));
                Set(kMode, mode);
                Set(c.index, c.value);
                Render({.depth = depth});
                host.effect().SetValue(c.index, Value::Number(host.params()[c.index].def.param_type ==
                                                                      PF_Param_FLOAT_SLIDER
                                                                  ? host.params()[c.index].def.u.fs_d.value
                                                                  : 1));
            }
        }
    // Points far off the layer, and a start on the end.
    Set(kMode, 3);
    fx().SetValue(kStart, Value::Point(-30000, 30000));
    fx().SetValue(kEnd, Value::Point(30000, -30000));
    Render();
    fx().SetValue(kEnd, Value::Point(-30000, 30000));
    Render();
    Set(kAlign, 1);
    Render();
}

TEST_F(GradientOverlayRenderTest, FailuresEndTheRenderAndGiveEverythingBack)
{
    fx().SetInputLayer(Opaque(30, 20));
    fx().SetKeyframe(kColor, 0.0, Value::Color(255, 0, 0));
    fx().SetKeyframe(kColor, 1.0, Value::Color(0, 0, 255));
    fx().SetValue(kLayer, Value::Layer(Opaque(10, 3)));
    // A small gradient file of the test's own, so that the render reads one.
    const Ombrix::test::TempDir dir;
    const std::string grd = dir.Text() + "/black-to-white.grd";
    Ombrix::test::TempDir::WriteFile(
        grd, Ombrix::test::GrdBuilder().FileStart(1).SimpleGradient("Black to white").Bytes());
    fx().SetValue(kGrdFile, Value::Text(grd));
    struct Case {
        const char* call;
        int mode;
        int blending;
        Depth depth;
        PF_Err expected;
        int width = 30, height = 20;   // of the layer
    };
    // The fill of a layer worth two iterations is shared out over the host's
    // threads through its iteration.
    host.SetThreadCount(3);
    const Case cases[] = {
        {"new_world", 1, kNone, Depth::k8, PF_Err_OUT_OF_MEMORY},
        {"PF_NewWorld", 1, kNone, Depth::k32, PF_Err_OUT_OF_MEMORY},
        {"iterate_generic", 2, kNone, Depth::k16, PF_Err_OUT_OF_MEMORY, 400, 200},
        {"fill", 1, kNone, Depth::k8, PF_Err_OUT_OF_MEMORY},
        {"copy", 1, kOverlay, Depth::k8, PF_Err_OUT_OF_MEMORY},
        {"transfer_rect", 1, kOverlay, Depth::k8, PF_Err_INVALID_CALLBACK},
        {"AEGP_GetNewStreamValue", 3, kNone, Depth::k8, PF_Err_OUT_OF_MEMORY},
        {"AEGP_GetNewEffectStreamByIndex", 3, kNone, Depth::k8, PF_Err_INVALID_INDEX},
        {"subpixel_sample", 4, kNone, Depth::k8, PF_Err_OUT_OF_MEMORY},
        {"subpixel_sample_float", 4, kNone, Depth::k32, PF_Err_OUT_OF_MEMORY},
        {"AEGP_GetProjectPath", 5, kNone, Depth::k8, PF_Err_OUT_OF_MEMORY},
        {"AEGP_GetNewEffectStreamByIndex", 5, kNone, Depth::k8, PF_Err_INVALID_INDEX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " in mode " + std::to_string(c.mode));
        Set(kMode, c.mode);
        Set(kBlending, c.blending);
        fx().SetInputLayer(Opaque(c.width, c.height, c.depth));
        fx().SetValue(kLayer, Value::Layer(Opaque(10, 3, c.depth)));
        Render({.depth = c.depth});   // fills the cache; counts start after it
        host.FailCall(c.call, 1, c.expected);
        Render({.depth = c.depth}, c.expected);
        host.ClearFaults();
    }
    // The user stopping the render, between the steps and inside the fill
    // (polled by the calling thread, so only one thread here).
    host.SetThreadCount(1);
    for (int mode : {1, 4}) {
        SCOPED_TRACE(mode);
        Set(kMode, mode);
        host.AbortAtPoll(1);
        Render({}, PF_Interrupt_CANCEL);
        host.ClearFaults();
    }
    // A float world the host cannot make pixels for ends the render.
    host.DisableSuite("PF World Suite", 2);
    fx().SetInputLayer(Opaque(30, 20, Depth::k32));
    Render({.depth = Depth::k32}, PF_Err_BAD_CALLBACK_PARAM);
    host.EnableSuite("PF World Suite", 2);
}

// The blending-mode popup: "None" and items outside the list draw the
// gradient alone; separators take the item after them.
TEST(GradientOverlayPieces, BlendingModeItems)
{
    using Ombrix::GradientOverlay::GradientBlendMode;
    const int cases[][2] = {{1, -1}, {0, -1}, {-5, -1}, {33, -1}, {2, 0},   {3, 10},
                            {4, 10}, {17, 5}, {25, 12}, {26, 26}, {31, 27}, {32, 16}};
    for (const auto& c : cases) EXPECT_EQ(GradientBlendMode(c[0]), c[1]) << "item " << c[0];
}

// Samples of a ramp along a gradient: its rounded length, bounded.
TEST(GradientOverlayPieces, RampCount)
{
    using Ombrix::GradientOverlay::GradientRampCount;
    using Ombrix::GradientOverlay::kMaxRampCount;
    EXPECT_EQ(GradientRampCount(std::sqrt(30.0 * 30.0 + 40.0 * 40.0)), 50);
    EXPECT_EQ(GradientRampCount(49.5), 50);
    EXPECT_EQ(GradientRampCount(49.49), 49);
    EXPECT_EQ(GradientRampCount(0.0), 0);
    EXPECT_EQ(GradientRampCount(std::nan("")), 0);
    EXPECT_EQ(GradientRampCount(std::numeric_limits<double>::infinity()), kMaxRampCount);
    EXPECT_EQ(GradientRampCount(1e12), kMaxRampCount);
    EXPECT_EQ(GradientRampCount(92682.0), 92682);   // any distance between two point values
}

}  // namespace
