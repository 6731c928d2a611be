// The distance field's exact parallel schedule. The field is cut into tiles;
// in the top-down pass a pixel reads only finished pixels above it (within
// the mask's reach) and its left neighbour, so tile (tx, ty) may run once
// tile (tx - 1, ty) and the tiles (.. tx + 1, ty - 1) of the row above are
// done (tiles are at least as wide and as tall as the mask's reach). The
// bottom-up pass is its mirror image and starts once the top-down pass is
// complete. Each pixel then sees exactly the values it sees in the plain
// raster walk, so the distances and the nearest sources do not depend on
// the number of threads.
//
// Any number of threads call Work at once. A thread only ever takes a tile
// whose tiles before it are done, so no thread waits while holding work
// another needs. A thread that finds nothing ready gives its core up: it
// yields and looks again for about as long as a tile takes (long enough to
// catch the next tile of its row on a free core; on a busy core each yield
// lets the threads with work run), and then sleeps until a tile it could
// take is done. A finished tile wakes a sleeper only when it makes a second
// tile ready (its own thread takes the first) and no thread is looking, so
// that threads beyond the cores sleep instead of taking turns with the
// ones working, and the wake-ups of a field grow with its rows and threads,
// not with its tiles. No more threads take part than tiles can run at once
// (a row runs two tiles behind the row above, so about half the columns):
// those that come after return at once. A single thread simply walks all
// the tiles.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Ombrix {

// Runs worker() on any number of threads at once (none at all is allowed)
// and returns when every call has returned. most: how many calls can work
// at once; those beyond it return at once, so a host's threads need not
// wake for them. The field calls worker() once more itself afterwards,
// which finishes whatever no thread claimed.
using FieldThreads = std::function<void(int32_t most, const std::function<void()>& worker)>;

class WavefrontTiles {
public:
    WavefrontTiles(int32_t columns, int32_t rows)
        : columns_(columns), rows_(rows), total_(int64_t(columns) * int64_t(rows)),
          useful_(std::max(1, std::min(rows, (columns + 1) / 2))),
          claimed_(new std::atomic<int32_t>[2 * std::size_t(rows)]),
          done_(new std::atomic<int32_t>[2 * std::size_t(rows)])
    {
        for (std::size_t r = 0; r < 2 * std::size_t(rows); ++r) claimed_[r] = 0, done_[r] = 0;
    }

    // How many threads can work at once.
    int32_t Useful() const { return useful_; }

    // forward(tx, ty) for every tile, then backward(tx, ty) for every tile.
    template <class Forward, class Backward>
    void Work(Forward&& forward, Backward&& backward)
    {
        if (total_ <= 0) return;
        // Threads beyond what can run at once would only wait. Those taking
        // part return only once every tile is taken, and the field's last
        // call comes after every thread's has returned, so it finds every
        // tile done or takes part.
        if (joined_.fetch_add(1, std::memory_order_acq_rel) >= useful_) return;
        int32_t row = 0;   // the row this thread last worked in, looked at first
        bool idle = false;
        std::chrono::steady_clock::time_point idle_since;
        for (;;) {
            const int64_t seen = progress_.load(std::memory_order_seq_cst);
            const int pass = done_[rows_ - 1].load(std::memory_order_acquire) < columns_ ? 0 : 1;
            if (pass == 1 && claims_.load(std::memory_order_acquire) >= 2 * total_) {
                if (idle) looking_.fetch_sub(1, std::memory_order_seq_cst);
                return;
            }
            int32_t column = 0;
            if (Claim(pass, row, column) || Find(pass, row, column)) {
                if (idle) looking_.fetch_sub(1, std::memory_order_seq_cst), idle = false;
                if (pass == 0)
                    forward(column, row);
                else
                    backward(columns_ - 1 - column, rows_ - 1 - row);   // mirrored
                Publish(pass, row, column);
                continue;
            }
            // Nothing ready: every ready tile is being worked on.
            if (!idle) {
                idle = true;
                looking_.fetch_add(1, std::memory_order_seq_cst);
                idle_since = std::chrono::steady_clock::now();
            }
            if (std::chrono::steady_clock::now() - idle_since < kLookFor) {
                std::this_thread::yield();
            } else {
                Sleep(seen);
                idle_since = std::chrono::steady_clock::now();
            }
        }
    }

private:
    std::atomic<int32_t>& Claimed(int pass, int32_t row) { return claimed_[pass * rows_ + row]; }
    std::atomic<int32_t>& Done(int pass, int32_t row) { return done_[pass * rows_ + row]; }

    // Takes the row's next tile if it is ready: the row's tiles before it
    // are done and the row before is two tiles further on (or finished).
    // Rows and columns are counted from the pass's own corner.
    bool Claim(int pass, int32_t row, int32_t& column)
    {
        std::atomic<int32_t>& claimed = Claimed(pass, row);
        int32_t c = claimed.load(std::memory_order_acquire);
        if (c >= columns_ || Done(pass, row).load(std::memory_order_acquire) != c) return false;
        if (row > 0 &&
            Done(pass, row - 1).load(std::memory_order_acquire) < std::min(c + 2, columns_))
            return false;
        if (!claimed.compare_exchange_strong(c, c + 1, std::memory_order_acq_rel)) return false;
        claims_.fetch_add(1, std::memory_order_acq_rel);
        column = c;
        return true;
    }

    // The first ready tile from the top: rows below one not yet started
    // cannot be ready.
    bool Find(int pass, int32_t& row, int32_t& column)
    {
        for (int32_t r = first_[pass].load(std::memory_order_acquire); r < rows_; ++r) {
            const int32_t c = Claimed(pass, r).load(std::memory_order_acquire);
            if (c >= columns_) {
                AdvanceFirst(pass, r);
                continue;
            }
            if (Claim(pass, r, column)) {
                row = r;
                return true;
            }
            if (c == 0) return false;
        }
        return false;
    }

    void AdvanceFirst(int pass, int32_t finished_row)
    {
        int32_t first = first_[pass].load(std::memory_order_relaxed);
        while (first <= finished_row &&
               !first_[pass].compare_exchange_weak(first, finished_row + 1, std::memory_order_acq_rel)) {
        }
    }

    // Marks the tile done. It may make two tiles ready: the next of its row,
    // which this thread takes, and the next of the row below. A sleeper is
    // woken for the second when no thread is looking for work; the last
    // tile wakes them all to return. The counts of finished tiles, of
    // threads looking and of sleepers are sequentially consistent, so a
    // thread that stops looking to sleep either is seen here or sees this
    // tile finished and looks again.
    void Publish(int pass, int32_t row, int32_t column)
    {
        Done(pass, row).store(column + 1, std::memory_order_release);
        const int64_t progress = progress_.fetch_add(1, std::memory_order_seq_cst) + 1;
        if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
        if (progress == 2 * total_) {
            std::lock_guard<std::mutex> lock(mutex_);
            woken_.notify_all();
            return;
        }
        if (looking_.load(std::memory_order_seq_cst) > 0) return;
        if (!OwnNextReady(pass, row, column) || !BelowNewlyReady(pass, row, column)) return;
        std::lock_guard<std::mutex> lock(mutex_);
        woken_.notify_one();
    }

    bool OwnNextReady(int pass, int32_t row, int32_t column)
    {
        if (column + 1 >= columns_) return false;
        return row == 0 ||
               Done(pass, row - 1).load(std::memory_order_acquire) >= std::min(column + 3, columns_);
    }

    // Whether the tile just done in `row` was the last one the next tile of
    // the row below waited for (the row below being idle at that tile).
    bool BelowNewlyReady(int pass, int32_t row, int32_t column)
    {
        if (row + 1 >= rows_) return false;
        const int32_t next = Claimed(pass, row + 1).load(std::memory_order_acquire);
        if (next >= columns_ || Done(pass, row + 1).load(std::memory_order_acquire) != next)
            return false;
        return std::min(next + 2, columns_) == column + 1;
    }

    // Waits for a tile to be finished after `seen` tiles were. Waiting goes
    // through a mutex and a condition variable rather than atomic wait and
    // notify: some C++ runtimes (MinGW's among them) can lose a wake-up of
    // an atomic wait, which would hang the render.
    void Sleep(int64_t seen)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        sleepers_.fetch_add(1, std::memory_order_seq_cst);
        looking_.fetch_sub(1, std::memory_order_seq_cst);
        woken_.wait(lock, [&] { return progress_.load(std::memory_order_seq_cst) != seen; });
        looking_.fetch_add(1, std::memory_order_seq_cst);
        sleepers_.fetch_sub(1, std::memory_order_relaxed);
    }

    // How long a thread with nothing ready yields and looks before it
    // sleeps: about a tile's time.
    static constexpr std::chrono::microseconds kLookFor{50};

    int32_t columns_, rows_;
    int64_t total_;   // tiles of one pass
    int32_t useful_;  // threads that can work at once
    std::atomic<int32_t> joined_{0};
    // Per pass and row: tiles taken, tiles done (each row's tiles are done
    // in order, one at a time).
    std::unique_ptr<std::atomic<int32_t>[]> claimed_, done_;
    std::atomic<int32_t> first_[2] = {0, 0};   // rows above are wholly taken
    std::atomic<int64_t> claims_{0};            // tiles taken in both passes
    std::atomic<int64_t> progress_{0};          // tiles done in both passes
    std::atomic<int32_t> looking_{0};           // threads with nothing ready, awake
    std::atomic<int32_t> sleepers_{0};
    std::mutex mutex_;
    std::condition_variable woken_;
};

}  // namespace Ombrix
