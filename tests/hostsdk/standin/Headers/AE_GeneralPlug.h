// Stand-in SDK (tests only): the general plug-in layer's references, stream
// values and current suites. The older suite versions the plug-ins use come
// from AE_GeneralPlugOld.h, included at the end of this header; that header
// has no guard of its own, so including it once more redefines all it holds.
#pragma once

#include "AE_Effect.h"

// Each reference is a pointer to a pointer to its own incomplete struct, so the compiler rejects a
// layer handle where a comp or stream handle is expected. AEGP_GlobalRefcon alone has a single
// level of indirection.
typedef struct _AEGP_Layer** AEGP_LayerH;
typedef struct _AEGP_Comp** AEGP_CompH;
typedef struct _AEGP_Effect** AEGP_EffectRefH;
typedef struct _AEGPp_Stream** AEGP_StreamRefH;
typedef struct _Up_OpaqueMem** AEGP_MemHandle;
typedef struct _AEGP_Project** AEGP_ProjectH;
typedef struct _AEGP_GlobalRefcon* AEGP_GlobalRefcon;
// AEGP_MemSize is 32-bit, unlike the uint64_t sizes of the PF handle functions.
typedef A_u_long AEGP_MemSize;

typedef A_long AEGP_ObjectType;
enum {
    AEGP_ObjectType_NONE = -1,
    AEGP_ObjectType_AV = 0,
    AEGP_ObjectType_LIGHT,
    AEGP_ObjectType_CAMERA,
    AEGP_ObjectType_TEXT,
    AEGP_ObjectType_VECTOR
};

typedef A_short AEGP_LTimeMode;
enum { AEGP_LTimeMode_LayerTime = 0, AEGP_LTimeMode_CompTime };

typedef A_u_long AEGP_DynStreamFlags;
enum {
    AEGP_DynStreamFlag_ACTIVE_EYEBALL = 1L << 0,
    AEGP_DynStreamFlag_HIDDEN = 1L << 1,
    AEGP_DynStreamFlag_DISABLED = 1L << 2
};

typedef struct {
    double alphaF, redF, greenF, blueF;
} AEGP_ColorVal;
typedef struct {
    double x, y;
} AEGP_TwoDVal;
typedef struct {
    double x, y, z;
} AEGP_ThreeDVal;
typedef void* AEGP_ArbBlockVal;
typedef A_long AEGP_LayerIDVal;
typedef double AEGP_OneDVal;

// The union is 32 bytes, the size of AEGP_ColorVal's four doubles. AEGP_StreamValue2 puts the
// stream handle in front of it, for 40 bytes on a 64-bit build.
typedef union {
    AEGP_ThreeDVal three_d;
    AEGP_TwoDVal two_d;
    AEGP_OneDVal one_d;
    AEGP_ColorVal color;
    AEGP_ArbBlockVal arbH;
    AEGP_LayerIDVal layer_id;
} AEGP_StreamVal2;

typedef struct {
    AEGP_StreamRefH streamH;
    AEGP_StreamVal2 val;
} AEGP_StreamValue2;

#define kAEGPPFInterfaceSuite "AEGP PF Interface Suite"
#define kAEGPPFInterfaceSuiteVersion1 1
typedef struct AEGP_PFInterfaceSuite1 {
    PF_Err (*AEGP_GetEffectLayer)(PF_ProgPtr effect_ref, AEGP_LayerH* layerPH);
    // This needs the plugin id as well as effect_ref, and writes the new effect reference through
    // effectPH.
    PF_Err (*AEGP_GetNewEffectForEffect)(AEGP_PluginID plugin_id, PF_ProgPtr effect_ref,
                                         AEGP_EffectRefH* effectPH);
    void* standin_slots2[3];
} AEGP_PFInterfaceSuite1;

#define kAEGPDynamicStreamSuite "AEGP Dynamic Stream Suite"
// The value is 5 although the name ends in 4, so the version cannot be read off the name.
#define kAEGPDynamicStreamSuiteVersion4 5
typedef struct AEGP_DynamicStreamSuite4 {
    void* standin_slots0[5];
    // The two flag functions are pointers 5 and 6. The setter takes one flag per call plus two
    // A_Boolean switches.
    PF_Err (*AEGP_GetDynamicStreamFlags)(AEGP_StreamRefH streamH, AEGP_DynStreamFlags* flagsP);
    PF_Err (*AEGP_SetDynamicStreamFlag)(AEGP_StreamRefH streamH, AEGP_DynStreamFlags one_flag,
                                        A_Boolean undoableB, A_Boolean setB);
    void* standin_slots7[19];
} AEGP_DynamicStreamSuite4;

#define kAEGPMemorySuite "AEGP Memory Suite"
#define kAEGPMemorySuiteVersion1 1
typedef struct AEGP_MemorySuite1 {
    void* standin_slot0;
    // Free, lock and size are pointers 1, 2 and 4. Lock writes the block address through
    // ptr_to_ptr.
    PF_Err (*AEGP_FreeMemHandle)(AEGP_MemHandle memH);
    PF_Err (*AEGP_LockMemHandle)(AEGP_MemHandle memH, void** ptr_to_ptr);
    void* standin_slot3;
    PF_Err (*AEGP_GetMemHandleSize)(AEGP_MemHandle memH, AEGP_MemSize* sizeP);
    void* standin_slots5[3];
} AEGP_MemorySuite1;

// Each of these is a plain string literal, and a suite is named by this exact text, so spelling
// and spacing must stay as written.
#define kAEGPLayerSuite "AEGP Layer Suite"
#define kAEGPStreamSuite "AEGP Stream Suite"
#define kAEGPIterateSuite "AEGP Iterate Suite"
#define kAEGPEffectSuite "AEGP Effect Suite"
#define kAEGPUtilitySuite "AEGP Utility Suite"
#define kAEGPProjSuite "AEGP Proj Suite"

#include "AE_GeneralPlugOld.h"
