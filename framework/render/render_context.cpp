/*
 * RenderContext gathers one render's host pointers, suites, effect reference and worlds. Run gets
 * the effect's layer and composition, opens the effect and reads the thread count. It then calls
 * RenderSmart, which checks out the input, then the output, reads the depth and calls the virtual
 * Render. EffectRenderContext's Render hands itself to the plugin's render body. The destructor
 * releases the output, then the input, then closes the effect.
 */
#include "framework/render/render_context.h"

#include <algorithm>

namespace Ombrix {

RenderContext::RenderContext(uint32_t plugin_id, PF_InData* in_data, PF_OutData* out_data,
                             PF_SmartRenderExtra* extra, const ParamValue* records,
                             bool test_flag)
    : plugin_id(plugin_id),
      in_data(in_data),
      out_data(out_data),
      extra(extra),
      records(records),
      test_flag(test_flag),
      suites(in_data->pica_basicP),
      effect(plugin_id, in_data, &suites),
      current_time(in_data->current_time),
      time_scale(in_data->time_scale),
      downsample_x(double(in_data->downsample_x.num) / double(in_data->downsample_x.den)),
      downsample_y(double(in_data->downsample_y.num) / double(in_data->downsample_y.den))
{
}

RenderContext::~RenderContext()
{
    // The worlds are let go before the effect reference is closed.
    output.Reset();
    input.Reset();
    try {
        effect.Close();
    } catch (long) {
        // Not reached: the suite that disposes the reference is taken
        // before the reference is.
    }
}

PF_Err RenderContext::Run()
{
    // What the render's holders fail to give back when they go.
    const ReleaseErrors release_errors(in_data);
    PF_Err err = suites.PFInterfaceSuite1()->AEGP_GetEffectLayer(in_data->effect_ref, &layer);
    if (err == PF_Err_NONE) err = suites.LayerSuite7()->AEGP_GetLayerParentComp(layer, &comp);
    if (err == PF_Err_NONE) err = effect.Open();
    if (err == PF_Err_NONE) {
        A_long threads = 1;
        err = suites.IterateSuite1()->AEGP_GetNumThreads(&threads);
        // A host thread count below 1 is taken as 1.
        if (err == PF_Err_NONE) thread_count = uint32_t(std::max<A_long>(threads, 1));
    }
    if (err == PF_Err_NONE) err = RenderSmart();
    // A reference the host will not take back is the render's result when
    // it has none of its own.
    const PF_Err close_err = effect.Close();
    // Close runs even after a failure, but the first error reported is kept.
    if (err == PF_Err_NONE) err = close_err;
    // Release errors count only when nothing earlier failed.
    if (err == PF_Err_NONE) err = release_errors.first();
    return err;
}

PF_Err RenderContext::RenderSmart()
{
    // The input is checked out first, because the depth is read from its world.
    PF_Err err = CheckoutLayerPixels(in_data, extra, input);
    if (err == PF_Err_NONE) err = CheckoutOutput(in_data, extra, output);
    if (err == PF_Err_NONE) err = GetWorldDepth(in_data, out_data, input.world(), &depth);
    if (err == PF_Err_NONE) err = Render();
    return err;
}

EffectRenderContext::EffectRenderContext(const PluginDescription& plugin, uint32_t plugin_id,
                                         PF_InData* in_data, PF_OutData* out_data,
                                         PF_SmartRenderExtra* extra, const ParamValue* records,
                                         bool test_flag)
    : RenderContext(plugin_id, in_data, out_data, extra, records, test_flag), plugin(plugin)
{
}

PF_Err EffectRenderContext::Render()
{
    // With no render body, the render succeeds and the output stays as checked out.
    return plugin.render_body != nullptr ? plugin.render_body(*this) : PF_Err_NONE;
}

}  // namespace Ombrix
