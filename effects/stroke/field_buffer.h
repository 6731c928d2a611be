// Storage of the stroke's per-pixel fields (distances, nearest sources).
//
// The fields cover the layer's grown bounding box, tens of megabytes at large
// frame sizes, and the transform writes every element before any is read.
// They come from the module's scratch memory, kept from one frame to the
// next, and new elements are left uninitialised (a plain vector would zero
// them all on one thread first).
#pragma once

#include <cstdint>

#include "framework/pixels/scratch_memory.h"

namespace Ombrix {

template <class T>
using FieldBuffer = ScratchVector<T>;

// Distances of the field, one per pixel, row-major.
using FieldDistances = FieldBuffer<float>;
// Nearest inside pixels of the field, one per pixel, row-major.
using FieldNearest = FieldBuffer<uint32_t>;

}  // namespace Ombrix
