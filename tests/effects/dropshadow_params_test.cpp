// OmbrixDropShadow's parameters and interface handler driven through the
// effect host. After every command the host's report of leaks and damaged
// memory must be empty.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "dropshadow_params.h"
#include "effect_host_test.h"
#include "hostemu/host.h"
#include "hostemu/sample_layer.h"

namespace Ombrix::DropShadow {
namespace {

using hostemu::Host;
using hostemu::Value;

// Short name for the collapsed-at-start flag, so the table below stays readable; only "Align with
// Bounding Box" (21) and "Texture Blending Mode" (25) are expected with no flags.
constexpr PF_ParamFlags C = PF_ParamFlag_START_COLLAPSED;

class DropShadowParamsTest : public EffectTest::EffectHostTest {
protected:
    // Every test in this fixture runs against the drop shadow plug-in named by the build's
    // OMBRIX_DROPSHADOW_PLUGIN path.
    DropShadowParamsTest() : EffectHostTest(OMBRIX_DROPSHADOW_PLUGIN) {}
};

// The host's view written out by hand.
const EffectTest::ExpectedParam kExpected[] = {
    {1, "Mode", PF_Param_POPUP, C, 0, false},
    {2, "Translucent Mode", PF_Param_POPUP, C, 0, false},
    {3, "Neighbor", PF_Param_SLIDER, C, 0, false},
    {4, "Threshold", PF_Param_FLOAT_SLIDER, C, 2, true},
    {5, "Threshold Softness", PF_Param_FLOAT_SLIDER, C, 2, true},
    {6, "Criterial Opacity", PF_Param_FLOAT_SLIDER, C, 1, true},
    {7, "Direction", PF_Param_ANGLE, C, 0, false},
    {8, "Distance", PF_Param_FLOAT_SLIDER, C, 1, false},
    {9, "Softness", PF_Param_FLOAT_SLIDER, C, 1, false},
    {10, "Color", PF_Param_GROUP_START, C, 0, false},
    {11, "Color Type", PF_Param_POPUP, C, 0, false},
    {12, "Color", PF_Param_COLOR, C, 0, false},
    {13, "Hue", PF_Param_ANGLE, C, 0, false},
    {14, "Lightness", PF_Param_FLOAT_SLIDER, C, 1, true},
    {15, "Saturation", PF_Param_FLOAT_SLIDER, C, 1, true},
    {16, "Opacity", PF_Param_FLOAT_SLIDER, C, 1, true},
    {17, "", PF_Param_GROUP_END, C, 0, false},
    {18, "Texture", PF_Param_GROUP_START, C, 0, false},
    {19, "Texture", PF_Param_LAYER, C, 0, false},
    {20, "Texture Position", PF_Param_POINT, C, 0, false},
    {21, "Align with Bounding Box", PF_Param_CHECKBOX, 0, 0, false},
    {22, "Texture Scale", PF_Param_FLOAT_SLIDER, C, 1, true},
    {23, "Texture Rotation", PF_Param_ANGLE, C, 0, false},
    {24, "Texture Opacity", PF_Param_FLOAT_SLIDER, C, 1, true},
    {25, "Texture Blending Mode", PF_Param_POPUP, 0, 0, false},
    {26, "Texture Wrap", PF_Param_POPUP, C, 0, false},
    {27, "", PF_Param_GROUP_END, C, 0, false},
    {28, "Shadow Only", PF_Param_CHECKBOX, C, 0, false},
    {29, "Alt Source", PF_Param_LAYER, C, 0, false},
};

// kExpected starts at host index 1, so index 0 of the host's 30 parameters is not checked here;
// only indices 1 to 29 are compared by name, type, flags and the last two columns.
TEST_F(DropShadowParamsTest, SetupListsTheThirtyParametersInOrder)
{
    Start();
    const auto& params = host.params();
    ASSERT_EQ(params.size(), 30u);
    EffectTest::ExpectParamsListed(params, kExpected);
    // The plug-in must register no custom UI and name no options button.
    EXPECT_EQ(host.custom_ui_registrations(), 0);
    EXPECT_EQ(host.options_button_name(), "");
}

TEST_F(DropShadowParamsTest, SetupTakesDefaultsAndRangesFromTheTable)
{
    Start();
    const auto& params = host.params();
    // The table check and the hand-written values below guard each other, so a wrong table entry
    // cannot pass both.
    EffectTest::ExpectParamsMatchTable(params, kDropShadowParamTable);
    // Values written out by hand: the defaults of a new shadow.
    EXPECT_EQ(params[12].def.u.cd.dephault.alpha, 255);
    EXPECT_EQ(params[12].def.u.cd.dephault.red, 0);
    EXPECT_EQ(params[12].def.u.cd.dephault.green, 0);
    EXPECT_EQ(params[12].def.u.cd.dephault.blue, 0);
    // Point and angle defaults are 16.16 fixed, so 50 << 16 is 50.0 and 135 << 16 is 135 degrees.
    EXPECT_EQ(params[20].def.u.td.x_dephault, 50 << 16);
    EXPECT_EQ(params[20].def.u.td.y_dephault, 50 << 16);
    EXPECT_EQ(params[1].def.u.pd.dephault, 2);
    EXPECT_EQ(params[2].def.u.pd.dephault, 2);
    EXPECT_EQ(params[3].def.u.sd.dephault, 5);
    EXPECT_EQ(params[5].def.u.fs_d.value, 20.0);
    EXPECT_EQ(params[7].def.u.ad.dephault, 135 << 16);
    EXPECT_EQ(params[8].def.u.fs_d.value, 5.0);
    // Distance accepts values down to -30000 though its slider starts at 0, so a negative distance
    // can still be typed in.
    EXPECT_EQ(params[8].def.u.fs_d.valid_min, -30000.0f);
    EXPECT_EQ(params[8].def.u.fs_d.slider_min, 0.0f);
    EXPECT_EQ(params[8].def.u.fs_d.slider_max, 150.0f);
    EXPECT_EQ(params[9].def.u.fs_d.valid_max, 500.0f);
    EXPECT_EQ(params[16].def.u.fs_d.valid_max, 10000.0f);
    EXPECT_EQ(params[16].def.u.fs_d.slider_max, 100.0f);
    EXPECT_EQ(params[1].popup_names, "Normal|Translucent");
    EXPECT_EQ(params[2].popup_names, "Neighbor|Parts|Constant");
    EXPECT_EQ(params[11].popup_names, "Color|HLS");
    EXPECT_EQ(params[26].popup_names, "None|Edge|Repeat|Mirror");
    EXPECT_EQ(params[25].popup_items.size(), 22u);
    EXPECT_EQ(params[25].popup_items[2], "Normal");
    EXPECT_EQ(params[25].popup_items[21], "Luminosity");
    EXPECT_EQ(params[25].def.u.pd.dephault, 3);
    EXPECT_EQ(params[26].def.u.pd.dephault, 3);
}

// Setup is run by hand, not through Start(), so a fault can be injected between global setup and
// parameter setup.
TEST_F(DropShadowParamsTest, TheFirstFailingAddEndsSetupButTheCountIsSet)
{
    ASSERT_EQ(host.GlobalSetup(), PF_Err_NONE);
    host.FailCall("add_param", 5, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host.ParamsSetup(), PF_Err_OUT_OF_MEMORY);
    // The parameter count is expected to be set even though the fifth add fails.
    EXPECT_EQ(host.last().out.num_params, 30);
    EXPECT_EQ(host.FindParam("Criterial Opacity"), -1);   // nothing after the failure
    for (const std::string& leak : host.Leaks()) ADD_FAILURE() << leak;
    // Faults are cleared first so that global setdown runs with no injected error.
    host.ClearFaults();
    EXPECT_EQ(host.GlobalSetdown(), PF_Err_NONE);
    host.ClearProblems();
}

// One step of a sequence: the values in set are applied in ascending index order (std::map), then
// the update runs and the listed indices are checked.
struct UiCase {
    const char* what;
    std::map<int, double> set;   // values changed before the update
    std::set<int> visible;
    std::set<int> hidden;
};

TEST_F(DropShadowParamsTest, UpdateShowsHidesAndDisablesByTheModes)
{
    Start();
    // The cases share one instance and run in order, so each starts from the previous one's
    // values; the unknown mode 7 leaves the Normal case's hiding in place even though Translucent
    // Mode is set back to Neighbor.
    const UiCase cases[] = {
        {"new instance", {}, {2, 12, 16}, {3, 4, 5, 6, 13, 14, 15}},
        {"Neighbor", {{2, 1}}, {2, 3, 4, 5}, {6}},
        {"Constant", {{2, 3}}, {2, 6}, {3, 4, 5}},
        {"Normal hides all five", {{1, 1}}, {}, {2, 3, 4, 5, 6}},
        {"HLS", {{11, 2}}, {13, 14, 15, 16}, {12}},
        {"Color", {{11, 1}}, {12, 16}, {13, 14, 15}},
        {"an unknown mode changes nothing", {{1, 7}, {2, 1}}, {}, {2, 3, 4, 5, 6}},
    };
    for (const UiCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto [index, v] : c.set) fx().SetValue(index, Value::Number(v));
        ASSERT_EQ(fx().UpdateParamsUI(), PF_Err_NONE);
        EXPECT_TRUE(flags() & PF_OutFlag_REFRESH_UI);
        for (int i : c.visible) EXPECT_FALSE(fx().hidden(i)) << "parameter " << i;
        for (int i : c.hidden) EXPECT_TRUE(fx().hidden(i)) << "parameter " << i;
        // With no texture layer set, the texture group's controls 20 to 26 stay disabled in every
        // case.
        for (int i = 20; i <= 26; ++i) EXPECT_TRUE(fx().disabled(i)) << "parameter " << i;
        ExpectClean(c.what);
    }
    // Setting a texture layer enables them, and clearing it disables them again.
    fx().SetValue(19, Value::Layer(hostemu::MakeSampleLayer(hostemu::Depth::k8, 8, 8)));
    ASSERT_EQ(fx().UpdateParamsUI(), PF_Err_NONE);
    for (int i = 20; i <= 26; ++i) EXPECT_FALSE(fx().disabled(i)) << "parameter " << i;
    fx().SetValue(19, Value::NoLayer());
    ASSERT_EQ(fx().UpdateParamsUI(), PF_Err_NONE);
    for (int i = 20; i <= 26; ++i) EXPECT_TRUE(fx().disabled(i)) << "parameter " << i;
    ExpectClean("texture");
}

TEST_F(DropShadowParamsTest, UpdateStopsAtTheFirstFailureAndGivesEverythingBack)
{
    Start();
    // Each named host call is made to fail on its first use; the update must return that error,
    // still ask for a UI refresh and leave nothing allocated.
    for (const char* call : {"AEGP_GetNewEffectForEffect", "AEGP_GetNewEffectStreamByIndex",
                             "PF_UpdateParamUI", "AEGP_GetNewStreamValue"}) {
        SCOPED_TRACE(call);
        host.FailCall(call, 1, PF_Err_INVALID_INDEX);
        EXPECT_EQ(fx().UpdateParamsUI(), PF_Err_INVALID_INDEX);
        EXPECT_TRUE(flags() & PF_OutFlag_REFRESH_UI);
        host.ClearFaults();
        ExpectClean(call);
    }
    // A failed lock of the handle gives INTERNAL_STRUCT_DAMAGED instead, and no refresh flag is
    // raised, so this failure ends the update before the flag is set.
    host.FailCall("host_lock_handle", 1);
    EXPECT_EQ(fx().UpdateParamsUI(), PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_FALSE(flags() & PF_OutFlag_REFRESH_UI);
    host.ClearFaults();
    ExpectClean("no global data");
}

}  // namespace
}  // namespace Ombrix::DropShadow
