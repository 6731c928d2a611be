// The parameter registry (filled by add_param), each instance's values
// (constant or keyframed) and parameter check-out and check-in.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ae_custom_ui.h"
#include "state.h"

namespace hostemu {

Value Value::Number(double v)
{
    Value r;
    r.number = v;
    return r;
}
Value Value::Point(double x, double y)
{
    Value r;
    r.x = x;
    r.y = y;
    return r;
}
Value Value::Color(uint8_t red, uint8_t green, uint8_t blue)
{
    Value r;
    // The alpha channel is always 255, so colours built here are opaque.
    r.color = {255, red, green, blue};
    return r;
}
Value Value::Layer(Image image)
{
    Value r;
    // The image sits behind a shared pointer to const, so copies of a Value share one image.
    r.layer = std::make_shared<const Image>(std::move(image));
    return r;
}
Value Value::NoLayer() { return Value{}; }
Value Value::Text(std::string text)
{
    Value r;
    r.text = std::move(text);
    return r;
}

namespace detail {

namespace {

// Degrees or pixels to 16.16, rounding half away from zero, saturated.
PF_Fixed ToFixed(double v)
{
    // NaN gives 0 and results saturate at about ±32768. A value of 1.5 gives 98304; an f of -2.5
    // rounds to -3.
    if (std::isnan(v)) return 0;
    const double f = v * 65536.0;
    if (f >= 2147483647.0) return INT32_MAX;
    if (f <= -2147483648.0) return INT32_MIN;
    return PF_Fixed(f < 0 ? f - 0.5 : f + 0.5);
}

A_long ToLong(double v)
{
    // Saturates instead of overflowing; otherwise rounds to nearest with halves away from zero.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return A_long(std::lround(v));
}

// For example, a = 10, b = 20 and t = 0.25 give 12.5, which rounds to 13; b - a may go negative
// because it is computed as int.
uint8_t Lerp8(uint8_t a, uint8_t b, double t) { return uint8_t(std::lround(a + (b - a) * t)); }

bool Interpolates(PF_ParamType type)
{
    switch (type) {
    case PF_Param_SLIDER: case PF_Param_FIX_SLIDER: case PF_Param_ANGLE: case PF_Param_COLOR:
    case PF_Param_POINT: case PF_Param_FLOAT_SLIDER:
        return true;
    default:
        return false;
    }
}

const ParamInfo* Info(int index)
{
    // Gives null when no host exists or the index is outside the registry.
    if (!g_host || index < 0 || size_t(index) >= g_host->params.size()) return nullptr;
    return &g_host->params[size_t(index)];
}

// Restores the text pointers that the registry keeps as strings.
void RestoreTexts(const ParamInfo& info, PF_ParamDef* def)
{
    // AddParam clears these pointers in the stored def. Each filled def therefore points into the
    // registry's own strings, which stay valid only while that ParamInfo is unchanged.
    if (info.def.param_type == PF_Param_POPUP) def->u.pd.u.namesptr = info.popup_names.c_str();
    if (info.def.param_type == PF_Param_CHECKBOX) def->u.bd.u.nameptr = info.checkbox_label.c_str();
}

}  // namespace

// Angles and points are stored as 16.16 and come out as doubles: an angle of 90 << 16 gives 90.0.
// Checkboxes become 0 or 1.
Value DefaultValue(const ParamInfo& info)
{
    const PF_ParamDef& d = info.def;
    Value v;
    switch (d.param_type) {
    case PF_Param_SLIDER: v.number = d.u.sd.value; break;
    case PF_Param_FLOAT_SLIDER: v.number = d.u.fs_d.value; break;
    case PF_Param_ANGLE: v.number = d.u.ad.value / 65536.0; break;
    case PF_Param_CHECKBOX: v.number = d.u.bd.value != 0; break;
    case PF_Param_POPUP: v.number = d.u.pd.value; break;
    case PF_Param_COLOR: v.color = d.u.cd.value; break;
    case PF_Param_POINT: v.x = d.u.td.x_value / 65536.0; v.y = d.u.td.y_value / 65536.0; break;
    default: break;
    }
    return v;
}

// Starts from the registered def, so flags, ranges and the name come from add_param; only the
// value fields are then overwritten.
void FillDefValue(const ParamInfo& info, const Value& value, Downsample downsample,
                  PF_ParamDef* def)
{
    *def = info.def;
    RestoreTexts(info, def);
    const Downsample ds = downsample.AtLeastOne();
    switch (def->param_type) {
    case PF_Param_SLIDER: def->u.sd.value = ToLong(value.number); break;
    case PF_Param_FLOAT_SLIDER: def->u.fs_d.value = value.number; break;
    case PF_Param_ANGLE: def->u.ad.value = ToFixed(value.number); break;
    case PF_Param_CHECKBOX: def->u.bd.value = value.number != 0; break;
    case PF_Param_POPUP: def->u.pd.value = ToLong(value.number); break;
    case PF_Param_COLOR: def->u.cd.value = value.color; break;
    case PF_Param_POINT:
        // Points arrive in pixels of the layer at the current downsampling,
        // each axis by its own factor.
        def->u.td.x_value = ToFixed(value.x / ds.x);
        def->u.td.y_value = ToFixed(value.y / ds.y);
        break;
    case PF_Param_LAYER: {
        // Clears every field of the layer world except the default, so no pixel pointer is left
        // behind; CheckoutParam fills the world when an image exists.
        const A_long dephault = def->u.ld.dephault;
        std::memset(&def->u.ld, 0, sizeof def->u.ld);
        def->u.ld.dephault = dephault;
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Callbacks.

namespace {

PF_Err AddParam(PF_ProgPtr ref, PF_ParamIndex index, PF_ParamDefPtr def)
{
    if (PF_Err err = g_host->faults.Hit(Fn::add_param)) return err;
    CommandContext* ctx = Ctx(ref);
    // Parameters may be added only while PF_Cmd_PARAMS_SETUP runs.
    if (!ctx || ctx->cmd != PF_Cmd_PARAMS_SETUP || !def) return PF_Err_BAD_CALLBACK_PARAM;
    const int next = int(g_host->params.size());
    // Only -1 (append) or the next index is accepted. With three parameters registered, 3 and -1
    // pass and 2 fails.
    if (index != -1 && index != next) return PF_Err_INVALID_INDEX;
    // The test relies on the parameter type enumerators lying in one range, from LAYER to BUTTON.
    if (def->param_type < PF_Param_LAYER || def->param_type > PF_Param_BUTTON)
        return PF_Err_UNRECOGNIZED_PARAM_TYPE;
    ParamInfo info;
    info.index = next;
    info.def = *def;
    // The name array need not be NUL-terminated; strnlen stops at its size.
    info.name.assign(def->name, strnlen(def->name, sizeof def->name));
    if (def->param_type == PF_Param_POPUP) {
        if (def->u.pd.u.namesptr) info.popup_names = def->u.pd.u.namesptr;
        // Splitting on '|' yields at least one item. "A|B|C" gives three items, "A|" gives "A" and
        // "", and an empty list gives one empty item.
        size_t start = 0;
        for (;;) {
            size_t bar = info.popup_names.find('|', start);
            info.popup_items.push_back(info.popup_names.substr(start, bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        // The registry keeps only its copy of the list; RestoreTexts points checked-out defs back
        // at that copy.
        info.def.u.pd.u.namesptr = nullptr;
    }
    if (def->param_type == PF_Param_CHECKBOX) {
        if (def->u.bd.u.nameptr) info.checkbox_label = def->u.bd.u.nameptr;
        info.def.u.bd.u.nameptr = nullptr;
    }
    if (def->param_type == PF_Param_ARBITRARY_DATA && def->u.arb_d.dephault) {
        // The host keeps the default's handle from now on.
        g_host->arb_handles.push_back(def->u.arb_d.dephault);
        if (def->u.arb_d.value && def->u.arb_d.value != def->u.arb_d.dephault)
            g_host->arb_handles.push_back(def->u.arb_d.value);
    }
    g_host->params.push_back(std::move(info));
    return PF_Err_NONE;
}

PF_Err CheckoutParam(PF_ProgPtr ref, PF_ParamIndex index, A_long what_time, A_long,
                     A_u_long time_scale, PF_ParamDef* param)
{
    if (PF_Err err = g_host->faults.Hit(Fn::checkout_param)) return err;
    CommandContext* ctx = Ctx(ref);
    // A time_scale of 0 is rejected before it is used as a divisor.
    if (!ctx || !ctx->inst || !param || time_scale == 0) return PF_Err_BAD_CALLBACK_PARAM;
    const ParamInfo* info = Info(index);
    if (!info) return PF_Err_INVALID_INDEX;
    Effect::State& inst = *ctx->inst;
    // For example, what_time 45 at time_scale 30 reads the value at 1.5 seconds.
    const double seconds = double(what_time) / double(time_scale);
    const Value value = inst.ValueAt(index, seconds);
    FillDefValue(*info, value, ctx->downsample, param);
    if (info->def.param_type == PF_Param_ARBITRARY_DATA)
        param->u.arb_d.value = inst.params[size_t(index)].arb;
    ParamCheckout co{&inst, param, index, nullptr};
    if (info->def.param_type == PF_Param_LAYER) {
        // Index 0 is always the effect's input layer; other layer parameters take the image from
        // their value.
        const Image* image = index == 0 ? &inst.input_layer : value.layer.get();
        // A missing or empty image leaves u.ld zeroed. The checkout is still recorded, with no
        // layer world.
        if (image && !image->empty()) {
            // Seen is given the command's depth and downsampling, and its result sets the world's
            // size.
            const Image& seen = inst.Seen(*image, ctx->depth, ctx->downsample);
            WorldAlloc* a = AllocWorld(seen.width(), seen.height(), ctx->depth, kNoFill,
                                       WorldAlloc::kHostLent,
                                       "layer of parameter " + std::to_string(index), &param->u.ld);
            // On failure the checkout is not recorded, so a later check-in of this def reports a
            // problem.
            if (!a) return PF_Err_OUT_OF_MEMORY;
            BlitImage(seen, 0, 0, &param->u.ld, seen.width(), seen.height());
            // AllocWorld wrote into u.ld, so the registered default is put back afterwards.
            param->u.ld.dephault = info->def.u.ld.dephault;
            co.layer_world = &param->u.ld;
        }
    }
    // The lock guards only the shared checkout list; everything above works on the caller's own
    // def.
    std::lock_guard<std::mutex> lock(g_host->mutex);
    g_host->param_checkouts.push_back(co);
    return PF_Err_NONE;
}

PF_Err CheckinParam(PF_ProgPtr ref, PF_ParamDef* param)
{
    if (PF_Err err = g_host->faults.Hit(Fn::checkin_param)) return err;
    if (!param) return PF_Err_BAD_CALLBACK_PARAM;
    ParamCheckout found{};
    bool have = false;
    {
        std::lock_guard<std::mutex> lock(g_host->mutex);
        auto& list = g_host->param_checkouts;
        // A def is matched first by the address given to checkout_param.
        auto it = std::find_if(list.begin(), list.end(), [&](const ParamCheckout& c) { return c.def == param; });
        if (it == list.end() && param->param_type == PF_Param_LAYER && param->u.ld.data) {
            // A copy of the checked-out record: match its pixels.
            it = std::find_if(list.begin(), list.end(), [&](const ParamCheckout& c) {
                return c.layer_world && c.layer_world->data == param->u.ld.data;
            });
        }
        if (it != list.end()) {
            found = *it;
            have = true;
            // Each entry is consumed once, so checking in the same def twice fails the second
            // time.
            list.erase(it);
        }
    }
    if (!have) {
        g_host->Problem("checkin_param of a parameter that is not checked out");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    if (found.layer_world) {
        if (WorldAlloc* a = FindWorld(found.layer_world)) FreeWorld(a);
        // The world is freed and its pointer cleared, so the def no longer reaches the freed
        // pixels.
        param->u.ld.data = nullptr;
    }
    return PF_Err_NONE;
}

PF_Err RegisterUi(PF_ProgPtr ref, PF_CustomUIInfo* info)
{
    if (PF_Err err = g_host->faults.Hit(Fn::register_ui)) return err;
    if (!info) return PF_Err_BAD_CALLBACK_PARAM;
    // The last registration wins; the counter records how many calls were made.
    g_host->custom_ui_info = *info;
    ++g_host->custom_ui_registrations;
    return PF_Err_NONE;
}

}  // namespace

PF_Err AbortCallback(PF_ProgPtr ref);
// Callbacks not set here stay null from value-initialisation.
const PF_InteractCallbacks kInteractCallbacks = [] {
    PF_InteractCallbacks c{};
    c.checkout_param = CheckoutParam;
    c.checkin_param = CheckinParam;
    c.add_param = AddParam;
    c.abort = AbortCallback;
    c.register_ui = RegisterUi;
    return c;
}();

}  // namespace detail

// ---------------------------------------------------------------------------
// Values of an instance.

Value Effect::State::ValueAt(int index, double seconds) const
{
    const ParamInfo& info = host->params[size_t(index)];
    const detail::ParamState& ps = params[size_t(index)];
    Value v;
    // With no keyframes the constant is used. Times before the first key or after the last take
    // that key's value.
    if (ps.keys.empty()) {
        v = ps.constant;
    } else if (seconds <= ps.keys.front().time) {
        v = ps.keys.front().value;
    } else if (seconds >= ps.keys.back().time) {
        v = ps.keys.back().value;
    } else {
        // Keys must be sorted by time. The search starts at 1 because seconds is past the first
        // key, and it stops before the end because the last key lies later. Keys at 0, 1 and 2
        // with seconds = 1.5 give k = 2.
        size_t k = 1;
        while (ps.keys[k].time < seconds) ++k;
        const detail::Keyframe& a = ps.keys[k - 1];
        const detail::Keyframe& b = ps.keys[k];
        if (!detail::Interpolates(info.def.param_type)) {
            // The search leaves b.time >= seconds, so b is chosen only when the time falls exactly
            // on it.
            v = seconds >= b.time ? b.value : a.value;   // held until the next keyframe
        } else {
            // t lies in (0, 1). Copying a first keeps its layer and text, which are not blended.
            const double t = (seconds - a.time) / (b.time - a.time);
            v = a.value;
            v.number = a.value.number + (b.value.number - a.value.number) * t;
            v.x = a.value.x + (b.value.x - a.value.x) * t;
            v.y = a.value.y + (b.value.y - a.value.y) * t;
            v.z = a.value.z + (b.value.z - a.value.z) * t;
            v.color = {detail::Lerp8(a.value.color.alpha, b.value.color.alpha, t),
                       detail::Lerp8(a.value.color.red, b.value.color.red, t),
                       detail::Lerp8(a.value.color.green, b.value.color.green, t),
                       detail::Lerp8(a.value.color.blue, b.value.color.blue, t)};
        }
    }
    // The default percentage overrides even keyed values. An x_dephault of 50 << 16 on a 1920-wide
    // layer gives 0.5 * 1920 = 960.
    if (info.def.param_type == PF_Param_POINT && ps.point_is_default) {
        // Point defaults are whole percentages of the layer.
        v.x = info.def.u.td.x_dephault / 65536.0 / 100.0 * input_layer.width();
        v.y = info.def.u.td.y_dephault / 65536.0 / 100.0 * input_layer.height();
    }
    return v;
}

}  // namespace hostemu
