// The largest alpha in a square window around every pixel of a rectangle of
// a world: a separable maximum filter run as two job passes (columns, then
// rows), each costing O(1) per pixel whatever the radius.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "framework/pixels/iterate_job.h"
#include "framework/pixels/pixel.h"
#include "framework/pixels/scratch_memory.h"

namespace Ombrix {

// The maxima as the integers the filter compares, which every alpha that
// reaches them is exactly: an 8-bit layer's alphas (k stands for k / 255),
// a 16-bit layer's alphas and a float layer's alphas quantised to 0..32768
// (k stands for k / 32768 in both). Of the two vectors only the one of the
// depth they were computed at is filled.
using NeighborCell8 = uint8_t;
using NeighborCell16 = uint16_t;
template <class Traits>
using NeighborCell = std::conditional_t<Traits::kDepth == kDepth8, NeighborCell8, NeighborCell16>;

struct NeighborMaxima {
    ScratchVector<NeighborCell8> cells8;     // 8-bit layers
    ScratchVector<NeighborCell16> cells16;   // 16-bit and float layers

    template <class Traits>
    ScratchVector<NeighborCell<Traits>>& Of()
    {
        if constexpr (Traits::kDepth == kDepth8)
            return cells8;
        else
            return cells16;
    }
    template <class Traits>
    const ScratchVector<NeighborCell<Traits>>& Of() const
    {
        return const_cast<NeighborMaxima*>(this)->Of<Traits>();
    }
    // Values held for a depth (0 for an unknown one).
    std::size_t Count(uint32_t depth) const
    {
        if (depth == kDepth8) return cells8.size();
        if (depth == kDepth16 || depth == kDepthFloat) return cells16.size();
        return 0;
    }
};

// A maximum as the 0..1 float it stands for.
inline float NeighborMaxUnit(NeighborCell8 c) { return Depth8::ToUnit(c); }
inline float NeighborMaxUnit(NeighborCell16 c) { return Depth16::ToUnit(c); }

struct NeighborMaxSettings {
    uint32_t radius;
    PixelRect rect;          // values are delivered for this rectangle
    NeighborMaxima* out;     // rect width x rect height, row-major
};

// Delivers out[(y - top) x width + (x - left)] = the largest alpha of the
// source within radius (clipped to the world), in the vector of the depth
// (the other is emptied); cells of the rectangle that lie outside the world
// are 0. Float alphas are quantised to multiples of 1/32768 (NaN and
// negatives 0, above 1 held to 1).
PF_Err ComputeNeighborMax(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                          PF_EffectWorld* source, const PixelRect& rect, uint32_t radius,
                          NeighborMaxima& out);

// The job behind ComputeNeighborMax. Run() carries out both passes through
// the host's iteration; BeginVertical / BeginHorizontal / Finish let a caller
// drive the stripes itself.
class NeighborMaxJob : public StripeJob {
public:
    NeighborMaxJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                   PF_EffectWorld* source, const NeighborMaxSettings* settings);

    PF_Err Run(int32_t thread_count) override;   // both passes, then Finish
    // Stripe i of n of the current pass.
    PF_Err RunStripe(int32_t i, int32_t n, bool polls) override;
    // The stripe's share of the pass at a depth: 8-bit alphas are counted
    // in bytes, the others in 16-bit cells.
    template <class Traits>
    PF_Err Body(const PixelRect& stripe, bool)
    {
        using Cell = std::conditional_t<Traits::kDepth == kDepth8, uint8_t, uint16_t>;
        return Body<Traits, Cell>(stripe);
    }

    // Sizes the intermediate and the output and sets up the column pass.
    void BeginVertical();
    // Sets up the row pass; run only after every column stripe has finished.
    void BeginHorizontal();
    // Completes the output (after a failed column pass, from the column
    // maxima alone) and frees the intermediate.
    void Finish(bool horizontal_done);

    uint32_t pass = 0;   // 1 during the column pass, 0 during the row pass

private:
    template <class Traits, class Cell> PF_Err Body(const PixelRect& stripe);
    template <class Traits, class Cell> void VerticalBand(int64_t x0, int64_t x1);
    template <class Cell> void HorizontalRows(int64_t y0, int64_t y1);
    template <class Cell> ScratchVector<Cell>& Cells();
    template <class Cell> ScratchVector<Cell>& Out();

    const NeighborMaxSettings* settings_;
    int64_t radius_ = 0;
    // Output rows and columns that lie in the world, and the columns of the
    // world that their windows reach.
    int64_t row0_ = 0, row1_ = 0, col0_ = 0, col1_ = 0, span0_ = 0, span1_ = 0;
    // Column maxima (8-bit sources; 16-bit and quantised float sources),
    // left uncleared: the column pass writes every one.
    ScratchVector<uint8_t> cells8_;
    ScratchVector<uint16_t> cells16_;
    std::atomic<int64_t> columns_done_{0};   // of the column pass, span1_ - span0_ when complete
};

}  // namespace Ombrix
