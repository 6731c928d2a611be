// The general plug-in layer as the plug-ins use it: effect references,
// the effect's layer, parameter streams with their values and interface
// flags, registration, the effect-window suites and the project.
#include <cstring>

#include "arbitrary.h"
#include "script.h"
#include "state.h"

namespace hostemu::detail {

// Declared here for GetProjectPath, which hands the project path to the plug-in as a memory handle
// of SIZE bytes and treats a null result as out of memory.
AEGP_MemHandle NewHostMemHandle(const void* data, uint64_t size, const char* what);

namespace {

// Each suite function first asks the fault table whether this call should fail, and returns that
// error before any argument is checked; functions that clear their out parameter do so above the
// macro, so a forced fault still leaves it null.
#define HOSTEMU_HIT(fn)                                       \
    if (PF_Err err = g_host->faults.Hit(Fn::fn)) return err;

// A wrong id is only reported; the call goes on and can still succeed, so a mismatch shows as a
// problem rather than as a changed result.
void CheckPluginId(AEGP_PluginID id, const char* fn)
{
    if (id != g_host->registered_id)
        g_host->Problem(std::string(fn) + ": plug-in id " + std::to_string(id) +
                        " is not the registered id " + std::to_string(g_host->registered_id));
}

// A handle counts as live only while its record is in effect_refs, so a disposed or made-up handle
// is refused instead of followed; the lookup takes the mutex because other calls change the set.
bool LiveEffect(AEGP_EffectRefH h)
{
    std::lock_guard<std::mutex> lock(g_host->mutex);
    return h && g_host->effect_refs.count(RecordOf(h));
}

// The same test for stream references, against the streams set.
bool LiveStream(AEGP_StreamRefH h)
{
    std::lock_guard<std::mutex> lock(g_host->mutex);
    return h && g_host->streams.count(RecordOf(h));
}

// --- PF Interface, Layer, Effect --------------------------------------------

PF_Err GetEffectLayer(PF_ProgPtr ref, AEGP_LayerH* layer)
{
    // The layer is a member of the instance, so the handle needs no disposal and stays valid as
    // long as the instance does.
    HOSTEMU_HIT(AEGP_GetEffectLayer)
    CommandContext* ctx = Ctx(ref);
    if (!layer || !ctx || !ctx->inst) return PF_Err_BAD_CALLBACK_PARAM;
    *layer = RefOf(&ctx->inst->layer);
    return PF_Err_NONE;
}

PF_Err GetNewEffectForEffect(AEGP_PluginID id, PF_ProgPtr ref, AEGP_EffectRefH* effect)
{
    // Cleared before the fault check so that every failure leaves the plug-in holding null.
    if (effect) *effect = nullptr;
    HOSTEMU_HIT(AEGP_GetNewEffectForEffect)
    CommandContext* ctx = Ctx(ref);
    if (!effect || !ctx || !ctx->inst) return PF_Err_BAD_CALLBACK_PARAM;
    CheckPluginId(id, "AEGP_GetNewEffectForEffect");
    // The record points at the instance, not at the command, so the reference outlives the call
    // that made it; it is owned by effect_refs until DisposeEffect deletes it.
    auto* e = new _AEGP_Effect{nullptr, ctx->inst};
    e->self = e;
    std::lock_guard<std::mutex> lock(g_host->mutex);
    g_host->effect_refs.insert(e);
    *effect = RefOf(e);
    return PF_Err_NONE;
}

PF_Err DisposeEffect(AEGP_EffectRefH effect)
{
    HOSTEMU_HIT(AEGP_DisposeEffect)
    {
        std::lock_guard<std::mutex> lock(g_host->mutex);
        // Erasing under the lock and deleting after it means a second dispose of the same handle
        // finds nothing and is reported, instead of deleting twice.
        if (!effect || g_host->effect_refs.erase(RecordOf(effect)) == 0) effect = nullptr;
    }
    if (!effect) {
        g_host->Problem("AEGP_DisposeEffect: not a live effect reference");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    delete RecordOf(effect);
    return PF_Err_NONE;
}

PF_Err GetLayerParentComp(AEGP_LayerH layer, AEGP_CompH* comp)
{
    // Any non-null layer maps to the host's one composition.
    HOSTEMU_HIT(AEGP_GetLayerParentComp)
    if (!layer || !comp) return PF_Err_BAD_CALLBACK_PARAM;
    *comp = RefOf(&g_host->comp);
    return PF_Err_NONE;
}

PF_Err GetLayerObjectType(AEGP_LayerH layer, AEGP_ObjectType* type)
{
    HOSTEMU_HIT(AEGP_GetLayerObjectType)
    if (!layer || !RecordOf(layer)->inst || !type) return PF_Err_BAD_CALLBACK_PARAM;
    *type = RecordOf(layer)->inst->object_type;
    return PF_Err_NONE;
}

// --- Streams ------------------------------------------------------------------

PF_Err GetNewEffectStreamByIndex(AEGP_PluginID id, AEGP_EffectRefH effect, PF_ParamIndex index,
                                 AEGP_StreamRefH* stream)
{
    // Cleared first so a fault or a refused argument leaves null.
    if (stream) *stream = nullptr;
    HOSTEMU_HIT(AEGP_GetNewEffectStreamByIndex)
    if (!stream || !LiveEffect(effect)) return PF_Err_BAD_CALLBACK_PARAM;
    CheckPluginId(id, "AEGP_GetNewEffectStreamByIndex");
    // The index is checked against the host's parameter list; 0, the input layer, is a valid
    // stream.
    if (index < 0 || size_t(index) >= g_host->params.size()) return PF_Err_INVALID_INDEX;
    // The stream takes the instance from the effect reference, so it stays usable after that
    // reference is disposed.
    auto* s = new _AEGPp_Stream{nullptr, RecordOf(effect)->inst, index};
    s->self = s;
    std::lock_guard<std::mutex> lock(g_host->mutex);
    g_host->streams.insert(s);
    *stream = RefOf(s);
    return PF_Err_NONE;
}

PF_Err DisposeStream(AEGP_StreamRefH stream)
{
    HOSTEMU_HIT(AEGP_DisposeStream)
    {
        std::lock_guard<std::mutex> lock(g_host->mutex);
        if (!stream || g_host->streams.erase(RecordOf(stream)) == 0) stream = nullptr;
    }
    if (!stream) {
        g_host->Problem("AEGP_DisposeStream: not a live stream");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    delete RecordOf(stream);
    return PF_Err_NONE;
}

PF_Err IsStreamTimevarying(AEGP_StreamRefH streamH, A_Boolean* varying)
{
    // A stream varies over time exactly when its parameter has keyframes; otherwise its constant
    // value is used.
    HOSTEMU_HIT(AEGP_IsStreamTimevarying)
    if (!varying || !LiveStream(streamH)) return PF_Err_BAD_CALLBACK_PARAM;
    const _AEGPp_Stream* stream = RecordOf(streamH);
    *varying = !stream->inst->params[size_t(stream->index)].keys.empty();
    return PF_Err_NONE;
}

// A layer chosen in a layer parameter has this id; 0 is no layer.
constexpr AEGP_LayerIDVal kLayerIdBase = 100;

// Converts the time to seconds as value / scale (45 / 30 is 1.5 s, and a zero scale is refused
// before dividing), samples the instance's value there and fills the zeroed record by parameter
// type; on success the stream handle is recorded so DisposeStreamValue can match it.
PF_Err GetNewStreamValue(AEGP_PluginID id, AEGP_StreamRefH streamH, AEGP_LTimeMode,
                         const A_Time* time, A_Boolean, AEGP_StreamValue2* value)
{
    HOSTEMU_HIT(AEGP_GetNewStreamValue)
    if (!value || !time || time->scale == 0 || !LiveStream(streamH)) return PF_Err_BAD_CALLBACK_PARAM;
    const _AEGPp_Stream* stream = RecordOf(streamH);
    CheckPluginId(id, "AEGP_GetNewStreamValue");
    const ParamInfo& info = g_host->params[size_t(stream->index)];
    const Value v = stream->inst->ValueAt(stream->index, double(time->value) / double(time->scale));
    std::memset(value, 0, sizeof *value);
    value->streamH = streamH;
    switch (info.def.param_type) {
    case PF_Param_SLIDER: case PF_Param_FIX_SLIDER: case PF_Param_FLOAT_SLIDER:
    case PF_Param_ANGLE: case PF_Param_POPUP:
        value->val.one_d = v.number;
        break;
    case PF_Param_CHECKBOX:
        value->val.one_d = v.number != 0;
        break;
    case PF_Param_COLOR:
        // Stored channels of 0..255 become 0..1 in alpha, red, green, blue order: 255 gives 1.0
        // and 128 about 0.502.
        value->val.color = {v.color.alpha / 255.0, v.color.red / 255.0, v.color.green / 255.0,
                            v.color.blue / 255.0};
        break;
    case PF_Param_POINT:
        value->val.two_d = {v.x, v.y};
        break;
    case PF_Param_LAYER:
        // Index 0 always reports id 100 (itself); layer parameter 3 reports 103 when a layer is
        // chosen and 0 otherwise.
        value->val.layer_id = (stream->index == 0 || v.layer) ? kLayerIdBase + stream->index : 0;
        break;
    case PF_Param_ARBITRARY_DATA: {
        // The stream value owns a copy that the plug-in makes.
        PF_Handle copy = nullptr;
        // The copy is made with keep false, so it is not listed among the host's handles; it
        // belongs to the stream value until DisposeStreamValue. On failure the function returns
        // before the value is recorded, so nothing is left to dispose.
        if (PF_Err err = ArbCopy(stream->inst, stream->index,
                                 stream->inst->params[size_t(stream->index)].arb, &copy, false))
            return err;
        value->val.arbH = copy;
        break;
    }
    default:
        return PF_Err_BAD_CALLBACK_PARAM;   // groups and buttons carry no value
    }
    std::lock_guard<std::mutex> lock(g_host->mutex);
    g_host->stream_values.insert(streamH);
    return PF_Err_NONE;
}

// Matches the value by its stream handle and removes one record; a value that was never handed
// out, or was already disposed, is reported and refused.
PF_Err DisposeStreamValue(AEGP_StreamValue2* value)
{
    HOSTEMU_HIT(AEGP_DisposeStreamValue)
    if (!value) return PF_Err_BAD_CALLBACK_PARAM;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(g_host->mutex);
        auto it = g_host->stream_values.find(value->streamH);
        if (it != g_host->stream_values.end()) {
            g_host->stream_values.erase(it);
            found = true;
        }
    }
    if (!found) {
        g_host->Problem("AEGP_DisposeStreamValue: not a live stream value");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    // The arbitrary-data copy goes back to the plug-in only while the stream is live, since its
    // instance and index come from the stream's record; arbH is cleared first so the caller's
    // record no longer holds the handle.
    if (LiveStream(value->streamH) && IsArbitrary(RecordOf(value->streamH)->index) &&
        value->val.arbH) {
        const _AEGPp_Stream* s = RecordOf(value->streamH);
        PF_Handle h = static_cast<PF_Handle>(value->val.arbH);
        value->val.arbH = nullptr;
        return ArbDispose(s->inst, s->index, h);
    }
    return PF_Err_NONE;
}

// Writes the parameter's constant value; a keyframed stream is refused, as are layers, groups and
// buttons.
PF_Err SetStreamValue(AEGP_PluginID id, AEGP_StreamRefH streamH, AEGP_StreamValue2* value)
{
    HOSTEMU_HIT(AEGP_SetStreamValue)
    if (!value || !LiveStream(streamH)) return PF_Err_BAD_CALLBACK_PARAM;
    const _AEGPp_Stream* stream = RecordOf(streamH);
    CheckPluginId(id, "AEGP_SetStreamValue");
    ParamState& ps = stream->inst->params[size_t(stream->index)];
    if (!ps.keys.empty()) return PF_Err_BAD_CALLBACK_PARAM;   // a keyframed stream has no one value
    Value& v = ps.constant;
    switch (g_host->params[size_t(stream->index)].def.param_type) {
    case PF_Param_SLIDER: case PF_Param_FIX_SLIDER: case PF_Param_FLOAT_SLIDER:
    case PF_Param_ANGLE: case PF_Param_POPUP: case PF_Param_CHECKBOX:
        // A checkbox takes one_d as given, unlike GetNewStreamValue, which reads it back as 0 or
        // 1.
        v.number = value->val.one_d;
        break;
    case PF_Param_COLOR: {
        // Clamps to 0..1 and rounds to a byte: 0.5 gives 0.5 * 255 + 0.5 = 128, 1.2 gives 255, and
        // -0.1 gives 0.
        auto c = [](double x) { return uint8_t(x <= 0 ? 0 : x >= 1 ? 255 : x * 255.0 + 0.5); };
        v.color = {c(value->val.color.alphaF), c(value->val.color.redF), c(value->val.color.greenF),
                   c(value->val.color.blueF)};
        break;
    }
    case PF_Param_POINT:
        v.x = value->val.two_d.x;
        v.y = value->val.two_d.y;
        // Marks the point as set, so it no longer counts as the default position.
        ps.point_is_default = false;
        break;
    case PF_Param_ARBITRARY_DATA:
        // The parameter keeps its own copy; the caller's value stays the caller's.
        if (!value->val.arbH) return PF_Err_BAD_CALLBACK_PARAM;
        // The plug-in copies the handle, and the parameter's old value is disposed once the copy
        // replaces it; on a failed copy the old value stays.
        return SetArbFromHandle(*stream->inst, stream->index,
                                static_cast<PF_Handle>(value->val.arbH));
    default:
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    return PF_Err_NONE;
}

// --- Dynamic stream flags ---------------------------------------------------

PF_Err GetDynamicStreamFlags(AEGP_StreamRefH streamH, AEGP_DynStreamFlags* flags)
{
    HOSTEMU_HIT(AEGP_GetDynamicStreamFlags)
    if (!flags || !LiveStream(streamH)) return PF_Err_BAD_CALLBACK_PARAM;
    const _AEGPp_Stream* stream = RecordOf(streamH);
    // Both flags are read from the instance's own state; DISABLED is the same PF_PUI_DISABLED bit
    // that PF_UpdateParamUI writes, so either route sees one state.
    const ParamState& ps = stream->inst->params[size_t(stream->index)];
    *flags = (ps.hidden ? AEGP_DynStreamFlags(AEGP_DynStreamFlag_HIDDEN) : 0u) |
             ((ps.ui_def.ui_flags & PF_PUI_DISABLED) ? AEGP_DynStreamFlags(AEGP_DynStreamFlag_DISABLED)
                                                      : 0u);
    return PF_Err_NONE;
}

PF_Err SetDynamicStreamFlag(AEGP_StreamRefH streamH, AEGP_DynStreamFlags flag, A_Boolean,
                            A_Boolean set)
{
    HOSTEMU_HIT(AEGP_SetDynamicStreamFlag)
    if (!LiveStream(streamH)) return PF_Err_BAD_CALLBACK_PARAM;
    const _AEGPp_Stream* stream = RecordOf(streamH);
    ParamState& ps = stream->inst->params[size_t(stream->index)];
    // Only a single flag is accepted; a combination of flags falls to the default and is refused.
    switch (flag) {
    case AEGP_DynStreamFlag_HIDDEN:
        ps.hidden = set != 0;
        return PF_Err_NONE;
    case AEGP_DynStreamFlag_DISABLED:
        ps.ui_def.ui_flags = set ? (ps.ui_def.ui_flags | PF_PUI_DISABLED)
                                 : (ps.ui_def.ui_flags & ~PF_PUI_DISABLED);
        return PF_Err_NONE;
    // Accepted and ignored: nothing here keeps an eyeball state.
    case AEGP_DynStreamFlag_ACTIVE_EYEBALL:
        return PF_Err_NONE;
    default:
        return PF_Err_BAD_CALLBACK_PARAM;   // one flag at a time
    }
}

// --- Registration (scripts: script.cpp) --------------------------------------

PF_Err RegisterWithAEGP(AEGP_GlobalRefcon, const char* name, AEGP_PluginID* id)
{
    HOSTEMU_HIT(AEGP_RegisterWithAEGP)
    if (!id || !name) return PF_Err_BAD_CALLBACK_PARAM;
    // Always hands out the fixed kRegisteredPluginId, which CheckPluginId then expects; a second
    // registration keeps the id and replaces the name.
    g_host->registered_id = kRegisteredPluginId;
    g_host->registered_name = name;
    *id = kRegisteredPluginId;
    return PF_Err_NONE;
}

// --- Effect window ------------------------------------------------------------

PF_Err SetOptionsButtonName(PF_ProgPtr ref, const char* name)
{
    HOSTEMU_HIT(PF_SetOptionsButtonName)
    if (!Ctx(ref) || !name) return PF_Err_BAD_CALLBACK_PARAM;
    // The name is copied into the host's one string, so the plug-in's buffer need not outlive the
    // call.
    g_host->options_button_name = name;
    return PF_Err_NONE;
}

// Replaces the instance's interface copy of one parameter; the type must match the registered
// definition, so a call cannot turn a slider into a popup.
PF_Err UpdateParamUI(PF_ProgPtr ref, PF_ParamIndex index, const PF_ParamDef* def)
{
    HOSTEMU_HIT(PF_UpdateParamUI)
    CommandContext* ctx = Ctx(ref);
    if (!ctx || !ctx->inst || !def) return PF_Err_BAD_CALLBACK_PARAM;
    if (index < 0 || size_t(index) >= g_host->params.size()) return PF_Err_INVALID_INDEX;
    const ParamInfo& info = g_host->params[size_t(index)];
    if (def->param_type != info.def.param_type) return PF_Err_BAD_CALLBACK_PARAM;
    PF_ParamDef copy = *def;
    // Text pointers are the host's own: keep them pointing at its strings.
    if (copy.param_type == PF_Param_POPUP) copy.u.pd.u.namesptr = info.popup_names.c_str();
    if (copy.param_type == PF_Param_CHECKBOX) copy.u.bd.u.nameptr = info.checkbox_label.c_str();
    ctx->inst->params[size_t(index)].ui_def = copy;
    return PF_Err_NONE;
}

// --- Project ------------------------------------------------------------------

PF_Err GetProjectByIndex(A_long index, AEGP_ProjectH* project)
{
    HOSTEMU_HIT(AEGP_GetProjectByIndex)
    if (!project) return PF_Err_BAD_CALLBACK_PARAM;
    *project = nullptr;
    // There is one project, at index 0; any other index leaves null.
    if (index != 0) return PF_Err_INVALID_INDEX;
    *project = RefOf(&g_host->project);
    return PF_Err_NONE;
}

// Decodes UTF-8 into UTF-16: the lead byte gives the length (below 0x80 one byte, 110xxxxx two,
// 1110xxxx three, 11110xxx four), and a bad lead byte or a sequence cut off at the end gives
// U+FFFD and moves on one byte.
std::u16string Utf16(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = uint8_t(s[i]);
        uint32_t cp = 0xfffd;
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            ++i;
        } else {
            // The lead byte keeps its low 7 - n bits (0x1f for two bytes); for C3 A9 this gives
            // 0x03, then (0x03 << 6) | 0x29 = 0xE9.
            cp = n == 1 ? c : (c & (0x7f >> n));
            for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3f);
            i += n;
        }
        // Code points above the basic plane become a surrogate pair: U+1F600 less 0x10000 is
        // 0xF600, giving 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xd800 + (cp >> 10));
            out += char16_t(0xdc00 + (cp & 0x3ff));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

PF_Err GetProjectPath(AEGP_ProjectH project, AEGP_MemHandle* path)
{
    if (path) *path = nullptr;
    HOSTEMU_HIT(AEGP_GetProjectPath)
    if (project != RefOf(&g_host->project) || !path) return PF_Err_BAD_CALLBACK_PARAM;
    // The handle holds UTF-16 text with its terminating zero: "a.aep" takes (5 + 1) * 2 = 12
    // bytes.
    const std::u16string text = Utf16(g_host->project_path);
    *path = NewHostMemHandle(text.c_str(), (text.size() + 1) * sizeof(char16_t), "project path");
    return *path ? PF_Err_NONE : PF_Err_OUT_OF_MEMORY;
}

}  // namespace

// Each suite's functions sit in the host's slots; the slots the plug-ins
// never call stay empty.
const AEGP_PFInterfaceSuite1 kPFInterfaceSuite1 = [] {
    AEGP_PFInterfaceSuite1 s{};
    s.AEGP_GetEffectLayer = GetEffectLayer;
    s.AEGP_GetNewEffectForEffect = GetNewEffectForEffect;
    return s;
}();
const AEGP_LayerSuite7 kLayerSuite7 = [] {
    AEGP_LayerSuite7 s{};
    s.AEGP_GetLayerParentComp = GetLayerParentComp;
    s.AEGP_GetLayerObjectType = GetLayerObjectType;
    return s;
}();
// Both versions of the effect suite carry the same one function.
const AEGP_EffectSuite2 kEffectSuite2 = [] {
    AEGP_EffectSuite2 s{};
    s.AEGP_DisposeEffect = DisposeEffect;
    return s;
}();
const AEGP_EffectSuite3 kEffectSuite3 = [] {
    AEGP_EffectSuite3 s{};
    s.AEGP_DisposeEffect = DisposeEffect;
    return s;
}();
const AEGP_StreamSuite4 kStreamSuite4 = [] {
    AEGP_StreamSuite4 s{};
    s.AEGP_GetNewEffectStreamByIndex = GetNewEffectStreamByIndex;
    s.AEGP_DisposeStream = DisposeStream;
    s.AEGP_IsStreamTimevarying = IsStreamTimevarying;
    s.AEGP_GetNewStreamValue = GetNewStreamValue;
    s.AEGP_DisposeStreamValue = DisposeStreamValue;
    s.AEGP_SetStreamValue = SetStreamValue;
    return s;
}();
const AEGP_DynamicStreamSuite4 kDynamicStreamSuite4 = [] {
    AEGP_DynamicStreamSuite4 s{};
    s.AEGP_GetDynamicStreamFlags = GetDynamicStreamFlags;
    s.AEGP_SetDynamicStreamFlag = SetDynamicStreamFlag;
    return s;
}();
const AEGP_UtilitySuite3 kUtilitySuite3 = [] {
    AEGP_UtilitySuite3 s{};
    s.AEGP_RegisterWithAEGP = RegisterWithAEGP;
    return s;
}();
const AEGP_UtilitySuite5 kUtilitySuite5 = [] {
    AEGP_UtilitySuite5 s{};
    s.AEGP_ExecuteScript = ExecuteScript;
    return s;
}();
// Aggregate initialisation fills slots in declaration order; the second member of the
// parameter-utilities suite stays zeroed.
const PF_EffectUISuite1 kEffectUISuite1 = {SetOptionsButtonName};
const PF_ParamUtilsSuite1 kParamUtilsSuite1 = {UpdateParamUI, {}};
const AEGP_ProjSuite5 kProjSuite5 = [] {
    AEGP_ProjSuite5 s{};
    s.AEGP_GetProjectByIndex = GetProjectByIndex;
    s.AEGP_GetProjectPath = GetProjectPath;
    return s;
}();

}  // namespace hostemu::detail
