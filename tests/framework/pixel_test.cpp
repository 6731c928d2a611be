#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/pixel.h"

namespace Ombrix {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct ChannelCase {
    float in;
    uint8_t out8;
    uint16_t out16;
};

// Hand-computed: v = c x scale + 0.5 in single precision, clamped, truncated.
const ChannelCase kChannelCases[] = {
    {0.0f, 0, 0},          {1.0f, 255, 32768},      {0.5f, 128, 16384},
    {0.001f, 0, 33},       {0.002f, 1, 66},         {-0.1f, 0, 0},
    {1.2f, 255, 32768},    {kNaN, 0, 0},            {kInf, 255, 32768},
    {-kInf, 0, 0},         {127.0f / 255.0f, 127, 16320}, {1.0f / 65536.0f, 0, 1},
    {-0.0f, 0, 0},
};

TEST(PixelConversion, ChannelTableAtEveryChannel)
{
    for (const ChannelCase& c : kChannelCases) {
        for (int channel = 0; channel < 4; ++channel) {
            ArgbColor color{0.25f, 0.25f, 0.25f, 0.25f};
            (&color.alpha)[channel] = c.in;
            PF_Pixel8 p8;
            PF_Pixel16 p16;
            ToPixel8(color, p8);
            ToPixel16(color, p16);
            EXPECT_EQ((&p8.alpha)[channel], c.out8) << "in " << c.in << " channel " << channel;
            EXPECT_EQ((&p16.alpha)[channel], c.out16) << "in " << c.in << " channel " << channel;
            // The untouched channels: 0.25 x 255 + 0.5 = 64.25, 0.25 x 32768 + 0.5.
            EXPECT_EQ((&p8.alpha)[(channel + 1) % 4], 64);
            EXPECT_EQ((&p16.alpha)[(channel + 1) % 4], 8192);
        }
    }
}

TEST(PixelConversion, MixedColourAtThreeDepths)
{
    const ArgbColor c{1.2f, -0.1f, 0.5f, 1.0f};
    PF_Pixel8 p8;
    ToPixel8(c, p8);
    EXPECT_EQ(p8.alpha, 255);
    EXPECT_EQ(p8.red, 0);
    EXPECT_EQ(p8.green, 128);
    EXPECT_EQ(p8.blue, 255);
    PF_Pixel16 p16;
    ToPixel16(c, p16);
    EXPECT_EQ(p16.alpha, 32768);
    EXPECT_EQ(p16.red, 0);
    EXPECT_EQ(p16.green, 16384);
    EXPECT_EQ(p16.blue, 32768);
    PF_PixelFloat pf;
    ToPixelFloat(c, pf);
    EXPECT_EQ(pf.alpha, 1.0f);
    EXPECT_EQ(pf.red, -0.1f);
    EXPECT_EQ(pf.green, 0.5f);
    EXPECT_EQ(pf.blue, 1.0f);
}

TEST(PixelConversion, FloatKeepsColourRangeAndHoldsAlpha)
{
    struct Case {
        float alpha_in, alpha_out;
    };
    const Case cases[] = {{-0.5f, 0.0f}, {kNaN, 0.0f}, {0.25f, 0.25f}, {3.0f, 1.0f},
                          {kInf, 1.0f},  {-kInf, 0.0f}};
    for (const Case& c : cases) {
        PF_PixelFloat out;
        ToPixelFloat(ArgbColor{c.alpha_in, 2.5f, kNaN, -7.0f}, out);
        EXPECT_EQ(out.alpha, c.alpha_out) << c.alpha_in;
        EXPECT_EQ(out.red, 2.5f);
        EXPECT_TRUE(std::isnan(out.green));
        EXPECT_EQ(out.blue, -7.0f);
    }
}

TEST(PixelConversion, HostRectCopiesFields)
{
    PF_LRect out;
    ToHostRect(PixelRect{-3, 4, 5, -6}, out);
    EXPECT_EQ(out.left, -3);
    EXPECT_EQ(out.top, 4);
    EXPECT_EQ(out.right, 5);
    EXPECT_EQ(out.bottom, -6);
}

}  // namespace
}  // namespace Ombrix
