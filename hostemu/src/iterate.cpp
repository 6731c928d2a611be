// Generic iteration on the host's threads, the thread-count query and the
// abort callback.
#include "state.h"

namespace hostemu::detail {

namespace {

struct IterateRun {
    void* refcon;
    PF_IterateGenericFunc fn;
    A_long iterations;
};

int32_t RunOne(void* context, int32_t thread_index, int32_t i)
{
    auto* run = static_cast<IterateRun*>(context);
    return run->fn(run->refcon, thread_index, i, run->iterations);
}

PF_Err IterateGeneric(A_long iterations, void* refcon, PF_IterateGenericFunc fn)
{
    {
        std::lock_guard<std::mutex> lock(g_host->mutex);
        g_host->iteration_counts.push_back(iterations);
    }
    if (PF_Err err = g_host->faults.Hit(Fn::iterate_generic)) return err;
    if (!fn) return PF_Err_BAD_CALLBACK_PARAM;
    if (iterations == -1) iterations = g_host->pool.size();   // one per processor
    if (iterations < 0) return PF_Err_BAD_CALLBACK_PARAM;
    IterateRun run{refcon, fn, iterations};
    return g_host->pool.Run(iterations, &run, RunOne);
}

PF_Err GetNumThreads(A_long* threads)
{
    if (!threads) return PF_Err_BAD_CALLBACK_PARAM;
    if (PF_Err err = g_host->faults.Hit(Fn::AEGP_GetNumThreads)) return err;
    *threads = g_host->pool.size();
    return PF_Err_NONE;
}

}  // namespace

// Safe on any thread: the poll count and the abort state are atomic. The
// host allows the call inside an iteration only from thread index 0; a call
// from any other is a protocol fault, reported once a command.
PF_Err AbortCallback(PF_ProgPtr ref)
{
    if (PF_Err err = g_host->faults.Hit(Fn::abort)) return err;
    CommandContext* ctx = Ctx(ref);
    if (const int32_t index = ThreadPool::CurrentThreadIndex(); index > 0) {
        if (!ctx || !ctx->off_thread_reported.exchange(true))
            g_host->Problem("abort called from an iteration with thread index " +
                            std::to_string(index) + "; only thread index 0 may call it");
    }
    const int64_t poll = g_host->abort_polls.fetch_add(1) + 1;
    const int64_t at = g_host->abort_at.load();
    if (ctx && ctx->aborted.load()) return PF_Interrupt_CANCEL;
    if (at > 0 && poll >= at) {
        if (ctx) ctx->aborted = true;
        return PF_Interrupt_CANCEL;
    }
    return PF_Err_NONE;
}

const PF_Iterate8Suite1 kIterate8Suite1 = [] {
    PF_Iterate8Suite1 s{};
    s.iterate_generic = IterateGeneric;   // the host's fifth slot
    return s;
}();
const AEGP_IterateSuite1 kAEGPIterateSuite1 = {GetNumThreads, {}};

}  // namespace hostemu::detail
