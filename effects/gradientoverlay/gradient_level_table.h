// The 8-bit pixels of the two- and three-colour sources by position cell.
// An 8-bit channel changes only a few hundred times over the whole
// gradient, so most cells of a fine split of 0..1 give one pixel for every
// position in them; the fill looks those up and works out only the
// positions whose cell is marked (and those where nothing was built).
//
// A cell's pixel is stored only where it is certain: the ramp's channels are
// the monotone blend of two colours by the smoothness curve within each half
// (two colours: within 0..1), the computed channel differs from that exact
// blend by a few units in the last place, and the cell holds its pixel only
// where the computed value at both of its ends lies in the same 8-bit level,
// clear of the level's edges by a margin many times that error. Between the
// ends the exact blend lies between its values at the ends, so the computed
// value of every position in the cell truncates to that same level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/pixels/scratch_memory.h"
#include "gradient_run_colors.h"

namespace Ombrix::GradientOverlay {

class LevelTable8 {
public:
    // Stands for "work this position out": never a stored pixel. A cell
    // whose pixel happens to be this value is worked out too.
    static constexpr uint32_t kWorkOut = 0x5a3c96a5u;

    // Builds with 2^log2_cells cells (1..20) when the ramp's numbers keep
    // the error bound (colour channels within 0..1, curve weights within
    // 0..1 summing to at most 1); otherwise the table stays empty and the fill works out every
    // pixel.
    void Build(const TwoColorRamp& ramp, int log2_cells);
    void Build(const ThreeColorRamp& ramp, int log2_cells);

    bool Empty() const { return words_.empty(); }

    // The slot of a position t in 0..1: 0 at t = 0, 1 + floor(t x cells)
    // inside (cells + 1 at t = 1). Multiplying by a power of two is exact.
    float Cells() const { return cells_; }
    // Slot -> the pixel packed into a word (alpha in the lowest byte) or
    // kWorkOut.
    const uint32_t* Words() const { return words_.data(); }

private:
    template <class Ramp>
    void BuildFor(const Ramp& ramp, int log2_cells);

    float cells_ = 0.0f;
    ScratchVector<uint32_t> words_;   // kept between frames by the module
};

}  // namespace Ombrix::GradientOverlay
