// Every plug-in on the layers a user meets every day and a render rarely
// sees in a picture test: wholly transparent layers of one row, one column,
// flat and wide, thin and tall; one opaque pixel at a corner, an edge and
// the middle; faint alpha everywhere; opaque to every edge; a checkerboard
// of single pixels; and the same shapes as Alt Source, texture and pattern
// layers. Each case runs at downsample 1, 2, 3 and 7, its depth turning
// with the layer and the factor so that every depth meets every factor.
//
// Each render must succeed with the host's report clean; a wholly
// transparent layer with nothing else to draw from comes out wholly
// transparent; tiles of uneven sizes and single pixels, each asked for
// alone, hold the whole render's bytes (colour under zero alpha included);
// and every whole render equals the same render made by a newly loaded
// effect host, whose plug-in kept nothing from the cases before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "hostemu/host.h"
#include "param_by_name.h"

namespace {

using hostemu::Depth;
using hostemu::Image;
using hostemu::Value;

enum class Fill { kClear, kOpaque, kFaint, kPixel, kChecker };

struct Shape {
    const char* label;
    int width, height;
    Fill fill;
    int px = 0, py = 0;   // the opaque pixel of kPixel
};

// Colour under every pixel, transparent ones included, so that a render
// that drops or invents colour under zero alpha shows.
Image MakeLayer(const Shape& s)
{
    Image img(s.width, s.height, Depth::k8);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            uint8_t alpha = 0;
            switch (s.fill) {
            case Fill::kClear: break;
            case Fill::kOpaque: alpha = 255; break;
            case Fill::kFaint: alpha = 1; break;
            case Fill::kPixel: alpha = x == s.px && y == s.py ? 255 : 0; break;
            case Fill::kChecker: alpha = (x + y) % 2 == 0 ? 255 : 0; break;
            }
            img.at<PF_Pixel8>(x, y) = PF_Pixel8{alpha, uint8_t(40 + (x * 37 + y * 11) % 200),
                                                uint8_t(60 + (x * 13 + y * 29) % 180),
                                                uint8_t(90 + (x * 7 + y * 5) % 150)};
        }
    return img;
}

// Layers the effect is applied to. The wholly transparent ones come first.
const Shape kClear1x1{"clear 1x1", 1, 1, Fill::kClear};
const Shape kClearRow{"clear 60x1", 60, 1, Fill::kClear};
const Shape kClearColumn{"clear 1x57", 1, 57, Fill::kClear};
const Shape kClearWide{"clear 2000x2", 2000, 2, Fill::kClear};
const Shape kClearTall{"clear 5x64", 5, 64, Fill::kClear};
const Shape kClearSquare{"clear 19x19", 19, 19, Fill::kClear};
const Shape kPixelCorner{"pixel at a corner", 16, 12, Fill::kPixel, 15, 11};
const Shape kPixelEdge{"pixel on an edge", 16, 12, Fill::kPixel, 0, 5};
const Shape kPixelMiddle{"pixel in the middle of a row", 60, 1, Fill::kPixel, 31, 0};
const Shape kFaint{"faint 21x13", 21, 13, Fill::kFaint};
const Shape kOpaque{"opaque 14x9", 14, 9, Fill::kOpaque};
const Shape kOpaqueRow{"opaque 57x1", 57, 1, Fill::kOpaque};
const Shape kCheckerColumn{"checker 1x57", 1, 57, Fill::kChecker};
const Shape kCheckerRow{"checker 57x1", 57, 1, Fill::kChecker};
const Shape kChecker{"checker 12x12", 12, 12, Fill::kChecker};

const std::vector<Shape> kEveryLayer = {kClear1x1,    kClearRow,   kClearColumn,  kClearWide,
                                        kClearTall,   kClearSquare, kPixelCorner, kPixelEdge,
                                        kPixelMiddle, kFaint,      kOpaque,       kOpaqueRow,
                                        kCheckerColumn, kCheckerRow, kChecker};
// A few of them, for the cases that vary something other than the layer.
const std::vector<Shape> kSomeLayers = {kClearRow, kPixelMiddle, kCheckerColumn, kCheckerRow,
                                        kOpaque};

struct Setting {
    const char* name;
    Value value;
};

Value N(double v) { return Value::Number(v); }
Value L(const Shape& s) { return Value::Layer(MakeLayer(s)); }

struct Case {
    std::string label;
    std::vector<Setting> settings;
    const std::vector<Shape>* layers;
    bool other_source = false;   // draws from a layer besides the effect's own
};

struct Plugin {
    const char* name;
    const char* path;
    std::vector<Case> cases;
};

void Apply(hostemu::Host& host, hostemu::Effect& fx, const Case& c)
{
    for (const Setting& s : c.settings) {
        const int index = ombrix_test::ParamIndexByName(host, s.name);
        ASSERT_GT(index, 0) << s.name;
        fx.SetValue(index, s.value);
    }
}

constexpr int kFactors[] = {1, 2, 3, 7};
constexpr Depth kDepths[] = {Depth::k8, Depth::k16, Depth::k32};

// The depth of layer li at factor fi: each layer meets every factor, each
// factor every depth across the layers.
Depth DepthOf(size_t li, size_t fi) { return kDepths[(li + fi) % 3]; }

// Tiles of uneven sizes covering the output, and single pixels at its
// corners and middle.
std::vector<PF_LRect> Regions(int w, int h)
{
    auto cuts = [](int n) {
        std::vector<int> c{0};
        if (n > 2) c.push_back(n / 3);
        if (n > 1) c.push_back(n - n / 4 - (n > 3 ? 1 : 0));
        c.push_back(n);
        c.erase(std::unique(c.begin(), c.end()), c.end());
        return c;
    };
    const std::vector<int> xs = cuts(w), ys = cuts(h);
    std::vector<PF_LRect> r;
    for (size_t j = 0; j + 1 < ys.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) r.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
    const int pixels[][2] = {{0, 0}, {w - 1, h - 1}, {w / 2, h / 2}, {w - 1, 0}};
    for (const auto& p : pixels) r.push_back({p[0], p[1], p[0] + 1, p[1] + 1});
    return r;
}

// "" when part holds exactly whole's bytes over region.
std::string Mismatch(const Image& whole, const Image& part, const PF_LRect& r)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (part.width() != w || part.height() != h)
        return "output is " + std::to_string(part.width()) + " x " + std::to_string(part.height());
    const size_t ps = hostemu::PixelSize(whole.depth());
    int count = 0;
    std::string first;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* a = static_cast<const uint8_t*>(whole.row(r.top + y)) + (r.left + x) * ps;
            const auto* b = static_cast<const uint8_t*>(part.row(y)) + x * ps;
            if (std::memcmp(a, b, ps) == 0) continue;
            if (count++ == 0)
                first = "pixel " + std::to_string(r.left + x) + "," + std::to_string(r.top + y) +
                        ": whole alpha " + std::to_string(whole.Get(r.left + x, r.top + y).alpha) +
                        ", region alpha " + std::to_string(part.Get(x, y).alpha);
        }
    return count == 0 ? "" : std::to_string(count) + " pixels differ; first " + first;
}

bool WhollyTransparent(const Image& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.Get(x, y).alpha != 0.0f) return false;
    return true;
}

void PrintTo(const Plugin& plugin, std::ostream* os) { *os << plugin.name; }

class DegenerateLayersTest : public ::testing::TestWithParam<Plugin> {};

TEST_P(DegenerateLayersTest, EveryLayerAtEveryFactorRendersAlikeWholeAndInRegions)
{
    const Plugin& plugin = GetParam();
    // Whole renders by case, layer and factor, for the fresh hosts below.
    std::map<std::tuple<size_t, size_t, size_t>, Image> wholes;
    {
        hostemu::Host host;
        std::string error;
        ASSERT_TRUE(host.Load(plugin.path, &error)) << error;
        ASSERT_EQ(host.Start(), PF_Err_NONE);
        for (size_t ci = 0; ci < plugin.cases.size(); ++ci) {
            const Case& c = plugin.cases[ci];
            SCOPED_TRACE(c.label);
            // Each case on an instance of its own, from the defaults.
            hostemu::Effect& fx = host.NewEffect();
            Apply(host, fx, c);
            for (size_t li = 0; li < c.layers->size(); ++li) {
                const Shape& shape = (*c.layers)[li];
                SCOPED_TRACE(shape.label);
                fx.SetInputLayer(MakeLayer(shape));
                for (size_t fi = 0; fi < std::size(kFactors); ++fi) {
                    const int ds = kFactors[fi];
                    const Depth depth = DepthOf(li, fi);
                    SCOPED_TRACE("downsample " + std::to_string(ds) + ", depth " +
                                 std::to_string(int(depth)));
                    Image whole;
                    ASSERT_EQ(fx.Render({.depth = depth, .downsample = ds}, &whole), PF_Err_NONE);
                    ASSERT_EQ(host.ProblemText(), "");
                    ASSERT_EQ(whole.width(), std::max(shape.width / ds, 1));
                    ASSERT_EQ(whole.height(), std::max(shape.height / ds, 1));
                    if (shape.fill == Fill::kClear && !c.other_source) {
                        EXPECT_TRUE(WhollyTransparent(whole)) << "an empty layer drew something";
                    }
                    for (const PF_LRect& r : Regions(whole.width(), whole.height())) {
                        Image part;
                        ASSERT_EQ(fx.Render({.depth = depth,
                                             .downsample = ds,
                                             .request = r,
                                             .output_is_request = true},
                                            &part),
                                  PF_Err_NONE);
                        EXPECT_EQ(Mismatch(whole, part, r), "")
                            << "region " << r.left << "," << r.top << " to " << r.right << ","
                            << r.bottom;
                    }
                    ASSERT_EQ(host.ProblemText(), "");
                    wholes[{ci, li, fi}] = std::move(whole);
                }
            }
        }
        EXPECT_EQ(host.Stop(), PF_Err_NONE);
        EXPECT_EQ(host.ProblemText(), "");
    }

    // Each case once more on a newly loaded host (the plug-in set down and
    // its kept memory given back in between), its renders in the reverse
    // order: each comes after other renders than in the sweep above.
    for (size_t ci = 0; ci < plugin.cases.size(); ++ci) {
        const Case& c = plugin.cases[ci];
        SCOPED_TRACE(c.label + " on a new host");
        hostemu::Host host;
        std::string error;
        ASSERT_TRUE(host.Load(plugin.path, &error)) << error;
        ASSERT_EQ(host.Start(), PF_Err_NONE);
        hostemu::Effect& fx = host.effect();
        Apply(host, fx, c);
        for (size_t li = c.layers->size(); li-- > 0;) {
            fx.SetInputLayer(MakeLayer((*c.layers)[li]));
            for (size_t fi = std::size(kFactors); fi-- > 0;) {
                Image fresh;
                ASSERT_EQ(fx.Render({.depth = DepthOf(li, fi), .downsample = kFactors[fi]}, &fresh),
                          PF_Err_NONE);
                const Image& whole = wholes.at({ci, li, fi});
                EXPECT_EQ(Mismatch(whole, fresh, PF_LRect{0, 0, whole.width(), whole.height()}), "")
                    << (*c.layers)[li].label << ", downsample " << kFactors[fi];
            }
        }
        EXPECT_EQ(host.Stop(), PF_Err_NONE);
        EXPECT_EQ(host.ProblemText(), "");
    }
}

std::vector<Plugin> Plugins()
{
    const Value no_layer = Value::NoLayer();
    return {
        {"Stroke", OMBRIX_STROKE_PLUGIN,
         {
             {"translucent neighbor, defaults", {}, &kEveryLayer},
             {"translucent neighbor, size 10", {{"Size", N(10)}}, &kSomeLayers},
             {"translucent neighbor, size wider than the layers", {{"Size", N(90)}}, &kSomeLayers},
             {"translucent neighbor, HLS, textured",
              {{"Color Type", N(2)}, {"Hue", N(60)}, {"Texture", L(kCheckerRow)}},
              &kSomeLayers},
             {"translucent parts", {{"Translucent Mode", N(2)}, {"Size", N(5)}}, &kEveryLayer},
             {"translucent constant, colour ramp",
              {{"Translucent Mode", N(3)}, {"Gradient", N(1)}}, &kSomeLayers},
             {"normal", {{"Mode", N(1)}}, &kEveryLayer},
             {"normal, size 5, HLS", {{"Mode", N(1)}, {"Size", N(5)}, {"Color Type", N(2)}},
              &kSomeLayers},
             {"normal, texture aligned",
              {{"Mode", N(1)}, {"Texture", L(kChecker)}, {"Align with Bounding Box", N(1)},
               {"Texture Rotation", N(20)}},
              &kSomeLayers},
             {"normal, one-pixel texture aligned",
              {{"Mode", N(1)}, {"Size", N(6)}, {"Texture", L(kPixelMiddle)},
               {"Align with Bounding Box", N(1)}},
              &kSomeLayers},
             {"normal, empty alt source", {{"Mode", N(1)}, {"Alt Source", L(kClearColumn)}},
              &kSomeLayers},
             {"translucent neighbor, empty alt source", {{"Alt Source", L(kClearWide)}},
              &kSomeLayers},
             {"translucent parts, checker alt source",
              {{"Translucent Mode", N(2)}, {"Alt Source", L(kCheckerRow)}}, &kSomeLayers, true},
             {"normal, one-pixel alt source, stroke only",
              {{"Mode", N(1)}, {"Alt Source", L(kPixelCorner)}, {"Stroke Only", N(1)}},
              &kSomeLayers, true},
         }},
        {"DropShadow", OMBRIX_DROPSHADOW_PLUGIN,
         {
             {"translucent parts, defaults", {}, &kEveryLayer},
             {"translucent parts, softness 4", {{"Softness", N(4)}}, &kEveryLayer},
             {"translucent neighbor, soft", {{"Translucent Mode", N(1)}, {"Softness", N(3)}},
              &kSomeLayers},
             {"translucent constant, HLS", {{"Translucent Mode", N(3)}, {"Color Type", N(2)}},
              &kSomeLayers},
             {"normal", {{"Mode", N(1)}}, &kEveryLayer},
             {"normal, softness 4, far", {{"Mode", N(1)}, {"Softness", N(4)}, {"Distance", N(30)}},
              &kEveryLayer},
             {"normal, texture aligned, soft",
              {{"Mode", N(1)}, {"Softness", N(2)}, {"Texture", L(kCheckerColumn)},
               {"Align with Bounding Box", N(1)}},
              &kSomeLayers},
             {"normal, empty alt source", {{"Mode", N(1)}, {"Alt Source", L(kClearRow)}},
              &kSomeLayers},
             {"translucent parts, checker alt source, shadow only",
              {{"Alt Source", L(kChecker)}, {"Shadow Only", N(1)}, {"Softness", N(1)}},
              &kSomeLayers, true},
         }},
        {"GradientOverlay", OMBRIX_GRADIENTOVERLAY_PLUGIN,
         {
             {"defaults", {}, &kEveryLayer},
             {"aligned, radial", {{"Align with Bounding Box", N(1)}, {"Style", N(2)}}, &kEveryLayer},
             {"not aligned, blending none",
              {{"Align with Bounding Box", N(0)}, {"Blending Mode", N(1)}}, &kSomeLayers},
         }},
        {"PatternOverlay", OMBRIX_PATTERNOVERLAY_PLUGIN,
         {
             {"checker pattern", {{"Pattern Layer", L(kChecker)}}, &kEveryLayer},
             {"checker pattern, aligned",
              {{"Pattern Layer", L(kChecker)}, {"Align with Bounding Box", N(1)}, {"Scale", N(70)}},
              &kEveryLayer},
             {"one-pixel pattern, aligned, rotated",
              {{"Pattern Layer", L(kPixelEdge)}, {"Align with Bounding Box", N(1)},
               {"Rotation", N(30)}},
              &kSomeLayers},
             {"empty pattern, blending none",
              {{"Pattern Layer", L(kClear1x1)}, {"Blending Mode", N(1)}}, &kSomeLayers},
             {"thin pattern, empty mask",
              {{"Pattern Layer", L(kCheckerRow)}, {"Mask ", L(kClearSquare)}}, &kSomeLayers},
             {"composite none, checker alt source",
              {{"Pattern Layer", L(kChecker)}, {"Composite", N(1)},
               {"Alt Source", L(kCheckerColumn)}},
              &kSomeLayers, true},
             {"composite none, aligned, blending none, one-pixel alt source",
              {{"Pattern Layer", L(kOpaque)}, {"Composite", N(1)}, {"Align with Bounding Box", N(1)},
               {"Blending Mode", N(1)}, {"Alt Source", L(kPixelMiddle)}},
              &kSomeLayers, true},
             {"in front, empty alt source",
              {{"Pattern Layer", L(kChecker)}, {"Composite", N(3)}, {"Alt Source", L(kClearTall)}},
              &kSomeLayers},
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Plugins, DegenerateLayersTest, ::testing::ValuesIn(Plugins()),
                         [](const ::testing::TestParamInfo<Plugin>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
