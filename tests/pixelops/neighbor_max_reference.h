// The neighbourhood maximum's reference for its tests: a brute-force scan
// of each pixel's window over the alpha the filter compares.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/pixels/pixel.h"
#include "framework/pixels/scratch_memory.h"
#include "pixelops/neighbor_max.h"
#include "test_world.h"

namespace Ombrix::Test {

// The alpha the filter compares, as the float it delivers.
inline float Quantised(const PF_Pixel8& p) { return float(p.alpha) / 255.0f; }
inline float Quantised(const PF_Pixel16& p) { return float(p.alpha) * (1.0f / 32768.0f); }
inline float Quantised(const PF_PixelFloat& p)
{
    const float q = p.alpha * 32768.0f + 0.5f;
    if (!(q >= 0.0f)) return 0.0f;
    if (q > 32768.0f) return 1.0f;
    return std::trunc(q) * (1.0f / 32768.0f);
}

// The maxima of a depth as the 0..1 floats they stand for, in order; any
// value held for another depth shows as a surplus.
inline ScratchVector<float> Units(const NeighborMaxima& m, uint32_t depth)
{
    ScratchVector<float> out;
    if (depth == kDepth8) {
        for (NeighborCell8 c : m.cells8) out.push_back(NeighborMaxUnit(c));
        for (std::size_t i = 0; i < m.cells16.size(); ++i) out.push_back(-1.0f);
    } else {
        for (NeighborCell16 c : m.cells16) out.push_back(NeighborMaxUnit(c));
        for (std::size_t i = 0; i < m.cells8.size(); ++i) out.push_back(-1.0f);
    }
    return out;
}

template <class Traits>
ScratchVector<float> BruteForce(const TestWorld<Traits>& w, const PixelRect& r, int64_t radius)
{
    ScratchVector<float> out;
    for (int64_t y = r.top; y < r.bottom; ++y) {
        for (int64_t x = r.left; x < r.right; ++x) {
            float m = 0.0f;
            // A pixel outside the world has no neighbourhood; inside, the
            // window is cut at the world's edges.
            const bool inside = x >= 0 && y >= 0 && x < w.world.width && y < w.world.height;
            const int64_t y0 = std::max<int64_t>(y - radius, 0);
            const int64_t y1 = std::min<int64_t>(y + radius, w.world.height - 1);
            const int64_t x0 = std::max<int64_t>(x - radius, 0);
            const int64_t x1 = std::min<int64_t>(x + radius, w.world.width - 1);
            for (int64_t yy = y0; inside && yy <= y1; ++yy)
                for (int64_t xx = x0; xx <= x1; ++xx)
                    m = std::max(m, Quantised(w.At(int32_t(xx), int32_t(yy))));
            out.push_back(m);
        }
    }
    return out;
}

}  // namespace Ombrix::Test
