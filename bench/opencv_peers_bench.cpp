// What a user would reach for instead, measured in the same run as a copy of
// the frame: OpenCV's box filter (three rounds on the alpha in float, as a
// near-Gaussian softness), distance transform, dilation and connected
// components over the 3840 x 2160 frame of soft-edged shapes, on the given
// number of threads. Each reports x_copy, its time over one copy of the
// 8-bit frame, to set beside our benchmarks' own x_copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "copy_floor.h"

namespace {

constexpr int kWidth = 3840, kHeight = 2160;
constexpr std::size_t kFrameBytes = std::size_t(kWidth) * kHeight * 4;

// The alpha of the drop shadow benchmark's shapes, 0..255 in float.
const cv::Mat& Alpha()
{
    static const cv::Mat alpha = [] {
        cv::Mat a(kHeight, kWidth, CV_32F, cv::Scalar(0));
        struct Disc { float cx, cy, r; };
        const Disc discs[] = {{600, 500, 320}, {1500, 420, 180}, {2600, 700, 420},
                              {3400, 1600, 260}, {900, 1600, 380}, {1900, 1500, 90}};
        for (int y = 0; y < kHeight; ++y) {
            float* row = a.ptr<float>(y);
            for (int x = 0; x < kWidth; ++x) {
                float c = 0.0f;
                for (const Disc& d : discs)
                    c = std::max(c, std::clamp(d.r + 0.5f - std::hypot(x - d.cx, y - d.cy), 0.0f,
                                               1.0f));
                if (x >= 1200 && x < 2100 && y >= 900 && y < 1200) c = 1.0f;
                row[x] = c * 255.0f;
            }
        }
        return a;
    }();
    return alpha;
}

const cv::Mat& Inside()
{
    static const cv::Mat inside = [] {
        cv::Mat m;
        cv::threshold(Alpha(), m, 0.0, 255.0, cv::THRESH_BINARY);
        m.convertTo(m, CV_8U);
        return m;
    }();
    return inside;
}

template <class Body>
void Measure(benchmark::State& state, Body&& body)
{
    cv::setNumThreads(int(state.range(0)));
    (void)Inside();   // the frame is made before the clock starts
    body();
    const bench_floor::Stopwatch watch;
    for (auto _ : state) body();
    bench_floor::ReportCopyRatio(state, watch.Ms(), kFrameBytes);
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

// Softness s: three box filters of radius round(s / 3).
void BoxFilter3(benchmark::State& state, double softness)
{
    const int r = int(std::lround(softness / 3.0));
    cv::Mat a, b;
    Measure(state, [&] {
        cv::boxFilter(Alpha(), a, -1, cv::Size(2 * r + 1, 2 * r + 1));
        cv::boxFilter(a, b, -1, cv::Size(2 * r + 1, 2 * r + 1));
        cv::boxFilter(b, a, -1, cv::Size(2 * r + 1, 2 * r + 1));
        benchmark::DoNotOptimize(a.data);
    });
}
BENCHMARK_CAPTURE(BoxFilter3, softness30, 30.0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BoxFilter3, softness300, 300.0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The distance from every outside pixel to the shapes, then the stroke's
// band composited over the frame as the stroke does.
void DistanceTransform(benchmark::State& state)
{
    cv::Mat outside, distance, band, out;
    cv::bitwise_not(Inside(), outside);
    Measure(state, [&] {
        cv::distanceTransform(outside, distance, cv::DIST_L2, cv::DIST_MASK_5);
        cv::threshold(distance, band, 10.0, 255.0, cv::THRESH_BINARY_INV);
        cv::max(band, Alpha(), out);
        benchmark::DoNotOptimize(out.data);
    });
}
BENCHMARK(DistanceTransform)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void Dilation(benchmark::State& state)
{
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(21, 21));
    cv::Mat out;
    Measure(state, [&] {
        cv::dilate(Inside(), out, disc);
        benchmark::DoNotOptimize(out.data);
    });
}
BENCHMARK(Dilation)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void ConnectedComponents(benchmark::State& state)
{
    cv::Mat labels;
    Measure(state, [&] {
        benchmark::DoNotOptimize(cv::connectedComponents(Inside(), labels, 8, CV_32S));
    });
}
BENCHMARK(ConnectedComponents)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void Copy(benchmark::State& state)
{
    std::vector<unsigned char> from(kFrameBytes, 1), to(kFrameBytes);
    Measure(state, [&] {
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    });
}
BENCHMARK(Copy)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
