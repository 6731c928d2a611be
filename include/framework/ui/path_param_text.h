// What the file-path parameter's row and dialog read of its definition:
// its name, its current text, and whether it is disabled.
#pragma once

#include <cstdint>
#include <string>

#include "host_sdk.h"

namespace Ombrix {

// The parameter's definition, or null when the array has none at index.
const PF_ParamDef* PathParamDef(PF_ParamDef* params[], int32_t index);

bool PathParamDisabled(const PF_ParamDef& def);

// The name up to its NUL (at most the field's size).
std::string PathParamName(const PF_ParamDef& def);

// The name without leading and trailing white space is empty.
bool PathParamNameBlank(const PF_ParamDef& def);

// The value's text into text: the handle locked, its bytes copied up to
// the NUL (never past the handle's size), unlocked. No value gives "". A
// value the host cannot lock is PF_Err_OUT_OF_MEMORY with text empty: the
// row and the dialog must not take it for an empty path.
PF_Err PathParamText(PF_InData* in_data, const PF_ParamDef& def, std::string& text);

}  // namespace Ombrix
