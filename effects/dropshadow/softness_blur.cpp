#include "softness_blur.h"

#include <algorithm>
#include <cmath>

#include "blur_stream.h"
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

// The stage's jobs -------------------------------------------------------------

namespace {

struct BlurStepSettings {
    BlurStream* stream;
    int32_t x_offset;   // source position of the blur world's pixel (0, 0)
    int32_t y_offset;
};

// One step: stripe i of n takes the i-th of n column stripes of the blur
// world for the column part and the i-th of n shares of the row part's
// units; the source is the job's input, the blur world its output.
class BlurStepJob : public SettingsStripeJob<BlurStepSettings> {
public:
    BlurStepJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                PF_EffectWorld* source, PF_EffectWorld* blur, const BlurStepSettings* s)
        : SettingsStripeJob(in_data, suites, depth, source, blur, s)
    {
    }

    PF_Err RunStripe(int32_t i, int32_t n, bool polls) override
    {
        const BlurStream& stream = *settings->stream;
        PixelRect columns, units;
        if (!SplitStripe(PixelRect{0, 0, stream.width(), 1}, i, n, true, &columns))
            return PF_Err_NONE;
        const int64_t unit_count = std::min<int64_t>(stream.RowUnits(), INT32_MAX);
        SplitStripe(PixelRect{0, 0, 1, int32_t(unit_count)}, i, n, false, &units);
        PF_InData* poll = polls ? in_data : nullptr;
        return DispatchDepth(depth, PF_Err(PF_Err_NONE), [&](auto traits) {
            using Traits = decltype(traits);
            PF_Err err = stream.RunColumns<Traits>(input, settings->x_offset, settings->y_offset,
                                                   columns.left, columns.right, poll);
            if (err == PF_Err_NONE)
                err = stream.RunRows<Traits>(output, units.top, units.bottom, poll);
            return err;
        });
    }
};

}  // namespace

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

    // Uncleared: every pass writes each row before the next pass reads it.
    BlurStream stream(w, h, s / 3.0, channels);
    if (!stream.Allocate()) return PF_Err_OUT_OF_MEMORY;
    const BlurStepSettings step{&stream, x_offset, y_offset};
    while (err == PF_Err_NONE && stream.plan().Next()) {
        BlurStepJob job(in_data, suites, depth, source, blur.world(), &step);
        err = job.Run(thread_count);
        stream.plan().Commit();
    }
    // A plan that stopped short would leave rows of the world unwritten.
    if (err == PF_Err_NONE && !stream.plan().Done()) err = PF_Err_INTERNAL_STRUCT_DAMAGED;
    if (err == PF_Err_NONE) err = PollAbort(in_data);
    if (err != PF_Err_NONE) return err;

    result.world = blur;
    result.x_offset = x_offset;
    result.y_offset = y_offset;
    return PF_Err_NONE;
}

}  // namespace Ombrix::DropShadow
