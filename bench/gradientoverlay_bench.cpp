// The gradient overlay's fill over a 3840 x 2160 frame on one thread: every
// style, three colours with smoothing, 8-bit and float, beside a
// plain copy of a frame of the same size (Copy/<depth>).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "copy_floor.h"
#include "gradient_fill_job.h"

namespace Ombrix::GradientOverlay {
namespace {

// Frame size shared by every benchmark here; kPixels is 64-bit because 3840 x 2160 = 8,294,400 is
// later multiplied by the iteration count.
constexpr int32_t kWidth = 3840, kHeight = 2160;
constexpr int64_t kPixels = int64_t(kWidth) * kHeight;

// These are handed to the fill job through in_data.utils as its fabs and floor callbacks.
double HostFabs(double v) { return std::fabs(v); }
double HostFloor(double v) { return std::floor(v); }

// A zeroed frame whose world points into the vector, so the vector must stay alive and unmoved
// while the world is used.
template <class Traits>
struct Frame {
    using Pixel = typename Traits::Pixel;
    Frame() : pixels(std::size_t(kPixels), Pixel{0, 0, 0, 0})
    {
        world.data = reinterpret_cast<PF_PixelPtr>(pixels.data());
        world.width = kWidth;
        world.height = kHeight;
        // Rows are packed with no padding: 3840 pixels times the pixel size.
        world.rowbytes = A_long(kWidth * sizeof(Pixel));
    }
    std::vector<Pixel> pixels;
    PF_EffectWorld world{};
};

template <class Traits>
void BM_Fill(benchmark::State& state)
{
    PF_UtilCallbacks utils{};
    utils.ansi.fabs = HostFabs;
    utils.ansi.floor = HostFloor;
    PF_InData in_data{};
    in_data.utils = &utils;

    GradientSource source;
    // DenseRange(1, 4) supplies 1 through 4, cast straight to a style.
    source.style = GradientStyle(state.range(0));
    source.kind = kKindThreeColors;
    source.start_x = 400;
    source.start_y = 300;
    source.end_x = 3200;
    source.end_y = 1900;
    source.start_color = ArgbColor{1, 1, 0, 0};
    source.middle_color = ArgbColor{0.8f, 1, 1, 0};
    source.end_color = ArgbColor{1, 1, 1, 1};
    source.smoothness = 0.7;

    Frame<Traits> frame;
    GradientFillJob job(&in_data, nullptr, Traits::kDepth, nullptr, &frame.world, &source);
    // Started after the frame and job are built, so their setup is not part of the ratio.
    const bench_floor::Stopwatch watch;
    for (auto _ : state) {
        // Each iteration fills the whole frame in one call on this thread.
        job.RunStripe(0, 1, true);
        benchmark::DoNotOptimize(frame.pixels.data());
        // Together with DoNotOptimize, this keeps the frame's writes from being dropped.
        benchmark::ClobberMemory();
    }
    bench_floor::ReportCopyRatio(state, watch.Ms(),
                                 frame.pixels.size() * sizeof(frame.pixels[0]));
    state.SetItemsProcessed(state.iterations() * kPixels);
    static const char* const kStyles[] = {"linear", "radial", "reflected", "diamond"};
    // Style 1 gives index 0 ("linear") and style 4 gives index 3 ("diamond"); the mask keeps any
    // value inside the four names.
    state.SetLabel(kStyles[(source.style - 1) & 3]);
}

template <class Traits>
void BM_Copy(benchmark::State& state)
{
    Frame<Traits> from, to;
    for (auto _ : state) {
        std::memcpy(to.pixels.data(), from.pixels.data(), from.pixels.size() * sizeof(from.pixels[0]));
        benchmark::DoNotOptimize(to.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// Each depth runs styles 1, 2, 3 and 4 as separate benchmarks.
BENCHMARK_TEMPLATE(BM_Fill, Depth8)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Fill, DepthFloat)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Copy, Depth8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Copy, DepthFloat)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Ombrix::GradientOverlay
