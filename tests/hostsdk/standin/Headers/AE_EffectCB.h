// Stand-in SDK (tests only): the utility callbacks (completing the record
// AE_Effect.h names), compositing records and the smart render records.
#pragma once

#include "AE_Effect.h"

// NONE is -1 and the rest count up from COPY = 0 to MULTIPLY_NOT_ALPHA_LUMA = 20. Value 21 is
// skipped because ALPHA_ADD is set to 22, which makes HARD_MIX 34.
enum {
    PF_Xfer_NONE = -1,
    PF_Xfer_COPY = 0,
    PF_Xfer_BEHIND,
    PF_Xfer_IN_FRONT,
    PF_Xfer_DISSOLVE,
    PF_Xfer_ADD,
    PF_Xfer_MULTIPLY,
    PF_Xfer_SCREEN,
    PF_Xfer_OVERLAY,
    PF_Xfer_SOFT_LIGHT,
    PF_Xfer_HARD_LIGHT,
    PF_Xfer_DARKEN,
    PF_Xfer_LIGHTEN,
    PF_Xfer_DIFFERENCE,
    PF_Xfer_HUE,
    PF_Xfer_SATURATION,
    PF_Xfer_COLOR,
    PF_Xfer_LUMINOSITY,
    PF_Xfer_MULTIPLY_ALPHA,
    PF_Xfer_MULTIPLY_ALPHA_LUMA,
    PF_Xfer_MULTIPLY_NOT_ALPHA,
    PF_Xfer_MULTIPLY_NOT_ALPHA_LUMA,
    PF_Xfer_ALPHA_ADD = 22,
    PF_Xfer_COLOR_DODGE,
    PF_Xfer_COLOR_BURN,
    PF_Xfer_EXCLUSION,
    PF_Xfer_DIFFERENCE2,
    PF_Xfer_COLOR_DODGE2,
    PF_Xfer_COLOR_BURN2,
    PF_Xfer_LINEAR_DODGE,
    PF_Xfer_LINEAR_BURN,
    PF_Xfer_LINEAR_LIGHT,
    PF_Xfer_VIVID_LIGHT,
    PF_Xfer_PIN_LIGHT,
    PF_Xfer_HARD_MIX
};

typedef struct {
    // opacity is one byte at offset 8, rgb_only one byte at 9, and the 16-bit opacitySu at 10, in
    // a 12-byte record.
    PF_TransferMode xfer;
    A_long rand_seed;
    A_u_char opacity;
    PF_Boolean rgb_only;
    A_u_short opacitySu;
} PF_CompositeMode;

typedef struct {
    // mask holds a whole PF_EffectWorld by value (120 bytes on a 64-bit build), followed by its
    // offset as a PF_Point.
    PF_EffectWorld mask;
    PF_Point offset;
    A_long what_is_mask;
} PF_MaskWorld;

typedef struct {
    // transform_world takes a pointer to these plus num_matrices, so several 3x3 double matrices
    // can be passed as one array.
    double mat[3][3];
} PF_FloatMatrix;

typedef struct {
    void* standin_slots0[2];
    // Entries sit at fixed positions among untyped slots: ceil at 2, cos at 3, fabs at 5, floor at
    // 6, sin at 12, sprintf at 15 and strcpy at 16, twenty pointers in all.
    double (*ceil)(double);
    double (*cos)(double);
    void* standin_slot4;
    double (*fabs)(double);
    double (*floor)(double);
    void* standin_slots7[5];
    double (*sin)(double);
    void* standin_slots13[2];
    int (*sprintf)(char* buffer, const char* format, ...);
    char* (*strcpy)(char* dest, const char* src);
    void* standin_slots17[3];
} PF_ANSICallbacks;

struct _PF_UtilCallbacks {
    void* standin_slots0[8];
    // copy and fill are pointers 8 and 9, and transfer_rect and transform_world are 18 and 19.
    // Changing the length of any untyped slot array shifts every entry after it.
    PF_Err (*copy)(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst,
                   PF_Rect* src_r, PF_Rect* dst_r);
    PF_Err (*fill)(PF_ProgPtr effect_ref, const PF_Pixel* color, const PF_Rect* dst_rect,
                   PF_EffectWorld* world);
    void* standin_slots10[8];
    PF_Err (*transfer_rect)(PF_ProgPtr effect_ref, PF_Quality quality, PF_ModeFlags m_flags,
                            PF_Field field, const PF_Rect* src_rec,
                            const PF_EffectWorld* src_world, const PF_CompositeMode* comp_mode,
                            const PF_MaskWorld* mask_world0, A_long dest_x, A_long dest_y,
                            PF_EffectWorld* dst_world);
    PF_Err (*transform_world)(PF_ProgPtr effect_ref, PF_Quality quality, PF_ModeFlags m_flags,
                              PF_Field field, const PF_EffectWorld* src_world,
                              const PF_CompositeMode* comp_mode, const PF_MaskWorld* mask_world0,
                              const PF_FloatMatrix* matrices, A_long num_matrices,
                              PF_Boolean src2dst_matrix, const PF_Rect* dest_rect,
                              PF_EffectWorld* dst_world);
    // The four handle functions at positions 20 to 23 have the same signatures and order as
    // PF_HandleSuite1.
    PF_Handle (*host_new_handle)(uint64_t size);
    void* (*host_lock_handle)(PF_Handle handle);
    void (*host_unlock_handle)(PF_Handle handle);
    void (*host_dispose_handle)(PF_Handle handle);
    void* standin_slots24[2];
    // ansi is embedded, so its 20 pointers fill slots 26 to 45.
    PF_ANSICallbacks ansi;
    void* standin_slots46[9];
    // host_get_handle_size is at slot 55, in a record of 69 pointers. Its size is uint64_t, unlike
    // the 32-bit AEGP_MemSize of the memory suite.
    uint64_t (*host_get_handle_size)(PF_Handle handle);
    void* standin_slots56[13];
};

// Smart pre-render and smart render ---------------------------------------------

typedef A_long PF_ChannelMask;
// 15 sets the four low bits together.
enum { PF_ChannelMask_ARGB = 15 };

// These are distinct bits, so both can be combined as 3.
enum {
    PF_RenderOutputFlag_RETURNS_EXTRA_PIXELS = 1,
    PF_RenderOutputFlag_GPU_RENDER_POSSIBLE = 2
};

typedef struct {
    // rect fills bytes 0 to 16, field and channel_mask follow at 16 and 20, and
    // preserve_rgb_of_zero_alpha is the byte at 24, giving 44 bytes.
    PF_LRect rect;
    PF_Field field;
    PF_ChannelMask channel_mask;
    PF_Boolean preserve_rgb_of_zero_alpha;
    char standin_25[19];
} PF_RenderRequest;

typedef struct {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    A_long standin_32[11];
} PF_CheckoutResult;

typedef void (*PF_DeletePreRenderDataFunc)(void* pre_render_data);

typedef struct {
    // PF_PreRenderInput and PF_SmartRenderInput share their first 48 bytes. Only the smart render
    // input has pre_render_data, at byte 48.
    PF_RenderRequest output_request;
    A_short bitdepth;
    char standin_46[2];
    void* standin_48[2];
} PF_PreRenderInput;

typedef struct {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    PF_Boolean solid;
    char standin_33;
    A_short flags;
    A_long standin_36;
    // pre_render_data and its release function sit at bytes 40 and 48. The function's single
    // parameter has the same void* type as the field.
    void* pre_render_data;
    PF_DeletePreRenderDataFunc delete_pre_render_data_func;
} PF_PreRenderOutput;

typedef struct {
    // This takes a parameter index and a checkout_idL, plus a full request and time. Its result
    // comes back in a PF_CheckoutResult.
    PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_idL,
                             const PF_RenderRequest* req, A_long what_time, A_long time_step,
                             A_u_long time_scale, PF_CheckoutResult* checkout_result);
    void* standin_slot1;
} PF_PreRenderCallbacks;

typedef struct {
    PF_PreRenderInput* input;
    PF_PreRenderOutput* output;
    PF_PreRenderCallbacks* cb;
} PF_PreRenderExtra;

typedef struct {
    PF_RenderRequest output_request;
    A_short bitdepth;
    char standin_46[2];
    void* pre_render_data;
    void* standin_56[2];
} PF_SmartRenderInput;

typedef struct {
    // Unlike checkout_layer, this takes no parameter index, time or request, only the checkout id.
    // It writes a world pointer through pixels.
    PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL,
                                    PF_EffectWorld** pixels);
    void* standin_slot1;
    // checkout_output is the third pointer, after one untyped slot.
    PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld** output);
} PF_SmartRenderCallbacks;

typedef struct {
    PF_SmartRenderInput* input;
    PF_SmartRenderCallbacks* cb;
} PF_SmartRenderExtra;
