#include "softness_blur.h"

#include "blur_alpha_rows.h"
#include "blur_channels.h"
#include "blur_columns.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "framework/pixels/stripes.h"
#include "framework/render/render_checks.h"

namespace Ombrix::DropShadow {

namespace {


inline void Accumulate(BlurSample& sum, const BlurSample& previous, const BlurSample& v)
{
    sum.a = previous.a + v.a;
    sum.r = previous.r + v.r;
    sum.g = previous.g + v.g;
    sum.b = previous.b + v.b;
}

// The prefix sum at the window's upper end j + d and at its lower end
// j - d - 1, linearly interpolated between whole positions; position -1
// holds 0 and positions past the line hold the last sum.
struct WindowFilter {
    int64_t n;
    int64_t k0;       // ceil(d)
    double f;         // k0 - d
    double divisor;   // 2d + 1

    WindowFilter(int64_t n, double d)
        : n(n), k0(int64_t(std::ceil(d))), f(double(int64_t(std::ceil(d))) - d),
          divisor(2.0 * d + 1.0) {}

    // P(k) is the running sum at whole position k (0 <= k < n).
    template <class PrefixAt>
    BlurSample At(int64_t j, PrefixAt&& P) const
    {
        BlurSample upper, lower{0.0, 0.0, 0.0, 0.0};
        const int64_t hi = j + k0;
        if (hi < n) {
            const BlurSample& p1 = P(hi);
            const BlurSample zero{0.0, 0.0, 0.0, 0.0};
            const BlurSample& p0 = hi > 0 ? P(hi - 1) : zero;
            upper.a = p1.a - f * (p1.a - p0.a);
            upper.r = p1.r - f * (p1.r - p0.r);
            upper.g = p1.g - f * (p1.g - p0.g);
            upper.b = p1.b - f * (p1.b - p0.b);
        } else {
            upper = P(n - 1);
        }
        const int64_t lo = j - k0;
        if (lo >= 0) {
            const BlurSample& p1 = P(lo);
            const BlurSample zero{0.0, 0.0, 0.0, 0.0};
            const BlurSample& p0 = lo > 0 ? P(lo - 1) : zero;
            lower.a = p0.a + f * (p1.a - p0.a);
            lower.r = p0.r + f * (p1.r - p0.r);
            lower.g = p0.g + f * (p1.g - p0.g);
            lower.b = p0.b + f * (p1.b - p0.b);
        }
        return BlurSample{(upper.a - lower.a) / divisor, (upper.r - lower.r) / divisor,
                          (upper.g - lower.g) / divisor, (upper.b - lower.b) / divisor};
    }
};

}  // namespace

void BoxFilterLine(BlurSample* line, std::ptrdiff_t stride, int64_t n, double d,
                   BlurSample* prefix)
{
    if (n <= 0) return;
    prefix[0] = line[0];
    for (int64_t k = 1; k < n; ++k) Accumulate(prefix[k], prefix[k - 1], line[k * stride]);
    const WindowFilter filter(n, d);
    auto P = [prefix](int64_t k) -> const BlurSample& { return prefix[k]; };
    for (int64_t j = 0; j < n; ++j) line[j * stride] = filter.At(j, P);
}

// Extraction ---------------------------------------------------------------

BlurExtractJob::BlurExtractJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                               PF_EffectWorld* source, PF_EffectWorld* blur,
                               const BlurExtractSettings* s)
    : DepthStripeJob(in_data, suites, depth, source, blur, s)
{
    column_stripes = 0;
}

template <class Traits>
PF_Err BlurExtractJob::Body(const PixelRect& stripe, bool polls)
{
    const BlurExtractSettings& s = *settings;
    BlurSample* samples = s.samples;
    const int64_t width = output->width;
    constexpr BlurSample kZero{0.0, 0.0, 0.0, 0.0};
    // Columns of the stripe whose source column lies inside the source; the
    // samples around them are 0. The buffer comes uncleared, so every sample
    // of the stripe is written here, on the iteration threads.
    const int64_t from = std::clamp<int64_t>(-int64_t(s.x_offset), stripe.left, stripe.right);
    const int64_t to = std::clamp<int64_t>(int64_t(input->width) - s.x_offset, from, stripe.right);
    for (int32_t i = stripe.top; i < stripe.bottom; ++i) {
        BlurSample* out = samples + int64_t(i) * width;
        const int64_t j = int64_t(i) + s.y_offset;
        if (j < 0 || j >= input->height) {
            std::fill(out + stripe.left, out + stripe.right, kZero);
            continue;
        }
        const typename Traits::Pixel* row = RowOf<Traits>(input, int32_t(j));
        std::fill(out + stripe.left, out + from, kZero);
        for (int64_t k = from; k < to; ++k) {
            const auto& p = row[k + s.x_offset];
            const double a = double(p.alpha);
            out[k] = BlurSample{a, double(p.red) * a, double(p.green) * a, double(p.blue) * a};
        }
        std::fill(out + to, out + stripe.right, kZero);
        if (polls)
            if (PF_Err err = PollAbort(in_data)) return err;
    }
    return PF_Err_NONE;
}

template PF_Err BlurExtractJob::Body<Depth8>(const PixelRect&, bool);
template PF_Err BlurExtractJob::Body<Depth16>(const PixelRect&, bool);
template PF_Err BlurExtractJob::Body<DepthFloat>(const PixelRect&, bool);

// Vertical pass ------------------------------------------------------------

BlurVerticalJob::BlurVerticalJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                                 PF_EffectWorld* blur, const BlurPassSettings* s)
    : SettingsStripeJob(in_data, suites, depth, blur, blur, s)
{
    column_stripes = 1;
}

PF_Err BlurVerticalJob::RunBlurStripe(int32_t i, int32_t n, bool polls)
{
    PixelRect stripe;
    if (!SplitStripe(PixelRect{0, 0, output->width, output->height}, i, n, true, &stripe))
        return PF_Err_NONE;
    if (depth > kDepthFloat) return PF_Err_NONE;
    return BlurVerticalPass(stripe, polls);
}

PF_Err BlurVerticalJob::BlurVerticalPass(const PixelRect& stripe, bool polls)
{
    if (settings->samples == nullptr) return BlurVerticalPassOf(settings->alphas, stripe, polls);
    return BlurVerticalPassOf(settings->samples, stripe, polls);
}

template <class Sample>
PF_Err BlurVerticalJob::BlurVerticalPassOf(Sample* samples, const PixelRect& stripe, bool polls)
{
    const BlurPassSettings& s = *settings;
    const int64_t width = output->width;
    const int64_t n = output->height;
    if (n <= 0 || stripe.right <= stripe.left) return PF_Err_NONE;
    // Blocks of columns walked row by row, each column keeping its running
    // sums in a ring sized for the cache; rows are filtered in place.
    const int32_t block = ColumnBoxFilterOf<Sample>::BlockColumns(n, s.radius);
    ColumnBoxFilterOf<Sample> filter(n, s.radius, block);
    for (int32_t x0 = stripe.left; x0 < stripe.right; x0 += block) {
        const int32_t columns = std::min<int32_t>(block, stripe.right - x0);
        FilterColumnBlock(filter, samples, width, n, x0, columns);
        if (polls)
            if (PF_Err err = PollAbort(in_data)) return err;
    }
    return PF_Err_NONE;
}

// Horizontal pass ----------------------------------------------------------

BlurHorizontalJob::BlurHorizontalJob(PF_InData* in_data, AEGP_SuiteHandler* suites,
                                     uint32_t depth, PF_EffectWorld* blur,
                                     const BlurPassSettings* s)
    : SettingsStripeJob(in_data, suites, depth, blur, blur, s)
{
    column_stripes = 0;
}

PF_Err BlurHorizontalJob::RunBlurStripe(int32_t i, int32_t n, bool polls)
{
    PixelRect stripe;
    if (!SplitStripe(PixelRect{0, 0, output->width, output->height}, i, n, false, &stripe))
        return PF_Err_NONE;
    return DispatchDepth(depth, PF_Err(PF_Err_NONE), [&](auto traits) {
        return BlurHorizontalPass<decltype(traits)>(stripe, polls);
    });
}

template <class Traits>
PF_Err BlurHorizontalJob::BlurHorizontalPass(const PixelRect& stripe, bool polls)
{
    if (settings->samples == nullptr) return BlurHorizontalAlphaPass<Traits>(stripe, polls);
    const BlurPassSettings& s = *settings;
    BlurSample* samples = s.samples;
    const int64_t n = output->width;
    if (n <= 0 || stripe.Height() == 0) return PF_Err_NONE;
    ScratchVector<BlurSample> prefix(static_cast<std::size_t>(n));   // written before read

    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        BlurSample* line = samples + int64_t(y) * n;
        BoxFilterRow(line, line, n, s.radius, prefix.data());
        if (s.final_pass != 0) {
            typename Traits::Pixel* row = RowOf<Traits>(output, y);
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
        if (polls)
            if (PF_Err err = PollAbort(in_data)) return err;
    }
    return PF_Err_NONE;
}

// Alpha alone: rows kAlphaRows at a time, so that their running sums run side by
// side; the final pass writes the world's alpha and 0 in its colours.
template <class Traits>
PF_Err BlurHorizontalJob::BlurHorizontalAlphaPass(const PixelRect& stripe, bool polls)
{
    const BlurPassSettings& s = *settings;
    double* alphas = s.alphas;
    const int64_t n = output->width;
    if (n <= 0 || stripe.Height() == 0) return PF_Err_NONE;
    ScratchVector<double> prefix(static_cast<std::size_t>(n) * kAlphaRows);   // written before read

    for (int32_t y0 = stripe.top; y0 < stripe.bottom; y0 += kAlphaRows) {
        const int count = int(std::min<int32_t>(kAlphaRows, stripe.bottom - y0));
        double* rows[kAlphaRows] = {};
        for (int r = 0; r < count; ++r) rows[r] = alphas + int64_t(y0 + r) * n;
        BoxFilterAlphaRows(rows, count, n, s.radius, prefix.data());
        if (s.final_pass != 0) {
            for (int r = 0; r < count; ++r) {
                WriteAlphasOf(rows[r], RowOf<Traits>(output, y0 + r), n);
            }
        }
        // Polled once a row, as the four-channel pass does.
        if (polls)
            for (int r = 0; r < count; ++r)
                if (PF_Err err = PollAbort(in_data)) return err;
    }
    return PF_Err_NONE;
}

// The stage ----------------------------------------------------------------

PF_Err SoftnessBlur(PF_InData* in_data, PF_OutData* out_data, AEGP_SuiteHandler* suites,
                    uint32_t depth, PF_EffectWorld* source, const PixelRect& box, double s,
                    SoftnessBlurResult& result, int32_t thread_count, BlurChannels channels)
{
    const bool host_ceil = in_data->utils != nullptr && in_data->utils->ansi.ceil != nullptr;
    const double c = host_ceil ? in_data->utils->ansi.ceil(s) : std::ceil(s);
    // A margin no world could hold is refused before anything is sized.
    const double width = double(box.right) - box.left + 2.0 * c;
    const double height = double(box.bottom) - box.top + 2.0 * c;
    if (!(c >= 0.0) || !(width <= double(INT32_MAX)) || !(height <= double(INT32_MAX)) ||
        !(double(box.left) - c >= double(INT32_MIN)) || !(double(box.top) - c >= double(INT32_MIN)))
        return PF_Err_OUT_OF_MEMORY;
    const int32_t margin = int32_t(c);
    const int32_t x_offset = box.left - margin;
    const int32_t y_offset = box.top - margin;
    const int32_t w = int32_t(std::max(width, 0.0));
    const int32_t h = int32_t(std::max(height, 0.0));

    SharedWorld blur;
    // Uncleared: the final pass writes every pixel.
    PF_Err err = MakeNewWorld(in_data, out_data, suites, depth, w, h, false, blur);
    if (err == PF_Err_NONE && !HasPixels(blur.world())) err = PF_Err_BAD_CALLBACK_PARAM;
    if (err == PF_Err_NONE) err = PollAbort(in_data);
    if (err != PF_Err_NONE) return err;

    // Left uncleared: the extraction writes every sample, on the iteration
    // threads, before any pass reads one.
    const bool alpha_only = channels == BlurChannels::kAlpha;
    const std::size_t lanes = alpha_only ? 1 : sizeof(BlurSample) / sizeof(double);
    BlurSampleBuffer buffer = AllocateBlurSamples(std::size_t(w) * std::size_t(h) * lanes);
    if (buffer == nullptr) return PF_Err_OUT_OF_MEMORY;
    BlurSample* samples = alpha_only ? nullptr : reinterpret_cast<BlurSample*>(buffer.get());
    double* alphas = alpha_only ? buffer.get() : nullptr;

    // The first vertical pass reads the source itself.
    const BlurExtractVerticalSettings extract{{x_offset, y_offset, samples}, s / 3.0, alphas};
    {
        BlurExtractVerticalJob job(in_data, suites, depth, source, blur.world(), &extract);
        err = job.Run(thread_count);
    }
    BlurPassSettings pass{0, s / 3.0, samples, alphas};
    for (int round = 0; round < 3 && err == PF_Err_NONE; ++round) {
        if (round > 0) {
            BlurVerticalJob vertical(in_data, suites, depth, blur.world(), &pass);
            err = vertical.Run(thread_count);
            if (err != PF_Err_NONE) break;
        }
        if (round == 2) pass.final_pass = 1;
        BlurHorizontalJob horizontal(in_data, suites, depth, blur.world(), &pass);
        err = horizontal.Run(thread_count);
    }
    if (err == PF_Err_NONE) err = PollAbort(in_data);
    buffer.reset();
    if (err != PF_Err_NONE) return err;

    result.world = blur;
    result.x_offset = x_offset;
    result.y_offset = y_offset;
    return PF_Err_NONE;
}

}  // namespace Ombrix::DropShadow
