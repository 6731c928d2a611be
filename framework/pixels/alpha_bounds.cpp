#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "framework/pixels/pixel.h"
#include "framework/pixels/worlds.h"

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

// Columns where visible pixels have been found so far (left = width and
// right = -1 before any). Bands scanned at the same time share them: a
// band need not look for its own sides between columns the union of all
// boxes reaches anyway.
struct KnownColumns {
    std::atomic<int32_t> left, right;

    void Add(const PixelRect& box)
    {
        int32_t l = left.load(std::memory_order_relaxed);
        while (box.left < l && !left.compare_exchange_weak(l, box.left, std::memory_order_relaxed)) {
        }
        int32_t r = right.load(std::memory_order_relaxed);
        while (box.right - 1 > r &&
               !right.compare_exchange_weak(r, box.right - 1, std::memory_order_relaxed)) {
        }
    }
};

// The box of the visible pixels of rows [y0, y1): left is the first column
// holding one, top the first row, right and bottom one past the last column
// and row. False when those rows hold none. With known columns, the sides
// are only looked for outside them and may be taken from them: the box
// then holds the rows' visible pixels and lies within the union of theirs
// and the known columns.
template <class Traits>
bool RowBounds(const PF_EffectWorld* world, int32_t y0, int32_t y1, PixelRect& box,
               const KnownColumns* known = nullptr)
{
    const int32_t width = world->width;
    auto knownLeft = [&] { return known ? known->left.load(std::memory_order_relaxed) : width; };
    auto knownRight = [&] { return known ? known->right.load(std::memory_order_relaxed) : -1; };
    // The last visible column of a row whose first is `first`: first itself
    // when none lies beyond both it and the known columns.
    auto last = [&](const typename Traits::Pixel* row, int32_t first) {
        const int32_t from = std::max(first, knownRight() + 1);
        return std::max(first, LastVisible<Traits>(row, from, width));
    };

    int32_t top = y0, left = width, right = -1;
    for (; top < y1; ++top) {
        const auto* row = RowOf<Traits>(world, top);
        const int32_t first = FirstVisible<Traits>(row, 0, width);
        if (first < width) {
            left = first;
            right = last(row, first);
            break;
        }
    }
    if (top == y1) return false;

    int32_t bottom = y1 - 1;
    for (; bottom > top; --bottom) {
        const auto* row = RowOf<Traits>(world, bottom);
        const int32_t first = FirstVisible<Traits>(row, 0, width);
        if (first < width) {
            left = std::min(left, first);
            right = std::max(right, last(row, first));
            break;
        }
    }

    // Rows in between can only widen the box: look left of it and right of it.
    for (int32_t y = top + 1; y < bottom; ++y) {
        const auto* row = RowOf<Traits>(world, y);
        const int32_t lo = std::min(left, knownLeft());
        const int32_t hi = std::max(right, knownRight());
        if (lo > 0) left = std::min(left, FirstVisible<Traits>(row, 0, lo));
        if (hi < width - 1) right = std::max(right, LastVisible<Traits>(row, hi + 1, width));
    }
    box = PixelRect{left, top, right + 1, bottom + 1};
    return true;
}

bool HasArea(const PF_EffectWorld* world)
{
    return world != nullptr && world->data != nullptr && world->width > 0 && world->height > 0;
}

// The box of the visible pixels. A fully transparent W x H world gives
// {W, H, 1, 1}; a world without pixels or of no size gives {0, 0, 0, 0}.
template <class Traits>
PixelRect AlphaBounds(const PF_EffectWorld* world)
{
    if (!HasArea(world)) return PixelRect{0, 0, 0, 0};
    PixelRect box;
    if (!RowBounds<Traits>(world, 0, world->height, box))
        return PixelRect{world->width, world->height, 1, 1};
    return box;
}

void Widen(PixelRect& box, const PixelRect& more)
{
    box.left = std::min(box.left, more.left);
    box.top = std::min(box.top, more.top);
    box.right = std::max(box.right, more.right);
    box.bottom = std::max(box.bottom, more.bottom);
}

// Fewer pixels than this are scanned sooner than a thread wakes.
constexpr int64_t kSharedPixels = int64_t(1) << 18;

// The same box from bands of band_rows rows, claimed one at a time by the
// threads: each keeps the union of its bands' boxes, and the unions are
// joined at the end. The union of the rows' boxes is the box of the whole
// world whichever columns were known to which band, and union is
// order-free, so the box does not depend on which thread took which band.
template <class Traits>
PixelRect AlphaBoundsInBands(const PF_EffectWorld* world, const SharedWorkers& threads,
                             int32_t band_rows)
{
    if (!HasArea(world)) return PixelRect{0, 0, 0, 0};
    const int32_t height = world->height;
    const int64_t bands = (int64_t(height) + band_rows - 1) / band_rows;
    std::atomic<int64_t> next{0};
    KnownColumns known{{world->width}, {-1}};
    std::mutex joined;
    bool found = false;
    PixelRect box{world->width, height, 1, 1};
    const std::function<void()> worker = [&] {
        bool mine = false;
        PixelRect local{};
        for (;;) {
            const int64_t band = next.fetch_add(1, std::memory_order_relaxed);
            if (band >= bands) break;
            const auto y0 = int32_t(band * band_rows);
            const auto y1 = int32_t(std::min<int64_t>(int64_t(y0) + band_rows, height));
            PixelRect rows;
            if (!RowBounds<Traits>(world, y0, y1, rows, &known)) continue;
            known.Add(rows);
            if (mine) Widen(local, rows);
            else local = rows, mine = true;
        }
        if (!mine) return;
        std::lock_guard<std::mutex> lock(joined);
        if (found) Widen(box, local);
        else box = local, found = true;
    };
    // Each thread's share worth waking it for: kSharedPixels or more.
    const int64_t most = std::clamp<int64_t>(int64_t(world->width) * height / kSharedPixels, 1,
                                             std::min<int64_t>(bands, INT32_MAX));
    if (threads) threads(int32_t(most), worker);
    worker();   // whatever no thread took
    return box;
}

template <class Traits>
PixelRect AlphaBoundsOnThreads(const PF_EffectWorld* world, const SharedWorkers& threads,
                               int32_t band_rows)
{
    if (band_rows > 0) return AlphaBoundsInBands<Traits>(world, threads, band_rows);
    // A small world is scanned sooner than the threads wake.
    constexpr int32_t kBandRows = 16;
    if (!threads || !HasArea(world) || int64_t(world->width) * world->height < kSharedPixels)
        return AlphaBounds<Traits>(world);
    return AlphaBoundsInBands<Traits>(world, threads, kBandRows);
}

}  // namespace

PixelRect AlphaBounds8(const PF_EffectWorld* world) { return AlphaBounds<Depth8>(world); }
PixelRect AlphaBounds16(const PF_EffectWorld* world) { return AlphaBounds<Depth16>(world); }
PixelRect AlphaBoundsFloat(const PF_EffectWorld* world) { return AlphaBounds<DepthFloat>(world); }

PixelRect AlphaBoundsForDepth(uint32_t depth, const PF_EffectWorld* world,
                              const SharedWorkers& threads, int32_t band_rows)
{
    switch (depth) {
    case kDepth8: return AlphaBoundsOnThreads<Depth8>(world, threads, band_rows);
    case kDepth16: return AlphaBoundsOnThreads<Depth16>(world, threads, band_rows);
    case kDepthFloat: return AlphaBoundsOnThreads<DepthFloat>(world, threads, band_rows);
    default: return PixelRect{0, 0, 0, 0};
    }
}

}  // namespace Ombrix
