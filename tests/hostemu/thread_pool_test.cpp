// The effect host's iteration threads on their own: every iteration runs
// exactly once on a thread whose index is below the thread count, index 0
// is the calling thread, iteration 0 runs elsewhere when there is anywhere
// else, the first non-zero result stops the run and is returned, and runs
// of any length complete however often and however quickly the thread
// count changes. A watchdog turns a hang into a failure.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "thread_pool.h"
#include "watchdog.h"

using hostemu::detail::ThreadPool;

namespace {

// What one run saw: how often each iteration ran and on which thread, and
// which system thread stood behind each thread index.
struct Seen {
    explicit Seen(int32_t n) : hits(size_t(n)), index_of(size_t(n)) {}
    std::vector<std::atomic<int>> hits;
    std::vector<std::atomic<int32_t>> index_of;   // thread index of each iteration
    std::mutex mutex;
    std::map<int32_t, std::thread::id> threads;   // thread index -> thread
    std::atomic<int> index_reused{0};             // one index, two threads
    std::atomic<int> caller_not_zero{0};
    std::atomic<int> index_out_of_range{0};
    std::thread::id caller = std::this_thread::get_id();
    int thread_count = 0;
};

int32_t Record(void* context, int32_t thread_index, int32_t i)
{
    auto* seen = static_cast<Seen*>(context);
    seen->hits[size_t(i)].fetch_add(1);
    seen->index_of[size_t(i)] = thread_index;
    const std::thread::id self = std::this_thread::get_id();
    if ((self == seen->caller) != (thread_index == 0)) ++seen->caller_not_zero;
    if (thread_index < 0 || thread_index >= seen->thread_count) ++seen->index_out_of_range;
    std::lock_guard<std::mutex> lock(seen->mutex);
    auto [it, added] = seen->threads.emplace(thread_index, self);
    if (!added && it->second != self) ++seen->index_reused;
    return 0;
}

void ExpectRunCoversEveryIterationOnce(ThreadPool& pool, int32_t iterations)
{
    SCOPED_TRACE(testing::Message() << pool.size() << " threads, " << iterations << " iterations");
    Seen seen(iterations);
    seen.thread_count = pool.size();
    ASSERT_EQ(pool.Run(iterations, &seen, Record), 0);
    for (int32_t i = 0; i < iterations; ++i) ASSERT_EQ(seen.hits[size_t(i)].load(), 1) << i;
    EXPECT_EQ(seen.caller_not_zero.load(), 0) << "thread index 0 is the calling thread";
    EXPECT_EQ(seen.index_out_of_range.load(), 0);
    EXPECT_EQ(seen.index_reused.load(), 0);
    // A plug-in may not take iteration 0 for thread index 0: with another
    // thread to run it, it runs there. The calling thread still takes part
    // in every run of two or more.
    if (iterations > 0) {
        EXPECT_EQ(seen.index_of[0].load() != 0, pool.size() > 1) << "thread of iteration 0";
        EXPECT_EQ(seen.threads.count(0), pool.size() == 1 || iterations > 1 ? 1u : 0u)
            << "the calling thread takes part";
    }
}

TEST(ThreadPoolTest, EveryIterationRunsOnceForAnyThreadAndIterationCount)
{
    Watchdog watchdog(std::chrono::seconds(120));
    ThreadPool pool;
    for (int threads : {1, 2, 3, 8}) {
        pool.Resize(threads);
        ASSERT_EQ(pool.size(), threads);
        for (int32_t n : {0, 1, 2, threads - 1, threads, threads + 1, 97, 1000})
            ExpectRunCoversEveryIterationOnce(pool, n);
    }
}

// A negative or zero count runs nothing and returns no error.
TEST(ThreadPoolTest, NoIterationsRunNothing)
{
    ThreadPool pool(4);
    for (int32_t n : {0, -1, -1000}) {
        std::atomic<int> calls{0};
        auto body = [](void* c, int32_t, int32_t) -> int32_t {
            static_cast<std::atomic<int>*>(c)->fetch_add(1);
            return 0;
        };
        EXPECT_EQ(pool.Run(n, &calls, body), 0);
        EXPECT_EQ(calls.load(), 0);
    }
}

// A thread count below one is one: the calling thread alone.
TEST(ThreadPoolTest, ThreadCountBelowOneIsOne)
{
    for (int threads : {0, -3}) {
        ThreadPool pool(threads);
        EXPECT_EQ(pool.size(), 1);
        pool.Resize(threads);
        EXPECT_EQ(pool.size(), 1);
        ExpectRunCoversEveryIterationOnce(pool, 5);
    }
}

// The first non-zero result is returned and no further iteration is handed
// out after it. On one thread the order is fixed: iteration 3 fails, 4 and
// later never run. On several threads, every iteration fails with its own
// code; the run returns the code of one that ran, and only iterations
// handed out before the failure ran.
TEST(ThreadPoolTest, FirstNonZeroResultStopsTheRun)
{
    struct Failing {
        std::atomic<int32_t> ran{0};
        int32_t fail_from = 0;
        std::atomic<bool> done[1000] = {};
    };
    auto body = [](void* c, int32_t, int32_t i) -> int32_t {
        auto* f = static_cast<Failing*>(c);
        f->ran.fetch_add(1);
        f->done[i] = true;
        return i >= f->fail_from ? 100 + i : 0;
    };
    ThreadPool single(1);
    Failing at3;
    at3.fail_from = 3;
    EXPECT_EQ(single.Run(50, &at3, body), 103);
    EXPECT_EQ(at3.ran.load(), 4);

    ThreadPool pool(8);
    for (int round = 0; round < 200; ++round) {
        Failing all;
        const int32_t r = pool.Run(1000, &all, body);
        ASSERT_GE(r, 100);
        ASSERT_LT(r, 1100);
        EXPECT_TRUE(all.done[r - 100].load()) << "the result of an iteration that ran";
        EXPECT_LE(all.ran.load(), 8) << "at most one iteration per thread once all fail";
    }
}

// An iteration that starts a run of its own gets it done on its own thread.
TEST(ThreadPoolTest, RunFromInsideAnIterationCompletes)
{
    struct Nested {
        ThreadPool* pool;
        std::atomic<int> inner{0};
        std::atomic<int> moved{0};
    };
    auto outer = [](void* c, int32_t, int32_t) -> int32_t {
        auto* n = static_cast<Nested*>(c);
        struct Local {
            Nested* n;
            std::thread::id self = std::this_thread::get_id();
        } local{n};
        auto check = [](void* l, int32_t, int32_t) -> int32_t {
            auto* local = static_cast<Local*>(l);
            local->n->inner.fetch_add(1);
            if (std::this_thread::get_id() != local->self) local->n->moved.fetch_add(1);
            return 0;
        };
        return n->pool->Run(5, &local, check);
    };
    Watchdog watchdog(std::chrono::seconds(120));
    ThreadPool pool(4);
    Nested n{&pool};
    EXPECT_EQ(pool.Run(8, &n, outer), 0);
    EXPECT_EQ(n.inner.load(), 40);
    EXPECT_EQ(n.moved.load(), 0);
}

// Thread count changes with runs right after them, thousands of times:
// fresh workers must not take part in a run that started before them or
// finish one twice, and no run may wait for a worker that is not coming.
TEST(ThreadPoolTest, RunsRightAfterThreadCountChangesComplete)
{
    Watchdog watchdog(std::chrono::seconds(120));
    ThreadPool pool(2);
    const int counts[] = {1, 2, 3, 8, 4, 2};
    for (int round = 0; round < 500; ++round) {
        const int threads = counts[round % 6];
        pool.Resize(threads);
        const int32_t n = int32_t(round % 3 == 0 ? threads : round % 3 == 1 ? threads + 3 : 2);
        Seen seen(n);
        seen.thread_count = threads;
        ASSERT_EQ(pool.Run(n, &seen, Record), 0);
        for (int32_t i = 0; i < n; ++i) ASSERT_EQ(seen.hits[size_t(i)].load(), 1) << round;
        ASSERT_EQ(seen.index_out_of_range.load(), 0) << round;
    }
}

// Runs from several threads at once take turns and each completes.
TEST(ThreadPoolTest, RunsFromSeveralThreadsTakeTurns)
{
    Watchdog watchdog(std::chrono::seconds(120));
    ThreadPool pool(3);
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 3; ++c) {
        callers.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                Seen seen(7);
                seen.thread_count = 3;
                if (pool.Run(7, &seen, Record) != 0) ++failures;
                for (auto& h : seen.hits)
                    if (h.load() != 1) ++failures;
                if (seen.caller_not_zero.load() != 0) ++failures;
            }
        });
    }
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace

namespace {

// Holds its run until told to let go.
struct Holder {
    std::atomic<bool> holding{false}, release{false};
};

int32_t Hold(void* context, int32_t, int32_t)
{
    auto* h = static_cast<Holder*>(context);
    h->holding = true;
    while (!h->release) std::this_thread::yield();
    return 0;
}

}  // namespace

// RunOrInline uses the workers when the pool is free, and runs everything
// on the calling thread, without waiting, while another thread's run holds
// the pool.
TEST(ThreadPoolTest, RunOrInlineNeverWaitsForAnotherRun)
{
    Watchdog watchdog(std::chrono::seconds(60));
    ThreadPool pool(4);
    for (int32_t n : {0, 1, 7, 100}) {
        Seen seen(n);
        seen.thread_count = 4;
        ASSERT_EQ(pool.RunOrInline(n, &seen, Record), 0);
        for (int32_t i = 0; i < n; ++i) ASSERT_EQ(seen.hits[size_t(i)].load(), 1) << i;
        EXPECT_EQ(seen.caller_not_zero.load(), 0);
    }

    Holder holder;
    std::thread other([&] { pool.Run(1, &holder, Hold); });
    while (!holder.holding) std::this_thread::yield();
    Seen seen(50);
    seen.thread_count = 1;   // all on this thread, as thread 0
    EXPECT_EQ(pool.RunOrInline(50, &seen, Record), 0);
    for (int32_t i = 0; i < 50; ++i) EXPECT_EQ(seen.hits[size_t(i)].load(), 1) << i;
    EXPECT_EQ(seen.index_out_of_range.load(), 0);
    EXPECT_EQ(seen.caller_not_zero.load(), 0);
    holder.release = true;
    other.join();
}
