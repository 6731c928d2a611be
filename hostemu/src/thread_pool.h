// The host's iteration threads: the calling thread is thread 0, workers are
// 1..n-1. One run at a time. With more than one thread, iteration 0 goes to
// worker 1 and the last iteration to the calling thread, so that a plug-in
// which takes iteration 0 for thread index 0 shows it; the iterations
// between are handed out through one counter.
//
// Sharing rule: everything the workers and the calling thread share is
// guarded by mutex_, except the run's iteration counter and result, which
// are atomics. Those two are reset before a run is published under mutex_
// and read for the last time after every worker of the run has reported
// back under mutex_, so the mutex orders them against the runs before and
// after.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hostemu::detail {

class ThreadPool {
public:
    // body(context, thread_index, iteration) returns non-zero to stop
    // handing out further iterations; Run returns the first such value.
    using Body = int32_t (*)(void* context, int32_t thread_index, int32_t i);

    explicit ThreadPool(int threads = 1);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Waits for a run in progress on another thread, then replaces the
    // workers. Not to be called from inside an iteration.
    void Resize(int threads);
    int size() const { return threads_.load(); }
    // Runs body for iterations 0..iterations-1, the calling thread as
    // thread index 0; nothing for a count below one. A run started from
    // inside an iteration runs on that iteration's thread alone, under its
    // thread index.
    int32_t Run(int32_t iterations, void* context, Body body);
    // The same, except that while another thread's run holds the pool the
    // iterations run on the calling thread instead of waiting for it.
    int32_t RunOrInline(int32_t iterations, void* context, Body body);

    // The thread index of the iteration this thread is running, -1 outside
    // every iteration.
    static int32_t CurrentThreadIndex();

private:
    // One run as the workers see it.
    struct Job {
        int32_t iterations = 0;
        void* context = nullptr;
        Body body = nullptr;
        int helpers = 0;          // workers 1..helpers take part
        int32_t shared_end = 0;   // the counter hands out iterations below this
    };

    // Run with run_mutex_ held by the caller.
    int32_t RunHeld(int32_t iterations, void* context, Body body);
    static int32_t RunHere(int32_t iterations, void* context, Body body);
    void Worker(int index, uint64_t seen);
    // Thread index's part of a run: its own iteration first (-1: none),
    // then iterations from the counter.
    void Work(const Job& job, int index, int32_t own);
    void StartWorkers(int threads);
    void StopWorkers();

    // Held for a whole run and for a resize: one at a time.
    std::mutex run_mutex_;
    std::vector<std::thread> workers_;   // under run_mutex_
    // Worker i sleeps on wakes_[i - 1], so that a run wakes only the
    // workers it hands iterations to. Made before the workers start and
    // dropped after they end, under run_mutex_.
    std::vector<std::unique_ptr<std::condition_variable>> wakes_;
    std::atomic<int> threads_{1};        // written under run_mutex_

    std::mutex mutex_;
    std::condition_variable done_;       // busy_ reached zero
    uint64_t generation_ = 0;            // counts runs that need workers
    Job job_;                            // the run of generation_
    int busy_ = 0;                       // workers of the run not yet done
    bool quit_ = false;

    std::atomic<int32_t> next_{0};       // next iteration to hand out
    std::atomic<int32_t> result_{0};     // first non-zero result
};

}  // namespace hostemu::detail
