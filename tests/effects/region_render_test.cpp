// Every plug-in rendered by regions: the host asks for one rectangle of the
// layer (non-zero origin, edges, tiles that cover the layer, rectangles
// reaching past it) and lends the whole input as the plug-in's pre-render
// asks; the output is the request cut to the plug-in's result, and each
// must hold exactly the bytes of the same pixels of the whole render, colour
// under transparent pixels included, at every depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "fixture_set.h"
#include "hostemu/host.h"
#include "param_by_name.h"

namespace {

using hostemu::Depth;
using hostemu::Image;
using hostemu::Value;

constexpr int kWidth = 72;
constexpr int kHeight = 56;

// Hard, soft and semi-transparent edges and a hole, in several colours, with
// colour under the transparent pixels (kept by the pre-render's request) and
// translucent pixels on the layer's edges.
Image TestLayer()
{
    Image layer(kWidth, kHeight, Depth::k8);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            PF_Pixel8 p{0, uint8_t(40 + 2 * x), uint8_t(200 - 3 * y), 90};
            if (x >= 6 && x < 30 && y >= 8 && y < 40 && !(x >= 14 && x < 20 && y >= 18 && y < 26))
                p = PF_Pixel8{255, 220, 60, 30};
            const int dx = x - 50, dy = y - 30, d2 = dx * dx + dy * dy;
            if (d2 < 144) p = PF_Pixel8{uint8_t(255 - d2), 40, 120, 230};
            if (x >= 36 && x < 70 && y >= 46 && y < 54) p = PF_Pixel8{128, 30, 200, 90};
            if (x >= 0 && x < 4 && y >= 0 && y < 10) p = PF_Pixel8{255, 250, 250, 250};
            // Translucent along the layer's right and top edges.
            if (x >= kWidth - 2 && y >= 14 && y < 34) p = PF_Pixel8{uint8_t(150 + 4 * (y - 14)), 240, 120, 10};
            if (y < 2 && x >= 40 && x < 60) p = PF_Pixel8{uint8_t(200 - 2 * (x - 40)), 20, 220, 140};
            layer.at<PF_Pixel8>(x, y) = p;
        }
    return layer;
}

Image Checker(int w, int h)
{
    Image img(w, h, Depth::k8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at<PF_Pixel8>(x, y) = (x + y) % 2 ? PF_Pixel8{255, 250, 200, 10}
                                                  : PF_Pixel8{200, 20, 80, 160};
    return img;
}

struct Setting {
    const char* name;
    Value value;
    // A file of the fixture set by its name there, taken as the value's text.
    const char* fixture = nullptr;
};

struct Case {
    const char* label;
    std::vector<Setting> settings;
    bool draws_nothing = false;   // the effect lands wholly off the layer
};

struct Plugin {
    const char* name;
    const char* path;
    std::vector<Case> cases;
    bool asks_whole_layer = false;   // its pre-render asks for the layer beyond the request
    bool needs_fixtures = false;     // reads files of the fixture set
};

Value N(double v) { return Value::Number(v); }

// Regions (left, top, right, bottom): inside with a non-zero origin, along
// the top and the right edge, the bottom right corner, a single pixel, one
// reaching past the layer's bottom right corner, one of the layer's size at
// another origin, one wholly past the layer (nothing to render), one past
// its top left and the layer grown on every side (the input world then
// reaches beyond the layer, with transparent margins); then tiles of uneven
// sizes that cover the layer.
std::vector<PF_LRect> Regions()
{
    std::vector<PF_LRect> r = {
        {13, 9, 13 + 30, 9 + 22},
        {0, 0, kWidth, 7},
        {kWidth - 9, 0, kWidth, kHeight},
        {kWidth - 20, kHeight - 16, kWidth, kHeight},
        {31, 27, 32, 28},
        {kWidth - 10, kHeight - 12, kWidth + 6, kHeight + 5},
        {13, 9, 13 + kWidth, 9 + kHeight},
        {kWidth + 3, 10, kWidth + 20, 30},
        {-7, -5, 20, 15},
        {-48, -48, kWidth + 48, kHeight + 48},
    };
    const int xs[] = {0, 25, 49, kWidth}, ys[] = {0, 17, kHeight};
    for (int j = 0; j + 1 < 3; ++j)
        for (int i = 0; i + 1 < 4; ++i) r.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
    return r;
}

// The first differing pixel, or "" when the output holds the whole render's
// bytes over the region cut to the whole render (the plug-in's result: the
// layer), and nothing when the region misses it.
std::string Mismatch(const Image& whole, const Image& part, const PF_LRect& region)
{
    const PF_LRect r{std::max(region.left, 0), std::max(region.top, 0),
                     std::min<A_long>(region.right, whole.width()),
                     std::min<A_long>(region.bottom, whole.height())};
    const bool meets = r.left < r.right && r.top < r.bottom;
    const int w = meets ? r.right - r.left : 0, h = meets ? r.bottom - r.top : 0;
    if (part.width() != w || part.height() != h ||
        (meets && (part.origin_x != r.left || part.origin_y != r.top)))
        return "output is " + std::to_string(part.width()) + " x " + std::to_string(part.height()) +
               " at " + std::to_string(part.origin_x) + "," + std::to_string(part.origin_y);
    const size_t ps = hostemu::PixelSize(whole.depth());
    int count = 0;
    std::string first;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* a = static_cast<const uint8_t*>(whole.row(r.top + y)) + (r.left + x) * ps;
            const auto* b = static_cast<const uint8_t*>(part.row(y)) + x * ps;
            if (std::memcmp(a, b, ps) == 0) continue;
            if (count++ == 0) {
                const hostemu::FloatPixel pa = whole.Get(r.left + x, r.top + y);
                const hostemu::FloatPixel pb = part.Get(x, y);
                first = "layer pixel " + std::to_string(r.left + x) + "," +
                        std::to_string(r.top + y) + ": whole alpha " + std::to_string(pa.alpha) +
                        ", region alpha " + std::to_string(pb.alpha);
            }
        }
    return count == 0 ? "" : std::to_string(count) + " pixels differ; first " + first;
}

void PrintTo(const Plugin& plugin, std::ostream* os) { *os << plugin.name; }

class RegionRenderTest : public ::testing::TestWithParam<Plugin> {};

TEST_P(RegionRenderTest, EveryRegionHoldsTheWholeRendersPixels)
{
    const Plugin& plugin = GetParam();
    if (plugin.needs_fixtures) OMBRIX_REQUIRE_FIXTURES();
    hostemu::Host host;
    std::string error;
    ASSERT_TRUE(host.Load(plugin.path, &error)) << error;
    ASSERT_EQ(host.Start(), PF_Err_NONE);
    hostemu::Effect& fx = host.effect();
    fx.SetInputLayer(TestLayer());
    const std::vector<PF_LRect> regions = Regions();

    for (const Case& c : plugin.cases) {
        SCOPED_TRACE(c.label);
        for (const Setting& s : c.settings) {
            const int index = ombrix_test::ParamIndexByName(host, s.name);
            ASSERT_GT(index, 0) << s.name;
            fx.SetValue(index, s.fixture != nullptr
                                   ? Value::Text(ombrix_fixtures::Path(s.fixture))
                                   : s.value);
        }
        for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
            SCOPED_TRACE(int(depth));
            Image whole;
            ASSERT_EQ(fx.Render({.depth = depth}, &whole), PF_Err_NONE);
            ASSERT_EQ(whole.width(), kWidth);
            ASSERT_EQ(whole.height(), kHeight);
            // A case that draws nothing would pass whatever the regions hold.
            if (depth == Depth::k8 && !c.draws_nothing) {
                ASSERT_NE(Mismatch(whole, TestLayer(), PF_LRect{0, 0, kWidth, kHeight}), "")
                    << "the effect leaves the layer as it is";
            }
            for (const PF_LRect& r : regions) {
                Image part;
                hostemu::RenderInfo info;
                ASSERT_EQ(fx.Render({.depth = depth, .request = r, .output_is_request = true}, &part,
                                    &info),
                          PF_Err_NONE);
                EXPECT_EQ(Mismatch(whole, part, r), "")
                    << "region " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
                EXPECT_EQ(info.rendered, part.width() > 0);
                // What can reach into the region comes from anywhere in the
                // layer: the pre-render asks for all of it.
                if (plugin.asks_whole_layer) {
                    ASSERT_EQ(info.checkouts.size(), 1u);
                    const PF_LRect asked = info.checkouts[0].request.rect;
                    EXPECT_TRUE(asked.left <= 0 && asked.top <= 0 && asked.right >= kWidth &&
                                asked.bottom >= kHeight);
                }
            }
            ASSERT_EQ(host.ProblemText(), "");
        }
    }
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    EXPECT_EQ(host.ProblemText(), "");
}

// A request far from a small layer costs nothing: the host renders the
// request cut to the plug-in's result, which it misses. One that reaches
// far past the layer yet meets it makes the host lend an input as large as
// the pre-render asks (the layer and the request); the plug-in's own worlds
// then stay within the layer and the output, never a world spanning the
// far corner.
TEST_P(RegionRenderTest, MemoryIsBoundedByTheInputWhereverTheRequestLies)
{
    const Plugin& plugin = GetParam();
    if (plugin.needs_fixtures) OMBRIX_REQUIRE_FIXTURES();
    hostemu::Host host;
    std::string error;
    ASSERT_TRUE(host.Load(plugin.path, &error)) << error;
    ASSERT_EQ(host.Start(), PF_Err_NONE);
    hostemu::Effect& fx = host.effect();
    for (const Setting& s : plugin.cases.front().settings)
        fx.SetValue(ombrix_test::ParamIndexByName(host, s.name),
                    s.fixture != nullptr ? Value::Text(ombrix_fixtures::Path(s.fixture)) : s.value);
    struct Far {
        int layer_width, layer_height;
        PF_LRect request;
    };
    const Far far[] = {
        {1, 1, {21212, 21212, 21215, 21215}},
        {64, 64, {5000, 5000, 5064, 5064}},
        {1, 1, {-21212, 3, -21209, 6}},
    };
    for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
        SCOPED_TRACE(int(depth));
        for (const Far& f : far) {
            Image layer(f.layer_width, f.layer_height, Depth::k8);
            for (int y = 0; y < f.layer_height; ++y)
                for (int x = 0; x < f.layer_width; ++x)
                    layer.at<PF_Pixel8>(x, y) = PF_Pixel8{255, 200, 100, 50};
            fx.SetInputLayer(layer);
            Image part;
            hostemu::RenderInfo info;
            ASSERT_EQ(fx.Render({.depth = depth, .request = f.request, .output_is_request = true},
                                &part, &info),
                      PF_Err_NONE);
            EXPECT_FALSE(info.rendered);
            EXPECT_EQ(part.width(), 0);
            EXPECT_EQ(info.peak_world_bytes, 0u);
        }

        // Reaching 600 pixels past a 24 x 16 layer: the host lends the
        // 630 x 420 input; the plug-in adds no more than a world of the
        // layer's size a few times over.
        Image small(24, 16, Depth::k8);
        const Image layer = TestLayer();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) small.at<PF_Pixel8>(x, y) = layer.at<PF_Pixel8>(x + 4, y + 6);
        fx.SetInputLayer(small);
        Image part;
        hostemu::RenderInfo info;
        ASSERT_EQ(fx.Render({.depth = depth, .request = PF_LRect{-600, -400, 30, 20},
                             .output_is_request = true},
                            &part, &info),
                  PF_Err_NONE);
        EXPECT_EQ(part.width(), 24);
        EXPECT_EQ(part.height(), 16);
        const uint64_t input_bytes = uint64_t(630) * 420 * hostemu::PixelSize(depth);
        EXPECT_LT(info.peak_world_bytes, input_bytes + input_bytes / 4) << info.peak_world_bytes;
        ASSERT_EQ(host.ProblemText(), "");
    }
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    EXPECT_EQ(host.ProblemText(), "");
}

std::vector<Plugin> Plugins()
{
    const Value texture = Value::Layer(Checker(9, 7));
    return {
        {"DropShadow", OMBRIX_DROPSHADOW_PLUGIN,
         {
             {"normal, defaults", {{"Mode", N(1)}}},
             {"normal, far offset", {{"Distance", N(23.5)}, {"Direction", N(200)}}},
             {"normal, softness", {{"Distance", N(9)}, {"Direction", N(135)}, {"Softness", N(6.5)}}},
             {"normal, soft HLS", {{"Softness", N(11)}, {"Color Type", N(2)}, {"Hue", N(70)}}},
             {"normal, offset beyond the layer", {{"Distance", N(300)}, {"Softness", N(3)}}, true},
             {"normal, shadow only, textured",
              {{"Color Type", N(1)}, {"Distance", N(7)}, {"Softness", N(2)}, {"Shadow Only", N(1)},
               {"Texture", texture}}},
             {"normal, texture aligned", {{"Align with Bounding Box", N(1)}}},
             {"normal, alt source",
              {{"Shadow Only", N(0)}, {"Texture", Value::NoLayer()}, {"Align with Bounding Box", N(0)},
               {"Alt Source", Value::Layer(Checker(40, 30))}}},
             {"translucent neighbor",
              {{"Alt Source", Value::NoLayer()}, {"Mode", N(2)}, {"Translucent Mode", N(1)},
               {"Neighbor", N(4)}, {"Distance", N(12)}, {"Softness", N(0)}}},
             {"translucent neighbor, soft", {{"Softness", N(5)}, {"Neighbor", N(9)}}},
             {"translucent parts", {{"Translucent Mode", N(2)}, {"Distance", N(17)}}},
             {"translucent parts, soft HLS",
              {{"Softness", N(4)}, {"Color Type", N(2)}, {"Lightness", N(60)}}},
             {"translucent constant", {{"Translucent Mode", N(3)}, {"Color Type", N(1)}}},
         },
         true},
        {"Stroke", OMBRIX_STROKE_PLUGIN,
         {
             {"normal", {{"Mode", N(1)}, {"Size", N(4)}}},
             {"normal, wide", {{"Size", N(9.5)}}},
             {"normal, wider than the regions", {{"Size", N(26)}}},
             {"normal, thin", {{"Size", N(1)}}},
             {"normal, below a pixel", {{"Size", N(0.4)}}},
             {"normal, colour ramp",
              {{"Size", N(7)}, {"Gradient", N(1)}, {"Threshold", N(70)}}},
             {"normal, HLS", {{"Gradient", N(0)}, {"Color Type", N(2)}, {"Hue", N(80)}}},
             {"normal, HLS ramp", {{"Gradient", N(1)}, {"Lightness", N(140)}}},
             {"normal, gradient layer",
              {{"Gradient", N(0)}, {"Color Type", N(3)}, {"Gradient Layer", Value::Layer(Checker(20, 5))}}},
             {"normal, stroke only, textured",
              {{"Color Type", N(1)}, {"Size", N(6)}, {"Stroke Only", N(1)}, {"Texture", texture}}},
             {"normal, texture aligned", {{"Align with Bounding Box", N(1)}, {"Texture Rotation", N(25)}}},
             {"normal, alt source",
              {{"Stroke Only", N(0)}, {"Texture", Value::NoLayer()}, {"Align with Bounding Box", N(0)},
               {"Alt Source", Value::Layer(Checker(40, 30))}}},
             {"translucent neighbor",
              {{"Alt Source", Value::NoLayer()}, {"Mode", N(2)}, {"Translucent Mode", N(1)},
               {"Size", N(5)}}},
             {"translucent neighbor, HLS", {{"Neighbor", N(4)}, {"Color Type", N(2)}, {"Size", N(11)}}},
             {"translucent parts", {{"Translucent Mode", N(2)}, {"Color Type", N(1)}}},
             {"translucent parts, textured", {{"Size", N(3)}, {"Texture", texture}}},
             {"translucent constant", {{"Translucent Mode", N(3)}, {"Texture", Value::NoLayer()}}},
         },
         true},
        {"GradientOverlay", OMBRIX_GRADIENTOVERLAY_PLUGIN,
         {
             {"linear", {}},
             {"radial, three colours", {{"Style", N(2)}, {"Mode", N(2)}}},
             {"reflected, two colours", {{"Style", N(3)}, {"Mode", N(1)}}},
             {"diamond, aligned", {{"Style", N(4)}, {"Align with Bounding Box", N(1)}}},
             {"linear, aligned, none", {{"Style", N(1)}, {"Blending Mode", N(1)}}},
             {"linear, none", {{"Align with Bounding Box", N(0)}}},
         },
         true},
        {"PatternOverlay", OMBRIX_PATTERNOVERLAY_PLUGIN,
         {
             {"layer pattern", {{"Pattern Layer", texture}}},
             {"scaled, rotated, aligned",
              {{"Scale", N(230)}, {"Rotation", N(30)}, {"Align with Bounding Box", N(1)}}},
             {"shrunk, nearest, mirrored",
              {{"Align with Bounding Box", N(0)}, {"Scale", N(60)}, {"Nearest Neighbor", N(1)},
               {"Wrap", N(4)}}},
             {"blending none", {{"Nearest Neighbor", N(0)}, {"Blending Mode", N(1)}}},
             {"alt source, in front",
              {{"Blending Mode", N(3)}, {"Alt Source", Value::Layer(Checker(40, 30))},
               {"Composite", N(3)}}},
         },
         true},
    };
}

// Cases that read preset files of the fixture set.
std::vector<Plugin> WithFixtures()
{
    return {
        {"StrokeGrdFile", OMBRIX_STROKE_PLUGIN,
         {
             {"gradient preset",
              {{"Mode", N(1)}, {"Size", N(8)}, {"Color Type", N(4)},
               {"Grd File(.grd)", Value::Text(""), "grd/my-custom-gradient-3-rgb.grd"}}},
             {"gradient preset, translucent parts",
              {{"Mode", N(2)}, {"Translucent Mode", N(2)}, {"Reverse", N(1)}}},
         },
         true, true},
        {"PatternOverlayPatFile", OMBRIX_PATTERNOVERLAY_PLUGIN,
         {
             {"pattern file",
              {{"Pattern", N(2)}, {"Pat File(.pat)", Value::Text(""), "pat/rgb-50x50-packbits-alpha.pat"}}},
             {"pattern file, rotated, aligned",
              {{"Rotation", N(-40)}, {"Scale", N(75)}, {"Align with Bounding Box", N(1)}}},
         },
         true, true},
    };
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RegionRenderTest, ::testing::ValuesIn(WithFixtures()),
                         [](const ::testing::TestParamInfo<Plugin>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace


INSTANTIATE_TEST_SUITE_P(Plugins, RegionRenderTest, ::testing::ValuesIn(Plugins()),
                         [](const ::testing::TestParamInfo<Plugin>& info) {
                             return std::string(info.param.name);
                         });

