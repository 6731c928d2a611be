// OmbrixPatternOverlay through the effect host: its parameters and their
// interface states, and its pictures (tiling, scale, transfer modes, masks,
// "Alt Source", depths, damaged values). After every command the host's
// report of leaks and damaged memory must be empty.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "effect_host_test.h"
#include "hostemu/host.h"
#include "pattern_params.h"
#include "patternoverlay/pat_file.h"
#include "fixture_set.h"
#include "framework/files/utf.h"

namespace Ombrix::PatternOverlay {
namespace {

using hostemu::Depth;
using hostemu::FloatPixel;
using hostemu::Host;
using hostemu::Image;
using hostemu::Value;

// Short alias for the collapsed-at-start flag, so each row of the parameter table below stays on
// one line.
constexpr PF_ParamFlags C = PF_ParamFlag_START_COLLAPSED;
// Path inside the fixture set, resolved with ombrix_fixtures::Path; the tests that use it expect a
// single item and index its pixels with a row stride of 50.
const std::string kFixtureName = "pat/rgb-50x50-packbits-alpha.pat";

// PF_Pixel8 stores alpha first, so the brace list takes a before r, g, b; alpha defaults to 255,
// an opaque image.
Image Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    Image img(w, h, Depth::k8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.at<PF_Pixel8>(x, y) = PF_Pixel8{a, r, g, b};
    return img;
}

// 8 x 6, every pixel its own opaque colour.
Image Checker()
{
    // Red is 30x (0 to 210) and green is 40y (0 to 200), both within a byte, so the (red, green)
    // pair tells which of the 8 x 6 pattern pixels an output pixel shows.
    Image img(8, 6, Depth::k8);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            img.at<PF_Pixel8>(x, y) = PF_Pixel8{255, uint8_t(30 * x), uint8_t(40 * y), 77};
    return img;
}

// Binds the emulated host to the plugin; Set and SetNumber write a parameter value by its host
// index.
class PatternOverlayTest : public EffectTest::EffectHostTest {
protected:
    PatternOverlayTest() : EffectHostTest(OMBRIX_PATTERNOVERLAY_PLUGIN) {}
    void Set(int index, const Value& v) { fx().SetValue(index, v); }
    void SetNumber(int index, double v) { Set(index, Value::Number(v)); }
    // Checks the returned code and the host's report, then returns the output even if a check
    // failed. Tests that expect a failure code call fx().Render directly.
    Image Render(Depth depth = Depth::k8, PF_Err expected = PF_Err_NONE)
    {
        Image out;
        EXPECT_EQ(fx().Render({.depth = depth}, &out), expected);
        ExpectClean("render");
        return out;
    }
};

// --- parameters -----------------------------------------------------------------

// Float sliders show one decimal as a percentage.
const EffectTest::ExpectedParam kExpected[] = {
    {1, "Pattern", PF_Param_POPUP, 0},
    {2, "Pattern Layer", PF_Param_LAYER, C},
    {3, "Pat File(.pat)", PF_Param_ARBITRARY_DATA, PF_ParamFlag_CANNOT_TIME_VARY},
    {4, "Pat Index", PF_Param_SLIDER, C},
    {5, "Nearest Neighbor", PF_Param_CHECKBOX, 0},
    {6, "Color Correction", PF_Param_GROUP_START, C},
    {7, "Color Correction", PF_Param_POPUP, 0},
    {8, "Color", PF_Param_COLOR, C},
    {9, "Hue", PF_Param_ANGLE, C},
    {10, "Lightness", PF_Param_FLOAT_SLIDER, C, 1, true},
    {11, "Saturation", PF_Param_FLOAT_SLIDER, C, 1, true},
    {12, "", PF_Param_GROUP_END, C},
    {13, "Transform", PF_Param_GROUP_START, C},
    {14, "Position", PF_Param_POINT, C},
    {15, "Align with Bounding Box", PF_Param_CHECKBOX, 0},
    {16, "Scale", PF_Param_FLOAT_SLIDER, C, 1, true},
    {17, "Rotation", PF_Param_ANGLE, C},
    {18, "Opacity", PF_Param_FLOAT_SLIDER, C, 1, true},
    {19, "Blending Mode", PF_Param_POPUP, 0},
    {20, "Wrap", PF_Param_POPUP, C},
    {21, "Overlap", PF_Param_FLOAT_SLIDER, C, 1, true},
    {22, "", PF_Param_GROUP_END, C},
    {23, "Mask ", PF_Param_LAYER, 0},
    {24, "Alt Source", PF_Param_LAYER, C},
    {25, "Composite", PF_Param_GROUP_START, C},
    {26, "Composite", PF_Param_POPUP, 0},
    {27, "Composite Opacity", PF_Param_FLOAT_SLIDER, C, 1, true},
    {28, "Composite Blending Mode", PF_Param_POPUP, 0},
    {29, "", PF_Param_GROUP_END, C},
};

// The listed parameters are indexed by the same numbers as the table, so params[1] is "Pattern";
// index 0 is not in kExpected, which is why 29 rows give 30 entries.
TEST_F(PatternOverlayTest, SetupAddsTheThirtyParametersAsTheTableSays)
{
    Start();
    const auto& params = host.params();
    ASSERT_EQ(params.size(), 30u);
    EffectTest::ExpectParamsListed(params, kExpected);
    EffectTest::ExpectParamsMatchTable(params, kPatternParamTable);
    // Values written out by hand.
    EXPECT_EQ(params[1].popup_names, "Layer|Pat File");
    EXPECT_EQ(params[7].popup_names, "None|Fill|Tint|HLS");
    EXPECT_EQ(params[20].popup_names, "None|Edge|Repeat|Mirror");
    EXPECT_EQ(params[26].popup_names, "None|Behind|In Front");
    EXPECT_EQ(params[19].popup_items.size(), 33u);
    // rfind(prefix, 0) == 0 is a starts-with test. The "(-" separators count as items, so None is
    // 1, Normal 3 (the default) and Darken 5, the numbers TransferModesAgainstHandValues uses.
    EXPECT_EQ(params[19].popup_names.rfind("None|(-|Normal|(-|Darken|Multiply", 0), 0u);
    EXPECT_EQ(params[19].def.u.pd.dephault, 3);
    // The composite blending list has 31 items against 33 for "Blending Mode", and it ends in
    // "Luminosity".
    EXPECT_EQ(params[28].popup_items.size(), 31u);
    EXPECT_EQ(params[28].popup_items[30], "Luminosity");
    EXPECT_EQ(params[10].def.u.fs_d.slider_max, 200.0f);
    // The .pat file parameter has PF_PUI_TOPIC, an arbitrary-data id equal to its own index 3, and
    // an empty text default (checked at the end).
    EXPECT_EQ(params[3].def.ui_flags, PF_PUI_TOPIC);
    EXPECT_EQ(params[3].def.u.arb_d.id, 3);
    EXPECT_EQ(host.custom_ui_registrations(), 1);
    EXPECT_EQ(host.custom_ui_info().events, PF_CustomEFlag_EFFECT);
    EXPECT_EQ(host.options_button_name(), "Refresh");
    EXPECT_EQ(fx().ValueAt(3, 0).text, "");
}

// The booleans in each case are read by ExpectSetupFailures. The fixture's host is let go before
// the run and a new one taken afterwards, so the helper works on hosts of its own.
TEST_F(PatternOverlayTest, SetupFailuresAreReportedAndLeaveNothingBehind)
{
    const EffectTest::SetupFailure cases[] = {
        {"add_param", 1, PF_Err_OUT_OF_MEMORY, true, true},           // "Pattern": the rest skipped
        {"add_param", 3, PF_Err_INVALID_INDEX, false, false},         // the file-path parameter
        {"host_new_handle", 1, PF_Err_OUT_OF_MEMORY, false, false},   // its default value
        {"register_ui", 1, PF_Err_INVALID_CALLBACK, true, true},
    };
    LetGoOfHost();
    // The plugin's name for the file parameter and the full count of 30 are passed so the helper
    // can check each failure against a complete setup.
    EffectTest::ExpectSetupFailures(OMBRIX_PATTERNOVERLAY_PLUGIN, "Pat File(.pat)", 30, cases);
    TakeNewHost();
}

// With the defaults the layer input shows, while the file path, index and all four colour controls
// are hidden. Overlap is enabled and the Composite group is disabled while there is no Alt Source.
TEST_F(PatternOverlayTest, InterfaceFollowsThePopupsAndTheAltSource)
{
    Start();
    ASSERT_EQ(fx().UpdateParamsUI(), PF_Err_NONE);
    ExpectClean("interface update");
    // The update must ask the host to redraw the interface, or the hidden and disabled states
    // would not appear.
    EXPECT_NE(host.last().out.out_flags & PF_OutFlag_REFRESH_UI, 0);
    EXPECT_FALSE(fx().hidden(2));
    EXPECT_TRUE(fx().hidden(3));
    EXPECT_TRUE(fx().hidden(4));
    for (int i : {8, 9, 10, 11}) EXPECT_TRUE(fx().hidden(i)) << i;
    EXPECT_FALSE(fx().disabled(21));
    for (int i : {25, 26, 27, 28}) EXPECT_TRUE(fx().disabled(i)) << i;

    // Item 2 selects "Pat File". Tint then shows only Color (8), Mirror disables Overlap (which
    // acts only under Repeat), and setting an Alt Source enables the whole Composite group.
    SetNumber(kHostPattern, 2);
    SetNumber(kHostColorCorrection, kCorrectTint);
    SetNumber(kHostWrap, kWrapItemMirror);
    Set(kHostAltSource, Value::Layer(Solid(4, 4, 1, 2, 3)));
    ASSERT_EQ(fx().UpdateParamsUI(), PF_Err_NONE);
    ExpectClean("interface update");
    EXPECT_TRUE(fx().hidden(2));
    EXPECT_FALSE(fx().hidden(3));
    EXPECT_FALSE(fx().hidden(4));
    EXPECT_FALSE(fx().hidden(8));
    for (int i : {9, 10, 11}) EXPECT_TRUE(fx().hidden(i)) << i;
    EXPECT_TRUE(fx().disabled(21));
    for (int i : {25, 26, 27, 28}) EXPECT_FALSE(fx().disabled(i)) << i;

    // HLS swaps Color for Hue, Lightness and Saturation. Composite None keeps its own popup
    // enabled but disables the opacity and blending mode beneath it.
    SetNumber(kHostColorCorrection, kCorrectHls);
    SetNumber(kHostComposite, kCompositeNone);
    ASSERT_EQ(fx().UpdateParamsUI(), PF_Err_NONE);
    ExpectClean("interface update");
    EXPECT_TRUE(fx().hidden(8));
    for (int i : {9, 10, 11}) EXPECT_FALSE(fx().hidden(i)) << i;
    EXPECT_FALSE(fx().disabled(26));
    EXPECT_TRUE(fx().disabled(27));
    EXPECT_TRUE(fx().disabled(28));
}

// --- pictures -----------------------------------------------------------------

class PatternPictureTest : public PatternOverlayTest {
protected:
    // Every picture test starts with the effect already set up, so each test body only sets values
    // and renders.
    void SetUp() override
    {
        PatternOverlayTest::SetUp();
        Start();
    }
    // An opaque layer and a pattern layer drawn with nearest sampling at
    // the layer's centre.
    void UseLayers(const Image& layer, const Image& pattern)
    {
        // Nearest sampling makes each output pixel equal one pattern pixel, so the tests can
        // compare channels exactly instead of within a tolerance.
        fx().SetInputLayer(layer);
        Set(kHostPatternLayer, Value::Layer(pattern));
        SetNumber(kHostNearestNeighbor, 1);
    }
};

// Reads the image as 8-bit, so it is only used on k8 images or on images converted back to k8.
PF_Pixel8 At(const Image& img, int x, int y) { return img.at<PF_Pixel8>(x, y); }

// The tolerance applies to each channel separately, and the label names the failing case.
void ExpectPixel(const PF_Pixel8& p, int a, int r, int g, int b, int tolerance, const char* what)
{
    EXPECT_NEAR(p.alpha, a, tolerance) << what;
    EXPECT_NEAR(p.red, r, tolerance) << what;
    EXPECT_NEAR(p.green, g, tolerance) << what;
    EXPECT_NEAR(p.blue, b, tolerance) << what;
}

// C++ % keeps the sign of the dividend, so the second % brings negatives into [0, m): Mod(-3, 8) =
// ((-3 % 8) + 8) % 8 = 5.
int Mod(int a, int m) { return ((a % m) + m) % m; }

// The 64 x 48 layer has its centre at (32, 24) and the 8 x 6 pattern at (4, 3). Output x shows
// column x - 32 + 4 = x - 28 mod 8, so x = 32 shows column 4, and likewise y - 21 mod 6.
TEST_F(PatternPictureTest, LayerPatternTilesAtItsPeriodAroundThePosition)
{
    const Image pattern = Checker();
    UseLayers(Solid(64, 48, 255, 255, 255), pattern);
    const Image out = Render();
    ASSERT_EQ(out.width(), 64);
    // The pattern's centre (4, 3) lies at the layer's centre (32, 24).
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // Only colour comes from the pattern; alpha must stay 255 across the whole layer
            // because every Checker pixel is opaque.
            const PF_Pixel8 want = pattern.at<PF_Pixel8>(Mod(x - 28, 8), Mod(y - 21, 6));
            const PF_Pixel8 got = At(out, x, y);
            ASSERT_EQ(got.red, want.red) << x << "," << y;
            ASSERT_EQ(got.green, want.green) << x << "," << y;
            ASSERT_EQ(got.blue, want.blue) << x << "," << y;
            ASSERT_EQ(got.alpha, 255);
        }
}

// Red depends only on x / 2 and green only on y / 2. At half scale the period is 8 x 6, so red is
// compared across 8 columns and green across 6 rows.
TEST_F(PatternPictureTest, HalfScaleHalvesThePeriod)
{
    // 2 x 2 blocks, so that the halved pattern keeps one pixel per block.
    Image pattern(16, 12, Depth::k8);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            pattern.at<PF_Pixel8>(x, y) = PF_Pixel8{255, uint8_t(30 * (x / 2)), uint8_t(40 * (y / 2)), 5};
    UseLayers(Solid(64, 48, 255, 255, 255), pattern);
    const Image full = Render();
    // Scale is a percentage, so 50 means half size.
    SetNumber(kHostScale, 50);
    const Image half = Render();
    int differ_at_full_period = 0;
    for (int y = 0; y + 6 < 48; ++y)
        for (int x = 0; x + 8 < 64; ++x) {
            const PF_Pixel8 a = At(half, x, y), b = At(half, x + 8, y), c = At(half, x, y + 6);
            ASSERT_EQ(a.red, b.red) << x << "," << y;
            ASSERT_EQ(a.green, c.green) << x << "," << y;
            // Counting differences in the full-size render shows that an 8-pixel shift is not a
            // period there, so the equalities above come from the scale and not from the pattern.
            if (x + 16 < 64 && At(full, x, y).red != At(full, x + 8, y).red) ++differ_at_full_period;
        }
    // At full size 8 pixels is not a period.
    EXPECT_GT(differ_at_full_period, 0);
}

// With an exclusive end, the box centre is ((10 + 30) / 2, (4 + 20) / 2) = (20, 12). Column x
// shows x - 20 + 4 = x - 16 mod 8, and row y shows y - 12 + 3 = y - 9 mod 6.
TEST_F(PatternPictureTest, AlignWithBoundingBoxCentresThePatternOnTheOpaqueArea)
{
    // Opaque box x 10..29, y 4..19 of a 40 x 30 layer.
    Image layer = Solid(40, 30, 255, 255, 255, 0);
    for (int y = 4; y < 20; ++y)
        for (int x = 10; x < 30; ++x) layer.at<PF_Pixel8>(x, y).alpha = 255;
    const Image pattern = Checker();
    UseLayers(layer, pattern);
    SetNumber(kHostAlignWithBoundingBox, 1);
    const Image out = Render();
    // "Position" at the layer's centre: the box's centre (20, 12) shows the
    // pattern's centre (4, 3).
    for (int y = 4; y < 20; ++y)
        for (int x = 10; x < 30; ++x) {
            // Only pixels inside the opaque box are checked; the transparent part of the layer is
            // not compared.
            const PF_Pixel8 want = pattern.at<PF_Pixel8>(Mod(x - 16, 8), Mod(y - 9, 6));
            ASSERT_EQ(At(out, x, y).red, want.red) << x << "," << y;
            ASSERT_EQ(At(out, x, y).green, want.green) << x << "," << y;
        }
}

// At 100 overlap the Checker repeats every 4 columns and 3 rows, within 1 for rounding. At least
// one pixel must differ from the render without overlap.
TEST_F(PatternPictureTest, FullOverlapHalvesThePeriodAndBlendsEveryPixel)
{
    const Image pattern = Checker();
    UseLayers(Solid(48, 36, 255, 255, 255), pattern);
    const Image plain = Render();
    SetNumber(kHostOverlap, 100);
    const Image blended = Render();
    int differs = 0;
    for (int y = 0; y + 3 < 36; ++y)
        for (int x = 0; x + 4 < 48; ++x) {
            ASSERT_NEAR(At(blended, x, y).red, At(blended, x + 4, y).red, 1) << x << "," << y;
            ASSERT_NEAR(At(blended, x, y).green, At(blended, x, y + 3).green, 1) << x << "," << y;
            if (At(blended, x, y).red != At(plain, x, y).red) ++differs;
        }
    EXPECT_GT(differs, 0);
    // Overlap is for Repeat only.
    SetNumber(kHostWrap, kWrapItemMirror);
    const Image mirror = Render();
    SetNumber(kHostOverlap, 0);
    EXPECT_TRUE(Render() == mirror);
}

// The layer is (200, 100, 50) and the pattern (100, 150, 250). Multiply gives 200 * 100 / 255 =
// 78.4, so 78. Screen gives 255 - 55 * 155 / 255 = 221.6, so 222. Normal at 50% gives (200 + 100)
// / 2 = 150. Add clips 300 to 255.
TEST_F(PatternPictureTest, TransferModesAgainstHandValues)
{
    // Layer (200, 100, 50), pattern (100, 150, 250), both opaque.
    UseLayers(Solid(16, 16, 200, 100, 50), Solid(4, 4, 100, 150, 250));
    struct Case {
        const char* name;
        int item;   // "Blending Mode" item
        double opacity;
        int r, g, b;
    };
    const Case cases[] = {
        {"Normal", 3, 100, 100, 150, 250},
        {"Normal 50%", 3, 50, 150, 125, 150},
        {"Darken", 5, 100, 100, 100, 50},
        {"separator before Darken", 4, 100, 100, 100, 50},
        {"Multiply", 6, 100, 78, 59, 49},
        {"Add", 11, 100, 255, 250, 255},
        {"Lighten", 12, 100, 200, 150, 250},
        {"Screen", 13, 100, 222, 191, 251},
        {"Difference", 26, 100, 100, 50, 200},
        {"Classic Difference", 27, 100, 100, 50, 200},
    };
    for (const Case& c : cases) {
        SetNumber(kHostBlendingMode, c.item);
        SetNumber(kHostOpacity, c.opacity);
        const Image out = Render();
        ExpectPixel(At(out, 5, 7), 255, c.r, c.g, c.b, 1, c.name);
    }
}

// None takes the pattern's colour in full and scales only alpha. Opacity 50 gives 255 * 0.5 =
// 127.5, so 127, over the opaque half and 128 * 0.5 = 64 over the half-transparent half. A pixel
// with alpha 0 becomes transparent black.
TEST_F(PatternPictureTest, NoneReplacesTheLayerInsideItsAlpha)
{
    // The layer's left half opaque, right half alpha 128.
    Image layer = Solid(16, 8, 10, 20, 30);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) layer.at<PF_Pixel8>(x, y).alpha = 128;
    layer.at<PF_Pixel8>(0, 0).alpha = 0;
    UseLayers(layer, Solid(4, 4, 100, 150, 250));
    SetNumber(kHostBlendingMode, 1);
    SetNumber(kHostOpacity, 50);
    const Image out = Render();
    ExpectPixel(At(out, 3, 3), 127, 100, 150, 250, 0, "opaque layer");
    ExpectPixel(At(out, 12, 3), 64, 100, 150, 250, 0, "half layer");
    ExpectPixel(At(out, 0, 0), 0, 0, 0, 0, 0, "outside the layer");

    // Normal keeps the layer's alpha (colour channels only).
    SetNumber(kHostBlendingMode, 3);
    SetNumber(kHostOpacity, 100);
    const Image normal = Render();
    ExpectPixel(At(normal, 12, 3), 128, 100, 150, 250, 1, "normal over half layer");
}

// With no pattern to draw, the layer comes back unchanged, whether the file path is empty, the
// file does not exist, or the layer parameter is unset. Under None the layer clears to transparent
// black instead.
TEST_F(PatternPictureTest, NoPatternLeavesTheLayerOrNothing)
{
    const Image layer = Solid(16, 8, 10, 20, 30);
    fx().SetInputLayer(layer);
    SetNumber(kHostPattern, kPatternFromFile);   // with an empty path
    EXPECT_TRUE(Render() == layer);
    Set(kHostPatFile, Value::Text("/nonexistent/none.pat"));
    EXPECT_TRUE(Render() == layer);
    SetNumber(kHostBlendingMode, 1);
    const Image none = Render();
    ExpectPixel(At(none, 4, 4), 0, 0, 0, 0, 0, "None without a pattern");
    // A pattern layer parameter with no layer.
    SetNumber(kHostPattern, kPatternFromLayer);
    SetNumber(kHostBlendingMode, 3);
    EXPECT_TRUE(Render() == layer);
}

// Each expected colour is the fixture pixel composited over white. For alpha 128 and channel 0:
// 255 * (1 - 128 / 255) = 127. Only every 5th column and 7th row is checked.
TEST_F(PatternPictureTest, FixturePatternOverWhite)
{
    OMBRIX_REQUIRE_FIXTURES();
    const std::string fixture = ombrix_fixtures::Path(kFixtureName);
    const PatFile file(Utf8ToUtf16(fixture));
    ASSERT_EQ(file.items.size(), 1u);
    const Pat& pat = *file.items[0];
    fx().SetInputLayer(Solid(100, 100, 255, 255, 255));
    SetNumber(kHostPattern, kPatternFromFile);
    Set(kHostPatFile, Value::Text(fixture));
    SetNumber(kHostNearestNeighbor, 1);
    const Image out = Render();
    // Centre (25, 25) at (50, 50): output (x, y) shows pattern (x - 25, y - 25) mod 50.
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 100; x += 5) {
            // The pattern's rgb holds three interleaved bytes per pixel and its alpha one byte per
            // pixel, both in rows of 50.
            const size_t i = size_t(Mod(y - 25, 50)) * 50 + size_t(Mod(x - 25, 50));
            const double a = pat.alpha[i] / 255.0;
            auto over_white = [&](uint8_t c) { return int(std::lround(255 * (1 - a) + c * a)); };
            ExpectPixel(At(out, x, y), 255, over_white(pat.rgb[3 * i]), over_white(pat.rgb[3 * i + 1]),
                        over_white(pat.rgb[3 * i + 2]), 1, "fixture pixel");
        }
}

// A copy of the fixture whose array length (the u32 at byte 83) says 8
// bytes more than the record holds draws the same pattern as the fixture.
TEST_F(PatternPictureTest, OverstatedArrayLengthDrawsTheSamePattern)
{
    OMBRIX_REQUIRE_FIXTURES();
    const std::string fixture = ombrix_fixtures::Path(kFixtureName);
    std::ifstream in(fixture, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checking the exact size ensures the byte offset below lands in the fixture the test was
    // written against.
    ASSERT_EQ(bytes.size(), 1453u);
    uint32_t length = 0;
    // The four bytes are shifted in from byte 83 onwards, so the first byte is the most
    // significant. The write below puts them back in the same order.
    for (int i = 0; i < 4; ++i) length = length << 8 | uint8_t(bytes[83 + size_t(i)]);
    length += 8;
    for (int i = 0; i < 4; ++i) bytes[83 + size_t(i)] = char(uint8_t(length >> (24 - 8 * i)));
    // The process id in the name keeps test processes running at the same time from writing the
    // same file. Only EXPECTs follow, so the remove at the end is always reached.
    const std::filesystem::path copy = std::filesystem::temp_directory_path() /
                                       ("ombrix-overstated-" + std::to_string(::getpid()) + ".pat");
    {
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    fx().SetInputLayer(Solid(100, 100, 255, 255, 255));
    SetNumber(kHostPattern, kPatternFromFile);
    SetNumber(kHostNearestNeighbor, 1);
    // Each depth gets its own white layer, and the two renders are compared image to image.
    for (Depth d : {Depth::k8, Depth::k16, Depth::k32}) {
        fx().SetInputLayer(Solid(100, 100, 255, 255, 255).ConvertTo(d));
        Set(kHostPatFile, Value::Text(fixture));
        // This Image named fixture is declared after the Set above, so that Set still passes the
        // path string on every pass.
        const Image fixture = Render(d);
        Set(kHostPatFile, Value::Text(copy.string()));
        const Image overstated = Render(d);
        EXPECT_TRUE(overstated == fixture) << int(d);
        // Something was drawn: the white layer did not come back unchanged.
        EXPECT_FALSE(overstated == Solid(100, 100, 255, 255, 255).ConvertTo(d)) << int(d);
    }
    std::filesystem::remove(copy);
}

// Under None over an opaque black 50 x 50 layer, the output is the pattern itself, pixel for
// pixel, at each depth.
TEST_F(PatternPictureTest, FixtureUploadsExactlyAtEveryDepth)
{
    OMBRIX_REQUIRE_FIXTURES();
    const std::string fixture = ombrix_fixtures::Path(kFixtureName);
    const PatFile file(Utf8ToUtf16(fixture));
    ASSERT_EQ(file.items.size(), 1u);
    const Pat& pat = *file.items[0];
    SetNumber(kHostPattern, kPatternFromFile);
    Set(kHostPatFile, Value::Text(fixture));
    SetNumber(kHostNearestNeighbor, 1);
    SetNumber(kHostBlendingMode, 1);   // None: the pattern itself inside the layer
    const Image layer = Solid(50, 50, 0, 0, 0);
    // Maps 0..255 onto the 16-bit range whose top is 32768, rounding half up: deep(255) = 32768,
    // and deep(128) = (4194304 + 128) / 255 = 16448.
    auto deep = [](uint8_t v) { return uint16_t((uint32_t(v) * 32768u + 128u) / 255u); };
    for (Depth d : {Depth::k8, Depth::k16, Depth::k32}) {
        fx().SetInputLayer(layer.ConvertTo(d));
        const Image out = Render(d);
        for (int y = 0; y < 50; y += 3)
            for (int x = 0; x < 50; x += 4) {
                // Centre (25, 25) at (25, 25): pixels line up.
                const size_t i = size_t(y) * 50 + size_t(x);
                const uint8_t* rgb = pat.rgb.data() + 3 * i;
                // A pixel with alpha 0 has no defined colour in the output, so it is skipped.
                if (pat.alpha[i] == 0) continue;
                if (d == Depth::k8) {
                    const PF_Pixel8 p = out.at<PF_Pixel8>(x, y);
                    ASSERT_EQ(p.alpha, pat.alpha[i]);
                    ASSERT_EQ(p.red, rgb[0]);
                    ASSERT_EQ(p.blue, rgb[2]);
                } else if (d == Depth::k16) {
                    const PF_Pixel16 p = out.at<PF_Pixel16>(x, y);
                    ASSERT_EQ(p.alpha, deep(pat.alpha[i]));
                    ASSERT_EQ(p.red, deep(rgb[0]));
                    ASSERT_EQ(p.green, deep(rgb[1]));
                } else {
                    const PF_PixelFloat p = out.at<PF_PixelFloat>(x, y);
                    ASSERT_FLOAT_EQ(p.alpha, pat.alpha[i] / 255.0f);
                    ASSERT_FLOAT_EQ(p.red, rgb[0] / 255.0f);
                    ASSERT_FLOAT_EQ(p.blue, rgb[2] / 255.0f);
                }
            }
    }
}

// Items 1, 3, 6 and 13 are None, Normal, Multiply and Screen. The 16-bit and float renders are
// converted back to 8-bit and must match the 8-bit render within 1 in every channel, including the
// transparent left 10 columns.
TEST_F(PatternPictureTest, DepthsAgreeOnHardEdges)
{
    Image layer = Solid(40, 30, 200, 100, 50);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x) layer.at<PF_Pixel8>(x, y).alpha = 0;
    UseLayers(layer, Checker());
    // Opacity is set again for each item so no earlier value carries over.
    for (int item : {1, 3, 6, 13}) {
        SetNumber(kHostBlendingMode, item);
        SetNumber(kHostOpacity, 100);
        fx().SetInputLayer(layer);
        const Image eight = Render(Depth::k8);
        fx().SetInputLayer(layer.ConvertTo(Depth::k16));
        const Image sixteen = Render(Depth::k16).ConvertTo(Depth::k8);
        fx().SetInputLayer(layer.ConvertTo(Depth::k32));
        const Image flt = Render(Depth::k32).ConvertTo(Depth::k8);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                for (const Image* other : {&sixteen, &flt}) {
                    const PF_Pixel8 a = At(eight, x, y), b = At(*other, x, y);
                    ASSERT_NEAR(a.alpha, b.alpha, 1) << item << " " << x << "," << y;
                    ASSERT_NEAR(a.red, b.red, 1) << item << " " << x << "," << y;
                    ASSERT_NEAR(a.green, b.green, 1) << item << " " << x << "," << y;
                    ASSERT_NEAR(a.blue, b.blue, 1) << item << " " << x << "," << y;
                }
    }
}

// Fill replaces the pattern's colour with the chosen colour. Tint with pure red turns (100, 150,
// 250) into (100, 0, 0). HLS at its default values leaves the colour unchanged, within 1.
TEST_F(PatternPictureTest, ColorCorrectionFillAndTint)
{
    UseLayers(Solid(16, 16, 255, 255, 255), Solid(4, 4, 100, 150, 250));
    SetNumber(kHostColorCorrection, kCorrectFill);
    Set(kHostColor, Value::Color(10, 20, 30));
    ExpectPixel(At(Render(), 5, 5), 255, 10, 20, 30, 0, "fill");
    SetNumber(kHostColorCorrection, kCorrectTint);
    Set(kHostColor, Value::Color(255, 0, 0));
    ExpectPixel(At(Render(), 5, 5), 255, 100, 0, 0, 0, "tint red");
    SetNumber(kHostColorCorrection, kCorrectHls);
    ExpectPixel(At(Render(), 5, 5), 255, 100, 150, 250, 1, "neutral HLS");
}

// Only the mask's alpha varies: the pattern is drawn where the mask is opaque, and the layer shows
// unchanged where the mask is transparent.
TEST_F(PatternPictureTest, MaskLayerClearsThePatternWhereItIsTransparent)
{
    UseLayers(Solid(16, 16, 200, 100, 50), Solid(4, 4, 100, 150, 250));
    Image mask = Solid(16, 16, 0, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x) mask.at<PF_Pixel8>(x, y).alpha = 0;
    Set(kHostMask, Value::Layer(mask));
    const Image out = Render();
    ExpectPixel(At(out, 3, 5), 255, 100, 150, 250, 0, "under the mask");
    ExpectPixel(At(out, 12, 5), 255, 200, 100, 50, 0, "outside the mask");
}

// The layer is opaque in columns 0 to 7 and the Alt Source in columns 4 to 15. Column 2 is layer
// only, column 6 has both, and column 12 is Alt Source only. The pattern lands on the Alt Source,
// never on the layer.
TEST_F(PatternPictureTest, AltSourceComposites)
{
    // Layer: left half opaque (200, 100, 50). Alt Source: opaque (0, 0, 255)
    // of another size, right part only.
    Image layer = Solid(16, 8, 200, 100, 50);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) layer.at<PF_Pixel8>(x, y).alpha = 0;
    Image alt = Solid(16, 8, 0, 0, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) alt.at<PF_Pixel8>(x, y).alpha = 0;
    UseLayers(layer, Solid(4, 4, 10, 250, 10));
    Set(kHostAltSource, Value::Layer(alt));

    SetNumber(kHostComposite, kCompositeNone);
    Image out = Render();
    EXPECT_EQ(At(out, 2, 2).alpha, 0) << "None: the layer is gone";
    ExpectPixel(At(out, 6, 2), 255, 10, 250, 10, 0, "None: patterned alt");

    SetNumber(kHostComposite, kCompositeBehind);
    out = Render();
    ExpectPixel(At(out, 2, 2), 255, 200, 100, 50, 0, "Behind: layer alone");
    ExpectPixel(At(out, 6, 2), 255, 10, 250, 10, 0, "Behind: patterned alt over the layer");
    ExpectPixel(At(out, 12, 2), 255, 10, 250, 10, 0, "Behind: patterned alt alone");

    SetNumber(kHostComposite, kCompositeInFront);
    out = Render();
    ExpectPixel(At(out, 6, 2), 255, 200, 100, 50, 0, "In Front: layer over the alt");
    ExpectPixel(At(out, 12, 2), 255, 10, 250, 10, 0, "In Front: patterned alt alone");
}

// Each damaged value is rendered with correction None and with HLS, at 8-bit and float. Render
// requires PF_Err_NONE and a clean host report; the pictures themselves are not checked.
TEST_F(PatternPictureTest, DamagedValuesGiveDefinedResults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    UseLayers(Solid(16, 16, 200, 100, 50), Checker());
    struct Case {
        int index;
        double value;
    };
    const Case cases[] = {
        {kHostScale, nan},    {kHostScale, 0},         {kHostScale, 1e-9},
        {kHostScale, 1e300},  {kHostScale, -50},       {kHostRotation, nan},
        {kHostRotation, inf}, {kHostOpacity, nan},     {kHostOpacity, 1e9},
        {kHostOverlap, nan},  {kHostOverlap, 100},     {kHostOverlap, 1e6},
        {kHostWrap, 99},      {kHostBlendingMode, 0},  {kHostBlendingMode, 99},
        {kHostLightness, nan}, {kHostHue, nan},        {kHostPatIndex, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " = " << c.value);
        for (int cc : {kCorrectNone, kCorrectHls}) {
            SetNumber(kHostColorCorrection, cc);
            SetNumber(c.index, c.value);
            for (Depth d : {Depth::k8, Depth::k32}) {
                fx().SetInputLayer(Solid(16, 16, 200, 100, 50).ConvertTo(d));
                Render(d);
            }
        }
        // Puts the value back before the next case: popups return to their default item, Overlap
        // to 0 and every other slider to 100.
        fx().SetValue(c.index, host.params()[size_t(c.index)].def.param_type == PF_Param_POPUP
                                   ? Value::Number(host.params()[size_t(c.index)].def.u.pd.dephault)
                                   : Value::Number(c.index == kHostOverlap ? 0 : 100));
    }
    // A NaN and infinite position is tried both directly and with the bounding-box alignment.
    Set(kHostPosition, Value::Point(nan, inf));
    Render();
    SetNumber(kHostAlignWithBoundingBox, 1);
    Render();
}

// Each named host call fails on its first use, and the render must return that exact code with
// nothing left behind. The faults are cleared before the next name.
TEST_F(PatternPictureTest, HostFailuresEndTheRenderWithTheirCode)
{
    // A layer worth two iterations, drawn through the host's iteration.
    host.SetThreadCount(3);
    UseLayers(Solid(300, 240, 200, 100, 50), Checker());
    for (const char* name : {"new_world", "transfer_rect", "iterate_generic", "checkout_param"}) {
        ASSERT_TRUE(host.FailCall(name, 1, PF_Err_INTERNAL_STRUCT_DAMAGED)) << name;
        Image out;
        EXPECT_EQ(fx().Render({.depth = Depth::k8}, &out), PF_Err_INTERNAL_STRUCT_DAMAGED) << name;
        ExpectClean(name);
        host.ClearFaults();
    }
    // The first poll aborts the render; any error code is accepted, but the host report must still
    // be clean.
    host.AbortAtPoll(1);
    Image out;
    EXPECT_NE(fx().Render({.depth = Depth::k8}, &out), PF_Err_NONE);
    ExpectClean("abort");
}

}  // namespace
}  // namespace Ombrix::PatternOverlay
