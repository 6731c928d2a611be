// The two exports of a plug-in module, made from the module's description.
// Used once per plug-in, in the file that defines its description:
//
//   namespace Ombrix { constexpr PluginDescription kPlugin{...}; }
//   OMBRIX_PLUGIN_EXPORTS(Ombrix::kPlugin)
//
// The description is a constant, so OPluginInfo is filled by constant
// initialisation, before anything of the plug-in runs.
#pragma once

#include "framework/entry/export.h"
#include "framework/entry/plugin.h"
#include "framework/render/smart_render.h"

namespace Ombrix {

// The render entry reachable through OPluginInfo; nothing thrown leaves it.
template <const PluginDescription& Plugin>
PF_Err RenderEntryFor(uint32_t plugin_id, PF_InData* in_data, PF_OutData* out_data,
                      PF_SmartRenderExtra* extra, const ParamValue* records, bool test_flag)
{
    return GuardedRenderEntry(Plugin, plugin_id, in_data, out_data, extra, records, test_flag);
}

}  // namespace Ombrix

#define OMBRIX_PLUGIN_EXPORTS(description)                                                      \
    extern "C" OMBRIX_EXPORT PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,              \
                                                   PF_OutData* out_data, PF_ParamDef* params[], \
                                                   PF_EffectWorld* output, void* extra)         \
    {                                                                                           \
        return ::Ombrix::DispatchCommand(description, cmd, in_data, out_data, params, output,   \
                                         extra);                                                \
    }                                                                                           \
    extern "C" OMBRIX_EXPORT const ::Ombrix::PluginInfo OPluginInfo;                            \
    constinit const ::Ombrix::PluginInfo OPluginInfo = ::Ombrix::MakePluginInfo(                \
        (description).table, (description).table_count,                                         \
        &::Ombrix::RenderEntryFor<description>);
