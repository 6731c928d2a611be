// The pattern overlay's parameter table.
#include "pattern_params.h"

#include <cstddef>

namespace Ombrix::PatternOverlay {
namespace {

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

// A popup's minimum and maximum are its first and last item numbers.
constexpr ParamSpec Popup(auto&& name, uint32_t host_index, int32_t dflt, int32_t items)
{
    return Spec(name, kParamPopup, host_index, SlotInt(dflt), SlotInt(1), SlotInt(items),
                SlotInt(0), SlotInt(0));
}

constexpr ParamSpec Float(auto&& name, uint32_t host_index, double dflt, double min, double max,
                          double slider_min, double slider_max)
{
    return Spec(name, kParamFloat, host_index, SlotDouble(dflt), SlotDouble(min),
                SlotDouble(max), SlotDouble(slider_min), SlotDouble(slider_max));
}

constexpr ParamSpec Angle(auto&& name, uint32_t host_index)
{
    return Spec(name, kParamAngle, host_index, SlotDouble(0), SlotDouble(0), SlotDouble(0),
                SlotDouble(0), SlotDouble(0));
}

}  // namespace

const ParamSpec kPatternParamTable[kPatternParamCount] = {
    Popup("Pattern", 1, kPatternFromLayer, 2),
    Spec("Pattern Layer", kParamLayer, 2),
    Spec("Pat Index", kParamPopup, 4, SlotInt(0), SlotInt(0), SlotInt(10000), SlotInt(0),
         SlotInt(10)),
    Spec("Nearest Neighbor", kParamCheckbox, 5, SlotBool(false)),
    Popup("Color Correction", 7, kCorrectNone, 4),
    Spec("Color", kParamColor, 8, SlotColor(1.0f, 0.0f, 0.0f)),
    Angle("Hue", 9),
    Float("Lightness", 10, 100.0, 0.0, 10000.0, 0.0, 200.0),
    Float("Saturation", 11, 100.0, 0.0, 10000.0, 0.0, 200.0),
    Spec("Position", kParamPoint, 14, SlotPoint(50.0, 50.0)),
    Spec("Align with Bounding Box", kParamCheckbox, 15, SlotBool(false)),
    Float("Scale", 16, 100.0, 0.0, 10000.0, 0.0, 100.0),
    Angle("Rotation", 17),
    Float("Opacity", 18, 100.0, 0.0, 100.0, 0.0, 100.0),
    Popup("Blending Mode", 19, 3, 33),
    Popup("Wrap", 20, kWrapItemRepeat, 4),
    Float("Overlap", 21, 0.0, 0.0, 100.0, 0.0, 50.0),
    Spec("Mask ", kParamLayer, 23),
    Spec("Alt Source", kParamLayer, 24),
    Popup("Composite", 26, kCompositeBehind, 3),
    Float("Composite Opacity", 27, 100.0, 0.0, 100.0, 0.0, 100.0),
    Popup("Composite Blending Mode", 28, 1, 31),
};

}  // namespace Ombrix::PatternOverlay
