// The general plug-in layer's suites: effect references, layers, parameter
// streams, threads, registration, memory handles and the project.
#pragma once

#include "ae_effect.h"

// References to the host's objects: each is a handle, a pointer to a
// pointer to a record private to the host.
struct _AEGP_Layer;
typedef _AEGP_Layer** AEGP_LayerH;
struct _AEGP_Comp;
typedef _AEGP_Comp** AEGP_CompH;
struct _AEGP_Effect;
typedef _AEGP_Effect** AEGP_EffectRefH;
struct _AEGPp_Stream;
typedef _AEGPp_Stream** AEGP_StreamRefH;
struct _Up_OpaqueMem;
typedef _Up_OpaqueMem** AEGP_MemHandle;
struct _AEGP_Project;
typedef _AEGP_Project** AEGP_ProjectH;
struct _AEGP_GlobalRefcon;
typedef _AEGP_GlobalRefcon* AEGP_GlobalRefcon;
// 32-bit, unlike the uint64_t size taken by PF_UtilCallbacks::host_new_handle.
typedef A_u_long AEGP_MemSize;

typedef A_long AEGP_ObjectType;
// AEGP_GetLayerObjectType answers one of these.
enum : AEGP_ObjectType {
    AEGP_ObjectType_NONE = -1,
    AEGP_ObjectType_AV = 0,
    AEGP_ObjectType_LIGHT = 1,
    AEGP_ObjectType_CAMERA = 2,
    AEGP_ObjectType_TEXT = 3,
    AEGP_ObjectType_VECTOR = 4,   // shape layer
};

typedef A_short AEGP_LTimeMode;
// Says whether the A_Time given to AEGP_GetNewStreamValue is counted in the layer's time or the
// composition's.
enum : AEGP_LTimeMode { AEGP_LTimeMode_LayerTime = 0, AEGP_LTimeMode_CompTime = 1 };

typedef A_u_long AEGP_DynStreamFlags;
// Single bits. AEGP_SetDynamicStreamFlag takes one as one_flag, while AEGP_GetDynamicStreamFlags
// answers a word to test with &, e.g. flags & AEGP_DynStreamFlag_HIDDEN.
enum : AEGP_DynStreamFlags {
    AEGP_DynStreamFlag_ACTIVE_EYEBALL = 1,
    AEGP_DynStreamFlag_HIDDEN = 2,
    AEGP_DynStreamFlag_DISABLED = 4,
};

// Alpha first, as in PF_Pixel, but stored as doubles.
struct AEGP_ColorVal {
    double alphaF, redF, greenF, blueF;
};
struct AEGP_TwoDVal {
    double x, y;
};
struct AEGP_ThreeDVal {
    double x, y, z;
};
// Arbitrary-data values travel as the parameter's own handle.
typedef void* AEGP_ArbBlockVal;
typedef A_long AEGP_LayerIDVal;
typedef double AEGP_OneDVal;

// Only the member that fits the stream's kind of value is meaningful, e.g. color for a colour
// stream or one_d for a single number.
union AEGP_StreamVal2 {
    AEGP_ThreeDVal three_d;
    AEGP_TwoDVal two_d;
    AEGP_OneDVal one_d;
    AEGP_ColorVal color;
    AEGP_ArbBlockVal arbH;
    AEGP_LayerIDVal layer_id;
};

// Filled by AEGP_GetNewStreamValue and released with AEGP_DisposeStreamValue.
struct AEGP_StreamValue2 {
    AEGP_StreamRefH streamH;
    AEGP_StreamVal2 val;
};

#define kAEGPPFInterfaceSuite "AEGP PF Interface Suite"
// A suite is acquired through in_data's pica_basicP by this name together with a version number.
// That number is the macro's value and need not equal its suffix: kAEGPLayerSuiteVersion7 is 13
// and kAEGPStreamSuiteVersion4 is 9.
#define kAEGPPFInterfaceSuiteVersion1 1
struct AEGP_PFInterfaceSuite1 {
    PF_Err (*AEGP_GetEffectLayer)(PF_ProgPtr effect_ref, AEGP_LayerH* layerPH);
    // The effect reference it returns is released with AEGP_DisposeEffect from the Effect Suite.
    PF_Err (*AEGP_GetNewEffectForEffect)(AEGP_PluginID plugin_id, PF_ProgPtr effect_ref,
                                         AEGP_EffectRefH* effectPH);
    void* reserved_slots2[3] = {};
};

#define kAEGPLayerSuite "AEGP Layer Suite"
#define kAEGPLayerSuiteVersion7 13
struct AEGP_LayerSuite7 {
    // Reserved names carry slot indices: AEGP_GetLayerParentComp is slot 6 and
    // AEGP_GetLayerObjectType slot 28, making 48 slots in all.
    void* reserved_slots0[6] = {};
    PF_Err (*AEGP_GetLayerParentComp)(AEGP_LayerH layerH, AEGP_CompH* compPH);
    void* reserved_slots7[21] = {};
    PF_Err (*AEGP_GetLayerObjectType)(AEGP_LayerH layerH, AEGP_ObjectType* object_type);
    void* reserved_slots29[19] = {};
};

#define kAEGPStreamSuite "AEGP Stream Suite"
#define kAEGPStreamSuiteVersion4 9
struct AEGP_StreamSuite4 {
    void* reserved_slots0[5] = {};
    // The stream it returns is released with AEGP_DisposeStream.
    PF_Err (*AEGP_GetNewEffectStreamByIndex)(AEGP_PluginID plugin_id, AEGP_EffectRefH effectH,
                                             PF_ParamIndex param_index,
                                             AEGP_StreamRefH* streamPH);
    void* reserved_slot6 = {};
    PF_Err (*AEGP_DisposeStream)(AEGP_StreamRefH streamH);
    void* reserved_slots8[3] = {};
    PF_Err (*AEGP_IsStreamTimevarying)(AEGP_StreamRefH streamH, A_Boolean* is_timevaryingPB);
    void* reserved_slot12 = {};
    // Fills valueP, so every successful call needs a matching AEGP_DisposeStreamValue.
    PF_Err (*AEGP_GetNewStreamValue)(AEGP_PluginID plugin_id, AEGP_StreamRefH streamH,
                                     AEGP_LTimeMode time_mode, const A_Time* timePT,
                                     A_Boolean pre_expressionB, AEGP_StreamValue2* valueP);
    PF_Err (*AEGP_DisposeStreamValue)(AEGP_StreamValue2* valueP);
    PF_Err (*AEGP_SetStreamValue)(AEGP_PluginID plugin_id, AEGP_StreamRefH streamH,
                                  AEGP_StreamValue2* valueP);
    void* reserved_slots16[6] = {};
};

#define kAEGPDynamicStreamSuite "AEGP Dynamic Stream Suite"
#define kAEGPDynamicStreamSuiteVersion4 5
struct AEGP_DynamicStreamSuite4 {
    void* reserved_slots0[5] = {};
    PF_Err (*AEGP_GetDynamicStreamFlags)(AEGP_StreamRefH streamH, AEGP_DynStreamFlags* flagsP);
    PF_Err (*AEGP_SetDynamicStreamFlag)(AEGP_StreamRefH streamH, AEGP_DynStreamFlags one_flag,
                                        A_Boolean undoableB, A_Boolean setB);
    void* reserved_slots7[19] = {};
};

#define kAEGPIterateSuite "AEGP Iterate Suite"
#define kAEGPIterateSuiteVersion1 1
struct AEGP_IterateSuite1 {
    PF_Err (*AEGP_GetNumThreads)(A_long* num_threadsPL);
    void* reserved_slot1 = {};
};

#define kAEGPEffectSuite "AEGP Effect Suite"
#define kAEGPEffectSuiteVersion2 2
#define kAEGPEffectSuiteVersion3 3
struct AEGP_EffectSuite2 {
    void* reserved_slots0[8] = {};
    PF_Err (*AEGP_DisposeEffect)(AEGP_EffectRefH effectH);
    void* reserved_slots9[8] = {};
};
// Laid out the same as version 2 here, with AEGP_DisposeEffect at slot 8 in both.
struct AEGP_EffectSuite3 {
    void* reserved_slots0[8] = {};
    PF_Err (*AEGP_DisposeEffect)(AEGP_EffectRefH effectH);
    void* reserved_slots9[8] = {};
};

#define kAEGPUtilitySuite "AEGP Utility Suite"
#define kAEGPUtilitySuiteVersion3 7
#define kAEGPUtilitySuiteVersion5 11
struct AEGP_UtilitySuite3 {
    void* reserved_slots0[7] = {};
    // The plugin_id it returns is the AEGP_PluginID that the other suites' calls take.
    PF_Err (*AEGP_RegisterWithAEGP)(AEGP_GlobalRefcon global_refcon, const char* plugin_name,
                                    AEGP_PluginID* plugin_id);
    void* reserved_slots8[17] = {};
};
struct AEGP_UtilitySuite5 {
    void* reserved_slots0[27] = {};
    // Runs a script in the host's script engine; the result text comes back
    // in a memory handle the caller frees.
    PF_Err (*AEGP_ExecuteScript)(AEGP_PluginID plugin_id, const char* scriptZ,
                                 A_Boolean platform_encodingB, AEGP_MemHandle* resultPH0,
                                 AEGP_MemHandle* error_stringPH0);
    void* reserved_slots28[3] = {};
};

#define kAEGPMemorySuite "AEGP Memory Suite"
#define kAEGPMemorySuiteVersion1 1
struct AEGP_MemorySuite1 {
    void* reserved_slot0 = {};
    // Frees memory handles such as the script result of AEGP_ExecuteScript and the path from
    // AEGP_GetProjectPath.
    PF_Err (*AEGP_FreeMemHandle)(AEGP_MemHandle memH);
    PF_Err (*AEGP_LockMemHandle)(AEGP_MemHandle memH, void** ptr_to_ptr);
    void* reserved_slot3 = {};
    // Answers the byte count. For example, a UTF-16 path of 10 characters plus its NUL needs 22
    // bytes.
    PF_Err (*AEGP_GetMemHandleSize)(AEGP_MemHandle memH, AEGP_MemSize* sizeP);
    void* reserved_slots5[3] = {};
};

#define kAEGPProjSuite "AEGP Proj Suite"
#define kAEGPProjSuiteVersion5 8
struct AEGP_ProjSuite5 {
    void* reserved_slot0 = {};
    PF_Err (*AEGP_GetProjectByIndex)(A_long proj_indexL, AEGP_ProjectH* projPH);
    void* reserved_slot2 = {};
    // The project file's path as NUL-terminated UTF-16 text in a memory handle.
    PF_Err (*AEGP_GetProjectPath)(AEGP_ProjectH projH, AEGP_MemHandle* unicode_pathPH);
    void* reserved_slots4[10] = {};
};
