#include "blur_columns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include <cstdint>

#include "framework/pixels/scratch_memory.h"
#include "framework/pixels/stripes.h"

#include "blur_window_rows.h"

namespace Ombrix::DropShadow {

namespace {

PF_Err PollAbortOf(PF_InData* in_data)
{
    return in_data != nullptr && in_data->inter.abort != nullptr
               ? in_data->inter.abort(in_data->effect_ref)
               : PF_Err_NONE;
}

}  // namespace

BoxWindow::BoxWindow(int64_t n, double d)
    : n(n), k0(int64_t(std::ceil(d))), f(double(int64_t(std::ceil(d))) - d),
      divisor(2.0 * d + 1.0)
{
}

// Column filter -------------------------------------------------------------

ColumnSums::ColumnSums(int64_t n, double d, std::size_t max_doubles)
    : window_(n, d), rows_(std::max<int64_t>(std::min<int64_t>(2 * window_.k0 + 2, n), 1)),
      stride_(std::max<std::size_t>(max_doubles, 1)), ring_(std::size_t(rows_) * stride_),
      zero_(stride_, 0.0)
{
}

int32_t BlurBlockColumns(int64_t n, double d, std::size_t sample_bytes)
{
    constexpr double kRingBytes = 256.0 * 1024.0;
    constexpr double kRowBytes = 16.0 * 1024.0;
    const double rows = std::min(2.0 * std::ceil(d) + 2.0, double(std::max<int64_t>(n, 1)));
    const double columns = kRingBytes / (rows * double(sample_bytes));
    return int32_t(std::clamp(columns, 4.0, kRowBytes / double(sample_bytes)));
}

void ColumnSums::Accumulate(int64_t k, const double* in, std::size_t m)
{
    double* sum = RingRow(k);
    if (k == 0) {
        std::copy(in, in + m, sum);
        return;
    }
    AddRow(RingRow(k - 1), in, sum, m);
}

void ColumnSums::WriteRow(int64_t j, std::size_t m, double* out)
{
    const BoxWindow& w = window_;
    const double* zero = zero_.data();
    const int64_t hi = j + w.k0, lo = j - w.k0;
    const double* q1 = lo >= 0 ? RingRow(lo) : zero;
    const double* q0 = lo > 0 ? RingRow(lo - 1) : zero;
    if (hi < w.n) {
        const double* p0 = hi > 0 ? RingRow(hi - 1) : zero;
        WindowRow(RingRow(hi), p0, q1, q0, out, m, w.f, w.divisor);
    } else {
        WindowRowPastEnd(RingRow(w.n - 1), q1, q0, out, m, w.f, w.divisor);
    }
}

// Sample buffer --------------------------------------------------------------

void FreeBlurSamples::operator()(double* samples) const { ModuleScratch().Give(samples); }

BlurSampleBuffer AllocateBlurSamples(std::size_t doubles)
{
    if (doubles > SIZE_MAX / sizeof(double)) return nullptr;
    return BlurSampleBuffer(static_cast<double*>(ModuleScratch().Take(doubles * sizeof(double))));
}

// Extraction fused with the first vertical pass -----------------------------

BlurExtractVerticalJob::BlurExtractVerticalJob(PF_InData* in_data, AEGP_SuiteHandler* suites,
                                               uint32_t depth, PF_EffectWorld* source,
                                               PF_EffectWorld* blur,
                                               const BlurExtractVerticalSettings* s)
    : DepthStripeJob(in_data, suites, depth, source, blur, s)
{
    column_stripes = 1;
}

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

template <class Traits, class Sample>
PF_Err ExtractVertical(const BlurExtractVerticalSettings& s, const PF_EffectWorld* input,
                       Sample* samples, int64_t width, int64_t n, const PixelRect& stripe,
                       PF_InData* poll)
{
    if (n <= 0 || stripe.right <= stripe.left) return PF_Err_NONE;
    const int32_t block = ColumnBoxFilterOf<Sample>::BlockColumns(n, s.radius);
    ColumnBoxFilterOf<Sample> filter(n, s.radius, block);
    const Sample kZero{};

    for (int32_t x0 = stripe.left; x0 < stripe.right; x0 += block) {
        const int32_t count = std::min<int32_t>(block, stripe.right - x0);
        // Columns of the block whose source column lies inside the source.
        const int64_t from = std::clamp<int64_t>(-int64_t(s.extract.x_offset), x0, x0 + count);
        const int64_t to =
            std::clamp<int64_t>(int64_t(input->width) - s.extract.x_offset, from, x0 + count);
        auto load = [&](int64_t k, Sample* row) -> const Sample* {
            const int64_t y = k + s.extract.y_offset;
            if (y < 0 || y >= input->height) {
                std::fill(row, row + count, kZero);
                return row;
            }
            const typename Traits::Pixel* src = RowOf<Traits>(input, int32_t(y));
            std::fill(row, row + (from - x0), kZero);
            for (int64_t x = from; x < to; ++x)
                row[x - x0] = SampleOf<Sample>(src[x + s.extract.x_offset]);
            std::fill(row + (to - x0), row + count, kZero);
            return row;
        };
        filter.Run(count, load, [&](int64_t j) { return samples + j * width + x0; });
        if (poll != nullptr)
            if (PF_Err err = PollAbortOf(poll)) return err;
    }
    return PF_Err_NONE;
}

}  // namespace

template <class Traits>
PF_Err BlurExtractVerticalJob::Body(const PixelRect& stripe, bool polls)
{
    const BlurExtractVerticalSettings& s = *settings;
    PF_InData* poll = polls ? in_data : nullptr;
    if (s.extract.samples == nullptr)
        return ExtractVertical<Traits>(s, input, s.alphas, output->width, output->height, stripe,
                                       poll);
    return ExtractVertical<Traits>(s, input, s.extract.samples, output->width, output->height,
                                   stripe, poll);
}

template PF_Err BlurExtractVerticalJob::Body<Depth8>(const PixelRect&, bool);
template PF_Err BlurExtractVerticalJob::Body<Depth16>(const PixelRect&, bool);
template PF_Err BlurExtractVerticalJob::Body<DepthFloat>(const PixelRect&, bool);

}  // namespace Ombrix::DropShadow
