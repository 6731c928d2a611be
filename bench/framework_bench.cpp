// The framework's per-render costs on a 3840 x 2160 world at each depth:
// the alpha bounding box, float-to-pixel conversion and the iterate-job
// machinery, beside a plain copy of the same world.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "framework/pixels/iterate_job.h"
#include "copy_floor.h"
#include "framework/pixels/pixel.h"
#include "framework/pixels/pixel_rows.h"
#include "framework/pixels/worlds.h"
#include "pf_suites.h"
#include "suite_handler.h"

namespace Ombrix {
namespace {

constexpr int32_t kWidth = 3840;
constexpr int32_t kHeight = 2160;

template <class Traits>
struct BenchWorld {
    BenchWorld()
    {
        pixels.assign(size_t(kWidth) * kHeight, typename Traits::Pixel{});
        world.data = reinterpret_cast<PF_PixelPtr>(pixels.data());
        world.width = kWidth;
        world.height = kHeight;
        world.rowbytes = int32_t(kWidth * sizeof(typename Traits::Pixel));
    }
    std::vector<typename Traits::Pixel> pixels;
    PF_EffectWorld world{};
};

// Layer content: none (every pixel scanned), or an opaque block in the
// middle (the usual layer).
template <class Traits>
void AlphaBoundsBench(benchmark::State& state)
{
    BenchWorld<Traits> w;
    if (state.range(0) == 1) {
        for (int32_t y = kHeight / 4; y < 3 * kHeight / 4; ++y)
            for (int32_t x = kWidth / 4; x < 3 * kWidth / 4; ++x)
                RowOf<Traits>(&w.world, y)[x].alpha = typename Traits::Channel(1);
    }
    for (auto _ : state) benchmark::DoNotOptimize(AlphaBoundsForDepth(Traits::kDepth, &w.world));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.pixels.size()) *
                            int64_t(sizeof(typename Traits::Pixel)));
}

template <class Traits>
void ConvertBench(benchmark::State& state)
{
    BenchWorld<Traits> w;
    std::vector<ArgbColor> colors(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < colors.size(); ++i) {
        const float v = float(i % 1000) / 900.0f - 0.05f;
        colors[i] = ArgbColor{v, 1.0f - v, v * 0.5f, 0.25f};
    }
    const bench_floor::Stopwatch watch;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            for (size_t i = 0; i < colors.size(); ++i) Traits::FromColor(colors[i], w.pixels[i]);
        } else {
            for (int32_t y = 0; y < kHeight; ++y)
                ToPixels<Traits>(colors.data() + size_t(y) * kWidth,
                                 RowOf<Traits>(&w.world, y), size_t(kWidth));
        }
        benchmark::ClobberMemory();
    }
    // Scaled by a copy of the pixels written; x_copy_in by a copy of the
    // float colours read.
    const double ms = watch.Ms();
    bench_floor::ReportCopyRatio(state, ms, w.pixels.size() * sizeof(w.pixels[0]));
    state.counters["x_copy_in"] = ms / double(std::max<int64_t>(state.iterations(), 1)) /
                                  bench_floor::CopyFloorMs(colors.size() * sizeof(ArgbColor));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(colors.size()));
}

template <class Traits>
void CopyBench(benchmark::State& state)
{
    BenchWorld<Traits> a, b;
    const size_t bytes = a.pixels.size() * sizeof(typename Traits::Pixel);
    for (auto _ : state) {
        std::memcpy(b.pixels.data(), a.pixels.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// A host that runs the iterations one after another on the calling thread,
// so that what is measured is the framework's share: refcon, abort poll,
// stripe cut and depth dispatch.
PF_Err IterateInline(A_long n, void* refcon, PF_IterateGenericFunc fn)
{
    if (n < 1) n = 8;
    PF_Err result = PF_Err_NONE;
    for (A_long i = 0; i < n; ++i) {
        const PF_Err err = fn(refcon, i % 8, i, n);
        if (err != PF_Err_NONE && result == PF_Err_NONE) result = err;
    }
    return result;
}
const PF_Iterate8Suite1 kIterate = [] {
    PF_Iterate8Suite1 s{};
    s.iterate_generic = IterateInline;
    return s;
}();
SPErr Acquire(const char*, int32_t, const void** suite)
{
    *suite = &kIterate;
    return kSPNoError;
}
SPErr Release(const char*, int32_t) { return kSPNoError; }
PF_Err NoAbort(PF_ProgPtr) { return PF_Err_NONE; }

// Touches one pixel per stripe: the job's own cost is close to nothing.
class TouchJob : public DepthStripeJob<TouchJob> {
public:
    using DepthStripeJob::DepthStripeJob;
    template <class Traits>
    PF_Err Body(const PixelRect& stripe, bool)
    {
        if (stripe.top < stripe.bottom && stripe.left < stripe.right)
            RowOf<Traits>(output, stripe.top)[stripe.left].alpha = 1;
        return PF_Err_NONE;
    }
};

template <class Traits>
void IterateOverheadBench(benchmark::State& state)
{
    BenchWorld<Traits> w;
    SPBasicSuite basic{Acquire, Release};
    PF_InData in_data{};
    in_data.inter.abort = NoAbort;
    in_data.pica_basicP = &basic;
    AEGP_SuiteHandler suites(&basic);
    TouchJob job(&in_data, &suites, Traits::kDepth, nullptr, &w.world, nullptr);
    const int32_t count = int32_t(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(job.Run(count));
    state.SetItemsProcessed(int64_t(state.iterations()) * (count < 1 ? 8 : count));
}

BENCHMARK_TEMPLATE(AlphaBoundsBench, Depth8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(AlphaBoundsBench, Depth16)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(AlphaBoundsBench, DepthFloat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Argument 0: pixel by pixel; 1: whole rows.
BENCHMARK_TEMPLATE(ConvertBench, Depth8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ConvertBench, Depth16)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ConvertBench, DepthFloat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(CopyBench, Depth8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(CopyBench, Depth16)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(CopyBench, DepthFloat)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(IterateOverheadBench, Depth8)->Arg(-1)->Arg(32);
BENCHMARK_TEMPLATE(IterateOverheadBench, DepthFloat)->Arg(-1)->Arg(32);

}  // namespace
}  // namespace Ombrix
