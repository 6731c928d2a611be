// The smart pre-render and smart render callbacks: layer check-outs are
// recorded at pre-render and served as worlds at smart render.
#include <algorithm>

#include "state.h"

namespace hostemu::detail {

namespace {

// Gives the overlap of two rectangles whose right and bottom edges are exclusive. When they only
// touch or do not meet, the result is the all-zero rectangle.
PF_LRect Intersect(const PF_LRect& a, const PF_LRect& b)
{
    PF_LRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return PF_LRect{0, 0, 0, 0};
    return r;
}

// Records one layer check-out and is accepted only during smart pre-render. The time is what_time
// / time_scale seconds, so 30 at scale 30 is 1.0 s; the time-step argument is ignored.
PF_Err CheckoutLayer(PF_ProgPtr ref, PF_ParamIndex index, A_long checkout_id,
                     const PF_RenderRequest* req, A_long what_time, A_long, A_u_long time_scale,
                     PF_CheckoutResult* result)
{
    if (PF_Err err = g_host->faults.Hit(Fn::checkout_layer)) return err;
    CommandContext* ctx = Ctx(ref);
    if (!ctx || !ctx->inst || !ctx->checkouts || ctx->cmd != PF_Cmd_SMART_PRE_RENDER || !req ||
        !result || time_scale == 0)
        return PF_Err_BAD_CALLBACK_PARAM;
    if (index < 0 || size_t(index) >= g_host->params.size() ||
        g_host->params[size_t(index)].def.param_type != PF_Param_LAYER)
        return PF_Err_INVALID_INDEX;
    // A check-out id already used in this command is rejected.
    for (const PendingCheckout& p : *ctx->checkouts)
        if (p.checkout.checkout_id == checkout_id) return PF_Err_BAD_CALLBACK_PARAM;

    const double seconds = double(what_time) / double(time_scale);
    const Image* image = ctx->inst->LayerImage(index, seconds);
    const Downsample ds = ctx->downsample.AtLeastOne();
    *result = PF_CheckoutResult{};
    // With no layer image the result stays all zero, but the check-out is still recorded, so a
    // pixel check-out for it later returns no pixels.
    if (image && !image->empty()) {
        PF_LRect bounds{0, 0, DownsampledExtent(image->width(), ds.x),
                        DownsampledExtent(image->height(), ds.y)};
        // For layer 0 the instance's layer bounds replace the image size, divided by the
        // downsample factors with integer division.
        if (index == 0 && ctx->inst->layer_bounds) {
            const PF_LRect& b = *ctx->inst->layer_bounds;
            bounds = {b.left / ds.x, b.top / ds.y, b.right / ds.x, b.bottom / ds.y};
        }
        result->result_rect = Intersect(req->rect, bounds);
        result->max_result_rect = bounds;
        // Converted now, so that the smart render's time is the plug-in's.
        ctx->inst->Seen(*image, ctx->depth, ds);
    }
    PendingCheckout p;
    p.checkout = {index, checkout_id, *req, *result};
    p.time = seconds;
    ctx->checkouts->push_back(p);
    return PF_Err_NONE;
}

// Searches this command's check-outs by id. The pointer it returns stays valid only while the
// vector is not resized.
PendingCheckout* FindPending(CommandContext* ctx, A_long id)
{
    if (!ctx || !ctx->checkouts) return nullptr;
    for (PendingCheckout& p : *ctx->checkouts)
        if (p.checkout.checkout_id == id) return &p;
    return nullptr;
}

// Hands out the pixels of a pre-render check-out and is accepted only during smart render. Asking
// again for the same id returns the world made on the first call.
PF_Err CheckoutLayerPixels(PF_ProgPtr ref, A_long checkout_id, PF_EffectWorld** pixels)
{
    if (pixels) *pixels = nullptr;
    if (PF_Err err = g_host->faults.Hit(Fn::checkout_layer_pixels)) return err;
    CommandContext* ctx = Ctx(ref);
    if (!pixels || !ctx || ctx->cmd != PF_Cmd_SMART_RENDER) return PF_Err_BAD_CALLBACK_PARAM;
    PendingCheckout* p = FindPending(ctx, checkout_id);
    if (!p) return PF_Err_BAD_CALLBACK_PARAM;
    if (p->world) {
        *pixels = p->world->world;
        return PF_Err_NONE;
    }
    const Image* image = ctx->inst->LayerImage(p->checkout.index, p->time);
    if (!image || image->empty()) return PF_Err_NONE;   // no layer chosen: no pixels
    // The world covers the whole request; what lies beyond the layer is
    // transparent. Its origin is the request's top left.
    const PF_LRect r = p->checkout.request.rect;
    // The size is computed in 64 bits; an empty request, or one wider or taller than int, is
    // refused.
    const int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return PF_Err_BAD_CALLBACK_PARAM;
    const Image& seen = ctx->inst->Seen(*image, ctx->depth, ctx->downsample);
    // No initial fill is needed because BlitImage writes every pixel, transparent wherever the
    // layer has none.
    p->world = AllocWorld(int(w), int(h), ctx->depth, kNoFill, WorldAlloc::kHostLent,
                          "layer pixels of check-out " + std::to_string(checkout_id), &p->record);
    if (!p->world) return PF_Err_OUT_OF_MEMORY;
    p->record.origin_x = r.left;
    p->record.origin_y = r.top;
    BlitImage(seen, r.left, r.top, &p->record, int(w), int(h));
    *pixels = &p->record;
    return PF_Err_NONE;
}

// Returns the host's output world and is accepted only during smart render.
PF_Err CheckoutOutput(PF_ProgPtr ref, PF_EffectWorld** output)
{
    if (output) *output = nullptr;
    if (PF_Err err = g_host->faults.Hit(Fn::checkout_output)) return err;
    CommandContext* ctx = Ctx(ref);
    if (!output || !ctx || ctx->cmd != PF_Cmd_SMART_RENDER || !ctx->output)
        return PF_Err_BAD_CALLBACK_PARAM;
    *output = ctx->output->world;
    return PF_Err_NONE;
}

}  // namespace

// Each callback in the host's slot; the ones the plug-ins never call stay
// empty.
const PF_PreRenderCallbacks kPreRenderCallbacks = {CheckoutLayer, {}};
// Only pixel check-out and output check-out are filled; the middle slot stays empty.
const PF_SmartRenderCallbacks kSmartRenderCallbacks = {CheckoutLayerPixels, {}, CheckoutOutput};

}  // namespace hostemu::detail
