/*
 * Reads the path parameter from the host's parameter array. It reports whether the parameter is
 * disabled, returns its name bounded by the name field, and copies its value text from the
 * arbitrary-data handle up to the first NUL.
 */
#include "framework/ui/path_param_text.h"

#include <algorithm>
#include <cstring>

#include <boost/algorithm/string/trim.hpp>

namespace Ombrix {

const PF_ParamDef* PathParamDef(PF_ParamDef* params[], int32_t index)
{
    // A null array or a negative index gives no definition; any other index is read as given.
    if (params == nullptr || index < 0) return nullptr;
    return params[index];
}

bool PathParamDisabled(const PF_ParamDef& def) { return (def.ui_flags & PF_PUI_DISABLED) != 0; }

std::string PathParamName(const PF_ParamDef& def)
{
    // The name need not end inside its field: stop at the field's end.
    const char* end = std::find(def.name, def.name + sizeof def.name, '\0');
    return std::string(def.name, end);
}

bool PathParamNameBlank(const PF_ParamDef& def)
{
    // A name made only of whitespace counts as blank, so it gets the short offset and the
    // whole-area cursor.
    return boost::algorithm::trim_copy(PathParamName(def)).empty();
}

PF_Err PathParamText(PF_InData* in_data, const PF_ParamDef& def, std::string& text)
{
    text.clear();
    const PF_Handle value = def.u.arb_d.value;
    // A parameter with no value handle reads as empty text without error.
    if (value == nullptr) return PF_Err_NONE;
    const PF_UtilCallbacks* utils = in_data->utils;
    const uint64_t size = utils->host_get_handle_size(value);
    const char* data = static_cast<const char*>(utils->host_lock_handle(value));
    if (data == nullptr) return PF_Err_OUT_OF_MEMORY;
    // Unlocked however the copy ends.
    struct Unlock {
        const PF_UtilCallbacks* utils;
        PF_Handle value;
        // The destructor unlocks the handle even if the assign below throws.
        ~Unlock() { utils->host_unlock_handle(value); }
    } unlock{utils, value};
    const void* nul = std::memchr(data, 0, size_t(size));
    // Without a NUL, the whole handle becomes the text.
    text.assign(data, nul != nullptr ? size_t(static_cast<const char*>(nul) - data) : size_t(size));
    return PF_Err_NONE;
}

}  // namespace Ombrix
