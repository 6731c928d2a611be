// Shared by the drop shadow's plug-in tests: the effect host with the
// plug-in loaded and started, parameter setters by host index, renders that
// check the host's leak report, and small layers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "hostemu/host.h"

namespace dropshadow_test {

using hostemu::Depth;
using hostemu::FloatPixel;
using hostemu::Image;
using hostemu::Value;

// Host indices of the parameters the tests set.
enum : int {
    kMode = 1, kTranslucentMode = 2, kNeighbor = 3, kThreshold = 4, kThresholdSoftness = 5,
    kCriterialOpacity = 6, kDirection = 7, kDistance = 8, kSoftness = 9, kColorType = 11,
    kColor = 12, kHue = 13, kLightness = 14, kSaturation = 15, kOpacity = 16, kTexture = 19,
    kTexturePosition = 20, kTextureScale = 22, kTextureOpacity = 24, kTextureBlendingMode = 25,
    kTextureWrap = 26, kShadowOnly = 28, kAltSource = 29,
};

// A transparent layer with an opaque rectangle of one colour.
inline Image BlockLayer(int width, int height, int x0, int y0, int x1, int y1,
                        FloatPixel colour = {1, 0, 0, 1}, Depth depth = Depth::k8)
{
    Image image(width, height, depth);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) image.Set(x, y, colour);
    return image;
}

// Every pixel of image repeated into a factor x factor block, so that the
// host's draft resolution of the result is image again.
inline Image Enlarged(const Image& image, int factor)
{
    Image big(image.width() * factor, image.height() * factor, image.depth());
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) big.Set(x, y, image.Get(x / factor, y / factor));
    return big;
}

inline uint8_t Alpha8(const Image& image, int x, int y)
{
    return image.at<PF_Pixel8>(x, y).alpha;
}

class DropShadowHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.Load(OMBRIX_DROPSHADOW_PLUGIN, &error)) << error;
        ASSERT_EQ(host.Start(), PF_Err_NONE);
    }
    void TearDown() override
    {
        host.ClearFaults();
        EXPECT_EQ(host.Stop(), PF_Err_NONE);
        EXPECT_EQ(host.ProblemText(), "");
    }

    hostemu::Effect& fx() { return host.effect(); }
    void Set(int index, double value) { fx().SetValue(index, Value::Number(value)); }
    void SetColor(uint8_t r, uint8_t g, uint8_t b) { fx().SetValue(kColor, Value::Color(r, g, b)); }

    // A hard shadow of the layer alone, Mode Normal, full opacity.
    void PlainShadow(double direction, double distance)
    {
        Set(kMode, 1);
        Set(kShadowOnly, 1);
        Set(kDirection, direction);
        Set(kDistance, distance);
    }

    // Renders; the command must succeed and leave nothing behind.
    Image Render(const hostemu::RenderSettings& settings = {})
    {
        Image out;
        EXPECT_EQ(fx().Render(settings, &out), PF_Err_NONE);
        for (const std::string& leak : host.Leaks()) ADD_FAILURE() << leak;
        return out;
    }
    PF_Err RenderError(const hostemu::RenderSettings& settings = {})
    {
        Image out;
        const PF_Err err = fx().Render(settings, &out);
        for (const std::string& leak : host.Leaks()) ADD_FAILURE() << leak;
        return err;
    }

    hostemu::Host host;
};

}  // namespace dropshadow_test
