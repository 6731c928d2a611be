// The stroke's parameter table.
#include "stroke_params.h"

#include "framework/param_records.h"

namespace Ombrix::Stroke {
using namespace ParamRecords;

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
    Color("Color", 12, 1.0f, 0.0f, 0.0f),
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
    Point("Texture Position", 28, 50.0, 50.0),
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
