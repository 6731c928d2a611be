// The stroke's parameter table.
#include "stroke_params.h"

#include <cstddef>

namespace Ombrix::Stroke {
namespace {

template <std::size_t N>
constexpr ParamSpec Spec(const char (&name)[N], ParamKind kind, uint32_t hostIndex,
                         ParamSlot dflt = SlotNone(), ParamSlot min = SlotNone(),
                         ParamSlot max = SlotNone(), ParamSlot sliderMin = SlotNone(),
                         ParamSlot sliderMax = SlotNone())
{
    static_assert(N <= 32, "a parameter name holds at most 31 characters");
    ParamSpec spec{{}, kind, hostIndex, dflt, min, max, sliderMin, sliderMax};
    for (std::size_t i = 0; i < N; ++i) spec.name[i] = name[i];
    return spec;
}

// A popup's maximum is its number of items, its default a 1-based item.
constexpr ParamSpec Popup(auto&& name, uint32_t hostIndex, int32_t dflt, int32_t items)
{
    return Spec(name, kParamPopup, hostIndex, SlotInt(dflt), SlotInt(1), SlotInt(items));
}

constexpr ParamSpec IntSlider(auto&& name, uint32_t hostIndex, int32_t dflt, int32_t min,
                              int32_t max, int32_t sliderMin, int32_t sliderMax)
{
    return Spec(name, kParamPopup, hostIndex, SlotInt(dflt), SlotInt(min), SlotInt(max),
                SlotInt(sliderMin), SlotInt(sliderMax));
}

constexpr ParamSpec Float(auto&& name, uint32_t hostIndex, double dflt, double min, double max,
                          double sliderMin, double sliderMax)
{
    return Spec(name, kParamFloat, hostIndex, SlotDouble(dflt), SlotDouble(min), SlotDouble(max),
                SlotDouble(sliderMin), SlotDouble(sliderMax));
}

constexpr ParamSpec Checkbox(auto&& name, uint32_t hostIndex)
{
    return Spec(name, kParamCheckbox, hostIndex, SlotBool(false));
}

constexpr ParamSpec Angle(auto&& name, uint32_t hostIndex)
{
    return Spec(name, kParamAngle, hostIndex, SlotDouble(0.0));
}

constexpr ParamSpec Layer(auto&& name, uint32_t hostIndex)
{
    return Spec(name, kParamLayer, hostIndex);
}

// Time in seconds of the colour ramps sampled over time.
constexpr ParamSpec Seconds(auto&& name, uint32_t hostIndex, double dflt)
{
    return Float(name, hostIndex, dflt, -3000.0, 3000.0, -10.0, 10.0);
}

constexpr ParamSpec Percent(auto&& name, uint32_t hostIndex, double dflt, double max = 100.0)
{
    return Float(name, hostIndex, dflt, 0.0, max, 0.0, 100.0);
}

}  // namespace

constinit const ParamSpec kStrokeParamTable[kStrokeParamCount] = {
    Popup("Mode", 1, 2, 2),
    Popup("Translucent Mode", 2, 1, 3),
    IntSlider("Neighbor", 3, 3, 1, 1000, 1, 10),
    Percent("Translucent Threshold", 4, 0.0),
    Percent("Translucent Threshold Softness", 5, 20.0),
    Percent("Criterial Opacity", 6, 100.0),
    Float("Size", 7, 3.0, 0.0, 10000.0, 1.0, 50.0),
    Percent("Threshold", 8, 0.0),
    Popup("Color Type", 10, 1, 4),
    Checkbox("Gradient", 11),
    Spec("Color", kParamColor, 12, SlotColor(1.0f, 0.0f, 0.0f)),
    Angle("Hue", 13),
    Percent("Lightness", 14, 100.0, 10000.0),
    Percent("Saturation", 15, 100.0, 10000.0),
    Seconds("Color In Point (sec)", 16, 0.0),
    Seconds("Color Duration (sec)", 17, 1.0),
    Percent("Opacity", 18, 100.0),
    Seconds("Opacity In Point (sec)", 19, 0.0),
    Seconds("Opacity Duration (sec)", 20, 1.0),
    Layer("Gradient Layer", 21),
    IntSlider("Grd Index", 23, 0, 0, 10000, 0, 10),
    Checkbox("Reverse", 24),
    Layer("Texture", 27),
    Spec("Texture Position", kParamPoint, 28, SlotPoint(50.0, 50.0)),
    Checkbox("Align with Bounding Box", 29),
    Percent("Texture Scale", 30, 100.0, 10000.0),
    Angle("Texture Rotation", 31),
    Percent("Texture Opacity", 32, 100.0),
    Popup("Texture Blending Mode", 33, 3, 22),
    Popup("Texture Wrap", 34, 3, 4),
    Checkbox("Stroke Only", 36),
    Layer("Alt Source", 37),
};

}  // namespace Ombrix::Stroke
