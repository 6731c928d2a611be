// Scratch memory kept between frames: blocks come back to later renders
// without new ones from the system, are never lent twice at once (renders on
// several threads each hold their own), stay within the kept limit, and all
// go back to the system when released or when the system refuses a block.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "framework/pixels/scratch_memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define OMBRIX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBRIX_TEST_ASAN 1
#endif
#endif
#if defined(OMBRIX_TEST_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace Ombrix {
namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

// A counting stand-in for the system's heap that refuses on request.
struct CountingSource {
    static inline std::atomic<int> live{0};
    static inline std::atomic<int> refusals{0};   // the next this many requests fail
    static void* Allocate(std::size_t bytes)
    {
        if (refusals.load() > 0) {
            refusals.fetch_sub(1);
            return nullptr;
        }
        ++live;
        return ::operator new(bytes, std::align_val_t(64));
    }
    static void Free(void* block)
    {
        --live;
        ::operator delete(block, std::align_val_t(64));
    }
    static constexpr ScratchSource kSource{Allocate, Free};
};

class ScratchPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CountingSource::live = 0;
        CountingSource::refusals = 0;
    }
};

TEST_F(ScratchPoolTest, FramesAfterTheFirstTakeNothingFromTheSystem)
{
    ScratchPool pool(128 * kMiB, CountingSource::kSource);
    const std::size_t sizes[] = {27 * kMiB + 123, 300 << 10, 9 * kMiB, 27 * kMiB + 123};
    for (int frame = 0; frame < 6; ++frame) {
        std::vector<void*> held;
        for (std::size_t bytes : sizes) {
            void* p = pool.Take(bytes);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
            std::memset(p, frame, bytes);   // the whole block is the caller's
            held.push_back(p);
        }
        for (void* p : held) pool.Give(p);
        EXPECT_EQ(pool.stats().system_blocks, 4u) << "frame " << frame;
        EXPECT_EQ(pool.stats().lent_blocks, 0u);
        EXPECT_EQ(pool.stats().kept_blocks, 4u);
    }
    pool.Release();
    EXPECT_EQ(pool.stats().kept_bytes, 0u);
    EXPECT_EQ(CountingSource::live, 0);
}

TEST_F(ScratchPoolTest, KeptBlocksAreLentAsTheyWereLeft)
{
    ScratchPool pool(64 * kMiB, CountingSource::kSource);
    auto* p = static_cast<unsigned char*>(pool.Take(5 * kMiB));
    for (std::size_t i = 0; i < 5 * kMiB; i += 4096) p[i] = uint8_t(i / 4096 + 1);
    pool.Give(p);
    // A slightly larger request fits the block rounded up; nothing clears it.
    auto* q = static_cast<unsigned char*>(pool.Take(5 * kMiB + 100));
    ASSERT_EQ(q, p);
    for (std::size_t i = 0; i < 5 * kMiB; i += 4096) ASSERT_EQ(q[i], uint8_t(i / 4096 + 1));
    pool.Give(q);
}

TEST_F(ScratchPoolTest, SmallRequestsDoNotHoldLargeBlocks)
{
    ScratchPool pool(256 * kMiB, CountingSource::kSource);
    void* large = pool.Take(40 * kMiB);
    pool.Give(large);
    void* small = pool.Take(1 * kMiB);
    EXPECT_NE(small, large);
    void* again = pool.Take(40 * kMiB);
    EXPECT_EQ(again, large);
    pool.Give(small);
    pool.Give(again);
    EXPECT_EQ(pool.stats().system_blocks, 2u);
}

TEST_F(ScratchPoolTest, KeptMemoryStaysWithinTheLimit)
{
    ScratchPool pool(20 * kMiB, CountingSource::kSource);
    void* a = pool.Take(8 * kMiB);
    void* b = pool.Take(8 * kMiB);
    void* c = pool.Take(8 * kMiB);
    void* huge = pool.Take(30 * kMiB);   // more than the limit alone
    pool.Give(a);
    pool.Give(b);
    pool.Give(c);   // a, given back longest ago, goes
    pool.Give(huge);
    const ScratchPool::Stats s = pool.stats();
    EXPECT_LE(s.kept_bytes, 20 * kMiB);
    EXPECT_EQ(s.kept_blocks, 2u);
    EXPECT_EQ(CountingSource::live, 2);
    EXPECT_EQ(pool.Take(8 * kMiB), c);   // of b and c, the one given back last
    pool.Release();
    EXPECT_EQ(CountingSource::live, 1);   // c is still lent
    pool.Give(c);
    pool.Release();
    EXPECT_EQ(CountingSource::live, 0);
}

// A size the renders no longer ask for (the frame size changed) is not kept
// for ever: a block that the renders since it came back have not taken goes
// back to the system at the end of the third render after the one that gave
// it back, however few blocks those renders take and give (small frames
// take none). Blocks each render takes again stay, frame after frame.
TEST_F(ScratchPoolTest, BlocksNoRenderWantsAnyMoreAreFreed)
{
    ScratchPool pool(256 * kMiB, CountingSource::kSource);
    // The large frame: its field and a buffer the small frames use too.
    void* field = pool.Take(40 * kMiB);
    pool.Give(pool.Take(1 * kMiB));
    pool.Give(field);
    pool.RenderFinished();
    ASSERT_EQ(pool.stats().kept_blocks, 2u);
    for (int small = 1; small <= 3; ++small) {
        pool.Give(pool.Take(1 * kMiB));
        pool.RenderFinished();
        EXPECT_EQ(pool.stats().kept_blocks, small < 3 ? 2u : 1u) << "small frame " << small;
    }
    EXPECT_EQ(CountingSource::live, 1);
    EXPECT_LT(pool.stats().kept_bytes, 2 * kMiB);
    // Renders that take nothing at all let the last block go too.
    for (uint64_t age = 1; age + 1 < kScratchIdleRenders; ++age) pool.RenderFinished();
    EXPECT_EQ(pool.stats().kept_blocks, 1u);
    pool.RenderFinished();
    EXPECT_EQ(pool.stats().kept_blocks, 0u);
    EXPECT_EQ(CountingSource::live, 0);
    EXPECT_EQ(pool.stats().system_blocks, 2u);   // steady frames took nothing new
}

// Two instances of the effect rendered in turn, each at its own size, or a
// render on another thread finishing between two of one stream: up to two
// renders may come between the one that gave a block back and the one that
// takes it again, and no frame takes a fresh block.
TEST_F(ScratchPoolTest, RendersInTurnKeepTheirBlocks)
{
    ScratchPool pool(256 * kMiB, CountingSource::kSource);
    const std::size_t sizes[] = {30 * kMiB, 6 * kMiB, 200 << 10};
    for (int frame = 0; frame < 8; ++frame) {
        for (std::size_t bytes : sizes) {
            pool.Give(pool.Take(bytes));
            pool.RenderFinished();
        }
        EXPECT_EQ(pool.stats().system_blocks, 3u) << "frame " << frame;
    }
    pool.Release();
}

// Of blocks of one size, the one given back last is lent: a surplus left by
// a render that held more at once than the others do stays untaken and goes.
TEST_F(ScratchPoolTest, SurplusBlocksOfOneSizeGo)
{
    ScratchPool pool(256 * kMiB, CountingSource::kSource);
    void* a = pool.Take(8 * kMiB);
    void* b = pool.Take(8 * kMiB);
    pool.Give(a);
    pool.Give(b);
    pool.RenderFinished();
    for (uint64_t frame = 1; frame < kScratchIdleRenders; ++frame) {
        void* p = pool.Take(8 * kMiB);
        EXPECT_EQ(p, b) << frame;
        pool.Give(p);
        pool.RenderFinished();
    }
    EXPECT_EQ(pool.stats().kept_blocks, 1u);
    EXPECT_EQ(CountingSource::live, 1);
    pool.Release();
}

TEST_F(ScratchPoolTest, RefusedBlockReleasesTheKeptOnesAndIsAskedForOnceMore)
{
    ScratchPool pool(64 * kMiB, CountingSource::kSource);
    pool.Give(pool.Take(4 * kMiB));
    pool.Give(pool.Take(16 * kMiB));
    ASSERT_EQ(CountingSource::live, 2);

    CountingSource::refusals = 1;   // refused once, granted on the retry
    void* p = pool.Take(32 * kMiB);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(CountingSource::live, 1);
    EXPECT_EQ(pool.stats().kept_bytes, 0u);
    pool.Give(p);

    CountingSource::refusals = 2;   // refused again: null, and nothing kept
    EXPECT_EQ(pool.Take(48 * kMiB), nullptr);
    EXPECT_EQ(CountingSource::live, 0);
    EXPECT_EQ(pool.stats().lent_blocks, 0u);
}

// Renders on several threads at once: each holds its own blocks, fills them
// with its own bytes and finds them intact before giving them back.
TEST_F(ScratchPoolTest, ConcurrentRendersEachHoldTheirOwnBlocks)
{
    ScratchPool pool(64 * kMiB, CountingSource::kSource);
    constexpr int kThreads = 6, kFrames = 40;
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int frame = 0; frame < kFrames; ++frame) {
                const std::size_t sizes[2] = {kMiB + std::size_t(t) * 4096, (300 << 10) + 64};
                unsigned char* held[2];
                for (int i = 0; i < 2; ++i) {
                    held[i] = static_cast<unsigned char*>(pool.Take(sizes[i]));
                    if (held[i] == nullptr) {
                        ++mismatches;
                        return;
                    }
                    std::memset(held[i], t * 16 + i, sizes[i]);
                }
                for (int i = 0; i < 2; ++i) {
                    for (std::size_t k = 0; k < sizes[i]; k += 997)
                        if (held[i][k] != t * 16 + i) ++mismatches;
                    pool.Give(held[i]);
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches, 0);
    const ScratchPool::Stats s = pool.stats();
    EXPECT_EQ(s.lent_blocks, 0u);
    EXPECT_LE(s.kept_blocks, std::size_t(2 * kThreads));
    EXPECT_LE(s.system_blocks, uint64_t(4 * kThreads));
}

// Under AddressSanitizer pooled buffers are checked as heap buffers are:
// the bytes lent and no others are the caller's, a kept block is nobody's,
// and each of these misuses is reported.
struct Misused {
    unsigned char* at;   // the address misused
    void* lent;          // the buffer still lent, if any
};
struct Misuse {
    const char* what;
    Misused (*prepare)(ScratchPool& pool);
};

const Misuse kMisuses[] = {
    {"an overrun into the block's rounding",
     [](ScratchPool& pool) {
         auto* p = static_cast<unsigned char*>(pool.Take(100000));
         return Misused{p + 100000 + 19999, p};
     }},
    {"a read after the buffer went back",
     [](ScratchPool& pool) {
         auto* p = static_cast<unsigned char*>(pool.Take(100000));
         pool.Give(p);
         return Misused{p + 500, nullptr};
     }},
    {"an overrun of a small buffer lent a larger kept block",
     [](ScratchPool& pool) {
         void* large = pool.Take(3 * kMiB);
         pool.Give(large);
         auto* p = static_cast<unsigned char*>(pool.Take(1 * kMiB));
         EXPECT_EQ(p, large);   // the kept block served it
         return Misused{p + 1 * kMiB + 4096, p};
     }},
    {"a write over the block's header",
     [](ScratchPool& pool) {
         auto* p = static_cast<unsigned char*>(pool.Take(100000));
         return Misused{p - sizeof(std::size_t), p};
     }},
};

TEST(ScratchPoolUnderAsan, OnlyTheBytesLentAreAddressable)
{
#if !defined(OMBRIX_TEST_ASAN)
    GTEST_SKIP() << "built without AddressSanitizer";
#else
    ScratchPool pool;
    for (const std::size_t bytes : {std::size_t(100000), std::size_t(100001), 3 * kMiB + 5}) {
        auto* p = static_cast<unsigned char*>(pool.Take(bytes));
        EXPECT_EQ(__asan_region_is_poisoned(p, bytes), nullptr) << bytes;
        EXPECT_TRUE(__asan_address_is_poisoned(p + bytes)) << bytes;
        EXPECT_TRUE(__asan_address_is_poisoned(p - 1)) << bytes;
        pool.Give(p);
        EXPECT_TRUE(__asan_address_is_poisoned(p)) << bytes;
        EXPECT_TRUE(__asan_address_is_poisoned(p + bytes - 1)) << bytes;
    }
    for (const Misuse& m : kMisuses) {
        const Misused misused = m.prepare(pool);
        EXPECT_TRUE(__asan_address_is_poisoned(misused.at)) << m.what;
        pool.Give(misused.lent);
    }
#endif
}

TEST(ScratchPoolUnderAsanDeathTest, EachMisuseIsReported)
{
#if !defined(OMBRIX_TEST_ASAN)
    GTEST_SKIP() << "built without AddressSanitizer";
#else
    for (const Misuse& m : kMisuses) {
        EXPECT_DEATH(
            {
                ScratchPool pool;
                volatile unsigned char* at = m.prepare(pool).at;
                *at = static_cast<unsigned char>(*at + 1);
            },
            "AddressSanitizer: use-after-poison")
            << m.what;
    }
#endif
}

// The vector over the module's pool: large storage is lent by the pool and
// given back with the vector; small storage stays on the ordinary heap.
TEST(ScratchVector, LargeStorageComesFromTheModulesPool)
{
    const ScratchPool::Stats before = ModuleScratch().stats();
    {
        ScratchVector<float> small(16, 2.0f);
        EXPECT_EQ(ModuleScratch().stats().lent_blocks, before.lent_blocks);
        ScratchVector<float> large;
        large.resize(kScratchMinBytes / sizeof(float) + 1);
        EXPECT_EQ(ModuleScratch().stats().lent_blocks, before.lent_blocks + 1);
        large.assign(large.size(), 3.0f);
        EXPECT_EQ(large.back(), 3.0f);
        EXPECT_EQ(small, ScratchVector<float>(16, 2.0f));
    }
    EXPECT_EQ(ModuleScratch().stats().lent_blocks, before.lent_blocks);
    ReleaseModuleScratch();
    EXPECT_EQ(ModuleScratch().stats().kept_bytes, 0u);
}

}  // namespace
}  // namespace Ombrix
