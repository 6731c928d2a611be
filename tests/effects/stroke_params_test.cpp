// The stroke's parameter table: defaults and ranges.
#include <gtest/gtest.h>

#include <cstring>

#include "stroke_params.h"

namespace Ombrix::Stroke {
namespace {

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
