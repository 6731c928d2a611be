// The file-path parameter's row in the effect window. The parameter has no
// control of the host's own: the plug-in draws the stored path (or a text
// for none) right of the row's middle, shows a hand over that column and
// opens the file dialog on a click.
#pragma once

#include <cstdint>
#include <string>

#include "host_sdk.h"

namespace Ombrix {

// The text drawn for a parameter holding no path.
inline constexpr const char* kEmptyPathText = "(empty)";

// Where the path column starts, right of the frame's left edge: 5 for a
// parameter without a name, otherwise the larger of 70 and half the
// frame's width plus 15.
float PathTextOffset(const PF_LRect& frame, bool has_name);

// The handler of the event command for the file-path parameter at index.
// Events from other windows or for other parameters are left alone.
// A failure of the drawing suites to make or release a brush or font ends
// the event with their error code.
PF_Err FileParamEvent(uint32_t plugin_id, PF_InData* in_data, PF_OutData* out_data,
                      PF_ParamDef* params[], PF_EffectWorld* output, PF_EventExtra* extra,
                      int32_t file_param_index, const std::string& empty_text,
                      bool click_opens_dialog, const std::string& text1,
                      const std::string& text2);

// Draws the row's text; raises DRAWBOT_Exception when a brush or font
// cannot be made or released.
PF_Err DrawPathText(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                    PF_EventExtra* extra, int32_t file_param_index,
                    const std::string& empty_text);

// Sets the cursor over the row's title area. Returns 0.
PF_Err AdjustPathCursor(PF_ParamDef* params[], PF_EventExtra* extra, int32_t file_param_index,
                        bool click_opens_dialog);

// What the plug-in descriptions name as their event handler: the text
// "(empty)" for no path, clicks open the dialog.
PF_Err FileParamEventHandler(uint32_t plugin_id, PF_InData* in_data, PF_OutData* out_data,
                             PF_ParamDef* params[], PF_EffectWorld* output, void* extra,
                             int32_t file_param_index);

}  // namespace Ombrix
