// The softness box filter scheduled for the memory: down columns with their
// running sums in a ring of rows, walked a block of columns at a time, and
// along rows with the windows that lie wholly inside the line computed in
// one flat loop. Each column and each
// row gets the very operations, in the very order, of BoxFilterLine: running
// sums from the first sample on, then the window's ends interpolated from
// them. Only the order in which columns and rows are visited differs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/pixels/scratch_memory.h"
#include "softness_blur.h"

namespace Ombrix::DropShadow {

// The window of radius d over a line of n samples: its whole reach
// ceil(d), the fraction by which that overshoots d, and the divisor 2d + 1.
struct BoxWindow {
    int64_t n;
    int64_t k0;
    double f;
    double divisor;
    BoxWindow(int64_t n, double d);
};

// The running sums of a vertical box filter, kept in a ring of rows: row
// k's sums sit in ring row k mod RingRows(n, d), and each double of a row is
// a column of its own. The ring's memory and a row of zeros (standing for
// the sums before the first row) belong to the caller, so that one ring may
// span a whole buffer's width and be walked a block of columns at a time:
// offset picks the block's first double within every ring row.
class ColumnSums {
public:
    // ring: RingRows(n, d) rows of stride doubles; zero: as many zeros as
    // the widest block of doubles (m) used.
    ColumnSums(int64_t n, double d, double* ring, std::size_t stride, const double* zero);
    // The running sums of the last 2 ceil(d) + 2 rows are all a window
    // needs; fewer when the line is shorter.
    static int64_t RingRows(int64_t n, double d);
    const BoxWindow& window() const { return window_; }
    // Row k's sums from its m input doubles; rows come in order from 0, and
    // row k is taken only once row k - RingRows has been written out for
    // good (its slot is reused).
    void Accumulate(int64_t k, const double* in, std::size_t m, std::size_t offset = 0) const;
    // The m filtered doubles of output row j, once the sums reach row
    // min(j + ceil(d), n - 1).
    void WriteRow(int64_t j, std::size_t m, double* out, std::size_t offset = 0) const;

private:
    double* RingRow(int64_t k, std::size_t offset) const
    {
        return ring_ + std::size_t(k % rows_) * stride_ + offset;
    }

    BoxWindow window_;
    int64_t rows_;          // rows the ring holds
    std::size_t stride_;    // doubles per ring row
    double* ring_;          // every row is written before it is read
    const double* zero_;
};

// See ColumnBoxFilterOf::BlockColumns.
int32_t BlurBlockColumns(int64_t n, double d, std::size_t sample_bytes);

// Filters `count` columns at once for a buffer of n rows, down the whole
// height in one go. The sums are kept in a ring small enough for the cache,
// and the output row j is written once the sums reach row j + ceil(d): a
// row can be read and then overwritten in place. Sample is BlurSample (four
// channels) or double (alpha alone).
template <class Sample>
class ColumnBoxFilterOf {
public:
    static constexpr std::size_t kLanes = sizeof(Sample) / sizeof(double);

    // Sizes the ring for blocks of up to max_columns columns.
    ColumnBoxFilterOf(int64_t n, double d, int32_t max_columns)
        : stride_(std::size_t(std::max(max_columns, 1)) * kLanes),
          ring_(std::size_t(ColumnSums::RingRows(n, d)) * stride_), zero_(stride_, 0.0),
          sums_(n, d, ring_.data(), stride_, zero_.data()),
          scratch_(std::size_t(std::max(max_columns, 1)))
    {
    }

    // The block's width that keeps the ring for this n and d near the cache's
    // size, at least 4 columns and at most 16 KiB a row.
    static int32_t BlockColumns(int64_t n, double d)
    {
        return BlurBlockColumns(n, d, sizeof(Sample));
    }

    // load(k, scratch) returns the block's `count` input samples of row k (it
    // may fill and return scratch, which holds max_columns samples);
    // out(j) is where the block's filtered row j goes. Rows are loaded in
    // order, each once, row j + ceil(d) before out(j) is written.
    template <class Load, class Out>
    void Run(int32_t count, Load&& load, Out&& out)
    {
        const int64_t n = sums_.window().n;
        const std::size_t m = std::size_t(count) * kLanes;
        int64_t next = 0;   // the next row to load
        for (int64_t j = 0; j < n; ++j) {
            const int64_t reach = std::min<int64_t>(j + sums_.window().k0, n - 1);
            for (; next <= reach; ++next)
                sums_.Accumulate(next, reinterpret_cast<const double*>(load(next, scratch_.data())),
                                 m);
            sums_.WriteRow(j, m, reinterpret_cast<double*>(out(j)));
        }
    }

private:
    std::size_t stride_;
    ScratchVector<double> ring_;
    std::vector<double> zero_;
    ColumnSums sums_;
    std::vector<Sample> scratch_;
};

using ColumnBoxFilter = ColumnBoxFilterOf<BlurSample>;

// Asks for a row segment a few rows ahead of the one being read, so that the
// short segments a column block reads from each row arrive in time.
inline void PrefetchSegment(const void* from, std::size_t bytes)
{
#if defined(__GNUC__)
    const char* p = static_cast<const char*>(from);
    for (std::size_t i = 0; i < bytes; i += 64) __builtin_prefetch(p + i, 1);
#else
    (void)from, (void)bytes;
#endif
}

// A block of `count` columns from x0 of a buffer of the filter's n rows and
// `width` samples a row, filtered down each column in place.
template <class Sample>
void FilterColumnBlock(ColumnBoxFilterOf<Sample>& filter, Sample* samples, int64_t width,
                       int64_t n, int32_t x0, int32_t count)
{
    constexpr int64_t kAhead = 6;
    filter.Run(
        count,
        [&](int64_t k, Sample*) -> const Sample* {
            if (k + kAhead < n)
                PrefetchSegment(samples + (k + kAhead) * width + x0, sizeof(Sample) * count);
            return samples + k * width + x0;
        },
        [&](int64_t j) { return samples + j * width + x0; });
}

// Filters a whole line of n samples (stride 1) from `in` into `out` (which may
// be `in`), with `prefix` as n samples of scratch: the same values as
// BoxFilterLine.
void BoxFilterRow(const BlurSample* in, BlurSample* out, int64_t n, double d, BlurSample* prefix);

// Up to kAlphaRows rows of alpha alone, filtered in place as BoxFilterLine
// filters each: row r's running sums are kept in lane r of interleaved
// lines, so that the rows' sums are independent chains side by side.
// prefix holds kAlphaRows x n doubles of scratch.
inline constexpr int kAlphaRows = 8;
void BoxFilterAlphaRows(double* const* rows, int count, int64_t n, double d, double* prefix);

}  // namespace Ombrix::DropShadow
