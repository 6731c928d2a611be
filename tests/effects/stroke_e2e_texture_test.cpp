// OmbrixStroke's texture through the effect host: placement (position,
// rotation, scale, the bounding-box alignment), scales below 100 % through
// the host's world transform, opacity, blend modes and wrap modes. The
// stroke is drawn alone (Stroke Only) over an opaque block, so that inside
// the block every pixel is fully covered and shows the texture step alone.
#include <string>

#include "stroke_e2e_host.h"

namespace Ombrix::Stroke::E2e {
namespace {

// Texture blending popup items.
constexpr int kBlendNone = 1, kBlendNormal = 3, kBlendMultiply = 6, kBlendScreen = 7,
              kBlendDifference = 17;
// Texture wrap popup items.
constexpr int kWrapNone = 1, kWrapEdge = 2, kWrapRepeat = 3, kWrapMirror = 4;

constexpr int kSide = 64, kLow = 8, kHigh = 56;   // the layer and its block

// A 16 x 16 texture whose pixel (u, v) is (16 u, 16 v, 128), opaque.
Image Ramp16(Depth depth = Depth::k8)
{
    Image t(16, 16, Depth::k8);
    for (int v = 0; v < 16; ++v)
        for (int u = 0; u < 16; ++u) t.at<PF_Pixel8>(u, v) = {255, uint8_t(16 * u), uint8_t(16 * v), 128};
    return t.ConvertTo(depth);
}

int Mod(int a, int n) { return ((a % n) + n) % n; }

class StrokeTextureTest : public StrokeHostTest {
protected:
    void SetUp() override
    {
        StrokeHostTest::SetUp();
        fx().SetInputLayer(Block(kSide, kSide, kLow, kLow, kHigh, kHigh, kBlue));
        Set(kRecMode, 1);
        Set(kRecSize, 4);
        Set(kRecStrokeOnly, 1);
        Set(kRecTexture, Value::Layer(Ramp16()));
        Set(kRecTextureBlendingMode, kBlendNone);
    }

    // Expects texture pixel (u(x, y), v(x, y)) of Ramp16 at every pixel of
    // the block, at full alpha.
    template <class Map>
    void ExpectTexture(const Image& out, Map map, const std::string& what, int step = 1)
    {
        int failures = 0;
        for (int y = kLow; y < kHigh; y += step)
            for (int x = kLow; x < kHigh; x += step) {
                int u, v;
                map(x, y, u, v);
                const Levels got = LevelsOf(out.Get(x, y));
                const bool ok = std::abs(got.alpha - 255) <= 1 && std::abs(got.red - 16 * u) <= 1 &&
                                std::abs(got.green - 16 * v) <= 1 && std::abs(got.blue - 128) <= 1;
                if (!ok && ++failures <= 3)
                    ADD_FAILURE() << what << " at " << x << ", " << y << ": expected texture "
                                  << u << ", " << v << ", got " << got.alpha << " " << got.red
                                  << " " << got.green << " " << got.blue;
            }
    }
};

// Texture pixel (u, v) lands at position + R (sx (u - w/2), sy (v - h/2)),
// R turning clockwise by Rotation; Repeat tiles it over the block.
TEST_F(StrokeTextureTest, PositionRotationAndScalePlaceTheTexture)
{
    for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
        fx().SetInputLayer(Block(kSide, kSide, kLow, kLow, kHigh, kHigh, kBlue, depth));
        Set(kRecTexture, Value::Layer(Ramp16(depth)));
        ExpectTexture(RenderAt(depth), [](int x, int y, int& u, int& v) {
            u = Mod(x - 24, 16);   // centred on the layer's centre, (32, 32)
            v = Mod(y - 24, 16);
        }, "centred, depth " + std::to_string(int(depth)));
    }

    Set(kRecTexturePosition, Value::Point(20, 30));
    ExpectTexture(RenderAt(Depth::k8), [](int x, int y, int& u, int& v) {
        u = Mod(x - 12, 16);
        v = Mod(y - 22, 16);
    }, "at 20, 30");

    Set(kRecTexturePosition, Value::Point(32, 32));
    Set(kRecTextureRotation, 90);
    ExpectTexture(RenderAt(Depth::k8), [](int x, int y, int& u, int& v) {
        u = Mod(y - 24, 16);   // the texture's u axis points down
        v = Mod(40 - x, 16);
    }, "turned 90 degrees");

    Set(kRecTextureRotation, 0);
    Set(kRecTextureScale, 200);
    ExpectTexture(RenderAt(Depth::k8), [](int x, int y, int& u, int& v) {
        u = Mod((x - 32) / 2 + 8, 16);
        v = Mod((y - 32) / 2 + 8, 16);
    }, "at 200 %", 2);
}

// Below 100 % the texture is first shrunk by the host's world transform,
// once per render; a texture of 4 x 4 blocks at 50 % shows 2 x 2 blocks.
TEST_F(StrokeTextureTest, ScalesBelowFullShrinkThroughTheHostsTransform)
{
    Image blocks(32, 32, Depth::k8);
    for (int v = 0; v < 32; ++v)
        for (int u = 0; u < 32; ++u)
            blocks.at<PF_Pixel8>(u, v) = {255, uint8_t(32 * (u / 4)), uint8_t(32 * (v / 4)), 200};
    Set(kRecTexture, Value::Layer(blocks));

    const int64_t before = host.CallCount("transform_world");
    RenderAt(Depth::k8);
    EXPECT_EQ(host.CallCount("transform_world"), before);

    Set(kRecTextureScale, 50);
    for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
        fx().SetInputLayer(Block(kSide, kSide, kLow, kLow, kHigh, kHigh, kBlue, depth));
        Set(kRecTexture, Value::Layer(blocks.ConvertTo(depth)));
        const int64_t calls = host.CallCount("transform_world");
        const Image out = RenderAt(depth);
        EXPECT_EQ(host.CallCount("transform_world"), calls + 1);
        // The 16 x 16 shrunk texture, centred and repeated: block b of the
        // original covers shrunk pixels 2b and 2b + 1.
        for (int y = kLow; y < kHigh; ++y)
            for (int x = kLow; x < kHigh; ++x) {
                const int u = Mod(x - 24, 16), v = Mod(y - 24, 16);
                const Levels got = LevelsOf(out.Get(x, y));
                ASSERT_NEAR(got.red, 32 * (u / 2), 1) << x << ", " << y << " depth " << int(depth);
                ASSERT_NEAR(got.green, 32 * (v / 2), 1) << x << ", " << y << " depth " << int(depth);
                ASSERT_NEAR(got.alpha, 255, 1) << x << ", " << y;
            }
    }
}

// Opacity weighs the texture; the blend modes mix it into the stroke's
// colour; a scale of 0 gives no texture.
TEST_F(StrokeTextureTest, OpacityAndBlendModesMixTheTextureIntoTheStroke)
{
    struct Case {
        int blend;
        double opacity, scale;
        PF_Pixel8 stroke;    // the stroke colour
        int u, v;            // texture pixel at (40, 28)
        PF_Pixel8 expected;  // alpha, red, green, blue
    };
    // At (40, 28) the centred texture shows pixel (0, 4) = (0, 64, 128).
    const Case cases[] = {
        {kBlendNone, 50, 100, {255, 255, 0, 0}, 0, 4, {127, 0, 64, 128}},
        {kBlendNormal, 0, 100, {255, 255, 0, 0}, 0, 4, {255, 255, 0, 0}},
        {kBlendNormal, 100, 100, {255, 255, 0, 0}, 0, 4, {255, 0, 64, 128}},
        {kBlendMultiply, 100, 100, {255, 255, 255, 255}, 0, 4, {255, 0, 64, 128}},
        {kBlendScreen, 100, 100, {255, 0, 0, 0}, 0, 4, {255, 0, 64, 128}},
        {kBlendDifference, 100, 100, {255, 255, 255, 255}, 0, 4, {255, 255, 191, 127}},
        {kBlendNone, 100, 0, {255, 255, 0, 0}, 0, 4, {255, 255, 0, 0}},
    };
    for (const Case& c : cases) {
        Set(kRecTextureBlendingMode, c.blend);
        Set(kRecTextureOpacity, c.opacity);
        Set(kRecTextureScale, c.scale);
        Set(kRecColor, Value::Color(c.stroke.red, c.stroke.green, c.stroke.blue));
        const PF_Pixel8 got = RenderAt(Depth::k8).at<PF_Pixel8>(40, 28);
        const std::string what = "blend item " + std::to_string(c.blend) + ", opacity " +
                                 std::to_string(c.opacity) + ", scale " + std::to_string(c.scale);
        // The 8-bit blend terms and composite shift by 8 bits where their
        // weights are in 255ths: up to three levels below the exact value.
        EXPECT_NEAR(got.alpha, c.expected.alpha, 1) << what;
        EXPECT_NEAR(got.red, c.expected.red, 3) << what;
        EXPECT_NEAR(got.green, c.expected.green, 3) << what;
        EXPECT_NEAR(got.blue, c.expected.blue, 3) << what;
    }
}

// Beyond the texture's own 16 columns (24 to 39 at the centre): nothing
// (None), the edge column (Edge), the tiles (Repeat), the mirrored tiles
// (Mirror).
TEST_F(StrokeTextureTest, WrapModesContinueTheTextureBeyondItsEdges)
{
    struct Case {
        int wrap;
        int at_23, at_40, at_41, at_55;   // texture column shown; -1: transparent
    };
    const Case cases[] = {
        {kWrapNone, -1, -1, -1, -1},
        {kWrapEdge, 0, 15, 15, 15},
        {kWrapRepeat, 15, 0, 1, 15},
        {kWrapMirror, 1, 15, 15, 1},
    };
    for (const Case& c : cases) {
        Set(kRecTextureWrap, c.wrap);
        const Image out = RenderAt(Depth::k8);
        const int columns[] = {23, 40, 41, 55};
        const int expected[] = {c.at_23, c.at_40, c.at_41, c.at_55};
        for (int i = 0; i < 4; ++i) {
            const PF_Pixel8 got = out.at<PF_Pixel8>(columns[i], 30);
            const std::string what = "wrap item " + std::to_string(c.wrap) + ", column " +
                                     std::to_string(columns[i]);
            if (expected[i] < 0) {
                EXPECT_EQ(got.alpha, 0) << what;
            } else {
                EXPECT_EQ(got.alpha, 255) << what;
                EXPECT_EQ(got.red, 16 * expected[i]) << what;
                EXPECT_EQ(got.green, 16 * 6) << what;
            }
        }
    }
}

// Aligned with the bounding box, the position is a fraction of the layer
// placed in the opaque box widened by the stroke: x 0 is its left edge. At
// half resolution the layer, the texture and the stroke are all halved.
TEST_F(StrokeTextureTest, AlignWithBoundingBoxPlacesTheTextureInTheWidenedBox)
{
    Set(kRecTexturePosition, Value::Point(0, 32));
    ExpectTexture(RenderAt(Depth::k8), [](int x, int y, int& u, int& v) {
        u = Mod(x + 8, 16);
        v = Mod(y - 24, 16);
    }, "position 0, 32");

    Set(kRecAlignWithBoundingBox, 1);
    ExpectTexture(RenderAt(Depth::k8), [](int x, int y, int& u, int& v) {
        u = Mod(x - 4 + 8, 16);   // box 8..56 widened by 4: centre at x 4
        v = Mod(y - 24, 16);
    }, "aligned");

    // Half resolution: box 4..28 widened by 2, texture 8 x 8 (every other
    // pixel of the original), centred at (2, 16).
    const Image half = RenderAt(Depth::k8, 2);
    for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x) {
            const int u = 2 * Mod(x - 2 + 4, 8), v = 2 * Mod(y - 16 + 4, 8);
            const PF_Pixel8 got = half.at<PF_Pixel8>(x, y);
            ASSERT_EQ(got.red, 16 * u) << x << ", " << y;
            ASSERT_EQ(got.green, 16 * v) << x << ", " << y;
        }
}

// The Texture layer is checked out at the render's time.
TEST_F(StrokeTextureTest, TextureLayerIsTheOneAtTheRendersTime)
{
    Key(kRecTexture, 0, Value::Layer(Filled(8, 8, FloatPixel{1, 0, 1, 0})));
    Key(kRecTexture, 2, Value::Layer(Filled(6, 6, FloatPixel{1, 0, 0, 1})));
    for (double seconds : {0.0, 1.0, 3.0}) {
        RenderSettings settings;
        settings.time = seconds;
        const FloatPixel got = Render(settings).Get(32, 32);
        EXPECT_EQ(got.green, seconds < 2 ? 1.0f : 0.0f) << seconds;
        EXPECT_EQ(got.blue, seconds < 2 ? 0.0f : 1.0f) << seconds;
    }
}

// In Mode Translucent the texture weighs the stroke the same way; outside
// the layer the picture is Mode Normal's.
TEST_F(StrokeTextureTest, TranslucentStrokesCarryTheTextureToo)
{
    Set(kRecStrokeOnly, 0);
    Set(kRecSize, 6);
    Set(kRecTextureOpacity, 70);
    const Image normal = RenderAt(Depth::k8);
    Set(kRecMode, 2);
    const Image translucent = RenderAt(Depth::k8);
    int textured = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            if (x >= kLow && x < kHigh && y >= kLow && y < kHigh) continue;
            const PF_Pixel8 a = normal.at<PF_Pixel8>(x, y), b = translucent.at<PF_Pixel8>(x, y);
            ASSERT_TRUE(a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue)
                << x << ", " << y;
            textured += a.alpha == 178;
        }
    EXPECT_GT(textured, 100);
}

}  // namespace
}  // namespace Ombrix::Stroke::E2e
