// The render command's --downsample: one whole number for both axes, or two
// (across, down) as a custom resolution sets them; anything else refused
// with the form it takes.
#include <gtest/gtest.h>

#include <string>

#include "downsample_option.h"

using hostemu::Downsample;
using ombrix_render::ParseDownsample;

TEST(DownsampleOption, TakesOneFactorForBothAxesOrOneForEach)
{
    const struct {
        const char* text;
        Downsample expected;
    } cases[] = {
        {"1", {1, 1}},       {"2", {2, 2}},       {"64", {64, 64}},   {"2,4", {2, 4}},
        {"4,2", {4, 2}},     {"1,64", {1, 64}},   {"08", {8, 8}},     {"+3,07", {3, 7}},
        {" 2 , 3 ", {2, 3}}, {"64,1", {64, 1}},
    };
    for (const auto& c : cases) {
        Downsample d{9, 9};
        std::string error;
        EXPECT_TRUE(ParseDownsample(c.text, &d, &error)) << c.text << ": " << error;
        EXPECT_EQ(d, c.expected) << c.text << " gave " << d.x << "," << d.y;
    }
}

TEST(DownsampleOption, RefusesAnythingButOneOrTwoFactorsFrom1To64)
{
    for (const char* text : {"", "0", "65", "-2", "2.0", "2.5,2", "2,", ",2", "2,,3", "2,3,4", "2;3", "2 3",
                             "0,2", "2,0", "2,65", "0x2", "two", "1e1", "nan", "2,nan"}) {
        Downsample d{9, 9};
        std::string error;
        EXPECT_FALSE(ParseDownsample(text, &d, &error)) << text;
        EXPECT_NE(error.find("expected a whole number from 1 to 64"), std::string::npos) << error;
        EXPECT_NE(error.find("ACROSS,DOWN"), std::string::npos) << error;
        EXPECT_EQ(d, (Downsample{9, 9})) << text;
    }
}
