/*
 * Wraps a worker function in a host iteration job, so that the distance field's tile schedule can
 * run it on the host's threads. Any exception from building or running the job is swallowed, and
 * the caller's own thread then does the work.
 */
#include "host_field_threads.h"

#include "framework/pixels/iterate_job.h"

namespace Ombrix::Stroke {

namespace {

class FieldWorkerJob : public IterateJob {
public:
    FieldWorkerJob(PF_InData* in_data, AEGP_SuiteHandler* suites,
                   const std::function<void()>& worker)
        : IterateJob(in_data, suites, 0, nullptr, nullptr), worker_(worker) {}
    PF_Err RunStripe(int32_t, int32_t, bool) override
    {
        // The stripe indices are ignored: each stripe the host runs simply calls the worker once.
        worker_();
        return PF_Err_NONE;
    }

private:
    // This is held by reference, so the worker must outlive the job. It does, because the job
    // lives only inside one call of the returned lambda.
    const std::function<void()>& worker_;
};

}  // namespace

FieldThreads HostFieldThreads(PF_InData* in_data, AEGP_SuiteHandler* suites,
                              uint32_t host_threads)
{
    return [in_data, suites, host_threads](int32_t most, const std::function<void()>& worker) {
        try {
            FieldWorkerJob job(in_data, suites, worker);
            (void)job.RunOnHostThreads(host_threads, most);
        } catch (...) {
            // A missing suite: the field finishes on this thread.
        }
    };
}

}  // namespace Ombrix::Stroke
