// The two-pass chamfer transform over a field's rectangle, in the form the
// processor runs best (chamfer_transform.cpp).
#pragma once

#include <cstdint>

#include "distance_field.h"

namespace Ombrix {

// Transforms the field of `field` (a rectangle inside `world`, which has
// pixels): distances (and nearest sources, where `nearest` is given) for
// its pixels row by row, on the threads where the field is large enough
// (threads null: on this thread).
template <class Traits, class Mask>
void RunChamferTransform(const PF_EffectWorld* world, double threshold, const PixelRect& field,
                         float* distances, uint32_t* nearest, const FieldThreads* threads);

}  // namespace Ombrix
