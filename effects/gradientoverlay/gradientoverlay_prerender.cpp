// The gradient overlay's own pre-render: the parameter snapshot, and the
// input asked for over the whole layer. The gradient is drawn only over the
// layer's opaque box, which also decides where colour under transparent
// pixels takes the gradient's: any part of the layer needs the whole layer
// to measure that box. The result is the input's as it comes.
#include "framework/params/pre_render_snapshot.h"
#include "framework/render/smart_render.h"
#include "gradientoverlay_handlers.h"
#include "gradientoverlay_params.h"
#include "host_sdk.h"

namespace Ombrix::GradientOverlay {

PF_Err GradientOverlaySmartPreRender(PF_InData* in_data, PF_OutData* out_data,
                                     PF_PreRenderExtra* extra)
{
    PF_RenderRequest request = extra->input->output_request;

    PreRenderSnapshot snapshot(extra->output);
    PF_Err err = snapshot.Take(in_data, kParamTable, kParamCount);
    if (err != PF_Err_NONE) return err;

    WidenToLayer(request.rect, *in_data);
    request.preserve_rgb_of_zero_alpha = 1;
    extra->output->flags |= PF_RenderOutputFlag_RETURNS_EXTRA_PIXELS;

    PF_CheckoutResult checkout{};
    err = extra->cb->checkout_layer(in_data->effect_ref, 0, 0, &request, in_data->current_time,
                                    in_data->time_step, in_data->time_scale, &checkout);
    if (err != PF_Err_NONE) return err;
    extra->output->result_rect = checkout.result_rect;
    extra->output->max_result_rect = checkout.max_result_rect;

    snapshot.Commit();
    return PF_Err_NONE;
}

}  // namespace Ombrix::GradientOverlay
