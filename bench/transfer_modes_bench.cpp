// The effect host's transfer modes over a 3840 x 2160 frame on one thread:
// every separable mode at 8 bits, some of them and two non-separable ones
// in float too, and two at 16 bits, each scaled by a copy of the frame
// measured in the same run (x_copy).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "copy_floor.h"
#include "transfer_modes.h"

namespace hostemu::detail {
namespace {

// Frame size matching the other benchmarks, so x_copy is comparable across them.
constexpr int kWidth = 3840, kHeight = 2160;

// A deterministic random frame for each seed. About a third of the pixels get a zero first
// channel, which covers the fully transparent case.
template <class Pixel>
std::vector<Pixel> Frame(unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<Pixel> out(std::size_t(kWidth) * kHeight);
    for (Pixel& p : out) {
        if constexpr (std::is_same_v<Pixel, PF_PixelFloat>) {
            std::uniform_real_distribution<float> u(0.0f, 1.0f);
            p = Pixel{rng() % 3 == 0 ? 0.0f : u(rng), u(rng), u(rng), u(rng)};
        } else if constexpr (std::is_same_v<Pixel, PF_Pixel16>) {
            // 16-bit levels are drawn from 0..32768 inclusive, not the full uint16_t range.
            auto level = [&] { return uint16_t(rng() % 32769); };
            p = Pixel{uint16_t(rng() % 3 == 0 ? 0 : level()), level(), level(), level()};
        } else {
            // Each 8-bit channel keeps the low byte of an rng() draw.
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
    // dst is not reset between iterations, so each pass blends over the previous pass's result
    // rather than the original base.
    std::vector<Pixel> dst = base;
    PF_CompositeMode mode{};
    mode.xfer = xfer;
    // Both fields hold the same fraction of full opacity: 200 / 255 of 32768 is about 25700.4,
    // stored as 25700.
    mode.opacity = 200;
    mode.opacitySu = 25700;
    CompositeOp op;
    // A mode with no composite at this depth is reported as skipped rather than timed.
    if (SelectComposite(depth, mode, &op) != PF_Err_NONE) {
        state.SkipWithError("no such mode");
        return;
    }
    const bench_floor::Stopwatch watch;
    for (auto _ : state) {
        // The frame is composited one row at a time, and op is passed to its own row function.
        for (int y = 0; y < kHeight; ++y)
            op.row(src.data() + std::size_t(y) * kWidth, dst.data() + std::size_t(y) * kWidth,
                   kWidth, op);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    // The copy ratio uses the destination's size in bytes at this pixel type.
    bench_floor::ReportCopyRatio(state, watch.Ms(), dst.size() * sizeof(Pixel));
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

// These wrappers fix the pixel type and depth so that BENCHMARK_CAPTURE needs only the mode.
void Transfer8(benchmark::State& state, PF_TransferMode xfer)
{
    Transfer<PF_Pixel8>(state, Depth::k8, xfer);
}
void Transfer16(benchmark::State& state, PF_TransferMode xfer)
{
    Transfer<PF_Pixel16>(state, Depth::k16, xfer);
}
void TransferFloat(benchmark::State& state, PF_TransferMode xfer)
{
    Transfer<PF_PixelFloat>(state, Depth::k32, xfer);
}

// Registers each mode twice, at 8 bits and in float, with names built as <name>_8 and
// <name>_float.
#define OMBRIX_TRANSFER(name, xfer)                                                            \
    BENCHMARK_CAPTURE(Transfer8, name##_8, xfer)->Unit(benchmark::kMillisecond);                \
    BENCHMARK_CAPTURE(TransferFloat, name##_float, xfer)->Unit(benchmark::kMillisecond);
// The six separable modes plus hue and luminosity, each at both depths.
OMBRIX_TRANSFER(normal, PF_Xfer_IN_FRONT)
OMBRIX_TRANSFER(multiply, PF_Xfer_MULTIPLY)
OMBRIX_TRANSFER(soft_light, PF_Xfer_SOFT_LIGHT)
OMBRIX_TRANSFER(color_dodge, PF_Xfer_COLOR_DODGE)
OMBRIX_TRANSFER(vivid_light, PF_Xfer_VIVID_LIGHT)
OMBRIX_TRANSFER(behind, PF_Xfer_BEHIND)
OMBRIX_TRANSFER(hue, PF_Xfer_HUE)
OMBRIX_TRANSFER(luminosity, PF_Xfer_LUMINOSITY)
#undef OMBRIX_TRANSFER
// The other separable modes, at 8 bits.
#define OMBRIX_TRANSFER8(name, xfer) \
    BENCHMARK_CAPTURE(Transfer8, name##_8, xfer)->Unit(benchmark::kMillisecond);
OMBRIX_TRANSFER8(add, PF_Xfer_ADD)
OMBRIX_TRANSFER8(screen, PF_Xfer_SCREEN)
OMBRIX_TRANSFER8(overlay, PF_Xfer_OVERLAY)
OMBRIX_TRANSFER8(hard_light, PF_Xfer_HARD_LIGHT)
OMBRIX_TRANSFER8(darken, PF_Xfer_DARKEN)
OMBRIX_TRANSFER8(lighten, PF_Xfer_LIGHTEN)
OMBRIX_TRANSFER8(difference, PF_Xfer_DIFFERENCE)
OMBRIX_TRANSFER8(color_burn, PF_Xfer_COLOR_BURN)
OMBRIX_TRANSFER8(exclusion, PF_Xfer_EXCLUSION)
OMBRIX_TRANSFER8(linear_burn, PF_Xfer_LINEAR_BURN)
OMBRIX_TRANSFER8(linear_light, PF_Xfer_LINEAR_LIGHT)
OMBRIX_TRANSFER8(pin_light, PF_Xfer_PIN_LIGHT)
OMBRIX_TRANSFER8(hard_mix, PF_Xfer_HARD_MIX)
#undef OMBRIX_TRANSFER8
// The deep path, through the same blocks as 8 bits with wider words.
BENCHMARK_CAPTURE(Transfer16, normal_16, PF_Xfer_IN_FRONT)->Unit(benchmark::kMillisecond);
// Only normal and multiply are measured at 16 bits.
BENCHMARK_CAPTURE(Transfer16, multiply_16, PF_Xfer_MULTIPLY)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hostemu::detail

// Supplies main for this benchmark binary.
BENCHMARK_MAIN();
