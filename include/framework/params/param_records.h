// Makers of static table records, so that a plug-in's table reads as one
// line per parameter. Each maker fills the slots its kind uses and leaves
// the others zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/params/params.h"

namespace Ombrix::ParamRecords {

template <std::size_t N>
constexpr ParamSpec Spec(const char (&name)[N], ParamKind kind, uint32_t host_index,
                         ParamSlot dflt = SlotNone(), ParamSlot min = SlotNone(),
                         ParamSlot max = SlotNone(), ParamSlot slider_min = SlotNone(),
                         ParamSlot slider_max = SlotNone())
{
    static_assert(N <= 32, "a parameter name holds at most 31 characters");
    ParamSpec spec{{}, kind, host_index, dflt, min, max, slider_min, slider_max};
    for (std::size_t i = 0; i < N; ++i) spec.name[i] = name[i];
    return spec;
}

// A popup's minimum and maximum are its first and last item numbers, its
// default a 1-based item.
constexpr ParamSpec Popup(auto&& name, uint32_t host_index, int32_t dflt, int32_t items)
{
    return Spec(name, kParamPopup, host_index, SlotInt(dflt), SlotInt(1), SlotInt(items));
}

// Integer sliders share the popup's kind: both carry one 32-bit integer.
constexpr ParamSpec IntSlider(auto&& name, uint32_t host_index, int32_t dflt, int32_t min,
                              int32_t max, int32_t slider_min, int32_t slider_max)
{
    return Spec(name, kParamPopup, host_index, SlotInt(dflt), SlotInt(min), SlotInt(max),
                SlotInt(slider_min), SlotInt(slider_max));
}

constexpr ParamSpec Float(auto&& name, uint32_t host_index, double dflt, double min, double max,
                          double slider_min, double slider_max)
{
    return Spec(name, kParamFloat, host_index, SlotDouble(dflt), SlotDouble(min),
                SlotDouble(max), SlotDouble(slider_min), SlotDouble(slider_max));
}

// A percentage whose slider runs from 0 to 100; the value may go up to max.
constexpr ParamSpec Percent(auto&& name, uint32_t host_index, double dflt, double max = 100.0)
{
    return Float(name, host_index, dflt, 0.0, max, 0.0, 100.0);
}

// Time in seconds of a colour ramp sampled over time.
constexpr ParamSpec Seconds(auto&& name, uint32_t host_index, double dflt)
{
    return Float(name, host_index, dflt, -3000.0, 3000.0, -10.0, 10.0);
}

constexpr ParamSpec Checkbox(auto&& name, uint32_t host_index)
{
    return Spec(name, kParamCheckbox, host_index, SlotBool(false));
}

constexpr ParamSpec Angle(auto&& name, uint32_t host_index, double degrees = 0.0)
{
    return Spec(name, kParamAngle, host_index, SlotDouble(degrees));
}

constexpr ParamSpec Layer(auto&& name, uint32_t host_index)
{
    return Spec(name, kParamLayer, host_index);
}

constexpr ParamSpec Color(auto&& name, uint32_t host_index, float r, float g, float b)
{
    return Spec(name, kParamColor, host_index, SlotColor(r, g, b));
}

// A point's default is in percent of the layer's width and height; the
// host gives its value in layer pixels.
constexpr ParamSpec Point(auto&& name, uint32_t host_index, double x, double y)
{
    return Spec(name, kParamPoint, host_index, SlotPoint(x, y));
}

}  // namespace Ombrix::ParamRecords
