// OmbrixStroke rendered through the effect host's smart render on a
// 3840 x 2160 frame (the sample layer drawn at three times its size), Size
// 10, at 8-bit and float: Mode Normal with Color Type Color, and Mode
// Translucent with Translucent Mode Neighbor. The time is the smart render
// command's own (manual time); beside it, one memcpy of the same frame at
// the same depth (Copy/<bits>).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "copy_floor.h"
#include "hostemu/host.h"
#include "hostemu/sample_layer.h"

namespace {

using hostemu::Depth;

constexpr int kWidth = 3840, kHeight = 2160;

// One effect host per process, loaded once and shared by the benchmarks.
struct StrokeHost {
    StrokeHost()
    {
        std::string error;
        if (!host.Load(OMBRIX_STROKE_PLUGIN, &error)) {
            problem = error;
            return;
        }
        if (host.Start() != PF_Err_NONE) {
            problem = "the plug-in did not start";
            return;
        }
        host.effect().SetInputLayer(hostemu::MakeSampleLayer(Depth::k8, kWidth, kHeight));
    }
    void Set(const char* name, double value)
    {
        host.effect().SetValue(host.FindParam(name), hostemu::Value::Number(value));
    }

    hostemu::Host host;
    std::string problem;
};

StrokeHost& Shared()
{
    static StrokeHost shared;
    return shared;
}

void StrokeRender(benchmark::State& state, Depth depth, int mode)
{
    StrokeHost& s = Shared();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    s.Set("Mode", mode);
    s.Set("Translucent Mode", 1);   // Neighbor
    s.Set("Color Type", 1);         // Color
    s.Set("Size", 10);

    s.host.SetThreadCount(int(state.range(0)));
    hostemu::RenderSettings settings;
    settings.depth = depth;
    hostemu::Image out;
    hostemu::RenderInfo info;
    // The first render also converts the layer to the depth.
    if (s.host.effect().Render(settings, &out, &info) != PF_Err_NONE) {
        state.SkipWithError("the render failed");
        return;
    }
    double total_ms = 0.0;
    for (auto _ : state) {
        if (s.host.effect().Render(settings, &out, &info) != PF_Err_NONE) {
            state.SkipWithError("the render failed");
            return;
        }
        state.SetIterationTime(info.smart_render_ms / 1000.0);
        total_ms += info.smart_render_ms;
    }
    bench_floor::ReportCopyRatio(state, total_ms,
                                 std::size_t(kWidth) * kHeight * hostemu::PixelSize(depth));
    if (!s.host.problems().empty()) state.SkipWithError(s.host.ProblemText().c_str());
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

void Copy(benchmark::State& state, Depth depth)
{
    const std::size_t bytes = std::size_t(kWidth) * kHeight * hostemu::PixelSize(depth);
    std::vector<uint8_t> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

BENCHMARK_CAPTURE(Copy, 8, Depth::k8)->Unit(benchmark::kMillisecond);
// The argument is the host's thread count (0: all processors).
BENCHMARK_CAPTURE(StrokeRender, Normal/8, Depth::k8, 1)
    ->Arg(0)->Arg(1)->Arg(2)->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StrokeRender, Translucent/8, Depth::k8, 2)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Copy, 32, Depth::k32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StrokeRender, Normal/32, Depth::k32, 1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StrokeRender, Translucent/32, Depth::k32, 2)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
