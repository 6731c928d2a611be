/*
 * Turns a neighbour count into a pixel radius scaled by the downsample factor, and fills a
 * TranslucentCriteria with either neighbour maxima or per-part maxima, chosen by its mode; any
 * other mode returns PF_Err_NONE and computes nothing.
 */
#include "pixelops/translucent.h"

#include <algorithm>
#include <cmath>

#include "pixelops/neighbor_max.h"

namespace Ombrix {

int32_t TranslucentRadius(int32_t neighbor, double downsample_x)
{
    // Adding 0.5 before truncation rounds to nearest: neighbor 3 at downsample 0.5 gives 1.5 + 0.5
    // = 2.0, so radius 2.
    const double r = double(neighbor) * downsample_x + 0.5;
    if (!(r >= 1.0)) return 1;                 // also NaN
    // Clamps before the cast, since converting a double beyond the int32_t range is undefined.
    if (r >= 2147483647.0) return 2147483647;
    return int32_t(r);
}

PF_Err ComputeTranslucentCriterion(TranslucentCriteria& criteria, PF_InData* in_data,
                                   AEGP_SuiteHandler* suites, uint32_t depth,
                                   PF_EffectWorld* source, const PixelRect& rect, bool whole_world)
{
    switch (criteria.mode) {
    case kTranslucentNeighbor:
        // A negative radius is passed as 0 instead of wrapping to a huge unsigned value.
        return ComputeNeighborMax(in_data, suites, depth, source, rect,
                                  uint32_t(std::max(criteria.radius, 0)), criteria.neighbor_maxima);
    case kTranslucentParts:
        // With whole_world set, the rect overload is skipped and all of source is scanned.
        if (whole_world)
            ComputePartMaxima(depth, source, criteria.part_labels, criteria.part_maxima);
        else
            ComputePartMaxima(depth, source, rect, criteria.part_labels, criteria.part_maxima);
        return PF_Err_NONE;
    default: return PF_Err_NONE;
    }
}

}  // namespace Ombrix
