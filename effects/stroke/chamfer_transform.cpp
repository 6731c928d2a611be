// Two-pass chamfer transform of the stroke's distance field.
//
// Each pass walks the grown rectangle row by row. A row is computed in three
// steps so that most of the work runs over whole rows at once:
//   1. every pixel takes the best candidate from the rows already finished
//      (above in the top-down pass, below in the bottom-up pass);
//   2. (top-down) inside pixels take their starting distance instead;
//   3. the chain along the row itself (the left neighbour going down, the
//      right neighbour going up) is applied. Rounding is monotone, so a
//      pixel can only change in this step where its finished neighbour plus
//      one beats what it holds; blocks of pixels where no such pixel exists
//      are skipped after one cheap test, the others are walked one by one.
// The candidates are tried in the mask's order and replace the current value
// only when strictly smaller, so distances and nearest sources come out the
// same as walking each pixel's whole mask in raster order.
#include "chamfer_transform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "chamfer_source.h"
#include "distance_field_tiles.h"

// The hot loops, compiled once per instruction-set form (framework/pixels/isa_forms.h).
#if defined(OMBRIX_FORM)
namespace Ombrix::ChamferForms::OMBRIX_FORM {
namespace {

template <class Traits, class Mask, bool kNearest>
class ChamferTransform {
public:
    ChamferTransform(const PF_EffectWorld* world, double threshold, const PixelRect& rect,
                     float* distances, uint32_t* nearest)
        : source_(world, threshold), left_(rect.left), top_(rect.top),
          width_(rect.right - rect.left), height_(rect.bottom - rect.top), d_(distances),
          n_(nearest)
    {
    }

    void Run()
    {
        for (int32_t y = 0; y < height_; ++y) ForwardRow(y, 0, width_);
        for (int32_t y = height_ - 1; y >= 0; --y) BackwardRow(y, 0, width_);
    }

    // The same on the given threads, tile by tile in wavefront order.
    void Run(const FieldThreads& threads)
    {
        const int32_t columns = (width_ + kTileWidth - 1) / kTileWidth;
        const int32_t rows = (height_ + kTileHeight - 1) / kTileHeight;
        WavefrontTiles tiles(columns, rows);
        // Tiles lean: within a band of rows each row's tile edges lie kR
        // further left than the row above's (further right going up in the
        // bottom-up pass), so that what a pixel reads in the row before lies
        // in its own tile or an earlier one. Tile 0 always starts at column
        // 0 and the last tile always ends at the last column.
        auto edge = [&](int32_t t, int32_t lean) {
            if (t <= 0) return 0;
            if (t >= columns) return width_;
            return std::clamp(t * kTileWidth + lean, 0, width_);
        };
        const std::function<void()> worker = [&] {
            tiles.Work(
                [&](int32_t tx, int32_t ty) {
                    const int32_t y0 = ty * kTileHeight;
                    const int32_t y1 = std::min(y0 + kTileHeight, height_);
                    for (int32_t y = y0; y < y1; ++y) {
                        const int32_t lean = -(y - y0) * kR;
                        const int32_t x0 = edge(tx, lean), x1 = edge(tx + 1, lean);
                        if (x0 < x1) ForwardRow(y, x0, x1);
                    }
                },
                [&](int32_t tx, int32_t ty) {
                    const int32_t y0 = ty * kTileHeight;
                    const int32_t y1 = std::min(y0 + kTileHeight, height_);
                    for (int32_t y = y1 - 1; y >= y0; --y) {
                        const int32_t lean = (y1 - 1 - y) * kR;
                        const int32_t x0 = edge(tx, lean), x1 = edge(tx + 1, lean);
                        if (x0 < x1) BackwardRow(y, x0, x1);
                    }
                });
        };
        threads(tiles.Useful(), worker);
        worker();   // whatever no thread took
    }

    // Fields smaller than this are not worth sharing out.
    static constexpr int64_t kParallelPixels = 1 << 16;

private:
    static constexpr int kR = Mask::kRadius;
    static constexpr int kBlock = 8;      // pixels tested at once in the row chain
    static constexpr int kChunk = 512;    // pixels of a row kept on the stack going up
    // Tiles of the parallel schedule: at least the mask's reach tall, and
    // wide enough that a band's lean stays within one tile.
    static constexpr int32_t kTileWidth = 256;
    static constexpr int32_t kTileHeight = 32;
    static_assert(kTileHeight >= kR && kTileWidth >= kTileHeight * kR + kR);

    std::size_t RowStart(int32_t y) const { return std::size_t(y) * std::size_t(width_); }

    // ---- top-down pass ----------------------------------------------------

    // Columns [x0, x1) of row y; the columns left of x0 are finished. The
    // two row walks hold the transform's loops, so they are the ones
    // compiled for the wider vectors too, with everything they call.
    OMBRIX_INLINE_CALLS void ForwardRow(int32_t y, int32_t x0, int32_t x1)
    {
        float* drow = d_ + RowStart(y);
        uint32_t* nrow = kNearest ? n_ + RowStart(y) : nullptr;

        if (y >= kR && width_ > 2 * kR) {
            const int32_t lo = std::clamp(kR, x0, x1), hi = std::clamp(width_ - kR, lo, x1);
            UpperChecked(y, x0, lo, drow, nrow);
            UpperInterior(y, lo, hi, drow, nrow);
            UpperChecked(y, hi, x1, drow, nrow);
        } else {
            UpperChecked(y, x0, x1, drow, nrow);
        }

        SeedRow(y, x0, x1, drow, nrow);
        ForwardChain(x0, x1, drow, nrow);
    }

    // Inside pixels take their starting distance and are their own nearest
    // source.
    void SeedRow(int32_t y, int32_t from, int32_t to, float* drow, uint32_t* nrow) const
    {
        using Source = ChamferSource<Traits>;
        uint8_t kind[Source::kMaxRun];
        for (int32_t x0 = from; x0 < to; x0 += Source::kMaxRun) {
            const int32_t count = std::min(to - x0, Source::kMaxRun);
            int32_t edges = source_.Classify(top_ + y, left_ + x0, count, kind);
            float* d = drow + x0;
            for (int32_t i = 0; i < count; ++i) d[i] = kind[i] != Source::kOutside ? 0.0f : d[i];
            if constexpr (kNearest) {
                uint32_t* n = nrow + x0;
                const uint32_t first = uint32_t(RowStart(y) + std::size_t(x0));
                for (int32_t i = 0; i < count; ++i)
                    n[i] = kind[i] != Source::kOutside ? first + uint32_t(i) : n[i];
            }
            for (int32_t i = 0; edges > 0 && i < count; ++i) {
                if (kind[i] == Source::kInsideEdge) {
                    d[i] = source_.Seed(left_ + x0 + i, top_ + y);
                    --edges;
                }
            }
        }
    }

    // Left-neighbour chain. Inside pixels hold at most 1 and a neighbour
    // plus one is at least 1, so they never change here. Each pixel is first
    // tested against its left neighbour as it stands (all at once); a block
    // whose pixels all fail, and whose first pixel also fails against the
    // finished value before it, keeps its values.
    void ForwardChain(int32_t from, int32_t to, float* drow, uint32_t* nrow) const
    {
        alignas(8) uint8_t flag[kChunk + kBlock];
        for (int32_t x0 = std::max(from, 1); x0 < to; x0 += kChunk) {
            const int32_t count = std::min(to - x0, kChunk);
            const float* d = drow + x0;
            for (int32_t i = 0; i < count; ++i) flag[i] = d[i - 1] + Mask::kStraight < d[i];
            for (int32_t i = count; i < count + kBlock; ++i) flag[i] = 0;
            for (int32_t b = 0; b < count; b += kBlock) {
                const int32_t x = x0 + b;
                if (!AnyFlag(flag + b) && !(drow[x - 1] + Mask::kStraight < drow[x])) continue;
                float prev = drow[x - 1];
                for (int32_t k = x, end = std::min(x + kBlock, to); k < end; ++k) {
                    const float c = prev + Mask::kStraight;
                    const float t = drow[k];
                    if (c < t) {
                        drow[k] = c;
                        if constexpr (kNearest) nrow[k] = nrow[k - 1];
                        prev = c;
                    } else {
                        prev = t;
                    }
                }
            }
        }
    }

    static bool AnyFlag(const uint8_t* flags)
    {
        static_assert(kBlock == 8);
        uint64_t word;
        std::memcpy(&word, flags, sizeof word);
        return word != 0;
    }

    // Best candidate from the rows above, for columns [x0, x1), with every
    // offset checked against the rectangle.
    void UpperChecked(int32_t y, int32_t x0, int32_t x1, float* drow, uint32_t* nrow) const
    {
        for (int32_t x = x0; x < x1; ++x) {
            float best = kChamferUnreached;
            uint32_t from = kNoNearestSource;
            for (const ChamferOffset& o : Mask::kUpper) {
                const int32_t sx = x + o.dx, sy = y + o.dy;
                if (sy < 0 || sx < 0 || sx >= width_) continue;
                const std::size_t i = RowStart(sy) + std::size_t(sx);
                const float c = d_[i] + o.weight;
                if (c < best) {
                    best = c;
                    if constexpr (kNearest) from = n_[i];
                }
            }
            drow[x] = best;
            if constexpr (kNearest) nrow[x] = from;
        }
    }

    // The same where every offset lies inside the rectangle.
    void UpperInterior(int32_t y, int32_t x0, int32_t x1, float* __restrict drow,
                       uint32_t* __restrict nrow) const
    {
        const float* __restrict above = d_ + RowStart(y);
        const uint32_t* __restrict aboveN = kNearest ? n_ + RowStart(y) : nullptr;
        const std::ptrdiff_t w = width_;
        for (int32_t x = x0; x < x1; ++x) {
            float best = kChamferUnreached;
            uint32_t from = kNoNearestSource;
            for (const ChamferOffset& o : Mask::kUpper) {
                const std::ptrdiff_t i = o.dy * w + x + o.dx;
                const float c = above[i] + o.weight;
                const bool better = c < best;
                if constexpr (kNearest) from = better ? aboveN[i] : from;
                best = better ? c : best;
            }
            drow[x] = best;
            if constexpr (kNearest) nrow[x] = from;
        }
    }

    // ---- bottom-up pass ---------------------------------------------------

    // Candidates of a chunk of one row, kept while the row chain runs.
    struct Chunk {
        float held[kChunk];       // value before this pass
        float below[kChunk];      // best candidate from the rows below
        uint32_t heldFrom[kChunk];
        uint32_t belowFrom[kChunk];
    };

    // Columns [from, to) of row y; the columns right of them are finished.
    OMBRIX_INLINE_CALLS void BackwardRow(int32_t y, int32_t from, int32_t to)
    {
        float* drow = d_ + RowStart(y);
        uint32_t* nrow = kNearest ? n_ + RowStart(y) : nullptr;
        Chunk chunk;
        for (int32_t x1 = to; x1 > from;) {
            const int32_t x0 = std::max(x1 - kChunk, from);
            BackwardChunk(y, x0, x1, drow, nrow, chunk);
            x1 = x0;
        }
    }

    void BackwardChunk(int32_t y, int32_t x0, int32_t x1, float* drow, uint32_t* nrow,
                       Chunk& c) const
    {
        const int32_t count = x1 - x0;
        if (y + kR < height_) {
            const int32_t lo = std::max(x0, kR), hi = std::min(x1, width_ - kR);
            if (lo < hi) {
                LowerChecked(y, x0, lo, c, x0);
                LowerInterior(y, lo, hi, c, x0);
                LowerChecked(y, hi, x1, c, x0);
            } else {
                LowerChecked(y, x0, x1, c, x0);
            }
        } else {
            LowerChecked(y, x0, x1, c, x0);
        }

        // Pixels of 1 or less are final; the others take the best candidate
        // from below when it beats their value.
        for (int32_t i = 0; i < count; ++i) {
            const float v = drow[x0 + i];
            c.held[i] = v;
            if constexpr (kNearest) c.heldFrom[i] = nrow[x0 + i];
            const bool takeBelow = (v > 1.0f) & (c.below[i] < v);
            drow[x0 + i] = takeBelow ? c.below[i] : v;
            if constexpr (kNearest) nrow[x0 + i] = takeBelow ? c.belowFrom[i] : c.heldFrom[i];
        }

        // Right-neighbour chain, right to left; the rightmost pixel of the
        // row has no right neighbour and is final already. The right
        // neighbour is tried first, before the rows below, so on a tie with
        // the value taken from below it wins: the test is <=. The tests
        // leave out the "more than 1" condition, which only lets a few blocks
        // along left edges be walked for nothing.
        const int32_t end = std::min(x1, width_ - 1);
        alignas(8) uint8_t flag[kChunk + kBlock];
        for (int32_t x = x0; x < end; ++x)
            flag[x - x0] = drow[x + 1] + Mask::kStraight <= drow[x];
        for (int32_t i = end - x0; i < count + kBlock; ++i) flag[i] = 0;
        for (int32_t hi = end; hi > x0;) {
            const int32_t lo = std::max(hi - kBlock, x0);
            const bool head = drow[hi] + Mask::kStraight <= drow[hi - 1];
            if (head || AnyFlag(flag + (lo - x0))) {
                float next = drow[hi];
                uint32_t nextFrom = kNearest ? nrow[hi] : 0;
                for (int32_t x = hi - 1; x >= lo; --x) {
                    const int32_t i = x - x0;
                    if (c.held[i] > 1.0f) {
                        float best = c.held[i];
                        uint32_t from = kNearest ? c.heldFrom[i] : 0;
                        const float right = next + Mask::kStraight;
                        if (right < best) best = right, from = nextFrom;
                        if (c.below[i] < best) {
                            best = c.below[i];
                            if constexpr (kNearest) from = c.belowFrom[i];
                        }
                        drow[x] = best;
                        if constexpr (kNearest) nrow[x] = from;
                    }
                    next = drow[x];
                    if constexpr (kNearest) nextFrom = nrow[x];
                }
            }
            hi = lo;
        }
    }

    // Best candidate from the rows below for columns [x0, x1), stored at
    // chunk position x - base; +infinity when no offset lies in the rectangle.
    void LowerChecked(int32_t y, int32_t x0, int32_t x1, Chunk& c, int32_t base) const
    {
        for (int32_t x = x0; x < x1; ++x) {
            float best = INFINITY;
            uint32_t from = kNoNearestSource;
            for (const ChamferOffset& o : Mask::kLower) {
                const int32_t sx = x + o.dx, sy = y + o.dy;
                if (sy >= height_ || sx < 0 || sx >= width_) continue;
                const std::size_t i = RowStart(sy) + std::size_t(sx);
                const float v = d_[i] + o.weight;
                if (v < best) {
                    best = v;
                    if constexpr (kNearest) from = n_[i];
                }
            }
            c.below[x - base] = best;
            if constexpr (kNearest) c.belowFrom[x - base] = from;
        }
    }

    void LowerInterior(int32_t y, int32_t x0, int32_t x1, Chunk& c, int32_t base) const
    {
        const float* __restrict here = d_ + RowStart(y);
        const uint32_t* __restrict hereN = kNearest ? n_ + RowStart(y) : nullptr;
        float* __restrict below = c.below + (x0 - base);
        uint32_t* __restrict belowFrom = c.belowFrom + (x0 - base);
        const std::ptrdiff_t w = width_;
        for (int32_t x = x0; x < x1; ++x) {
            float best = INFINITY;
            uint32_t from = kNoNearestSource;
            for (const ChamferOffset& o : Mask::kLower) {
                const std::ptrdiff_t i = o.dy * w + x + o.dx;
                const float v = here[i] + o.weight;
                const bool better = v < best;
                if constexpr (kNearest) from = better ? hereN[i] : from;
                best = better ? v : best;
            }
            below[x - x0] = best;
            if constexpr (kNearest) belowFrom[x - x0] = from;
        }
    }

    ChamferSource<Traits> source_;
    int32_t left_, top_, width_, height_;
    float* d_;
    uint32_t* n_;
};

}  // namespace

// The transform of the field's rectangle, on the threads where it is large
// enough; with the nearest sources where `nearest` is given.
template <class Traits, class Mask>
void RunTransform(std::type_identity<Traits>, std::type_identity<Mask>,
                  const PF_EffectWorld* world, double threshold, const PixelRect& field,
                  float* distances, uint32_t* nearest, const FieldThreads* threads)
{
    const int64_t count = int64_t(field.right - field.left) * int64_t(field.bottom - field.top);
    auto run = [&](auto&& transform) {
        if (threads != nullptr && *threads && count >= transform.kParallelPixels)
            transform.Run(*threads);
        else
            transform.Run();
    };
    if (nearest)
        run(ChamferTransform<Traits, Mask, true>(world, threshold, field, distances, nearest));
    else
        run(ChamferTransform<Traits, Mask, false>(world, threshold, field, distances, nullptr));
}

}  // namespace Ombrix::ChamferForms::OMBRIX_FORM
#endif

// The sections above once more for each instruction-set form, then the code
// that chooses among them (framework/pixels/isa_forms.h).
#include "framework/pixels/isa_forms.h"
#if defined(OMBRIX_FORM)
#include __FILE__
#else

namespace Ombrix {

template <class Traits, class Mask>
void RunChamferTransform(const PF_EffectWorld* world, double threshold, const PixelRect& field,
                         float* distances, uint32_t* nearest, const FieldThreads* threads)
{
    const auto traits = std::type_identity<Traits>{};
    const auto mask = std::type_identity<Mask>{};
    using namespace ChamferForms;
    return OMBRIX_CHOSEN_FORM(RunTransform, traits, mask, world, threshold, field, distances,
                              nearest, threads);
}

#define OMBRIX_CHAMFER_TRANSFORM(Traits, Mask)                                                \
    template void RunChamferTransform<Traits, Mask>(const PF_EffectWorld*, double,             \
                                                    const PixelRect&, float*, uint32_t*,       \
                                                    const FieldThreads*);
OMBRIX_CHAMFER_TRANSFORM(Depth8, ChamferMask5)
OMBRIX_CHAMFER_TRANSFORM(Depth16, ChamferMask5)
OMBRIX_CHAMFER_TRANSFORM(DepthFloat, ChamferMask5)
OMBRIX_CHAMFER_TRANSFORM(Depth8, ChamferMask7)
OMBRIX_CHAMFER_TRANSFORM(Depth16, ChamferMask7)
OMBRIX_CHAMFER_TRANSFORM(DepthFloat, ChamferMask7)
#undef OMBRIX_CHAMFER_TRANSFORM

}  // namespace Ombrix
#endif
