#include <algorithm>

#include "framework/pixel.h"

namespace Ombrix {

namespace {

// The scans walk each row in memory order. Blocks of pixels are tested
// together without an early exit inside a block, which the compiler turns
// into wide compares; the first hit is then found inside the block.
constexpr int32_t kBlock = 16;

template <class Traits>
inline bool AnyVisible(const typename Traits::Pixel* p, int32_t count)
{
    bool any = false;
    for (int32_t k = 0; k < count; ++k) any |= Traits::Visible(p[k].alpha);
    return any;
}

// First visible x in [from, to), or to when there is none.
template <class Traits>
int32_t FirstVisible(const typename Traits::Pixel* row, int32_t from, int32_t to)
{
    int32_t x = from;
    for (; x + kBlock <= to; x += kBlock) {
        if (AnyVisible<Traits>(row + x, kBlock)) break;
    }
    for (; x < to; ++x) {
        if (Traits::Visible(row[x].alpha)) return x;
    }
    return to;
}

// Last visible x in [from, to), or from - 1 when there is none.
template <class Traits>
int32_t LastVisible(const typename Traits::Pixel* row, int32_t from, int32_t to)
{
    int32_t x = to;
    for (; x - kBlock >= from; x -= kBlock) {
        if (AnyVisible<Traits>(row + x - kBlock, kBlock)) break;
    }
    for (; x > from; --x) {
        if (Traits::Visible(row[x - 1].alpha)) return x - 1;
    }
    return from - 1;
}

// The box of the visible pixels: left is the first column holding one,
// top the first row, right and bottom one past the last column and row.
// A fully transparent W x H world gives {W, H, 1, 1}; a world without
// pixels or of no size gives {0, 0, 0, 0}.
template <class Traits>
PixelRect AlphaBounds(const PF_EffectWorld* world)
{
    if (world == nullptr || world->data == nullptr || world->width <= 0 || world->height <= 0)
        return PixelRect{0, 0, 0, 0};
    const int32_t width = world->width, height = world->height;

    int32_t top = 0, left = width, right = -1;
    for (; top < height; ++top) {
        const auto* row = RowOf<Traits>(world, top);
        const int32_t first = FirstVisible<Traits>(row, 0, width);
        if (first < width) {
            left = first;
            right = LastVisible<Traits>(row, first, width);
            break;
        }
    }
    if (top == height) return PixelRect{width, height, 1, 1};

    int32_t bottom = height - 1;
    for (; bottom > top; --bottom) {
        const auto* row = RowOf<Traits>(world, bottom);
        const int32_t first = FirstVisible<Traits>(row, 0, width);
        if (first < width) {
            left = std::min(left, first);
            right = std::max(right, LastVisible<Traits>(row, first, width));
            break;
        }
    }

    // Rows in between can only widen the box: look left of it and right of it.
    for (int32_t y = top + 1; y < bottom; ++y) {
        const auto* row = RowOf<Traits>(world, y);
        if (left > 0) left = std::min(left, FirstVisible<Traits>(row, 0, left));
        if (right < width - 1) right = std::max(right, LastVisible<Traits>(row, right + 1, width));
    }
    return PixelRect{left, top, right + 1, bottom + 1};
}

}  // namespace

PixelRect AlphaBounds8(const PF_EffectWorld* world) { return AlphaBounds<Depth8>(world); }
PixelRect AlphaBounds16(const PF_EffectWorld* world) { return AlphaBounds<Depth16>(world); }
PixelRect AlphaBoundsFloat(const PF_EffectWorld* world) { return AlphaBounds<DepthFloat>(world); }

}  // namespace Ombrix
