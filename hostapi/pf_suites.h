// The effect-side suites, acquired through the basic suite by name and
// version. Each suite has all of the host's slots; the ones the plug-ins
// never call are reserved.
#pragma once

#include "ae_effect.h"

#define kPFHandleSuite "PF Handle Suite"
#define kPFHandleSuiteVersion1 2
// The host hands back a pointer to its own function table, and the plug-in calls through field
// offsets, so field order and the reserved padding must match the host's layout; reordering fields
// sends calls to the wrong function.
struct PF_HandleSuite1 {
    // Size is in bytes; under memory pressure the host can give no handle, so a null result must
    // be checked.
    PF_Handle (*host_new_handle)(uint64_t size);
    // The result can be null when the host gives no data, and each lock must be paired with
    // host_unlock_handle.
    void* (*host_lock_handle)(PF_Handle handle);
    void (*host_unlock_handle)(PF_Handle handle);
    void (*host_dispose_handle)(PF_Handle handle);
    void* reserved_slots4[2] = {};
};

// thread_indexL identifies the worker running the call (0 is the calling thread), i the iteration
// and iterationsL the total asked for.
typedef PF_Err (*PF_IterateGenericFunc)(void* refconPV, A_long thread_indexL, A_long i,
                                        A_long iterationsL);

#define kPFIterate8Suite "PF Iterate8 Suite"
#define kPFIterate8SuiteVersion1 1
// iterationsL -1 asks for one iteration per processor.
struct PF_Iterate8Suite1 {
    // Four unused slots come first so iterate_generic sits in the fifth slot of the host's table.
    void* reserved_slots0[4] = {};
    PF_Err (*iterate_generic)(A_long iterationsL, void* refconPV, PF_IterateGenericFunc fn);
};

#define kPFWorldSuite "PF World Suite"
#define kPFWorldSuiteVersion1 1
#define kPFWorldSuiteVersion2 2
struct PF_WorldSuite1 {
    PF_Err (*new_world)(PF_ProgPtr effect_ref, A_long width, A_long height,
                        PF_NewWorldFlags flags, PF_EffectWorld* world);
    PF_Err (*dispose_world)(PF_ProgPtr effect_ref, PF_EffectWorld* world);
};
// Version 2 is a separate table: allocation takes a clear flag and an explicit pixel format
// instead of flag bits, and an existing world's format can be queried.
struct PF_WorldSuite2 {
    PF_Err (*PF_NewWorld)(PF_ProgPtr effect_ref, A_long width, A_long height,
                          PF_Boolean clear_pix, PF_PixelFormat pixel_format,
                          PF_EffectWorld* world);
    PF_Err (*PF_DisposeWorld)(PF_ProgPtr effect_ref, PF_EffectWorld* world);
    PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld* world, PF_PixelFormat* pixel_format);
};

// Sampling: the source world and nothing else is read by the host.
struct PF_SampPB {
    // The field names give byte offsets on a 64-bit target: two pointers fill bytes 0 to 15, src
    // sits at 16, and the tail begins at 24.
    void* reserved_0[2];
    PF_EffectWorld* src;
    void* reserved_24[10];
};

#define kPFSampling8Suite "PF Sampling8 Suite"
#define kPFSampling16Suite "PF Sampling16 Suite"
#define kPFSamplingFloatSuite "PF SamplingFloat Suite"
#define kPFSampling8SuiteVersion1 1
#define kPFSampling16SuiteVersion1 1
#define kPFSamplingFloatSuiteVersion1 1
struct PF_Sampling8Suite1 {
    // Reads from params->src at fixed-point coordinates and writes the result to dst_pixel; the
    // nearest-neighbour and subpixel entries differ only in how the pixel is chosen.
    PF_Err (*nn_sample)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y, const PF_SampPB* params,
                        PF_Pixel* dst_pixel);
    PF_Err (*subpixel_sample)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                              const PF_SampPB* params, PF_Pixel* dst_pixel);
    void* reserved_slot2 = {};
};
struct PF_Sampling16Suite1 {
    PF_Err (*nn_sample16)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                          const PF_SampPB* params, PF_Pixel16* dst_pixel);
    PF_Err (*subpixel_sample16)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                                const PF_SampPB* params, PF_Pixel16* dst_pixel);
    void* reserved_slot2 = {};
};
struct PF_SamplingFloatSuite1 {
    PF_Err (*nn_sample_float)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                              const PF_SampPB* params, PF_PixelFloat* dst_pixel);
    PF_Err (*subpixel_sample_float)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                                    const PF_SampPB* params, PF_PixelFloat* dst_pixel);
    void* reserved_slot2 = {};
};

#define kPFEffectUISuite "PF Effect UI Suite"
#define kPFEffectUISuiteVersion1 1
struct PF_EffectUISuite1 {
    PF_Err (*PF_SetOptionsButtonName)(PF_ProgPtr effect_ref, const char* name);
};

#define kPFParamUtilsSuite "PF Param Utils Suite"
#define kPFParamUtilsSuiteVersion1 2
struct PF_ParamUtilsSuite1 {
    PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                               const PF_ParamDef* param_def);
    void* reserved_slots1[9] = {};
};

// Custom-interface drawing reference (the event's drawing context); the
// drawing suites themselves are declared with the interface code.
struct PF_Context;
// Opaque: only pointers to it are passed, so its layout is never needed.
struct _DRAWBOT_DrawRef;
typedef _DRAWBOT_DrawRef* DRAWBOT_DrawRef;

#define kPFEffectCustomUISuite "PF Effect Custom UI Suite"
#define kPFEffectCustomUISuiteVersion1 1
struct PF_EffectCustomUISuite1 {
    // Writes the drawing reference that belongs to the event's context into *referenceP0.
    PF_Err (*PF_GetDrawingReference)(PF_Context** effect_contextH, DRAWBOT_DrawRef* referenceP0);
};
