// The stroke's parameter table: record order, host indices, kinds, ranges
// and the popups' item counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stroke_params.h"

namespace Ombrix::Stroke {
namespace {

int ItemCount(const char* items)
{
    int n = 1;
    for (const char* p = items; *p; ++p) n += *p == '|';
    return n;
}

TEST(StrokeParams, RecordsInRenderOrderWithTheirHostIndices)
{
    struct Expect { uint32_t host; const char* name; ParamKind kind; };
    const Expect expected[kStrokeParamCount] = {
        {1, "Mode", kParamPopup}, {2, "Translucent Mode", kParamPopup},
        {3, "Neighbor", kParamPopup}, {4, "Translucent Threshold", kParamFloat},
        {5, "Translucent Threshold Softness", kParamFloat}, {6, "Criterial Opacity", kParamFloat},
        {7, "Size", kParamFloat}, {8, "Threshold", kParamFloat},
        {10, "Color Type", kParamPopup}, {11, "Gradient", kParamCheckbox},
        {12, "Color", kParamColor}, {13, "Hue", kParamAngle},
        {14, "Lightness", kParamFloat}, {15, "Saturation", kParamFloat},
        {16, "Color In Point (sec)", kParamFloat}, {17, "Color Duration (sec)", kParamFloat},
        {18, "Opacity", kParamFloat}, {19, "Opacity In Point (sec)", kParamFloat},
        {20, "Opacity Duration (sec)", kParamFloat}, {21, "Gradient Layer", kParamLayer},
        {23, "Grd Index", kParamPopup}, {24, "Reverse", kParamCheckbox},
        {27, "Texture", kParamLayer}, {28, "Texture Position", kParamPoint},
        {29, "Align with Bounding Box", kParamCheckbox}, {30, "Texture Scale", kParamFloat},
        {31, "Texture Rotation", kParamAngle}, {32, "Texture Opacity", kParamFloat},
        {33, "Texture Blending Mode", kParamPopup}, {34, "Texture Wrap", kParamPopup},
        {36, "Stroke Only", kParamCheckbox}, {37, "Alt Source", kParamLayer},
    };
    for (uint32_t k = 0; k < kStrokeParamCount; ++k) {
        const ParamSpec& spec = kStrokeParamTable[k];
        SCOPED_TRACE(expected[k].name);
        EXPECT_STREQ(spec.name, expected[k].name);
        EXPECT_EQ(spec.host_index, expected[k].host);
        EXPECT_EQ(spec.kind, uint32_t(expected[k].kind));
        // NUL-padded to the end of the 32 bytes.
        for (std::size_t i = std::strlen(spec.name); i < sizeof spec.name; ++i) EXPECT_EQ(spec.name[i], '\0');
    }
    EXPECT_EQ(kStrokeParamTable[kRecSize].host_index, 7u);
    EXPECT_EQ(kStrokeParamTable[kRecAltSource].host_index, 37u);
}

TEST(StrokeParams, PopupsCountTheirItems)
{
    struct Case { StrokeRecord rec; const char* items; int32_t dflt; };
    const Case cases[] = {
        {kRecMode, kModeItems, 2},
        {kRecTranslucentMode, kTranslucentModeItems, 1},
        {kRecColorType, kColorTypeItems, 1},
        {kRecTextureBlendingMode, kTextureBlendingModeItems, 3},
        {kRecTextureWrap, kTextureWrapItems, 3},
    };
    for (const Case& c : cases) {
        const ParamSpec& spec = kStrokeParamTable[c.rec];
        SCOPED_TRACE(spec.name);
        EXPECT_EQ(spec.max.i, ItemCount(c.items));
        EXPECT_EQ(spec.min.i, 1);
        EXPECT_EQ(spec.dflt.i, c.dflt);
        EXPECT_EQ(spec.slider_min.i, 0);
        EXPECT_EQ(spec.slider_max.i, 0);
    }
    EXPECT_EQ(ItemCount(kTextureBlendingModeItems), 22);
}

TEST(StrokeParams, DefaultsAndRanges)
{
    // Sliders: default within the valid range, which holds the slider range.
    for (const ParamSpec& spec : kStrokeParamTable) {
        SCOPED_TRACE(spec.name);
        if (spec.kind == kParamFloat) {
            EXPECT_LE(spec.min.d, spec.dflt.d);
            EXPECT_LE(spec.dflt.d, spec.max.d);
            EXPECT_LE(spec.min.d, spec.slider_min.d);
            EXPECT_LE(spec.slider_max.d, spec.max.d);
        }
    }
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

    const ParamSpec& neighbor = kStrokeParamTable[kRecNeighbor];
    EXPECT_EQ(neighbor.dflt.i, 3);
    EXPECT_EQ(neighbor.max.i, 1000);
    EXPECT_EQ(neighbor.slider_max.i, 10);
    EXPECT_EQ(kStrokeParamTable[kRecGrdIndex].max.i, 10000);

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
        const bool valueless = spec.kind == kParamLayer || spec.kind == kParamCheckbox ||
                               spec.kind == kParamAngle || spec.kind == kParamColor ||
                               spec.kind == kParamPoint;
        if (spec.kind == kParamLayer || spec.kind == kParamCheckbox || spec.kind == kParamAngle) {
            EXPECT_EQ(std::memcmp(spec.dflt.bytes, zero, sizeof zero), 0);
        }
        if (valueless) {
            for (const ParamSlot* slot : {&spec.min, &spec.max, &spec.slider_min, &spec.slider_max})
                EXPECT_EQ(std::memcmp(slot->bytes, zero, sizeof zero), 0);
        }
    }
}

}  // namespace
}  // namespace Ombrix::Stroke
