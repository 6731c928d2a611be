// Large working buffers of the renders, kept between frames.
//
// A render's big buffers (distance fields, blur samples, neighbourhood
// maxima) run to tens of megabytes at large frame sizes. Taken from the
// system and given back every frame, each page of them is faulted in again
// on the next frame: the Windows heap hands blocks of about half a megabyte
// and more straight back to the system when they are freed. The module
// keeps such blocks when a render is done with them and lends them to the
// next render that asks for about as much.
//
// Renders on several threads at once each hold their own blocks while they
// run. What is kept between renders follows what recent renders need: a
// block that the renders since it came back have not taken goes back to
// the system after a few of them, so one large frame does not hold its
// memory while a host goes on with small ones. What is kept is limited
// too, and all of it goes back to the system at global set-down, at unload,
// and whenever the system refuses a block (the block is then asked for once
// more).
//
// Under AddressSanitizer kept blocks are poisoned, and so are each lent
// block's header and the slack between the size asked for and the block's
// capacity: a buffer's overrun into its block's rounding, a read of a
// buffer after it went back and a write over the header are reported as
// they are for memory from the ordinary heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Ombrix {

// Buffers smaller than this come from the ordinary heap, which keeps them.
inline constexpr std::size_t kScratchMinBytes = std::size_t(64) << 10;

// Blocks kept for later renders, at most this much in all by default.
inline constexpr std::size_t kScratchKeptLimit = std::size_t(512) << 20;
// A kept block that this many renders of the module have finished without
// taking since it came back is freed (the render that gave it back counts
// as the first). The renders that came between are those of other layers
// or instances of the effect, or of other threads, which hold their own
// blocks: one render of the same size after another takes the blocks of
// the one before long before then. After a large frame the blocks only it
// used go at the end of the third frame after it.
inline constexpr uint64_t kScratchIdleRenders = 4;

// Where a pool's blocks come from: the system's heap, or a stand-in in tests.
struct ScratchSource {
    void* (*allocate)(std::size_t bytes);   // 64-byte aligned; null when refused
    void (*free)(void* block);
};
const ScratchSource& SystemScratchSource();

class ScratchPool {
public:
    explicit ScratchPool(std::size_t kept_limit = kScratchKeptLimit,
                         const ScratchSource& source = SystemScratchSource());
    ~ScratchPool();   // frees the kept blocks; every block must be back
    ScratchPool(const ScratchPool&) = delete;
    ScratchPool& operator=(const ScratchPool&) = delete;

    // A block of at least `bytes` bytes, 64-byte aligned, its contents
    // undefined: a kept block of about that size, or a new one. When the
    // system refuses a new block, every kept block is freed and the block is
    // asked for once more; null if it is refused again.
    void* Take(std::size_t bytes);
    // Gives back a block from Take (null is ignored). It is kept for a later
    // Take; the blocks given back longest ago are freed while the kept total
    // would exceed the limit.
    void Give(void* block) noexcept;
    // A render of the module has finished (whether it succeeded or not):
    // frees the kept blocks that kScratchIdleRenders renders have now
    // finished without taking (the renders have moved on to other sizes).
    void RenderFinished() noexcept;
    // Frees every kept block; blocks in use stay with their holders.
    void Release() noexcept;

    struct Stats {
        std::size_t kept_bytes = 0;       // held between renders
        std::size_t kept_blocks = 0;
        std::size_t lent_blocks = 0;      // taken and not yet given back
        uint64_t system_blocks = 0;       // blocks taken from the system so far
    };
    Stats stats() const;

private:
    struct Kept {
        void* block;
        std::size_t capacity;
        uint64_t given_at;   // renders_ when it came back
    };
    const std::size_t kept_limit_;
    const ScratchSource source_;
    mutable std::mutex mutex_;
    std::vector<Kept> kept_;   // oldest first
    std::size_t kept_bytes_ = 0;
    std::size_t lent_ = 0;
    uint64_t system_blocks_ = 0;
    uint64_t renders_ = 0;   // renders finished
};

// The module's pool, shared by every render of the plug-in.
ScratchPool& ModuleScratch();
// Frees what the module's pool keeps (global set-down, memory running out).
void ReleaseModuleScratch() noexcept;
// Counts a finished render of the module for the module's pool.
void ModuleRenderFinished() noexcept;

// A standard allocator over the module's pool. Default construction of new
// elements leaves trivial types uninitialised, so a buffer that is written
// before it is read is not cleared first (value-taking constructions such as
// assign or push_back still copy their value).
template <class T>
class ScratchAllocator {
public:
    using value_type = T;

    ScratchAllocator() noexcept = default;
    template <class U>
    ScratchAllocator(const ScratchAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kScratchMinBytes) return static_cast<T*>(::operator new(bytes));
        void* block = ModuleScratch().Take(bytes);
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < kScratchMinBytes)
            ::operator delete(p);
        else
            ModuleScratch().Give(p);
    }

    // Default construction: default-initialisation, which for trivial types
    // leaves the memory as it is.
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const ScratchAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A vector whose storage, from kScratchMinBytes up, comes from the module's
// pool; resize leaves new elements of trivial types uninitialised.
template <class T>
using ScratchVector = std::vector<T, ScratchAllocator<T>>;

}  // namespace Ombrix
