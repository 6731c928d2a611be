// Pixel jobs: work cut into stripes and handed to the host's generic
// iteration. A job knows its depth, its worlds, its read-only settings and
// optionally the rectangle to work on.
#pragma once

#include <cstdint>

#include "framework/pixel.h"
#include "host_sdk.h"

namespace Ombrix {

class IterateJob {
public:
    IterateJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
               PF_EffectWorld* input, PF_EffectWorld* output)
        : in_data(in_data), suites(suites), depth(depth), input(input), output(output) {}
    virtual ~IterateJob() = default;

    // Runs every stripe: thread_count -1 is the host's once-per-processor
    // iteration with abort polling, 0 asks the host for its thread count
    // (capped at 32), below 2 runs stripe 0 of 1 on this thread.
    virtual PF_Err Run(int32_t thread_count);
    virtual PF_Err RunStripe(int32_t i, int32_t n) = 0;

    PF_InData* in_data;
    AEGP_SuiteHandler* suites;
    uint32_t depth;
    PF_EffectWorld* input;
    PF_EffectWorld* output;
};

class StripeJob : public IterateJob {
public:
    StripeJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
              PF_EffectWorld* input, PF_EffectWorld* output)
        : IterateJob(in_data, suites, depth, input, output) {}

    // Virtual dispatch to Process8/16/Float for stripe i of n.
    PF_Err RunStripe(int32_t i, int32_t n) override;
    virtual PF_Err Process8(const PixelRect& stripe, bool first) = 0;
    virtual PF_Err Process16(const PixelRect& stripe, bool first) = 0;
    virtual PF_Err ProcessFloat(const PixelRect& stripe, bool first) = 0;

    void SetRect(const PixelRect& r) { rect = r; rect_valid = true; }

    // Stripe i of n of the job's extent (its rectangle, else the output
    // world, else the input world). False when the job has neither.
    bool StripeOf(int32_t i, int32_t n, PixelRect* stripe) const;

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
// Job::Body<Traits>(stripe, first) is called without virtual dispatch.
template <class Job>
PF_Err RunStripeDirect(Job& job, int32_t i, int32_t n)
{
    PixelRect stripe;
    if (!job.StripeOf(i, n, &stripe)) return PF_Err_NONE;
    const bool first = i == 0;
    return DispatchDepth(job.depth, PF_Err(PF_Err_NONE), [&](auto traits) {
        return job.template Body<decltype(traits)>(stripe, first);
    });
}

// A job written once as a template over the depth traits: Derived supplies
// template <class Traits> PF_Err Body(const PixelRect& stripe, bool first).
template <class Derived, class Settings = NoSettings>
class DepthStripeJob : public SettingsStripeJob<Settings> {
public:
    using SettingsStripeJob<Settings>::SettingsStripeJob;
    PF_Err RunStripe(int32_t i, int32_t n) override
    {
        return RunStripeDirect(*static_cast<Derived*>(this), i, n);
    }
    PF_Err Process8(const PixelRect& s, bool f) override
    {
        return static_cast<Derived*>(this)->template Body<Depth8>(s, f);
    }
    PF_Err Process16(const PixelRect& s, bool f) override
    {
        return static_cast<Derived*>(this)->template Body<Depth16>(s, f);
    }
    PF_Err ProcessFloat(const PixelRect& s, bool f) override
    {
        return static_cast<Derived*>(this)->template Body<DepthFloat>(s, f);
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
PF_Err IterateCallback(void* refcon, A_long thread_index, A_long i, A_long n) noexcept;

}  // namespace Ombrix
