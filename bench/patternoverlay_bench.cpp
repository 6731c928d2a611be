// OmbrixPatternOverlay over an opaque 3840 x 2160 frame, tiled with a 64 x 48
// pattern layer, nearest and subpixel sampling, at 8 bits and float: the
// smart render's own time as the host measures it. Copy/<depth> copies the
// same frame with memcpy in the same run, as a yardstick.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "hostemu/host.h"

namespace {

using hostemu::Depth;
using hostemu::Image;

// Same frame size as the other benchmarks, so the Copy rows can be compared.
constexpr int kWidth = 3840, kHeight = 2160;

// Fully opaque, with red = x mod 256, green = y mod 256 and blue 90. The frame is built at 8 bits
// and then converted, so the float run sees the same values.
Image Frame(Depth depth)
{
    Image img(kWidth, kHeight, Depth::k8);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            img.at<PF_Pixel8>(x, y) = PF_Pixel8{255, uint8_t(x), uint8_t(y), 90};
    return img.ConvertTo(depth);
}

// Alpha is 128 + (x ^ y), which stays in 128..191 because x ^ y is at most 63. Blue is x * y
// truncated to a byte, so for example 63 * 47 = 2961 becomes 145.
Image Pattern(Depth depth)
{
    Image img(64, 48, Depth::k8);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            img.at<PF_Pixel8>(x, y) =
                PF_Pixel8{uint8_t(128 + (x ^ y)), uint8_t(4 * x), uint8_t(5 * y), uint8_t(x * y)};
    return img.ConvertTo(depth);
}

// Every registered case loads and starts its own host, and that setup happens before the timed
// loop.
void Tile(benchmark::State& state, Depth depth, bool nearest)
{
    hostemu::Host host;
    std::string error;
    if (!host.Load(OMBRIX_PATTERNOVERLAY_PLUGIN, &error) || host.Start() != PF_Err_NONE) {
        state.SkipWithError(error.c_str());
        return;
    }
    hostemu::Effect& fx = host.effect();
    fx.SetInputLayer(Frame(depth));
    // Parameters are looked up by their displayed names.
    fx.SetValue(host.FindParam("Pattern Layer"), hostemu::Value::Layer(Pattern(depth)));
    fx.SetValue(host.FindParam("Nearest Neighbor"), hostemu::Value::Number(nearest ? 1 : 0));
    fx.SetValue(host.FindParam("Rotation"), hostemu::Value::Number(15));
    for (auto _ : state) {
        Image out;
        hostemu::RenderInfo info;
        // The output image and info are recreated on each iteration, outside the measured
        // smart-render time.
        if (fx.Render({.depth = depth}, &out, &info) != PF_Err_NONE) {
            state.SkipWithError("render failed");
            break;
        }
        // Only the host-reported smart-render milliseconds are counted, converted to seconds; this
        // relies on UseManualTime in the registrations.
        state.SetIterationTime(info.smart_render_ms / 1000.0);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

void Copy(benchmark::State& state, Depth depth)
{
    // Byte count matches the tiled frame at this depth, via the host's pixel size.
    const size_t bytes = size_t(kWidth) * kHeight * hostemu::PixelSize(depth);
    std::unique_ptr<char[]> from(new char[bytes]), to(new char[bytes]);
    // Writes the source once so its pages are touched before timing begins.
    std::memset(from.get(), 1, bytes);
    for (auto _ : state) {
        std::memcpy(to.get(), from.get(), bytes);
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

// Manual time makes the reported figure the plug-in's render, not the host emulation around it.
BENCHMARK_CAPTURE(Tile, Nearest8, Depth::k8, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tile, Subpixel8, Depth::k8, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tile, NearestFloat, Depth::k32, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Tile, SubpixelFloat, Depth::k32, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Copy, 8, Depth::k8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Copy, Float, Depth::k32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
