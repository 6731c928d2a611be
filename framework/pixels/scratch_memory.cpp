#include "framework/pixels/scratch_memory.h"

#include <algorithm>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// AddressSanitizer, as each compiler announces it.
#if defined(__SANITIZE_ADDRESS__)
#define OMBRIX_SCRATCH_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBRIX_SCRATCH_POISON 1
#endif
#endif
#if defined(OMBRIX_SCRATCH_POISON)
#include <sanitizer/asan_interface.h>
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

// Marks bytes of a block as out of bounds for the sanitizer, or as the
// caller's again; nothing without it.
void Poison([[maybe_unused]] void* at, [[maybe_unused]] std::size_t bytes)
{
#if defined(OMBRIX_SCRATCH_POISON)
    __asan_poison_memory_region(at, bytes);
#endif
}

void Unpoison([[maybe_unused]] void* at, [[maybe_unused]] std::size_t bytes)
{
#if defined(OMBRIX_SCRATCH_POISON)
    __asan_unpoison_memory_region(at, bytes);
#endif
}

// The header stays poisoned while the caller holds the block: only the pool
// reads or writes it.
std::size_t CapacityOf(void* block)
{
    Unpoison(block, sizeof(std::size_t));
    const std::size_t capacity = *static_cast<std::size_t*>(block);
    Poison(block, sizeof(std::size_t));
    return capacity;
}

void SetCapacity(void* block, std::size_t capacity)
{
    Unpoison(block, sizeof(std::size_t));
    *static_cast<std::size_t*>(block) = capacity;
    Poison(block, sizeof(std::size_t));
}

// Lends `bytes` of a block: they alone are the caller's.
void* Lend(void* block, std::size_t capacity, std::size_t bytes)
{
    char* memory = static_cast<char*>(block) + kHeader;
    Poison(block, capacity);
    Unpoison(memory, bytes);
    return memory;
}

// Frees a block to its source, which may read or write all of it.
void FreeBlock(const ScratchSource& source, void* block, std::size_t capacity)
{
    Unpoison(block, capacity);
    source.free(block);
}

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
    for (const Kept& k : kept_) FreeBlock(source_, k.block, k.capacity);
}

void* ScratchPool::Take(std::size_t bytes)
{
    const std::size_t capacity = CapacityFor(bytes);
    if (capacity == 0) return nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The smallest block that serves; of equal ones the one given back
        // last, so that blocks in surplus stay untaken and go.
        auto best = kept_.end();
        for (auto k = kept_.end(); k != kept_.begin();) {
            --k;
            if (Serves(k->capacity, capacity) && (best == kept_.end() || k->capacity < best->capacity))
                best = k;
        }
        if (best != kept_.end()) {
            const Kept taken = *best;
            kept_bytes_ -= taken.capacity;
            kept_.erase(best);
            ++lent_;
            return Lend(taken.block, taken.capacity, bytes);
        }
    }
    void* block = source_.allocate(capacity);
    if (block == nullptr) {
        Release();
        block = source_.allocate(capacity);
        if (block == nullptr) return nullptr;
    }
    SetCapacity(block, capacity);
    std::lock_guard<std::mutex> lock(mutex_);
    ++lent_;
    ++system_blocks_;
    return Lend(block, capacity, bytes);
}

void ScratchPool::Give(void* memory) noexcept
{
    if (memory == nullptr) return;
    void* block = static_cast<char*>(memory) - kHeader;
    const std::size_t capacity = CapacityOf(block);
    Poison(block, capacity);
    std::lock_guard<std::mutex> lock(mutex_);
    --lent_;
    if (capacity > kept_limit_) {
        FreeBlock(source_, block, capacity);
        return;
    }
    while (!kept_.empty() && kept_bytes_ + capacity > kept_limit_) {
        FreeBlock(source_, kept_.front().block, kept_.front().capacity);
        kept_bytes_ -= kept_.front().capacity;
        kept_.erase(kept_.begin());
    }
    try {
        kept_.push_back({block, capacity, renders_});
        kept_bytes_ += capacity;
    } catch (...) {
        FreeBlock(source_, block, capacity);   // no room to note it: back to the system
    }
}

void ScratchPool::RenderFinished() noexcept
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++renders_;
    // Blocks come back in order, so the idle ones are at the front.
    std::size_t idle = 0;
    while (idle < kept_.size() && renders_ - kept_[idle].given_at >= kScratchIdleRenders) {
        FreeBlock(source_, kept_[idle].block, kept_[idle].capacity);
        kept_bytes_ -= kept_[idle].capacity;
        ++idle;
    }
    kept_.erase(kept_.begin(), kept_.begin() + std::ptrdiff_t(idle));
}

void ScratchPool::Release() noexcept
{
    std::vector<Kept> freed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        freed.swap(kept_);
        kept_bytes_ = 0;
    }
    for (const Kept& k : freed) FreeBlock(source_, k.block, k.capacity);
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

void ModuleRenderFinished() noexcept { ModuleScratch().RenderFinished(); }

}  // namespace Ombrix
