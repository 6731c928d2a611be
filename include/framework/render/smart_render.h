// The smart-render road: the parameter snapshot and input request at
// pre-render, the render records and render context at render.
#pragma once

#include <cstdint>

#include "host_sdk.h"
#include "framework/entry/plugin.h"
#include "framework/params/params.h"

namespace Ombrix {

PF_Err SmartPreRender(const PluginDescription& plugin, PF_InData* in_data, PF_OutData* out_data,
                      PF_PreRenderExtra* extra);
PF_Err SmartRender(const PluginDescription& plugin, PF_InData* in_data, PF_OutData* out_data,
                   PF_SmartRenderExtra* extra);
// The render entry of a plug-in: builds its context and runs it.
PF_Err RunRenderEntry(const PluginDescription& plugin, uint32_t plugin_id, PF_InData* in_data,
                      PF_OutData* out_data, PF_SmartRenderExtra* extra, const ParamValue* records,
                      bool test_flag);

// RunRenderEntry with nothing thrown leaving it: a thrown host error code
// is the result, memory exhaustion 4, anything else 512.
PF_Err GuardedRenderEntry(const PluginDescription& plugin, uint32_t plugin_id, PF_InData* in_data,
                          PF_OutData* out_data, PF_SmartRenderExtra* extra,
                          const ParamValue* records, bool test_flag) noexcept;

// Given to the host with the snapshot; the host calls it when it is done
// with the snapshot, which is freed then.
void DeletePreRenderData(void* pre_render_data) noexcept;

// Steps of the pre-render, exposed for their tests.
// An empty target becomes the rectangle; an empty rectangle leaves the
// target; otherwise the target grows to hold both.
void UniteRect(PF_LRect& target, const PF_LRect& rect);
// extent x numerator / denominator in 32-bit integers, truncated; a zero
// denominator counts as 1 and the result is saturated.
int32_t ScaledExtent(int32_t extent, const PF_RationalScale& scale);
// Widens a rectangle to the whole layer (left and top at most 0, right and
// bottom at least the layer's downsampled size).
void WidenToLayer(PF_LRect& rect, const PF_InData& in_data);

}  // namespace Ombrix
