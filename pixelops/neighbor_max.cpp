// Separable running maximum. Each line is cut into blocks of the window's
// length 2R + 1 starting at the line's first sample; a window then spans at
// most two blocks and its maximum is the larger of the suffix maximum of the
// first block and the prefix maximum of the second (van Herk / Gil-Werman).
// That costs a fixed number of comparisons per sample whatever the radius
// and gives exactly the maxima a sliding histogram would.
#include "pixelops/neighbor_max.h"

#include <algorithm>

namespace Ombrix {
namespace {

// Alpha of a source pixel as a cell value: 8-bit and 16-bit as stored, float
// quantised to 0..32768 (NaN and negatives 0).
inline uint8_t AlphaCell(const PF_Pixel8& p) { return p.alpha; }
inline uint16_t AlphaCell(const PF_Pixel16& p) { return p.alpha; }
inline uint16_t AlphaCell(const PF_PixelFloat& p)
{
    const float q = p.alpha * 32768.0f + 0.5f;
    if (!(q >= 0.0f)) return 0;
    if (q > 32768.0f) return 32768;
    return uint16_t(q);
}

// Line helpers over n cells. Kept apart with restrict pointers so that byte
// stores cannot be taken to alias the loop bounds and the loops vectorise.
template <class Pixel, class Cell>
inline void LoadAlpha(Cell* __restrict dst, const Pixel* __restrict src, int64_t n)
{
    for (int64_t i = 0; i < n; ++i) dst[i] = AlphaCell(src[i]);
}
template <class Cell>
inline void MaxInPlace(Cell* __restrict acc, const Cell* __restrict other, int64_t n)
{
    for (int64_t i = 0; i < n; ++i) acc[i] = acc[i] < other[i] ? other[i] : acc[i];
}
template <class Cell>
inline void MaxOf(Cell* __restrict dst, const Cell* __restrict a, const Cell* __restrict b, int64_t n)
{
    for (int64_t i = 0; i < n; ++i) dst[i] = a[i] < b[i] ? b[i] : a[i];
}

// Walks the windows [x - R, x + R] of the outputs x = first .. last - 1 over
// samples lo .. hi - 1 (windows clipped to them), tracking the block that
// holds each window end. Calls emit(x, a, a_block, b, b_block) per output,
// where a and b are the clipped window ends and *_block their block starts.
template <class Emit>
inline void ForEachWindow(int64_t first, int64_t last, int64_t lo, int64_t hi, int64_t r, Emit emit)
{
    if (first >= last) return;
    const int64_t k = 2 * r + 1;
    int64_t a_block = lo + (std::max(first - r, lo) - lo) / k * k;
    int64_t b_block = lo + (std::min(first + r, hi - 1) - lo) / k * k;
    for (int64_t x = first; x < last; ++x) {
        const int64_t a = std::max(x - r, lo);
        const int64_t b = std::min(x + r, hi - 1);
        while (a >= a_block + k) a_block += k;
        while (b >= b_block + k) b_block += k;
        emit(x, a, a_block, b, b_block);
    }
}

// Outputs whose windows lie wholly in the line.
template <class Cell>
inline void InnerWindows(Cell* __restrict dst, const Cell* __restrict suffix,
                         const Cell* __restrict prefix, int64_t n)
{
    for (int64_t i = 0; i < n; ++i) dst[i] = suffix[i] < prefix[i] ? prefix[i] : suffix[i];
}

}  // namespace

NeighborMaxJob::NeighborMaxJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                               PF_EffectWorld* source, const NeighborMaxSettings* settings)
    : StripeJob(in_data, suites, depth, source, nullptr), settings_(settings)
{
}

template <> ScratchVector<uint8_t>& NeighborMaxJob::Cells<uint8_t>() { return cells8_; }
template <> ScratchVector<uint16_t>& NeighborMaxJob::Cells<uint16_t>() { return cells16_; }
template <> ScratchVector<uint8_t>& NeighborMaxJob::Out<uint8_t>() { return settings_->out->cells8; }
template <> ScratchVector<uint16_t>& NeighborMaxJob::Out<uint16_t>() { return settings_->out->cells16; }

void NeighborMaxJob::BeginVertical()
{
    const PixelRect& r = settings_->rect;
    radius_ = int64_t(settings_->radius);
    const int64_t width = r.Width();
    const int64_t height = r.Height();
    // Uncleared: the row pass writes every value whose window meets the
    // world, and Finish the others. Only the depth's vector holds values;
    // the other gives its memory back.
    NeighborMaxima& out = *settings_->out;
    const bool cells16 = depth == kDepth16 || depth == kDepthFloat;
    if (depth != kDepth8) ScratchVector<NeighborCell8>().swap(out.cells8);
    if (!cells16) ScratchVector<NeighborCell16>().swap(out.cells16);
    out.cells8.clear();
    out.cells16.clear();
    if (depth == kDepth8) out.cells8.resize(size_t(width * height));
    if (cells16) out.cells16.resize(size_t(width * height));

    const bool has_world = input && input->data && input->width > 0 && input->height > 0;
    const int64_t world_w = has_world ? input->width : 0, world_h = has_world ? input->height : 0;
    row0_ = std::max<int64_t>(r.top, 0);
    row1_ = std::min<int64_t>(r.bottom, world_h);
    col0_ = std::max<int64_t>(r.left, 0);
    col1_ = std::min<int64_t>(r.right, world_w);
    if (row1_ <= row0_ || col1_ <= col0_ || r.Empty()) row0_ = row1_ = col0_ = col1_ = 0;
    span0_ = std::max<int64_t>(col0_ - radius_, 0);
    span1_ = std::min<int64_t>(col1_ + radius_, world_w);
    if (col1_ == 0) span0_ = span1_ = 0;

    const size_t cells = size_t((row1_ - row0_) * (span1_ - span0_));
    if (depth == kDepth8) {
        cells8_.clear();
        cells8_.resize(cells);
    } else {
        cells16_.clear();
        cells16_.resize(cells);
    }
    columns_done_.store(0, std::memory_order_relaxed);

    SetRect(PixelRect{int32_t(span0_), int32_t(row0_), int32_t(span1_), int32_t(row1_)});
    column_stripes = 1;
    pass = 1;
}

void NeighborMaxJob::BeginHorizontal()
{
    SetRect(PixelRect{int32_t(col0_), int32_t(row0_), int32_t(col1_), int32_t(row1_)});
    column_stripes = 0;
    pass = 0;
}

void NeighborMaxJob::Finish(bool horizontal_done)
{
    const PixelRect& r = settings_->rect;
    const int64_t out_w = r.Width();
    auto finish = [&](auto& cells) {
        using Cell = typename std::decay_t<decltype(cells)>::value_type;
        ScratchVector<Cell>& out = Out<Cell>();
        // Values whose window lies beyond the world are 0; a rectangle
        // without pixels has none.
        for (int64_t y = r.top; out_w > 0 && y < r.bottom; ++y) {
            Cell* dst = out.data() + (y - r.top) * out_w;
            if (y < row0_ || y >= row1_ || col1_ <= col0_) {
                std::fill(dst, dst + out_w, Cell(0));
                continue;
            }
            std::fill(dst, dst + (col0_ - r.left), Cell(0));
            std::fill(dst + (col1_ - r.left), dst + out_w, Cell(0));
        }
        // After a failed row pass the values are the column maxima alone, as
        // far as the column pass got (0 where it did not).
        if (horizontal_done || cells.empty()) return;
        const int64_t span_w = span1_ - span0_;
        const bool columns_complete = columns_done_.load(std::memory_order_acquire) == span_w;
        for (int64_t y = row0_; y < row1_; ++y) {
            const Cell* row = cells.data() + (y - row0_) * span_w;
            Cell* dst = out.data() + (y - r.top) * out_w;
            for (int64_t x = col0_; x < col1_; ++x)
                dst[x - r.left] = columns_complete ? row[x - span0_] : Cell(0);
        }
    };
    // An unknown depth ran no pass and holds no values.
    if (depth == kDepth8)
        finish(cells8_);
    else if (depth == kDepth16 || depth == kDepthFloat)
        finish(cells16_);
    ScratchVector<uint8_t>().swap(cells8_);
    ScratchVector<uint16_t>().swap(cells16_);
}

PF_Err NeighborMaxJob::Run(int32_t thread_count)
{
    BeginVertical();
    PF_Err err = IterateParallel(in_data, suites, this, thread_count);
    if (!err) {
        BeginHorizontal();
        err = IterateParallel(in_data, suites, this, thread_count);
    }
    Finish(!err);
    return err;
}

PF_Err NeighborMaxJob::RunStripe(int32_t i, int32_t n, bool polls)
{
    return RunStripeDirect(*this, i, n, polls);
}

template <class Traits, class Cell>
PF_Err NeighborMaxJob::Body(const PixelRect& stripe)
{
    if (pass == 1) {
        const int64_t x0 = std::max<int64_t>(stripe.left, span0_);
        const int64_t x1 = std::min<int64_t>(stripe.right, span1_);
        if (x1 > x0) {
            VerticalBand<Traits, Cell>(x0, x1);
            columns_done_.fetch_add(x1 - x0, std::memory_order_acq_rel);
        }
    } else {
        const int64_t y0 = std::max<int64_t>(stripe.top, row0_);
        const int64_t y1 = std::min<int64_t>(stripe.bottom, row1_);
        if (y1 > y0) HorizontalRows<Cell>(y0, y1);
    }
    return PF_Err_NONE;
}

// Column maxima of the columns x0 .. x1 - 1 for the output rows, walking the
// source row by row so that every read is a contiguous run of the band. Each
// source row is read once into the block buffer of its parity; the prefix
// maximum runs along as rows come in, and a block's suffix maxima replace its
// rows in place once the windows no longer need its prefix.
template <class Traits, class Cell>
void NeighborMaxJob::VerticalBand(int64_t x0, int64_t x1)
{
    const int64_t band = x1 - x0;
    const int64_t lo = std::max<int64_t>(row0_ - radius_, 0);
    const int64_t hi = std::min<int64_t>(row1_ + radius_, input->height);
    const int64_t k = 2 * radius_ + 1;
    const int64_t block_rows = std::min(k, hi - lo);
    const int64_t span_w = span1_ - span0_;
    ScratchVector<Cell>& cells = Cells<Cell>();

    // Uncleared: each row is loaded, and the prefix copied, before it is read.
    ScratchVector<Cell> blocks(static_cast<size_t>(2 * block_rows * band));
    ScratchVector<Cell> prefix(static_cast<size_t>(band));
    auto block_rows_of = [&](int64_t block_start) {
        return blocks.data() + (((block_start - lo) / k) & 1) * block_rows * band;
    };
    int64_t last_row = lo - 1, last_block = lo, suffix_block = -1;

    ForEachWindow(row0_, row1_, lo, hi, radius_,
                  [&](int64_t y, int64_t a, int64_t a_block, int64_t b, int64_t b_block) {
        while (last_row < b) {
            ++last_row;
            if (last_row >= last_block + k) last_block += k;
            const auto* src = RowOf<Traits>(input, int32_t(last_row)) + x0;
            Cell* raw = block_rows_of(last_block) + (last_row - last_block) * band;
            LoadAlpha(raw, src, band);
            if (last_row == last_block)
                std::copy(raw, raw + band, prefix.data());
            else
                MaxInPlace(prefix.data(), raw, band);
        }
        Cell* dst = cells.data() + (y - row0_) * span_w + (x0 - span0_);
        if (a_block == b_block && a == a_block) {   // the window is a prefix of its block
            std::copy(prefix.begin(), prefix.end(), dst);
            return;
        }
        Cell* suffix = block_rows_of(a_block);
        if (suffix_block != a_block) {   // every row of a's block has been read by now
            suffix_block = a_block;
            const int64_t rows = std::min(a_block + k, hi) - a_block;
            for (int64_t r = rows - 2; r >= 0; --r) MaxInPlace(suffix + r * band, suffix + (r + 1) * band, band);
        }
        const Cell* suf = suffix + (a - a_block) * band;
        if (a_block != b_block)
            MaxOf(dst, suf, prefix.data(), band);
        else   // clipped at the last row: the suffix is the window
            std::copy(suf, suf + band, dst);
    });
}

// Row maxima of the column maxima, delivered for the output columns.
template <class Cell>
void NeighborMaxJob::HorizontalRows(int64_t y0, int64_t y1)
{
    const int64_t span_w = span1_ - span0_;
    const int64_t k = 2 * radius_ + 1;
    const int64_t r = radius_;
    const PixelRect& rect = settings_->rect;
    const int64_t out_w = rect.Width();
    const int64_t shift = span0_ - rect.left;   // line position to output column
    const int64_t first = col0_ - span0_, last = col1_ - span0_;
    // Outputs whose window lies wholly in the line: there max(suffix, prefix)
    // is right even where both ends share a block (then it is that block).
    const int64_t inner0 = std::max(first, r), inner1 = std::min(last, span_w - r);
    ScratchVector<Cell>& cells = Cells<Cell>();
    // Uncleared: each line's blocks fill both before they are read.
    ScratchVector<Cell> prefix(static_cast<size_t>(span_w)), suffix(static_cast<size_t>(span_w));

    for (int64_t y = y0; y < y1; ++y) {
        const Cell* line = cells.data() + (y - row0_) * span_w;
        for (int64_t start = 0; start < span_w; start += k) {
            const int64_t end = std::min(start + k, span_w);
            Cell p = line[start], q = line[end - 1];
            prefix[start] = p;
            suffix[end - 1] = q;
            for (int64_t i = 1; i < end - start; ++i) {   // two independent chains
                p = std::max(p, line[start + i]);
                q = std::max(q, line[end - 1 - i]);
                prefix[start + i] = p;
                suffix[end - 1 - i] = q;
            }
        }
        Cell* dst = Out<Cell>().data() + (y - rect.top) * out_w + shift;
        auto edge = [&](int64_t x, int64_t a, int64_t a_block, int64_t b, int64_t b_block) {
            Cell m;
            if (a_block != b_block)
                m = std::max(suffix[a], prefix[b]);
            else
                m = a == a_block ? prefix[b] : suffix[a];
            dst[x] = m;
        };
        if (inner0 >= inner1) {
            ForEachWindow(first, last, 0, span_w, r, edge);
            continue;
        }
        ForEachWindow(first, inner0, 0, span_w, r, edge);
        InnerWindows(dst + inner0, suffix.data() + inner0 - r, prefix.data() + inner0 + r, inner1 - inner0);
        ForEachWindow(inner1, last, 0, span_w, r, edge);
    }
}

PF_Err ComputeNeighborMax(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                          PF_EffectWorld* source, const PixelRect& rect, uint32_t radius,
                          NeighborMaxima& out)
{
    const NeighborMaxSettings settings{radius, rect, &out};
    NeighborMaxJob job(in_data, suites, depth, source, &settings);
    return job.Run(-1);
}

}  // namespace Ombrix
