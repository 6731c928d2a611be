// Cutting a job's extent into the stripes of one run.
#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/pixels/pixel.h"

namespace Ombrix {

// Stripe i of n: rows top + H i / n to top + H (i + 1) / n of the extent
// (columns when columns is set), H = max(bottom - top, 0). The stripes of
// one run tile the extent without gaps or overlaps; with more stripes than
// rows some are empty. The other axis passes through unchanged. False
// (no work) for an i outside 0..n-1.
inline bool SplitStripe(const PixelRect& extent, int32_t i, int32_t n, bool columns,
                        PixelRect* stripe)
{
    if (n < 1 || i < 0 || i >= n) return false;
    *stripe = extent;
    const int64_t start = columns ? extent.left : extent.top;
    const int64_t end = columns ? extent.right : extent.bottom;
    const int64_t size = std::max<int64_t>(end - start, 0);
    const int32_t from = int32_t(start + size * i / n);
    const int32_t to = int32_t(start + size * (int64_t(i) + 1) / n);
    if (columns) {
        stripe->left = from;
        stripe->right = to;
    } else {
        stripe->top = from;
        stripe->bottom = to;
    }
    return true;
}

}  // namespace Ombrix
