// The per-plug-in description that the shared entry point is parameterised
// by, the command dispatch, and the generic command handlers.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "host_sdk.h"
#include "framework/entry/plugin_identity.h"
#include "framework/params/params.h"

namespace Ombrix {

class EffectRenderContext;

// What the host's global-data handle holds.
struct GlobalData {
    uint32_t plugin_id;   // from the general plug-in layer's registration
    uint32_t reserved0;
    uint64_t reserved1;
};
static_assert(sizeof(GlobalData) == 16);

// What the sequence-data handle holds: nothing used, always zero.
struct SequenceData {
    uint64_t reserved0;
    uint64_t reserved1;
};
static_assert(sizeof(SequenceData) == 16);

// Handlers the effect supplies; a null handler answers 0.
using ParamsSetupFn = PF_Err (*)(PF_InData*, PF_OutData*, PF_ParamDef* params[],
                                 PF_EffectWorld* output);
using UserChangedParamFn = PF_Err (*)(PF_InData*, PF_OutData*, PF_ParamDef* params[],
                                      PF_EffectWorld* output, void* extra);
using UpdateParamsUIFn = PF_Err (*)(PF_InData*, PF_OutData*, PF_ParamDef* params[],
                                    PF_EffectWorld* output);
using QueryDynamicFlagsFn = PF_Err (*)(PF_InData*, PF_OutData*, PF_ParamDef* params[],
                                       void* extra);
using SmartPreRenderFn = PF_Err (*)(PF_InData*, PF_OutData*, PF_PreRenderExtra* extra);
using RenderBodyFn = PF_Err (*)(EffectRenderContext& context);
// The file-path parameter's event handler and arbitrary-data callback.
using FileParamEventFn = PF_Err (*)(uint32_t plugin_id, PF_InData*, PF_OutData*,
                                    PF_ParamDef* params[], PF_EffectWorld* output, void* extra,
                                    int32_t file_param_index);
using StringArbCallbackFn = PF_Err (*)(PF_InData*, PF_OutData*, PF_ParamDef* params[],
                                       PF_EffectWorld* output, void* extra,
                                       int32_t file_param_index);

// The module's preset-file cache, whatever file type it holds.
struct PresetCacheOps {
    void* (*create)();
    void (*clear)(void* cache);
    void (*destroy)(void* cache);
};

template <class Cache>
constexpr PresetCacheOps MakePresetCacheOps()
{
    return PresetCacheOps{
        []() -> void* { return new Cache(); },
        [](void* cache) { static_cast<Cache*>(cache)->Clear(); },
        [](void* cache) { delete static_cast<Cache*>(cache); },
    };
}

// Module state: lives from load to unload, written only by global setup
// and set-down.
struct ModuleState {
    void* preset_cache = nullptr;
};

constexpr uint32_t CommandMask(std::initializer_list<int> commands)
{
    uint32_t mask = 0;
    for (int c : commands) mask |= 1u << c;
    return mask;
}

struct PluginDescription {
    PluginIdentity identity;
    uint32_t commands;           // CommandMask of the commands handled
    int32_t file_param_index;    // -1: none
    bool has_preset_cache;
    const PresetCacheOps* cache_ops;   // null until the cache is wired in
    ModuleState* state;
    const ParamSpec* table;
    uint32_t table_count;
    RenderBodyFn render_body;
    ParamsSetupFn params_setup;
    UserChangedParamFn user_changed_param;
    UpdateParamsUIFn update_params_ui;
    QueryDynamicFlagsFn query_dynamic_flags;
    SmartPreRenderFn smart_pre_render;   // null: the framework's
    FileParamEventFn file_param_event;
    StringArbCallbackFn string_arb_callback;
};

// The body of every plug-in's EntryPointFunc. Nothing thrown leaves it: a
// thrown host error code (long) is the result, memory exhaustion 4, any
// other exception 512.
PF_Err DispatchCommand(const PluginDescription& plugin, PF_Cmd cmd, PF_InData* in_data,
                       PF_OutData* out_data, PF_ParamDef* params[], PF_EffectWorld* output,
                       void* extra) noexcept;

// Generic handlers.
PF_Err About(const char* effect_name, const PluginVersion& version, PF_InData* in_data,
             PF_OutData* out_data);
PF_Err GlobalSetup(const PluginVersion& version, uint32_t out_flags, uint32_t out_flags2,
                   PF_InData* in_data, PF_OutData* out_data);
PF_Err GlobalSetdown(PF_InData* in_data);
PF_Err SequenceSetup(PF_InData* in_data, PF_OutData* out_data);
PF_Err SequenceSetdown(PF_InData* in_data, PF_OutData* out_data);
void DoDialog(const PluginDescription& plugin);

// The parameter setup's closing step shared by the effects: renames the
// options button through a one-shot "PF Effect UI Suite" acquisition.
PF_Err RenameOptionsButton(PF_InData* in_data, PF_OutData* out_data, const char* name);

// The plug-in id kept in the global data; false when the global data cannot
// be reached.
bool ReadPluginId(PF_InData* in_data, uint32_t* plugin_id);

// The credit words of the about text.
inline constexpr const char* kCreditWords[3] = {"Copyright", "Ombrix", "Developers"};

}  // namespace Ombrix
