// A plug-in built from the framework exactly like the real four, with a
// small table of every common kind and a render body that inverts colours
// in a pixel job, so that the whole road can be driven through a host.
#include <new>
#include <stdexcept>

#include "framework/entry/plugin_exports.h"
#include "framework/params/param_streams.h"
#include "framework/pixels/iterate_job.h"
#include "framework/render/render_checks.h"
#include "framework/render/render_context.h"
#include "test_plugin_identity.h"
#include "test_probe.h"

// The one probe the tests read, exported with C linkage so its symbol name is not mangled; every
// handler below writes its counters and last-seen values into it.
extern "C" OMBRIX_EXPORT Ombrix::testing::TestProbe OmbrixTestProbe;
Ombrix::testing::TestProbe OmbrixTestProbe;

namespace Ombrix::testing {
namespace {

// Builds one table record at compile time; the slider range is always set equal to the hard range,
// and both default to SlotNone() when not given.
template <size_t N>
constexpr ParamSpec Record(const char (&name)[N], ParamKind kind, uint32_t index, ParamSlot dflt,
                           ParamSlot min = SlotNone(), ParamSlot max = SlotNone())
{
    // N counts the literal's terminating zero, so "Texture" gives N = 8, and the loop copies that
    // zero along with the letters.
    static_assert(N <= 32);
    ParamSpec spec{};
    for (size_t k = 0; k < N; ++k) spec.name[k] = name[k];
    spec.kind = kind;
    spec.host_index = index;
    spec.dflt = dflt;
    spec.min = min;
    spec.max = max;
    spec.slider_min = min;
    spec.slider_max = max;
    return spec;
}

// Record k here is the host parameter k + 1, so ParamsSetup's kTable[k] and RenderBody's
// records[k] refer to the same parameter: records[0] is Invert, records[2] is Tint, records[6] is
// Mode; Mode's range of 1 to 5 covers the values 3, 4 and 5 that RenderBody acts on.
constexpr ParamSpec kTable[kProbeRecords] = {
    Record("Invert", kParamCheckbox, 1, SlotBool(true)),
    Record("Level", kParamFloat, 2, SlotDouble(0.5), SlotDouble(0.0), SlotDouble(1.0)),
    Record("Tint", kParamColor, 3, SlotColor(1.0f, 0.5f, 0.0f)),
    Record("Spin", kParamAngle, 4, SlotDouble(90.5)),
    Record("Texture", kParamLayer, 5, SlotInt(0)),
    Record("Center", kParamPoint, 6, SlotPoint(50.0, 50.0)),
    Record("Mode", kParamPopup, 7, SlotInt(2), SlotInt(1), SlotInt(5)),
};

// Each construction, destruction and Clear of the preset cache is counted in the probe, so tests
// can check the cache slot's life.
struct TestCache {
    TestCache() { ++OmbrixTestProbe.caches_made; }
    ~TestCache() { ++OmbrixTestProbe.caches_destroyed; }
    void Clear() { ++OmbrixTestProbe.caches_cleared; }
};
constexpr PresetCacheOps kCacheOps = MakePresetCacheOps<TestCache>();

// Adds the seven parameters in table order; each Add runs only while every earlier one succeeded,
// so the first error is the one returned.
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[], PF_EffectWorld*)
{
    PF_Err err = PF_Err_NONE;
    PF_ParamDef def{};
    // Resets the single shared definition before each Add, so no field set for one parameter
    // carries into the next.
    auto next = [&]() -> PF_ParamDef& {
        def = PF_ParamDef{};
        return def;
    };
    if (!err) err = AddCheckboxParam(in_data, next(), kTable[0], "On");
    if (!err) err = AddFloatSliderParam(in_data, next(), kTable[1], 2);
    if (!err) err = AddColorParam(in_data, next(), kTable[2]);
    if (!err) err = AddAngleParam(in_data, next(), kTable[3]);
    if (!err) err = AddLayerParam(in_data, next(), kTable[4]);
    if (!err) err = AddPointParam(in_data, next(), kTable[5], false);
    // Five '|'-separated labels for popup values 1 to 5; "Three", "Fail" and "Poll anywhere" are
    // the values 3, 4 and 5 that RenderBody handles.
    if (!err) err = AddPopupParam(in_data, next(), kTable[6], "One|Two|Three|Fail|Poll anywhere");
    // Seven added parameters plus the host's input layer at index 0; this is set even when an Add
    // failed.
    out_data->num_params = 8;
    if (!err) err = RenameOptionsButton(in_data, out_data, "Refresh");
    return err;
}

// Kind 3 throws a bare long holding a host error code rather than an exception object; kinds
// outside 1 to 3 return without throwing.
void ThrowAsAsked(int kind)
{
    switch (kind) {
    case 1: throw std::bad_alloc();
    case 2: throw std::runtime_error("asked to");
    case 3: throw static_cast<long>(PF_Err_BAD_CALLBACK_PARAM);
    default: return;
    }
}

// Reaches the return only when throw_kind asks for no throw.
PF_Err Throwing(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_EffectWorld*)
{
    ThrowAsAsked(OmbrixTestProbe.throw_kind);
    return PF_Err_NONE;
}

// Hides Level and disables Tint while Invert is off; reads Level and the
// texture layer through their streams.
PF_Err UpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                      PF_EffectWorld* output)
{
    // Checked before anything is counted, so a throwing update leaves ui_updates and the other
    // fields untouched.
    if (OmbrixTestProbe.throw_kind != 0) return Throwing(in_data, out_data, params, output);
    TestProbe& probe = OmbrixTestProbe;
    ++probe.ui_updates;
    // The lock is needed only long enough to copy plugin_id; on a null lock the function returns
    // without unlocking.
    auto* global = static_cast<GlobalData*>(in_data->utils->host_lock_handle(in_data->global_data));
    if (global == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    const uint32_t id = global->plugin_id;
    in_data->utils->host_unlock_handle(in_data->global_data);

    AEGP_SuiteHandler suites(in_data->pica_basicP);
    ScopedEffect effect(id, in_data, &suites);
    PF_Err err = effect.Open();
    // params[1] is Invert, host index 1 in kTable.
    const bool invert = params[1]->u.bd.value != 0;
    if (!err) err = SetParamsVisible(id, in_data, &suites, effect.Get(), {2}, invert);
    if (!err) err = SetParamsDisabled(in_data, &suites, params, {3}, !invert);
    if (!err) {
        // level_constant is stored even when OpenDouble failed.
        StreamReader reader(id, in_data, &suites, &probe.level);
        err = reader.OpenDouble(effect.Get(), 2);
        probe.level_constant = reader.constant();
    }
    if (!err) {
        // The cached value is built even if opening the Texture stream failed, but Get runs only
        // on success, at the current time in layer time.
        ScopedStream stream(id, in_data, &suites);
        err = stream.OpenByIndex(effect.Get(), 5);
        CachedStreamValue layer(id, in_data, &suites, stream.Get());
        const A_Time time{in_data->current_time, in_data->time_scale};
        if (!err) err = layer.Get(time, AEGP_LTimeMode_LayerTime, false, &probe.texture_layer);
    }
    // Stored on success and on failure alike.
    probe.ui_err = err;
    return err;
}

// The user-changed handler only throws when asked; the trailing pointer is ignored.
PF_Err ThrowingChanged(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_EffectWorld* output, void*)
{
    return Throwing(in_data, out_data, params, output);
}

// Output = input with its colour inverted (alpha kept), or copied.
class InvertJob : public DepthStripeJob<InvertJob> {
public:
    InvertJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth,
              PF_EffectWorld* input, PF_EffectWorld* output, bool invert, bool poll_anywhere)
        : DepthStripeJob(in_data, suites, depth, input, output, nullptr), invert_(invert),
          poll_anywhere_(poll_anywhere) {}

    // Dealt out once per host thread however small the layer, as a job that
    // cannot tell its work is: the road's tests watch every host thread at
    // work on a small layer.
    int64_t WorkPixels() const override { return -1; }

    // Runs once per stripe, possibly on several host threads at once, hence the atomic stripe
    // counter; the job's throw is raised only on stripes where polls is false.
    template <class Traits>
    PF_Err Body(const PixelRect& stripe, bool polls)
    {
        ++OmbrixTestProbe.stripes;
        if (!polls) ThrowAsAsked(OmbrixTestProbe.job_throw_kind);
        // Mode 5 breaks the host's rule on purpose: abort from every call.
        if (poll_anywhere_)
            if (PF_Err err = PollAbort(in_data)) return err;
        using Pixel = typename Traits::Pixel;
        // Output pixels beyond the input's width or height start as a zeroed Pixel, so with Invert
        // on they come out at full scale in colour with zero alpha.
        for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
            Pixel* out = RowOf<Traits>(output, y);
            const bool row_in = y < input->height;
            for (int32_t x = stripe.left; x < stripe.right; ++x) {
                Pixel p{};
                if (row_in && x < input->width) p = RowOf<Traits>(input, y)[x];
                if (invert_) {
                    // Only red, green and blue are inverted; alpha passes through unchanged.
                    const auto full = typename Traits::Channel(Traits::kFullScale);
                    p.red = full - p.red;
                    p.green = full - p.green;
                    p.blue = full - p.blue;
                }
                out[x] = p;
            }
        }
        return PF_Err_NONE;
    }

private:
    bool invert_;
    bool poll_anywhere_;
};

// The context is copied into the probe before any check, so even renders without worlds, or
// failing ones, are recorded.
PF_Err RenderBody(EffectRenderContext& context)
{
    TestProbe& probe = OmbrixTestProbe;
    ++probe.renders;
    probe.depth = context.depth;
    probe.thread_count = context.thread_count;
    probe.downsample_x = context.downsample_x;
    for (uint32_t k = 0; k < kProbeRecords; ++k) probe.records[k] = context.records[k];
    // With either world missing there is nothing to write, and the render counts as a success.
    if (context.input.world() == nullptr || context.output.world() == nullptr)
        return PF_Err_NONE;
    if (context.records[6].value.i == 4) {
        // Mode 4: a failed render with a message for the user.
        PF_OutData* out_data = context.out_data;
        out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
        context.in_data->utils->ansi.sprintf(out_data->return_msg, "%s", "asked to fail");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    if (context.records[6].value.i == 3) {
        // Mode 3: the texture layer held for the render, and the output
        // filled with Tint through a world of the plug-in's own.
        SharedWorld texture;
        // The texture stays checked out until texture goes out of scope at the end of this block.
        PF_Err err = CheckoutLayerParam(context.in_data, &context.suites, 5,
                                        A_Time{context.current_time, context.time_scale}, texture);
        // Assigned before err is checked, so a failed checkout is recorded too.
        probe.texture_had_pixels = texture.world() != nullptr;
        SharedWorld temp;
        const PF_EffectWorld* out = context.output.world();
        if (!err)
            err = MakeNewWorld(context.in_data, context.out_data, &context.suites, context.depth,
                               out->width, out->height, true, temp);
        const ParamSlot& tint = context.records[2].value;
        if (!err)
            err = FillSharedWorld(context.in_data, temp,
                                  ArgbColor{1.0f, tint.rgb[0], tint.rgb[1], tint.rgb[2]});
        // Each step runs only if all earlier ones succeeded; the first error is returned.
        if (!err) err = CopySharedWorld(context.in_data, temp, context.output);
        return err;
    }
    // Every Mode other than 3 and 4 ends here; Mode 5 additionally makes each stripe poll for
    // abort.
    InvertJob job(context.in_data, &context.suites, context.depth, context.input.world(),
                  context.output.world(), context.records[0].value.b != 0,
                  context.records[6].value.i == 5);
    return job.Run(-1);
}

// Module-wide state handed to the framework through kPlugin.state.
ModuleState g_module;

}  // namespace

// The update handler reads streams and changes the interface, the user-changed handler only
// throws, and the four nullptr handlers are left out.
constexpr PluginDescription kPlugin{
    .identity = kTestPluginIdentity,
    .commands = CommandMask({0, 1, 3, 4, 5, 6, 8, 9, 13, 14, 23, 24}),
    .file_param_index = -1,
    .has_preset_cache = true,
    .cache_ops = &kCacheOps,
    .state = &g_module,
    .table = kTable,
    .table_count = kProbeRecords,
    .render_body = RenderBody,
    .params_setup = ParamsSetup,
    .user_changed_param = ThrowingChanged,
    .update_params_ui = UpdateParamsUI,
    .query_dynamic_flags = nullptr,
    .smart_pre_render = nullptr,
    .file_param_event = nullptr,
    .string_arb_callback = nullptr,
};

}  // namespace Ombrix::testing

// Placed after kPlugin and everything it points to, which are all defined above.
OMBRIX_PLUGIN_EXPORTS(Ombrix::testing::kPlugin)
