/*
 * Emulates just enough of the effect host to run the stroke's render body in-process. The
 * constructor registers the object in the static `current` pointer and the destructor clears it;
 * every callback in FakeCallbacks reaches its state only through that pointer, so one host must be
 * alive while the render runs. Worlds from the world suites live in `made_`, keyed by their pixel
 * pointer and counted by `worlds_alive`, while worlds handed out by NewLentWorld live in `lent_`
 * until the host is destroyed. Check-outs return the world registered with SetLayer for that
 * index, and Context wraps the input and output worlds into a render context with the host's depth
 * and the downsample factors.
 */
#include "stroke_fake_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "aegp_suites.h"
#include "pf_suites.h"
#include "stroke_params.h"

namespace Ombrix::StrokeTest {

// Set by the constructor and cleared by the destructor; the callbacks have no other way to find
// their host.
FakeRenderHost* FakeRenderHost::current = nullptr;

struct FakeCallbacks {
    // Dereferenced without a check, so a callback may only run while a FakeRenderHost exists.
    static FakeRenderHost& Host() { return *FakeRenderHost::current; }

    static PF_Err Abort(PF_ProgPtr) { return PF_Err_NONE; }

    // The parameter is zeroed first, so an index with no registered layer, or one registered as
    // null, comes back as an empty world with no pixels yet still with PF_Err_NONE. `checkouts`
    // counts every call and `checkouts_with_pixels` only the ones that found a world.
    static PF_Err Checkout(PF_ProgPtr, PF_ParamIndex index, A_long, A_long, A_u_long,
                           PF_ParamDef* param)
    {
        *param = PF_ParamDef{};
        ++Host().checkouts;
        const auto found = Host().layers_.find(index);
        if (found != Host().layers_.end() && found->second != nullptr) {
            // Copies the world's fields, not its pixels: the checked-out layer points at the same
            // buffer as the world given to SetLayer.
            static_cast<PF_EffectWorld&>(param->u.ld) = *found->second;
            ++Host().checkouts_with_pixels;
        }
        return PF_Err_NONE;
    }
    static PF_Err Checkin(PF_ProgPtr, PF_ParamDef*)
    {
        ++Host().checkins;
        return PF_Err_NONE;
    }

    // The pixel size comes from the host's depth, not from the world. For example, at 8 bits with
    // rowbytes 44, pixel (3, 2) starts at 2 * 44 + 3 * 4 = 100 bytes. The intptr_t casts keep the
    // products wide.
    static unsigned char* PixelAt(PF_EffectWorld* w, int32_t x, int32_t y)
    {
        return reinterpret_cast<unsigned char*>(w->data) + intptr_t(y) * w->rowbytes +
               intptr_t(x) * intptr_t(Host().PixelBytes());
    }

    // Same-size rectangles only: the render never scales.
    static PF_Err Copy(PF_ProgPtr, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect* sr, PF_Rect* dr)
    {
        // A null rectangle stands for the whole world, on either side.
        const PF_Rect s = sr ? *sr : PF_Rect{0, 0, src->width, src->height};
        const PF_Rect d = dr ? *dr : PF_Rect{0, 0, dst->width, dst->height};
        // Sizes must match and both rectangles must lie inside their worlds; otherwise nothing is
        // copied. For example, source {0, 0, 10, 5} into destination {2, 2, 12, 7} needs a
        // destination at least 12 x 7.
        if (s.right - s.left != d.right - d.left || s.bottom - s.top != d.bottom - d.top ||
            s.left < 0 || s.top < 0 || s.right > src->width || s.bottom > src->height ||
            d.left < 0 || d.top < 0 || d.right > dst->width || d.bottom > dst->height)
            return PF_Err_BAD_CALLBACK_PARAM;
        // One memcpy per row, because the two worlds may have different rowbytes (lent worlds are
        // padded, made worlds are not).
        for (int32_t y = 0; y < s.bottom - s.top; ++y)
            std::memcpy(PixelAt(dst, d.left, d.top + y), PixelAt(src, s.left, s.top + y),
                        std::size_t(s.right - s.left) * Host().PixelBytes());
        return PF_Err_NONE;
    }

    // Transparent black only, which is all the render fills with.
    static PF_Err Fill(PF_ProgPtr, const PF_Pixel8* color, const PF_Rect* rect, PF_EffectWorld* w)
    {
        // Any rectangle or any nonzero channel is refused. The clear runs row by row over `width`
        // pixels, so row padding is left as it was.
        if (rect != nullptr || color->alpha || color->red || color->green || color->blue)
            return PF_Err_BAD_CALLBACK_PARAM;
        for (int32_t y = 0; y < w->height; ++y)
            std::memset(PixelAt(w, 0, y), 0, std::size_t(w->width) * Host().PixelBytes());
        return PF_Err_NONE;
    }

    // Four bytes per pixel, or eight when the deep-pixels flag is set.
    static PF_Err NewWorld1(PF_ProgPtr, A_long width, A_long height, PF_NewWorldFlags flags,
                            PF_EffectWorld* world)
    {
        const std::size_t bytes = (flags & PF_NewWorldFlag_DEEP_PIXELS) ? 8 : 4;
        return Made(width, height, bytes, world);
    }
    // Always sixteen bytes per pixel; the deep flag and the pixel format argument are ignored.
    static PF_Err NewWorld2(PF_ProgPtr, A_long width, A_long height, PF_Boolean, PF_PixelFormat,
                            PF_EffectWorld* world)
    {
        return Made(width, height, 16, world);
    }
    // Rows are packed (rowbytes = width * bytes). The extra byte keeps the buffer non-empty, so
    // even a 0 x 0 world gets a non-null data pointer to use as its key.
    static PF_Err Made(A_long width, A_long height, std::size_t bytes, PF_EffectWorld* world)
    {
        std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * bytes + 1, 0);
        *world = PF_EffectWorld{};
        world->data = reinterpret_cast<PF_PixelPtr>(pixels.data());
        world->width = width;
        world->height = height;
        world->rowbytes = A_long(std::size_t(width) * bytes);
        // Moving the vector into the map keeps its buffer, so `world->data` stays valid until
        // DisposeWorld erases the entry.
        Host().made_[world->data] = std::move(pixels);
        ++Host().worlds_alive;
        return PF_Err_NONE;
    }
    // `worlds_alive` goes down on every call, whether or not the data pointer was in `made_`.
    static PF_Err DisposeWorld(PF_ProgPtr, PF_EffectWorld* world)
    {
        Host().made_.erase(world->data);
        --Host().worlds_alive;
        world->data = nullptr;
        return PF_Err_NONE;
    }
    // Leaves the format argument untouched and always succeeds.
    static PF_Err GetPixelFormat(const PF_EffectWorld*, PF_PixelFormat*) { return PF_Err_NONE; }

    // An iteration count of -1 means the host's `iterations`. The calls run in turn on the calling
    // thread, with thread index 0 for the first and 1 for the rest; every iteration runs and the
    // first error is returned. For example, with -1 and `iterations` 3, fn gets (0, 0, 3), (1, 1,
    // 3) and (1, 2, 3).
    static PF_Err IterateGeneric(A_long iterations, void* refcon, PF_IterateGenericFunc fn)
    {
        const A_long n = iterations == -1 ? Host().iterations : iterations;
        PF_Err first = PF_Err_NONE;
        for (A_long i = 0; i < n; ++i) {
            const PF_Err err = fn(refcon, i == 0 ? 0 : 1, i, n);
            if (first == PF_Err_NONE) first = err;
        }
        return first;
    }

    // Reports the same count that IterateGeneric uses for -1.
    static PF_Err GetNumThreads(A_long* threads)
    {
        *threads = Host().iterations;
        return PF_Err_NONE;
    }

    // The suite tables are built once as function statics, and each is returned only for an exact
    // name and version. Version 2 of the world suite can be withheld with
    // `float_world_suite_missing`. Anything else gives a null suite and kSPSuiteNotFoundError.
    static SPErr Acquire(const char* name, int32_t version, const void** suite)
    {
        static const PF_Iterate8Suite1 iterate = [] {
            PF_Iterate8Suite1 s{};
            s.iterate_generic = IterateGeneric;
            return s;
        }();
        static const AEGP_IterateSuite1 threads{GetNumThreads, {}};
        static const PF_WorldSuite1 world1{NewWorld1, DisposeWorld};
        static const PF_WorldSuite2 world2{NewWorld2, DisposeWorld, GetPixelFormat};
        *suite = nullptr;
        if (std::strcmp(name, kPFIterate8Suite) == 0 && version == 1) *suite = &iterate;
        if (std::strcmp(name, kAEGPIterateSuite) == 0 && version == 1) *suite = &threads;
        if (std::strcmp(name, kPFWorldSuite) == 0 && version == 1) *suite = &world1;
        if (std::strcmp(name, kPFWorldSuite) == 0 && version == 2 &&
            !Host().float_world_suite_missing)
            *suite = &world2;
        return *suite != nullptr ? kSPNoError : kSPSuiteNotFoundError;
    }
    static SPErr Release(const char*, int32_t) { return kSPNoError; }
};

// Becomes `current` at once, so a second host replaces the first. Then it wires the callbacks, the
// suite lookup and the time scale into `in_data`. 22 is the same index the handlers test uses for
// the file-path parameter.
FakeRenderHost::FakeRenderHost(uint32_t depth) : depth(depth)
{
    current = this;
    basic_ = SPBasicSuite{FakeCallbacks::Acquire, FakeCallbacks::Release};
    utils_.copy = FakeCallbacks::Copy;
    utils_.fill = FakeCallbacks::Fill;
    utils_.ansi.sprintf = std::sprintf;
    utils_.ansi.floor = [](double v) { return std::floor(v); };
    in_data.inter.abort = FakeCallbacks::Abort;
    in_data.inter.checkout_param = FakeCallbacks::Checkout;
    in_data.inter.checkin_param = FakeCallbacks::Checkin;
    in_data.utils = &utils_;
    in_data.pica_basicP = &basic_;
    in_data.time_scale = 3000;
    plugin_.file_param_index = 22;
}

// Clears `current` even if a later host has since replaced this one.
FakeRenderHost::~FakeRenderHost() { current = nullptr; }

// Depths other than 8 and 16 bits get float pixels of 16 bytes.
std::size_t FakeRenderHost::PixelBytes() const
{
    return depth == kDepth8 ? 4 : depth == kDepth16 ? 8 : 16;
}

// Rows are one pixel wider than `width`, so code that steps by width instead of rowbytes reads the
// wrong pixels. For example, 10 pixels at 8 bits give a stride of 44. At least one row is
// allocated, so a zero height still has a buffer. Each Storage sits behind a unique_ptr, so
// returned pointers stay valid as `lent_` grows.
PF_EffectWorld* FakeRenderHost::NewLentWorld(int32_t width, int32_t height, int32_t origin_x,
                                             int32_t origin_y)
{
    auto storage = std::make_unique<Storage>();
    const std::size_t stride = std::size_t(width + 1) * PixelBytes();   // a padded row
    storage->bytes.assign(stride * std::size_t(std::max(height, 1)), 0);
    storage->world = std::make_unique<PF_EffectWorld>();
    PF_EffectWorld& w = *storage->world;
    w.data = reinterpret_cast<PF_PixelPtr>(storage->bytes.data());
    w.width = width;
    w.height = height;
    w.rowbytes = A_long(stride);
    w.origin_x = origin_x;
    w.origin_y = origin_y;
    lent_.push_back(std::move(storage));
    return lent_.back()->world.get();
}

// The input and output worlds are held by pointer, not copied; the caller keeps them alive for the
// context's lifetime.
std::unique_ptr<EffectRenderContext> FakeRenderHost::Context(PF_EffectWorld* input,
                                                             PF_EffectWorld* output,
                                                             const ParamValue* records,
                                                             double downsample_x,
                                                             double downsample_y)
{
    auto context = std::make_unique<EffectRenderContext>(plugin_, 77, &in_data, &out_data, nullptr,
                                                         records, false);
    context->input = SharedWorld(std::make_shared<WorldHolder>(input));
    context->output = SharedWorld(std::make_shared<WorldHolder>(output));
    context->depth = depth;
    context->downsample_x = downsample_x;
    context->downsample_y = downsample_y;
    return context;
}

// One record per table entry, in table order, carrying the entry's host index, kind and default.
std::vector<ParamValue> DefaultStrokeRecords()
{
    std::vector<ParamValue> records;
    for (const ParamSpec& spec : Stroke::kStrokeParamTable)
        records.push_back(ParamValue{spec.host_index, spec.kind, spec.dflt});
    return records;
}

}  // namespace Ombrix::StrokeTest
