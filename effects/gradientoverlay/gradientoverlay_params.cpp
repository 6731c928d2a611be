// The gradient overlay's parameter table.
#include "gradientoverlay_params.h"

#include "framework/param_records.h"

namespace Ombrix::GradientOverlay {
using namespace ParamRecords;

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
    Layer("Layer", 19),
    IntSlider("Grd Index", 21, 0, 0, 10000, 0, 10),
    Checkbox("Reverse", 22),
    Popup("Blending Mode", 23, 17, 32),
    Percent("Global Opacity", 24, 100.0),
};

}  // namespace Ombrix::GradientOverlay
