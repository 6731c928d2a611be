// How the distance field reads the source world: which pixels count as inside
// the layer, and the fractional starting distance of an inside pixel on a
// soft edge. One body for the three pixel depths, over the depth traits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "host_sdk.h"
#include "framework/pixels/pixel.h"

namespace Ombrix {

template <class Traits>
inline constexpr bool kIsFloatDepth = std::is_same_v<typename Traits::Channel, float>;

// Alpha values are compared in the channel's own units: integers for 8 and
// 16 bits, floats for float pixels.
template <class Traits>
using AlphaLevel = std::conditional_t<kIsFloatDepth<Traits>, float, int32_t>;

// The alpha from which a pixel is inside, from the threshold t in 0..1. A
// NaN threshold is taken as 0, the most permissive level.
template <class Traits>
AlphaLevel<Traits> InsideLevel(double t)
{
    t = t > 0.0 ? (t < 1.0 ? t : 1.0) : 0.0;
    if constexpr (std::is_same_v<Traits, Depth8>) {
        const auto level = int32_t(std::trunc(t * 255.0));
        return level > 1 ? level : 1;
    } else if constexpr (std::is_same_v<Traits, Depth16>) {
        const auto level = int32_t(std::trunc(t * 32768.0));
        return level > 64 ? level : 64;
    } else {
        const float level = float(t);
        return level > kPresentAlphaFloat ? level : kPresentAlphaFloat;
    }
}

// Reads alpha from a source world and derives starting distances.
template <class Traits>
class ChamferSource {
public:
    using Channel = typename Traits::Channel;
    using Level = AlphaLevel<Traits>;

    ChamferSource(const PF_EffectWorld* world, double threshold)
        : world_(world), width_(world->width), height_(world->height),
          inside_(InsideLevel<Traits>(threshold)), transparentBelow_(TransparentBelow())
    {
    }

    const typename Traits::Pixel* Row(int32_t y) const { return RowOf<Traits>(world_, y); }

    // NaN float alpha is never inside.
    bool Inside(Channel alpha) const { return Level(alpha) >= inside_; }

    // What Classify says of a pixel.
    enum : uint8_t {
        kOutside = 0,
        kInsideAtZero = 1,   // inside, bordering no transparent pixel: starts at 0
        kInsideEdge = 2,     // inside and bordering transparency: starts at Seed
    };
    static constexpr int32_t kMaxRun = 512;

    // Classifies the pixels (left + i, y), i in [0, count), count at most
    // kMaxRun, into kind[i], and returns how many are kInsideEdge. Whole runs
    // of pixels are classified at once from per-column flags, so the full
    // Seed is left for the few inside pixels on an edge.
    int32_t Classify(int32_t y, int32_t left, int32_t count, uint8_t* kind) const
    {
        const auto* mid = Row(y);
        // For world columns left - 1 .. left + count (index c - left + 1;
        // columns outside the world count as not transparent): vertical when
        // the pixel above or below is transparent, any when that or the
        // pixel itself is.
        uint8_t vertical[kMaxRun + 2], any[kMaxRun + 2];
        const int32_t base = left - 1;
        const int32_t first = std::max(left - 1, 0), last = std::min(left + count + 1, width_);
        vertical[0] = any[0] = vertical[count + 1] = any[count + 1] = 0;
        for (int32_t c = first; c < last; ++c) vertical[c - base] = 0;
        if (y > 0) {
            const auto* up = Row(y - 1);
            for (int32_t c = first; c < last; ++c) vertical[c - base] |= up[c].alpha < transparentBelow_;
        }
        if (y + 1 < height_) {
            const auto* down = Row(y + 1);
            for (int32_t c = first; c < last; ++c) vertical[c - base] |= down[c].alpha < transparentBelow_;
        }
        for (int32_t c = first; c < last; ++c)
            any[c - base] = vertical[c - base] | (mid[c].alpha < transparentBelow_);
        int32_t edges = 0;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t inside = Inside(mid[left + i].alpha);
            const uint8_t borders = any[i] | vertical[i + 1] | any[i + 2];
            kind[i] = uint8_t(inside + (inside & borders));
            edges += inside & borders;
        }
        return edges;
    }

    // Starting distance of the inside pixel (x, y): 0 unless it borders a
    // transparent neighbour, else how much less opaque it is than its most
    // opaque neighbour (1 - a / m), in 0..1. Neighbours outside the world are
    // skipped; NaN neighbours neither border nor raise m.
    float Seed(int32_t x, int32_t y) const
    {
        Channel most = 0;
        bool borders = false;
        auto look = [&](Channel v) {
            if (v > most) most = v;
            if (v < transparentBelow_) borders = true;
        };
        if (x > 0 && y > 0 && x + 1 < width_ && y + 1 < height_) {
            const auto* up = Row(y - 1) + x;
            const auto* mid = Row(y) + x;
            const auto* down = Row(y + 1) + x;
            look(up[-1].alpha), look(up[0].alpha), look(up[1].alpha);
            look(mid[-1].alpha), look(mid[1].alpha);
            look(down[-1].alpha), look(down[0].alpha), look(down[1].alpha);
        } else {
            for (int32_t ny = y - 1; ny <= y + 1; ++ny) {
                if (ny < 0 || ny >= height_) continue;
                const auto* row = Row(ny);
                for (int32_t nx = x - 1; nx <= x + 1; ++nx) {
                    if (nx < 0 || nx >= width_ || (nx == x && ny == y)) continue;
                    look(row[nx].alpha);
                }
            }
        }
        if (!borders) return 0.0f;
        // Normalising is monotone, so the largest normalised alpha is the
        // normalised largest channel value.
        const float m = Traits::ToUnit(most);
        if (!(m >= kPresentAlphaFloat)) return 0.0f;
        const float seed = 1.0f - Traits::ToUnit(Row(y)[x].alpha) / m;
        // An infinite float alpha over an infinite neighbour gives NaN: 0.
        return seed > 0.0f ? (seed < 1.0f ? seed : 1.0f) : 0.0f;
    }

private:
    // The smallest channel value whose normalised alpha is not transparent;
    // for float pixels the level itself.
    static Channel TransparentBelow()
    {
        if constexpr (kIsFloatDepth<Traits>) {
            return kPresentAlphaFloat;
        } else {
            uint32_t v = 0;
            while (Traits::ToUnit(Channel(v)) < kPresentAlphaFloat) ++v;
            return Channel(v);
        }
    }

    const PF_EffectWorld* world_;
    int32_t width_, height_;
    Level inside_;
    Channel transparentBelow_;
};

}  // namespace Ombrix
