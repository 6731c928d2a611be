// Resampling of a world through a scale-and-offset matrix, composited onto a
// destination: the work of transform_world.
#pragma once

#include "ae_effect.h"
#include "hostemu/image.h"
#include "transfer_modes.h"

namespace hostemu::detail {

// One axis of the map from source to destination coordinates:
// destination = source x scale + offset.
struct AxisMap {
    double scale = 1.0;
    double offset = 0.0;
};

// Reads a 3 x 3 matrix (row vectors: (x, y, 1) times the matrix) as two axis
// maps from source to destination; src_to_dst false means the matrix maps
// destination to source. PF_Err_BAD_CALLBACK_PARAM for entries that are not
// finite or a singular map; PF_Err_INVALID_CALLBACK for rotation, shear or
// projective, which this host does not resample.
PF_Err ReadAxisMaps(const PF_FloatMatrix& matrix, bool src_to_dst, AxisMap* x, AxisMap* y);

// Resamples src into the destination pixels of rect (inside dst) and
// composites them by op. Coordinates are areas: source pixel (i, j) covers
// [i, i + 1) x [j, j + 1). High quality averages the source over each
// destination pixel's footprint (a box when shrinking, which is bilinear
// interpolation when enlarging, clamped at the source's edges); low quality
// takes the source pixel under the destination pixel's centre. Colours are
// weighted by alpha; outside the source is transparent. Both worlds have the
// given depth.
void ResampleWorld(Depth depth, bool high_quality, const PF_EffectWorld& src, const AxisMap& x,
                   const AxisMap& y, const PF_Rect& rect, PF_EffectWorld& dst, const CompositeOp& op);

}  // namespace hostemu::detail
