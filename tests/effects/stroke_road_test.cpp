// OmbrixStroke driven through the effect host: parameters in, picture out,
// nothing left behind after any command.
#include <gtest/gtest.h>

#include <string>

#include "hostemu/host.h"

using namespace hostemu;

namespace {

// A transparent layer with an opaque blue rectangle.
Image BlockLayer(int width, int height, int x0, int y0, int x1, int y1, Depth depth = Depth::k8)
{
    Image image(width, height, depth);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) image.Set(x, y, FloatPixel{1, 0, 0, 1});
    return image;
}

// Every pixel of image repeated into a factor x factor block, so that the
// host's draft resolution of the result is image again.
Image Enlarged(const Image& image, int factor)
{
    Image big(image.width() * factor, image.height() * factor, image.depth());
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) big.Set(x, y, image.Get(x / factor, y / factor));
    return big;
}

class StrokeRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.Load(OMBRIX_STROKE_PLUGIN, &error)) << error;
        ASSERT_EQ(host.Start(), PF_Err_NONE);
    }
    void TearDown() override
    {
        EXPECT_EQ(host.Stop(), PF_Err_NONE);
        EXPECT_EQ(host.ProblemText(), "");
    }

    void Set(const std::string& name, double value)
    {
        const int index = host.FindParam(name);
        ASSERT_GT(index, 0) << name;
        fx().SetValue(index, Value::Number(value));
    }
    Effect& fx() { return host.effect(); }

    // Renders and checks that nothing was left behind by the command.
    Image Render(const RenderSettings& settings)
    {
        Image out;
        EXPECT_EQ(fx().Render(settings, &out), PF_Err_NONE);
        EXPECT_TRUE(host.Leaks().empty());
        return out;
    }

    Host host;
};

// The new effect's defaults: a translucent red stroke of size 3 around the
// layer, which stays in front of it.
TEST_F(StrokeRoadTest, DefaultsDrawARedStrokeAroundTheLayer)
{
    fx().SetInputLayer(BlockLayer(48, 32, 16, 10, 30, 22));
    const Image out = Render({});
    ASSERT_EQ(out.width(), 48);
    const FloatPixel beside = out.Get(14, 15), inside = out.Get(20, 15), far = out.Get(5, 15);
    EXPECT_EQ(beside.alpha, 1.0f);
    EXPECT_EQ(beside.red, 1.0f);
    EXPECT_EQ(beside.blue, 0.0f);
    EXPECT_EQ(inside.blue, 1.0f);
    EXPECT_EQ(inside.red, 0.0f);
    EXPECT_EQ(far.alpha, 0.0f);
}

// Size 6 at half resolution gives the picture Size 3 gives at full
// resolution on the layer the host shows at half resolution.
// The Neighbor radius scales the same way (6 at half resolution is 3).
TEST_F(StrokeRoadTest, HalfResolutionMatchesFullResolution)
{
    struct Case {
        double mode, translucent_mode;
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{2, 2}, Case{2, 3}}) {
        Set("Mode", c.mode);
        Set("Translucent Mode", c.translucent_mode);
        Image small = BlockLayer(40, 30, 12, 9, 27, 20);
        small.Set(27, 12, FloatPixel{0.4f, 0, 1, 0});
        small.Set(12, 12, FloatPixel{0.6f, 0, 1, 0});
        small.Set(11, 12, FloatPixel{0.3f, 0, 1, 0});
        fx().SetInputLayer(Enlarged(small, 2));
        Set("Size", 6);
        Set("Neighbor", 6);
        RenderSettings half;
        half.downsample = 2;
        const Image at_half = Render(half);

        fx().SetInputLayer(small);
        Set("Size", 3);
        Set("Neighbor", 3);
        const Image at_full = Render({});
        EXPECT_TRUE(at_half == at_full) << "mode " << c.mode << "/" << c.translucent_mode;
    }
}

// One hard-edged layer gives one picture at every depth, up to one 8-bit
// step.
TEST_F(StrokeRoadTest, DepthsAgree)
{
    Set("Mode", 1);
    Set("Size", 4.5);
    Image reference;
    for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
        fx().SetInputLayer(BlockLayer(40, 30, 10, 8, 25, 20, depth));
        RenderSettings settings;
        settings.depth = depth;
        const Image out = Render(settings);
        if (depth == Depth::k8) {
            reference = out;
            continue;
        }
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const FloatPixel a = reference.Get(x, y), b = out.Get(x, y);
                ASSERT_NEAR(a.alpha, b.alpha, 1.0f / 255) << x << ", " << y;
                ASSERT_NEAR(a.red * a.alpha, b.red * b.alpha, 1.0f / 255) << x << ", " << y;
            }
    }
}

// Stroke Only: the silhouette grown by Size, in the stroke's colour alone.
TEST_F(StrokeRoadTest, StrokeOnlyDropsTheLayer)
{
    Set("Mode", 1);
    Set("Stroke Only", 1);
    fx().SetInputLayer(BlockLayer(40, 30, 10, 8, 25, 20));
    const Image out = Render({});
    EXPECT_EQ(out.Get(15, 12).red, 1.0f);
    EXPECT_EQ(out.Get(15, 12).blue, 0.0f);
    EXPECT_EQ(out.Get(8, 12).alpha, 1.0f);
}

// A preset file that names nothing draws no stroke: the output is the layer.
TEST_F(StrokeRoadTest, MissingGradientFileDrawsNoStroke)
{
    Set("Color Type", 4);
    fx().SetValue(host.FindParam("Grd File(.grd)"), Value::Text("/nowhere/none.grd"));
    const Image layer = BlockLayer(40, 30, 10, 8, 25, 20);
    fx().SetInputLayer(layer);
    EXPECT_TRUE(Render({}) == layer);
}

}  // namespace
