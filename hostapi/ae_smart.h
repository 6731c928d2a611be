// Records of the smart pre-render and smart render commands.
#pragma once

#include "ae_effect.h"

typedef A_long PF_ChannelMask;
// 15 sets the four low bits, asking for all four channels: alpha, red, green and blue.
enum : PF_ChannelMask { PF_ChannelMask_ARGB = 15 };

// Bits for PF_PreRenderOutput::flags, which is an A_short like this enum.
enum : A_short {
    PF_RenderOutputFlag_RETURNS_EXTRA_PIXELS = 1,
    PF_RenderOutputFlag_GPU_RENDER_POSSIBLE = 2,
};

struct PF_RenderRequest {
    PF_LRect rect;
    PF_Field field;
    PF_ChannelMask channel_mask;
    PF_Boolean preserve_rgb_of_zero_alpha;
    char reserved_25[19];
};

struct PF_CheckoutResult {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    A_long reserved_32[11];
};

// Called by the host when it no longer needs the pre-render data that the
// plug-in handed over; it gets nothing but the data.
typedef void (*PF_DeletePreRenderDataFunc)(void* pre_render_data);

struct PF_PreRenderInput {
    PF_RenderRequest output_request;
    A_short bitdepth;   // 8, 16 or 32 (the host's own)
    char reserved_46[2];
    void* reserved_48[2];
};

struct PF_PreRenderOutput {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    PF_Boolean solid;
    char reserved_33;
    A_short flags;
    A_long reserved_36;
    // Handed to the host together with delete_pre_render_data_func and given back in
    // PF_SmartRenderInput::pre_render_data. The host calls the function with it once it no longer
    // needs it, so the plug-in does not free it itself.
    void* pre_render_data;
    PF_DeletePreRenderDataFunc delete_pre_render_data_func;
};

struct PF_PreRenderCallbacks {
    // checkout_idL names this checkout. The smart render passes the same id to
    // checkout_layer_pixels to get the pixels.
    PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_idL,
                             const PF_RenderRequest* req, A_long what_time, A_long time_step,
                             A_u_long time_scale, PF_CheckoutResult* checkout_result);
    void* reserved_slot1 = {};
};

struct PF_PreRenderExtra {
    PF_PreRenderInput* input;
    PF_PreRenderOutput* output;
    PF_PreRenderCallbacks* cb;
};

struct PF_SmartRenderInput {
    PF_RenderRequest output_request;
    A_short bitdepth;   // the host's own
    char reserved_46[2];
    void* pre_render_data;
    void* reserved_56[2];
};

struct PF_SmartRenderCallbacks {
    PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL,
                                    PF_EffectWorld** pixels);
    void* reserved_slot1 = {};
    // Gives the world that the smart render writes into.
    PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld** output);
};

struct PF_SmartRenderExtra {
    PF_SmartRenderInput* input;
    PF_SmartRenderCallbacks* cb;
};
