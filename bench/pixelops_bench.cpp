// Frame-sized costs of the pixel operations: blend modes, the neighbourhood
// maximum at a small and a large radius, the translucent neighbourhood gate
// over every row, and part labelling of a checkerboard (every pixel its own
// part). Each depth is measured beside a plain copy of
// the same frame (Copy/<depth>) taken in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "pixelops/blend.h"
#include "pixelops/lowest_open_rows.h"
#include "pixelops/neighbor_max.h"
#include "pixelops/part_labels.h"

namespace Ombrix {
namespace {

constexpr int32_t kWidth = 3840, kHeight = 2160;
constexpr int64_t kPixels = int64_t(kWidth) * kHeight;

template <class Traits>
struct Frame {
    using Pixel = typename Traits::Pixel;
    explicit Frame(unsigned seed, bool checkerboard = false) : pixels(size_t(kPixels))
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int64_t i = 0; i < kPixels; ++i) {
            const int64_t x = i % kWidth, y = i / kWidth;
            ArgbColor c{unit(rng), unit(rng), unit(rng), unit(rng)};
            if (checkerboard) c.alpha = ((x + y) & 1) ? 0.0f : 1.0f;
            Traits::FromColor(c, pixels[size_t(i)]);
        }
        world.data = reinterpret_cast<PF_PixelPtr>(pixels.data());
        world.width = kWidth;
        world.height = kHeight;
        world.rowbytes = int32_t(kWidth * sizeof(Pixel));
    }
    std::vector<Pixel> pixels;
    PF_EffectWorld world{};
};

template <class Traits>
void Copy(benchmark::State& state)
{
    Frame<Traits> src(1);
    std::vector<typename Traits::Pixel> dst(src.pixels.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.pixels.data(), src.pixels.size() * sizeof(src.pixels[0]));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

template <class Traits>
void NeighborMax(benchmark::State& state)
{
    Frame<Traits> src(2);
    NeighborMaxima out;
    const PixelRect rect{0, 0, kWidth, kHeight};
    const NeighborMaxSettings settings{uint32_t(state.range(0)), rect, &out};
    for (auto _ : state) {
        NeighborMaxJob job(nullptr, nullptr, Traits::kDepth, &src.world, &settings);
        benchmark::DoNotOptimize(job.Run(1));   // one thread: both passes as one stripe each
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

// The gate's lowest open alpha of every pixel, row after row as a stripe
// walks them, with a fifth of the alphas below the limit.
template <class Traits>
void NeighborGate(benchmark::State& state)
{
    Frame<Traits> src(6);
    const auto limit = typename Traits::Channel(0.2f * Traits::kFullScale);
    for (auto _ : state) {
        LowestOpenRows<Traits> rows(&src.world, 0, kWidth, limit, false);
        for (int32_t y = 0; y < kHeight; ++y) benchmark::DoNotOptimize(rows.Row(y));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

template <class Traits>
void LabelCheckerboard(benchmark::State& state)
{
    Frame<Traits> src(3, true);
    ScratchVector<uint32_t> labels;
    ScratchVector<float> maxima;
    for (auto _ : state) {
        ComputePartMaxima(Traits::kDepth, &src.world, labels, maxima);
        benchmark::DoNotOptimize(maxima.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

template <class Traits>
void Blend(benchmark::State& state)
{
    const int32_t mode = int32_t(state.range(0));
    Frame<Traits> backdrop(4), source(5);
    std::vector<typename Traits::Pixel> out(backdrop.pixels.size());
    const auto fn = BlendFnOf<Traits>::Select(mode);
    for (auto _ : state) {
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = backdrop.pixels[i];
            BlendFnOf<Traits>::Apply(fn, out[i], source.pixels[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BlendModes(benchmark::internal::Benchmark* b)
{
    b->ArgName("mode");
    for (int32_t mode = 0; mode <= 17; ++mode)
        if (mode != 1) b->Arg(mode);
    b->Unit(benchmark::kMillisecond);
}

#define OMBRIX_DEPTH_BENCHMARKS(Traits)                                                        \
    BENCHMARK_TEMPLATE(Copy, Traits)->Unit(benchmark::kMillisecond);                           \
    BENCHMARK_TEMPLATE(NeighborMax, Traits)->ArgName("radius")->Arg(3)->Arg(300)->Unit(benchmark::kMillisecond); \
    BENCHMARK_TEMPLATE(NeighborGate, Traits)->Unit(benchmark::kMillisecond);                   \
    BENCHMARK_TEMPLATE(LabelCheckerboard, Traits)->Unit(benchmark::kMillisecond);              \
    BENCHMARK_TEMPLATE(Blend, Traits)->Apply(BlendModes);

OMBRIX_DEPTH_BENCHMARKS(Depth8)
OMBRIX_DEPTH_BENCHMARKS(Depth16)
OMBRIX_DEPTH_BENCHMARKS(DepthFloat)

}  // namespace
}  // namespace Ombrix

BENCHMARK_MAIN();
