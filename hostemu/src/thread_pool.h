// The host's iteration threads: the calling thread is thread 0, workers are
// 1..n-1. One run at a time; iterations are handed out through one counter.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hostemu::detail {

class ThreadPool {
public:
    // body(thread_index, iteration) returns non-zero to stop handing out
    // further iterations; Run returns the first such value.
    using Body = int32_t (*)(void* context, int32_t thread_index, int32_t i);

    explicit ThreadPool(int threads = 1);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void Resize(int threads);
    int size() const { return threads_; }
    int32_t Run(int32_t iterations, void* context, Body body);

private:
    void Worker(int index);
    void Work(int index);
    void Start(int threads);
    void StopWorkers();

    int threads_ = 1;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t generation_ = 0;
    int active_workers_ = 0;      // workers taking part in the current run
    int busy_ = 0;                // workers not yet finished with it
    bool quit_ = false;
    // The current run.
    int32_t iterations_ = 0;
    void* context_ = nullptr;
    Body body_ = nullptr;
    std::atomic<int32_t> next_{0};
    std::atomic<int32_t> result_{0};
    std::mutex run_mutex_;
};

}  // namespace hostemu::detail
