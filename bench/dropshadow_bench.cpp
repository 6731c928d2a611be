// The drop shadow over a 3840 x 2160 frame of shapes: a typical soft shadow
// (Mode Normal, Distance 12, Softness 15) rendered whole through the effect
// host at 8 bits and in float, and the same without softness; the softness
// filter's row pass alone over the frame's samples; the blur of alpha alone
// over the frame on 2 threads; and a plain copy of the frame
// (Copy/<bytes per pixel>) measured in the same run for scale.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "copy_floor.h"
#include "hostemu/host.h"
#include "blur_columns.h"
#include "softness_blur.h"

namespace {

constexpr int kWidth = 3840, kHeight = 2160;

using hostemu::Depth;
using hostemu::Image;

// Discs and a box with soft edges, coloured.
Image ShapesFrame(Depth depth)
{
    Image image(kWidth, kHeight, depth);
    struct Disc { float cx, cy, r; };
    const Disc discs[] = {{600, 500, 320}, {1500, 420, 180}, {2600, 700, 420},
                          {3400, 1600, 260}, {900, 1600, 380}, {1900, 1500, 90}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            float c = 0.0f;
            for (const Disc& d : discs)
                c = std::max(c, std::clamp(d.r + 0.5f - std::hypot(x - d.cx, y - d.cy), 0.0f, 1.0f));
            if (x >= 1200 && x < 2100 && y >= 900 && y < 1200) c = 1.0f;
            if (c > 0.0f) image.Set(x, y, hostemu::FloatPixel{c, 0.8f, 0.3f, 0.1f});
        }
    return image;
}

// One host for the process; the plug-in stays loaded across benchmarks.
struct ShadowHost {
    ShadowHost()
    {
        std::string error;
        if (!host.Load(OMBRIX_DROPSHADOW_PLUGIN, &error) || host.Start() != PF_Err_NONE)
            ok = false;
    }
    hostemu::Host host;
    bool ok = true;
};

ShadowHost& TheHost()
{
    static ShadowHost shared;
    return shared;
}

void BM_Shadow(benchmark::State& state, Depth depth, double softness)
{
    ShadowHost& h = TheHost();
    if (!h.ok) {
        state.SkipWithError("the plug-in did not load");
        return;
    }
    hostemu::Effect& fx = h.host.effect();
    fx.SetInputLayer(ShapesFrame(depth));
    fx.SetValue(h.host.FindParam("Mode"), hostemu::Value::Number(1));
    fx.SetValue(h.host.FindParam("Distance"), hostemu::Value::Number(12));
    fx.SetValue(h.host.FindParam("Softness"), hostemu::Value::Number(softness));
    h.host.SetThreadCount(int(state.range(0)));
    Image out;
    const bench_floor::Stopwatch watch;
    for (auto _ : state) {
        if (fx.Render({.depth = depth}, &out) != PF_Err_NONE) {
            state.SkipWithError("render failed");
            break;
        }
        benchmark::DoNotOptimize(out.row(0));
    }
    bench_floor::ReportCopyRatio(state, watch.Ms(), std::size_t(kWidth) * kHeight * 4);
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
// Softness 15 is the typical shadow; Softness 0 shows what the blur adds;
// 30 and 300 on 2 threads are the cases set beside OpenCV's box filters
// (opencv_peers_bench), with Softness 0 on 2 threads for the rest of the render. The argument is the host's thread count (0: all).
BENCHMARK_CAPTURE(BM_Shadow, soft_8bit, Depth::k8, 15.0)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Shadow, soft_float, Depth::k32, 15.0)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Shadow, hard_8bit, Depth::k8, 0.0)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Shadow, hard_float, Depth::k32, 0.0)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Shadow, hard_8bit, Depth::k8, 0.0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Shadow, soft30_8bit, Depth::k8, 30.0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Shadow, soft300_8bit, Depth::k8, 300.0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The box filter along every row of the frame's samples, one thread: its
// cost per sample stays the same whatever the radius.
void BM_BoxFilterRows(benchmark::State& state)
{
    using Ombrix::DropShadow::BlurSample;
    const double radius = double(state.range(0)) / 3.0;
    std::vector<BlurSample> samples(std::size_t(kWidth) * kHeight);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double a = double((i * 2654435761u) % 256);
        samples[i] = BlurSample{a, a * 0.5, a * 0.25, a};
    }
    std::vector<BlurSample> prefix(kWidth);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            Ombrix::DropShadow::BoxFilterLine(samples.data() + std::size_t(y) * kWidth, 1, kWidth,
                                              radius, prefix.data());
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_BoxFilterRows)->Arg(3)->Arg(15)->Arg(150)->Unit(benchmark::kMillisecond);

// The softness blur of alpha alone (a flat-coloured shadow) over the
// frame's alpha, margins included, through the stage's schedules on 2
// threads: columns split between them for the vertical passes, rows for the
// horizontal ones, joined after each pass as the host's iterations are.
// Set beside opencv_peers_bench's BoxFilter3 at the same softness.
void BM_AlphaBlur(benchmark::State& state)
{
    namespace ds = Ombrix::DropShadow;
    const double softness = double(state.range(0));
    const double d = softness / 3.0;
    const int margin = int(std::ceil(softness));
    const int width = kWidth + 2 * margin, height = kHeight + 2 * margin;
    const Image frame = ShapesFrame(Depth::k8);
    std::vector<double> source(std::size_t(width) * height, 0.0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            source[std::size_t(y + margin) * width + x + margin] =
                double(frame.at<PF_Pixel8>(x, y).alpha);
    std::vector<double> alpha(source.size());
    constexpr int kThreads = 2;
    auto on_threads = [](auto&& body) {
        std::vector<std::thread> threads;
        for (int t = 1; t < kThreads; ++t) threads.emplace_back(body, t);
        body(0);
        for (std::thread& t : threads) t.join();
    };
    auto vertical = [&](const double* from, int t) {
        const int x_begin = width * t / kThreads, x_end = width * (t + 1) / kThreads;
        const int32_t block = ds::ColumnBoxFilterOf<double>::BlockColumns(height, d);
        ds::ColumnBoxFilterOf<double> filter(height, d, block);
        for (int x0 = x_begin; x0 < x_end; x0 += block) {
            if (from == alpha.data()) {
                ds::FilterColumnBlock(filter, alpha.data(), width, height, x0,
                                      std::min(block, x_end - x0));
                continue;
            }
            filter.Run(
                std::min(block, x_end - x0),
                [&](int64_t k, double*) -> const double* { return from + k * width + x0; },
                [&](int64_t j) { return alpha.data() + j * width + x0; });
        }
    };
    auto horizontal = [&](int t) {
        const int y_begin = height * t / kThreads, y_end = height * (t + 1) / kThreads;
        std::vector<double> prefix(std::size_t(width) * ds::kAlphaRows);
        for (int y0 = y_begin; y0 < y_end; y0 += ds::kAlphaRows) {
            const int count = std::min(ds::kAlphaRows, y_end - y0);
            double* rows[ds::kAlphaRows] = {};
            for (int r = 0; r < count; ++r) rows[r] = alpha.data() + std::size_t(y0 + r) * width;
            ds::BoxFilterAlphaRows(rows, count, width, d, prefix.data());
        }
    };
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const double* from = round == 0 ? source.data() : alpha.data();
            on_threads([&](int t) { vertical(from, t); });
            on_threads(horizontal);
        }
        benchmark::DoNotOptimize(alpha.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_AlphaBlur)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Copy(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(kWidth) * kHeight * std::size_t(state.range(0));
    std::vector<unsigned char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(BM_Copy)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
