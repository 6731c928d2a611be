// The drop shadow's parameter table.
#include "dropshadow_params.h"

#include <cstddef>

namespace Ombrix::DropShadow {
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

// Integer sliders share the popup's kind: both carry one 32-bit integer.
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

constexpr ParamSpec Percent(auto&& name, uint32_t hostIndex, double dflt, double max = 100.0)
{
    return Float(name, hostIndex, dflt, 0.0, max, 0.0, 100.0);
}

constexpr ParamSpec Checkbox(auto&& name, uint32_t hostIndex)
{
    return Spec(name, kParamCheckbox, hostIndex, SlotBool(false));
}

constexpr ParamSpec Angle(auto&& name, uint32_t hostIndex, double degrees)
{
    return Spec(name, kParamAngle, hostIndex, SlotDouble(degrees));
}

constexpr ParamSpec Layer(auto&& name, uint32_t hostIndex)
{
    return Spec(name, kParamLayer, hostIndex);
}

}  // namespace

constinit const ParamSpec kDropShadowParamTable[kDropShadowParamCount] = {
    Popup("Mode", 1, 2, 2),
    Popup("Translucent Mode", 2, 2, 3),
    IntSlider("Neighbor", 3, 5, 1, 1000, 1, 10),
    Percent("Threshold", 4, 0.0),
    Percent("Threshold Softness", 5, 20.0),
    Percent("Criterial Opacity", 6, 100.0),
    Angle("Direction", 7, 135.0),
    Float("Distance", 8, 5.0, -30000.0, 30000.0, 0.0, 150.0),
    Float("Softness", 9, 0.0, 0.0, 500.0, 0.0, 100.0),
    Popup("Color Type", 11, 1, 2),
    Spec("Color", kParamColor, 12, SlotColor(0.0f, 0.0f, 0.0f)),
    Angle("Hue", 13, 0.0),
    Percent("Lightness", 14, 100.0, 10000.0),
    Percent("Saturation", 15, 100.0, 10000.0),
    Percent("Opacity", 16, 100.0, 10000.0),
    Layer("Texture", 19),
    Spec("Texture Position", kParamPoint, 20, SlotPoint(50.0, 50.0)),
    Checkbox("Align with Bounding Box", 21),
    Percent("Texture Scale", 22, 100.0, 10000.0),
    Angle("Texture Rotation", 23, 0.0),
    Percent("Texture Opacity", 24, 100.0),
    Popup("Texture Blending Mode", 25, 3, 22),
    Popup("Texture Wrap", 26, 3, 4),
    Checkbox("Shadow Only", 28),
    Layer("Alt Source", 29),
};

}  // namespace Ombrix::DropShadow
