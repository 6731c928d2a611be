#include "framework/params/string_arb_param.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Ombrix {

namespace {

// Length of the text at data: up to its NUL, at most max bytes.
size_t BoundedLength(const char* data, size_t max)
{
    const void* nul = std::memchr(data, 0, max);
    return nul != nullptr ? size_t(static_cast<const char*>(nul) - data) : max;
}

// Copies a value's text into dst (room for dst_size bytes, at least 1): up
// to its NUL, at most 255 bytes, never past the handle's size nor dst's
// room, always NUL-terminated. No handle reads as the empty text; a handle
// the host cannot lock is an error (dst is left empty), never an empty
// value, so that a failed lock changes no value and reports no success.
PF_Err ReadValueText(PF_InData* in_data, PF_Handle value, char* dst, size_t dst_size)
{
    dst[0] = '\0';
    if (value == nullptr) return PF_Err_NONE;
    const PF_UtilCallbacks* utils = in_data->utils;
    const uint64_t size = utils->host_get_handle_size(value);
    const char* data = static_cast<const char*>(utils->host_lock_handle(value));
    if (data == nullptr) return PF_Err_OUT_OF_MEMORY;
    const size_t limit = size_t(std::min<uint64_t>({size, kStringArbMaxText, dst_size - 1}));
    const size_t n = BoundedLength(data, limit);
    std::memcpy(dst, data, n);
    dst[n] = '\0';
    utils->host_unlock_handle(value);
    return PF_Err_NONE;
}

// Text of a flat form: up to its NUL, at most 255 bytes, never past the
// flat data's size.
void ReadFlatText(const void* flat, uint64_t flat_size, char* dst)
{
    const size_t limit = size_t(std::min<uint64_t>(flat_size, kStringArbMaxText));
    const size_t n = BoundedLength(static_cast<const char*>(flat), limit);
    std::memcpy(dst, flat, n);
    dst[n] = '\0';
}

PF_Err Flatten(PF_InData* in_data, PF_Handle value, void* buffer, uint64_t buffer_size)
{
    if (buffer_size == 0) return PF_Err_NONE;
    char text[kStringArbBytes];
    // A value that cannot be read writes nothing.
    if (const PF_Err err = ReadValueText(in_data, value, text, sizeof text)) return err;
    // The text never runs past the buffer; what follows it is zero so that
    // a saved project holds nothing but the path.
    const size_t n = std::min<size_t>(std::strlen(text), size_t(buffer_size - 1));
    std::memcpy(buffer, text, n);
    std::memset(static_cast<char*>(buffer) + n, 0, size_t(buffer_size - n));
    return PF_Err_NONE;
}

PF_Err Handle(PF_InData* in_data, PF_ArbParamsExtra& arb)
{
    const PF_UtilCallbacks* utils = in_data->utils;
    char text[kStringArbBytes];
    switch (arb.which_function) {
    case PF_Arbitrary_NEW_FUNC: {
        auto& p = arb.u.new_func_params;
        if (p.arbPH == nullptr) return PF_Err_NONE;
        return NewStringArbHandle(in_data, p.arbPH, "");
    }
    case PF_Arbitrary_DISPOSE_FUNC: {
        auto& p = arb.u.dispose_func_params;
        if (p.arbH != nullptr) utils->host_dispose_handle(p.arbH);
        return PF_Err_NONE;
    }
    case PF_Arbitrary_COPY_FUNC: {
        auto& p = arb.u.copy_func_params;
        if (p.src_arbH == nullptr || p.dst_arbPH == nullptr) return PF_Err_NONE;
        *p.dst_arbPH = nullptr;
        if (const PF_Err err = ReadValueText(in_data, p.src_arbH, text, sizeof text)) return err;
        return NewStringArbHandle(in_data, p.dst_arbPH, text);
    }
    case PF_Arbitrary_FLAT_SIZE_FUNC: {
        auto& p = arb.u.flat_size_func_params;
        if (p.arbH == nullptr || p.flat_data_sizePLu == nullptr) return PF_Err_NONE;
        // Sizes cross as 32 bits; a value is never near that.
        const uint64_t size = utils->host_get_handle_size(p.arbH);
        *p.flat_data_sizePLu = A_u_long(std::min<uint64_t>(size, UINT32_MAX));
        return PF_Err_NONE;
    }
    case PF_Arbitrary_FLATTEN_FUNC: {
        auto& p = arb.u.flatten_func_params;
        if (p.arbH == nullptr || p.flat_dataPV == nullptr) return PF_Err_NONE;
        return Flatten(in_data, p.arbH, p.flat_dataPV, p.buf_sizeLu);
    }
    case PF_Arbitrary_UNFLATTEN_FUNC: {
        auto& p = arb.u.unflatten_func_params;
        if (p.flat_dataPV == nullptr || p.arbPH == nullptr) return PF_Err_NONE;
        ReadFlatText(p.flat_dataPV, p.buf_sizeLu, text);
        return NewStringArbHandle(in_data, p.arbPH, text);
    }
    case PF_Arbitrary_INTERP_FUNC: {
        // The value never varies over time: every fraction gives the left one.
        auto& p = arb.u.interp_func_params;
        if (p.left_arbH == nullptr || p.right_arbH == nullptr || p.interpPH == nullptr)
            return PF_Err_NONE;
        *p.interpPH = nullptr;
        if (const PF_Err err = ReadValueText(in_data, p.left_arbH, text, sizeof text)) return err;
        return NewStringArbHandle(in_data, p.interpPH, text);
    }
    case PF_Arbitrary_COMPARE_FUNC: {
        auto& p = arb.u.compare_func_params;
        if (p.a_arbH == nullptr || p.b_arbH == nullptr || p.compareP == nullptr)
            return PF_Err_NONE;
        char other[kStringArbBytes];
        // Two values of which one cannot be read are neither equal nor
        // different: the error is the answer.
        if (const PF_Err err = ReadValueText(in_data, p.a_arbH, text, sizeof text)) return err;
        if (const PF_Err err = ReadValueText(in_data, p.b_arbH, other, sizeof other)) return err;
        *p.compareP =
            std::strcmp(text, other) == 0 ? PF_ArbCompare_EQUAL : PF_ArbCompare_NOT_EQUAL;
        return PF_Err_NONE;
    }
    default:
        return PF_Err_NONE;   // printing and scanning are not offered
    }
}

}  // namespace

PF_Err NewStringArbHandle(PF_InData* in_data, PF_Handle* out, const char* text)
{
    if (out == nullptr) return PF_Err_NONE;
    const PF_UtilCallbacks* utils = in_data->utils;
    *out = utils->host_new_handle(kStringArbBytes);
    if (*out == nullptr) return PF_Err_OUT_OF_MEMORY;
    char* data = static_cast<char*>(utils->host_lock_handle(*out));
    if (data == nullptr) {
        utils->host_dispose_handle(*out);
        *out = nullptr;
        return PF_Err_OUT_OF_MEMORY;
    }
    const size_t n = text != nullptr ? BoundedLength(text, kStringArbMaxText) : 0;
    if (n > 0) std::memcpy(data, text, n);
    std::memset(data + n, 0, size_t(kStringArbBytes) - n);
    utils->host_unlock_handle(*out);
    return PF_Err_NONE;
}

PF_Err StringArbCallback(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                         PF_EffectWorld* output, void* extra, int32_t file_param_index)
{
    auto* arb = static_cast<PF_ArbParamsExtra*>(extra);
    if (arb == nullptr || arb->id != file_param_index) return PF_Err_NONE;
    if (arb->which_function < PF_Arbitrary_NEW_FUNC ||
        arb->which_function > PF_Arbitrary_COMPARE_FUNC)
        return PF_Err_NONE;
    return Handle(in_data, *arb);
}

PF_Err ReadPathParamAt(uint32_t plugin_id, PF_InData* in_data, const AEGP_SuiteHandler& suites,
                       AEGP_EffectRefH effect, int32_t file_param_index, const A_Time& time,
                       char* buffer, size_t buffer_size)
{
    if (buffer == nullptr || buffer_size == 0) return PF_Err_BAD_CALLBACK_PARAM;
    buffer[0] = '\0';
    const AEGP_StreamSuite4* streams = suites.StreamSuite4();
    AEGP_StreamRefH stream = nullptr;
    PF_Err err = streams->AEGP_GetNewEffectStreamByIndex(AEGP_PluginID(plugin_id), effect,
                                                         file_param_index, &stream);
    AEGP_StreamValue2 value{};
    bool have_value = false;
    if (err == PF_Err_NONE) {
        err = streams->AEGP_GetNewStreamValue(AEGP_PluginID(plugin_id), stream,
                                              AEGP_LTimeMode_LayerTime, &time, false, &value);
        have_value = err == PF_Err_NONE;
    }
    if (have_value)
        err = ReadValueText(in_data, static_cast<PF_Handle>(value.val.arbH), buffer, buffer_size);
    if (have_value) {
        const PF_Err dispose_err = streams->AEGP_DisposeStreamValue(&value);
        if (err == PF_Err_NONE) err = dispose_err;
    }
    if (stream != nullptr) {
        const PF_Err dispose_err = streams->AEGP_DisposeStream(stream);
        if (err == PF_Err_NONE) err = dispose_err;
    }
    return err;
}

PF_Err ReadPathParam(uint32_t plugin_id, PF_InData* in_data, const AEGP_SuiteHandler& suites,
                     AEGP_EffectRefH effect, int32_t file_param_index, char* buffer,
                     size_t buffer_size)
{
    const A_Time time{in_data->current_time, in_data->time_scale};
    return ReadPathParamAt(plugin_id, in_data, suites, effect, file_param_index, time, buffer,
                           buffer_size);
}

}  // namespace Ombrix
