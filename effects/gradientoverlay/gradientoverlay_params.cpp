// The gradient overlay's parameter table.
#include "gradientoverlay_params.h"

#include <cstddef>

namespace Ombrix::GradientOverlay {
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

constexpr ParamSpec Float(auto&& name, uint32_t hostIndex, double dflt, double min, double max,
                          double sliderMin, double sliderMax)
{
    return Spec(name, kParamFloat, hostIndex, SlotDouble(dflt), SlotDouble(min), SlotDouble(max),
                SlotDouble(sliderMin), SlotDouble(sliderMax));
}

constexpr ParamSpec Percent(auto&& name, uint32_t hostIndex, double dflt)
{
    return Float(name, hostIndex, dflt, 0.0, 100.0, 0.0, 100.0);
}

// Time in seconds of the colour ramp sampled over time.
constexpr ParamSpec Seconds(auto&& name, uint32_t hostIndex, double dflt)
{
    return Float(name, hostIndex, dflt, -3000.0, 3000.0, -10.0, 10.0);
}

constexpr ParamSpec Color(auto&& name, uint32_t hostIndex, float r, float g, float b)
{
    return Spec(name, kParamColor, hostIndex, SlotColor(r, g, b));
}

constexpr ParamSpec Checkbox(auto&& name, uint32_t hostIndex)
{
    return Spec(name, kParamCheckbox, hostIndex, SlotBool(false));
}

// Points are percentages of the layer's width and height.
constexpr ParamSpec Point(auto&& name, uint32_t hostIndex, double x, double y)
{
    return Spec(name, kParamPoint, hostIndex, SlotPoint(x, y));
}

}  // namespace

constinit const ParamSpec kGradientOverlayParamTable[kGradientOverlayParamCount] = {
    Popup("Style", 1, 1, 4),
    Point("Starting Point", 2, 50.0, 0.0),
    Point("Ending Point", 3, 50.0, 100.0),
    Checkbox("Align with Bounding Box", 4),
    Popup("Mode", 5, 1, 5),
    Color("Starting Color", 6, 1.0f, 0.0f, 0.0f),
    Percent("Starting Opacity", 7, 100.0),
    Color("Middle Color", 8, 1.0f, 1.0f, 0.0f),
    Percent("Middle Opacity", 9, 100.0),
    Color("Ending Color", 10, 1.0f, 1.0f, 1.0f),
    Percent("Ending Opacity", 11, 100.0),
    Percent("Smoothness", 12, 100.0),
    Color("Color", 13, 1.0f, 0.0f, 0.0f),
    Seconds("Color In Point (sec)", 14, 0.0),
    Seconds("Color Duration (sec)", 15, 1.0),
    Percent("Opacity", 16, 100.0),
    Seconds("Opacity In Point (sec)", 17, 0.0),
    Seconds("Opacity Duration (sec)", 18, 1.0),
    Spec("Layer", kParamLayer, 19),
    Spec("Grd Index", kParamPopup, 21, SlotInt(0), SlotInt(0), SlotInt(10000), SlotInt(0),
         SlotInt(10)),
    Checkbox("Reverse", 22),
    Popup("Blending Mode", 23, 17, 32),
    Percent("Global Opacity", 24, 100.0),
};

}  // namespace Ombrix::GradientOverlay
