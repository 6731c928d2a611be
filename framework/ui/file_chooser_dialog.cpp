#include "framework/ui/file_chooser_dialog.h"

#include <cstring>
#include <stdexcept>

#include "host_sdk.h"
#include "framework/files/utf.h"
#include "framework/params/string_arb_param.h"
#include "framework/ui/path_param_text.h"

namespace Ombrix {

namespace {

// Escaped for the script; a text that is not UTF-8 enters it empty rather
// than keeping the dialog from opening.
std::string EscapeUtf8OrEmpty(const std::string& text)
{
    try {
        return EscapeForScript(Utf8ToUtf16(text));
    } catch (const std::logic_error&) {
        return std::string();
    }
}

// The script's answer: the handle's text up to its NUL, never past its
// size. The handle is freed (locked or not) whatever happens; the first
// error is the result.
PF_Err TakeScriptResult(const AEGP_MemorySuite1* memory, AEGP_MemHandle result, bool read,
                        std::string* text)
{
    PF_Err err = PF_Err_NONE;
    if (read) {
        AEGP_MemSize size = 0;
        err = memory->AEGP_GetMemHandleSize(result, &size);
        if (err == PF_Err_NONE) {
            void* data = nullptr;
            err = memory->AEGP_LockMemHandle(result, &data);
            // An answer that cannot be read is no answer at all.
            if (err == PF_Err_NONE && data == nullptr && size > 0) err = PF_Err_OUT_OF_MEMORY;
            if (err == PF_Err_NONE && data != nullptr && size > 0) {
                const char* chars = static_cast<const char*>(data);
                const void* nul = std::memchr(chars, 0, size_t(size));
                text->assign(chars, nul != nullptr ? size_t(static_cast<const char*>(nul) - chars)
                                                   : size_t(size));
            }
        }
    }
    const PF_Err free_err = memory->AEGP_FreeMemHandle(result);
    return err != PF_Err_NONE ? err : free_err;
}

// Copies path and its NUL into the stream value's handle and hands the
// value to the host.
PF_Err WriteStreamValue(uint32_t plugin_id, PF_InData* in_data, const AEGP_StreamSuite4* streams,
                        AEGP_StreamRefH stream, AEGP_StreamValue2* value, const std::string& path)
{
    const PF_UtilCallbacks* utils = in_data->utils;
    const PF_Handle handle = static_cast<PF_Handle>(value->val.arbH);
    if (handle == nullptr || utils->host_get_handle_size(handle) < path.size() + 1)
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    char* data = static_cast<char*>(utils->host_lock_handle(handle));
    if (data == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    utils->ansi.strcpy(data, path.c_str());
    const PF_Err err = streams->AEGP_SetStreamValue(AEGP_PluginID(plugin_id), stream, value);
    utils->host_unlock_handle(handle);
    return err;
}

// Stores path as the parameter's value through a new effect reference,
// stream and stream value, each made only when the one before was, and
// all disposed afterwards. The first error is the result.
PF_Err StorePath(uint32_t plugin_id, PF_InData* in_data, const AEGP_SuiteHandler& suites,
                 int32_t file_param_index, const std::string& path)
{
    const AEGP_PFInterfaceSuite1* pf_interface = suites.PFInterfaceSuite1();
    const AEGP_StreamSuite4* streams = suites.StreamSuite4();
    const AEGP_EffectSuite2* effects = suites.EffectSuite2();
    const AEGP_PluginID id = AEGP_PluginID(plugin_id);

    AEGP_EffectRefH effect = nullptr;
    AEGP_StreamRefH stream = nullptr;
    AEGP_StreamValue2 value{};
    bool have_value = false;
    PF_Err err = pf_interface->AEGP_GetNewEffectForEffect(id, in_data->effect_ref, &effect);
    if (err == PF_Err_NONE)
        err = streams->AEGP_GetNewEffectStreamByIndex(id, effect, file_param_index, &stream);
    if (err == PF_Err_NONE) {
        const A_Time time{in_data->current_time, in_data->time_scale};
        err = streams->AEGP_GetNewStreamValue(id, stream, AEGP_LTimeMode_LayerTime, &time, false,
                                              &value);
        have_value = err == PF_Err_NONE;
    }
    if (err == PF_Err_NONE) err = WriteStreamValue(plugin_id, in_data, streams, stream, &value, path);

    auto keep_first = [&err](PF_Err e) {
        if (err == PF_Err_NONE) err = e;
    };
    if (have_value) keep_first(streams->AEGP_DisposeStreamValue(&value));
    if (stream != nullptr) keep_first(streams->AEGP_DisposeStream(stream));
    if (effect != nullptr) keep_first(effects->AEGP_DisposeEffect(effect));
    return err;
}

}  // namespace

std::string ToHexString(uint32_t value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    char buffer[8];
    int n = 0;
    do {
        buffer[n++] = kDigits[value & 15u];
        value >>= 4;
    } while (value != 0);
    std::string out;
    while (n > 0) out += buffer[--n];
    return out;
}

std::string EscapeForScript(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size() * 6);
    for (const char16_t unit : text) {
        const std::string hex = ToHexString(unit);
        out += "\\u";
        out.append(4 - hex.size(), '0');
        out += hex;
    }
    return out;
}

std::string BuildDialogScript(const std::string& title, const std::string& path)
{
    std::string script(kDialogScriptFragments[0]);
    script += EscapeUtf8OrEmpty(title);
    script += kDialogScriptFragments[1];
    script += kDialogScriptFragments[2];
    script += EscapeUtf8OrEmpty(path);
    script += kDialogScriptFragments[3];
    return script;
}

PF_Err FileChooserDialog(uint32_t plugin_id, PF_InData* in_data, PF_OutData* out_data,
                         PF_ParamDef* params[], int32_t file_param_index,
                         const std::string& text1, const std::string& text2)
{
    const PF_ParamDef* def = PathParamDef(params, file_param_index);
    if (def == nullptr || PathParamDisabled(*def)) return PF_Err_NONE;

    // The dialog opens at the current path or not at all.
    std::string current;
    if (const PF_Err err = PathParamText(in_data, *def, current)) return err;
    const std::string script = BuildDialogScript(PathParamName(*def), current);

    AEGP_SuiteHandler suites(in_data->pica_basicP);
    const AEGP_UtilitySuite5* utility = suites.UtilitySuite5();
    // Taken before the script runs, so that its answer can always be freed.
    const AEGP_MemorySuite1* memory = suites.MemorySuite1();
    AEGP_MemHandle result = nullptr;
    PF_Err err = utility->AEGP_ExecuteScript(AEGP_PluginID(plugin_id), script.c_str(), false,
                                             &result, nullptr);
    std::string answer;
    if (result != nullptr) {
        const PF_Err take_err = TakeScriptResult(memory, result, err == PF_Err_NONE, &answer);
        if (err == PF_Err_NONE) err = take_err;
    }

    if (err == PF_Err_NONE && !answer.empty() && answer[0] == '1') {
        const std::string path = answer.substr(1, kStringArbMaxText);
        err = StorePath(plugin_id, in_data, suites, file_param_index, path);
    }

    out_data->out_flags |= PF_OutFlag_REFRESH_UI;
    return err;
}

}  // namespace Ombrix
