#include "blur_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "blur_alpha_rows.h"
#include "blur_channels.h"
#include "framework/pixels/scratch_memory.h"
#include "framework/render/render_checks.h"

namespace Ombrix::DropShadow {

// Plan ----------------------------------------------------------------------

BlurStreamPlan::BlurStreamPlan(int64_t height, int64_t reach, int64_t link_rows)
    : height_(std::max<int64_t>(height, 0)), reach_(std::max<int64_t>(reach, 0)),
      link_rows_(std::max<int64_t>(link_rows, 1))
{
}

bool BlurStreamPlan::Next()
{
    const int64_t h = height_;
    bool work = false;
    // The last pass first: the rows it takes from its input link make room
    // there for the pass before it.
    for (int i = kPasses - 1; i >= 0; --i) {
        Pass& p = pass_[i];
        // The row part filters what the last column part wrote.
        work = work || p.written != p.filtered;
        // Input rows ready: the source's every row, or the rows of the link
        // before that an earlier row part has filtered.
        const int64_t ready = i == 0 ? h : pass_[i - 1].filtered;
        // Output row j needs the input rows up to min(j + reach, h - 1).
        int64_t to = ready == h ? h : ready - reach_;
        // The output link holds the rows written and not yet taken by the
        // next pass (or, for the last pass, not yet in the world).
        const int64_t taken_out = i == kPasses - 1 ? p.filtered : pass_[i + 1].take_to;
        to = std::max(std::min({to, taken_out + link_rows_, h}), p.written);
        p.write_to = to;
        // The input rows those outputs need, and the next output's too when
        // they are ready: taking them early frees the input link, and the
        // ring still holds every sum an output to come reads.
        p.take_to = std::max(p.taken, std::min(ready, std::min(to + reach_ + 1, h)));
        work = work || p.write_to != p.written || p.take_to != p.taken;
    }
    return work;
}

void BlurStreamPlan::Commit()
{
    for (Pass& p : pass_) {
        p.filtered = p.written;
        p.taken = p.take_to;
        p.written = p.write_to;
    }
}

// Memory --------------------------------------------------------------------

namespace {

constexpr std::size_t LanesOf(BlurChannels channels)
{
    return channels == BlurChannels::kAlpha ? 1 : sizeof(BlurSample) / sizeof(double);
}

// Rows a link holds. Each step is a call to the host's iteration, which
// wakes its threads and waits for the slowest, so a blur should take a few
// dozen steps however tall it is: a 32nd of the height, and at least a
// megabyte's worth. At most 4 MiB a link, so that the memory stays small
// for wide blurs; whole groups of kAlphaRows, so that the row part's groups
// are full; between 8 and 128 rows, and no more than the blur has.
int64_t LinkRowsFor(int64_t width, int64_t height, std::size_t lanes)
{
    constexpr double kLinkBytes = double(1 << 20), kMostLinkBytes = double(4 << 20);
    constexpr double kSteps = 32.0;
    const double row_bytes = double(std::max<int64_t>(width, 1)) * double(lanes * sizeof(double));
    const double wanted = std::max(kLinkBytes / row_bytes, double(height) / kSteps);
    const double rows = std::clamp(std::min(wanted, kMostLinkBytes / row_bytes), 8.0, 128.0);
    const int64_t whole = std::min<int64_t>(
        (int64_t(std::ceil(rows)) + kAlphaRows - 1) / kAlphaRows * kAlphaRows, 128);
    return std::max<int64_t>(std::min(whole, height), 1);
}

// Columns a block of the column part: each pass of a block walks its ring
// and the rows of its two links, which should stay in the cache together.
int32_t StreamBlockColumns(int64_t ring_rows, int64_t link_rows, std::size_t lanes)
{
    constexpr double kBlockBytes = 256.0 * 1024.0;
    constexpr double kRowBytes = 16.0 * 1024.0;
    const double sample_bytes = double(lanes * sizeof(double));
    const double rows = double(ring_rows + 2 * link_rows);
    return int32_t(std::clamp(kBlockBytes / (rows * sample_bytes), 8.0, kRowBytes / sample_bytes));
}

}  // namespace

void BlurStream::GiveBack::operator()(double* block) const { ModuleScratch().Give(block); }

BlurStream::BlurStream(int32_t width, int32_t height, double d, BlurChannels channels,
                       int64_t link_rows)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), radius_(d),
      lanes_(LanesOf(channels)), stride_(std::size_t(width_) * lanes_),
      ring_rows_(ColumnSums::RingRows(height_, d)),
      link_rows_(link_rows > 0 ? std::min<int64_t>(link_rows, std::max(height_, 1))
                               : LinkRowsFor(width_, height_, lanes_)),
      block_(StreamBlockColumns(ring_rows_, link_rows_, lanes_)),
      plan_(height_, BoxWindow(height_, d).k0, link_rows_)
{
}

std::size_t BlurStream::Bytes() const
{
    // The rings and links of the three passes, and a row of zeros as wide
    // as a block for the sums before the first row.
    const double doubles =
        double(BlurStreamPlan::kPasses) * double(ring_rows_ + link_rows_) * double(stride_) +
        double(block_) * double(lanes_);
    const double bytes = doubles * double(sizeof(double));
    return bytes < double(SIZE_MAX / 2) ? std::size_t(bytes) : SIZE_MAX;
}

bool BlurStream::Allocate()
{
    const std::size_t bytes = Bytes();
    if (bytes == SIZE_MAX || width_ <= 0 || height_ <= 0) return false;
    memory_.reset(static_cast<double*>(ModuleScratch().Take(bytes)));
    if (memory_ == nullptr) return false;
    // Rings and links are written before they are read; only the zeros are
    // set here.
    const std::size_t ring_doubles = std::size_t(ring_rows_) * stride_;
    double* at = memory_.get();
    double* rings = at;
    at += BlurStreamPlan::kPasses * ring_doubles;
    links_ = at;
    at += BlurStreamPlan::kPasses * std::size_t(link_rows_) * stride_;
    double* zero = at;
    std::fill(zero, zero + std::size_t(block_) * lanes_, 0.0);
    sums_.clear();
    for (int i = 0; i < BlurStreamPlan::kPasses; ++i)
        sums_.emplace_back(height_, radius_, rings + i * ring_doubles, stride_, zero);
    return true;
}

// Column part -----------------------------------------------------------------

namespace {

// The source's premultiplied samples, four channels or alpha alone.
template <class Sample, class Pixel>
inline Sample SampleOf(const Pixel& p)
{
    const double a = double(p.alpha);
    if constexpr (std::is_same_v<Sample, double>) {
        return a;
    } else {
        return BlurSample{a, double(p.red) * a, double(p.green) * a, double(p.blue) * a};
    }
}

}  // namespace

template <class Traits>
PF_Err BlurStream::RunColumns(const PF_EffectWorld* source, int32_t x_offset, int32_t y_offset,
                              int32_t x0, int32_t x1, PF_InData* poll) const
{
    if (lanes_ == 1) return ColumnsOf<Traits, double>(source, x_offset, y_offset, x0, x1, poll);
    return ColumnsOf<Traits, BlurSample>(source, x_offset, y_offset, x0, x1, poll);
}

template <class Traits, class Sample>
PF_Err BlurStream::ColumnsOf(const PF_EffectWorld* source, int32_t x_offset, int32_t y_offset,
                             int32_t x0, int32_t x1, PF_InData* poll) const
{
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_);
    if (x1 <= x0 || sums_.empty()) return PF_Err_NONE;
    const int64_t h = height_;
    const int64_t reach = plan_.reach();
    const Sample kZero{};
    std::vector<Sample> scratch(static_cast<std::size_t>(block_));   // a source row of the block

    for (int32_t bx = x0; bx < x1; bx += block_) {
        const int32_t count = std::min(block_, x1 - bx);
        const std::size_t offset = std::size_t(bx) * lanes_;
        const std::size_t m = std::size_t(count) * lanes_;
        // Columns of the block whose source column lies inside the source.
        const int64_t from = std::clamp<int64_t>(-int64_t(x_offset), bx, bx + count);
        const int64_t to = std::clamp<int64_t>(int64_t(source->width) - x_offset, from, bx + count);
        auto source_row = [&](int64_t k) -> const double* {
            Sample* row = scratch.data();
            const int64_t y = k + y_offset;
            if (y < 0 || y >= source->height) {
                std::fill(row, row + count, kZero);
            } else {
                const typename Traits::Pixel* src = RowOf<Traits>(source, int32_t(y));
                std::fill(row, row + (from - bx), kZero);
                for (int64_t x = from; x < to; ++x)
                    row[x - bx] = SampleOf<Sample>(src[x + x_offset]);
                std::fill(row + (to - bx), row + count, kZero);
            }
            return reinterpret_cast<const double*>(row);
        };
        for (int i = BlurStreamPlan::kPasses - 1; i >= 0; --i) {
            const BlurStreamPlan::Pass& p = plan_.pass(i);
            const ColumnSums& sums = sums_[std::size_t(i)];
            int64_t next = p.taken;
            auto take_until = [&](int64_t end) {
                for (; next < end; ++next) {
                    const double* in = i == 0 ? source_row(next) : LinkRow(i - 1, next) + offset;
                    sums.Accumulate(next, in, m, offset);
                }
            };
            for (int64_t j = p.written; j < p.write_to; ++j) {
                take_until(std::min(j + reach + 1, h));
                sums.WriteRow(j, m, LinkRow(i, j) + offset, offset);
            }
            take_until(p.take_to);
        }
        if (poll != nullptr)
            if (PF_Err err = PollAbort(poll)) return err;
    }
    return PF_Err_NONE;
}

// Row part --------------------------------------------------------------------

int BlurStream::RowsPerUnit() const { return lanes_ == 1 ? kAlphaRows : 1; }

int64_t BlurStream::RowUnits() const
{
    const int64_t per = RowsPerUnit();
    int64_t units = 0;
    for (int i = 0; i < BlurStreamPlan::kPasses; ++i) {
        const BlurStreamPlan::Pass& p = plan_.pass(i);
        units += (p.written - p.filtered + per - 1) / per;
    }
    return units;
}

void BlurStream::UnitRows(int64_t u, int* pass, int64_t* first, int* count) const
{
    const int64_t per = RowsPerUnit();
    for (int i = 0; i < BlurStreamPlan::kPasses; ++i) {
        const BlurStreamPlan::Pass& p = plan_.pass(i);
        const int64_t units = (p.written - p.filtered + per - 1) / per;
        if (u < units) {
            *pass = i;
            *first = p.filtered + u * per;
            *count = int(std::min(per, p.written - *first));
            return;
        }
        u -= units;
    }
    *pass = 0;
    *first = 0;
    *count = 0;
}

namespace {

// A filtered row of four channels into the world's pixels: the colours
// divided by the alpha where it is above 0.
template <class Traits>
void WritePixels(const BlurSample* line, typename Traits::Pixel* row, int64_t n)
{
    for (int64_t j = 0; j < n; ++j) {
        const BlurSample v = line[j];
        typename Traits::Pixel& px = row[j];
        px.alpha = ToAlpha<Traits>(v.a);
        if (v.a > 0.0) {
            px.red = ToChannel<Traits>(v.r / v.a);
            px.green = ToChannel<Traits>(v.g / v.a);
            px.blue = ToChannel<Traits>(v.b / v.a);
        } else {
            px.red = ToChannel<Traits>(v.r);
            px.green = ToChannel<Traits>(v.g);
            px.blue = ToChannel<Traits>(v.b);
        }
    }
}

}  // namespace

template <class Traits>
PF_Err BlurStream::RunRows(PF_EffectWorld* blur, int64_t u0, int64_t u1, PF_InData* poll) const
{
    if (lanes_ == 1) return RowsOf<Traits, double>(blur, u0, u1, poll);
    return RowsOf<Traits, BlurSample>(blur, u0, u1, poll);
}

template <class Traits, class Sample>
PF_Err BlurStream::RowsOf(PF_EffectWorld* blur, int64_t u0, int64_t u1, PF_InData* poll) const
{
    u0 = std::max<int64_t>(u0, 0);
    u1 = std::min(u1, RowUnits());
    if (u1 <= u0) return PF_Err_NONE;
    const int64_t n = width_;
    const int last = BlurStreamPlan::kPasses - 1;
    // Running sums along the rows, written before they are read.
    ScratchVector<Sample> prefix(std::size_t(n) * std::size_t(RowsPerUnit()));
    for (int64_t u = u0; u < u1; ++u) {
        int pass = 0, count = 0;
        int64_t first = 0;
        UnitRows(u, &pass, &first, &count);
        if constexpr (std::is_same_v<Sample, double>) {
            // Up to kAlphaRows rows side by side, each with its own sums.
            double* rows[kAlphaRows] = {};
            for (int r = 0; r < count; ++r) rows[r] = LinkRow(pass, first + r);
            BoxFilterAlphaRows(rows, count, n, radius_, prefix.data());
            if (pass == last)
                for (int r = 0; r < count; ++r)
                    WriteAlphasOf(rows[r], RowOf<Traits>(blur, int32_t(first + r)), n);
        } else {
            BlurSample* line = reinterpret_cast<BlurSample*>(LinkRow(pass, first));
            BoxFilterRow(line, line, n, radius_, prefix.data());
            if (pass == last) WritePixels<Traits>(line, RowOf<Traits>(blur, int32_t(first)), n);
        }
        if (poll != nullptr)
            for (int r = 0; r < count; ++r)
                if (PF_Err err = PollAbort(poll)) return err;
    }
    return PF_Err_NONE;
}

template PF_Err BlurStream::RunColumns<Depth8>(const PF_EffectWorld*, int32_t, int32_t, int32_t,
                                               int32_t, PF_InData*) const;
template PF_Err BlurStream::RunColumns<Depth16>(const PF_EffectWorld*, int32_t, int32_t, int32_t,
                                                int32_t, PF_InData*) const;
template PF_Err BlurStream::RunColumns<DepthFloat>(const PF_EffectWorld*, int32_t, int32_t,
                                                   int32_t, int32_t, PF_InData*) const;
template PF_Err BlurStream::RunRows<Depth8>(PF_EffectWorld*, int64_t, int64_t, PF_InData*) const;
template PF_Err BlurStream::RunRows<Depth16>(PF_EffectWorld*, int64_t, int64_t, PF_InData*) const;
template PF_Err BlurStream::RunRows<DepthFloat>(PF_EffectWorld*, int64_t, int64_t,
                                                PF_InData*) const;

}  // namespace Ombrix::DropShadow
