// The product's renders timed frame by frame through the effect host, with
// no benchmark library, so that the same program runs on the Windows build
// (under Wine) and on Linux: stroke Size 10 Normal, drop shadow Softness 30
// Normal and gradient overlay with Blending Mode Normal (its fill and the
// host's compositing) on the sample layer at 3840 x 2160, 8-bit, and the
// stroke Size 40 Normal at 1280 x 720, a field of few tiles; then the four
// plug-ins at their defaults (the pattern overlay given the sample layer at
// 256 x 256 as its pattern layer) at 3840 x 2160 and at 1280 x 720. Each
// line gives the median of the smart render's own time over the frames;
// the page faults of the first frame, which fills the caches, and the most
// resident memory it added (every world, scratch buffer and heap block the
// render holds at once); the medians of the page faults and context
// switches of the frames after it (the whole render, host included: the
// host keeps its images from one frame to the next, as a host's cache
// does); and beside them the median of plain copies of one frame of the
// same size taken in the same run (the copy floor). Beside the time each
// line gives the process's CPU time a frame (all its threads): at more
// threads than cores (taskset) it shows what waiting threads cost the
// cores they share.
//   ombrix_render_frames PLUGIN_DIR [FRAMES [THREADS [CASE]]]
// (default 7 frames, 4 threads, every case; CASE is a case's number from 0,
// for scripts that alternate builds case by case: bench/frames/compare.sh)
//
// The memory a host lives with: one large frame (4000 x 3000) and then
// small ones (200 x 200) of the stroke Size 60 HLS and of the drop shadow
// Softness 100 Neighbor 20, with the process's resident memory after each
// frame and after global set-down, which gives back all the plug-in keeps:
//   ombrix_render_frames PLUGIN_DIR memory [SMALL_FRAMES [THREADS]]
// (default 6 small frames, 4 threads)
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
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#endif

#include "framework/pixels/isa.h"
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
    int width = kWidth, height = kHeight;
    const char* layer_param = nullptr;   // given a sample layer of layer_size x layer_size
    int layer_size = 256;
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

// CPU time of the process so far, all its threads, in milliseconds.
double ProcessCpuMs()
{
#if defined(_WIN32)
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
    auto ticks = [](const FILETIME& t) {
        return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 1.0e4;   // 100 ns ticks
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1.0e3 + double(t.tv_usec) / 1.0e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
#endif
}

// The process's resident memory in megabytes (its working set on Windows).
double ResidentMB()
{
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0.0;
    return double(counters.WorkingSetSize) / double(1 << 20);
#else
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0.0;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%llu %llu", &size, &resident);
    std::fclose(statm);
    if (read != 2) return 0.0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / double(1 << 20);
#endif
}

// Starts a new count of the process's peak resident memory. On Linux the
// C library first gives back the heap memory it kept from the cases before
// (which the next render would otherwise reuse without a page fault), then
// the kernel's high-water mark is reset. Windows keeps its peak working set
// from the process's start, so there the count covers the whole process
// (the first case of a run, as bench/frames/compare.sh runs them, sees
// only its own frames and the start-up before them).
void ResetPeakResident()
{
#if !defined(_WIN32)
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
#endif
}

// The process's peak resident memory in megabytes since ResetPeakResident.
double PeakResidentMB()
{
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0.0;
    return double(counters.PeakWorkingSetSize) / double(1 << 20);
#else
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0.0;
    char line[256];
    double kb = 0.0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(status);
    return kb / 1024.0;
#endif
}

struct FrameTimes {
    std::vector<double> ms;       // the smart render's own time, per frame
    std::vector<double> cpu_ms;   // CPU time of the process over the render, per frame
    std::vector<double> faults;   // page faults of the whole render, per frame
    std::vector<double> switches; // context switches of the whole render, per frame
    uint64_t first_faults = 0;    // of the frame before them, which fills the caches
    // The most resident memory the first frame added to what the process
    // held before it: every world, scratch buffer and heap block the render
    // holds at once (later frames reuse what the host and the plug-in keep).
    double first_peak_mb = 0.0;
};

// Milliseconds of each of `frames` copies of one 8-bit frame.
std::vector<double> CopyTimes(int frames, int width, int height)
{
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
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

// Loads a plug-in, starts it and sets its parameters; false (with the
// reason on standard error) when it cannot.
bool StartCase(hostemu::Host& host, const std::string& dir, const Case& c)
{
    std::string error;
    const std::string path = dir + "/" + c.plugin + ".aex";
    if (!host.Load(path, &error) || host.Start() != PF_Err_NONE) {
        std::fprintf(stderr, "%s: cannot load %s: %s\n", c.label, path.c_str(), error.c_str());
        return false;
    }
    for (const Setting& s : c.settings) {
        const int param = host.FindParam(s.name);
        if (param < 0) {
            std::fprintf(stderr, "%s: no parameter %s\n", c.label, s.name);
            return false;
        }
        host.effect().SetValue(param, hostemu::Value::Number(s.value));
    }
    if (c.layer_param != nullptr) {
        const int param = host.FindParam(c.layer_param);
        if (param < 0) {
            std::fprintf(stderr, "%s: no parameter %s\n", c.label, c.layer_param);
            return false;
        }
        host.effect().SetValue(param, hostemu::Value::Layer(hostemu::MakeSampleLayer(
                                          Depth::k8, c.layer_size, c.layer_size)));
    }
    return true;
}

// Milliseconds and page faults of each frame's render, or empty lists
// (with the reason on standard error) when the render cannot run.
FrameTimes RenderTimes(const std::string& dir, const Case& c, int frames, int threads)
{
    hostemu::Host host;
    if (!StartCase(host, dir, c)) return {};
    hostemu::Effect& fx = host.effect();
    fx.SetInputLayer(hostemu::MakeSampleLayer(Depth::k8, c.width, c.height));
    host.SetThreadCount(threads);
    hostemu::Image out;
    hostemu::RenderInfo info;
    FrameTimes times;
    for (int i = -1; i < frames; ++i) {   // frame -1 warms up
        double resident_before = 0.0;
        if (i < 0) {
            ResetPeakResident();
            resident_before = ResidentMB();
        }
        const Counts before = ProcessCounts();
        const double cpu_before = ProcessCpuMs();
        if (fx.Render({.depth = Depth::k8}, &out, &info) != PF_Err_NONE) {
            std::fprintf(stderr, "%s: the render failed\n", c.label);
            return {};
        }
        const double cpu_after = ProcessCpuMs();
        const Counts after = ProcessCounts();
        if (i < 0) {
            times.first_faults = after.faults - before.faults;
            times.first_peak_mb = std::max(PeakResidentMB() - resident_before, 0.0);
            continue;
        }
        times.ms.push_back(info.smart_render_ms);
        times.cpu_ms.push_back(cpu_after - cpu_before);
        times.faults.push_back(double(after.faults - before.faults));
        times.switches.push_back(double(after.switches - before.switches));
    }
    if (!host.problems().empty()) {
        std::fprintf(stderr, "%s: %s\n", c.label, host.ProblemText().c_str());
        return {};
    }
    return times;
}

// One large frame, then small ones: the resident memory after each, and
// after global set-down. 0 when all went well.
int MemoryAfterLargeFrame(const std::string& dir, int small_frames, int threads)
{
    const std::vector<Case> cases = {
        {"stroke Size 60, HLS", "OmbrixStroke", {{"Size", 60}, {"Color Type", 2}}},
        {"drop shadow Softness 100, Neighbor 20", "OmbrixDropShadow",
         {{"Softness", 100}, {"Neighbor", 20}}},
    };
    std::printf("resident MB after one 4000 x 3000 frame and %d frames of 200 x 200, 8-bit, "
                "%d threads\n",
                small_frames, threads);
    int status = 0;
    for (const Case& c : cases) {
        hostemu::Host host;
        if (!StartCase(host, dir, c)) {
            status = 1;
            continue;
        }
        host.SetThreadCount(threads);
        hostemu::Effect& fx = host.effect();
        hostemu::Image out;
        hostemu::RenderInfo info;
        std::vector<double> resident;
        bool failed = false;
        for (int i = 0; i <= small_frames && !failed; ++i) {
            const int width = i == 0 ? 4000 : 200, height = i == 0 ? 3000 : 200;
            if (i <= 1) fx.SetInputLayer(hostemu::MakeSampleLayer(Depth::k8, width, height));
            failed = fx.Render({.depth = Depth::k8}, &out, &info) != PF_Err_NONE;
            resident.push_back(ResidentMB());
        }
        if (failed || host.GlobalSetdown() != PF_Err_NONE || !host.problems().empty()) {
            std::fprintf(stderr, "%s: the renders failed %s\n", c.label, host.ProblemText().c_str());
            status = 1;
            continue;
        }
        const double set_down = ResidentMB();
        std::printf("%-40s large %.0f | small", c.label, resident[0]);
        for (std::size_t i = 1; i < resident.size(); ++i) std::printf(" %.0f", resident[i]);
        std::printf(" | set-down %.0f | 3rd small - set-down %.0f\n", set_down,
                    resident.size() > 3 ? resident[3] - set_down : 0.0);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PLUGIN_DIR [FRAMES [THREADS [CASE]]]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    if (argc > 2 && std::strcmp(argv[2], "memory") == 0)
        return MemoryAfterLargeFrame(dir, argc > 3 ? std::clamp(std::atoi(argv[3]), 3, 1000) : 6,
                                     argc > 4 ? std::clamp(std::atoi(argv[4]), 1, 256) : 4);
    const int frames = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 1000) : 7;
    const int threads = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 256) : 4;
    const int only = argc > 4 ? std::atoi(argv[4]) : -1;
    const std::vector<Case> cases = {
        {"stroke Size 10, Normal", "OmbrixStroke",
         {{"Mode", 1}, {"Color Type", 1}, {"Size", 10}}},
        {"drop shadow Softness 30, Normal", "OmbrixDropShadow",
         {{"Mode", 1}, {"Distance", 12}, {"Softness", 30}}},
        {"gradient overlay, Blending Normal", "OmbrixGradientOverlay", {{"Blending Mode", 2}}},
        // A smaller field with fewer tiles, where threads beyond the cores
        // find nothing ready most often (run at 64 threads on one core).
        {"stroke Size 40, Normal, 1280 x 720", "OmbrixStroke",
         {{"Mode", 1}, {"Color Type", 1}, {"Size", 40}}, 1280, 720},
        // What a user meets first: each plug-in as it is applied, the
        // pattern overlay given a pattern layer; then the same on the
        // sample layer's own size, a small frame (run at 64 threads on one
        // core against 1 thread: what waking threads costs).
        {"stroke defaults", "OmbrixStroke", {}},
        {"drop shadow defaults", "OmbrixDropShadow", {}},
        {"gradient overlay defaults", "OmbrixGradientOverlay", {}},
        {"pattern overlay defaults", "OmbrixPatternOverlay", {}, kWidth, kHeight,
         "Pattern Layer"},
        {"stroke defaults, 1280 x 720", "OmbrixStroke", {}, 1280, 720},
        {"drop shadow defaults, 1280 x 720", "OmbrixDropShadow", {}, 1280, 720},
        {"gradient overlay defaults, 1280 x 720", "OmbrixGradientOverlay", {}, 1280, 720},
        {"pattern overlay defaults, 1280 x 720", "OmbrixPatternOverlay", {}, 1280, 720,
         "Pattern Layer"},
    };
    if (only >= int(cases.size())) {
        std::fprintf(stderr, "no case %d: there are %d\n", only, int(cases.size()));
        return 2;
    }
    std::printf("%d x %d unless named, 8-bit, %d threads, medians of %d frames, forms: %s\n",
                kWidth, kHeight,
                threads, frames, Ombrix::IsaName(Ombrix::ChosenIsa()));
    std::printf("%-40s %10s %10s %10s %12s %12s %14s %10s %8s\n", "render", "ms", "cpu ms",
                "peak MB", "first faults", "faults/frame", "switches/frame", "copy ms",
                "x copy");
    int status = 0;
    for (int i = 0; i < int(cases.size()); ++i) {
        if (only >= 0 && i != only) continue;
        const Case& c = cases[std::size_t(i)];
        const FrameTimes times = RenderTimes(dir, c, frames, threads);
        if (times.ms.empty()) {
            status = 1;
            continue;
        }
        const double render = Median(times.ms), copy = Median(CopyTimes(frames, c.width, c.height));
        std::printf("%-40s %10.2f %10.2f %10.1f %12llu %12.0f %14.0f %10.2f %8.1f\n", c.label,
                    render, Median(times.cpu_ms), times.first_peak_mb,
                    static_cast<unsigned long long>(times.first_faults), Median(times.faults),
                    Median(times.switches), copy, render / copy);
    }
    return status;
}
