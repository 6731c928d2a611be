#include "thread_pool.h"

#include <algorithm>
#include <cassert>

namespace hostemu::detail {

namespace {
// The thread index of the iterations this thread runs, -1 outside a run: a
// run started from inside one stays on this thread instead of waiting for
// the run it is part of.
thread_local int32_t t_thread_index = -1;

class InsideRun {
public:
    explicit InsideRun(int32_t index) : before_(t_thread_index) { t_thread_index = index; }
    ~InsideRun() { t_thread_index = before_; }

private:
    int32_t before_;
};
}  // namespace

int32_t ThreadPool::CurrentThreadIndex() { return t_thread_index; }

ThreadPool::ThreadPool(int threads)
{
    std::lock_guard<std::mutex> run(run_mutex_);
    StartWorkers(threads);
}

ThreadPool::~ThreadPool()
{
    std::lock_guard<std::mutex> run(run_mutex_);
    StopWorkers();
}

void ThreadPool::Resize(int threads)
{
    std::lock_guard<std::mutex> run(run_mutex_);
    StopWorkers();
    StartWorkers(threads);
}

// Caller holds run_mutex_ and no workers exist.
void ThreadPool::StartWorkers(int threads)
{
    threads = std::max(threads, 1);
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        assert(busy_ == 0);
        quit_ = false;
        generation = generation_;
    }
    threads_ = threads;
    for (int i = 1; i < threads; ++i)
        wakes_.push_back(std::make_unique<std::condition_variable>());
    // A new worker waits for the first run after this one: it has already
    // seen every run before it.
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i, generation] { Worker(i, generation); });
}

// Caller holds run_mutex_, so no run is in progress.
void ThreadPool::StopWorkers()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    for (auto& wake : wakes_) wake->notify_one();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    wakes_.clear();
}

void ThreadPool::Worker(int index, uint64_t seen)
{
    std::condition_variable& wake = *wakes_[std::size_t(index - 1)];
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake.wait(lock, [&] { return quit_ || generation_ != seen; });
        if (quit_) return;
        // A run cannot end before each of its workers has reported back, so
        // a worker that takes part never misses its run; one that does not
        // is not woken for it (unless spuriously), may sleep through runs
        // and only needs the latest.
        seen = generation_;
        if (index > job_.helpers) continue;
        const Job job = job_;
        lock.unlock();
        Work(job, index, index == 1 ? 0 : -1);
        lock.lock();
        assert(busy_ > 0);
        if (--busy_ == 0) done_.notify_all();
    }
}

void ThreadPool::Work(const Job& job, int index, int32_t own)
{
    InsideRun inside(index);
    auto one = [&](int32_t i) {
        if (const int32_t r = job.body(job.context, index, i); r != 0) {
            int32_t none = 0;
            result_.compare_exchange_strong(none, r);
        }
    };
    if (own >= 0 && result_.load() == 0) one(own);
    while (result_.load() == 0) {
        const int32_t i = next_.fetch_add(1);
        if (i >= job.shared_end) break;
        one(i);
    }
}

// In order on this thread: a nested run under the thread index of the
// iteration around it, else as thread index 0.
int32_t ThreadPool::RunHere(int32_t iterations, void* context, Body body)
{
    InsideRun inside(t_thread_index >= 0 ? t_thread_index : 0);
    for (int32_t i = 0; i < iterations; ++i)
        if (const int32_t r = body(context, t_thread_index, i); r != 0) return r;
    return 0;
}

int32_t ThreadPool::Run(int32_t iterations, void* context, Body body)
{
    if (iterations <= 0) return 0;
    if (t_thread_index >= 0) return RunHere(iterations, context, body);
    std::lock_guard<std::mutex> run(run_mutex_);
    return RunHeld(iterations, context, body);
}

int32_t ThreadPool::RunOrInline(int32_t iterations, void* context, Body body)
{
    if (iterations <= 0) return 0;
    if (t_thread_index >= 0) return RunHere(iterations, context, body);
    std::unique_lock<std::mutex> run(run_mutex_, std::try_to_lock);
    if (!run.owns_lock()) return RunHere(iterations, context, body);
    return RunHeld(iterations, context, body);
}

int32_t ThreadPool::RunHeld(int32_t iterations, void* context, Body body)
{
    // Alone, the calling thread runs every iteration in order. Otherwise
    // worker 1 starts with iteration 0 and the calling thread with the last
    // one (when that is not iteration 0), and the counter hands out those
    // between to every thread of the run.
    const int threads = threads_.load();
    Job job{iterations, context, body, 0, iterations};
    int32_t own = -1;
    if (threads > 1) {
        job.helpers = std::min(threads - 1, std::max(iterations - 1, 1));
        job.shared_end = std::max(iterations - 1, 1);
        if (iterations > 1) own = iterations - 1;
    }
    // No worker touches these between runs.
    next_ = threads > 1 ? 1 : 0;
    result_ = 0;
    if (job.helpers > 0) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            assert(busy_ == 0);
            job_ = job;
            busy_ = job.helpers;
            ++generation_;
        }
        // Only the workers that take part: a host wakes no thread it has no
        // iteration for.
        for (int i = 0; i < job.helpers; ++i) wakes_[std::size_t(i)]->notify_one();
    }

    // Waits for the helpers before the result is read, and also when the
    // calling thread's part ends by an exception, so that no worker is left
    // with this run's context.
    class Helpers {
    public:
        Helpers(ThreadPool& pool, bool any) : pool_(pool), waiting_(any) {}
        ~Helpers() { Wait(); }
        void Wait()
        {
            if (!waiting_) return;
            std::unique_lock<std::mutex> lock(pool_.mutex_);
            pool_.done_.wait(lock, [&] { return pool_.busy_ == 0; });
            waiting_ = false;
        }

    private:
        ThreadPool& pool_;
        bool waiting_;
    } helpers(*this, job.helpers > 0);

    Work(job, 0, own);
    helpers.Wait();
    return result_.load();
}

}  // namespace hostemu::detail
