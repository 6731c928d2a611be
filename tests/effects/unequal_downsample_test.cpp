// Every plug-in at a custom resolution, where the host reduces the layer's
// width and height by different factors (1/2 across and 1/4 down).
//
// Each render succeeds with the host's report clean, the output is the
// layer reduced axis by axis, and tiles asked for alone hold the whole
// render's bytes, on ordinary and on degenerate layers at every depth.
// What lies on the layer follows each axis's factor: the drop shadow's
// displacement, the overlays' points and placement. Lengths that are one
// radius (the stroke's size, the shadow's softness, a pattern file's scale)
// take the horizontal factor for both axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../gradients/temp_dir.h"
#include "hostemu/host.h"
#include "param_by_name.h"
#include "pat_writer.h"

namespace {

using hostemu::Depth;
using hostemu::Downsample;
using hostemu::FloatPixel;
using hostemu::Image;
using hostemu::Value;

constexpr Depth kDepths[] = {Depth::k8, Depth::k16, Depth::k32};
// Across, down; each axis at full resolution and at factors that do and do
// not divide the layer's sides.
constexpr Downsample kFactors[] = {{2, 4}, {4, 2}, {1, 3}, {3, 1}, {7, 2}};

std::string Label(Downsample d) { return std::to_string(d.x) + " x " + std::to_string(d.y); }

// Hard, soft and translucent edges, a hole, colour under transparent pixels
// and opaque pixels on the layer's edges.
Image TestLayer()
{
    constexpr int w = 96, h = 84;
    Image layer(w, h, Depth::k8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            PF_Pixel8 p{0, uint8_t(40 + 2 * x), uint8_t(200 - 2 * y), 90};
            if (x >= 8 && x < 44 && y >= 12 && y < 56 && !(x >= 20 && x < 28 && y >= 24 && y < 36))
                p = PF_Pixel8{255, 220, 60, 30};
            const int dx = x - 68, dy = y - 36, d2 = dx * dx + dy * dy;
            if (d2 < 225) p = PF_Pixel8{uint8_t(255 - d2), 40, 120, 230};
            if (x >= 48 && x < 92 && y >= 64 && y < 76) p = PF_Pixel8{128, 30, 200, 90};
            if (x < 6 && y < 14) p = PF_Pixel8{255, 250, 250, 250};
            if (x >= w - 3 && y >= 20 && y < 50) p = PF_Pixel8{uint8_t(150 + 3 * (y - 20)), 240, 120, 10};
            layer.at<PF_Pixel8>(x, y) = p;
        }
    return layer;
}

Image Checker(int w, int h)
{
    Image img(w, h, Depth::k8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at<PF_Pixel8>(x, y) = (x + y) % 2 ? PF_Pixel8{255, 250, 200, 10} : PF_Pixel8{200, 20, 80, 160};
    return img;
}

// A transparent layer (colour under it) with an opaque rectangle.
Image Block(int w, int h, int x0, int y0, int x1, int y1, PF_Pixel8 inside = {255, 0, 0, 0})
{
    Image img(w, h, Depth::k8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at<PF_Pixel8>(x, y) = x >= x0 && x < x1 && y >= y0 && y < y1
                                          ? inside
                                          : PF_Pixel8{0, uint8_t(3 * x), uint8_t(5 * y), 77};
    return img;
}

// Degenerate layers: one row, one column, one opaque pixel, faint alpha,
// opaque to every edge.
std::vector<std::pair<const char*, Image>> DegenerateLayers()
{
    Image row(60, 1, Depth::k8), column(1, 57, Depth::k8), pixel(16, 12, Depth::k8),
        faint(21, 13, Depth::k8), opaque(14, 9, Depth::k8);
    for (int x = 0; x < 60; ++x) row.at<PF_Pixel8>(x, 0) = {uint8_t(x % 2 ? 255 : 0), 200, 40, 90};
    for (int y = 0; y < 57; ++y) column.at<PF_Pixel8>(0, y) = {uint8_t(y % 2 ? 0 : 255), 30, 220, 60};
    pixel.at<PF_Pixel8>(15, 11) = {255, 90, 90, 250};
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 21; ++x) faint.at<PF_Pixel8>(x, y) = {1, 250, 20, 20};
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 14; ++x) opaque.at<PF_Pixel8>(x, y) = {255, uint8_t(9 * x), uint8_t(20 * y), 3};
    return {{"one row", row}, {"one column", column}, {"one pixel at a corner", pixel},
            {"faint", faint}, {"opaque to the edges", opaque}};
}

Value N(double v) { return Value::Number(v); }

struct Setting {
    const char* name;
    Value value;
};

struct Case {
    const char* label;
    std::vector<Setting> settings;
};

struct Plugin {
    const char* name;
    const char* path;
    std::vector<Case> cases;
};

void PrintTo(const Plugin& plugin, std::ostream* os) { *os << plugin.name; }

void Apply(hostemu::Host& host, hostemu::Effect& fx, const std::vector<Setting>& settings)
{
    for (const Setting& s : settings) {
        const int index = ombrix_test::ParamIndexByName(host, s.name);
        ASSERT_GT(index, 0) << s.name;
        fx.SetValue(index, s.value);
    }
}

// Tiles of uneven sizes covering a w x h output, a single pixel, and one
// reaching past the bottom right corner.
std::vector<PF_LRect> Tiles(int w, int h)
{
    std::vector<PF_LRect> r;
    const int xs[] = {0, w / 3, w}, ys[] = {0, h / 4, h - h / 3, h};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 2; ++i)
            if (xs[i] < xs[i + 1] && ys[j] < ys[j + 1]) r.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
    r.push_back({w / 2, h / 2, w / 2 + 1, h / 2 + 1});
    r.push_back({w - w / 3 - 1, h - h / 2 - 1, w + 5, h + 3});
    return r;
}

// "" when part holds the whole render's bytes over the region cut to it.
std::string Mismatch(const Image& whole, const Image& part, const PF_LRect& region)
{
    const PF_LRect r{std::max(region.left, 0), std::max(region.top, 0),
                     std::min<A_long>(region.right, whole.width()),
                     std::min<A_long>(region.bottom, whole.height())};
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (part.width() != w || part.height() != h || part.origin_x != r.left || part.origin_y != r.top)
        return "output is " + std::to_string(part.width()) + " x " + std::to_string(part.height()) + " at " +
               std::to_string(part.origin_x) + "," + std::to_string(part.origin_y);
    const size_t ps = hostemu::PixelSize(whole.depth());
    int count = 0;
    std::string first;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* a = static_cast<const uint8_t*>(whole.row(r.top + y)) + (r.left + x) * ps;
            const auto* b = static_cast<const uint8_t*>(part.row(y)) + x * ps;
            if (std::memcmp(a, b, ps) != 0 && count++ == 0)
                first = std::to_string(r.left + x) + "," + std::to_string(r.top + y);
        }
    return count == 0 ? "" : std::to_string(count) + " pixels differ, first at " + first;
}

// Renders the layer whole at the factors, checks its size, then each tile
// alone against it; the host's report stays clean throughout.
void ExpectWholeAndTilesAgree(hostemu::Host& host, hostemu::Effect& fx, const Image& layer, Downsample ds,
                              Depth depth)
{
    SCOPED_TRACE(Label(ds) + ", depth " + std::to_string(int(depth)));
    fx.SetInputLayer(layer);
    Image whole;
    ASSERT_EQ(fx.Render({.depth = depth, .downsample = ds}, &whole), PF_Err_NONE);
    ASSERT_EQ(host.ProblemText(), "");
    ASSERT_EQ(whole.width(), hostemu::DownsampledExtent(layer.width(), ds.x));
    ASSERT_EQ(whole.height(), hostemu::DownsampledExtent(layer.height(), ds.y));
    EXPECT_EQ(whole.origin_x, 0);
    EXPECT_EQ(whole.origin_y, 0);
    for (const PF_LRect& r : Tiles(whole.width(), whole.height())) {
        Image part;
        ASSERT_EQ(fx.Render({.depth = depth, .downsample = ds, .request = r, .output_is_request = true}, &part),
                  PF_Err_NONE);
        EXPECT_EQ(Mismatch(whole, part, r), "")
            << "tile " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
    }
    ASSERT_EQ(host.ProblemText(), "");
}

class UnequalDownsampleTest : public ::testing::TestWithParam<Plugin> {};

TEST_P(UnequalDownsampleTest, RendersTheLayerReducedAxisByAxisAndTilesMatchTheWhole)
{
    const Plugin& plugin = GetParam();
    hostemu::Host host;
    std::string error;
    ASSERT_TRUE(host.Load(plugin.path, &error)) << error;
    ASSERT_EQ(host.Start(), PF_Err_NONE);
    hostemu::Effect& fx = host.effect();
    const Image layer = TestLayer();
    for (const Case& c : plugin.cases) {
        SCOPED_TRACE(c.label);
        Apply(host, fx, c.settings);
        for (Downsample ds : kFactors)
            for (Depth depth : kDepths) ExpectWholeAndTilesAgree(host, fx, layer, ds, depth);
    }
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    EXPECT_EQ(host.ProblemText(), "");
}

// Layers thinner than a factor keep a pixel along that axis only.
TEST_P(UnequalDownsampleTest, DegenerateLayersRenderAtFactorsWiderThanThem)
{
    const Plugin& plugin = GetParam();
    hostemu::Host host;
    std::string error;
    ASSERT_TRUE(host.Load(plugin.path, &error)) << error;
    ASSERT_EQ(host.Start(), PF_Err_NONE);
    hostemu::Effect& fx = host.effect();
    Apply(host, fx, plugin.cases.front().settings);
    const Downsample factors[] = {{1, 7}, {7, 1}, {3, 2}, {64, 1}};
    size_t turn = 0;
    for (const auto& [label, layer] : DegenerateLayers()) {
        SCOPED_TRACE(label);
        for (Downsample ds : factors) ExpectWholeAndTilesAgree(host, fx, layer, ds, kDepths[turn++ % 3]);
    }
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    EXPECT_EQ(host.ProblemText(), "");
}

std::vector<Plugin> Plugins()
{
    const Value texture = Value::Layer(Checker(18, 28));
    return {
        {"DropShadow",
         OMBRIX_DROPSHADOW_PLUGIN,
         {
             {"normal, defaults", {{"Mode", N(1)}}},
             {"normal, far diagonal, soft", {{"Distance", N(23.5)}, {"Direction", N(200)}, {"Softness", N(6.5)}}},
             {"normal, soft HLS, textured, aligned",
              {{"Color Type", N(2)}, {"Hue", N(70)}, {"Texture", texture}, {"Align with Bounding Box", N(1)}}},
             {"normal, alt source",
              {{"Texture", Value::NoLayer()}, {"Alt Source", Value::Layer(Checker(40, 30))}}},
             {"translucent neighbor",
              {{"Alt Source", Value::NoLayer()}, {"Mode", N(2)}, {"Translucent Mode", N(1)}, {"Neighbor", N(4)},
               {"Distance", N(12)}, {"Direction", N(120)}, {"Softness", N(0)}}},
             {"translucent parts, soft", {{"Translucent Mode", N(2)}, {"Softness", N(4)}}},
         }},
        {"Stroke",
         OMBRIX_STROKE_PLUGIN,
         {
             {"normal", {{"Mode", N(1)}, {"Size", N(6)}}},
             {"normal, textured, aligned",
              {{"Size", N(9.5)}, {"Texture", texture}, {"Align with Bounding Box", N(1)}, {"Texture Rotation", N(25)}}},
             {"normal, colour ramp", {{"Texture", Value::NoLayer()}, {"Gradient", N(1)}, {"Threshold", N(70)}}},
             {"translucent neighbor", {{"Mode", N(2)}, {"Translucent Mode", N(1)}, {"Size", N(5)}}},
             {"translucent parts, HLS", {{"Translucent Mode", N(2)}, {"Color Type", N(2)}, {"Hue", N(80)}}},
         }},
        {"GradientOverlay",
         OMBRIX_GRADIENTOVERLAY_PLUGIN,
         {
             {"linear", {}},
             {"radial, aligned", {{"Style", N(2)}, {"Align with Bounding Box", N(1)}}},
             {"diamond, not aligned", {{"Style", N(4)}, {"Align with Bounding Box", N(0)}}},
         }},
        {"PatternOverlay",
         OMBRIX_PATTERNOVERLAY_PLUGIN,
         {
             {"layer pattern", {{"Pattern Layer", texture}}},
             {"scaled, rotated, aligned", {{"Scale", N(230)}, {"Rotation", N(30)}, {"Align with Bounding Box", N(1)}}},
             {"shrunk, nearest, mirrored",
              {{"Align with Bounding Box", N(0)}, {"Scale", N(60)}, {"Nearest Neighbor", N(1)}, {"Wrap", N(4)}}},
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Plugins, UnequalDownsampleTest, ::testing::ValuesIn(Plugins()),
                         [](const ::testing::TestParamInfo<Plugin>& info) { return std::string(info.param.name); });

// --- what each plug-in places on the layer ------------------------------------

class EffectAtFactors : public ::testing::Test {
protected:
    void Load(const char* path)
    {
        std::string error;
        ASSERT_TRUE(host.Load(path, &error)) << error;
        ASSERT_EQ(host.Start(), PF_Err_NONE);
    }
    void TearDown() override
    {
        EXPECT_EQ(host.Stop(), PF_Err_NONE);
        EXPECT_EQ(host.ProblemText(), "");
    }
    hostemu::Effect& fx() { return host.effect(); }
    void Set(const char* name, const Value& value)
    {
        const int index = ombrix_test::ParamIndexByName(host, name);
        ASSERT_GT(index, 0) << name;
        fx().SetValue(index, value);
    }
    Image Render(Downsample ds, Depth depth = Depth::k8)
    {
        Image out;
        EXPECT_EQ(fx().Render({.depth = depth, .downsample = ds}, &out), PF_Err_NONE);
        EXPECT_EQ(host.ProblemText(), "");
        return out;
    }

    hostemu::Host host;
};

// A 48-pixel square's hard shadow, Distance 24, lands where the distance
// reduced by each axis's own factor carries it: at 1/2 across and 1/4 down,
// Direction 180 moves it 24 / 4 = 6 rows down, Direction 90 moves it
// 24 / 2 = 12 columns right. Worked out by hand from the square's reduced
// place; every depth, Mode Normal and Translucent.
TEST_F(EffectAtFactors, TheShadowsDisplacementFollowsEachAxissFactor)
{
    Load(OMBRIX_DROPSHADOW_PLUGIN);
    // The square covers x, y 48..96 of a 240 x 240 layer.
    fx().SetInputLayer(Block(240, 240, 48, 48, 96, 96));
    Set("Distance", N(24));
    Set("Softness", N(0));
    Set("Opacity", N(100));
    Set("Color", Value::Color(0, 0, 0));
    Set("Shadow Only", N(1));
    struct Case {
        Downsample ds;
        double direction;
        int dx, dy;   // the shadow's displacement in output pixels
    } cases[] = {
        {{2, 4}, 180, 0, 6},  {{4, 2}, 180, 0, 12}, {{2, 4}, 90, 12, 0}, {{4, 2}, 90, 6, 0},
        {{1, 3}, 0, 0, -8},   {{3, 1}, 270, -8, 0}, {{1, 4}, 180, 0, 6}, {{2, 2}, 180, 0, 12},
    };
    for (const double mode : {1.0, 2.0}) {
        Set("Mode", N(mode));
        for (const Case& c : cases) {
            Set("Direction", N(c.direction));
            for (Depth depth : kDepths) {
                SCOPED_TRACE("mode " + std::to_string(int(mode)) + ", " + Label(c.ds) + ", direction " +
                             std::to_string(int(c.direction)) + ", depth " + std::to_string(int(depth)));
                const Image out = Render(c.ds, depth);
                const int w = 240 / c.ds.x, h = 240 / c.ds.y;
                ASSERT_EQ(out.width(), w);
                ASSERT_EQ(out.height(), h);
                // The square on the reduced layer, then moved.
                const int x0 = 48 / c.ds.x + c.dx, x1 = 96 / c.ds.x + c.dx;
                const int y0 = 48 / c.ds.y + c.dy, y1 = 96 / c.ds.y + c.dy;
                const int sx0 = 48 / c.ds.x, sx1 = 96 / c.ds.x, sy0 = 48 / c.ds.y, sy1 = 96 / c.ds.y;
                int wrong = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const bool shadow = x >= x0 && x < x1 && y >= y0 && y < y1;
                        // In Translucent mode the opaque layer weakens its own
                        // shadow: only what lies off the square is known here.
                        const bool on_square = x >= sx0 && x < sx1 && y >= sy0 && y < sy1;
                        if (mode == 2.0 && on_square) continue;
                        const float alpha = out.Get(x, y).alpha;
                        if (std::fabs(alpha - (shadow ? 1.0f : 0.0f)) > 1e-4f && wrong++ < 3)
                            ADD_FAILURE() << "alpha " << alpha << " at " << x << "," << y
                                          << (shadow ? " inside" : " outside") << " the shadow";
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

// The shadow of a layer moved by the displacement, cast from where it
// lies, is the picture of the shadow cast by the displacement: with the
// softness blur and a texture placed by the shadow's box, at factors that
// differ. Direction 0 (up) moves by whole rows, so both pictures must be
// the same bytes.
TEST_F(EffectAtFactors, ASoftTexturedShadowMatchesTheLayerMovedByItsDisplacement)
{
    Load(OMBRIX_DROPSHADOW_PLUGIN);
    Set("Mode", N(1));
    Set("Direction", N(0));
    Set("Softness", N(5));
    Set("Shadow Only", N(1));
    Set("Texture", Value::Layer(Checker(24, 36)));
    Set("Align with Bounding Box", N(1));
    Set("Texture Rotation", N(15));
    for (Downsample ds : {Downsample{2, 4}, Downsample{4, 2}, Downsample{1, 3}}) {
        for (Depth depth : kDepths) {
            SCOPED_TRACE(Label(ds) + ", depth " + std::to_string(int(depth)));
            // Distance 24 from the square at rows 96..144 ...
            fx().SetInputLayer(Block(192, 240, 56, 96, 120, 144, {255, 200, 30, 90}));
            Set("Distance", N(24));
            const Image cast = Render(ds, depth);
            // ... is the shadow of the square at rows 72..120 without one.
            fx().SetInputLayer(Block(192, 240, 56, 72, 120, 120, {255, 200, 30, 90}));
            Set("Distance", N(0));
            const Image moved = Render(ds, depth);
            ASSERT_EQ(cast.width(), moved.width());
            EXPECT_EQ(Mismatch(moved, cast, PF_LRect{0, 0, moved.width(), moved.height()}), "");
        }
    }
}

// The stroke's size is one radius, reduced by the horizontal factor alone:
// at 1/2 across and 1/4 down the stroke reaches as far up as it reaches
// left, and as far as at 1/2 on both axes.
TEST_F(EffectAtFactors, TheStrokesSizeTakesTheHorizontalFactorForBothAxes)
{
    Load(OMBRIX_STROKE_PLUGIN);
    fx().SetInputLayer(Block(240, 240, 96, 96, 144, 144));
    Set("Mode", N(1));
    Set("Size", N(16));
    // How far the stroke reaches left of and above the square, in output pixels.
    const auto reach = [](const Image& out, Downsample ds) {
        const int sx = 96 / ds.x, sy = 96 / ds.y, mx = 120 / ds.x, my = 120 / ds.y;
        int left = 0, up = 0;
        while (left < sx && out.at<PF_Pixel8>(sx - left - 1, my).alpha != 0) ++left;
        while (up < sy && out.at<PF_Pixel8>(mx, sy - up - 1).alpha != 0) ++up;
        return std::pair{left, up};
    };
    const auto [left_24, up_24] = reach(Render({2, 4}), {2, 4});
    const auto [left_22, up_22] = reach(Render({2, 2}), {2, 2});
    const auto [left_42, up_42] = reach(Render({4, 2}), {4, 2});
    // Size 16 at 1/2: 8 pixels out, the last one partly covered.
    EXPECT_GE(left_22, 8);
    EXPECT_LE(left_22, 9);
    EXPECT_EQ(up_22, left_22);
    EXPECT_EQ(left_24, left_22);
    EXPECT_EQ(up_24, left_22);
    // At 1/4 across: half as far, on both axes.
    EXPECT_GE(left_42, 4);
    EXPECT_LE(left_42, 5);
    EXPECT_EQ(up_42, left_42);
}

// A vertical gradient's points, given in layer pixels, arrive reduced by
// each axis's factor: from (48, 0) to (48, 96) it runs over 96 / 4 = 24
// rows at 1/4 down, whatever the horizontal factor. Aligned with the
// opaque box, the points are fractions of the layer laid over the box.
TEST_F(EffectAtFactors, TheGradientsPointsAndBoxFollowEachAxis)
{
    Load(OMBRIX_GRADIENTOVERLAY_PLUGIN);
    Set("Blending Mode", N(1));   // the gradient alone
    Set("Smoothness", N(0));
    Set("Starting Point", Value::Point(48, 0));
    Set("Ending Point", Value::Point(48, 96));
    struct Case {
        Downsample ds;
        bool aligned;
        double top, bottom;   // rows where t is 0 and 1
    } cases[] = {
        {{2, 4}, false, 0, 24}, {{4, 2}, false, 0, 48}, {{1, 3}, false, 0, 32},
        // The opaque rows 16..80 of 96 reduced: the box's top and bottom.
        {{2, 4}, true, 4, 20},  {{4, 2}, true, 8, 40},  {{3, 1}, true, 16, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Label(c.ds) + (c.aligned ? ", aligned" : ""));
        Set("Align with Bounding Box", N(c.aligned ? 1 : 0));
        fx().SetInputLayer(Block(96, 96, 0, 16, 96, 80, {255, 128, 128, 128}));
        const Image out = Render(c.ds);
        ASSERT_EQ(out.height(), 96 / c.ds.y);
        // The default colours: red to white, (1, t, t) on the opaque rows
        // (reduced row y is the layer's row y x factor).
        for (int y = (16 + c.ds.y - 1) / c.ds.y; y * c.ds.y < 80; ++y) {
            const double t = std::clamp((y - c.top) / (c.bottom - c.top), 0.0, 1.0);
            const FloatPixel p = out.Get(out.width() / 2, y);
            ASSERT_NEAR(p.green, t, 0.6 / 255) << "row " << y;
            ASSERT_NEAR(p.red, 1.0, 0.6 / 255) << "row " << y;
        }
    }
}

int Mod(int a, int m) { return ((a % m) + m) % m; }

// A layer pattern arrives reduced axis by axis and tiles at its reduced
// period around the position, also reduced axis by axis; aligned with the
// opaque box, the position is a fraction of the layer laid over the box.
// Nearest sampling at scale 100 makes each output pixel one pattern pixel,
// found here by hand.
TEST_F(EffectAtFactors, ALayerPatternsPeriodAndPositionFollowEachAxis)
{
    Load(OMBRIX_PATTERNOVERLAY_PLUGIN);
    Image pattern(16, 24, Depth::k8);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x) pattern.at<PF_Pixel8>(x, y) = {255, uint8_t(10 * x), uint8_t(10 * y), 7};
    Set("Pattern Layer", Value::Layer(pattern));
    Set("Nearest Neighbor", N(1));
    struct Case {
        Downsample ds;
        bool aligned;
        int cx, cy;   // where the pattern's centre lands, output pixels
    } cases[] = {
        // The layer's centre (48, 48) reduced.
        {{2, 4}, false, 24, 12},
        {{4, 2}, false, 12, 24},
        // The box x 16..80, y 16..64 reduced; its centre.
        {{2, 4}, true, 24, 10},
        {{4, 2}, true, 12, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Label(c.ds) + (c.aligned ? ", aligned" : ""));
        Set("Align with Bounding Box", N(c.aligned ? 1 : 0));
        fx().SetInputLayer(c.aligned ? Block(96, 96, 16, 16, 80, 64, {255, 255, 255, 255})
                                     : Block(96, 96, 0, 0, 96, 96, {255, 255, 255, 255}));
        const Image out = Render(c.ds);
        const int pw = 16 / c.ds.x, ph = 24 / c.ds.y;   // the reduced pattern
        const int x0 = c.aligned ? 16 / c.ds.x : 0, x1 = c.aligned ? 80 / c.ds.x : out.width();
        const int y0 = c.aligned ? 16 / c.ds.y : 0, y1 = c.aligned ? 64 / c.ds.y : out.height();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int u = Mod(x - c.cx + pw / 2, pw), v = Mod(y - c.cy + ph / 2, ph);
                const PF_Pixel8 want = pattern.at<PF_Pixel8>(u * c.ds.x, v * c.ds.y);
                ASSERT_EQ(out.at<PF_Pixel8>(x, y).red, want.red) << x << "," << y;
                ASSERT_EQ(out.at<PF_Pixel8>(x, y).green, want.green) << x << "," << y;
            }
    }
}

// A pattern file is drawn at its own pixel size times the horizontal
// factor on both axes: a 16 x 16 pattern at 1/2 across and 1/4 down
// repeats every 8 pixels across and every 8 rows down, not every 4.
TEST_F(EffectAtFactors, APatternFilesScaleTakesTheHorizontalFactorForBothAxes)
{
    Load(OMBRIX_PATTERNOVERLAY_PLUGIN);
    // 2 x 2 blocks, so that the halved pattern keeps one pixel of each.
    Ombrix::PatWriter::Pattern p;
    p.width = p.height = 16;
    p.planes.assign(3, Ombrix::PatWriter::Bytes(256));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            p.planes[0][size_t(y * 16 + x)] = uint8_t(30 * (x / 2));
            p.planes[1][size_t(y * 16 + x)] = uint8_t(30 * (y / 2));
        }
    Ombrix::test::TempDir dir;
    const std::string file = dir.Text() + "/blocks.pat";
    {
        const Ombrix::PatWriter::Bytes bytes = Ombrix::PatWriter::PatFileBytes({p});
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Set("Pattern", N(2));
    Set("Pat File(.pat)", Value::Text(file));
    fx().SetInputLayer(Block(128, 256, 0, 0, 128, 256, {255, 255, 255, 255}));
    const Image out = Render({2, 4});
    ASSERT_EQ(out.width(), 64);
    ASSERT_EQ(out.height(), 64);
    int differ_at_reduced_period = 0;
    for (int y = 0; y + 8 < 64; ++y)
        for (int x = 0; x + 8 < 64; ++x) {
            const PF_Pixel8 a = out.at<PF_Pixel8>(x, y);
            ASSERT_EQ(a.red, out.at<PF_Pixel8>(x + 8, y).red) << x << "," << y;
            ASSERT_EQ(a.green, out.at<PF_Pixel8>(x, y + 8).green) << x << "," << y;
            if (a.green != out.at<PF_Pixel8>(x, y + 4).green) ++differ_at_reduced_period;
        }
    // Had the rows been reduced by their own factor, 4 rows would be a period.
    EXPECT_GT(differ_at_reduced_period, 0);
}

}  // namespace
