// The file-path parameter: an arbitrary-data parameter whose value is a
// short UTF-8 text (the path of a preset file) in a 256-byte host handle.
// The host owns the values and asks the plug-in to make, copy, dispose,
// flatten, unflatten, interpolate and compare them through command 22.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host_sdk.h"

namespace Ombrix {

// Every value is a handle of this many bytes: the text, its NUL, then
// bytes that are never read.
inline constexpr uint64_t kStringArbBytes = 256;
inline constexpr size_t kStringArbMaxText = 255;

// Makes a new value holding the first bytes of text (at most 255, ended at
// an inner NUL) and stores it in *out. A null out makes nothing and answers
// 0; a handle the host cannot give (or lock) leaves *out null and answers
// PF_Err_OUT_OF_MEMORY.
PF_Err NewStringArbHandle(PF_InData* in_data, PF_Handle* out, const char* text);

// The handler of PF_Cmd_ARBITRARY_CALLBACK for the parameter with id
// file_param_index. Records of other parameters and selectors above
// PF_Arbitrary_COMPARE_FUNC are left alone. Answers 0, or
// PF_Err_OUT_OF_MEMORY when a value that was asked for cannot be made or a
// value to be read cannot be locked: then no value is handed back, nothing
// is flattened and no comparison is answered.
PF_Err StringArbCallback(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                         PF_EffectWorld* output, void* extra, int32_t file_param_index);

// Reads the file-path parameter's text at the current time (or at time)
// into buffer as a NUL-terminated string of at most
// min(255, buffer_size - 1) bytes. The buffer holds the empty string
// before anything can fail, so an error leaves it empty; a value that cannot
// be locked is PF_Err_OUT_OF_MEMORY, never an empty path.
PF_Err ReadPathParam(uint32_t plugin_id, PF_InData* in_data, const AEGP_SuiteHandler& suites,
                     AEGP_EffectRefH effect, int32_t file_param_index, char* buffer,
                     size_t buffer_size);
PF_Err ReadPathParamAt(uint32_t plugin_id, PF_InData* in_data, const AEGP_SuiteHandler& suites,
                       AEGP_EffectRefH effect, int32_t file_param_index, const A_Time& time,
                       char* buffer, size_t buffer_size);

}  // namespace Ombrix
