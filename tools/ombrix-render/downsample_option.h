// --downsample: the resolution a render sees the layer at, one factor for
// both axes or, as a host's custom resolution sets them, one across and one
// down.
#pragma once

#include <string>

#include "hostemu/downsample.h"

namespace ombrix_render {

// The largest factor taken for either axis.
constexpr int kLargestDownsample = 64;

// "N" reduces both axes to 1/N; "X,Y" reduces the width to 1/X and the
// height to 1/Y. Each is a whole number from 1 to kLargestDownsample in
// the command's plain decimal form. False with a message naming the form
// otherwise.
bool ParseDownsample(const std::string& text, hostemu::Downsample* downsample, std::string* error);

}  // namespace ombrix_render
