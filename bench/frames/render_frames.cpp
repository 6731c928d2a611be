// The product's renders timed frame by frame through the effect host, with
// no benchmark library, so that the same program runs on the Windows build
// (under Wine) and on Linux: stroke Size 10 Normal, drop shadow Softness 30
// Normal and gradient overlay with Blending Mode Normal (its fill and the
// host's compositing) on the sample layer at 3840 x 2160, 8-bit. Each line
// gives the median of the smart render's own time over the frames; the
// page faults of the first frame, which fills the caches, and the medians
// of the page faults and context switches of the frames after it (the whole
// render, host included: the host keeps its images from one frame to the
// next, as a host's cache does); and beside them the median of plain copies
// of one frame of the same size taken in the same run (the copy floor).
//   ombrix_render_frames PLUGIN_DIR [FRAMES [THREADS [CASE]]]
// (default 7 frames, 4 threads, every case; CASE is a case's number from 0,
// for scripts that alternate builds case by case: bench/frames/compare.sh)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include "framework/isa.h"
#include "hostemu/host.h"
#include "hostemu/sample_layer.h"

namespace {

using hostemu::Depth;

constexpr int kWidth = 3840, kHeight = 2160;

struct Setting {
    const char* name;
    double value;
};

struct Case {
    const char* label;
    const char* plugin;
    std::vector<Setting> settings;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Page faults and context switches (voluntary and forced) of the process
// so far. Under Wine the process is a Linux process whose counts Wine does
// not pass on through the Windows calls, so they are asked of Linux itself
// (getrusage, system call 98 on x86-64: the record's 64-bit words 8 and 9
// are the faults, 16 and 17 the switches). On Windows itself, the process's
// own fault count and no switch count.
struct Counts {
    uint64_t faults = 0, switches = 0;
};

Counts ProcessCounts()
{
#if defined(_WIN32)
    static const bool wine =
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
#if defined(__x86_64__)
    if (wine) {
        long long usage[18] = {};
        long long result = 0;
        asm volatile("syscall"
                     : "=a"(result)
                     : "a"(98LL), "D"(0LL), "S"(usage)
                     : "rcx", "r11", "memory");
        if (result != 0) return {};
        return {uint64_t(usage[8]) + uint64_t(usage[9]), uint64_t(usage[16]) + uint64_t(usage[17])};
    }
#endif
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return {counters.PageFaultCount, 0};
    return {};
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {uint64_t(usage.ru_minflt) + uint64_t(usage.ru_majflt),
            uint64_t(usage.ru_nvcsw) + uint64_t(usage.ru_nivcsw)};
#endif
}

struct FrameTimes {
    std::vector<double> ms;       // the smart render's own time, per frame
    std::vector<double> faults;   // page faults of the whole render, per frame
    std::vector<double> switches; // context switches of the whole render, per frame
    uint64_t first_faults = 0;    // of the frame before them, which fills the caches
};

// Milliseconds of each of `frames` copies of one 8-bit frame.
std::vector<double> CopyTimes(int frames)
{
    const std::size_t bytes = std::size_t(kWidth) * kHeight * 4;
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    std::memcpy(to.data(), from.data(), bytes);   // pages touched before timing
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        from[std::size_t(i)] = to[bytes - 1 - std::size_t(i)];   // keeps the copies
    }
    return ms;
}

// Milliseconds and page faults of each frame's render, or empty lists
// (with the reason on standard error) when the render cannot run.
FrameTimes RenderTimes(const std::string& dir, const Case& c, int frames, int threads)
{
    hostemu::Host host;
    std::string error;
    const std::string path = dir + "/" + c.plugin + ".aex";
    if (!host.Load(path, &error) || host.Start() != PF_Err_NONE) {
        std::fprintf(stderr, "%s: cannot load %s: %s\n", c.label, path.c_str(), error.c_str());
        return {};
    }
    hostemu::Effect& fx = host.effect();
    fx.SetInputLayer(hostemu::MakeSampleLayer(Depth::k8, kWidth, kHeight));
    for (const Setting& s : c.settings) {
        const int param = host.FindParam(s.name);
        if (param < 0) {
            std::fprintf(stderr, "%s: no parameter %s\n", c.label, s.name);
            return {};
        }
        fx.SetValue(param, hostemu::Value::Number(s.value));
    }
    host.SetThreadCount(threads);
    hostemu::Image out;
    hostemu::RenderInfo info;
    FrameTimes times;
    for (int i = -1; i < frames; ++i) {   // frame -1 warms up
        const Counts before = ProcessCounts();
        if (fx.Render({.depth = Depth::k8}, &out, &info) != PF_Err_NONE) {
            std::fprintf(stderr, "%s: the render failed\n", c.label);
            return {};
        }
        const Counts after = ProcessCounts();
        if (i < 0) {
            times.first_faults = after.faults - before.faults;
            continue;
        }
        times.ms.push_back(info.smart_render_ms);
        times.faults.push_back(double(after.faults - before.faults));
        times.switches.push_back(double(after.switches - before.switches));
    }
    if (!host.problems().empty()) {
        std::fprintf(stderr, "%s: %s\n", c.label, host.ProblemText().c_str());
        return {};
    }
    return times;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PLUGIN_DIR [FRAMES [THREADS [CASE]]]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int frames = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 1000) : 7;
    const int threads = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 256) : 4;
    const int only = argc > 4 ? std::atoi(argv[4]) : -1;
    const std::vector<Case> cases = {
        {"stroke Size 10, Normal", "OmbrixStroke",
         {{"Mode", 1}, {"Color Type", 1}, {"Size", 10}}},
        {"drop shadow Softness 30, Normal", "OmbrixDropShadow",
         {{"Mode", 1}, {"Distance", 12}, {"Softness", 30}}},
        {"gradient overlay, Blending Normal", "OmbrixGradientOverlay", {{"Blending Mode", 2}}},
    };
    if (only >= int(cases.size())) {
        std::fprintf(stderr, "no case %d: there are %d\n", only, int(cases.size()));
        return 2;
    }
    std::printf("%d x %d, 8-bit, %d threads, medians of %d frames, forms: %s\n", kWidth, kHeight,
                threads, frames, Ombrix::IsaName(Ombrix::ChosenIsa()));
    std::printf("%-36s %10s %12s %12s %14s %10s %8s\n", "render", "ms", "first faults",
                "faults/frame", "switches/frame", "copy ms", "x copy");
    int status = 0;
    for (int i = 0; i < int(cases.size()); ++i) {
        if (only >= 0 && i != only) continue;
        const Case& c = cases[std::size_t(i)];
        const FrameTimes times = RenderTimes(dir, c, frames, threads);
        if (times.ms.empty()) {
            status = 1;
            continue;
        }
        const double render = Median(times.ms), copy = Median(CopyTimes(frames));
        std::printf("%-36s %10.2f %12llu %12.0f %14.0f %10.2f %8.1f\n", c.label, render,
                    static_cast<unsigned long long>(times.first_faults), Median(times.faults),
                    Median(times.switches), copy, render / copy);
    }
    return status;
}
