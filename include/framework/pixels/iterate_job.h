// Pixel jobs: work cut into stripes and handed to the host's generic
// iteration. A job knows its depth, its worlds, its read-only settings and
// optionally the rectangle to work on.
#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/pixels/pixel.h"
#include "host_sdk.h"

namespace Ombrix {

class IterateJob {
public:
    IterateJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
               PF_EffectWorld* input, PF_EffectWorld* output)
        : in_data(in_data), suites(suites), depth(depth), input(input), output(output) {}
    virtual ~IterateJob() = default;

    // Runs every stripe: thread_count -1 runs the job on the host's threads
    // with abort polling, in as many iterations as its work is worth
    // (IterationsForWork; a job that cannot tell its work takes the host's
    // once-per-processor count), 0 asks the host for its thread count
    // (capped at 32), below 2 runs stripe 0 of 1 on this thread.
    virtual PF_Err Run(int32_t thread_count);
    // As Run(-1) on no more than `most` of its host_threads threads: a job
    // too small to keep every thread busy leaves the rest asleep, since
    // each thread woken costs the cores a switch in and out. One iteration
    // runs on this thread.
    PF_Err RunOnHostThreads(uint32_t host_threads, int64_t most);
    // The pixels the job's stripes cover, which set how many iterations it
    // asks of the host; -1 when the job cannot tell.
    virtual int64_t WorkPixels() const { return -1; }
    // Stripe i of n. polls: this call may call the host's abort (or
    // progress) callback. The host allows that only from its thread index
    // 0, which need not be the thread that runs stripe 0, so polls is true
    // for the calls the host makes with thread index 0 and for a stripe run
    // on the command's own thread, false for every other call.
    virtual PF_Err RunStripe(int32_t i, int32_t n, bool polls) = 0;

    PF_InData* in_data;
    AEGP_SuiteHandler* suites;
    uint32_t depth;
    PF_EffectWorld* input;
    PF_EffectWorld* output;
};

// A job over stripes of an extent. Its RunStripe picks the body for the
// job's depth, once per stripe (RunStripeDirect, DepthStripeJob).
class StripeJob : public IterateJob {
public:
    StripeJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
              PF_EffectWorld* input, PF_EffectWorld* output)
        : IterateJob(in_data, suites, depth, input, output) {}

    void SetRect(const PixelRect& r) { rect = r; rect_valid = true; }

    // Stripe i of n of the job's extent (its rectangle, else the output
    // world, else the input world). False when the job has neither, and
    // when the extent or the stripe holds no pixel.
    bool StripeOf(int32_t i, int32_t n, PixelRect* stripe) const;
    // The pixels of the extent, 0 when it has none.
    int64_t WorkPixels() const override;

    uint32_t column_stripes = 0;
    bool rect_valid = false;
    PixelRect rect{0, 0, 0, 0};
};

// A stripe job reading one settings record of a known type: made by the
// job's caller before the job runs, only read while it runs.
template <class Settings>
class SettingsStripeJob : public StripeJob {
public:
    SettingsStripeJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
                      PF_EffectWorld* input, PF_EffectWorld* output, const Settings* settings)
        : StripeJob(in_data, suites, depth, input, output), settings(settings) {}

    const Settings* settings;
};

// The settings of a job that needs none.
struct NoSettings {};

// Stripe operation for jobs whose three bodies are known at compile time:
// Job::Body<Traits>(stripe, polls) is called without virtual dispatch.
template <class Job>
PF_Err RunStripeDirect(Job& job, int32_t i, int32_t n, bool polls)
{
    PixelRect stripe;
    if (!job.StripeOf(i, n, &stripe)) return PF_Err_NONE;
    return DispatchDepth(job.depth, PF_Err(PF_Err_NONE), [&](auto traits) {
        return job.template Body<decltype(traits)>(stripe, polls);
    });
}

// Stripe operation that deals the job's extent out in bands of band_rows
// rows: stripe i of n is bands i, i + n, i + 2n, ... For jobs whose work
// gathers in part of the frame, so that each thread gets its share of it.
// Every band of the call sees the call's polls.
template <class Job>
PF_Err RunStripeBands(Job& job, int32_t i, int32_t n, int32_t band_rows, bool polls)
{
    PixelRect extent;
    if (n < 1 || i < 0 || i >= n || band_rows < 1 || !job.StripeOf(0, 1, &extent))
        return PF_Err_NONE;
    const int64_t step = int64_t(n) * band_rows;
    for (int64_t top = extent.top + int64_t(i) * band_rows; top < extent.bottom; top += step) {
        PixelRect band = extent;
        band.top = int32_t(top);
        band.bottom = int32_t(std::min<int64_t>(top + band_rows, extent.bottom));
        const PF_Err err = DispatchDepth(job.depth, PF_Err(PF_Err_NONE), [&](auto traits) {
            return job.template Body<decltype(traits)>(band, polls);
        });
        if (err != PF_Err_NONE) return err;
    }
    return PF_Err_NONE;
}

// A job written once as a template over the depth traits: Derived supplies
// template <class Traits> PF_Err Body(const PixelRect& stripe, bool polls).
template <class Derived, class Settings = NoSettings>
class DepthStripeJob : public SettingsStripeJob<Settings> {
public:
    using SettingsStripeJob<Settings>::SettingsStripeJob;
    PF_Err RunStripe(int32_t i, int32_t n, bool polls) override
    {
        return RunStripeDirect(*static_cast<Derived*>(this), i, n, polls);
    }
};

// Handed to the host with IterateCallback; lives for one iteration call.
struct IterateRefcon {
    bool poll_abort;
    PF_InData* in_data;
    IterateJob* job;
};

PF_Err IterateParallel(PF_InData* in_data, AEGP_SuiteHandler* suites, IterateJob* job,
                       int32_t thread_count);

// How many threads a pixel job of `pixels` pixels is worth: one for each
// kPixelsPerThread pixels (at least one), so that each thread's share takes
// far longer than waking it.
constexpr int64_t kPixelsPerThread = int64_t(1) << 16;
constexpr int64_t ThreadsWorthWaking(int64_t pixels)
{
    return pixels <= kPixelsPerThread ? 1 : (pixels + kPixelsPerThread - 1) / kPixelsPerThread;
}

// Stripes a thread is dealt of a job larger than its threads can share:
// the host hands each iteration to whichever thread comes free, so a thread
// whose core is shared with other work takes fewer stripes, and the others
// finish the job instead of waiting for it.
constexpr int64_t kStripesPerThread = 8;
// The most iterations a job asks for, whatever thread count a host reports.
constexpr int64_t kMostIterations = int64_t(1) << 14;

// The iterations a job of `pixels` pixels asks of a host with host_threads
// threads: one per thread its work is worth, up to kStripesPerThread per
// host thread; one (on the calling thread) when the host has one thread.
constexpr int64_t IterationsForWork(int64_t pixels, int64_t host_threads)
{
    if (host_threads < 2) return 1;
    const int64_t worth = ThreadsWorthWaking(pixels);
    const int64_t most = host_threads < kMostIterations / kStripesPerThread
                             ? host_threads * kStripesPerThread
                             : kMostIterations;
    return worth < most ? worth : most;
}

PF_Err IterateCallback(void* refcon, A_long thread_index, A_long i, A_long n) noexcept;

}  // namespace Ombrix
