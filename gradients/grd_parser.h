// The action-descriptor grammar of a gradient list. Every function reads a
// fixed nesting depth (no recursion) and every loop consumes bytes, so the
// work is bounded by the size of the stream.
#pragma once

#include <cstdint>
#include <vector>

#include "gradients/grd.h"
#include "grd_stream.h"

namespace Ombrix {

// Key "GrdL", type code "VlLs", u32 count.
bool ReadListHeader(GrdStream& stream, uint32_t& count);
// A list header followed by count elements, each type code "long" and a u32.
bool ReadLongList(GrdStream& stream, std::vector<uint32_t>& values);

// One gradient entry of the list.
bool ParseGradient(GrdStream& stream, Grd& grd);
// The whole "Clrs" list: count, then each "Clrt" stop.
bool ParseColorStop(GrdStream& stream, std::vector<GrdColorStop>& stops);
// The items of one "Clrt" descriptor.
bool ParseColor(GrdStream& stream, uint32_t item_count, GrdColorStop& stop);
// The whole "Trns" list.
bool ParseTransparencyStop(GrdStream& stream, std::vector<GrdTransparencyStop>& stops);

}  // namespace Ombrix
