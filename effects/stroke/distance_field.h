// The stroke's distance field: for every pixel of a rectangle around a layer's
// visible pixels, the chamfer distance in pixels to the layer's inside (opaque
// enough) pixels, optionally with the index of the inside pixel it came from.
//
// The transform runs once per render before the stroke jobs, on the render
// thread or shared over the host's threads; it reads only the source world's
// alpha channel.
#pragma once

#include <cstdint>
#include <vector>

#include "host_sdk.h"
#include "framework/pixels/pixel.h"
#include "chamfer_mask.h"
#include "distance_field_tiles.h"
#include "field_buffer.h"

namespace Ombrix {

// Distance of a pixel that no inside pixel reaches.
inline constexpr float kChamferUnreached = 1e10f;
// Nearest-source index of such a pixel.
inline constexpr uint32_t kNoNearestSource = 0xFFFFFFFFu;

// The plain transform. `rect` comes in as the source's alpha bounding box and
// goes out grown by trunc(size + 1.5) on every side, clamped to the world;
// `distances` is resized to the grown rectangle's pixel count (new elements
// are not cleared) and every element is written, row by row. `threshold`
// (0..1) is the alpha level that counts as inside.
template <class Traits, class Mask>
void ChamferDistance(const PF_EffectWorld* world, double size, double threshold, PixelRect& rect,
                     FieldDistances& distances);

// The same, also filling `nearest` with, for each pixel, the row-major index
// (within the grown rectangle) of the inside pixel whose distance it took, or
// kNoNearestSource.
template <class Traits, class Mask>
void ChamferDistanceNearest(const PF_EffectWorld* world, double size, double threshold,
                            PixelRect& rect, FieldDistances& distances,
                            FieldNearest& nearest);

// The same two on the given threads: the same distances and nearest sources
// whatever the threads (fields too small to share run on this thread).
template <class Traits, class Mask>
void ChamferDistance(const PF_EffectWorld* world, double size, double threshold, PixelRect& rect,
                     FieldDistances& distances, const FieldThreads& threads);
template <class Traits, class Mask>
void ChamferDistanceNearest(const PF_EffectWorld* world, double size, double threshold,
                            PixelRect& rect, FieldDistances& distances,
                            FieldNearest& nearest, const FieldThreads& threads);

// Strokes narrower than 5 pixels use the 5 x 5 mask, wider ones the 7 x 7
// mask (a NaN size takes the wider one).
inline bool UsesLargeChamferMask(double size) { return !(size < 5.0); }

}  // namespace Ombrix
