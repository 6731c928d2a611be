// OmbrixGradientOverlay's parameters, parameter handlers and pre-render,
// driven through the effect host. After every command the host's report of
// leaks and damaged memory must be empty.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "effect_host_test.h"
#include "gradientoverlay_params.h"
#include "hostemu/host.h"
#include "hostemu/library.h"
#include "hostemu/sample_layer.h"

namespace Ombrix::GradientOverlay {
namespace {

using hostemu::Host;
using hostemu::Value;

// Flags for rows that start collapsed; CS adds PF_ParamFlag_SUPERVISE, which in kExpected marks
// Mode and the timed-colour rows whose changes the effect is told about.
constexpr PF_ParamFlags C = PF_ParamFlag_START_COLLAPSED;
constexpr PF_ParamFlags CS = PF_ParamFlag_START_COLLAPSED | PF_ParamFlag_SUPERVISE;
// Host index of the "Mode" popup, the fifth row of kExpected.
constexpr int kModeIndex = 5;

class GradientOverlayHandlersTest : public EffectTest::EffectHostTest {
protected:
    GradientOverlayHandlersTest() : EffectHostTest(OMBRIX_GRADIENTOVERLAY_PLUGIN) {}
    void SetMode(int mode) { fx().SetValue(kModeIndex, Value::Number(mode)); }
};

// --- parameter setup ---------------------------------------------------------------

// The host's list as the effect window shows it.
const EffectTest::ExpectedParam kExpected[] = {
    {1, "Style", PF_Param_POPUP, 0},
    {2, "Starting Point", PF_Param_POINT, 0},
    {3, "Ending Point", PF_Param_POINT, 0},
    {4, "Align with Bounding Box", PF_Param_CHECKBOX, 0},
    {5, "Mode", PF_Param_POPUP, CS},
    {6, "Starting Color", PF_Param_COLOR, C},
    {7, "Starting Opacity", PF_Param_FLOAT_SLIDER, C, 1, true},
    {8, "Middle Color", PF_Param_COLOR, C},
    {9, "Middle Opacity", PF_Param_FLOAT_SLIDER, C, 1, true},
    {10, "Ending Color", PF_Param_COLOR, C},
    {11, "Ending Opacity", PF_Param_FLOAT_SLIDER, C, 1, true},
    {12, "Smoothness", PF_Param_FLOAT_SLIDER, CS, 1, true},
    {13, "Color", PF_Param_COLOR, CS},
    {14, "Color In Point (sec)", PF_Param_FLOAT_SLIDER, CS, 5, false},
    {15, "Color Duration (sec)", PF_Param_FLOAT_SLIDER, CS, 5, false},
    {16, "Opacity", PF_Param_FLOAT_SLIDER, CS, 1, true},
    {17, "Opacity In Point (sec)", PF_Param_FLOAT_SLIDER, CS, 5, false},
    {18, "Opacity Duration (sec)", PF_Param_FLOAT_SLIDER, CS, 5, false},
    {19, "Layer", PF_Param_LAYER, C},
    {20, "Grd File(.grd)", PF_Param_ARBITRARY_DATA, PF_ParamFlag_CANNOT_TIME_VARY},
    {21, "Grd Index", PF_Param_SLIDER, C},
    {22, "Reverse", PF_Param_CHECKBOX, 0},
    {23, "Blending Mode", PF_Param_POPUP, 0},
    {24, "Global Opacity", PF_Param_FLOAT_SLIDER, C, 1, true},
};

TEST_F(GradientOverlayHandlersTest, SetupListsTheTwentyFiveParametersInOrder)
{
    Start();
    const auto& params = host.params();
    // Index 0 is the host's input layer, so 25 entries are that layer plus the 24 rows of
    // kExpected.
    ASSERT_EQ(params.size(), 25u);
    EffectTest::ExpectParamsListed(params, kExpected);
    // Only the Grd File row carries PF_PUI_TOPIC, matching the single custom-UI registration
    // checked below; its path starts as empty text.
    EXPECT_EQ(params[20].def.ui_flags & PF_PUI_TOPIC, PF_PUI_TOPIC);
    EXPECT_EQ(fx().ValueAt(20, 0).text, "");
    EXPECT_EQ(host.custom_ui_registrations(), 1);
    EXPECT_EQ(host.options_button_name(), "Refresh");
}

TEST_F(GradientOverlayHandlersTest, SetupTakesDefaultsAndRangesFromTheTable)
{
    Start();
    const auto& params = host.params();
    // 23 records against 24 effect rows, so one listed parameter is not covered by the table.
    ASSERT_EQ(std::size(kGradientOverlayParamTable), 23u);
    EffectTest::ExpectParamsMatchTable(params, kGradientOverlayParamTable);
    // Values written out by hand.
    EXPECT_EQ(params[1].popup_names, "Linear|Radial|Reflected|Diamond");
    EXPECT_EQ(params[5].popup_names, "Two|Three|In Point/Duration|Layer|Grd File");
    EXPECT_EQ(params[8].def.u.cd.dephault.green, 255);   // yellow
    EXPECT_EQ(params[10].def.u.cd.dephault.blue, 255);   // white
    // Point defaults are 16.16 fixed point, so 100 << 16 is 100 pixels down.
    EXPECT_EQ(params[3].def.u.td.y_dephault, 100 << 16);
    EXPECT_EQ(params[14].def.u.fs_d.valid_min, -3000.0f);
    EXPECT_EQ(params[15].def.u.fs_d.value, 1.0);
    EXPECT_EQ(params[21].def.u.sd.valid_max, 10000);
    EXPECT_EQ(params[23].def.u.pd.dephault, 17);
    const std::vector<std::string> blend = params[23].popup_items;
    ASSERT_EQ(blend.size(), 32u);
    EXPECT_EQ(blend[0], "None");
    EXPECT_EQ(blend[1], "Normal");
    // Popup items are 1-based while the vector is 0-based: item 17, the default checked above,
    // sits at index 16.
    EXPECT_EQ(blend[16], "Overlay");   // item 17, the default
    EXPECT_EQ(blend[25], "Classic Difference");
    EXPECT_EQ(blend[31], "Luminosity");
}

// The exported record names the table and its 23 records.
TEST(GradientOverlayExports, PluginInfoHoldsTheTable)
{
    // Opens the built plugin directly, without a host, to read its exported record.
    void* module = hostemu::OpenLibrary(OMBRIX_GRADIENTOVERLAY_PLUGIN, nullptr);
    ASSERT_NE(module, nullptr);
    const auto* info = static_cast<const PluginInfo*>(hostemu::LibrarySymbol(module, "OPluginInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->count, 23u);
    EXPECT_NE(info->render_entry, nullptr);
    EXPECT_EQ(info->reserved0, 0u);
    EXPECT_EQ(info->reserved1, 0u);
    EXPECT_EQ(info->reserved4, 0u);
    ASSERT_NE(info->table, nullptr);
    // The exported table must be byte-for-byte the table this test compiles against, not merely
    // equal in count.
    EXPECT_EQ(std::memcmp(info->table, kGradientOverlayParamTable, sizeof kGradientOverlayParamTable),
              0);
    hostemu::CloseLibrary(module);
}

TEST_F(GradientOverlayHandlersTest, SetupFailuresAreReportedAndLeaveNothingBehind)
{
    // Each case fails the given numbered call of the named host function with the given error
    // during setup; the comments name which parameter that call belongs to.
    const EffectTest::SetupFailure cases[] = {
        {"add_param", 3, PF_Err_OUT_OF_MEMORY, true, true},      // "Ending Point": the rest skipped
        {"add_param", 20, PF_Err_INVALID_INDEX, false, false},   // the file-path parameter itself
        {"host_new_handle", 1, PF_Err_OUT_OF_MEMORY, false, false},   // its default value
        {"add_param", 23, PF_Err_OUT_OF_MEMORY, true, true},     // "Blending Mode"
        {"register_ui", 1, PF_Err_INVALID_CALLBACK, true, true},
        {"PF_SetOptionsButtonName", 1, PF_Err_BAD_CALLBACK_PARAM, true, true},
    };
    LetGoOfHost();
    // The helper is given the plugin, the name of the file-path parameter and the count of 25
    // expected when setup succeeds.
    EffectTest::ExpectSetupFailures(OMBRIX_GRADIENTOVERLAY_PLUGIN, "Grd File(.grd)", 25, cases);
    TakeNewHost();
}

// --- update parameters UI ----------------------------------------------------------

TEST_F(GradientOverlayHandlersTest, UpdateShowsTheParametersOfTheMode)
{
    Start();
    const std::set<int> colors{6, 7, 8, 9, 10, 11, 12};
    const std::set<int> timed{13, 14, 15, 16, 17, 18};
    const std::set<int> layer{19};
    const std::set<int> grd{20, 21};
    // The four mode sets and this one split 1..24 with no overlap, so each case fixes the exact
    // hidden state of every row: mode 4 shows only these and 19, hiding 6 to 18, 20 and 21.
    const std::set<int> always{1, 2, 3, 4, 5, 22, 23, 24};
    struct Case {
        int mode;
        const std::set<int>* shown;
        bool middle_disabled;
    };
    // Middle Color and Opacity: disabled by Two, enabled by Three, and left
    // alone by the other modes.
    const Case cases[] = {
        {1, &colors, true},  {2, &colors, false}, {4, &layer, false}, {1, &colors, true},
        {4, &layer, true},   {3, &timed, true},   {5, &grd, true},    {2, &colors, false},
    };
    // The order matters because modes 3, 4 and 5 keep the previous state: after Three, mode 4
    // leaves Middle enabled, after Two it stays disabled, and 3 and 5 following Two keep it
    // disabled until Three or Two comes again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetMode(c.mode);
        ASSERT_EQ(fx().UpdateParamsUI(), PF_Err_NONE);
        ExpectClean("update");
        // Every update, whatever the mode, asks the host to refresh the UI.
        EXPECT_NE(flags() & PF_OutFlag_REFRESH_UI, 0);
        for (int i = 1; i <= 24; ++i) {
            const bool shown = always.count(i) != 0 || c.shown->count(i) != 0;
            EXPECT_EQ(fx().hidden(i), !shown) << "parameter " << i;
        }
        EXPECT_EQ(fx().disabled(8), c.middle_disabled);
        EXPECT_EQ(fx().disabled(9), c.middle_disabled);
        // Starting Opacity stays enabled whatever the mode.
        EXPECT_FALSE(fx().disabled(7));
    }
}

TEST_F(GradientOverlayHandlersTest, UpdateStopsAtTheFirstFailureAndGivesEverythingBack)
{
    Start();
    // The second stream lookup fails; the update returns that error at once, yet still has the
    // refresh flag set.
    host.FailCall("AEGP_GetNewEffectStreamByIndex", 2, PF_Err_INVALID_INDEX);
    EXPECT_EQ(fx().UpdateParamsUI(), PF_Err_INVALID_INDEX);
    EXPECT_NE(flags() & PF_OutFlag_REFRESH_UI, 0);
    ExpectClean("failed update");
    // Failing the first handle lock leaves the effect without its data, and it reports
    // PF_Err_INTERNAL_STRUCT_DAMAGED rather than passing on a host error.
    host.FailCall("host_lock_handle", 1);
    EXPECT_EQ(fx().UpdateParamsUI(), PF_Err_INTERNAL_STRUCT_DAMAGED);
    ExpectClean("update without global data");
}

// The file-path parameter's row shows its path; the options button empties
// the preset cache.
TEST_F(GradientOverlayHandlersTest, FilePathRowAndRefreshButton)
{
    Start();
    hostemu::UiEvent draw;
    draw.param = 20;
    hostemu::UiEventResult result;
    ASSERT_EQ(fx().SendEvent(draw, &result), PF_Err_NONE);
    ExpectClean("draw");
    ASSERT_FALSE(result.drawn.empty());
    EXPECT_EQ(result.drawn.back().text, u"(empty)");
    fx().SetValue(20, Value::Text("C:\\gradients\\sunset.grd"));
    // Cleared so the check below sees only what the second draw produced.
    result = {};
    ASSERT_EQ(fx().SendEvent(draw, &result), PF_Err_NONE);
    ExpectClean("draw");
    ASSERT_FALSE(result.drawn.empty());
    EXPECT_EQ(result.drawn.back().text, u"C:\\gradients\\sunset.grd");
    // The dialog command is what the "Refresh" options button sends.
    EXPECT_EQ(fx().DoDialog(), PF_Err_NONE);
    ExpectClean("dialog");
}

// --- time dependence -------------------------------------------------------------------

TEST_F(GradientOverlayHandlersTest, WideTimeInputOnlyForInPointDuration)
{
    Start();
    for (int mode = 1; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        SetMode(mode);
        ASSERT_EQ(fx().QueryDynamicFlags(), PF_Err_NONE);
        ExpectClean("query");
        // Of the five modes only 3, "In Point/Duration", sets wide time input; the flag is
        // recomputed on each query, so turning back to mode 4 clears it again.
        EXPECT_EQ((flags() & PF_OutFlag_WIDE_TIME_INPUT) != 0, mode == 3);
    }
    // When the first parameter checkout fails, the query stops and returns that error.
    host.FailCall("checkout_param", 1, PF_Err_INVALID_INDEX);
    EXPECT_EQ(fx().QueryDynamicFlags(), PF_Err_INVALID_INDEX);
    ExpectClean("failed query");
}

TEST_F(GradientOverlayHandlersTest, ChangesToTimedSettingsForceARerender)
{
    Start();
    struct Case {
        int mode;
        int changed;
        bool rerender;
    };
    // In mode 3 only changes to Mode (5), Color (13), Opacity In Point (17) and Opacity Duration
    // (18) force a rerender; Smoothness and Layer do not, and outside mode 3 no change does, not
    // even of Mode itself while in mode 4.
    const Case cases[] = {
        {3, 17, true},  {3, 13, true},  {3, 18, true},  {3, 5, true},   {3, 12, false},
        {3, 19, false}, {1, 17, false}, {1, 13, false}, {1, 5, false},  {4, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.changed));
        SetMode(c.mode);
        ASSERT_EQ(fx().UserChangedParam(c.changed), PF_Err_NONE);
        ExpectClean("user changed param");
        EXPECT_EQ((flags() & PF_OutFlag_FORCE_RERENDER) != 0, c.rerender);
        // The UI refresh is asked for on every change, rerender or not.
        EXPECT_NE(flags() & PF_OutFlag_REFRESH_UI, 0);
    }
}

// --- pre-render ------------------------------------------------------------------------

// The whole layer, or the request where it reaches beyond it: the layer's
// opaque box decides where the gradient is drawn, for any part of it.
TEST_F(GradientOverlayHandlersTest, PreRenderAsksForTheWholeLayerAndTheRequest)
{
    Start();
    // A 100 x 80 layer, so the whole layer is the rectangle 0, 0, 100, 80.
    fx().SetInputLayer(hostemu::Image(100, 80, hostemu::Depth::k8));
    struct Case {
        AEGP_ObjectType type;
        std::optional<PF_LRect> bounds;
        PF_LRect request;
        PF_LRect asked;
    };
    // Each asked rectangle is the union of the layer and the request: 60, 50, 140, 90 joined with
    // 0, 0, 100, 80 gives 0, 0, 140, 90, and a request that already covers the layer is asked as
    // it stands, whatever the object type or its bounds.
    const Case cases[] = {
        {AEGP_ObjectType_AV, std::nullopt, {10, 10, 50, 50}, {0, 0, 100, 80}},
        {AEGP_ObjectType_AV, std::nullopt, {60, 50, 140, 90}, {0, 0, 140, 90}},
        {AEGP_ObjectType_TEXT, PF_LRect{20, 20, 60, 40}, {0, 0, 100, 80}, {0, 0, 100, 80}},
        {AEGP_ObjectType_VECTOR, PF_LRect{20, 20, 60, 40}, {-20, -20, 130, 100},
         {-20, -20, 130, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        fx().SetLayerObjectType(c.type);
        fx().SetLayerBounds(c.bounds);
        hostemu::Image out;
        hostemu::RenderInfo info;
        ASSERT_EQ(fx().Render({.request = c.request}, &out, &info), PF_Err_NONE);
        ExpectClean("render");
        ASSERT_EQ(info.checkouts.size(), 1u);
        const PF_RenderRequest& asked = info.checkouts[0].request;
        EXPECT_EQ(asked.rect.left, c.asked.left);
        EXPECT_EQ(asked.rect.top, c.asked.top);
        EXPECT_EQ(asked.rect.right, c.asked.right);
        EXPECT_EQ(asked.rect.bottom, c.asked.bottom);
        // Colour under zero alpha must reach the effect unchanged, so the input is checked out
        // with preserve_rgb_of_zero_alpha set.
        EXPECT_EQ(asked.preserve_rgb_of_zero_alpha, 1);
        // The result is the check-out's, neither widened nor united.
        const PF_CheckoutResult& got = info.checkouts[0].result;
        EXPECT_EQ(info.pre_render.result_rect.left, got.result_rect.left);
        EXPECT_EQ(info.pre_render.result_rect.top, got.result_rect.top);
        EXPECT_EQ(info.pre_render.result_rect.right, got.result_rect.right);
        EXPECT_EQ(info.pre_render.result_rect.bottom, got.result_rect.bottom);
        EXPECT_EQ(info.pre_render.max_result_rect.right, got.max_result_rect.right);
        EXPECT_EQ(info.pre_render.max_result_rect.bottom, got.max_result_rect.bottom);
        // The effect declares that it can return pixels beyond the request.
        EXPECT_NE(info.pre_render.flags & PF_RenderOutputFlag_RETURNS_EXTRA_PIXELS, 0);
    }
}

TEST_F(GradientOverlayHandlersTest, PreRenderFailuresGiveTheSnapshotBack)
{
    Start();
    fx().SetInputLayer(hostemu::Image(40, 30, hostemu::Depth::k8));
    struct Case {
        const char* call;
        int nth;
        PF_Err sent;
        PF_Err expected;
    };
    // The fourth parameter checkout, or the first layer checkout, fails; either way pre-render
    // returns the injected error and the render step never runs.
    const Case cases[] = {
        {"checkout_param", 4, PF_Err_INVALID_INDEX, PF_Err_INVALID_INDEX},
        {"checkout_layer", 1, PF_Err_INVALID_CALLBACK, PF_Err_INVALID_CALLBACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        host.FailCall(c.call, c.nth, c.sent);
        hostemu::Image out;
        hostemu::RenderInfo info;
        fx().Render({}, &out, &info);
        EXPECT_EQ(info.pre_render_err, c.expected);
        EXPECT_FALSE(info.rendered);
        // Faults are cleared before the check so that the next case starts with only its own
        // injected failure.
        host.ClearFaults();
        ExpectClean("failed pre-render");
    }
}

}  // namespace
}  // namespace Ombrix::GradientOverlay
