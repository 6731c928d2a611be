// The render command's parameter values from text.
#include <gtest/gtest.h>

#include <cstring>

#include "options.h"

using hostemu::Depth;
using hostemu::ParamInfo;
using hostemu::Value;

namespace {

// Param gives every case the same parameter at index 1 named "P", so each refusal can be looked
// for by that quoted name. The ranges set here decide which refusals are expected: "101" and "-21"
// fall outside the slider's -20..100, and "10.001" falls outside the float slider's -10..10.
ParamInfo Param(PF_ParamType type)
{
    ParamInfo p;
    p.index = 1;
    p.name = "P";
    p.def.param_type = type;
    // Popup values count from 1 and the separator "(-" takes a number too. That makes
    // "Translucent" 3 and "Other" 4, while "2" names the separator and is refused. "0" and "5" are
    // past either end.
    if (type == PF_Param_POPUP) p.popup_items = {"Normal", "(-", "Translucent", "Other"};
    if (type == PF_Param_SLIDER) {
        p.def.u.sd.valid_min = -20;
        p.def.u.sd.valid_max = 100;
    }
    if (type == PF_Param_FLOAT_SLIDER) {
        p.def.u.fs_d.valid_min = -10;
        p.def.u.fs_d.valid_max = 10;
    }
    return p;
}

}  // namespace

TEST(RenderOptions, TextBecomesTheParametersValue)
{
    // Only the fields that matter to a type are set. For the others, number, x and y stay 0 and
    // color stays {255, 0, 0, 0}. PF_Pixel8 is alpha, red, green, blue, so "#ff8000" is expected
    // as {255, 255, 128, 0}.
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
        {PF_Param_POPUP, "translucent", 3, 0, 0, {255, 0, 0, 0}},
        {PF_Param_POPUP, "4", 4, 0, 0, {255, 0, 0, 0}},
        {PF_Param_SLIDER, "-20", -20, 0, 0, {255, 0, 0, 0}},
        {PF_Param_SLIDER, "+100", 100, 0, 0, {255, 0, 0, 0}},
        {PF_Param_FLOAT_SLIDER, "1e1", 10, 0, 0, {255, 0, 0, 0}},
        {PF_Param_FLOAT_SLIDER, ".5", 0.5, 0, 0, {255, 0, 0, 0}},
        {PF_Param_POINT, "1e3,-.25", 0, 1000, -0.25, {255, 0, 0, 0}},
        {PF_Param_COLOR, "#ff8000", 0, 0, 0, {255, 255, 128, 0}},
        {PF_Param_COLOR, "10, 20,30", 0, 0, 0, {255, 10, 20, 30}},
        {PF_Param_POINT, "640.5,-3", 0, 640.5, -3, {255, 0, 0, 0}},
    };
    // Every value is parsed at 8-bit depth.
    for (const Case& c : cases) {
        Value v;
        std::string error;
        // ASSERT rather than EXPECT, because the fields of a value that failed to parse mean
        // nothing to the checks below.
        ASSERT_TRUE(ombrix_render::ParseValue(Param(c.type), c.text, Depth::k8, &v, &error)) << c.text << error;
        EXPECT_EQ(v.number, c.number) << c.text;
        EXPECT_EQ(v.x, c.x) << c.text;
        EXPECT_EQ(v.y, c.y) << c.text;
        // memcmp compares all four bytes of the colour, alpha included, since PF_Pixel8 has no
        // equality operator here.
        EXPECT_EQ(std::memcmp(&v.color, &c.color, sizeof c.color), 0) << c.text;
    }
}

TEST(RenderOptions, TextThatDoesNotFitIsRefusedWithTheParametersName)
{
    // Sliders take plain decimal whole numbers only. "1e1" passes for a float slider above but is
    // refused here for a slider, as are "2.5", "0x10" and "12abc". A layer path that does not
    // exist and a group start are refused as well.
    const std::pair<PF_ParamType, const char*> cases[] = {
        {PF_Param_SLIDER, "twelve"}, {PF_Param_SLIDER, "nan"}, {PF_Param_SLIDER, "1e999"},
        {PF_Param_CHECKBOX, "maybe"}, {PF_Param_POPUP, "5"}, {PF_Param_POPUP, "1.5"},
        {PF_Param_POPUP, "Nothing"}, {PF_Param_COLOR, "#ff80"}, {PF_Param_COLOR, "300,0,0"},
        {PF_Param_COLOR, "1,2"}, {PF_Param_POINT, "5"}, {PF_Param_LAYER, "/nonexistent/l.png"},
        {PF_Param_GROUP_START, "1"},
        // Only the forms and ranges the host's controls give.
        {PF_Param_SLIDER, "0x10"}, {PF_Param_SLIDER, "2.5"}, {PF_Param_SLIDER, "1e1"},
        {PF_Param_SLIDER, "101"}, {PF_Param_SLIDER, "-21"}, {PF_Param_SLIDER, "12abc"},
        {PF_Param_FLOAT_SLIDER, "10.001"}, {PF_Param_FLOAT_SLIDER, "inf"}, {PF_Param_FLOAT_SLIDER, "0x1p3"},
        {PF_Param_FLOAT_SLIDER, "1e"}, {PF_Param_FLOAT_SLIDER, "."}, {PF_Param_ANGLE, "nan"},
        {PF_Param_ANGLE, "40000"}, {PF_Param_POPUP, "2"}, {PF_Param_POPUP, "(-"}, {PF_Param_POPUP, "0"},
        {PF_Param_COLOR, "1.5,2,3"}, {PF_Param_COLOR, "1,2,3,"}, {PF_Param_POINT, "0x1,2"},
    };
    for (const auto& [type, text] : cases) {
        Value v;
        std::string error;
        // ParseValue is expected to return false and to put the parameter's name, in quotes,
        // somewhere in the error.
        EXPECT_FALSE(ombrix_render::ParseValue(Param(type), text, Depth::k8, &v, &error)) << text;
        EXPECT_NE(error.find("\"P\""), std::string::npos) << error;
    }
}

TEST(RenderOptions, RefusalsNameTheExpectedFormAndRange)
{
    // Each row pairs an input with an expected error fragment. The input is the first pair, and
    // the fragment is the text of the second pair. The fragments quote Param's ranges and its
    // popup items, with the separator left out of the list.
    const std::pair<PF_ParamType, const char*> cases[][2] = {
        {{PF_Param_SLIDER, "2.5"}, {PF_Param_SLIDER, "a whole number from -20 to 100"}},
        {{PF_Param_FLOAT_SLIDER, "11"}, {PF_Param_FLOAT_SLIDER, "a decimal number from -10 to 10"}},
        {{PF_Param_POPUP, "2"}, {PF_Param_POPUP, "separator line"}},
        {{PF_Param_POPUP, "x"}, {PF_Param_POPUP, "Normal|Translucent|Other or its number"}},
    };
    for (const auto& c : cases) {
        Value v;
        std::string error;
        EXPECT_FALSE(ombrix_render::ParseValue(Param(c[0].first), c[0].second, Depth::k8, &v, &error));
        EXPECT_NE(error.find(c[1].second), std::string::npos) << error;
    }
}

TEST(RenderOptions, ClosestNamesByEditsIgnoringCase)
{
    std::vector<ParamInfo> params(5);
    const char* names[] = {"Input", "Size", "Mode", "Texture Size", "Size"};
    for (int i = 0; i < 5; ++i) {
        // Each index equals the name's position, so "Input" gets index 0.
        params[size_t(i)].index = i;
        params[size_t(i)].name = names[i];
        params[size_t(i)].def.param_type = PF_Param_SLIDER;
    }
    // The input layer is never offered; equal names are offered once.
    EXPECT_EQ(ombrix_render::ClosestNames(params, "SIZ", 2), (std::vector<std::string>{"Size", "Mode"}));
    // "Inpt" is one insertion away from "Input", yet another name is offered, because index 0 is
    // left out.
    EXPECT_EQ(ombrix_render::ClosestNames(params, "Inpt", 1), (std::vector<std::string>{"Size"}));
    // The answer is one substitution away, with "s" in place of "z".
    EXPECT_EQ(ombrix_render::ClosestNames(params, "Texture Sise", 1),
              (std::vector<std::string>{"Texture Size"}));
}
