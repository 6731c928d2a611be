// Generic iteration: every iteration runs exactly once, thread 0 is the
// calling thread and iteration 0 runs on another, -1 means one iteration per
// host thread, iterations go to whichever thread is free, and the host
// keeps the counts it was asked for; the thread count the host reports
// follows its setting; an abort call from an iteration's thread index other
// than 0 is a protocol fault.
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "aegp_suites.h"
#include "pf_suites.h"
#include "probe_fixture.h"
#include "watchdog.h"

namespace {

struct Record {
    std::thread::id caller;
    std::vector<std::atomic<int>> hits;
    std::atomic<int> wrong_count{0};
    std::atomic<int> caller_not_zero{0};
    std::mutex mutex;
    std::set<A_long> thread_indices;
    std::atomic<A_long> first_thread{-1};   // thread index of iteration 0
    A_long expected_n = 0;
    explicit Record(size_t n) : hits(n) {}
};

PF_Err Iteration(void* refcon, A_long thread_index, A_long i, A_long n)
{
    auto* r = static_cast<Record*>(refcon);
    if (n != r->expected_n) ++r->wrong_count;
    r->hits[size_t(i)].fetch_add(1);
    if (i == 0) r->first_thread = thread_index;
    if ((std::this_thread::get_id() == r->caller) != (thread_index == 0)) ++r->caller_not_zero;
    std::lock_guard<std::mutex> lock(r->mutex);
    r->thread_indices.insert(thread_index);
    return PF_Err_NONE;
}

PF_Err FailAt5(void*, A_long, A_long i, A_long) { return i == 5 ? PF_Interrupt_CANCEL : PF_Err_NONE; }

}  // namespace

TEST_F(ProbeTest, IterationCoversEveryIndexOnceWithTheCallerAsThreadZero)
{
    Start();
    host().SetThreadCount(4);
    for (A_long n : {1, 3, 4, 97, 1000, -1}) {
        Inside([&](PF_InData* in, PF_OutData*) {
            const void* s;
            in->pica_basicP->AcquireSuite(kPFIterate8Suite, 1, &s);
            const A_long count = n == -1 ? 4 : n;
            Record r{size_t(count)};
            r.caller = std::this_thread::get_id();
            r.expected_n = count;
            EXPECT_EQ(static_cast<const PF_Iterate8Suite1*>(s)->iterate_generic(n, &r, Iteration), 0);
            for (A_long i = 0; i < count; ++i) EXPECT_EQ(r.hits[size_t(i)].load(), 1) << n << " " << i;
            EXPECT_EQ(r.wrong_count.load(), 0);
            EXPECT_EQ(r.caller_not_zero.load(), 0) << "thread index 0 must be the calling thread";
            EXPECT_NE(r.first_thread.load(), 0) << "iteration 0 on thread index 0, " << n;
            for (A_long t : r.thread_indices) EXPECT_TRUE(t >= 0 && t < 4) << t;
            in->pica_basicP->ReleaseSuite(kPFIterate8Suite, 1);
            return PF_Err_NONE;
        });
    }
    EXPECT_EQ(host().ProblemText(), "");
    // The host keeps the counts it was asked for.
    EXPECT_EQ(host().IterationCounts(), (std::vector<int32_t>{1, 3, 4, 97, 1000, -1}));
}

// Iterations go to whichever thread comes free: while the thread that took
// iteration 0 is held up, the others run every other iteration. A host that
// dealt them out in advance would leave some waiting behind the held one
// (and this test would hang until the watchdog ends it).
struct HeldRun {
    std::atomic<int> others_done{0};
    int count = 0;
};

PF_Err HoldIterationZero(void* refcon, A_long, A_long i, A_long)
{
    auto* run = static_cast<HeldRun*>(refcon);
    if (i != 0) {
        run->others_done.fetch_add(1);
        return PF_Err_NONE;
    }
    while (run->others_done.load() < run->count - 1) std::this_thread::yield();
    return PF_Err_NONE;
}

TEST_F(ProbeTest, IterationsGoToWhicheverThreadIsFree)
{
    const Watchdog watchdog(std::chrono::seconds(120));
    Start();
    host().SetThreadCount(4);
    Inside([&](PF_InData* in, PF_OutData*) {
        const void* s;
        in->pica_basicP->AcquireSuite(kPFIterate8Suite, 1, &s);
        for (int count : {2, 5, 64}) {
            HeldRun run;
            run.count = count;
            EXPECT_EQ(static_cast<const PF_Iterate8Suite1*>(s)->iterate_generic(count, &run,
                                                                                HoldIterationZero),
                      PF_Err_NONE);
            EXPECT_EQ(run.others_done.load(), count - 1);
        }
        in->pica_basicP->ReleaseSuite(kPFIterate8Suite, 1);
        return PF_Err_NONE;
    });
}

TEST_F(ProbeTest, IterationReturnsAnIterationsError)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        const void* s;
        in->pica_basicP->AcquireSuite(kPFIterate8Suite, 1, &s);
        EXPECT_EQ(static_cast<const PF_Iterate8Suite1*>(s)->iterate_generic(50, nullptr, FailAt5),
                  PF_Interrupt_CANCEL);
        in->pica_basicP->ReleaseSuite(kPFIterate8Suite, 1);
        return PF_Err_NONE;
    });
}

// Each iteration polls abort: the polls from thread index 0 are allowed,
// one from any other is reported once for the command. Alone, the calling
// thread makes every poll.
PF_Err PollingIteration(void* refcon, A_long, A_long, A_long)
{
    auto* in = static_cast<PF_InData*>(refcon);
    return in->inter.abort(in->effect_ref);
}

TEST_F(ProbeTest, AbortFromAThreadIndexOtherThanZeroIsAProtocolFault)
{
    Start();
    for (int threads : {1, 4}) {
        host().SetThreadCount(threads);
        host().ClearProblems();
        Inside([&](PF_InData* in, PF_OutData*) {
            const void* s;
            in->pica_basicP->AcquireSuite(kPFIterate8Suite, 1, &s);
            EXPECT_EQ(static_cast<const PF_Iterate8Suite1*>(s)->iterate_generic(40, in,
                                                                                PollingIteration),
                      PF_Err_NONE);
            in->pica_basicP->ReleaseSuite(kPFIterate8Suite, 1);
            return PF_Err_NONE;
        });
        if (threads == 1) {
            EXPECT_EQ(host().ProblemText(), "");
        } else {
            ASSERT_EQ(host().problems().size(), 1u) << host().ProblemText();
            EXPECT_NE(host().problems()[0].find("abort called from an iteration with thread index"),
                      std::string::npos)
                << host().problems()[0];
        }
    }
    host().ClearProblems();
}

TEST_F(ProbeTest, ThreadCountFollowsTheSetting)
{
    Start();
    for (int threads : {1, 3, 8}) {
        host().SetThreadCount(threads);
        Inside([&](PF_InData* in, PF_OutData*) {
            const void* s;
            in->pica_basicP->AcquireSuite(kAEGPIterateSuite, 1, &s);
            A_long n = 0;
            EXPECT_EQ(static_cast<const AEGP_IterateSuite1*>(s)->AEGP_GetNumThreads(&n), 0);
            EXPECT_EQ(n, threads);
            in->pica_basicP->ReleaseSuite(kAEGPIterateSuite, 1);
            return PF_Err_NONE;
        });
    }
}
