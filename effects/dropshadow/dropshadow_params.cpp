// The drop shadow's parameter table.
#include "dropshadow_params.h"

#include "framework/param_records.h"

namespace Ombrix::DropShadow {
using namespace ParamRecords;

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
    Color("Color", 12, 0.0f, 0.0f, 0.0f),
    Angle("Hue", 13, 0.0),
    Percent("Lightness", 14, 100.0, 10000.0),
    Percent("Saturation", 15, 100.0, 10000.0),
    Percent("Opacity", 16, 100.0, 10000.0),
    Layer("Texture", 19),
    Point("Texture Position", 20, 50.0, 50.0),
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
