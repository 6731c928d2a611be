// The distance field's exact parallel schedule. The field is cut into tiles;
// in the top-down pass a pixel reads only finished pixels above it (within
// the mask's reach) and its left neighbour, so tile (tx, ty) may run once
// tile (tx - 1, ty) and the tiles (.. tx + 1, ty - 1) of the row above are
// done (tiles are at least as wide and as tall as the mask's reach). The
// bottom-up pass is its mirror image. Each pixel then sees exactly the
// values it sees in the plain raster walk, so the distances and the nearest
// sources do not depend on the number of threads.
//
// Any number of threads call Work at once. Tiles are claimed in one fixed
// order, each after every tile it needs, and a thread only waits for tiles
// claimed before its own, which are being worked on: nothing can deadlock,
// and a single thread simply walks them all in order.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Ombrix {

// Runs worker() on any number of threads at once (none at all is allowed)
// and returns when every call has returned. The field calls worker() once
// more itself afterwards, which finishes whatever no thread claimed.
using FieldThreads = std::function<void(const std::function<void()>& worker)>;

class WavefrontTiles {
public:
    WavefrontTiles(int32_t columns, int32_t rows)
        : columns_(columns), rows_(rows), forward_(new std::atomic<int32_t>[std::size_t(rows)]),
          backward_(new std::atomic<int32_t>[std::size_t(rows)])
    {
        for (int32_t r = 0; r < rows; ++r) forward_[r] = 0, backward_[r] = 0;
        // Wavefront order: tile (tx, ty) at step tx + 2 ty, after every
        // tile it needs.
        order_.reserve(std::size_t(columns) * std::size_t(rows));
        const int64_t steps = int64_t(columns) + 2 * int64_t(rows);
        for (int64_t s = 0; s < steps; ++s)
            for (int32_t ty = 0; ty < rows; ++ty) {
                const int64_t tx = s - 2 * int64_t(ty);
                if (tx >= 0 && tx < columns) order_.push_back({int32_t(tx), ty});
            }
    }

    // forward(tx, ty) for every tile, then backward(tx, ty) for every tile.
    template <class Forward, class Backward>
    void Work(Forward&& forward, Backward&& backward)
    {
        const int64_t total = int64_t(order_.size());
        for (;;) {
            const int64_t t = next_.fetch_add(1, std::memory_order_relaxed);
            if (t >= 2 * total) return;
            if (t < total) {
                const Tile tile = order_[std::size_t(t)];
                AwaitForward(tile);
                forward(tile.x, tile.y);
                Publish(forward_[tile.y], tile.x + 1);
            } else {
                // The mirror image: counted from the bottom-right corner.
                const Tile m = order_[std::size_t(t - total)];
                const Tile tile{columns_ - 1 - m.x, rows_ - 1 - m.y};
                AwaitBackward(m);
                backward(tile.x, tile.y);
                Publish(backward_[tile.y], m.x + 1);
            }
        }
    }

private:
    struct Tile {
        int32_t x, y;
    };

    // Waiting goes through one mutex and condition variable rather than
    // atomic wait and notify: some C++ runtimes (MinGW's among them) can
    // lose a wake-up of an atomic wait, which would hang the render.
    void Publish(std::atomic<int32_t>& done, int32_t value)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done.store(value, std::memory_order_release);
        }
        published_.notify_all();
    }

    // A tile takes tens of microseconds, so the tile waited for is most
    // often nearly done: look again for a while before going to sleep,
    // which keeps the threads off the mutex and the wake-ups.
    void AwaitAtLeast(std::atomic<int32_t>& done, int32_t value)
    {
        for (int32_t look = 0; look < kLooks; ++look) {
            if (done.load(std::memory_order_acquire) >= value) return;
            Pause();
        }
        std::unique_lock<std::mutex> lock(mutex_);
        published_.wait(lock, [&] { return done.load(std::memory_order_acquire) >= value; });
    }

    // Tiles of a row finish left to right (each needs its left neighbour),
    // so one count per row says which are done.
    void AwaitForward(Tile t)
    {
        AwaitAtLeast(forward_[t.y], t.x);
        if (t.y > 0) AwaitAtLeast(forward_[t.y - 1], std::min(t.x + 2, columns_));
    }

    // m is the tile in mirrored coordinates; the first one also waits for
    // the whole top-down pass (whose last tile needs every other one).
    void AwaitBackward(Tile m)
    {
        if (m.x == 0 && m.y == 0) AwaitAtLeast(forward_[rows_ - 1], columns_);
        const int32_t row = rows_ - 1 - m.y;
        AwaitAtLeast(backward_[row], m.x);
        if (m.y > 0) AwaitAtLeast(backward_[row + 1], std::min(m.x + 2, columns_));
    }

    static constexpr int32_t kLooks = 2048;
    static void Pause()
    {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
        __builtin_ia32_pause();
#endif
    }

    int32_t columns_, rows_;
    std::vector<Tile> order_;
    std::unique_ptr<std::atomic<int32_t>[]> forward_, backward_;
    std::atomic<int64_t> next_{0};
    std::mutex mutex_;
    std::condition_variable published_;
};

}  // namespace Ombrix
