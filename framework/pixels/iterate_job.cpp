#include "framework/pixels/iterate_job.h"

#include <algorithm>

#include "framework/entry/host_error_guard.h"
#include "framework/pixels/stripes.h"

namespace Ombrix {

PF_Err IterateJob::Run(int32_t thread_count)
{
    return IterateParallel(in_data, suites, this, thread_count);
}

namespace {

// Runs the job in `count` iterations with abort polling: one on the
// command's own thread, as the host's thread index 0; more through the
// host's iteration.
PF_Err RunPolledIterations(PF_InData* in_data, AEGP_SuiteHandler* suites, IterateJob* job,
                           int64_t count)
{
    IterateRefcon refcon{true, in_data, job};
    if (count <= 1) return IterateCallback(&refcon, 0, 0, 1);
    return suites->Iterate8Suite1()->iterate_generic(A_long(count), &refcon, IterateCallback);
}

}  // namespace

PF_Err IterateJob::RunOnHostThreads(uint32_t host_threads, int64_t most)
{
    const int64_t threads = std::max<int64_t>(host_threads, 1);
    if (most >= threads) return Run(-1);
    return RunPolledIterations(in_data, suites, this, most);
}

int64_t StripeJob::WorkPixels() const
{
    PixelRect extent;
    if (!StripeOf(0, 1, &extent)) return 0;
    return int64_t(extent.Width()) * extent.Height();
}

bool StripeJob::StripeOf(int32_t i, int32_t n, PixelRect* stripe) const
{
    // The world the job writes bounds its work: the output, else the input.
    const PF_EffectWorld* bound = output != nullptr ? output : input;
    PixelRect extent;
    if (rect_valid) {
        extent = bound != nullptr ? rect.Intersect(WorldRect(bound->width, bound->height)) : rect;
    } else if (bound != nullptr) {
        extent = WorldRect(bound->width, bound->height);
    } else {
        return false;
    }
    // An extent or stripe without pixels gives the body nothing to do: it
    // is never called with one, so no body offsets a row or a buffer that
    // may not exist.
    if (extent.Empty()) return false;
    return SplitStripe(extent, i, n, column_stripes != 0, stripe) && !stripe->Empty();
}

PF_Err IterateParallel(PF_InData* in_data, AEGP_SuiteHandler* suites, IterateJob* job,
                       int32_t thread_count)
{
    if (thread_count == -1) {
        const int64_t pixels = job->WorkPixels();
        if (pixels < 0) {
            IterateRefcon refcon{true, in_data, job};
            return suites->Iterate8Suite1()->iterate_generic(-1, &refcon, IterateCallback);
        }
        A_long threads = 1;
        const PF_Err err = suites->IterateSuite1()->AEGP_GetNumThreads(&threads);
        if (err != PF_Err_NONE) return err;
        return RunPolledIterations(in_data, suites, job, IterationsForWork(pixels, threads));
    }
    if (thread_count == 0) {
        A_long count = 0;
        const PF_Err err = suites->IterateSuite1()->AEGP_GetNumThreads(&count);
        thread_count = std::min<int32_t>(count, 32);
        if (err != PF_Err_NONE) return err;
    }
    // On the command's own thread: polling is allowed.
    if (thread_count < 2) return job->RunStripe(0, 1, true);
    IterateRefcon refcon{false, in_data, job};
    return suites->Iterate8Suite1()->iterate_generic(thread_count, &refcon, IterateCallback);
}

// Called by the host, possibly on one of its worker threads: an exception
// leaving here would end the process, so it leaves as an error code. Only
// the calls with thread index 0 may poll the host, whichever stripes they
// run.
PF_Err IterateCallback(void* refcon_pv, A_long thread_index, A_long i, A_long n) noexcept
{
    return GuardHostErrors([&] {
        auto* refcon = static_cast<IterateRefcon*>(refcon_pv);
        const bool polls = thread_index == 0;
        if (refcon->poll_abort && polls) {
            const PF_Err abort = refcon->in_data->inter.abort(refcon->in_data->effect_ref);
            if (abort != PF_Err_NONE) return abort;
        }
        return refcon->job->RunStripe(i, n, polls);
    });
}

}  // namespace Ombrix
