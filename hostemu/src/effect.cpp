// One applied effect instance: its values and its commands, the smart
// render road among them.
#include <algorithm>
#include <cstring>

#include "hostemu/sample_layer.h"
#include "arbitrary.h"
#include "state.h"

namespace hostemu {

using namespace detail;

// The state is linked to the host before ResetParams runs, because ResetParams reads host->params;
// the input layer starts as an 8-bit sample image.
Effect::Effect(Host& host) : host_(host), state_(std::make_unique<State>())
{
    Host::State& h = host.state();
    state_->host = &h;
    state_->layer.inst = state_.get();
    state_->input_layer = MakeSampleLayer(Depth::k8);
    state_->ResetParams();
}

// Arbitrary values are disposed through the plug-in before params is overwritten, since their
// handles live in it; every parameter then gets its default value and interface definition, and
// arbitrary values are made again last.
void Effect::State::ResetParams()
{
    seen_cache.clear();
    DisposeArbValues(*this);
    params.assign(host->params.size(), ParamState{});
    for (size_t i = 0; i < host->params.size(); ++i) {
        ParamState& ps = params[i];
        ps.constant = DefaultValue(host->params[i]);
        FillDefValue(host->params[i], ps.constant, 1, &ps.ui_def);
    }
    MakeArbValues(*this);
}

Effect::~Effect() = default;

const Image* Effect::State::LayerImage(int index, double seconds) const
{
    // Index 0 is the input layer; any index outside params gives null.
    if (index == 0) return &input_layer;
    if (index < 0 || size_t(index) >= params.size()) return nullptr;
    const ParamState& ps = params[size_t(index)];
    // Layers hold their value: find the keyframe in force without copying.
    const Value* v = &ps.constant;
    // The first keyframe is always taken and each later one whose time has been reached replaces
    // it, so before the first key its value holds: keys at 1 and 3 give key 1 at time 0 or 2 and
    // key 3 at time 5; with no keys the constant is used.
    for (const Keyframe& k : ps.keys)
        if (k.time <= seconds || v == &ps.constant) v = &k.value;
    // Null when the value in force carries no layer.
    return v->layer.get();
}

const Image& Effect::State::Seen(const Image& image, Depth depth, Downsample downsample)
{
    // Entries are keyed by the image's address, so anything that changes or replaces an image must
    // clear the cache, as the setters here do; a returned reference stays valid until then.
    auto key = std::make_tuple(&image, depth, downsample);
    auto it = seen_cache.find(key);
    if (it == seen_cache.end())
        it = seen_cache.emplace(key, image.ConvertTo(depth).Downsampled(downsample)).first;
    return it->second;
}

void Effect::SetInputLayer(Image image)
{
    // Cleared before the move because entries are keyed by the old image's address.
    state_->seen_cache.clear();
    state_->input_layer = std::move(image);
}

const Image& Effect::input_layer() const { return state_->input_layer; }
void Effect::SetLayerObjectType(AEGP_ObjectType type) { state_->object_type = type; }
void Effect::SetLayerBounds(std::optional<PF_LRect> bounds) { state_->layer_bounds = bounds; }

void Effect::SetValue(int index, const Value& value)
{
    ParamState& ps = state_->params.at(size_t(index));
    state_->seen_cache.clear();
    // An arbitrary value keeps its keyframes and constant untouched; on failure the problem is
    // reported and the old value stays.
    if (IsArbitrary(index)) {
        // The plug-in makes the value from its flat form, as from a project.
        if (PF_Err err = SetArbFromFlat(*state_, index, TextFlat(value.text)))
            state_->host->Problem("parameter " + std::to_string(index) +
                                  ": the plug-in made no value (error " + std::to_string(err) + ")");
        return;
    }
    // Dropping the keyframes puts the new constant in force at every time.
    ps.keys.clear();
    ps.constant = value;
    ps.point_is_default = false;
}

void Effect::SetKeyframe(int index, double seconds, const Value& value)
{
    ParamState& ps = state_->params.at(size_t(index));
    // Rejected before the cache is cleared, so a refused call changes nothing.
    if (IsArbitrary(index)) {
        state_->host->Problem("parameter " + std::to_string(index) +
                              ": arbitrary data takes no keyframes");
        return;
    }
    state_->seen_cache.clear();
    ps.point_is_default = false;
    // Keys stay sorted by time: with keys at 1 and 3, a key at 2 is inserted between them and a
    // key at 3 replaces that value.
    auto it = std::lower_bound(ps.keys.begin(), ps.keys.end(), seconds,
                               [](const Keyframe& k, double t) { return k.time < t; });
    if (it != ps.keys.end() && it->time == seconds) it->value = value;
    else ps.keys.insert(it, Keyframe{seconds, value});
}

PF_Err Effect::SetText(int index, const std::string& text)
{
    // Only arbitrary parameters take text; any other index gives a bad-parameter error.
    if (!IsArbitrary(index)) return PF_Err_BAD_CALLBACK_PARAM;
    state_->seen_cache.clear();
    return SetArbFromFlat(*state_, index, TextFlat(text));
}

PF_Err Effect::RoundTrip(int index)
{
    if (!IsArbitrary(index)) return PF_Err_BAD_CALLBACK_PARAM;
    return ArbRoundTrip(*state_, index);
}

bool Effect::IsKeyframed(int index) const { return !state_->params.at(size_t(index)).keys.empty(); }

Value Effect::ValueAt(int index, double seconds) const
{
    const ParamState& ps = state_->params.at(size_t(index));
    if (IsArbitrary(index)) {
        // Read through the plug-in's flat form.
        std::vector<uint8_t> flat;
        Value v;
        // The time is ignored; the text is empty when there is no value or flattening fails.
        if (ps.arb != nullptr && ArbFlatten(state_.get(), index, ps.arb, &flat) == PF_Err_NONE)
            v.text = FlatText(flat);
        return v;
    }
    return state_->ValueAt(index, seconds);
}

bool Effect::hidden(int index) const { return state_->params.at(size_t(index)).hidden; }
bool Effect::disabled(int index) const
{
    return (state_->params.at(size_t(index)).ui_def.ui_flags & PF_PUI_DISABLED) != 0;
}
const PF_ParamDef& Effect::ui_def(int index) const { return state_->params.at(size_t(index)).ui_def; }
PF_Handle Effect::sequence_data() const { return state_->sequence_data; }

PF_Err Effect::Send(PF_Cmd cmd, void* extra, PF_EffectWorld* output)
{
    CommandContext ctx;
    ctx.cmd = cmd;
    ctx.inst = state_.get();
    // The closure stores ctx.out.sequence_data as the instance's sequence data, replacing the
    // previous handle.
    return state_->host->Run(ctx, output, extra, [&] {
        // The host keeps whatever sequence data the plug-in hands back.
        state_->sequence_data = ctx.out.sequence_data;
    });
}

PF_Err Effect::SequenceSetup()
{
    PF_Err err = Send(PF_Cmd_SEQUENCE_SETUP);
    // Marked as set up even when the command failed.
    state_->sequence_set_up = true;
    return err;
}

PF_Err Effect::SequenceResetup() { return Send(PF_Cmd_SEQUENCE_RESETUP); }

PF_Err Effect::SequenceSetdown()
{
    CommandContext ctx;
    ctx.cmd = PF_Cmd_SEQUENCE_SETDOWN;
    ctx.inst = state_.get();
    // Its own context, so the closure clears the sequence data instead of keeping what the plug-in
    // left in out_data.
    return state_->host->Run(ctx, nullptr, nullptr, [&] {
        state_->sequence_data = nullptr;   // given back by the plug-in
        state_->sequence_set_up = false;
    });
}

PF_Err Effect::UpdateParamsUI() { return Send(PF_Cmd_UPDATE_PARAMS_UI); }

PF_Err Effect::UserChangedParam(int index)
{
    // Only the parameter index is set; every other field is zero.
    PF_UserChangedParamExtra extra{index};
    return Send(PF_Cmd_USER_CHANGED_PARAM, &extra);
}

PF_Err Effect::QueryDynamicFlags() { return Send(PF_Cmd_QUERY_DYNAMIC_FLAGS); }
PF_Err Effect::DoDialog() { return Send(PF_Cmd_DO_DIALOG); }

PF_Err Effect::Render(const RenderSettings& settings, Image* output, RenderInfo* info)
{
    Host::State& h = *state_->host;
    RenderInfo local;
    RenderInfo& ri = info ? *info : local;
    ri = RenderInfo{};
    // The downsample is at least one on each axis; the layer's downsampled size is the default
    // request.
    const Downsample ds = settings.downsample.AtLeastOne();
    const Image& layer = state_->input_layer;
    const A_long lw = DownsampledExtent(layer.width(), ds.x);
    const A_long lh = DownsampledExtent(layer.height(), ds.y);

    PF_RenderRequest request{};
    request.rect = settings.request.value_or(PF_LRect{0, 0, lw, lh});
    request.field = PF_Field_FRAME;
    request.channel_mask = PF_ChannelMask_ARGB;
    const A_short bitdepth = A_short(settings.depth);

    // Filled through the checkout callbacks in the pre-render and shared with the render; the
    // worlds it holds are freed inside the render command.
    std::vector<PendingCheckout> checkouts;
    PF_PreRenderInput pre_in{};
    pre_in.output_request = request;
    pre_in.bitdepth = bitdepth;
    PF_PreRenderOutput pre_out{};
    PF_PreRenderCallbacks pre_cb = kPreRenderCallbacks;
    PF_PreRenderExtra pre_extra{&pre_in, &pre_out, &pre_cb};

    // Gives the pre-render data back to the plug-in, during the command in
    // which the host is done with it.
    auto release_pre_render = [&](CommandContext& ctx) {
        if (pre_out.delete_pre_render_data_func && pre_out.pre_render_data) {
            h.current = &ctx;
            pre_out.delete_pre_render_data_func(pre_out.pre_render_data);
        }
        h.pending_pre_render = nullptr;
    };

    CommandContext pre;
    pre.cmd = PF_Cmd_SMART_PRE_RENDER;
    pre.inst = state_.get();
    pre.depth = settings.depth;
    pre.time = settings.time;
    pre.downsample = ds;
    pre.checkouts = &checkouts;
    PF_Err err = h.Run(pre, nullptr, &pre_extra, [&] {
        // Only a live handle is remembered as pending.
        if (IsLiveHandle(static_cast<PF_Handle>(pre_out.pre_render_data)))
            h.pending_pre_render = static_cast<PF_Handle>(pre_out.pre_render_data);
    });
    ri.pre_render_err = err;
    ri.pre_render = pre_out;
    for (const PendingCheckout& p : checkouts) ri.checkouts.push_back(p.checkout);
    // The output world: the plug-in's result or, when the host shows only
    // part of the layer, the request cut to that result; nothing when the
    // two do not meet.
    const PF_LRect& result = pre_out.result_rect;
    // With output_is_request, a request of 0,0,100,100 and a result of 10,10,200,50 give
    // 10,10,100,50; otherwise the result is used as it is.
    const PF_LRect r =
        settings.output_is_request
            ? PF_LRect{std::max(request.rect.left, result.left), std::max(request.rect.top, result.top),
                       std::min(request.rect.right, result.right),
                       std::min(request.rect.bottom, result.bottom)}
            : result;
    const bool empty = r.left >= r.right || r.top >= r.bottom;
    if (err != PF_Err_NONE || empty) {
        // No smart render follows: the data is given back in a command of
        // its own so that the release is checked like any other.
        if (pre_out.delete_pre_render_data_func && pre_out.pre_render_data) {
            // This context is checked after the release like any command, and h.current is cleared
            // after the check.
            CommandContext done;
            done.cmd = PF_Cmd_SMART_RENDER;
            done.inst = state_.get();
            h.FillInData(done);
            h.current = &done;
            release_pre_render(done);
            h.CheckAfterCommand(done);
            h.current = nullptr;
        }
        h.pending_pre_render = nullptr;
        if (output) {
            *output = Image(0, 0, settings.depth);
            output->origin_x = r.left;
            output->origin_y = r.top;
        }
        return err;
    }

    // Worlds made from here on count towards the render's peak.
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        // The peak is reset to what is alive now, so it measures only this render.
        h.world_bytes_peak = h.world_bytes_alive;
    }
    const uint64_t bytes_before = h.world_bytes_alive;
    CommandContext ctx;
    ctx.cmd = PF_Cmd_SMART_RENDER;
    ctx.inst = state_.get();
    ctx.depth = settings.depth;
    ctx.time = settings.time;
    ctx.downsample = ds;
    ctx.checkouts = &checkouts;
    if (settings.smart_render) {
        // A caller's smart render stands in for the plug-in's entry point.
        ctx.entry_override = [&](PF_InData* in, PF_OutData* out, void* extra) {
            return settings.smart_render(in, out, static_cast<PF_SmartRenderExtra*>(extra));
        };
    }
    const int64_t ow = int64_t(r.right) - r.left, oh = int64_t(r.bottom) - r.top;
    PF_EffectWorld out_record{};
    // Both extents are positive here; one beyond the int range gets no world and ends as out of
    // memory.
    ctx.output = (ow <= INT32_MAX && oh <= INT32_MAX)
                     ? AllocWorld(int(ow), int(oh), settings.depth, kClear, WorldAlloc::kHostLent,
                                  "output world", &out_record)
                     : nullptr;
    if (!ctx.output) {
        CommandContext done;
        done.cmd = PF_Cmd_SMART_RENDER;
        done.inst = state_.get();
        h.FillInData(done);
        // Without an output world the pre-render data still goes back to the plug-in before the
        // error is returned.
        release_pre_render(done);
        h.current = nullptr;
        return PF_Err_OUT_OF_MEMORY;
    }
    // The origin places the output world in layer coordinates.
    out_record.origin_x = r.left;
    out_record.origin_y = r.top;
    PF_SmartRenderInput render_in{};
    render_in.output_request = request;
    render_in.bitdepth = bitdepth;
    render_in.pre_render_data = pre_out.pre_render_data;
    PF_SmartRenderCallbacks render_cb = kSmartRenderCallbacks;
    PF_SmartRenderExtra render_extra{&render_in, &render_cb};
    err = h.Run(ctx, nullptr, &render_extra, [&] {
        ri.smart_render_ms = h.last_entry_ms;
        release_pre_render(ctx);
        // Host-lent worlds go back now; their guard bytes are checked then.
        for (PendingCheckout& p : checkouts) {
            if (p.world) FreeWorld(p.world);
            p.world = nullptr;
        }
        if (output) {
            // Every row is copied: an output image of the same size keeps
            // its memory from the frame before.
            output->Reshape(int(ow), int(oh), settings.depth);
            output->origin_x = r.left;
            output->origin_y = r.top;
            // Only the image's own row length is copied, since the world's rows may be longer.
            const size_t bytes = output->rowbytes();
            for (int y = 0; y < int(oh); ++y)
                std::memcpy(output->row(y),
                            reinterpret_cast<uint8_t*>(out_record.data) + size_t(y) * out_record.rowbytes,
                            bytes);
        }
        // Freed inside the command, so its guard bytes are checked while the plug-in's command is
        // still current.
        FreeWorld(ctx.output);
        ctx.output = nullptr;
    });
    // Set whenever the smart render was sent, even if it returned an error.
    ri.rendered = true;
    {
        std::lock_guard<std::mutex> lock(h.mutex);
        // Bytes made during the render: 1000 alive before and a peak of 5000 give 4000; the min
        // keeps the difference from going below zero.
        ri.peak_world_bytes = h.world_bytes_peak - std::min(h.world_bytes_peak, bytes_before);
    }
    return err;
}

}  // namespace hostemu
