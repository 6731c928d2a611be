#include "blur_columns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <cstdint>

#include "framework/stripes.h"

namespace Ombrix::DropShadow {

namespace {

// Samples are four doubles that are all treated alike, so rows of samples
// are walked as flat rows of doubles.
inline const double* Flat(const BlurSample* s) { return reinterpret_cast<const double*>(s); }
inline double* Flat(BlurSample* s) { return reinterpret_cast<double*>(s); }
static_assert(sizeof(BlurSample) == 4 * sizeof(double));

// One output value from the sums at the window's ends: the upper end
// interpolated between p1 = P(hi) and p0 = P(hi - 1), the lower end between
// q1 = P(lo) and q0 = P(lo - 1) (zeros stand for sums before the line).
inline double Window(double p1, double p0, double q1, double q0, double f, double divisor)
{
    const double upper = p1 - f * (p1 - p0);
    const double lower = q0 + f * (q1 - q0);
    return (upper - lower) / divisor;
}

// The same where the upper end lies past the line: the last sum as it is.
inline double WindowPastEnd(double last, double q1, double q0, double f, double divisor)
{
    const double lower = q0 + f * (q1 - q0);
    return (last - lower) / divisor;
}

// out[i] for i in [0, count) doubles from rows of sums; see Window.
void WindowRow(const double* __restrict p1, const double* __restrict p0,
               const double* __restrict q1, const double* __restrict q0, double* __restrict out,
               std::size_t count, double f, double divisor)
{
    for (std::size_t i = 0; i < count; ++i) out[i] = Window(p1[i], p0[i], q1[i], q0[i], f, divisor);
}

void WindowRowPastEnd(const double* __restrict last, const double* __restrict q1,
                      const double* __restrict q0, double* __restrict out, std::size_t count,
                      double f, double divisor)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = WindowPastEnd(last[i], q1[i], q0[i], f, divisor);
}

// Output j of a line from its sums P, with every end checked.
BlurSample EdgeSample(const BoxWindow& w, const BlurSample* P, int64_t j)
{
    constexpr BlurSample kZero{0.0, 0.0, 0.0, 0.0};
    const int64_t hi = j + w.k0, lo = j - w.k0;
    const BlurSample& q1 = lo >= 0 ? P[lo] : kZero;
    const BlurSample& q0 = lo > 0 ? P[lo - 1] : kZero;
    BlurSample v;
    double* o = Flat(&v);
    if (hi < w.n) {
        const BlurSample& p0 = hi > 0 ? P[hi - 1] : kZero;
        for (int c = 0; c < 4; ++c)
            o[c] = Window(Flat(&P[hi])[c], Flat(&p0)[c], Flat(&q1)[c], Flat(&q0)[c], w.f,
                          w.divisor);
    } else {
        for (int c = 0; c < 4; ++c)
            o[c] = WindowPastEnd(Flat(&P[w.n - 1])[c], Flat(&q1)[c], Flat(&q0)[c], w.f, w.divisor);
    }
    return v;
}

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

ColumnBoxFilter::ColumnBoxFilter(int64_t n, double d, int32_t max_columns)
    : window_(n, d), rows_(std::max<int64_t>(std::min<int64_t>(2 * window_.k0 + 2, n), 1)),
      stride_(std::size_t(std::max(max_columns, 1))),
      ring_(std::size_t(rows_) * stride_), zero_(stride_, BlurSample{0.0, 0.0, 0.0, 0.0}),
      scratch_(stride_)
{
}

int32_t ColumnBoxFilter::BlockColumns(int64_t n, double d)
{
    constexpr double kRingBytes = 256.0 * 1024.0;
    const double rows = std::min(2.0 * std::ceil(d) + 2.0, double(std::max<int64_t>(n, 1)));
    const double columns = kRingBytes / (rows * double(sizeof(BlurSample)));
    return int32_t(std::clamp(columns, 4.0, 512.0));
}

void ColumnBoxFilter::Accumulate(int64_t k, const BlurSample* in, int32_t count)
{
    const std::size_t m = std::size_t(count) * 4;
    double* __restrict sum = Flat(RingRow(k));
    const double* __restrict v = Flat(in);
    if (k == 0) {
        std::copy(v, v + m, sum);
        return;
    }
    const double* __restrict previous = Flat(RingRow(k - 1));
    for (std::size_t i = 0; i < m; ++i) sum[i] = previous[i] + v[i];
}

void ColumnBoxFilter::WriteRow(int64_t j, int32_t count, BlurSample* out)
{
    const BoxWindow& w = window_;
    const std::size_t m = std::size_t(count) * 4;
    const double* zero = Flat(zero_.data());
    const int64_t hi = j + w.k0, lo = j - w.k0;
    const double* q1 = lo >= 0 ? Flat(RingRow(lo)) : zero;
    const double* q0 = lo > 0 ? Flat(RingRow(lo - 1)) : zero;
    if (hi < w.n) {
        const double* p0 = hi > 0 ? Flat(RingRow(hi - 1)) : zero;
        WindowRow(Flat(RingRow(hi)), p0, q1, q0, Flat(out), m, w.f, w.divisor);
    } else {
        WindowRowPastEnd(Flat(RingRow(w.n - 1)), q1, q0, Flat(out), m, w.f, w.divisor);
    }
}

// Sample buffer --------------------------------------------------------------

#if defined(__linux__)

void FreeBlurSamples::operator()(BlurSample* samples) const { std::free(samples); }

BlurSampleBuffer AllocateBlurSamples(std::size_t count)
{
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (count > (SIZE_MAX - kHugePage) / sizeof(BlurSample)) return nullptr;
    const std::size_t bytes = count * sizeof(BlurSample);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = rounded > 0 ? std::aligned_alloc(kHugePage, rounded) : nullptr;
#if defined(MADV_HUGEPAGE)
    if (p != nullptr) (void)madvise(p, rounded, MADV_HUGEPAGE);   // a hint; refusal is harmless
#endif
    return BlurSampleBuffer(static_cast<BlurSample*>(p));
}

#else

void FreeBlurSamples::operator()(BlurSample* samples) const { delete[] samples; }

BlurSampleBuffer AllocateBlurSamples(std::size_t count)
{
    return BlurSampleBuffer(new (std::nothrow) BlurSample[count]);
}

#endif

// Row filter ----------------------------------------------------------------

void BoxFilterRow(const BlurSample* in, BlurSample* out, int64_t n, double d, BlurSample* prefix)
{
    if (n <= 0) return;
    {
        const double* __restrict v = Flat(in);
        double* __restrict p = Flat(prefix);
        p[0] = v[0], p[1] = v[1], p[2] = v[2], p[3] = v[3];
        for (int64_t i = 4; i < 4 * n; i += 4) {
            p[i] = p[i - 4] + v[i];
            p[i + 1] = p[i - 3] + v[i + 1];
            p[i + 2] = p[i - 2] + v[i + 2];
            p[i + 3] = p[i - 1] + v[i + 3];
        }
    }
    const BoxWindow w(n, d);
    // Outputs whose window ends both have a sum before them: j - k0 >= 1 and
    // j + k0 < n. The rest go one by one.
    const int64_t inner0 = std::min(w.k0 + 1, n);
    const int64_t inner1 = std::max(n - w.k0, inner0);
    for (int64_t j = 0; j < inner0; ++j) out[j] = EdgeSample(w, prefix, j);
    if (inner1 > inner0) {
        const double* P = Flat(prefix);
        const std::ptrdiff_t up = 4 * w.k0, down = -4 * w.k0;
        const std::size_t first = std::size_t(4 * inner0);
        WindowRow(P + first + up, P + first + up - 4, P + first + down, P + first + down - 4,
                  Flat(out) + first, std::size_t(4 * (inner1 - inner0)), w.f, w.divisor);
    }
    for (int64_t j = inner1; j < n; ++j) out[j] = EdgeSample(w, prefix, j);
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

template <class Traits>
PF_Err BlurExtractVerticalJob::Body(const PixelRect& stripe, bool first)
{
    const BlurExtractVerticalSettings& s = *settings;
    BlurSample* samples = s.extract.samples;
    const int64_t width = output->width;
    const int64_t n = output->height;
    if (n <= 0 || stripe.right <= stripe.left) return PF_Err_NONE;
    const int32_t block = ColumnBoxFilter::BlockColumns(n, s.radius);
    ColumnBoxFilter filter(n, s.radius, block);
    constexpr BlurSample kZero{0.0, 0.0, 0.0, 0.0};

    for (int32_t x0 = stripe.left; x0 < stripe.right; x0 += block) {
        const int32_t count = std::min<int32_t>(block, stripe.right - x0);
        // Columns of the block whose source column lies inside the source.
        const int64_t from = std::clamp<int64_t>(-int64_t(s.extract.x_offset), x0, x0 + count);
        const int64_t to =
            std::clamp<int64_t>(int64_t(input->width) - s.extract.x_offset, from, x0 + count);
        auto load = [&](int64_t k, BlurSample* row) -> const BlurSample* {
            const int64_t y = k + s.extract.y_offset;
            if (y < 0 || y >= input->height) {
                std::fill(row, row + count, kZero);
                return row;
            }
            const typename Traits::Pixel* src = RowOf<Traits>(input, int32_t(y));
            std::fill(row, row + (from - x0), kZero);
            for (int64_t x = from; x < to; ++x) {
                const auto& p = src[x + s.extract.x_offset];
                const double a = double(p.alpha);
                row[x - x0] = BlurSample{a, double(p.red) * a, double(p.green) * a,
                                         double(p.blue) * a};
            }
            std::fill(row + (to - x0), row + count, kZero);
            return row;
        };
        filter.Run(count, load, [&](int64_t j) { return samples + j * width + x0; });
        if (first)
            if (PF_Err err = PollAbortOf(in_data)) return err;
    }
    return PF_Err_NONE;
}

template PF_Err BlurExtractVerticalJob::Body<Depth8>(const PixelRect&, bool);
template PF_Err BlurExtractVerticalJob::Body<Depth16>(const PixelRect&, bool);
template PF_Err BlurExtractVerticalJob::Body<DepthFloat>(const PixelRect&, bool);

}  // namespace Ombrix::DropShadow
