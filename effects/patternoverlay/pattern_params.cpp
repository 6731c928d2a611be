// The pattern overlay's parameter table.
#include "pattern_params.h"

#include "framework/param_records.h"

namespace Ombrix::PatternOverlay {
using namespace ParamRecords;

const ParamSpec kPatternParamTable[kPatternParamCount] = {
    Popup("Pattern", 1, kPatternFromLayer, 2),
    Layer("Pattern Layer", 2),
    IntSlider("Pat Index", 4, 0, 0, 10000, 0, 10),
    Checkbox("Nearest Neighbor", 5),
    Popup("Color Correction", 7, kCorrectNone, 4),
    Color("Color", 8, 1.0f, 0.0f, 0.0f),
    Angle("Hue", 9),
    Float("Lightness", 10, 100.0, 0.0, 10000.0, 0.0, 200.0),
    Float("Saturation", 11, 100.0, 0.0, 10000.0, 0.0, 200.0),
    Point("Position", 14, 50.0, 50.0),
    Checkbox("Align with Bounding Box", 15),
    Float("Scale", 16, 100.0, 0.0, 10000.0, 0.0, 100.0),
    Angle("Rotation", 17),
    Float("Opacity", 18, 100.0, 0.0, 100.0, 0.0, 100.0),
    Popup("Blending Mode", 19, 3, 33),
    Popup("Wrap", 20, kWrapItemRepeat, 4),
    Float("Overlap", 21, 0.0, 0.0, 100.0, 0.0, 50.0),
    Layer("Mask ", 23),
    Layer("Alt Source", 24),
    Popup("Composite", 26, kCompositeBehind, 3),
    Float("Composite Opacity", 27, 100.0, 0.0, 100.0, 0.0, 100.0),
    Popup("Composite Blending Mode", 28, 1, 31),
};

}  // namespace Ombrix::PatternOverlay
