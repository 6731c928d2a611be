// Worlds the host makes (for the plug-in or lent to it), their guard bytes,
// the world suites and the copy and fill callbacks.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "aligned_memory.h"
#include "state.h"

namespace hostemu::detail {

namespace {

// Each world sits between guard bytes: 64 before its first row, 64 after its last, and at least
// kRowPad after each row's pixels, all verified by CheckGuards.
constexpr size_t kGuard = 64;          // before the first and after the last row
constexpr size_t kRowPad = 16;         // at least this many guard bytes after each row
// AllocWorld refuses worlds whose buffer with guards would exceed this.
constexpr uint64_t kMaxWorldBytes = uint64_t(1) << 32;

// The expected byte depends on its offset within a run, so FillGuard and GuardIntact must start
// each run at the same place.
uint8_t GuardByte(size_t i) { return uint8_t(0xa5 + i * 29); }

void FillGuard(uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) p[i] = GuardByte(i);
}

bool GuardIntact(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] != GuardByte(i)) return false;
    return true;
}

// Freed buffers kept for the next world of the same size, so that frame
// after frame reuses memory instead of faulting in fresh pages.
constexpr size_t kPoolBuffers = 8;
// A freed buffer and its rounded allocation size, the key TakeBuffer matches on.
struct PooledBuffer {
    uint8_t* buffer;
    size_t size;
};
std::mutex g_pool_mutex;
std::vector<PooledBuffer> g_pool;

// Reuses a pooled buffer of exactly this size, taking it out of the pool, or else allocates a
// fresh 64-byte-aligned one whose result reaches the caller as is.
uint8_t* TakeBuffer(size_t size)
{
    {
        std::lock_guard<std::mutex> lock(g_pool_mutex);
        for (size_t i = 0; i < g_pool.size(); ++i) {
            if (g_pool[i].size == size) {
                uint8_t* b = g_pool[i].buffer;
                g_pool.erase(g_pool.begin() + long(i));
                return b;
            }
        }
    }
    return static_cast<uint8_t*>(AlignedAlloc(64, size));
}

// Adding a buffer beyond kPoolBuffers frees the oldest, so the pool holds the most recently freed
// buffers.
void GiveBuffer(uint8_t* buffer, size_t size)
{
    std::lock_guard<std::mutex> lock(g_pool_mutex);
    g_pool.push_back({buffer, size});
    if (g_pool.size() > kPoolBuffers) {
        AlignedFree(g_pool.front().buffer);
        g_pool.erase(g_pool.begin());
    }
}

}  // namespace

// Worlds still alive are untouched; their buffers return to the pool when they are freed.
void ReleaseWorldPool()
{
    std::lock_guard<std::mutex> lock(g_pool_mutex);
    for (const PooledBuffer& b : g_pool) AlignedFree(b.buffer);
    g_pool.clear();
}

namespace {

// Host-made worlds report the depth recorded at allocation; any other record is read from its
// pixel-format member.
bool WorldDepth(const PF_EffectWorld* w, Depth* depth)
{
    if (WorldAlloc* a = FindWorld(w)) {
        *depth = a->depth;
        return true;
    }
    return DepthOfFormat(w->reserved_host_60, depth);
}

}  // namespace

WorldAlloc* AllocWorld(int width, int height, Depth depth, WorldFill fill, WorldAlloc::Owner owner,
                       const std::string& what, PF_EffectWorld* record)
{
    if (width < 0 || height < 0) return nullptr;
    const size_t payload = size_t(width) * PixelSize(depth);
    // Pixel bytes plus at least kRowPad, rounded up to 16. Example: 40 bytes of pixels give (40 +
    // 16 + 15) & ~15 = 64, leaving 24 guard bytes after the row.
    const size_t stride = (payload + kRowPad + 15) & ~size_t(15);
    // Computed in 64 bits so the limit check catches sizes a narrower size_t would wrap.
    const uint64_t total = uint64_t(stride) * uint64_t(height) + 2 * kGuard;
    if (total > kMaxWorldBytes) return nullptr;
    // Only the allocation is rounded up to 64; buffer_size keeps the exact total, from which
    // CheckGuards recovers the row count. Stride 64 and height 3 give 3 x 64 + 128 = 320.
    const size_t alloc_size = (size_t(total) + 63) & ~size_t(63);
    uint8_t* buffer = TakeBuffer(alloc_size);
    if (!buffer) return nullptr;
    auto* alloc = new WorldAlloc;
    alloc->world = record;
    alloc->buffer = buffer;
    alloc->buffer_size = size_t(total);
    alloc->alloc_size = alloc_size;
    alloc->row_payload = payload;
    alloc->depth = depth;
    alloc->owner = owner;
    alloc->what = what;
    FillGuard(buffer, kGuard);
    uint8_t* data = buffer + kGuard;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = data + size_t(y) * stride;
        // kNoFill leaves the pixel bytes as they are, which in a pooled buffer are the previous
        // world's pixels; kGarbage writes a nonzero byte instead of zeros.
        if (fill != kNoFill) std::memset(row, fill == kClear ? 0 : 0xcd, payload);
        // Each row's padding, from the end of its pixels up to the stride, is guard.
        FillGuard(row + payload, stride - payload);
    }
    FillGuard(data + size_t(height) * stride, kGuard);

    // The whole record is zeroed first, so members this host does not set read as zero.
    std::memset(record, 0, sizeof(PF_EffectWorld));
    record->data = reinterpret_cast<PF_PixelPtr>(data);
    record->rowbytes = A_long(stride);
    record->width = width;
    record->height = height;
    // The host's own members of the record: the pixel format and the
    // allocation behind it.
    record->reserved_host_60 = PixelFormatOf(depth);
    record->reserved_host_8 = alloc;
    // Registration is keyed by the data pointer, which FindWorld and FreeWorld use; the byte
    // counts track rounded allocation sizes.
    std::lock_guard<std::mutex> lock(g_host->mutex);
    g_host->worlds[data] = alloc;
    g_host->world_bytes_alive += alloc->alloc_size;
    g_host->world_bytes_peak = std::max(g_host->world_bytes_peak, g_host->world_bytes_alive);
    return alloc;
}

bool CheckGuards(const WorldAlloc& a)
{
    const uint8_t* data = a.buffer + kGuard;
    // Must match the stride formula in AllocWorld; with height 0, rows is 0 and only the two
    // adjoining end guards are checked.
    const size_t stride = (a.row_payload + kRowPad + 15) & ~size_t(15);
    const size_t rows = (a.buffer_size - 2 * kGuard) / stride;
    if (!GuardIntact(a.buffer, kGuard)) return false;
    for (size_t y = 0; y < rows; ++y)
        if (!GuardIntact(data + y * stride + a.row_payload, stride - a.row_payload)) return false;
    return GuardIntact(data + rows * stride, kGuard);
}

void FreeWorld(WorldAlloc* alloc)
{
    if (!alloc) return;
    {
        std::lock_guard<std::mutex> lock(g_host->mutex);
        // Unregistered before the guard check, so the world stops being findable even when a
        // problem is reported.
        g_host->worlds.erase(alloc->buffer + kGuard);
        g_host->world_bytes_alive -= alloc->alloc_size;
    }
    // A damaged guard is reported, but the buffer still returns to the pool and the record is
    // deleted.
    if (!CheckGuards(*alloc)) g_host->Problem("guard bytes of " + alloc->what + " overwritten");
    GiveBuffer(alloc->buffer, alloc->alloc_size);
    delete alloc;
}

WorldAlloc* FindWorld(const PF_EffectWorld* world)
{
    // Lookup is by data pointer alone: any record holding the same data finds the same allocation,
    // and null data finds none.
    if (!world || !world->data) return nullptr;
    std::lock_guard<std::mutex> lock(g_host->mutex);
    auto it = g_host->worlds.find(world->data);
    return it == g_host->worlds.end() ? nullptr : it->second;
}

namespace {

// Calls rows(from, to) over bands of [0, count) on the host's threads: a
// frame copied by one thread takes several times as long as by a few. Small
// copies, and copies made while another thread's run holds the pool, stay on
// the calling thread.
template <class Rows>
void ForRowBands(int64_t count, size_t row_bytes, Rows&& rows)
{
    constexpr uint64_t kBandBytes = 1 << 20;
    const uint64_t bytes = uint64_t(std::max<int64_t>(count, 0)) * row_bytes;
    const int threads = g_host ? g_host->pool.size() : 1;
    // Bands are limited by whole mebibytes of data, by the row count and by four per thread.
    // Example: 1080 rows of 7680 bytes are 8294400 bytes, 7 whole MiB, so 8 threads get min(7,
    // 1080, 32) = 7 bands.
    const int64_t bands = std::min<int64_t>({int64_t(bytes / kBandBytes), count, 4 * int64_t(threads)});
    if (threads < 2 || bands < 2) {
        rows(int64_t(0), count);
        return;
    }
    // The capture-free lambda below converts to a plain function pointer, so rows and the counts
    // reach it through this context.
    struct Context {
        Rows& rows;
        int64_t count, bands;
    } context{rows, count, bands};
    g_host->pool.RunOrInline(int32_t(bands), &context, [](void* c, int32_t, int32_t i) {
        auto* run = static_cast<Context*>(c);
        // Band i covers rows count x i / bands up to count x (i + 1) / bands; in the example band
        // 0 is rows 0 .. 153, and together the bands cover every row once.
        run->rows(run->count * i / run->bands, run->count * (i + 1) / run->bands);
        return int32_t(0);
    });
}

}  // namespace

void BlitImage(const Image& src, int src_x, int src_y, PF_EffectWorld* dst, int width, int height)
{
    // Every pixel of the world is written: the image's pixels from
    // (src_x, src_y) onward, transparent where the image has none.
    const size_t ps = PixelSize(src.depth());
    ForRowBands(height, size_t(std::max(width, 0)) * ps, [&](int64_t from, int64_t to) {
    for (int y = int(from); y < int(to); ++y) {
        auto* drow = reinterpret_cast<uint8_t*>(dst->data) + size_t(y) * dst->rowbytes;
        const int sy = src_y + y;
        // x0 .. x1 are the destination columns that have image pixels. Example: src_x = -3, width
        // 10, image width 5 give x0 = 3, x1 = 8, so columns 0..2 and 8..9 are zeroed and 3..7 take
        // image columns 0..4.
        int x0 = std::clamp(-src_x, 0, width), x1 = std::clamp(src.width() - src_x, 0, width);
        // Rows outside the image set both to width, so the first memset clears the whole row and
        // the others write nothing.
        if (sy < 0 || sy >= src.height() || x1 <= x0) x0 = x1 = width;
        std::memset(drow, 0, size_t(x0) * ps);
        if (x1 > x0) {
            auto* srow = static_cast<const uint8_t*>(src.row(sy));
            std::memcpy(drow + size_t(x0) * ps, srow + (int64_t(src_x) + x0) * int64_t(ps), size_t(x1 - x0) * ps);
        }
        std::memset(drow + size_t(x1) * ps, 0, size_t(width - x1) * ps);
    }
    });
}

// ---------------------------------------------------------------------------
// World suites.

namespace {

PF_Err NewWorldCommon(PF_ProgPtr ref, A_long width, A_long height, bool clear, Depth depth,
                      PF_EffectWorld* world)
{
    if (!world || width < 0 || height < 0) return PF_Err_BAD_CALLBACK_PARAM;
    CommandContext* ctx = Ctx(ref);
    // Label used if the guards of this world are found damaged when it is freed; it names the
    // command when the reference maps to a command context.
    std::string what = "world " + std::to_string(width) + "x" + std::to_string(height) + " made";
    if (ctx) what += " during command " + std::to_string(ctx->cmd);
    if (!AllocWorld(width, height, depth, clear ? kClear : kGarbage, WorldAlloc::kPlugin, what, world))
        return PF_Err_OUT_OF_MEMORY;
    return PF_Err_NONE;
}

PF_Err DisposeWorldCommon(PF_EffectWorld* world)
{
    WorldAlloc* a = world ? FindWorld(world) : nullptr;
    // Worlds the host lent and records it never made are refused and reported.
    if (!a || a->owner != WorldAlloc::kPlugin) {
        g_host->Problem("dispose of a world the plug-in did not make");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    FreeWorld(a);
    // With data cleared, a second dispose of the same record finds no world and is reported
    // instead of freeing twice.
    world->data = nullptr;
    world->reserved_host_8 = nullptr;
    return PF_Err_NONE;
}

PF_Err NewWorld1(PF_ProgPtr ref, A_long width, A_long height, PF_NewWorldFlags flags,
                 PF_EffectWorld* world)
{
    // An injected fault returns its error before any argument is checked.
    if (PF_Err err = g_host->faults.Hit(Fn::new_world)) return err;
    // The deep flag gives 16-bit pixels; without it the world is 8-bit.
    return NewWorldCommon(ref, width, height, flags & PF_NewWorldFlag_CLEAR_PIXELS,
                          (flags & PF_NewWorldFlag_DEEP_PIXELS) ? Depth::k16 : Depth::k8, world);
}

PF_Err DisposeWorld1(PF_ProgPtr, PF_EffectWorld* world)
{
    if (PF_Err err = g_host->faults.Hit(Fn::dispose_world)) return err;
    return DisposeWorldCommon(world);
}

PF_Err NewWorld2(PF_ProgPtr ref, A_long width, A_long height, PF_Boolean clear,
                 PF_PixelFormat format, PF_EffectWorld* world)
{
    if (PF_Err err = g_host->faults.Hit(Fn::PF_NewWorld)) return err;
    Depth depth;
    // Formats with no known depth are refused before anything is allocated.
    if (!DepthOfFormat(format, &depth)) return PF_Err_BAD_CALLBACK_PARAM;
    return NewWorldCommon(ref, width, height, clear, depth, world);
}

PF_Err DisposeWorld2(PF_ProgPtr, PF_EffectWorld* world)
{
    if (PF_Err err = g_host->faults.Hit(Fn::PF_DisposeWorld)) return err;
    return DisposeWorldCommon(world);
}

PF_Err GetPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format)
{
    // Here argument checks come before the injected fault, unlike the other suite functions.
    if (!world || !format) return PF_Err_BAD_CALLBACK_PARAM;
    if (PF_Err err = g_host->faults.Hit(Fn::PF_GetPixelFormat)) return err;
    Depth depth;
    if (!WorldDepth(world, &depth)) return PF_Err_BAD_CALLBACK_PARAM;
    *format = PixelFormatOf(depth);
    return PF_Err_NONE;
}

}  // namespace

// Members are filled in the declaration order of each suite struct.
const PF_WorldSuite1 kWorldSuite1 = {NewWorld1, DisposeWorld1};
const PF_WorldSuite2 kWorldSuite2 = {NewWorld2, DisposeWorld2, GetPixelFormat};

// ---------------------------------------------------------------------------
// Copy and fill.

PF_Err UtilCopy(PF_ProgPtr, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect* src_r, PF_Rect* dst_r)
{
    if (PF_Err err = g_host->faults.Hit(Fn::copy)) return err;
    if (!src || !dst || !src->data || !dst->data) return PF_Err_BAD_CALLBACK_PARAM;
    Depth sd, dd;
    // Both worlds need the same depth, since bytes are moved without conversion.
    if (!WorldDepth(src, &sd) || !WorldDepth(dst, &dd) || sd != dd) return PF_Err_BAD_CALLBACK_PARAM;
    const PF_Rect s = src_r ? *src_r : PF_Rect{0, 0, src->width, src->height};
    const PF_Rect d = dst_r ? *dst_r : PF_Rect{0, 0, dst->width, dst->height};
    // Rectangles of different sizes copy their common top-left part (no
    // scaling); both are clipped to their worlds.
    int64_t sx = s.left, sy = s.top, dx = d.left, dy = d.top;
    int64_t w = std::min<int64_t>(int64_t(s.right) - s.left, int64_t(d.right) - d.left);
    int64_t h = std::min<int64_t>(int64_t(s.bottom) - s.top, int64_t(d.bottom) - d.top);
    // Moves both starts forward past any negative coordinate and shortens the run by as much.
    // Example: s.left = -2, d.left = 5, width 10 give sx = 0, dx = 7, w = 8.
    auto clip_start = [&](int64_t& a, int64_t& b, int64_t& n) {
        const int64_t shift = std::max<int64_t>({0, -a, -b});
        a += shift;
        b += shift;
        n -= shift;
    };
    clip_start(sx, dx, w);
    clip_start(sy, dy, h);
    // The run is then cut where either world ends; a zero or negative result copies nothing.
    w = std::min({w, int64_t(src->width) - sx, int64_t(dst->width) - dx});
    h = std::min({h, int64_t(src->height) - sy, int64_t(dst->height) - dy});
    if (w <= 0 || h <= 0) return PF_Err_NONE;
    const size_t ps = PixelSize(sd);
    auto copy = [&](int64_t from, int64_t to) {
        for (int64_t y = from; y < to; ++y) {
            const auto* srow = reinterpret_cast<const uint8_t*>(src->data) + (sy + y) * src->rowbytes;
            auto* drow = reinterpret_cast<uint8_t*>(dst->data) + (dy + y) * dst->rowbytes;
            // memmove keeps each row correct when its source and destination bytes overlap.
            std::memmove(drow + dx * ps, srow + sx * ps, size_t(w) * ps);
        }
    };
    // Copies whose source and destination bytes may overlap (a world onto
    // itself) keep their order, top to bottom, on this thread.
    auto span = [&](const PF_EffectWorld* world, int64_t x, int64_t y) {
        const auto* base = reinterpret_cast<const uint8_t*>(world->data);
        // Byte range from the rectangle's first row to its last, ordered with min and max so it
        // holds whatever sign rowbytes has.
        const uint8_t* first = base + y * world->rowbytes + x * int64_t(ps);
        const uint8_t* last = base + (y + h - 1) * world->rowbytes + x * int64_t(ps);
        return std::pair<uintptr_t, uintptr_t>(
            uintptr_t(std::min(first, last)), uintptr_t(std::max(first, last)) + size_t(w) * ps);
    };
    const auto s_span = span(src, sx, sy), d_span = span(dst, dx, dy);
    // Intersecting ranges copy on this thread; disjoint ones may be split into bands.
    if (s_span.first < d_span.second && d_span.first < s_span.second) copy(0, h);
    else ForRowBands(h, size_t(w) * ps, copy);
    return PF_Err_NONE;
}

namespace {

template <class Pixel>
void FillRows(PF_EffectWorld* world, const PF_Rect& r, const Pixel& p)
{
    for (A_long y = r.top; y < r.bottom; ++y) {
        Pixel* row = reinterpret_cast<Pixel*>(reinterpret_cast<uint8_t*>(world->data) + y * world->rowbytes);
        // The caller has already clipped r to the world, so no bounds are checked here.
        std::fill(row + r.left, row + r.right, p);
    }
}

}  // namespace

PF_Err UtilFill(PF_ProgPtr, const PF_Pixel8* color, const PF_Rect* rect, PF_EffectWorld* world)
{
    if (PF_Err err = g_host->faults.Hit(Fn::fill)) return err;
    if (!world || !world->data) return PF_Err_BAD_CALLBACK_PARAM;
    Depth depth;
    if (!WorldDepth(world, &depth)) return PF_Err_BAD_CALLBACK_PARAM;
    // A null colour fills transparent black.
    const PF_Pixel8 c = color ? *color : PF_Pixel8{0, 0, 0, 0};
    PF_Rect r = rect ? *rect : PF_Rect{0, 0, world->width, world->height};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, world->width);
    r.bottom = std::min(r.bottom, world->height);
    if (r.left >= r.right || r.top >= r.bottom) return PF_Err_NONE;
    switch (depth) {
    case Depth::k8:
        FillRows(world, r, c);
        break;
    case Depth::k16: {
        // Rounds to the nearest 16-bit level with 32768 as full scale: 255 gives 32768 and 128
        // gives 16448.
        auto v = [](uint8_t x) { return uint16_t((x * 32768 + 127) / 255); };
        FillRows(world, r, PF_Pixel16{v(c.alpha), v(c.red), v(c.green), v(c.blue)});
        break;
    }
    case Depth::k32: {
        // Float channels take the 8-bit value over 255, so 255 gives 1.0.
        auto v = [](uint8_t x) { return x / 255.0f; };
        FillRows(world, r, PF_PixelFloat{v(c.alpha), v(c.red), v(c.green), v(c.blue)});
        break;
    }
    }
    return PF_Err_NONE;
}

}  // namespace hostemu::detail
