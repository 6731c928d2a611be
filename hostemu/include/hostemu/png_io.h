// PNG files in and out of host images.
#pragma once

#include <string>

#include "hostemu/image.h"

namespace hostemu {

// Reads any PNG (grey, palette, with or without alpha, 8 or 16 bits) as an
// image of the given depth. False with a message when it cannot.
bool ReadPng(const std::string& path, Depth depth, Image* image, std::string* error);
// Writes 8-bit channels for 8-bit images and 16-bit channels otherwise
// (float clamped to 0..1).
bool WritePng(const std::string& path, const Image& image, std::string* error);

}  // namespace hostemu
