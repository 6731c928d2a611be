// The stroke's distance field over a 3840 x 2160 frame of soft-edged shapes
// (discs and boxes, like a scaled-up shapes layer), at Size 10 (the 7 x 7
// mask) and threshold 0, beside a plain copy of the same frame (Copy/<depth>).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <thread>

#include "copy_floor.h"
#include "distance_field.h"

namespace Ombrix {
namespace {

// kSize and kThreshold are fixed for every case: Size 10 with threshold 0.
constexpr int32_t kWidth = 3840, kHeight = 2160;
constexpr int64_t kPixels = int64_t(kWidth) * kHeight;
constexpr double kSize = 10.0;
constexpr double kThreshold = 0.0;

// Coverage in 0..1 of the shapes at pixel centre (x, y): a one-pixel soft
// edge around each disc and box.
float Coverage(int32_t x, int32_t y)
{
    // Each disc contributes r + 0.5 minus the distance from its centre, clamped to 0..1. For r =
    // 320, a pixel 320 away gets 0.5 and one 320.5 away gets 0. The result is the maximum over all
    // shapes.
    struct Disc { float cx, cy, r; };
    struct Box { float left, top, right, bottom; };
    static const Disc discs[] = {
        {600, 500, 320}, {1500, 420, 180}, {2600, 700, 420}, {3400, 1600, 260},
        {900, 1600, 380}, {1900, 1500, 90}, {2300, 1850, 140}, {3500, 350, 60},
    };
    static const Box boxes[] = {
        {1200.3f, 900.6f, 2100.4f, 1200.2f}, {2800.5f, 1200.5f, 3000.5f, 2000.5f},
        {100.25f, 1950.75f, 700.5f, 2100.5f},
    };
    float c = 0.0f;
    for (const Disc& d : discs)
        c = std::max(c, std::clamp(d.r + 0.5f - std::hypot(x - d.cx, y - d.cy), 0.0f, 1.0f));
    for (const Box& b : boxes) {
        // This is the smallest of the four margins between the pixel's square and the box's edges.
        // For x = 1200 against left 1200.3, x + 0.5 - left gives 0.2, which becomes the coverage
        // when the other margins are larger.
        const float inside = std::min(std::min(x + 0.5f - b.left, b.right - (x - 0.5f)),
                                      std::min(y + 0.5f - b.top, b.bottom - (y - 0.5f)));
        c = std::max(c, std::clamp(inside, 0.0f, 1.0f));
    }
    return c;
}

template <class Traits>
struct ShapesFrame {
    using Pixel = typename Traits::Pixel;
    ShapesFrame() : pixels(std::size_t(kPixels))
    {
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const float a = Coverage(x, y);
                // Every channel scales with the coverage, so pixels outside the shapes are
                // entirely zero.
                Traits::FromColor(ArgbColor{a, a * 0.8f, a * 0.3f, a * 0.1f},
                                  pixels[std::size_t(y) * kWidth + x]);
            }
        world.data = reinterpret_cast<PF_PixelPtr>(pixels.data());
        world.width = kWidth;
        world.height = kHeight;
        world.rowbytes = A_long(kWidth * sizeof(Pixel));
    }
    std::vector<Pixel> pixels;
    PF_EffectWorld world{};
};

// One frame per depth, built on first call and then shared by that depth's benchmarks. Each
// benchmark calls this before its loop, so construction is never timed.
template <class Traits>
const ShapesFrame<Traits>& Frame()
{
    static const ShapesFrame<Traits> frame;
    return frame;
}

// The visible box of the shapes, as the render would measure it.
PixelRect ShapesBox()
{
    // The full frame rather than a tight box, so the field covers every pixel.
    return PixelRect{0, 0, kWidth, kHeight};
}

template <class Traits>
void Copy(benchmark::State& state)
{
    const auto& src = Frame<Traits>();
    std::vector<typename Traits::Pixel> dst(src.pixels.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.pixels.data(), src.pixels.size() * sizeof(src.pixels[0]));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

template <class Traits>
void Distance(benchmark::State& state)
{
    const auto& src = Frame<Traits>();
    FieldDistances distances;
    for (auto _ : state) {
        // A fresh rect on each iteration makes every run start from the full box, whatever the
        // call does with the one passed before.
        PixelRect rect = ShapesBox();
        ChamferDistance<Traits, ChamferMask7>(&src.world, kSize, kThreshold, rect, distances);
        benchmark::DoNotOptimize(distances.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

template <class Traits>
void DistanceNearest(benchmark::State& state)
{
    const auto& src = Frame<Traits>();
    FieldDistances distances;
    FieldNearest nearest;
    for (auto _ : state) {
        PixelRect rect = ShapesBox();
        ChamferDistanceNearest<Traits, ChamferMask7>(&src.world, kSize, kThreshold, rect,
                                                     distances, nearest);
        // The nearest map is the extra output of this variant, so it is the buffer kept alive.
        benchmark::DoNotOptimize(nearest.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// The field shared over `threads` threads of its own (the render lends the
// host's), scaled by a copy of the frame.
template <class Traits>
void DistanceThreads(benchmark::State& state)
{
    const auto& src = Frame<Traits>();
    const int count = int(state.range(0));
    // The first argument is ignored. count - 1 new threads plus the calling thread each run the
    // same worker, and all are joined before returning, so count 1 runs the worker only on this
    // thread.
    const FieldThreads threads = [count](int32_t, const std::function<void()>& worker) {
        std::vector<std::thread> pool;
        for (int i = 1; i < count; ++i) pool.emplace_back(worker);
        worker();
        for (std::thread& t : pool) t.join();
    };
    FieldDistances distances;
    PixelRect warm = ShapesBox();
    // One untimed run happens first, so the stopwatch only covers later runs.
    ChamferDistance<Traits, ChamferMask7>(&src.world, kSize, kThreshold, warm, distances, threads);
    const bench_floor::Stopwatch watch;
    for (auto _ : state) {
        PixelRect rect = ShapesBox();
        ChamferDistance<Traits, ChamferMask7>(&src.world, kSize, kThreshold, rect, distances,
                                              threads);
        benchmark::DoNotOptimize(distances.data());
    }
    // The ratio is scaled by one copy of the 8-bit or float frame at this depth.
    bench_floor::ReportCopyRatio(state, watch.Ms(), src.pixels.size() * sizeof(src.pixels[0]));
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// Real time is used because the work is spread across threads; the main thread's CPU time alone
// would undercount it.
BENCHMARK(DistanceThreads<Depth8>)->Name("StrokeDistanceThreads/8")->Arg(1)->Arg(2)->Arg(4)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Copy<Depth8>)->Name("Copy/8")->Unit(benchmark::kMillisecond);
// The single-threaded cases use the default call, without a FieldThreads argument.
BENCHMARK(Distance<Depth8>)->Name("StrokeDistance/8")->Unit(benchmark::kMillisecond);
BENCHMARK(DistanceNearest<Depth8>)->Name("StrokeDistanceNearest/8")->Unit(benchmark::kMillisecond);
BENCHMARK(Copy<DepthFloat>)->Name("Copy/float")->Unit(benchmark::kMillisecond);
BENCHMARK(Distance<DepthFloat>)->Name("StrokeDistance/float")->Unit(benchmark::kMillisecond);
BENCHMARK(DistanceNearest<DepthFloat>)->Name("StrokeDistanceNearest/float")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Ombrix

// Supplies main for this benchmark binary.
BENCHMARK_MAIN();
