// Every plug-in draws the same picture, byte for byte, whatever the number
// of threads the host lends it: 1, 2, 3 and 8 threads at each depth, with
// settings that reach each plug-in's shared-out stages (the stroke's
// distance field, the shadow's softness blur, the translucent modes, the
// overlays' fills, the pattern layer's upload, correction and transform).
// With more than one thread the host runs iteration 0 away from thread
// index 0 and reports any abort call from another thread index, so these
// renders also show that every stage polls only where the host allows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hostemu/host.h"
#include "hostemu/sample_layer.h"

namespace {

using hostemu::Depth;
using hostemu::Image;

struct PluginCase {
    const char* name;
    const char* path;
    std::vector<std::pair<const char*, double>> values;
    std::vector<const char*> layers = {};   // layer parameters given a second layer
};

const PluginCase kCases[] = {
    {"stroke", OMBRIX_STROKE_PLUGIN, {{"Size", 10}, {"Mode", 1}}},
    {"stroke hls nearest", OMBRIX_STROKE_PLUGIN, {{"Size", 6}, {"Color Type", 2}, {"Gradient", 1}}},
    {"stroke small", OMBRIX_STROKE_PLUGIN, {{"Size", 3}, {"Mode", 2}}},
    {"drop shadow", OMBRIX_DROPSHADOW_PLUGIN, {{"Mode", 1}, {"Distance", 12}, {"Softness", 30}}},
    {"drop shadow soft", OMBRIX_DROPSHADOW_PLUGIN, {{"Mode", 1}, {"Softness", 1}}},
    {"gradient overlay", OMBRIX_GRADIENTOVERLAY_PLUGIN, {}},
    {"gradient overlay radial three", OMBRIX_GRADIENTOVERLAY_PLUGIN, {{"Style", 2}, {"Mode", 2}}},
    {"pattern overlay", OMBRIX_PATTERNOVERLAY_PLUGIN, {}},
    {"drop shadow translucent neighbor", OMBRIX_DROPSHADOW_PLUGIN,
     {{"Mode", 2}, {"Translucent Mode", 1}, {"Softness", 8}}},
    {"drop shadow translucent parts textured", OMBRIX_DROPSHADOW_PLUGIN,
     {{"Mode", 2}, {"Translucent Mode", 2}, {"Softness", 10}}, {"Texture"}},
    {"stroke translucent constant textured", OMBRIX_STROKE_PLUGIN,
     {{"Mode", 2}, {"Translucent Mode", 3}, {"Size", 8}}, {"Texture"}},
    {"gradient overlay layer", OMBRIX_GRADIENTOVERLAY_PLUGIN, {{"Mode", 4}}, {"Layer"}},
    {"pattern overlay pattern layer masked", OMBRIX_PATTERNOVERLAY_PLUGIN,
     {{"Color Correction", 2}, {"Overlap", 30}}, {"Pattern Layer", "Mask "}},
    {"pattern overlay pattern layer nearest", OMBRIX_PATTERNOVERLAY_PLUGIN,
     {{"Nearest Neighbor", 1}, {"Color Correction", 4}, {"Scale", 50}, {"Rotation", 30}},
     {"Pattern Layer"}},
};

Image RenderWith(const PluginCase& c, Depth depth, int threads)
{
    hostemu::Host host;
    std::string error;
    EXPECT_TRUE(host.Load(c.path, &error)) << error;
    EXPECT_EQ(host.Start(), PF_Err_NONE);
    host.SetThreadCount(threads);
    hostemu::Effect& fx = host.effect();
    fx.SetInputLayer(hostemu::MakeSampleLayer(depth, 720, 420));
    for (const auto& [name, value] : c.values) {
        const int index = host.FindParam(name);
        EXPECT_GE(index, 0) << name;
        if (index >= 0) fx.SetValue(index, hostemu::Value::Number(value));
    }
    for (const char* name : c.layers) {
        const int index = host.FindParam(name);
        EXPECT_GE(index, 0) << name;
        if (index >= 0)
            fx.SetValue(index, hostemu::Value::Layer(hostemu::MakeSampleLayer(depth, 150, 110)));
    }
    Image out;
    EXPECT_EQ(fx.Render({.depth = depth}, &out), PF_Err_NONE) << c.name;
    EXPECT_TRUE(host.problems().empty()) << host.ProblemText();
    return out;
}

TEST(ThreadCount, EveryPluginDrawsTheSamePictureOnAnyNumberOfThreads)
{
    for (const PluginCase& c : kCases) {
        for (const Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
            SCOPED_TRACE(std::string(c.name) + " depth " + std::to_string(int(depth)));
            const Image one = RenderWith(c, depth, 1);
            ASSERT_FALSE(one.empty());
            for (const int threads : {2, 3, 8}) {
                const Image many = RenderWith(c, depth, threads);
                EXPECT_TRUE(many == one) << threads << " threads";
            }
        }
    }
}

}  // namespace
