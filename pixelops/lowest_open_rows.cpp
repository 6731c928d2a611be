/*
 * Reads one layer's rows as open rows through OpenAlphaRow, over columns x0 .. x1 - 1, and
 * combines each row with its neighbours above and below through LowestOfRows. One buffer holds
 * five lines of count_ + 2 cells: three slots that cache open rows by y mod 3, so stepping y by
 * one loads a single new row; a line fixed to limit_ for rows outside the layer; and the result
 * line. Open-row cell j is column x0 - 1 + j.
 */
#include "pixelops/lowest_open_rows.h"

#include <algorithm>
#include <cstdint>

#include "pixelops/open_alpha_rows.h"

namespace Ombrix {

template <class Traits>
LowestOpenRows<Traits>::LowestOpenRows(const PF_EffectWorld* layer, int32_t x0, int32_t x1,
                                       Channel limit, bool with_centre)
    : layer_(layer), x0_(x0),
      count_(int32_t(std::clamp<int64_t>(int64_t(x1) - x0, 0, INT32_MAX - 2))), limit_(limit),
      with_centre_(with_centre)
{
    // A layer without data or pixels is treated as absent, so every row reads as limit_.
    if (layer_ == nullptr || layer_->data == nullptr || layer_->width <= 0 || layer_->height <= 0)
        layer_ = nullptr;
    if (layer_ != nullptr) {
        inside0_ = int32_t(std::clamp<int64_t>(-int64_t(x0), 0, count_));
        // Result cells inside0_ .. inside1_ - 1 are the columns inside the layer; for example, x0
        // = -3, width 10 and x1 = 20 give count_ 23, inside0_ 3 and inside1_ 13.
        inside1_ = int32_t(std::clamp<int64_t>(int64_t(layer_->width) - x0, inside0_, count_));
    }
    // Uncleared but for the row of the limit: an open row is written whole
    // before it is read, and so is the result.
    const std::size_t line = std::size_t(count_) + 2;
    rows_.resize(5 * line);
    std::fill(rows_.begin() + 3 * line, rows_.begin() + 4 * line, limit_);
}

template <class Traits>
const typename Traits::Channel* LowestOpenRows<Traits>::OpenRow(int32_t y)
{
    const std::size_t line = std::size_t(count_) + 2;
    // Rows outside the layer share the limit line, which is never written after construction.
    if (layer_ == nullptr || y < 0 || y >= layer_->height) return rows_.data() + 3 * line;
    // Here y is non-negative, so y - 1, y and y + 1 fall in distinct slots.
    const int32_t slot = y % 3;
    Channel* open = rows_.data() + std::size_t(slot) * line;
    if (held_[slot] == y) return open;
    held_[slot] = y;

    // Cell j holds column x0 - 1 + j.
    const int64_t first = int64_t(x0_) - 1;
    const int64_t lo = std::max<int64_t>(first, 0);
    const int64_t hi = std::min<int64_t>(first + int64_t(line), layer_->width);
    // The whole line lies left or right of the layer.
    if (hi <= lo) {
        std::fill(open, open + line, limit_);
        return open;
    }
    std::fill(open, open + (lo - first), limit_);
    OpenAlphaRow(RowOf<Traits>(layer_, y) + lo, int32_t(hi - lo), limit_, open + (lo - first));
    std::fill(open + (hi - first), open + line, limit_);
    return open;
}

template <class Traits>
const typename Traits::Channel* LowestOpenRows<Traits>::Row(int32_t y)
{
    const std::size_t line = std::size_t(count_) + 2;
    Channel* lowest = rows_.data() + 4 * line;
    if (layer_ == nullptr || y < 0 || y >= layer_->height) {
        std::fill(lowest, lowest + count_, limit_);
        return lowest;
    }
    const Channel* above = OpenRow(y - 1);
    const Channel* centre = OpenRow(y);
    const Channel* below = OpenRow(y + 1);
    LowestOfRows(above, centre, below, count_, with_centre_, lowest);
    // A column outside the world is no pixel, whatever lies beside it.
    std::fill(lowest, lowest + inside0_, limit_);
    std::fill(lowest + inside1_, lowest + count_, limit_);
    return lowest;
}

template class LowestOpenRows<Depth8>;
template class LowestOpenRows<Depth16>;
template class LowestOpenRows<DepthFloat>;

}  // namespace Ombrix
