// The softness box filter scheduled for the memory: down a block of columns
// while walking the buffer row by row, and along rows with the windows that
// lie wholly inside the line computed in one flat loop. Each column and each
// row gets the very operations, in the very order, of BoxFilterLine: running
// sums from the first sample on, then the window's ends interpolated from
// them. Only the order in which columns and rows are visited differs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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

// Filters `count` columns at once for a buffer of n rows. The running sums of
// the last 2 ceil(d) + 2 rows are all the window needs, so they are kept in a
// ring small enough for the cache, and the output row j is written once the
// sums reach row j + ceil(d): a row can be read and then overwritten in place.
class ColumnBoxFilter {
public:
    // Sizes the ring for blocks of up to max_columns columns.
    ColumnBoxFilter(int64_t n, double d, int32_t max_columns);

    // The block's width that keeps the ring for this n and d near the cache's
    // size, at least 4 and at most 512 columns.
    static int32_t BlockColumns(int64_t n, double d);

    // load(k, scratch) returns the block's `count` input samples of row k (it
    // may fill and return scratch, which holds max_columns samples);
    // out(j) is where the block's filtered row j goes. Rows are loaded in
    // order, each once, row j + ceil(d) before out(j) is written.
    template <class Load, class Out>
    void Run(int32_t count, Load&& load, Out&& out);

private:
    BlurSample* RingRow(int64_t k) { return ring_.data() + std::size_t(k % rows_) * stride_; }
    void Accumulate(int64_t k, const BlurSample* in, int32_t count);
    void WriteRow(int64_t j, int32_t count, BlurSample* out);

    BoxWindow window_;
    int64_t rows_;          // rows the ring holds
    std::size_t stride_;    // samples per ring row
    std::vector<BlurSample> ring_;
    std::vector<BlurSample> zero_;
    std::vector<BlurSample> scratch_;
};

template <class Load, class Out>
void ColumnBoxFilter::Run(int32_t count, Load&& load, Out&& out)
{
    const int64_t n = window_.n;
    int64_t next = 0;   // the next row to load
    for (int64_t j = 0; j < n; ++j) {
        const int64_t reach = std::min<int64_t>(j + window_.k0, n - 1);
        for (; next <= reach; ++next) Accumulate(next, load(next, scratch_.data()), count);
        WriteRow(j, count, out(j));
    }
}

// The blur's sample buffer: uncleared, and on Linux in huge pages where the
// system grants them, since a fresh buffer of this size otherwise spends
// much of the blur's time faulting in small pages.
struct FreeBlurSamples {
    void operator()(BlurSample* samples) const;
};
using BlurSampleBuffer = std::unique_ptr<BlurSample[], FreeBlurSamples>;
BlurSampleBuffer AllocateBlurSamples(std::size_t count);   // null when refused

// Filters a whole line of n samples (stride 1) from `in` into `out` (which may
// be `in`), with `prefix` as n samples of scratch: the same values as
// BoxFilterLine.
void BoxFilterRow(const BlurSample* in, BlurSample* out, int64_t n, double d, BlurSample* prefix);

// Extraction of the source's samples fused with the first vertical pass: the
// source is read column block by column block, so the unfiltered samples
// never travel through memory.
struct BlurExtractVerticalSettings {
    BlurExtractSettings extract;
    double radius;
};

class BlurExtractVerticalJob
    : public DepthStripeJob<BlurExtractVerticalJob, BlurExtractVerticalSettings> {
public:
    BlurExtractVerticalJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                           PF_EffectWorld* source, PF_EffectWorld* blur,
                           const BlurExtractVerticalSettings* s);
    template <class Traits>
    PF_Err Body(const PixelRect& stripe, bool first);
};

}  // namespace Ombrix::DropShadow
