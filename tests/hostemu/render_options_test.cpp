// The render command's parameter values from text.
#include <gtest/gtest.h>

#include <cstring>

#include "options.h"

using hostemu::Depth;
using hostemu::ParamInfo;
using hostemu::Value;

namespace {

ParamInfo Param(PF_ParamType type)
{
    ParamInfo p;
    p.index = 1;
    p.name = "P";
    p.def.param_type = type;
    if (type == PF_Param_POPUP) p.popup_items = {"Normal", "Translucent", "Other"};
    return p;
}

}  // namespace

TEST(RenderOptions, TextBecomesTheParametersValue)
{
    struct Case {
        PF_ParamType type;
        const char* text;
        double number, x, y;
        PF_Pixel8 color;
    };
    const Case cases[] = {
        {PF_Param_SLIDER, "12", 12, 0, 0, {255, 0, 0, 0}},
        {PF_Param_FLOAT_SLIDER, " -2.5 ", -2.5, 0, 0, {255, 0, 0, 0}},
        {PF_Param_ANGLE, "90", 90, 0, 0, {255, 0, 0, 0}},
        {PF_Param_CHECKBOX, "On", 1, 0, 0, {255, 0, 0, 0}},
        {PF_Param_CHECKBOX, "off", 0, 0, 0, {255, 0, 0, 0}},
        {PF_Param_POPUP, "translucent", 2, 0, 0, {255, 0, 0, 0}},
        {PF_Param_POPUP, "3", 3, 0, 0, {255, 0, 0, 0}},
        {PF_Param_COLOR, "#ff8000", 0, 0, 0, {255, 255, 128, 0}},
        {PF_Param_COLOR, "10, 20,30", 0, 0, 0, {255, 10, 20, 30}},
        {PF_Param_POINT, "640.5,-3", 0, 640.5, -3, {255, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Value v;
        std::string error;
        ASSERT_TRUE(ombrix_render::ParseValue(Param(c.type), c.text, Depth::k8, &v, &error)) << c.text << error;
        EXPECT_EQ(v.number, c.number) << c.text;
        EXPECT_EQ(v.x, c.x) << c.text;
        EXPECT_EQ(v.y, c.y) << c.text;
        EXPECT_EQ(std::memcmp(&v.color, &c.color, sizeof c.color), 0) << c.text;
    }
}

TEST(RenderOptions, TextThatDoesNotFitIsRefusedWithTheParametersName)
{
    const std::pair<PF_ParamType, const char*> cases[] = {
        {PF_Param_SLIDER, "twelve"}, {PF_Param_SLIDER, "nan"}, {PF_Param_SLIDER, "1e999"},
        {PF_Param_CHECKBOX, "maybe"}, {PF_Param_POPUP, "4"}, {PF_Param_POPUP, "1.5"},
        {PF_Param_POPUP, "Nothing"}, {PF_Param_COLOR, "#ff80"}, {PF_Param_COLOR, "300,0,0"},
        {PF_Param_COLOR, "1,2"}, {PF_Param_POINT, "5"}, {PF_Param_LAYER, "/nonexistent/l.png"},
        {PF_Param_GROUP_START, "1"},
    };
    for (const auto& [type, text] : cases) {
        Value v;
        std::string error;
        EXPECT_FALSE(ombrix_render::ParseValue(Param(type), text, Depth::k8, &v, &error)) << text;
        EXPECT_NE(error.find("\"P\""), std::string::npos) << error;
    }
}
