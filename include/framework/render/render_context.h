// The per-render object: the host records, the suite cache, the effect's
// layer, composition and reference, the time, the downsampling, the thread
// count, the input and output worlds and the depth; it calls the effect's
// render body and gives back what it acquired when it goes.
#pragma once

#include <cstdint>

#include "host_sdk.h"
#include "framework/entry/plugin.h"
#include "framework/params/param_streams.h"
#include "framework/params/params.h"
#include "framework/pixels/worlds.h"

namespace Ombrix {

class RenderContext {
public:
    RenderContext(uint32_t plugin_id, PF_InData* in_data, PF_OutData* out_data,
                  PF_SmartRenderExtra* extra, const ParamValue* records, bool test_flag);
    virtual ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // The classic render; never called on the smart road.
    virtual PF_Err RenderNonSmart() { return PF_Err_NONE; }
    virtual PF_Err Render() { return PF_Err_NONE; }

    // Finds the layer, composition, effect reference and thread count, then
    // RenderSmart. Stops at the first error.
    PF_Err Run();
    // Checks out the input and output worlds, reads the depth, then Render.
    PF_Err RenderSmart();

    uint32_t plugin_id;
    PF_InData* in_data;
    PF_OutData* out_data;
    PF_ParamDef** params = nullptr;   // null: built only on the smart road
    PF_SmartRenderExtra* extra;
    const ParamValue* records;
    PF_EffectWorld* classic_output = nullptr;
    bool test_flag;
    AEGP_SuiteHandler suites;
    AEGP_LayerH layer = nullptr;
    AEGP_CompH comp = nullptr;
    ScopedEffect effect;
    uint32_t thread_count = 1;
    A_long current_time;
    A_u_long time_scale;
    double downsample_x;
    double downsample_y;
    SharedWorld input;
    SharedWorld output;
    uint32_t depth = kDepth8;
};

// Every plug-in's context: the render body of its description and the
// module's preset-file cache (null when it has none).
class EffectRenderContext : public RenderContext {
public:
    EffectRenderContext(const PluginDescription& plugin, uint32_t plugin_id, PF_InData* in_data,
                        PF_OutData* out_data, PF_SmartRenderExtra* extra,
                        const ParamValue* records, bool test_flag);

    PF_Err Render() override;

    template <class Cache>
    Cache* PresetCache() const { return static_cast<Cache*>(preset_cache); }

    const PluginDescription& plugin;
    void* preset_cache = nullptr;
};

}  // namespace Ombrix
