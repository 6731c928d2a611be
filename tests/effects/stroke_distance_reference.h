// A deliberately plain chamfer transform for the tests: every pixel walks
// its whole mask half with bounds checks, exactly as the transform is
// described, with no row-at-once tricks. The production transform must give
// the same bits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "framework/pixels/pixel.h"
#include "stroke_test_world.h"

namespace Ombrix::Testing {

// Result of the reference transform. rect is the grown region. distances and nearest hold one
// entry per pixel of that region in row-major order. nearest is the field index of the inside
// pixel whose seed the distance came from.
struct ReferenceField {
    PixelRect rect{};
    std::vector<float> distances;
    std::vector<uint32_t> nearest;
};

// One mask step: the neighbour at (dx, dy) from the current pixel, and the cost added to that
// neighbour's distance.
struct ReferenceOffset {
    int dx, dy;
    float weight;
};

// Weight of a mask step by its absolute offsets, 0 when the mask lacks it.
inline float ReferenceWeight(bool large, int ax, int ay)
{
    // Sorting so that ax >= ay lets one check serve both orientations. For example, (1, 2) becomes
    // (2, 1) and gets the same weight.
    if (ax < ay) std::swap(ax, ay);
    if (ax == 1 && ay == 0) return 1.0f;
    if (ax == 1 && ay == 1) return large ? 1.407f : 1.41f;
    if (ax == 2 && ay == 1) return large ? 2.22f : 2.1969f;
    if (large && ax == 3 && ay == 1) return 3.13487f;
    return 0.0f;
}

// Offsets of one mask half in the order they are tried: the forward half's
// rows from the top, each from the left, then (-1, 0); the backward half's
// (+1, 0) first, then its rows from the top, each from the left.
inline std::vector<ReferenceOffset> ReferenceHalf(bool large, bool forward)
{
    // r is the mask's reach: 2 for the small mask, 3 for the large one. Offsets whose weight is 0
    // are dropped, so (2, 2), for example, never appears.
    const int r = large ? 3 : 2;
    std::vector<ReferenceOffset> half;
    if (!forward) half.push_back({+1, 0, 1.0f});
    // The forward half takes rows -r..-1, which are already final when scanning top-down and left
    // to right. The backward half takes rows 1..r, which are final when scanning bottom-up and
    // right to left.
    for (int dy = forward ? -r : 1; dy <= (forward ? -1 : r); ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (float w = ReferenceWeight(large, std::abs(dx), std::abs(dy)); w > 0.0f)
                half.push_back({dx, dy, w});
    if (forward) half.push_back({-1, 0, 1.0f});
    return half;
}

// Scales a channel to the 0..1 range by depth. Float channels pass through unchanged.
template <class Traits>
float ReferenceUnit(typename Traits::Channel a)
{
    if constexpr (std::is_same_v<Traits, Depth8>) return float(a) / 255.0f;
    else if constexpr (std::is_same_v<Traits, Depth16>) return float(a) * (1.0f / 32768.0f);
    else return a;
}

template <class Traits>
bool ReferenceInside(typename Traits::Channel a, double t)
{
    // The threshold is clamped to 0..1 first. Integer depths then compare against truncated levels
    // with a floor, so a zero threshold still needs some alpha. For 8-bit, t = 0.5 gives
    // trunc(127.5) = 127, and t = 0 gives 1.
    t = t > 0.0 ? (t < 1.0 ? t : 1.0) : 0.0;
    if constexpr (std::is_same_v<Traits, Depth8>) {
        return int(a) >= std::max(int(std::trunc(t * 255.0)), 1);
    } else if constexpr (std::is_same_v<Traits, Depth16>) {
        return int(a) >= std::max(int(std::trunc(t * 32768.0)), 64);
    } else {
        return a >= std::max(float(t), 0.0019607844f);
    }
}

template <class Traits>
float ReferenceSeed(const TestWorld<Traits>& world, int x, int y)
{
    // The seed is how far the pixel sits below its brightest neighbour, taken only where some
    // neighbour is nearly transparent.
    const float a = ReferenceUnit<Traits>(world.Alpha(x, y));
    float m = 0.0f;
    bool borders = false;
    for (int ny = y - 1; ny <= y + 1; ++ny) {
        for (int nx = x - 1; nx <= x + 1; ++nx) {
            if ((nx == x && ny == y) || nx < 0 || ny < 0 || nx >= world.Width() ||
                ny >= world.Height())
                continue;
            const float v = ReferenceUnit<Traits>(world.Alpha(nx, ny));
            if (v > m) m = v;
            if (v < 0.0019607844f) borders = true;
        }
    }
    // For example, a = 0.25 with m = 1 gives s = 0.75. An alpha above every neighbour clamps to 0,
    // and a NaN result seeds at 0.
    if (!borders || !(m >= 0.0019607844f)) return 0.0f;
    const float s = 1.0f - a / m;
    if (std::isnan(s)) return 0.0f;
    return std::min(std::max(s, 0.0f), 1.0f);
}

template <class Traits>
ReferenceField ReferenceChamfer(const TestWorld<Traits>& world, bool large, double size,
                                double threshold, PixelRect rect)
{
    // This is the growth margin: size 3.0 gives trunc(4.5) = 4, and size 10 gives 11.
    const int g = int(std::trunc(size + 1.5));
    ReferenceField f;
    // Grown and clamped to the world; sides that cross stay within its range.
    f.rect = {std::clamp(rect.left - g, 0, world.Width()), std::clamp(rect.top - g, 0, world.Height()),
              std::clamp(rect.right + g, 0, world.Width()), std::clamp(rect.bottom + g, 0, world.Height())};
    // If the clamped sides cross, the width or height is 0 and both vectors are empty.
    const int w = std::max(f.rect.right - f.rect.left, 0);
    const int h = std::max(f.rect.bottom - f.rect.top, 0);
    f.distances.assign(std::size_t(w) * h, -1.0f);
    f.nearest.assign(std::size_t(w) * h, 0x12345678u);
    auto index = [&](int x, int y) { return std::size_t(y) * w + x; };
    auto inside = [&](int x, int y) {
        return ReferenceInside<Traits>(world.Alpha(f.rect.left + x, f.rect.top + y), threshold);
    };

    // Done before the passes because the forward pass writes only the distance of inside pixels
    // and never their nearest entry.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside(x, y)) f.nearest[index(x, y)] = uint32_t(index(x, y));

    const auto forward = ReferenceHalf(large, true);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (inside(x, y)) {
                f.distances[index(x, y)] = ReferenceSeed(world, f.rect.left + x, f.rect.top + y);
                continue;
            }
            // best starts above any reachable sum. With no in-bounds neighbour, as for an outside
            // top-left pixel, it stays 1e10 and from keeps 0xFFFFFFFF.
            float best = 1e10f;
            uint32_t from = 0xFFFFFFFFu;
            for (const auto& o : forward) {
                const int sx = x + o.dx, sy = y + o.dy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                const float c = f.distances[index(sx, sy)] + o.weight;
                // The strict < keeps the earliest offset on ties, so the half's order decides the
                // nearest source.
                if (c < best) best = c, from = f.nearest[index(sx, sy)];
            }
            f.distances[index(x, y)] = best;
            f.nearest[index(x, y)] = from;
        }
    }
    const auto backward = ReferenceHalf(large, false);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = w - 1; x >= 0; --x) {
            float& d = f.distances[index(x, y)];
            // Seeds lie in 0..1, so inside pixels, and any distance of 1 or less, are left as they
            // are.
            if (!(d > 1.0f)) continue;
            for (const auto& o : backward) {
                const int sx = x + o.dx, sy = y + o.dy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                const float c = f.distances[index(sx, sy)] + o.weight;
                // A pixel may take a neighbour lowered earlier in this same pass, carrying its
                // nearest source along.
                if (c < d) d = c, f.nearest[index(x, y)] = f.nearest[index(sx, sy)];
            }
        }
    }
    return f;
}

}  // namespace Ombrix::Testing
