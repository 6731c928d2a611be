/*
 * Drives a plug-in's arbitrary-data parameters by sending it one selector per operation and tracks
 * the value handles the host holds. Send runs each selector as an arbitrary-data callback command
 * that takes time, depth and downsample from any command in progress, and Made checks that a
 * selector meant to make a value gives exactly one of a value or an error. Handles the host keeps
 * are listed in arb_handles through KeepArb and ForgetArb, so one that is neither kept nor
 * disposed shows as a leak. Instance values are made at creation, swapped through Replace,
 * exercised by ArbRoundTrip, and released before the plug-in goes.
 */
#include "arbitrary.h"

#include <algorithm>
#include <cstring>

#include "ae_arbitrary.h"

namespace hostemu::detail {

namespace {

// Flat forms larger than this are refused instead of allocated.
constexpr uint64_t kMaxFlatSize = uint64_t(1) << 20;

// keep: where the plug-in puts a value the host keeps from now on; it is
// registered before the command's leak check.
PF_Err Send(Effect::State* inst, int index, PF_ArbParamsExtra& extra, PF_Handle* keep = nullptr)
{
    // Outside any command the context keeps its defaults for time, depth and downsample.
    CommandContext ctx;
    ctx.cmd = PF_Cmd_ARBITRARY_CALLBACK;
    ctx.inst = inst;
    if (g_host->current) {
        ctx.time = g_host->current->time;
        ctx.depth = g_host->current->depth;
        ctx.downsample = g_host->current->downsample;
    }
    extra.id = g_host->params[size_t(index)].def.u.arb_d.id;
    // Every selector's member begins with the reference data.
    void* const refcon = g_host->params[size_t(index)].def.u.arb_d.refconPV;
    std::memcpy(&extra.u, &refcon, sizeof refcon);
    return g_host->Run(ctx, nullptr, &extra, [keep] {
        if (keep != nullptr) KeepArb(*keep);
    });
}

PF_ArbParamsExtra Record(PF_FunctionSelector selector)
{
    // Zeroed so the members a selector does not use read as zero.
    PF_ArbParamsExtra extra{};
    extra.which_function = selector;
    return extra;
}

// A selector that makes a value must answer with a value or an error, not
// both and not neither. A value that came with an error is not taken: it
// shows as a leak.
PF_Err Made(PF_Err err, PF_Handle* made, bool kept, const char* what)
{
    // A success with no value becomes out of memory, so callers never see success with a null
    // handle.
    if (err == PF_Err_NONE && *made == nullptr) {
        g_host->Problem(std::string("arbitrary-data ") + what + " answered success without a value");
        return PF_Err_OUT_OF_MEMORY;
    }
    if (err != PF_Err_NONE && *made != nullptr) {
        g_host->Problem(std::string("arbitrary-data ") + what + " answered an error with a value");
        // Only a kept value was registered by Send's callback, so only that one is taken off the
        // list.
        if (kept) ForgetArb(*made);
        *made = nullptr;
    }
    return err;
}

}  // namespace

bool IsArbitrary(int index)
{
    // Bounds are checked first, so a negative or out-of-range index is false instead of an
    // out-of-range read.
    return index >= 0 && size_t(index) < g_host->params.size() &&
           g_host->params[size_t(index)].def.param_type == PF_Param_ARBITRARY_DATA;
}

PF_Err ArbNew(Effect::State* inst, int index, PF_Handle* out, bool keep)
{
    *out = nullptr;
    PF_ArbParamsExtra extra = Record(PF_Arbitrary_NEW_FUNC);
    extra.u.new_func_params.arbPH = out;
    const PF_Err err = Send(inst, index, extra, keep ? out : nullptr);
    return Made(err, out, keep, "new");
}

PF_Err ArbCopy(Effect::State* inst, int index, PF_Handle src, PF_Handle* out, bool keep)
{
    *out = nullptr;
    PF_ArbParamsExtra extra = Record(PF_Arbitrary_COPY_FUNC);
    extra.u.copy_func_params.src_arbH = src;
    extra.u.copy_func_params.dst_arbPH = out;
    const PF_Err err = Send(inst, index, extra, keep ? out : nullptr);
    return Made(err, out, keep, "copy");
}

PF_Err ArbDispose(Effect::State* inst, int index, PF_Handle value)
{
    // A null value needs no call to the plug-in.
    if (value == nullptr) return PF_Err_NONE;
    PF_ArbParamsExtra extra = Record(PF_Arbitrary_DISPOSE_FUNC);
    extra.u.dispose_func_params.arbH = value;
    return Send(inst, index, extra);
}

// Asks the plug-in for the flat size, then has it write into a buffer of exactly that size; a size
// above kMaxFlatSize (1 MiB) is refused before any allocation.
PF_Err ArbFlatten(Effect::State* inst, int index, PF_Handle value, std::vector<uint8_t>* flat)
{
    flat->clear();
    A_u_long size = 0;
    PF_ArbParamsExtra ask = Record(PF_Arbitrary_FLAT_SIZE_FUNC);
    ask.u.flat_size_func_params.arbH = value;
    ask.u.flat_size_func_params.flat_data_sizePLu = &size;
    if (PF_Err err = Send(inst, index, ask)) return err;
    if (size > kMaxFlatSize) {
        g_host->Problem("arbitrary-data flat size " + std::to_string(size) + " is too large");
        return PF_Err_OUT_OF_MEMORY;
    }
    // The buffer is not cleared: what the plug-in leaves unwritten shows.
    flat->assign(size_t(size), uint8_t(0xcd));
    PF_ArbParamsExtra write = Record(PF_Arbitrary_FLATTEN_FUNC);
    write.u.flatten_func_params.arbH = value;
    write.u.flatten_func_params.flat_dataPV = flat->data();
    write.u.flatten_func_params.buf_sizeLu = size;
    return Send(inst, index, write);
}

PF_Err ArbUnflatten(Effect::State* inst, int index, const std::vector<uint8_t>& flat,
                    PF_Handle* out, bool keep)
{
    *out = nullptr;
    PF_ArbParamsExtra extra = Record(PF_Arbitrary_UNFLATTEN_FUNC);
    uint8_t none = 0;
    // An empty flat form still passes a pointer, to one zero byte, with size 0.
    extra.u.unflatten_func_params.flat_dataPV = flat.empty() ? &none : flat.data();
    extra.u.unflatten_func_params.buf_sizeLu = A_u_long(flat.size());
    extra.u.unflatten_func_params.arbPH = out;
    const PF_Err err = Send(inst, index, extra, keep ? out : nullptr);
    return Made(err, out, keep, "unflatten");
}

PF_Err ArbInterp(Effect::State* inst, int index, PF_Handle left, PF_Handle right, double t,
                 PF_Handle* out, bool keep)
{
    *out = nullptr;
    PF_ArbParamsExtra extra = Record(PF_Arbitrary_INTERP_FUNC);
    extra.u.interp_func_params.left_arbH = left;
    extra.u.interp_func_params.right_arbH = right;
    extra.u.interp_func_params.tF = t;
    extra.u.interp_func_params.interpPH = out;
    const PF_Err err = Send(inst, index, extra, keep ? out : nullptr);
    return Made(err, out, keep, "interpolation");
}

PF_Err ArbCompare(Effect::State* inst, int index, PF_Handle a, PF_Handle b,
                  PF_ArbCompareResult* result)
{
    PF_ArbParamsExtra extra = Record(PF_Arbitrary_COMPARE_FUNC);
    extra.u.compare_func_params.a_arbH = a;
    extra.u.compare_func_params.b_arbH = b;
    extra.u.compare_func_params.compareP = result;
    return Send(inst, index, extra);
}

std::string FlatText(const std::vector<uint8_t>& flat)
{
    // The text ends at the first zero byte, or at the end when there is none; TextFlat adds that
    // zero, so FlatText(TextFlat(s)) gives s back for text without zero bytes.
    const auto nul = std::find(flat.begin(), flat.end(), uint8_t(0));
    return std::string(flat.begin(), nul);
}

std::vector<uint8_t> TextFlat(const std::string& text)
{
    std::vector<uint8_t> flat(text.begin(), text.end());
    flat.push_back(0);
    return flat;
}

void KeepArb(PF_Handle h)
{
    if (h == nullptr) return;
    std::lock_guard<std::mutex> lock(g_host->mutex);
    g_host->arb_handles.push_back(h);
}

void ForgetArb(PF_Handle h)
{
    std::lock_guard<std::mutex> lock(g_host->mutex);
    auto& kept = g_host->arb_handles;
    // Removes every entry of the handle, so a handle listed twice is forgotten at once.
    kept.erase(std::remove(kept.begin(), kept.end(), h), kept.end());
}

namespace {

// The new value is installed before the old one is disposed; the old is taken off the list first
// so its disposal is not counted as a leak. Made is owned by the parameter even when disposing the
// old value fails, and that error is returned.
PF_Err Replace(Effect::State& inst, int index, PF_Handle made)
{
    ParamState& ps = inst.params[size_t(index)];
    PF_Handle old = ps.arb;
    ps.arb = made;
    if (old != nullptr) {
        ForgetArb(old);
        return ArbDispose(&inst, index, old);
    }
    return PF_Err_NONE;
}

}  // namespace

PF_Err SetArbFromFlat(Effect::State& inst, int index, const std::vector<uint8_t>& flat)
{
    PF_Handle made = nullptr;
    // On failure nothing is replaced and the old value stays.
    if (PF_Err err = ArbUnflatten(&inst, index, flat, &made, true)) return err;
    return Replace(inst, index, made);
}

PF_Err SetArbFromHandle(Effect::State& inst, int index, PF_Handle src)
{
    PF_Handle made = nullptr;
    if (PF_Err err = ArbCopy(&inst, index, src, &made, true)) return err;
    return Replace(inst, index, made);
}

// Flattens the value, reads it back and asks the plug-in whether the two are equal (a mismatch is
// only reported), copies the read-back value and interpolates halfway between copy and read-back;
// that interpolated value becomes the parameter's value.
PF_Err ArbRoundTrip(Effect::State& inst, int index)
{
    PF_Handle value = inst.params[size_t(index)].arb;
    if (value == nullptr) return PF_Err_NONE;
    // Values made on the way belong to this call until one is taken.
    PF_Handle opened = nullptr, copied = nullptr, keyed = nullptr;
    std::vector<uint8_t> flat;
    PF_Err err = ArbFlatten(&inst, index, value, &flat);
    if (err == PF_Err_NONE) err = ArbUnflatten(&inst, index, flat, &opened, true);
    PF_ArbCompareResult same = PF_ArbCompare_NOT_EQUAL;
    if (err == PF_Err_NONE) err = ArbCompare(&inst, index, value, opened, &same);
    if (err == PF_Err_NONE && same != PF_ArbCompare_EQUAL)
        g_host->Problem("parameter " + std::to_string(index) +
                        ": the value read back from its flat form differs from it");
    if (err == PF_Err_NONE) err = ArbCopy(&inst, index, opened, &copied, true);
    if (err == PF_Err_NONE) err = ArbInterp(&inst, index, copied, opened, 0.5, &keyed, true);
    // After an error no interpolated value was made (Made takes it back).
    for (PF_Handle h : {opened, copied}) {
        if (h == nullptr) continue;
        ForgetArb(h);
        ArbDispose(&inst, index, h);
    }
    if (err != PF_Err_NONE) return err;
    return Replace(inst, index, keyed);
}

void MakeArbValues(Effect::State& inst)
{
    // Bounded by both lists, so an instance with fewer or more states than registered parameters
    // is not read past its end.
    for (size_t i = 0; i < inst.params.size() && i < g_host->params.size(); ++i) {
        if (!IsArbitrary(int(i))) continue;
        PF_Handle dflt = g_host->params[i].def.u.arb_d.dephault;
        PF_Handle made = nullptr;
        // The registered default is copied when there is one; otherwise the plug-in makes a new
        // value. A failure is reported and leaves that parameter without a value.
        const PF_Err err = dflt != nullptr ? ArbCopy(&inst, int(i), dflt, &made, true)
                                           : ArbNew(&inst, int(i), &made, true);
        if (err != PF_Err_NONE) {
            g_host->Problem("parameter " + std::to_string(i) + ": no value for a new instance (error " +
                            std::to_string(err) + ")");
            continue;
        }
        inst.params[i].arb = made;
    }
}

void DisposeArbValues(Effect::State& inst)
{
    for (size_t i = 0; i < inst.params.size(); ++i) {
        PF_Handle value = inst.params[i].arb;
        if (value == nullptr) continue;
        // Cleared and forgotten before disposal; the plug-in is asked to dispose only for a
        // parameter that is still arbitrary data.
        inst.params[i].arb = nullptr;
        ForgetArb(value);
        if (IsArbitrary(int(i))) ArbDispose(&inst, int(i), value);
    }
}

void ReleaseAllArb(Host::State& host)
{
    // Without an entry point no selector can be sent.
    if (!host.entry) return;
    for (auto& e : host.effects) DisposeArbValues(e->state());
    for (ParamInfo& info : host.params) {
        if (info.def.param_type != PF_Param_ARBITRARY_DATA) continue;
        PF_Handle dflt = info.def.u.arb_d.dephault;
        if (dflt == nullptr) continue;
        info.def.u.arb_d.dephault = nullptr;
        ForgetArb(dflt);
        // Defaults belong to no instance, so they are disposed with a null instance, after every
        // instance's values.
        ArbDispose(nullptr, info.index, dflt);
    }
}

}  // namespace hostemu::detail
