/*
 * Smart pre-render and smart render entry points. SmartPreRender snapshots the parameters into
 * pre-render data and widens the input request to the whole layer. It checks out the input, widens
 * the result for text and shape layers, and merges the rectangles into the output. SmartRender
 * locks the global data and builds parameter records from that snapshot. It then runs the render
 * through RunRenderEntry, which builds an EffectRenderContext and calls Run. GuardedRenderEntry is
 * the noexcept form of that call.
 */
#include "framework/render/smart_render.h"
#include "framework/entry/host_error_guard.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "framework/params/pre_render_snapshot.h"
#include "framework/render/render_context.h"
#include "memory/handle.h"
#include "host_sdk.h"

namespace Ombrix {

namespace {

// A handle locked for the length of the smart render.
class HandleLock {
public:
    // A null handle is never locked and leaves data null.
    HandleLock(const PF_HandleSuite1* handles, PF_Handle handle)
        : handles_(handles), handle_(handle)
    {
        if (handle_ != nullptr) data_ = handles_->host_lock_handle(handle_);
    }
    ~HandleLock()
    {
        // Unlocks only when the lock gave memory, so a failed lock is not paired with an unlock.
        if (data_ != nullptr) handles_->host_unlock_handle(handle_);
    }
    HandleLock(const HandleLock&) = delete;
    HandleLock& operator=(const HandleLock&) = delete;
    void* data() const { return data_; }

private:
    const PF_HandleSuite1* handles_;
    PF_Handle handle_;
    void* data_ = nullptr;
};

}  // namespace

void DeletePreRenderData(void* pre_render_data) noexcept
{
    delete[] static_cast<ParamSlot*>(pre_render_data);
}

void UniteRect(PF_LRect& target, const PF_LRect& rect)
{
    // An empty target takes the new rectangle whole; an empty new rectangle leaves the target
    // unchanged.
    if (FromHostRect(target).Empty()) {
        target = rect;
        return;
    }
    if (FromHostRect(rect).Empty()) return;
    target.left = std::min(target.left, rect.left);
    target.top = std::min(target.top, rect.top);
    target.right = std::max(target.right, rect.right);
    target.bottom = std::max(target.bottom, rect.bottom);
}

int32_t ScaledExtent(int32_t extent, const PF_RationalScale& scale)
{
    // A zero denominator counts as 1. The 64-bit product avoids overflow, and the division
    // truncates: 1921 at 1/2 gives 960.
    const int64_t den = scale.den == 0 ? 1 : int64_t(scale.den);
    const int64_t v = int64_t(extent) * int64_t(scale.num) / den;
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

void WidenToLayer(PF_LRect& rect, const PF_InData& in_data)
{
    // The rectangle only grows, so that it holds the layer's box from (0, 0) to its downsampled
    // size.
    rect.left = std::min(rect.left, 0);
    rect.top = std::min(rect.top, 0);
    rect.right = std::max(rect.right, ScaledExtent(in_data.width, in_data.downsample_x));
    rect.bottom = std::max(rect.bottom, ScaledExtent(in_data.height, in_data.downsample_y));
}

PF_Err SmartPreRender(const PluginDescription& plugin, PF_InData* in_data, PF_OutData* out_data,
                      PF_PreRenderExtra* extra)
{
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    PF_RenderRequest request = extra->input->output_request;

    // Unless Commit is reached, the snapshot's destructor disposes of the handle, so each early
    // return below drops it.
    PreRenderSnapshot snapshot(extra->output);
    PF_Err err = snapshot.Take(in_data, plugin.table, plugin.table_count);
    if (err != PF_Err_NONE) return err;

    WidenToLayer(request.rect, *in_data);
    request.preserve_rgb_of_zero_alpha = 1;
    // The flag goes with the widened request, since the input asked for can reach past the
    // requested output.
    extra->output->flags |= PF_RenderOutputFlag_RETURNS_EXTRA_PIXELS;

    PF_CheckoutResult checkout{};
    // Layer 0 is the effect's own input, checked out with the widened request at the current time.
    err = extra->cb->checkout_layer(in_data->effect_ref, 0, 0, &request, in_data->current_time,
                                    in_data->time_step, in_data->time_scale, &checkout);
    if (err != PF_Err_NONE) return err;
    PF_LRect result = checkout.result_rect;
    PF_LRect max_result = checkout.max_result_rect;

    AEGP_LayerH layer = nullptr;
    err = suites.PFInterfaceSuite1()->AEGP_GetEffectLayer(in_data->effect_ref, &layer);
    AEGP_ObjectType type = AEGP_ObjectType_NONE;
    if (err == PF_Err_NONE) err = suites.LayerSuite7()->AEGP_GetLayerObjectType(layer, &type);
    if (err != PF_Err_NONE) return err;

    // Text and shape layers report tight bounds: render the whole layer box.
    if ((type == AEGP_ObjectType_TEXT || type == AEGP_ObjectType_VECTOR) && !FromHostRect(result).Empty()) {
        WidenToLayer(result, *in_data);
        max_result.left = std::min(max_result.left, result.left);
        max_result.top = std::min(max_result.top, result.top);
        max_result.right = std::max(max_result.right, result.right);
        max_result.bottom = std::max(max_result.bottom, result.bottom);
    }
    // United rather than assigned, so rectangles already in the output are kept.
    UniteRect(extra->output->result_rect, result);
    UniteRect(extra->output->max_result_rect, max_result);

    snapshot.Commit();
    return PF_Err_NONE;
}

PF_Err SmartRender(const PluginDescription& plugin, PF_InData* in_data, PF_OutData* out_data,
                   PF_SmartRenderExtra* extra)
{
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    const PF_HandleSuite1* handles = suites.HandleSuite1();

    HandleLock global(handles, in_data->global_data);
    const auto* global_data = static_cast<const GlobalData*>(global.data());
    // Without global data or a pre-render snapshot there is nothing to render from.
    if (global_data == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    const auto* snapshot = static_cast<const ParamSlot*>(extra->input->pre_render_data);
    if (snapshot == nullptr) return PF_Err_BAD_CALLBACK_PARAM;

    HostHandle<ParamValue> records(in_data);
    PF_Err err = records.Allocate(plugin.table_count);
    if (err != PF_Err_NONE) return err;
    ParamValue* values = records.Lock();
    if (values == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    // Snapshot slots follow the table's order, one per entry; the host index and kind come from
    // the table.
    for (uint32_t k = 0; k < plugin.table_count; ++k) {
        values[k].host_index = plugin.table[k].host_index;
        values[k].kind = plugin.table[k].kind;
        values[k].value = snapshot[k];
    }
    return RunRenderEntry(plugin, global_data->plugin_id, in_data, out_data, extra, values, false);
}

PF_Err RunRenderEntry(const PluginDescription& plugin, uint32_t plugin_id, PF_InData* in_data,
                      PF_OutData* out_data, PF_SmartRenderExtra* extra, const ParamValue* records,
                      bool test_flag)
{
    EffectRenderContext context(plugin, plugin_id, in_data, out_data, extra, records, test_flag);
    // A plugin without state gets a null preset cache.
    context.preset_cache = plugin.state != nullptr ? plugin.state->preset_cache : nullptr;
    return context.Run();
}

}  // namespace Ombrix

namespace Ombrix {

PF_Err GuardedRenderEntry(const PluginDescription& plugin, uint32_t plugin_id, PF_InData* in_data,
                          PF_OutData* out_data, PF_SmartRenderExtra* extra,
                          const ParamValue* records, bool test_flag) noexcept
{
    // The call is noexcept, so the render runs inside GuardHostErrors, which returns its result.
    return GuardHostErrors([&] {
        return RunRenderEntry(plugin, plugin_id, in_data, out_data, extra, records, test_flag);
    });
}

}  // namespace Ombrix
