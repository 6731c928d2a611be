#include "framework/scratch_memory.h"

#include <algorithm>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Ombrix {

namespace {

// Each block starts with its capacity; the caller's memory follows, aligned.
constexpr std::size_t kHeader = 64;
constexpr std::size_t kSmallGrain = std::size_t(64) << 10;
constexpr std::size_t kLargeGrain = std::size_t(2) << 20;   // a huge page on x86-64

// Block sizes are rounded up so that a buffer that grows a little from one
// frame to the next (a layer's box moving) still fits the block it had.
std::size_t CapacityFor(std::size_t bytes)
{
    if (bytes > std::size_t(-1) - kHeader - kLargeGrain) return 0;
    const std::size_t total = bytes + kHeader;
    const std::size_t grain = total < kLargeGrain ? kSmallGrain : kLargeGrain;
    return (total + grain - 1) / grain * grain;
}

// A kept block serves a request of at most about twice its size: a small
// buffer holding a large block would only send the large one to the system.
bool Serves(std::size_t capacity, std::size_t needed)
{
    return capacity >= needed && capacity - needed <= needed + kLargeGrain;
}

std::size_t& CapacityOf(void* block) { return *static_cast<std::size_t*>(block); }

void* SystemAllocate(std::size_t capacity)
{
#if defined(__linux__)
    // Huge pages where the system grants them: fewer faults the first time,
    // fewer address-translation misses after.
    void* block = std::aligned_alloc(capacity >= kLargeGrain ? kLargeGrain : kHeader, capacity);
#if defined(MADV_HUGEPAGE)
    if (block != nullptr && capacity >= kLargeGrain)
        (void)madvise(block, capacity, MADV_HUGEPAGE);   // a hint; refusal is harmless
#endif
    return block;
#else
    return ::operator new(capacity, std::align_val_t(kHeader), std::nothrow);
#endif
}

void SystemFree(void* block)
{
#if defined(__linux__)
    std::free(block);
#else
    ::operator delete(block, std::align_val_t(kHeader));
#endif
}

}  // namespace

const ScratchSource& SystemScratchSource()
{
    static const ScratchSource source{SystemAllocate, SystemFree};
    return source;
}

ScratchPool::ScratchPool(std::size_t kept_limit, const ScratchSource& source)
    : kept_limit_(kept_limit), source_(source)
{
    kept_.reserve(32);
}

// Runs at unload or process exit, when no render can be using the pool.
ScratchPool::~ScratchPool()
{
    for (const Kept& k : kept_) source_.free(k.block);
}

void* ScratchPool::Take(std::size_t bytes)
{
    const std::size_t capacity = CapacityFor(bytes);
    if (capacity == 0) return nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto best = kept_.end();
        for (auto k = kept_.begin(); k != kept_.end(); ++k)
            if (Serves(k->capacity, capacity) && (best == kept_.end() || k->capacity < best->capacity))
                best = k;
        if (best != kept_.end()) {
            void* block = best->block;
            kept_bytes_ -= best->capacity;
            kept_.erase(best);
            ++lent_;
            return static_cast<char*>(block) + kHeader;
        }
    }
    void* block = source_.allocate(capacity);
    if (block == nullptr) {
        Release();
        block = source_.allocate(capacity);
        if (block == nullptr) return nullptr;
    }
    CapacityOf(block) = capacity;
    std::lock_guard<std::mutex> lock(mutex_);
    ++lent_;
    ++system_blocks_;
    return static_cast<char*>(block) + kHeader;
}

void ScratchPool::Give(void* memory) noexcept
{
    if (memory == nullptr) return;
    void* block = static_cast<char*>(memory) - kHeader;
    const std::size_t capacity = CapacityOf(block);
    std::lock_guard<std::mutex> lock(mutex_);
    --lent_;
    if (capacity > kept_limit_) {
        source_.free(block);
        return;
    }
    while (!kept_.empty() && kept_bytes_ + capacity > kept_limit_) {
        source_.free(kept_.front().block);
        kept_bytes_ -= kept_.front().capacity;
        kept_.erase(kept_.begin());
    }
    ++gives_;
    while (!kept_.empty() && gives_ - kept_.front().given_at > kScratchIdleGives) {
        source_.free(kept_.front().block);
        kept_bytes_ -= kept_.front().capacity;
        kept_.erase(kept_.begin());
    }
    try {
        kept_.push_back({block, capacity, gives_});
        kept_bytes_ += capacity;
    } catch (...) {
        source_.free(block);   // no room to note it: back to the system
    }
}

void ScratchPool::Release() noexcept
{
    std::vector<Kept> freed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        freed.swap(kept_);
        kept_bytes_ = 0;
    }
    for (const Kept& k : freed) source_.free(k.block);
}

ScratchPool::Stats ScratchPool::stats() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return Stats{kept_bytes_, kept_.size(), lent_, system_blocks_};
}

ScratchPool& ModuleScratch()
{
    static ScratchPool pool;
    return pool;
}

void ReleaseModuleScratch() noexcept { ModuleScratch().Release(); }

}  // namespace Ombrix
