#include "thread_pool.h"

namespace hostemu::detail {

namespace {
thread_local bool t_inside_run = false;
}

ThreadPool::ThreadPool(int threads) { Start(threads); }

ThreadPool::~ThreadPool() { StopWorkers(); }

void ThreadPool::Start(int threads)
{
    threads_ = threads < 1 ? 1 : threads;
    quit_ = false;
    for (int i = 1; i < threads_; ++i) workers_.emplace_back([this, i] { Worker(i); });
}

void ThreadPool::StopWorkers()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
}

void ThreadPool::Resize(int threads)
{
    std::lock_guard<std::mutex> run(run_mutex_);
    StopWorkers();
    Start(threads);
}

void ThreadPool::Work(int index)
{
    t_inside_run = true;
    for (;;) {
        if (result_.load(std::memory_order_relaxed) != 0) break;
        int32_t i = next_.fetch_add(1, std::memory_order_relaxed);
        if (i >= iterations_) break;
        int32_t r = body_(context_, index, i);
        if (r != 0) {
            int32_t expected = 0;
            result_.compare_exchange_strong(expected, r);
        }
    }
    t_inside_run = false;
}

void ThreadPool::Worker(int index)
{
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
            if (index >= active_workers_ + 1) continue;   // not needed for this run
        }
        Work(index);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }
}

int32_t ThreadPool::Run(int32_t iterations, void* context, Body body)
{
    if (iterations <= 0) return 0;
    if (t_inside_run) {
        // A nested run (from inside an iteration) stays on this thread.
        for (int32_t i = 0; i < iterations; ++i) {
            int32_t r = body(context, 0, i);
            if (r != 0) return r;
        }
        return 0;
    }
    std::lock_guard<std::mutex> run(run_mutex_);
    iterations_ = iterations;
    context_ = context;
    body_ = body;
    // Iteration 0 always runs on the calling thread, the host's first thread,
    // so that a run of any length polls the abort callback at least once.
    next_ = 1;
    result_ = 0;
    int helpers = std::min(threads_ - 1, iterations - 1);
    if (helpers > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        active_workers_ = helpers;
        busy_ = helpers;
        ++generation_;
    }
    if (helpers > 0) wake_.notify_all();
    t_inside_run = true;
    if (int32_t r = body(context, 0, 0); r != 0) result_ = r;
    Work(0);
    if (helpers > 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return busy_ == 0; });
    }
    return result_.load();
}

}  // namespace hostemu::detail
