// --region: rendering one rectangle of the layer, as a host does that shows
// only part of it.
#pragma once

#include <string>

#include "hostemu/image.h"

namespace ombrix_render {

struct Region {
    int x = 0, y = 0, width = 0, height = 0;
};

// Parses "x,y,w,h" (whole numbers) for a rendered layer of layer_width x
// layer_height pixels: the rectangle must have pixels and lie inside it.
// False with a message naming the problem otherwise.
bool ParseRegion(const std::string& text, int layer_width, int layer_height, Region* region,
                 std::string* error);

// The region's pixels of a rendered output placed by its origin; what the
// output does not cover is transparent.
hostemu::Image CropToRegion(const hostemu::Image& out, const Region& region);

}  // namespace ombrix_render
