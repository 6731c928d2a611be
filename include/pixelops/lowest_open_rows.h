// The Neighbor gate of Mode Translucent over whole rows: for each pixel of a
// span of a layer row, the lowest alpha below the limit among its
// neighbours in the world (the pixel itself too, where the gate includes
// it). A stripe walks its rows downwards; each layer row's open alphas are
// worked out once and kept for the two rows below it.
#pragma once

#include <cstdint>

#include "framework/pixels/pixel.h"
#include "framework/pixels/scratch_memory.h"

namespace Ombrix {

template <class Traits>
class LowestOpenRows {
public:
    using Channel = typename Traits::Channel;

    // For the pixels x0 .. x1 - 1 of the layer's rows; columns outside the
    // world have no neighbourhood and read as the limit.
    LowestOpenRows(const PF_EffectWorld* layer, int32_t x0, int32_t x1, Channel limit,
                   bool with_centre);

    // Row y's lowest open alpha of pixel x0 + i at [i], or the limit where
    // no neighbour is below it (so that lowest < limit says whether the
    // pixel is open). Valid until the next call.
    const Channel* Row(int32_t y);

private:
    // The open alphas of layer row y over x0 - 1 .. x1, the limit outside
    // the world.
    const Channel* OpenRow(int32_t y);

    const PF_EffectWorld* layer_;
    int32_t x0_, count_;
    int32_t inside0_ = 0, inside1_ = 0;   // the span's cells whose columns lie in the world
    Channel limit_;
    bool with_centre_;
    // Three open rows by row number modulo 3, a row of the limit alone, the
    // result row; each open row count + 2 long.
    ScratchVector<Channel> rows_;
    int32_t held_[3] = {-1, -1, -1};
};

extern template class LowestOpenRows<Depth8>;
extern template class LowestOpenRows<Depth16>;
extern template class LowestOpenRows<DepthFloat>;

}  // namespace Ombrix
