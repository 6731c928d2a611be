// The built-in sample layer: shapes with hard, soft and semi-transparent
// edges and holes, for renders without an input image.
#pragma once

#include "hostemu/image.h"

namespace hostemu {

constexpr int kSampleLayerWidth = 1280;
constexpr int kSampleLayerHeight = 720;

Image MakeSampleLayer(Depth depth, int width = kSampleLayerWidth,
                      int height = kSampleLayerHeight);

}  // namespace hostemu
