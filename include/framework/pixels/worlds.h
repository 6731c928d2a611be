// Host worlds and the holders that give back exactly what they took: worlds
// the host lends are given nothing back, a checked-out layer parameter is
// checked in, a created world is disposed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "host_sdk.h"
#include "framework/entry/suite_report.h"
#include "framework/pixels/pixel.h"

namespace Ombrix {

// Holders give back what they hold in their destructors, which cannot
// answer. A host error met there is kept by the innermost collector alive
// for the holder's in_data (the render's), whose command answers it when it
// has no error of its own; without a collector it is dropped.
class ReleaseErrors {
public:
    explicit ReleaseErrors(const PF_InData* in_data);
    ~ReleaseErrors();
    ReleaseErrors(const ReleaseErrors&) = delete;
    ReleaseErrors& operator=(const ReleaseErrors&) = delete;

    PF_Err first() const;
    static void Note(const PF_InData* in_data, PF_Err err);

private:
    const PF_InData* in_data_;
    PF_Err first_ = PF_Err_NONE;
};

// Holds a world the host lends for the render; gives nothing back.
class WorldHolder {
public:
    WorldHolder() = default;
    explicit WorldHolder(PF_EffectWorld* world) : world(world) {}
    virtual ~WorldHolder() = default;
    WorldHolder(const WorldHolder&) = delete;
    WorldHolder& operator=(const WorldHolder&) = delete;

    PF_EffectWorld* world = nullptr;
};

// Shared ownership of one holder; may be empty.
class SharedWorld {
public:
    SharedWorld() = default;
    explicit SharedWorld(std::shared_ptr<WorldHolder> holder) : holder_(std::move(holder)) {}

    PF_EffectWorld* world() const { return holder_ ? holder_->world : nullptr; }
    const WorldHolder* holder() const { return holder_.get(); }
    explicit operator bool() const { return holder_ != nullptr; }
    void Reset() { holder_.reset(); }

private:
    std::shared_ptr<WorldHolder> holder_;
};

// A layer parameter checked out at a time; checked back in when the holder
// goes.
class ScopedParamCheckout : public WorldHolder {
public:
    ScopedParamCheckout(PF_InData* in_data, AEGP_SuiteHandler* suites);
    ~ScopedParamCheckout() override;

    // The world is the layer's pixels, or null when the layer has none.
    PF_Err Checkout(int32_t index, const A_Time& time);

    PF_InData* in_data;
    AEGP_SuiteHandler* suites;
    PF_ParamDef param{};

private:
    bool checked_out_ = false;
};

// A world the plug-in makes; disposed when the holder goes.
class ScopedWorld : public WorldHolder {
public:
    ScopedWorld(PF_InData* in_data, PF_OutData* out_data, AEGP_SuiteHandler* suites);
    ~ScopedWorld() override;

    // Makes the world once; a second call does nothing. At depth 2 a missing
    // "PF World Suite" 2 is reported, leaves a world without pixels and is
    // answered 516.
    PF_Err Create(uint32_t depth, int32_t width, int32_t height, bool clear_pixels = true);

    PF_InData* in_data;
    PF_OutData* out_data;
    AEGP_SuiteHandler* suites;
    uint32_t depth = 0;
    bool created = false;

private:
    std::unique_ptr<PF_EffectWorld> record_;
    // Depth 2: the suite the world was made and is disposed through.
    std::unique_ptr<OneShotSuite> float_suite_;
};

PF_Err CheckoutLayerPixels(PF_InData* in_data, PF_SmartRenderExtra* extra, SharedWorld& out);
PF_Err CheckoutOutput(PF_InData* in_data, PF_SmartRenderExtra* extra, SharedWorld& out);
// out takes the new holder only on success.
PF_Err CheckoutLayerParam(PF_InData* in_data, AEGP_SuiteHandler* suites, int32_t index,
                          const A_Time& time, SharedWorld& out);
PF_Err MakeNewWorld(PF_InData* in_data, PF_OutData* out_data, AEGP_SuiteHandler* suites,
                    uint32_t depth, int32_t width, int32_t height, bool clear_pixels,
                    SharedWorld& out);

// Copies and fills never write outside the destination world: rectangles
// are clipped to the worlds first, and nothing is asked of the host when
// nothing is left or a world has no pixels.
PF_Err CopyWorld(PF_InData* in_data, PF_EffectWorld* src, PF_EffectWorld* dst);
PF_Err CopyWorldRect(PF_InData* in_data, PF_EffectWorld* src, PF_EffectWorld* dst,
                     const PixelRect& src_rect, const PixelRect& dst_rect);
PF_Err CopySharedWorld(PF_InData* in_data, const SharedWorld& src, const SharedWorld& dst);
PF_Err CopySharedWorldRect(PF_InData* in_data, const SharedWorld& src, const SharedWorld& dst,
                           const PixelRect& src_rect, const PixelRect& dst_rect);
PF_Err FillSharedWorld(PF_InData* in_data, const SharedWorld& world, const ArgbColor& color);

// Clipping a copy: the source rectangle to the source world, the
// destination to the destination world; when both have one size the two
// are cut together so that pixel correspondence is kept. False when
// nothing is left.
bool ClipCopyRects(const PF_EffectWorld& src, const PF_EffectWorld& dst, PixelRect& src_rect,
                   PixelRect& dst_rect);

PixelRect HolderAlphaBounds(const WorldHolder* holder, uint32_t depth);
PixelRect AlphaBoundsForDepth(uint32_t depth, const PF_EffectWorld* world);

// Runs worker() on any number of threads at once (none at all is allowed)
// and returns when every call has returned. most: how many calls the work
// can keep busy at once; calls beyond it find nothing left and return, so
// a host's threads need not wake for them.
using SharedWorkers = std::function<void(int32_t most, const std::function<void()>& worker)>;

// The same box with the rows shared out: bands of band_rows rows are taken
// by the threads and by this thread, which finishes whatever they left. A
// band_rows of 0 picks the band height and scans small worlds on this
// thread alone, as it does without threads.
PixelRect AlphaBoundsForDepth(uint32_t depth, const PF_EffectWorld* world,
                              const SharedWorkers& threads, int32_t band_rows = 0);

// Depth 0, 1 or 2 from the world's pixel format; other formats leave depth
// as it was.
PF_Err GetWorldDepth(PF_InData* in_data, PF_OutData* out_data, const PF_EffectWorld* world,
                     uint32_t* depth);

}  // namespace Ombrix
