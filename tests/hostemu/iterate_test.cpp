// Generic iteration: every iteration runs exactly once, thread 0 is the
// calling thread, -1 means one iteration per host thread; the thread count
// the host reports follows its setting.
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "aegp_suites.h"
#include "pf_suites.h"
#include "probe_fixture.h"

namespace {

struct Record {
    std::thread::id caller;
    std::vector<std::atomic<int>> hits;
    std::atomic<int> wrong_count{0};
    std::atomic<int> caller_not_zero{0};
    std::mutex mutex;
    std::set<A_long> thread_indices;
    A_long expected_n = 0;
    explicit Record(size_t n) : hits(n) {}
};

PF_Err Iteration(void* refcon, A_long thread_index, A_long i, A_long n)
{
    auto* r = static_cast<Record*>(refcon);
    if (n != r->expected_n) ++r->wrong_count;
    r->hits[size_t(i)].fetch_add(1);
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
            for (A_long t : r.thread_indices) EXPECT_TRUE(t >= 0 && t < 4) << t;
            in->pica_basicP->ReleaseSuite(kPFIterate8Suite, 1);
            return PF_Err_NONE;
        });
    }
    EXPECT_EQ(host().ProblemText(), "");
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
