// Stand-in SDK (tests only): handles, iteration, worlds and sampling.
#pragma once

#include "AE_Effect.h"

#define kPFHandleSuite "PF Handle Suite"
// A suite is named by a string and a version number, and these two macros form that pair. The
// value here is 2 although the macro and the struct end in 1, so the number cannot be read off the
// name.
#define kPFHandleSuiteVersion1 2
typedef struct PF_HandleSuite1 {
    PF_Handle (*host_new_handle)(uint64_t size);
    void* (*host_lock_handle)(PF_Handle handle);
    void (*host_unlock_handle)(PF_Handle handle);
    void (*host_dispose_handle)(PF_Handle handle);
    void* standin_slots4[2];
} PF_HandleSuite1;

// The callback receives refconPV first, then the thread index, the current i and the total count.
// iterate_generic takes the count first, so the two argument orders differ.
typedef PF_Err (*PF_IterateGenericFunc)(void* refconPV, A_long thread_indexL, A_long i,
                                        A_long iterationsL);

#define kPFIterate8Suite "PF Iterate8 Suite"
#define kPFIterate8SuiteVersion1 1
typedef struct PF_Iterate8Suite1 {
    void* standin_slots0[4];
    // iterate_generic is the fifth pointer, after four untyped slots.
    PF_Err (*iterate_generic)(A_long iterationsL, void* refconPV, PF_IterateGenericFunc fn);
} PF_Iterate8Suite1;

#define kPFWorldSuite "PF World Suite"
#define kPFWorldSuiteVersion1 1
// One name string covers both world suites. The version, 1 or 2, decides which struct layout the
// acquired pointer must be cast to.
#define kPFWorldSuiteVersion2 2
typedef struct PF_WorldSuite1 {
    // Version 1 takes PF_NewWorldFlags, such as CLEAR_PIXELS | DEEP_PIXELS = 3.
    PF_Err (*new_world)(PF_ProgPtr effect_ref, A_long width, A_long height,
                        PF_NewWorldFlags flags, PF_EffectWorld* world);
    PF_Err (*dispose_world)(PF_ProgPtr effect_ref, PF_EffectWorld* world);
} PF_WorldSuite1;
typedef struct PF_WorldSuite2 {
    // Version 2 replaces the flags with a PF_Boolean and an explicit PF_PixelFormat, and adds
    // PF_GetPixelFormat to read the format back.
    PF_Err (*PF_NewWorld)(PF_ProgPtr effect_ref, A_long width, A_long height,
                          PF_Boolean clear_pix, PF_PixelFormat pixel_format,
                          PF_EffectWorld* world);
    PF_Err (*PF_DisposeWorld)(PF_ProgPtr effect_ref, PF_EffectWorld* world);
    PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld* world, PF_PixelFormat* pixel_format);
} PF_WorldSuite2;

typedef struct {
    void* standin_0[2];
    // src sits at byte 16 of a 104-byte record.
    PF_EffectWorld* src;
    void* standin_24[10];
} PF_SampPB;

#define kPFSampling8Suite "PF Sampling8 Suite"
#define kPFSampling16Suite "PF Sampling16 Suite"
#define kPFSamplingFloatSuite "PF SamplingFloat Suite"
#define kPFSampling8SuiteVersion1 1
#define kPFSampling16SuiteVersion1 1
#define kPFSamplingFloatSuiteVersion1 1
// The three sampling suites have one shape: nearest sample, subpixel sample, then an untyped slot.
// They differ only in the pixel type written (PF_Pixel, PF_Pixel16 or PF_PixelFloat), and all take
// PF_Fixed coordinates.
typedef struct PF_Sampling8Suite1 {
    PF_Err (*nn_sample)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y, const PF_SampPB* params,
                        PF_Pixel* dst_pixel);
    PF_Err (*subpixel_sample)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                              const PF_SampPB* params, PF_Pixel* dst_pixel);
    void* standin_slot2;
} PF_Sampling8Suite1;
typedef struct PF_Sampling16Suite1 {
    PF_Err (*nn_sample16)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                          const PF_SampPB* params, PF_Pixel16* dst_pixel);
    PF_Err (*subpixel_sample16)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                                const PF_SampPB* params, PF_Pixel16* dst_pixel);
    void* standin_slot2;
} PF_Sampling16Suite1;
typedef struct PF_SamplingFloatSuite1 {
    PF_Err (*nn_sample_float)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                              const PF_SampPB* params, PF_PixelFloat* dst_pixel);
    PF_Err (*subpixel_sample_float)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                                    const PF_SampPB* params, PF_PixelFloat* dst_pixel);
    void* standin_slot2;
} PF_SamplingFloatSuite1;
