/*
 * Handles the pixel worlds a render uses and their giving back. Holders for checked-out parameters
 * and for new worlds return them to the host in their destructors, and since a destructor cannot
 * return an error, each failure is passed to the ReleaseErrors collector registered for the same
 * in_data. Check-out and creation functions wrap holders in a SharedWorld; copy and fill helpers
 * skip worlds without pixels and clip rectangles before calling the host's utilities. Bounds and
 * depth helpers dispatch on bit depth or ask the world suite for a world's pixel format.
 */
#include "framework/pixels/worlds.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "framework/entry/suite_report.h"
#include "framework/render/render_checks.h"

namespace Ombrix {

// ---------------------------------------------------------------------------
// Errors of giving back.

namespace {

// The collectors alive, each for one render's in_data. Renders on several
// host threads at once each find their own.
struct Collectors {
    // One mutex guards both the list and every collector's first_ error, so first() and Note()
    // always see a settled value.
    std::mutex mutex;
    std::vector<ReleaseErrors*> alive;
};
// Built on first call; every collector and every Note use this one instance.
Collectors& TheCollectors()
{
    static Collectors collectors;
    return collectors;
}

}  // namespace

// A collector catches only errors noted while it is registered, so it must exist before the
// releases it should hear about.
ReleaseErrors::ReleaseErrors(const PF_InData* in_data) : in_data_(in_data)
{
    Collectors& c = TheCollectors();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.alive.push_back(this);
}

ReleaseErrors::~ReleaseErrors()
{
    Collectors& c = TheCollectors();
    std::lock_guard<std::mutex> lock(c.mutex);
    // Removes the entry this object's constructor added.
    c.alive.erase(std::find(c.alive.begin(), c.alive.end(), this));
}

PF_Err ReleaseErrors::first() const
{
    std::lock_guard<std::mutex> lock(TheCollectors().mutex);
    return first_;
}

// Success codes are dropped. The search runs newest first, so with two collectors for the same
// in_data the one made last gets the error; each keeps only its first error, and an error with no
// matching collector is lost.
void ReleaseErrors::Note(const PF_InData* in_data, PF_Err err)
{
    if (err == PF_Err_NONE) return;
    Collectors& c = TheCollectors();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (auto it = c.alive.rbegin(); it != c.alive.rend(); ++it) {
        if ((*it)->in_data_ != in_data) continue;
        if ((*it)->first_ == PF_Err_NONE) (*it)->first_ = err;
        return;
    }
}

// ---------------------------------------------------------------------------
// Holders.

ScopedParamCheckout::ScopedParamCheckout(PF_InData* in_data, AEGP_SuiteHandler* suites)
    : in_data(in_data), suites(suites)
{
}

// A failed Checkout leaves checked_out_ false, so nothing is checked in; a check-in error goes to
// the render's collector through Note.
ScopedParamCheckout::~ScopedParamCheckout()
{
    // Every check-out the host granted is checked in, with pixels or not.
    if (checked_out_)
        ReleaseErrors::Note(in_data, in_data->inter.checkin_param(in_data->effect_ref, &param));
    world = nullptr;
}

PF_Err ScopedParamCheckout::Checkout(int32_t index, const A_Time& time)
{
    const PF_Err err = in_data->inter.checkout_param(in_data->effect_ref, index, time.value,
                                                     in_data->time_step, time.scale, &param);
    if (err == PF_Err_NONE) {
        checked_out_ = true;
        // world is set only when the layer has pixel data; a grant without pixels still counts as
        // checked out.
        if (param.u.ld.data != nullptr) world = &param.u.ld;
    }
    return err;
}

// world points at a heap record owned by record_, so the address given to the host stays the same
// for the holder's life.
ScopedWorld::ScopedWorld(PF_InData* in_data, PF_OutData* out_data, AEGP_SuiteHandler* suites)
    : in_data(in_data), out_data(out_data), suites(suites), record_(new PF_EffectWorld{})
{
    world = record_.get();
}

PF_Err ScopedWorld::Create(uint32_t new_depth, int32_t width, int32_t height, bool clear_pixels)
{
    // A second Create reports success without doing anything, whatever its arguments; created is
    // set before the host call, so a failed creation is not retried.
    if (created) return PF_Err_NONE;
    depth = new_depth;
    created = true;
    const PF_NewWorldFlags clear = clear_pixels ? PF_NewWorldFlag_CLEAR_PIXELS : PF_NewWorldFlag_NONE;
    // 8-bit and 16-bit worlds come from the cached world suite; the 16-bit case adds the
    // deep-pixels flag.
    switch (depth) {
    case kDepth8:
        return suites->WorldSuite1()->new_world(in_data->effect_ref, width, height, clear, world);
    case kDepth16:
        return suites->WorldSuite1()->new_world(in_data->effect_ref, width, height,
                                                clear | PF_NewWorldFlag_DEEP_PIXELS, world);
    case kDepthFloat: {
        // The suite that disposes the world is held for the world's life:
        // taken once here, a world made through it can always be given back.
        auto suite = std::make_unique<OneShotSuite>(in_data, out_data, kPFWorldSuite,
                                                    kPFWorldSuiteVersion2);
        // A suite the host does not provide is reported as a bad callback parameter.
        if (suite->get() == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
        const PF_Err err = suite->as<PF_WorldSuite2>()->PF_NewWorld(
            in_data->effect_ref, width, height, clear_pixels, PF_PixelFormat_ARGB128, world);
        if (err != PF_Err_NONE) return err;
        // The suite is kept only once the world exists; after a failure the destructor finds no
        // float suite to use or release.
        float_suite_ = std::move(suite);
        return PF_Err_NONE;
    }
    // An unknown depth makes no world yet counts as created and succeeds.
    default:
        return PF_Err_NONE;
    }
}

// Disposes the world through the suite that made it, chosen by depth, only when its data is not
// null; the float suite, if held, is released after that, and each error goes to the render's
// collector.
ScopedWorld::~ScopedWorld()
{
    if (world->data != nullptr) {
        if (depth == kDepth8 || depth == kDepth16) {
            try {
                const PF_WorldSuite1* worlds = suites->WorldSuite1();
                ReleaseErrors::Note(in_data, worlds->dispose_world(in_data->effect_ref, world));
            } catch (long) {
                // Not reached: the world was made through the suite cache's
                // suite, which it keeps.
            }
        } else if (depth == kDepthFloat && float_suite_ != nullptr) {
            const auto* worlds = float_suite_->as<PF_WorldSuite2>();
            ReleaseErrors::Note(in_data, worlds->PF_DisposeWorld(in_data->effect_ref, world));
        }
    }
    if (float_suite_ != nullptr) ReleaseErrors::Note(in_data, float_suite_->Release());
    float_suite_.reset();
    world = nullptr;
}

// ---------------------------------------------------------------------------
// Check-outs and new worlds.

PF_Err CheckoutLayerPixels(PF_InData* in_data, PF_SmartRenderExtra* extra, SharedWorld& out)
{
    PF_EffectWorld* world = nullptr;
    const PF_Err err = extra->cb->checkout_layer_pixels(in_data->effect_ref, 0, &world);
    // The holder is made even when the check-out fails, so out always changes; its world is
    // whatever the host left, null if nothing was written.
    out = SharedWorld(std::make_shared<WorldHolder>(world));
    return err;
}

PF_Err CheckoutOutput(PF_InData* in_data, PF_SmartRenderExtra* extra, SharedWorld& out)
{
    PF_EffectWorld* world = nullptr;
    const PF_Err err = extra->cb->checkout_output(in_data->effect_ref, &world);
    out = SharedWorld(std::make_shared<WorldHolder>(world));
    return err;
}

PF_Err CheckoutLayerParam(PF_InData* in_data, AEGP_SuiteHandler* suites, int32_t index,
                          const A_Time& time, SharedWorld& out)
{
    auto holder = std::make_shared<ScopedParamCheckout>(in_data, suites);
    const PF_Err err = holder->Checkout(index, time);
    // On failure out keeps its old value and the holder is destroyed here, with nothing to check
    // in.
    if (err == PF_Err_NONE) out = SharedWorld(std::move(holder));
    return err;
}

PF_Err MakeNewWorld(PF_InData* in_data, PF_OutData* out_data, AEGP_SuiteHandler* suites,
                    uint32_t depth, int32_t width, int32_t height, bool clear_pixels,
                    SharedWorld& out)
{
    auto holder = std::make_shared<ScopedWorld>(in_data, out_data, suites);
    const PF_Err err = holder->Create(depth, width, height, clear_pixels);
    // As with parameters, out changes only when the world was made.
    if (err == PF_Err_NONE) out = SharedWorld(std::move(holder));
    return err;
}

// ---------------------------------------------------------------------------
// Copy and fill.

bool ClipCopyRects(const PF_EffectWorld& src, const PF_EffectWorld& dst, PixelRect& s,
                   PixelRect& d)
{
    // Sizes are taken in 64 bits so right minus left cannot overflow for any int32 edges.
    const int64_t sw = int64_t(s.right) - s.left, sh = int64_t(s.bottom) - s.top;
    const int64_t dw = int64_t(d.right) - d.left, dh = int64_t(d.bottom) - d.top;
    if (sw == dw && sh == dh) {
        // Cut both by what either side loses, keeping them the same size.
        const int64_t cut_left = std::max<int64_t>({0, -int64_t(s.left), -int64_t(d.left)});
        const int64_t cut_top = std::max<int64_t>({0, -int64_t(s.top), -int64_t(d.top)});
        const int64_t cut_right = std::max<int64_t>(
            {0, int64_t(s.right) - src.width, int64_t(d.right) - dst.width});
        const int64_t cut_bottom = std::max<int64_t>(
            {0, int64_t(s.bottom) - src.height, int64_t(d.bottom) - dst.height});
        // Nothing left on either axis: no copy.
        if (cut_left + cut_right >= sw || cut_top + cut_bottom >= sh) return false;
        s = PixelRect{int32_t(s.left + cut_left), int32_t(s.top + cut_top),
                      int32_t(s.right - cut_right), int32_t(s.bottom - cut_bottom)};
        d = PixelRect{int32_t(d.left + cut_left), int32_t(d.top + cut_top),
                      int32_t(d.right - cut_right), int32_t(d.bottom - cut_bottom)};
        return true;
    }
    // A scaling copy: each side is kept inside its own world.
    s = s.Intersect(WorldRect(src.width, src.height));
    d = d.Intersect(WorldRect(dst.width, dst.height));
    return !s.Empty() && !d.Empty();
}

PF_Err CopyWorld(PF_InData* in_data, PF_EffectWorld* src, PF_EffectWorld* dst)
{
    // A side without pixels is not an error: the copy is skipped with success.
    if (!HasPixels(src) || !HasPixels(dst)) return PF_Err_NONE;
    return in_data->utils->copy(in_data->effect_ref, src, dst, nullptr, nullptr);
}

PF_Err CopyWorldRect(PF_InData* in_data, PF_EffectWorld* src, PF_EffectWorld* dst,
                     const PixelRect& src_rect, const PixelRect& dst_rect)
{
    if (!HasPixels(src) || !HasPixels(dst)) return PF_Err_NONE;
    PixelRect s = src_rect, d = dst_rect;
    // A fully clipped copy succeeds without calling the host.
    if (!ClipCopyRects(*src, *dst, s, d)) return PF_Err_NONE;
    PF_Rect host_src, host_dst;
    ToHostRect(s, host_src);
    ToHostRect(d, host_dst);
    return in_data->utils->copy(in_data->effect_ref, src, dst, &host_src, &host_dst);
}

PF_Err CopySharedWorld(PF_InData* in_data, const SharedWorld& src, const SharedWorld& dst)
{
    return CopyWorld(in_data, src.world(), dst.world());
}

PF_Err CopySharedWorldRect(PF_InData* in_data, const SharedWorld& src, const SharedWorld& dst,
                           const PixelRect& src_rect, const PixelRect& dst_rect)
{
    return CopyWorldRect(in_data, src.world(), dst.world(), src_rect, dst_rect);
}

PF_Err FillSharedWorld(PF_InData* in_data, const SharedWorld& world, const ArgbColor& color)
{
    if (!HasPixels(world.world())) return PF_Err_NONE;
    // The colour goes through an 8-bit pixel whatever the world's depth, and no rectangle is
    // passed to the fill.
    PF_Pixel8 pixel;
    ToPixel8(color, pixel);
    return in_data->utils->fill(in_data->effect_ref, &pixel, nullptr, world.world());
}

// ---------------------------------------------------------------------------
// Bounds and depth.

PixelRect AlphaBoundsForDepth(uint32_t depth, const PF_EffectWorld* world)
{
    // Unknown depths give an empty rectangle.
    switch (depth) {
    case kDepth8: return AlphaBounds8(world);
    case kDepth16: return AlphaBounds16(world);
    case kDepthFloat: return AlphaBoundsFloat(world);
    default: return PixelRect{0, 0, 0, 0};
    }
}

PixelRect HolderAlphaBounds(const WorldHolder* holder, uint32_t depth)
{
    // A missing holder or world also gives the empty rectangle.
    if (holder == nullptr || holder->world == nullptr) return PixelRect{0, 0, 0, 0};
    return AlphaBoundsForDepth(depth, holder->world);
}

PF_Err GetWorldDepth(PF_InData* in_data, PF_OutData* out_data, const PF_EffectWorld* world,
                     uint32_t* depth)
{
    // The suite is taken for this call alone and released on every path, including when it was not
    // provided.
    OneShotSuite suite(in_data, out_data, kPFWorldSuite, kPFWorldSuiteVersion2);
    if (suite.get() == nullptr) {
        suite.Release();
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    // A null world gives a bad-parameter error without a query.
    PF_Err err = PF_Err_BAD_CALLBACK_PARAM;
    if (world != nullptr) {
        PF_PixelFormat format = PF_PixelFormat_INVALID;
        err = suite.as<PF_WorldSuite2>()->PF_GetPixelFormat(world, &format);
        // *depth is written only for the three known formats; any other format leaves it as the
        // caller set it.
        if (format == PF_PixelFormat_ARGB32) *depth = kDepth8;
        else if (format == PF_PixelFormat_ARGB64) *depth = kDepth16;
        else if (format == PF_PixelFormat_ARGB128) *depth = kDepthFloat;
    }
    const PF_Err release_err = suite.Release();
    // The query's error wins; the release's error is reported only when the query succeeded.
    if (err == PF_Err_NONE) err = release_err;
    return err;
}

}  // namespace Ombrix
