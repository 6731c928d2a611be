// The stroke's parameter table, defaults and ranges, and its typed values.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "stroke_params.h"

namespace Ombrix::Stroke {
namespace {

// Two passes over kStrokeParamTable bracket a set of pinned values. The first pass checks ordering
// for float sliders, and the second checks zero bytes in slots that carry no value. The pinned
// checks between them catch a changed default or limit that would still pass the ordering test.
TEST(StrokeParams, DefaultsAndRanges)
{
    // Sliders: default within the valid range, which holds the slider range.
    for (const ParamSpec& spec : kStrokeParamTable) {
        // Names the row in any failure message, since the loop itself reports no index.
        SCOPED_TRACE(spec.name);
        // Only float rows are checked for ordering here; integer rows such as Neighbor are checked
        // only at the exact values further down.
        if (spec.kind == kParamFloat) {
            EXPECT_LE(spec.min.d, spec.dflt.d);
            EXPECT_LE(spec.dflt.d, spec.max.d);
            // The slider span must sit inside min..max. For example, Size keeps its slider 1..50
            // inside a max of 10000.
            EXPECT_LE(spec.min.d, spec.slider_min.d);
            EXPECT_LE(spec.slider_max.d, spec.max.d);
        }
    }
    // Rows are looked up by record constant, so the table's order has to follow the kRec numbering
    // for these checks to hold.
    const ParamSpec& size = kStrokeParamTable[kRecSize];
    EXPECT_EQ(size.dflt.d, 3.0);
    EXPECT_EQ(size.max.d, 10000.0);
    EXPECT_EQ(size.slider_min.d, 1.0);
    EXPECT_EQ(size.slider_max.d, 50.0);
    EXPECT_EQ(kStrokeParamTable[kRecTranslucentThresholdSoftness].dflt.d, 20.0);
    EXPECT_EQ(kStrokeParamTable[kRecLightness].max.d, 10000.0);
    EXPECT_EQ(kStrokeParamTable[kRecColorDuration].dflt.d, 1.0);
    EXPECT_EQ(kStrokeParamTable[kRecColorInPoint].min.d, -3000.0);
    EXPECT_EQ(kStrokeParamTable[kRecColorInPoint].slider_max.d, 10.0);

    // Integer rows keep their values in the .i member of each slot.
    const ParamSpec& neighbor = kStrokeParamTable[kRecNeighbor];
    EXPECT_EQ(neighbor.dflt.i, 3);
    EXPECT_EQ(neighbor.max.i, 1000);
    EXPECT_EQ(neighbor.slider_max.i, 10);
    EXPECT_EQ(kStrokeParamTable[kRecGrdIndex].max.i, 10000);

    // Colour and point defaults live in the rgb and xy arrays, which is why these kinds are left
    // out of the zero-default check below.
    const ParamSpec& color = kStrokeParamTable[kRecColor];
    EXPECT_EQ(color.dflt.rgb[0], 1.0f);
    EXPECT_EQ(color.dflt.rgb[1], 0.0f);
    EXPECT_EQ(color.dflt.rgb[2], 0.0f);
    const ParamSpec& position = kStrokeParamTable[kRecTexturePosition];
    EXPECT_EQ(position.dflt.xy[0], 50.0);
    EXPECT_EQ(position.dflt.xy[1], 50.0);

    // Checkboxes off, angles at 0, layers and every unused slot all zero.
    const unsigned char zero[sizeof(ParamSlot)] = {};
    for (const ParamSpec& spec : kStrokeParamTable) {
        SCOPED_TRACE(spec.name);
        // Colour and point rows still count as valueless for their four limit slots, which must be
        // zero even though their defaults are not.
        const bool valueless = spec.kind == kParamLayer || spec.kind == kParamCheckbox ||
                               spec.kind == kParamAngle || spec.kind == kParamColor ||
                               spec.kind == kParamPoint;
        if (spec.kind == kParamLayer || spec.kind == kParamCheckbox || spec.kind == kParamAngle) {
            // Compares the whole slot byte by byte, so the union's bytes beyond the member a kind
            // uses must also be zero.
            EXPECT_EQ(std::memcmp(spec.dflt.bytes, zero, sizeof zero), 0);
        }
        if (valueless) {
            for (const ParamSlot* slot : {&spec.min, &spec.max, &spec.slider_min, &spec.slider_max})
                EXPECT_EQ(std::memcmp(slot->bytes, zero, sizeof zero), 0);
        }
    }
}

// The typed values: each field has the type its row declares and reads its
// own record (render) or its own host definition (UI command).
static_assert(std::is_same_v<decltype(StrokeValues::Mode), EffectMode>);
// These are compile-time checks: a field whose type drifts from its row's kind stops the build
// instead of failing a test.
static_assert(std::is_same_v<decltype(StrokeValues::TranslucentMode), TranslucentMode>);
static_assert(std::is_same_v<decltype(StrokeValues::ColorType), StrokeColorType>);
static_assert(std::is_same_v<decltype(StrokeValues::TextureWrap), TextureWrapItem>);
static_assert(std::is_same_v<decltype(StrokeValues::Neighbor), int32_t>);
static_assert(std::is_same_v<decltype(StrokeValues::Size), double>);
static_assert(std::is_same_v<decltype(StrokeValues::Hue), double>);
static_assert(std::is_same_v<decltype(StrokeValues::Gradient), bool>);
static_assert(std::is_same_v<decltype(StrokeValues::Color), RgbValue>);
static_assert(std::is_same_v<decltype(StrokeValues::TexturePosition), PointValue>);
static_assert(std::is_same_v<decltype(StrokeValues::Texture), LayerRef>);

TEST(StrokeValues, EachFieldReadsItsOwnRecord)
{
    // Records holding the table's defaults, except where a distinct value
    // shows which record a field came from.
    ParamValue records[kStrokeParamCount];
    // Each record copies its row's host index, kind and default, so any field not overridden below
    // should read back the table default.
    for (uint32_t k = 0; k < kStrokeParamCount; ++k)
        records[k] = {kStrokeParamTable[k].host_index, kStrokeParamTable[k].kind,
                      kStrokeParamTable[k].dflt};
    // Distinct non-default values: a field that read a neighbouring record would show that
    // record's value instead of these.
    records[kRecSize].value = SlotDouble(7.25);
    records[kRecThreshold].value = SlotDouble(12.5);
    records[kRecColorType].value = SlotInt(4);
    records[kRecGradient].value = SlotBool(true);
    records[kRecTextureRotation].value = SlotDouble(-30.0);
    records[kRecCriterialOpacity].value = SlotDouble(55.0);

    const StrokeValues v = StrokeValuesOf(records);
    // Mode, TranslucentMode and Neighbor come from untouched records, so they read as the table
    // defaults, with Neighbor at the 3 pinned above.
    EXPECT_EQ(v.Mode, kModeTranslucent);
    EXPECT_EQ(v.TranslucentMode, kTranslucentNeighbor);
    EXPECT_EQ(v.Neighbor, 3);
    EXPECT_EQ(v.TranslucentThresholdSoftness, 20.0);
    EXPECT_EQ(v.CriterialOpacity, 55.0);
    EXPECT_EQ(v.Size, 7.25);
    EXPECT_EQ(v.Threshold, 12.5);
    // The integer 4 stored in the ColorType record reads as kColorTypeGrdFile.
    EXPECT_EQ(v.ColorType, kColorTypeGrdFile);
    EXPECT_TRUE(v.Gradient);
    EXPECT_FALSE(v.Reverse);
    EXPECT_EQ(v.Color, (RgbValue{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(v.Lightness, 100.0);
    EXPECT_EQ(v.ColorDuration, 1.0);
    // Layer fields carry only the host index, taken from the record.
    EXPECT_EQ(v.GradientLayer.host_index, kHostGradientLayer);
    EXPECT_EQ(v.Texture.host_index, kHostTexture);
    EXPECT_EQ(v.TexturePosition, (PointValue{50.0, 50.0}));
    EXPECT_EQ(v.TextureScale, 100.0);
    EXPECT_EQ(v.TextureRotation, -30.0);
    EXPECT_EQ(v.TextureBlendingMode, kTextureBlendNormal);
    EXPECT_EQ(v.TextureWrap, kTextureWrapRepeat);
    EXPECT_EQ(v.AltSource.host_index, kHostAltSource);
}

TEST(StrokeValues, UiValuesConvertTheHostsDefinitions)
{
    // The host's array by host index; entries left null read as zero.
    PF_ParamDef defs[kStrokeHostParamCount] = {};
    // Only the eight indices listed get a definition; every other pointer stays null.
    PF_ParamDef* params[kStrokeHostParamCount] = {};
    for (int32_t i : {int32_t(kHostMode), int32_t(kHostColorType), int32_t(kHostGradient),
                      int32_t(kHostHue), int32_t(kHostColor), int32_t(kHostTexturePosition),
                      int32_t(kHostNeighbor), int32_t(kHostSize)})
        params[i] = &defs[i];
    // Popup values are read as given: 1 reads as kModeNormal and 3 as kColorTypeLayer, per the
    // expectations below.
    defs[kHostMode].u.pd.value = 1;
    defs[kHostColorType].u.pd.value = 3;
    defs[kHostGradient].u.bd.value = 1;
    defs[kHostHue].u.ad.value = 90 * 65536 + 32768;   // 90.5 degrees in fixed point
    // Colour channels are 8-bit: 255 gives 1.0 and 51 gives 51/255 = 0.2.
    defs[kHostColor].u.cd.value.red = 255;
    defs[kHostColor].u.cd.value.green = 51;
    // Fixed point with 16 fractional bits: 10 << 16 is 10.0 and -(3 << 15) is -1.5.
    defs[kHostTexturePosition].u.td.x_value = 10 << 16;
    defs[kHostTexturePosition].u.td.y_value = -(3 << 15);
    defs[kHostNeighbor].u.sd.value = 42;
    defs[kHostSize].u.fs_d.value = 2.75;

    const StrokeValues v = StrokeValuesOf(params);
    EXPECT_EQ(v.Mode, kModeNormal);
    EXPECT_EQ(v.ColorType, kColorTypeLayer);
    EXPECT_TRUE(v.Gradient);
    EXPECT_EQ(v.Hue, 90.5);
    EXPECT_EQ(v.Color, (RgbValue{1.0f, 0.2f, 0.0f}));
    EXPECT_EQ(v.TexturePosition, (PointValue{10.0, -1.5}));
    EXPECT_EQ(v.Neighbor, 42);
    EXPECT_EQ(v.Size, 2.75);
    // TranslucentMode and Opacity have no definition here, so they read as zero.
    EXPECT_EQ(v.TranslucentMode, TranslucentMode(0));
    EXPECT_EQ(v.Opacity, 0.0);
    // Texture still carries its host index even though its definition is null.
    EXPECT_EQ(v.Texture.host_index, kHostTexture);

    // A null array gives an all-zero result; the cast selects the host-definition overload.
    const StrokeValues none = StrokeValuesOf(static_cast<PF_ParamDef**>(nullptr));
    EXPECT_EQ(none.Mode, EffectMode(0));
    EXPECT_EQ(none.Size, 0.0);
}

}  // namespace
}  // namespace Ombrix::Stroke
