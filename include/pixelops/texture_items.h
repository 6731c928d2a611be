// The items of the texture group's two popups, as text for the host and as
// the values the render reads.
#pragma once

#include <cstdint>

namespace Ombrix {

// Popup item texts, "|"-separated; "(-" is the host's separator item and
// counts as an item.
inline constexpr const char* kTextureBlendingModeItems =
    "None|(-|Normal|(-|Add|Multiply|Screen|Overlay|Soft Light|Hard Light|(-|Color Dodge|"
    "Color Burn|(-|Darken|Lighten|Difference|Exclusion|(-|Hue|Saturation|Luminosity";
inline constexpr const char* kTextureWrapItems = "None|Edge|Repeat|Mirror";

// Popup values (1-based items); the blending items are turned into blend
// modes by the texture code.
enum TextureBlendItem : int32_t { kTextureBlendNone = 1, kTextureBlendNormal = 3,
                                  kTextureBlendLuminosity = 22 };
enum TextureWrapItem : int32_t { kTextureWrapNone = 1, kTextureWrapEdge = 2, kTextureWrapRepeat = 3,
                                 kTextureWrapMirror = 4 };

}  // namespace Ombrix
