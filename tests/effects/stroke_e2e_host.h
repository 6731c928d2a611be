// The stroke plug-in in the effect host, for the end-to-end tests: one
// loaded and started host per test, parameters by their table record, and
// renders after which nothing may be left behind.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hostemu/host.h"
#include "stroke_params.h"

namespace Ombrix::Stroke::E2e {

using hostemu::Depth;
using hostemu::FloatPixel;
using hostemu::Image;
using hostemu::RenderSettings;
using hostemu::Value;

// Host index of the parameter behind table record rec.
inline int HostIndex(StrokeRecord rec) { return int(kStrokeParamTable[rec].host_index); }

// Channels of a pixel in 8-bit levels (16-bit and float pixels scaled, so
// that one tolerance in levels serves every depth).
struct Levels {
    double alpha, red, green, blue;
};
inline Levels LevelsOf(const FloatPixel& p)
{
    return {p.alpha * 255.0, p.red * 255.0, p.green * 255.0, p.blue * 255.0};
}

// An opaque or transparent rectangle [x0, x1) x [y0, y1) of one colour on a
// transparent layer.
inline Image Block(int width, int height, int x0, int y0, int x1, int y1, FloatPixel colour,
                   Depth depth = Depth::k8)
{
    Image image(width, height, depth);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) image.Set(x, y, colour);
    return image;
}

// A layer filled with one colour.
inline Image Filled(int width, int height, FloatPixel colour, Depth depth = Depth::k8)
{
    return Block(width, height, 0, 0, width, height, colour, depth);
}

// A hard-edged disc: every pixel whose centre lies within radius of
// (cx, cy), measured from pixel centres at whole coordinates.
inline Image Disc(int width, int height, double cx, double cy, double radius, FloatPixel colour,
                  Depth depth = Depth::k8)
{
    Image image(width, height, depth);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (std::hypot(x - cx, y - cy) <= radius) image.Set(x, y, colour);
    return image;
}

constexpr FloatPixel kBlue{1, 0, 0, 1};
constexpr FloatPixel kTransparent{0, 0, 0, 0};

class StrokeHostTest : public ::testing::Test {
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
        // Every command's leaks, guard bytes and protocol faults so far.
        EXPECT_EQ(host.ProblemText(), "");
    }

    hostemu::Effect& fx() { return host.effect(); }
    void Set(StrokeRecord rec, double number) { fx().SetValue(HostIndex(rec), Value::Number(number)); }
    void Set(StrokeRecord rec, const Value& value) { fx().SetValue(HostIndex(rec), value); }
    void Key(StrokeRecord rec, double seconds, const Value& value)
    {
        fx().SetKeyframe(HostIndex(rec), seconds, value);
    }
    void Key(StrokeRecord rec, double seconds, double number)
    {
        Key(rec, seconds, Value::Number(number));
    }
    void SetPath(const std::string& path)
    {
        fx().SetValue(host.FindParam("Grd File(.grd)"), Value::Text(path));
    }

    // Renders and expects success with nothing left behind by the command.
    Image Render(RenderSettings settings = {})
    {
        Image out;
        EXPECT_EQ(fx().Render(settings, &out), PF_Err_NONE);
        EXPECT_TRUE(host.Leaks().empty());
        EXPECT_EQ(host.ProblemText(), "");
        return out;
    }
    Image RenderAt(Depth depth, int downsample = 1)
    {
        RenderSettings settings;
        settings.depth = depth;
        settings.downsample = downsample;
        return Render(settings);
    }

    hostemu::Host host;
};

}  // namespace Ombrix::Stroke::E2e
