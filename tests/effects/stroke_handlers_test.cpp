// OmbrixStroke's parameters and parameter handlers, and its file-path
// parameter, driven through the effect host. After every command the
// host's report of leaks and damaged memory must be empty.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "effect_host_test.h"
#include "gradients/grd_builder.h"
#include "gradients/temp_dir.h"
#include "hostemu/host.h"
#include "hostemu/sample_layer.h"
#include "stroke_params.h"

namespace Ombrix::Stroke {
namespace {

using hostemu::Host;
using hostemu::Value;

// The file-path parameter's host index, also used as its arbitrary-data id.
constexpr int kGrdFile = 22;
// Shorthands for the expected flags: CS adds SUPERVISE, which makes the host send
// user-changed-parameter commands for those parameters.
constexpr PF_ParamFlags C = PF_ParamFlag_START_COLLAPSED;
constexpr PF_ParamFlags CS = PF_ParamFlag_START_COLLAPSED | PF_ParamFlag_SUPERVISE;

class StrokeHandlersTest : public EffectTest::EffectHostTest {
protected:
    StrokeHandlersTest() : EffectHostTest(OMBRIX_STROKE_PLUGIN) {}
    // The file path as the host holds it at time 0.
    std::string PathOf(hostemu::Effect& e) { return e.ValueAt(kGrdFile, 0).text; }
};

// --- parameter setup ------------------------------------------------------------

// The host's list as the effect window shows it.
const EffectTest::ExpectedParam kExpected[] = {
    {1, "Mode", PF_Param_POPUP, C},
    {2, "Translucent Mode", PF_Param_POPUP, C},
    {3, "Neighbor", PF_Param_SLIDER, C},
    {4, "Translucent Threshold", PF_Param_FLOAT_SLIDER, C, 2, true},
    {5, "Translucent Threshold Softness", PF_Param_FLOAT_SLIDER, C, 2, true},
    {6, "Criterial Opacity", PF_Param_FLOAT_SLIDER, C, 1, true},
    {7, "Size", PF_Param_FLOAT_SLIDER, C, 1, false},
    {8, "Threshold", PF_Param_FLOAT_SLIDER, C, 2, true},
    {9, "Color", PF_Param_GROUP_START, C},
    {10, "Color Type", PF_Param_POPUP, C},
    {11, "Gradient", PF_Param_CHECKBOX, CS},
    {12, "Color", PF_Param_COLOR, CS},
    {13, "Hue", PF_Param_ANGLE, CS},
    {14, "Lightness", PF_Param_FLOAT_SLIDER, CS, 1, true},
    {15, "Saturation", PF_Param_FLOAT_SLIDER, CS, 1, true},
    {16, "Color In Point (sec)", PF_Param_FLOAT_SLIDER, CS, 5, false},
    {17, "Color Duration (sec)", PF_Param_FLOAT_SLIDER, CS, 5, false},
    {18, "Opacity", PF_Param_FLOAT_SLIDER, CS, 1, true},
    {19, "Opacity In Point (sec)", PF_Param_FLOAT_SLIDER, CS, 5, false},
    {20, "Opacity Duration (sec)", PF_Param_FLOAT_SLIDER, CS, 5, false},
    {21, "Gradient Layer", PF_Param_LAYER, CS},
    {22, "Grd File(.grd)", PF_Param_ARBITRARY_DATA, PF_ParamFlag_CANNOT_TIME_VARY},
    {23, "Grd Index", PF_Param_SLIDER, C},
    {24, "Reverse", PF_Param_CHECKBOX, C},
    {25, "", PF_Param_GROUP_END, C},
    {26, "Texture", PF_Param_GROUP_START, C},
    {27, "Texture", PF_Param_LAYER, C},
    {28, "Texture Position", PF_Param_POINT, C},
    {29, "Align with Bounding Box", PF_Param_CHECKBOX, 0},
    {30, "Texture Scale", PF_Param_FLOAT_SLIDER, C, 1, true},
    {31, "Texture Rotation", PF_Param_ANGLE, C},
    {32, "Texture Opacity", PF_Param_FLOAT_SLIDER, C, 1, true},
    {33, "Texture Blending Mode", PF_Param_POPUP, 0},
    {34, "Texture Wrap", PF_Param_POPUP, C},
    {35, "", PF_Param_GROUP_END, C},
    {36, "Stroke Only", PF_Param_CHECKBOX, C},
    {37, "Alt Source", PF_Param_LAYER, C},
};

// The host lists 38 entries while kExpected describes indices 1 to 37; index 0 is not checked
// here.
TEST_F(StrokeHandlersTest, SetupListsTheThirtyEightParametersInOrder)
{
    Start();
    const auto& params = host.params();
    ASSERT_EQ(params.size(), 38u);
    EXPECT_EQ(host.last().cmd, PF_Cmd_SEQUENCE_SETUP);
    EffectTest::ExpectParamsListed(params, kExpected);
    EXPECT_EQ(host.custom_ui_registrations(), 1);
    // Events of the effect window only, no space asked for anywhere.
    const PF_CustomUIInfo ui = host.custom_ui_info();
    EXPECT_EQ(ui.events, PF_CustomEFlag_EFFECT);
    // Every reserved space field must stay zero.
    for (A_long space : ui.reserved_8) EXPECT_EQ(space, 0);
    EXPECT_EQ(host.options_button_name(), "Refresh");
}

TEST_F(StrokeHandlersTest, SetupTakesDefaultsAndRangesFromTheTable)
{
    Start();
    const auto& params = host.params();
    EffectTest::ExpectParamsMatchTable(params, kStrokeParamTable);
    // A few values written out by hand.
    EXPECT_EQ(params[12].def.u.cd.dephault.alpha, 255);
    EXPECT_EQ(params[12].def.u.cd.dephault.red, 255);
    EXPECT_EQ(params[12].def.u.cd.dephault.green, 0);
    EXPECT_EQ(params[12].def.u.cd.dephault.blue, 0);
    // Point defaults are 16.16 fixed point: 50 << 16 is 50.0.
    EXPECT_EQ(params[28].def.u.td.x_dephault, 50 << 16);
    EXPECT_EQ(params[28].def.u.td.y_dephault, 50 << 16);
    EXPECT_EQ(params[13].def.u.ad.dephault, 0);
    EXPECT_EQ(params[31].def.u.ad.dephault, 0);
    EXPECT_EQ(params[7].def.u.fs_d.value, 3.0);
    EXPECT_EQ(params[3].def.u.sd.valid_max, 1000);
    EXPECT_EQ(params[1].popup_names, "Normal|Translucent");
    EXPECT_EQ(params[2].popup_names, "Neighbor|Parts|Constant");
    EXPECT_EQ(params[10].popup_names, "Color|HLS|Layer|Grd File");
    EXPECT_EQ(params[34].popup_names, "None|Edge|Repeat|Mirror");
    // Popup values count from 1, so popup_items[2] is item 3; the default of 3 is therefore
    // Normal.
    EXPECT_EQ(params[33].popup_items.size(), 22u);
    EXPECT_EQ(params[33].popup_items[2], "Normal");
    EXPECT_EQ(params[33].popup_items[21], "Luminosity");
    EXPECT_EQ(params[33].def.u.pd.dephault, 3);
}

// An arbitrary-data parameter: the default handle exists, the value handle is still null, and the
// text read back is empty.
TEST_F(StrokeHandlersTest, FilePathParameterIsAnEmptyTextThatNeverVaries)
{
    Start();
    const PF_ParamDef& d = host.params()[kGrdFile].def;
    EXPECT_EQ(d.ui_flags, PF_PUI_TOPIC);
    EXPECT_EQ(d.ui_width, 0);
    EXPECT_EQ(d.ui_height, 0);
    EXPECT_EQ(d.u.arb_d.id, kGrdFile);
    EXPECT_NE(d.u.arb_d.dephault, nullptr);
    EXPECT_EQ(d.u.arb_d.value, nullptr);
    EXPECT_EQ(d.u.arb_d.refconPV, nullptr);
    EXPECT_EQ(PathOf(fx()), "");
    ExpectClean("reading the new value");
}

// Each row names a host call, which call of that name fails, and the error it returns, followed by
// two flags that ExpectSetupFailures checks. 38 is the full parameter count.
TEST_F(StrokeHandlersTest, SetupFailuresAreReportedAndLeaveNothingBehind)
{
    const EffectTest::SetupFailure cases[] = {
        {"add_param", 3, PF_Err_OUT_OF_MEMORY, true, true},     // "Neighbor": the rest skipped
        {"add_param", 22, PF_Err_INVALID_INDEX, false, false},  // the file-path parameter itself
        {"host_new_handle", 1, PF_Err_OUT_OF_MEMORY, false, false},   // its default value
        {"register_ui", 1, PF_Err_INVALID_CALLBACK, true, true},
        {"PF_SetOptionsButtonName", 1, PF_Err_BAD_CALLBACK_PARAM, true, true},
    };
    // ExpectSetupFailures loads the plugin on its own, so the fixture's host is let go while it
    // runs and a new one is taken afterwards.
    LetGoOfHost();
    EffectTest::ExpectSetupFailures(OMBRIX_STROKE_PLUGIN, "Grd File(.grd)", 38, cases);
    TakeNewHost();
}

// --- update parameters UI ---------------------------------------------------------

struct UiCase {
    const char* what;
    // Applied in map order before each update; values from earlier cases are kept.
    std::map<int, double> set;   // values changed before the update
    // Indices not named in `visible` or `hidden` are not checked.
    std::set<int> visible;
    std::set<int> hidden;
    bool reverse_disabled;
};

// The cases build on each other, because nothing is reset between them. "Color with Gradient" sets
// only Color Type, and finds Gradient still on from the HLS case, so 16, 17, 19 and 20 are shown.
// The last case finds Gradient off from the Grd File case, so they are hidden and Reverse is
// disabled.
TEST_F(StrokeHandlersTest, UpdateShowsHidesAndDisablesByTheModes)
{
    Start();
    const UiCase cases[] = {
        {"new instance", {}, {2, 3, 4, 5, 11, 12, 18}, {6, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23},
         true},
        {"Parts", {{2, 2}}, {2}, {3, 4, 5, 6}, true},
        {"Constant", {{2, 3}}, {2, 6}, {3, 4, 5}, true},
        {"Normal hides all five", {{1, 1}}, {}, {2, 3, 4, 5, 6}, true},
        {"Translucent Neighbor again", {{1, 2}, {2, 1}}, {2, 3, 4, 5}, {6}, true},
        {"HLS with Gradient", {{10, 2}, {11, 1}}, {11, 13, 14, 15, 16, 17, 18, 19, 20},
         {12, 21, 22, 23}, false},
        {"Color with Gradient", {{10, 1}}, {11, 12, 16, 17, 18, 19, 20}, {13, 14, 15, 21, 22, 23},
         false},
        {"Layer", {{10, 3}}, {21}, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23}, false},
        {"Grd File without Gradient", {{10, 4}, {11, 0}}, {22, 23},
         {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, false},
        {"Color without Gradient", {{10, 1}}, {11, 12, 18}, {13, 14, 15, 16, 17, 19, 20, 21, 22, 23},
         true},
    };
    for (const UiCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto [index, v] : c.set) fx().SetValue(index, Value::Number(v));
        ASSERT_EQ(fx().UpdateParamsUI(), PF_Err_NONE);
        EXPECT_TRUE(flags() & PF_OutFlag_REFRESH_UI);
        for (int i : c.visible) EXPECT_FALSE(fx().hidden(i)) << "parameter " << i;
        for (int i : c.hidden) EXPECT_TRUE(fx().hidden(i)) << "parameter " << i;
        EXPECT_EQ(fx().disabled(24), c.reverse_disabled);
        // No texture layer is set during these cases, so all seven texture settings stay disabled.
        for (int i = 28; i <= 34; ++i) EXPECT_TRUE(fx().disabled(i)) << "parameter " << i;
        ExpectClean(c.what);
    }
    // A texture layer enables its seven settings; taking it away disables them.
    fx().SetValue(27, Value::Layer(hostemu::MakeSampleLayer(hostemu::Depth::k8, 8, 8)));
    ASSERT_EQ(fx().UpdateParamsUI(), PF_Err_NONE);
    for (int i = 28; i <= 34; ++i) EXPECT_FALSE(fx().disabled(i)) << "parameter " << i;
    fx().SetValue(27, Value::NoLayer());
    ASSERT_EQ(fx().UpdateParamsUI(), PF_Err_NONE);
    for (int i = 28; i <= 34; ++i) EXPECT_TRUE(fx().disabled(i)) << "parameter " << i;
    // Only the disabled flag changes; the rest of a definition is the host's.
    EXPECT_EQ(fx().ui_def(33).u.pd.num_choices, 22);
    EXPECT_EQ(fx().ui_def(33).flags, 0);
    ExpectClean("texture");
}

// Each case fails the given call of one host function. The update must return that error, still
// ask for a UI refresh, and leave nothing leaked.
TEST_F(StrokeHandlersTest, UpdateStopsAtTheFirstFailureAndGivesEverythingBack)
{
    Start();
    struct Case {
        const char* call;
        int nth;
    };
    for (const Case& c : {Case{"AEGP_GetNewEffectForEffect", 1},
                          Case{"AEGP_GetNewEffectStreamByIndex", 4},
                          Case{"AEGP_SetDynamicStreamFlag", 2}, Case{"PF_UpdateParamUI", 1},
                          Case{"AEGP_GetNewStreamValue", 1}}) {
        SCOPED_TRACE(c.call);
        // Mode alternates by the parity of nth: 2 for odd, 1 for even.
        fx().SetValue(1, Value::Number(c.nth % 2 == 0 ? 1 : 2));   // something to change
        host.FailCall(c.call, c.nth, PF_Err_INVALID_INDEX);
        EXPECT_EQ(fx().UpdateParamsUI(), PF_Err_INVALID_INDEX);
        EXPECT_TRUE(flags() & PF_OutFlag_REFRESH_UI);
        host.ClearFaults();
        ExpectClean(c.call);
    }
    // Global data that cannot be reached: 512 before anything else.
    const int64_t effects_before = host.CallCount("AEGP_GetNewEffectForEffect");
    host.FailCall("host_lock_handle", 1);
    EXPECT_EQ(fx().UpdateParamsUI(), PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_FALSE(flags() & PF_OutFlag_REFRESH_UI);
    EXPECT_EQ(host.CallCount("AEGP_GetNewEffectForEffect"), effects_before);
    host.ClearFaults();
    ExpectClean("no global data");
}

// --- dynamic flags, user-changed parameter ----------------------------------------------

TEST_F(StrokeHandlersTest, WideTimeInputWhileColourIsSampledOverTime)
{
    // Of these cases, wide time input is asked for only with Color Type 1 or 2 and Gradient on.
    Start();
    struct Case {
        int color_type;
        bool gradient;
        bool wide;
    };
    for (const Case& c : {Case{1, true, true}, Case{2, true, true}, Case{1, false, false},
                          Case{2, false, false}, Case{3, true, false}, Case{4, true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.color_type << " " << c.gradient);
        fx().SetValue(10, Value::Number(c.color_type));
        fx().SetValue(11, Value::Number(c.gradient));
        ASSERT_EQ(fx().QueryDynamicFlags(), PF_Err_NONE);
        EXPECT_EQ((flags() & PF_OutFlag_WIDE_TIME_INPUT) != 0, c.wide);
        ExpectClean("query");
    }
    // A failed check-out of Gradient changes no flag; Color Type went back in.
    fx().SetValue(10, Value::Number(1));
    fx().SetValue(11, Value::Number(1));
    // With Color Type 1 and Gradient on, the flag would otherwise be set; here it stays clear.
    host.FailCall("checkout_param", 2, PF_Err_INVALID_INDEX);
    EXPECT_EQ(fx().QueryDynamicFlags(), PF_Err_INVALID_INDEX);
    EXPECT_FALSE(flags() & PF_OutFlag_WIDE_TIME_INPUT);
    host.ClearFaults();
    ExpectClean("failed query");
}

// Gradient is set before each case. Only changes to 12, 18 and 20 with Gradient on force a
// rerender; 18 with Gradient off does not.
TEST_F(StrokeHandlersTest, ChangesToSampledColourSettingsForceARerender)
{
    Start();
    struct Case {
        int changed;
        bool gradient;
        bool rerender;
    };
    for (const Case& c : {Case{18, true, true}, Case{18, false, false}, Case{11, true, false},
                          Case{21, true, false}, Case{12, true, true}, Case{20, true, true},
                          Case{10, true, false}, Case{22, true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.changed << " " << c.gradient);
        fx().SetValue(11, Value::Number(c.gradient));
        ASSERT_EQ(fx().UserChangedParam(c.changed), PF_Err_NONE);
        EXPECT_TRUE(flags() & PF_OutFlag_REFRESH_UI);
        EXPECT_EQ((flags() & PF_OutFlag_FORCE_RERENDER) != 0, c.rerender);
        ExpectClean("user changed");
    }
}

// --- the file-path parameter in projects and copies ----------------------------------------

std::string TempPath(const std::string& name)
{
    // Files are named under gtest's temporary directory, so a rerun overwrites the previous run's
    // files.
    return ::testing::TempDir() + "stroke_handlers_" + name;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(StrokeHandlersTest, FilePathSurvivesSaveAndLoad)
{
    Start();
    // Holds non-ASCII bytes, which must come back byte for byte.
    const std::string path = "C:\\presets\\Metal \xC3\xA9t\xC3\xA9.grd";
    fx().SetValue(kGrdFile, Value::Text(path));
    fx().SetValue(10, Value::Number(4));
    fx().SetValue(23, Value::Number(7));
    EXPECT_EQ(PathOf(fx()), path);
    // A second instance keeps its own value, separate from the first.
    hostemu::Effect& second = host.NewEffect();
    EXPECT_EQ(PathOf(second), "");   // a new instance starts from the default
    second.SetValue(kGrdFile, Value::Text("b.grd"));
    ExpectClean("setting values");

    const std::string project = TempPath("save.omp");
    std::string error;
    ASSERT_TRUE(host.SaveProject(project, &error)) << error;
    EXPECT_EQ(host.project_path(), project);
    ExpectClean("save");
    // The flat form is the text, its NUL and zeros to 256 bytes.
    std::string hex;
    // Each byte becomes two lower-case hex digits. The zeros cover the NUL and the padding: a
    // 30-byte path gives 60 digits plus 2 * 226 = 452 zeros, 512 digits for 256 bytes.
    for (unsigned char ch : path) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", ch);
        hex += two;
    }
    hex += std::string(2 * (256 - path.size()), '0');
    EXPECT_NE(ReadFile(project).find("set 22 " + hex + "\n"), std::string::npos)
        << ReadFile(project);

    // Values are changed after saving, so the load has something to restore; the second instance's
    // b.grd must survive as well.
    fx().SetValue(kGrdFile, Value::Text("other.grd"));
    fx().SetValue(23, Value::Number(0));
    ASSERT_TRUE(host.LoadProject(project, &error)) << error;
    EXPECT_EQ(PathOf(fx()), path);
    EXPECT_EQ(fx().ValueAt(23, 0).number, 7);
    EXPECT_EQ(fx().ValueAt(10, 0).number, 4);
    EXPECT_EQ(PathOf(second), "b.grd");
    ExpectClean("load");
    // After Stop the host must report no leaks, including the file-path values.
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    ExpectClean("stop");
    EXPECT_TRUE(host.Leaks().empty());
}

TEST_F(StrokeHandlersTest, AProjectLoadsIntoAFreshHost)
{
    const std::string project = TempPath("fresh.omp");
    std::string error;
    LetGoOfHost();
    {
        // Scoped, so the first host is destroyed before the new fixture host loads its project.
        Host first;
        ASSERT_TRUE(first.Load(OMBRIX_STROKE_PLUGIN, &error)) << error;
        ASSERT_EQ(first.Start(), PF_Err_NONE);
        first.effect().SetValue(kGrdFile, Value::Text("relative/a.grd"));
        ASSERT_TRUE(first.SaveProject(project, &error)) << error;
        EXPECT_EQ(first.Stop(), PF_Err_NONE);
        EXPECT_EQ(first.ProblemText(), "");
    }
    TakeNewHost();
    Start();
    ASSERT_TRUE(host.LoadProject(project, &error)) << error;
    EXPECT_EQ(PathOf(fx()), "relative/a.grd");
    EXPECT_EQ(host.project_path(), project);
    ExpectClean("load");
}

TEST_F(StrokeHandlersTest, ALongPathIsCutTo255BytesEverywhere)
{
    Start();
    // 300 bytes is more than the 256-byte flat form can hold; 255 bytes remain, plus the NUL.
    const std::string long_path(300, 'p');
    fx().SetValue(kGrdFile, Value::Text(long_path));
    EXPECT_EQ(PathOf(fx()), std::string(255, 'p'));

    const std::string project = TempPath("long.omp");
    std::string error;
    ASSERT_TRUE(host.SaveProject(project, &error)) << error;
    // A project written by hand with a flat form longer than 256 bytes.
    std::string hex;
    for (int i = 0; i < 300; ++i) hex += "71";   // 'q'
    {
        std::ofstream out(TempPath("long_hand.omp"), std::ios::binary);
        out << "ombrix-project 1\nplugin OmbrixStroke\neffect\nset 22 " << hex << "\nend\n";
    }
    // A hand-written form of 300 bytes is cut the same way on load. The saved project then brings
    // the 'p' path back.
    ASSERT_TRUE(host.LoadProject(TempPath("long_hand.omp"), &error)) << error;
    EXPECT_EQ(PathOf(fx()), std::string(255, 'q'));
    ASSERT_TRUE(host.LoadProject(project, &error)) << error;
    EXPECT_EQ(PathOf(fx()), std::string(255, 'p'));
    ExpectClean("long paths");
}

TEST_F(StrokeHandlersTest, DamagedProjectsAreRefusedWithoutChangingValues)
{
    Start();
    fx().SetValue(kGrdFile, Value::Text("keep.grd"));
    // Each text breaks one rule: empty, a foreign header, an unknown version, another plugin, a
    // non-hex digit, an odd count of hex digits, an unknown index, a value for a layer, nan, a
    // colour channel of 300, a keyframe on a parameter that cannot vary, or no closing end.
    const char* bad[] = {
        "",
        "something else\n",
        "ombrix-project 2\nplugin OmbrixStroke\n",
        "ombrix-project 1\nplugin OmbrixDropShadow\n",
        "ombrix-project 1\nplugin OmbrixStroke\neffect\nset 22 7g\nend\n",
        "ombrix-project 1\nplugin OmbrixStroke\neffect\nset 22 abc\nend\n",
        "ombrix-project 1\nplugin OmbrixStroke\neffect\nset 99 1\nend\n",
        "ombrix-project 1\nplugin OmbrixStroke\neffect\nset 21 1\nend\n",   // a layer
        "ombrix-project 1\nplugin OmbrixStroke\neffect\nset 7 nan\nend\n",
        "ombrix-project 1\nplugin OmbrixStroke\neffect\nset 12 255 0 300\nend\n",
        "ombrix-project 1\nplugin OmbrixStroke\neffect\nkey 22 1 00\nend\n",
        "ombrix-project 1\nplugin OmbrixStroke\neffect\nset 7 1\n",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        {
            std::ofstream out(TempPath("bad.omp"), std::ios::binary);
            out << text;
        }
        std::string error;
        EXPECT_FALSE(host.LoadProject(TempPath("bad.omp"), &error));
        EXPECT_FALSE(error.empty());
        // A refused load leaves the earlier value in place.
        EXPECT_EQ(PathOf(fx()), "keep.grd");
    }
    ExpectClean("damaged projects");
}

TEST_F(StrokeHandlersTest, ValuesTheHostKeepsGoBackThroughThePlugin)
{
    Start();
    fx().SetValue(kGrdFile, Value::Text("a.grd"));
    // A second instance with its own sequence data, giving the two instances and two sequence
    // handles counted below.
    ASSERT_EQ(host.NewEffect().SequenceSetup(), PF_Err_NONE);
    const int64_t disposals_before = host.CallCount("host_dispose_handle");
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    // Two instances' values, the default, the global data and two sequence
    // data handles.
    EXPECT_EQ(host.CallCount("host_dispose_handle") - disposals_before, 6);
    ExpectClean("stop");
    EXPECT_TRUE(host.Leaks().empty());
}

TEST_F(StrokeHandlersTest, AValueThePluginCannotMakeIsReported)
{
    Start();
    fx().SetValue(kGrdFile, Value::Text("a.grd"));
    // Only the next handle the plugin asks for fails, which is the one for the new value b.grd.
    host.FailCall("host_new_handle", 1);
    fx().SetValue(kGrdFile, Value::Text("b.grd"));
    host.ClearFaults();
    // The host says so and keeps the value it had.
    EXPECT_NE(host.ProblemText().find("made no value"), std::string::npos) << host.ProblemText();
    host.ClearProblems();
    EXPECT_EQ(PathOf(fx()), "a.grd");
    ExpectClean("failed value");
}

TEST_F(StrokeHandlersTest, TheRenderReadsTheChosenGradientFile)
{
    Start();
    fx().SetInputLayer(hostemu::MakeSampleLayer(hostemu::Depth::k8, 48, 32));
    fx().SetValue(10, Value::Number(4));   // Grd File
    fx().SetValue(7, Value::Number(6));
    // The render without a file gives the baseline to compare against.
    hostemu::Image without, with;
    ASSERT_EQ(fx().Render({}, &without), PF_Err_NONE);
    ExpectClean("render without a file");

    const int64_t reads = host.CallCount("AEGP_GetNewStreamValue");
    const test::TempDir dir;
    const std::string grd = dir.Text() + "/black-to-white.grd";
    // A one-gradient file, written to a temporary directory that is removed with `dir`.
    test::TempDir::WriteFile(grd, test::GrdBuilder().FileStart(1).SimpleGradient("B-W").Bytes());
    fx().SetValue(kGrdFile, Value::Text(grd));
    ASSERT_EQ(fx().Render({}, &with), PF_Err_NONE);
    ExpectClean("render with a file");
    // More stream reads than before the file was set show that the render fetched the path value.
    EXPECT_GT(host.CallCount("AEGP_GetNewStreamValue"), reads);
    EXPECT_FALSE(with == without) << "the gradient's stroke was not drawn";
}

}  // namespace
}  // namespace Ombrix::Stroke
