// The effect host's transfer modes over a 3840 x 2160 frame on one thread,
// for separable modes at 8 bits and in float, each scaled by a copy of the
// frame measured in the same run (x_copy).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "copy_floor.h"
#include "transfer_modes.h"

namespace hostemu::detail {
namespace {

constexpr int kWidth = 3840, kHeight = 2160;

template <class Pixel>
std::vector<Pixel> Frame(unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<Pixel> out(std::size_t(kWidth) * kHeight);
    for (Pixel& p : out) {
        if constexpr (std::is_same_v<Pixel, PF_PixelFloat>) {
            std::uniform_real_distribution<float> u(0.0f, 1.0f);
            p = Pixel{rng() % 3 == 0 ? 0.0f : u(rng), u(rng), u(rng), u(rng)};
        } else {
            p = Pixel{uint8_t(rng() % 3 == 0 ? 0 : rng()), uint8_t(rng()), uint8_t(rng()),
                      uint8_t(rng())};
        }
    }
    return out;
}

template <class Pixel>
void Transfer(benchmark::State& state, Depth depth, PF_TransferMode xfer)
{
    const std::vector<Pixel> src = Frame<Pixel>(1), base = Frame<Pixel>(2);
    std::vector<Pixel> dst = base;
    PF_CompositeMode mode{};
    mode.xfer = xfer;
    mode.opacity = 200;
    mode.opacitySu = 25700;
    CompositeOp op;
    if (SelectComposite(depth, mode, &op) != PF_Err_NONE) {
        state.SkipWithError("no such mode");
        return;
    }
    const bench_floor::Stopwatch watch;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            op.row(src.data() + std::size_t(y) * kWidth, dst.data() + std::size_t(y) * kWidth,
                   kWidth, op);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    bench_floor::ReportCopyRatio(state, watch.Ms(), dst.size() * sizeof(Pixel));
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

void Transfer8(benchmark::State& state, PF_TransferMode xfer)
{
    Transfer<PF_Pixel8>(state, Depth::k8, xfer);
}
void TransferFloat(benchmark::State& state, PF_TransferMode xfer)
{
    Transfer<PF_PixelFloat>(state, Depth::k32, xfer);
}

#define OMBRIX_TRANSFER(name, xfer)                                                            \
    BENCHMARK_CAPTURE(Transfer8, name##_8, xfer)->Unit(benchmark::kMillisecond);                \
    BENCHMARK_CAPTURE(TransferFloat, name##_float, xfer)->Unit(benchmark::kMillisecond);
OMBRIX_TRANSFER(normal, PF_Xfer_IN_FRONT)
OMBRIX_TRANSFER(multiply, PF_Xfer_MULTIPLY)
OMBRIX_TRANSFER(soft_light, PF_Xfer_SOFT_LIGHT)
OMBRIX_TRANSFER(color_dodge, PF_Xfer_COLOR_DODGE)
#undef OMBRIX_TRANSFER

}  // namespace
}  // namespace hostemu::detail

BENCHMARK_MAIN();
