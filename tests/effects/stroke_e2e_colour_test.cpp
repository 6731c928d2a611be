// OmbrixStroke's colour sources through the effect host: Color and HLS with
// and without the Gradient checkbox's ramps (keyframed values sampled over
// their In Point and Duration), a layer's middle row, and a gradient preset
// file. Every stroke here runs left of an opaque block that fills the layer's
// right half, so the pixel k columns left of it lies at distance k.
#include <cmath>
#include <string>

#include "fixture_set.h"
#include "gradients/grd_builder.h"
#include "gradients/temp_dir.h"
#include "stroke_e2e_host.h"

namespace Ombrix::Stroke::E2e {
namespace {

constexpr int kEdge = 40;   // first column of the block
constexpr int kRow = 15;
constexpr FloatPixel kRed{1, 1, 0, 0};

class StrokeColourTest : public StrokeHostTest {
protected:
    void SetUp() override
    {
        StrokeHostTest::SetUp();
        layer = Block(80, 30, kEdge, 0, 80, 30, kRed);
        fx().SetInputLayer(layer);
        Set(kRecMode, 1);
        Set(kRecSize, 10);
    }
    Image RenderAtTime(double seconds)
    {
        RenderSettings settings;
        settings.time = seconds;
        return Render(settings);
    }
    // The stroke pixel at distance k, in 8-bit levels.
    static Levels At(const Image& out, int k) { return LevelsOf(out.Get(kEdge - k, kRow)); }

    static void ExpectColour(const Levels& got, double alpha, double red, double green,
                             double blue, const std::string& what)
    {
        EXPECT_NEAR(got.alpha, alpha, 1.0) << what;
        EXPECT_NEAR(got.red, red, 1.0) << what;
        EXPECT_NEAR(got.green, green, 1.0) << what;
        EXPECT_NEAR(got.blue, blue, 1.0) << what;
    }

    Image layer;
};

// Without the Gradient checkbox the colour is the one at the render's time.
TEST_F(StrokeColourTest, WithoutGradientTheColourIsTheRenderTimes)
{
    Key(kRecColor, 0, Value::Color(255, 0, 0));
    Key(kRecColor, 2, Value::Color(0, 0, 255));
    ExpectColour(At(RenderAtTime(0), 5), 255, 255, 0, 0, "time 0");
    ExpectColour(At(RenderAtTime(1), 5), 255, 128, 0, 128, "time 1");
    ExpectColour(At(RenderAtTime(2), 5), 255, 0, 0, 255, "time 2");
}

// With it, the stroke's width spans the colour from In Point over Duration
// and, on their own span, the opacity; the render's time does not matter.
TEST_F(StrokeColourTest, ColourRampSpansInPointAndDuration)
{
    Set(kRecGradient, 1);
    Key(kRecColor, 0.5, Value::Color(255, 0, 0));
    Key(kRecColor, 2.5, Value::Color(0, 0, 255));
    Set(kRecColorInPoint, 0.5);
    Set(kRecColorDuration, 2);
    Key(kRecOpacity, 0, 100);
    Key(kRecOpacity, 1, 0);
    Set(kRecOpacityInPoint, 0);
    Set(kRecOpacityDuration, 1);
    const Image out = RenderAtTime(0);
    for (int k = 1; k <= 9; ++k) {
        // Sample k of 11 is read at 0.5 + 2 k / 10 s, in whole ticks of the
        // host's time scale; the host interpolates the 8-bit colour.
        const double ticks = std::trunc((0.5 + 0.2 * k) * hostemu::kTimeScale);
        const double f = (ticks / hostemu::kTimeScale - 0.5) / 2;
        ExpectColour(At(out, k), 255 * (1 - k / 10.0), std::lround(255 - 255 * f), 0,
                     std::lround(255 * f), "distance " + std::to_string(k));
    }
    EXPECT_TRUE(RenderAtTime(7) == out);

    // Duration 0: every sample is the colour at In Point.
    Set(kRecColorInPoint, 2.5);
    Set(kRecColorDuration, 0);
    const Image late = RenderAtTime(0);
    for (int k : {1, 3, 9}) {
        const double f = k / 10.0;
        ExpectColour(At(late, k), 255 * (1 - f), 0, 0, 255, "duration 0, distance " + std::to_string(k));
    }
}

// HLS: the nearest layer pixel's colour turned by Hue, at Opacity whatever
// the layer pixel's own alpha.
TEST_F(StrokeColourTest, HlsTurnsTheLayersColour)
{
    fx().SetInputLayer(Block(80, 30, kEdge, 0, 80, 30, FloatPixel{0.4f, 1, 0, 0}));
    Set(kRecColorType, 2);
    Set(kRecHue, 120);
    Set(kRecOpacity, 50);
    const Image out = RenderAtTime(0);
    for (int k : {1, 5, 9}) ExpectColour(At(out, k), 127.5, 0, 255, 0, "distance " + std::to_string(k));
}

// HLS with Gradient: the hue shift, lightness and saturation factors are
// sampled over time like the colour; red turned by 18 k degrees.
TEST_F(StrokeColourTest, HlsRampTurnsTheHueAcrossTheStroke)
{
    Set(kRecColorType, 2);
    Set(kRecGradient, 1);
    Key(kRecHue, 0, 0);
    Key(kRecHue, 1, 180);
    Set(kRecColorInPoint, 0);
    Set(kRecColorDuration, 1);
    const Image out = RenderAtTime(0);
    ExpectColour(At(out, 1), 255, 255, 76.5, 0, "18 degrees");
    ExpectColour(At(out, 5), 255, 127.5, 255, 0, "90 degrees");
    ExpectColour(At(out, 9), 255, 0, 255, 178.5, "162 degrees");
    ExpectColour(At(out, 10), 127.5, 0, 255, 255, "180 degrees, half covered");

    // The opacity on its own span: 100 % to 50 % over the first 2 s.
    Key(kRecOpacity, 0, 100);
    Key(kRecOpacity, 2, 50);
    Set(kRecOpacityInPoint, 0);
    Set(kRecOpacityDuration, 2);
    const Image faded = RenderAtTime(0);
    ExpectColour(At(faded, 5), 255 * 0.75, 127.5, 255, 0, "90 degrees at 75 %");
    ExpectColour(At(faded, 9), 255 * 0.55, 0, 255, 178.5, "162 degrees at 55 %");
}

// A colour row: pixel i of the middle row is (25 i, 0, 250 - 25 i); the rows
// above and below are black.
Image ColourRow()
{
    Image row(11, 3, Depth::k8);
    for (int x = 0; x < 11; ++x) {
        row.at<PF_Pixel8>(x, 0) = {255, 0, 0, 0};
        row.at<PF_Pixel8>(x, 1) = {255, uint8_t(25 * x), 0, uint8_t(250 - 25 * x)};
        row.at<PF_Pixel8>(x, 2) = {255, 0, 0, 0};
    }
    return row;
}

// Color Type Layer spreads the layer's middle row from the edge outwards
// (Reverse from the outside in), whatever the Gradient checkbox says.
TEST_F(StrokeColourTest, LayerSpreadsItsMiddleRowAcrossTheStroke)
{
    Set(kRecColorType, 3);
    Set(kRecGradientLayer, Value::Layer(ColourRow()));
    const Image out = RenderAtTime(0);
    for (int k = 1; k <= 9; ++k)
        ExpectColour(At(out, k), 255, 25 * k, 0, 250 - 25 * k, "distance " + std::to_string(k));

    Set(kRecGradient, 1);
    EXPECT_TRUE(RenderAtTime(0) == out);

    Set(kRecReverse, 1);
    const Image reversed = RenderAtTime(0);
    for (int k = 1; k <= 9; ++k)
        ExpectColour(At(reversed, k), 255, 25 * (10 - k), 0, 25 * k, "reversed, distance " + std::to_string(k));

    // No layer: a transparent ramp, nothing drawn.
    Set(kRecGradientLayer, Value::NoLayer());
    EXPECT_TRUE(RenderAtTime(0) == layer);
}

// The Gradient Layer is checked out at the render's time: a keyframed layer
// holds each image until its next keyframe.
TEST_F(StrokeColourTest, GradientLayerIsTheOneAtTheRendersTime)
{
    Set(kRecColorType, 3);
    Key(kRecGradientLayer, 0, Value::Layer(Filled(5, 5, FloatPixel{1, 0, 1, 0})));
    Key(kRecGradientLayer, 1, Value::Layer(Filled(7, 3, FloatPixel{1, 0, 0, 1})));
    ExpectColour(At(RenderAtTime(0), 4), 255, 0, 255, 0, "time 0");
    ExpectColour(At(RenderAtTime(0.9), 4), 255, 0, 255, 0, "time 0.9");
    ExpectColour(At(RenderAtTime(1.5), 4), 255, 0, 0, 255, "time 1.5");
}

// A gradient preset file: white up to 16.9 % of the stroke, the yellow stop
// at 50 %, black from 99 %; Reverse runs it from the outside in.
TEST_F(StrokeColourTest, GradientFileDrawsItsStopsAlongTheStroke)
{
    OMBRIX_REQUIRE_FIXTURES();
    Set(kRecColorType, 4);
    Set(kRecSize, 20);
    SetPath(ombrix_fixtures::Path("grd/my-custom-gradient-3-rgb.grd"));
    const Image out = RenderAtTime(0);
    ExpectColour(At(out, 2), 255, 255, 255, 255, "10 %");
    ExpectColour(At(out, 10), 255, 255, 238, 52, "50 %");
    ExpectColour(At(out, 20), 127.5, 0, 0, 0, "100 %, half covered");
    const Levels green = At(out, 16);   // between the green stop and black
    EXPECT_GT(green.green, 2 * green.red);
    EXPECT_GT(green.green, 2 * green.blue);

    // Neither the Gradient checkbox nor an index beyond the file's one
    // gradient changes it.
    Set(kRecGradient, 1);
    Set(kRecGrdIndex, 7);
    EXPECT_TRUE(RenderAtTime(0) == out);

    Set(kRecReverse, 1);
    const Image reversed = RenderAtTime(0);
    ExpectColour(At(reversed, 10), 255, 255, 238, 52, "reversed 50 %");
    ExpectColour(At(reversed, 20), 127.5, 255, 255, 255, "reversed 100 %");
    const Levels at_95 = At(out, 19);
    ExpectColour(At(reversed, 1), 255, at_95.red, at_95.green, at_95.blue, "reversed 5 %");
}

// Files that hold no drawable gradient draw no stroke and are no error;
// damaged files render whatever gradients precede the damage, without
// failing.
TEST_F(StrokeColourTest, UndrawableGradientFilesDrawNothing)
{
    OMBRIX_REQUIRE_FIXTURES();
    Set(kRecColorType, 4);
    Set(kRecSize, 5);
    const std::string dir = ombrix_fixtures::Path("grd/");
    for (const char* file : {"my-custom-gradient-3-pantone.grd", "my-custom-gradient-3-toyo.grd",
                             "my-noise-gradient-lab.grd", "ES_Coffe.grd", "missing.grd"}) {
        SetPath(dir + file);
        EXPECT_TRUE(RenderAtTime(0) == layer) << file;
    }
    for (int i = 0; i <= 9; ++i) {
        SetPath(dir + "afl-2014-12-15-0" + std::to_string(i) + ".grd");
        RenderAtTime(0);
    }
}

// Outside the layer Mode Translucent draws what Mode Normal draws, for every
// colour source.
TEST_F(StrokeColourTest, TranslucentDrawsEverySourceLikeNormalOutsideTheLayer)
{
    Set(kRecGradient, 1);
    Key(kRecColor, 0, Value::Color(0, 255, 0));
    Key(kRecColor, 1, Value::Color(0, 0, 255));
    Set(kRecGradientLayer, Value::Layer(ColourRow()));
    const test::TempDir dir;
    const std::string grd = dir.Text() + "/black-to-white.grd";
    test::TempDir::WriteFile(grd, test::GrdBuilder().FileStart(1).SimpleGradient("B-W").Bytes());
    SetPath(grd);
    for (int type = 1; type <= 4; ++type) {
        Set(kRecColorType, type);
        Set(kRecMode, 1);
        const Image normal = RenderAtTime(0);
        Set(kRecMode, 2);
        const Image translucent = RenderAtTime(0);
        for (int x = 0; x < kEdge; ++x) {
            const PF_Pixel8 a = normal.at<PF_Pixel8>(x, kRow), b = translucent.at<PF_Pixel8>(x, kRow);
            EXPECT_TRUE(a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue)
                << "colour type " << type << ", column " << x;
        }
    }
}

}  // namespace
}  // namespace Ombrix::Stroke::E2e
