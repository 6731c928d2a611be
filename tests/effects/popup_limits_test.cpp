// Every popup of every plug-in at values no item has (the integer's limits,
// -1, 0 and one past the last item), as a damaged project can hand them in:
// each render succeeds at every depth with the host's report of leaks and
// damaged memory empty, and draws what the popup's rule for an unknown item
// says: the picture of one named item, or no effect at all (the layer as it
// came in).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "hostemu/host.h"

namespace Ombrix {
namespace {

using hostemu::Depth;
using hostemu::Host;
using hostemu::Image;
using hostemu::Value;

// For a popup value outside the list: the item it renders as, or kNothing
// when the effect then draws nothing over the layer.
constexpr int kNothing = 0;

struct PopupRule {
    int item = kNothing;
    const char* layer_param = nullptr;   // a layer that makes the popup matter, set only for it
};

struct PluginCase {
    const char* name;
    const char* path;
    std::vector<const char*> layers;           // layer parameters given a picture throughout
    std::map<std::string, PopupRule> popups;   // every popup of the plug-in
};

void PrintTo(const PluginCase& plugin, std::ostream* os) { *os << plugin.name; }

// Opaque in the middle, a soft half-transparent ring around it, clear at
// the border: the effects all have edges and translucent pixels to work on.
Image Layer()
{
    Image img(24, 20, Depth::k8);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) {
            const int d = std::max(std::abs(2 * x - 23), std::abs(2 * y - 19));
            const uint8_t a = d < 9 ? 255 : d < 15 ? 120 : 0;
            img.at<PF_Pixel8>(x, y) = PF_Pixel8{a, uint8_t(9 * x), uint8_t(200 - 7 * y), 90};
        }
    return img;
}

Image Picture()
{
    Image img(7, 5, Depth::k8);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            img.at<PF_Pixel8>(x, y) =
                PF_Pixel8{uint8_t((x + y) % 3 ? 255 : 160), uint8_t(36 * x), uint8_t(50 * y), 240};
    return img;
}

const PluginCase kPlugins[] = {
    {"stroke",
     OMBRIX_STROKE_PLUGIN,
     {"Texture"},
     {{"Mode", {kNothing}},
      {"Translucent Mode", {kNothing}},
      {"Color Type", {kNothing}},
      {"Texture Blending Mode", {3}},   // Normal
      {"Texture Wrap", {1}}}},          // None
    {"drop shadow",
     OMBRIX_DROPSHADOW_PLUGIN,
     {"Texture"},
     {{"Mode", {2}},                    // Translucent
      {"Translucent Mode", {kNothing}},
      {"Color Type", {kNothing}},
      {"Texture Blending Mode", {3}},
      {"Texture Wrap", {1}}}},
    {"pattern overlay",
     OMBRIX_PATTERNOVERLAY_PLUGIN,
     {"Pattern Layer"},
     {{"Pattern", {kNothing}},
      {"Color Correction", {1}},        // None
      {"Blending Mode", {3}},           // Normal
      {"Wrap", {1}},                    // None
      {"Composite", {3, "Alt Source"}},               // In Front
      {"Composite Blending Mode", {1, "Alt Source"}}}},  // Normal
    {"gradient overlay",
     OMBRIX_GRADIENTOVERLAY_PLUGIN,
     {},
     {{"Style", {4}},                   // Diamond
      {"Mode", {kNothing}},
      {"Blending Mode", {1}}}},         // None
};

class PopupLimits : public ::testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.Load(GetParam().path, &error)) << error;
        ASSERT_EQ(host.Start(), PF_Err_NONE);
        ExpectClean("start");
    }
    void ExpectClean(const std::string& after)
    {
        EXPECT_EQ(host.ProblemText(), "") << "after " << after;
        host.ClearProblems();
    }
    Image Render(Depth depth, const std::string& what)
    {
        Image out;
        EXPECT_EQ(host.effect().Render({.depth = depth}, &out), PF_Err_NONE) << what;
        ExpectClean(what);
        return out;
    }
    // A layer parameter given the picture at the render's depth, or none.
    void SetLayer(const char* name, bool on, Depth depth = Depth::k8)
    {
        const int index = host.FindParam(name);
        ASSERT_GT(index, 0) << name;
        host.effect().SetValue(index,
                               on ? Value::Layer(Picture().ConvertTo(depth)) : Value::NoLayer());
    }

    Host host;
};

TEST_P(PopupLimits, ValuesNoItemHasRenderAsTheRuleSays)
{
    const PluginCase& plugin = GetParam();
    hostemu::Effect& fx = host.effect();

    size_t popups = 0;
    for (const hostemu::ParamInfo& info : host.params()) {
        if (info.def.param_type != PF_Param_POPUP) continue;
        ++popups;
        SCOPED_TRACE(info.name);
        const auto rule = plugin.popups.find(info.name);
        ASSERT_NE(rule, plugin.popups.end()) << "a popup without a rule: " << info.name;
        const int last = info.def.u.pd.num_choices;
        ASSERT_EQ(size_t(last), info.popup_items.size());
        for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
            SCOPED_TRACE(int(depth));
            const Image layer = Layer().ConvertTo(depth);
            fx.SetInputLayer(layer);
            for (const char* name : plugin.layers) SetLayer(name, true, depth);
            if (rule->second.layer_param) SetLayer(rule->second.layer_param, true, depth);
            fx.SetValue(info.index, Value::Number(info.def.u.pd.dephault));
            Image expected = layer;
            if (rule->second.item == kNothing) {
                // The effect does draw with the popup's default, so drawing
                // nothing is told apart.
                EXPECT_FALSE(Render(depth, "default") == layer);
            } else {
                fx.SetValue(info.index, Value::Number(rule->second.item));
                expected = Render(depth, "item " + std::to_string(rule->second.item));
            }
            for (const double value :
                 {double(INT_MIN), -1.0, 0.0, double(last) + 1, double(INT_MAX)}) {
                SCOPED_TRACE(value);
                fx.SetValue(info.index, Value::Number(value));
                EXPECT_TRUE(Render(depth, "render") == expected);
                EXPECT_EQ(fx.UpdateParamsUI(), PF_Err_NONE);
                ExpectClean("interface update");
                EXPECT_EQ(fx.QueryDynamicFlags(), PF_Err_NONE);
                ExpectClean("dynamic flags");
                EXPECT_EQ(fx.UserChangedParam(info.index), PF_Err_NONE);
                ExpectClean("changed parameter");
            }
        }
        fx.SetValue(info.index, Value::Number(info.def.u.pd.dephault));
        if (rule->second.layer_param) SetLayer(rule->second.layer_param, false);
    }
    EXPECT_EQ(popups, plugin.popups.size());
}

INSTANTIATE_TEST_SUITE_P(EveryPlugin, PopupLimits, ::testing::ValuesIn(kPlugins),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace Ombrix
