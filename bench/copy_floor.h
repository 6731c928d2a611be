// The cost of copying a frame once, measured in the same run as the
// benchmark it scales: the "x_copy" counter is a benchmark's time per
// iteration over the time of one plain copy of the given number of bytes.
// The floor is the best of several copies, taken once per size.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <vector>

namespace bench_floor {

inline double CopyFloorMs(std::size_t bytes)
{
    static std::map<std::size_t, double> measured;
    if (auto it = measured.find(bytes); it != measured.end()) return it->second;
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    double best = 1e300;
    for (int i = 0; i < 10; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return measured[bytes] = best;
}

// Wall time of the timed loop, for benchmarks that do not set their own.
class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double Ms() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
            .count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Sets x_copy from total_ms spent over the state's iterations.
inline void ReportCopyRatio(benchmark::State& state, double total_ms, std::size_t bytes)
{
    if (state.iterations() == 0) return;
    const double floor = CopyFloorMs(bytes);
    state.counters["x_copy"] = total_ms / double(state.iterations()) / floor;
    state.counters["copy_ms"] = floor;
}

}  // namespace bench_floor
