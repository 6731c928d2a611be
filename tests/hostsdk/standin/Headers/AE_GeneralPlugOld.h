// Stand-in SDK (tests only): older versions of the general plug-in layer's
// suites. No guard: AE_GeneralPlug.h includes this once, at its end.

#define kAEGPLayerSuiteVersion7 13
// Each suite is a table of function pointers where position matters. The void* arrays hold each
// named call at a fixed index, here AEGP_GetLayerParentComp at 6 and AEGP_GetLayerObjectType at 28
// of 48 entries. AcquireSuite receives the macro's value above, not the number in the suite's
// name.
typedef struct AEGP_LayerSuite7 {
    void* standin_slots0[6];
    PF_Err (*AEGP_GetLayerParentComp)(AEGP_LayerH layerH, AEGP_CompH* compPH);
    void* standin_slots7[21];
    PF_Err (*AEGP_GetLayerObjectType)(AEGP_LayerH layerH, AEGP_ObjectType* object_type);
    void* standin_slots29[19];
} AEGP_LayerSuite7;

#define kAEGPStreamSuiteVersion4 9
// The void* arrays place GetNewEffectStreamByIndex at index 5, DisposeStream at 7,
// IsStreamTimevarying at 11, GetNewStreamValue at 13, DisposeStreamValue at 14 and SetStreamValue
// at 15, of 22 entries in all.
typedef struct AEGP_StreamSuite4 {
    void* standin_slots0[5];
    PF_Err (*AEGP_GetNewEffectStreamByIndex)(AEGP_PluginID plugin_id, AEGP_EffectRefH effectH,
                                             PF_ParamIndex param_index,
                                             AEGP_StreamRefH* streamPH);
    void* standin_slot6;
    PF_Err (*AEGP_DisposeStream)(AEGP_StreamRefH streamH);
    void* standin_slots8[3];
    PF_Err (*AEGP_IsStreamTimevarying)(AEGP_StreamRefH streamH, A_Boolean* is_timevaryingPB);
    void* standin_slot12;
    PF_Err (*AEGP_GetNewStreamValue)(AEGP_PluginID plugin_id, AEGP_StreamRefH streamH,
                                     AEGP_LTimeMode time_mode, const A_Time* timePT,
                                     A_Boolean pre_expressionB, AEGP_StreamValue2* valueP);
    PF_Err (*AEGP_DisposeStreamValue)(AEGP_StreamValue2* valueP);
    PF_Err (*AEGP_SetStreamValue)(AEGP_PluginID plugin_id, AEGP_StreamRefH streamH,
                                  AEGP_StreamValue2* valueP);
    void* standin_slots16[6];
} AEGP_StreamSuite4;

#define kAEGPIterateSuiteVersion1 1
// AEGP_GetNumThreads is entry 0 of two.
typedef struct AEGP_IterateSuite1 {
    PF_Err (*AEGP_GetNumThreads)(A_long* num_threadsPL);
    void* standin_slot1;
} AEGP_IterateSuite1;

#define kAEGPEffectSuiteVersion2 2
#define kAEGPEffectSuiteVersion3 3
// Versions 2 and 3 of the effect suite share one layout, with AEGP_DisposeEffect at index 8 of 17.
// They are still separate types because each is acquired under its own version number.
typedef struct AEGP_EffectSuite2 {
    void* standin_slots0[8];
    PF_Err (*AEGP_DisposeEffect)(AEGP_EffectRefH effectH);
    void* standin_slots9[8];
} AEGP_EffectSuite2;
typedef struct AEGP_EffectSuite3 {
    void* standin_slots0[8];
    PF_Err (*AEGP_DisposeEffect)(AEGP_EffectRefH effectH);
    void* standin_slots9[8];
} AEGP_EffectSuite3;

#define kAEGPUtilitySuiteVersion3 7
#define kAEGPUtilitySuiteVersion5 11
// AEGP_RegisterWithAEGP sits at index 7 of 25 entries.
typedef struct AEGP_UtilitySuite3 {
    void* standin_slots0[7];
    PF_Err (*AEGP_RegisterWithAEGP)(AEGP_GlobalRefcon global_refcon, const char* plugin_name,
                                    AEGP_PluginID* plugin_id);
    void* standin_slots8[17];
} AEGP_UtilitySuite3;
// This layout puts AEGP_ExecuteScript at index 27 of 31, so an error in the array sizes calls the
// wrong entry.
typedef struct AEGP_UtilitySuite5 {
    void* standin_slots0[27];
    PF_Err (*AEGP_ExecuteScript)(AEGP_PluginID plugin_id, const char* scriptZ,
                                 A_Boolean platform_encodingB, AEGP_MemHandle* resultPH0,
                                 AEGP_MemHandle* error_stringPH0);
    void* standin_slots28[3];
} AEGP_UtilitySuite5;

#define kAEGPProjSuiteVersion5 8
// AEGP_GetProjectByIndex is entry 1 and AEGP_GetProjectPath entry 3, of 14.
typedef struct AEGP_ProjSuite5 {
    void* standin_slot0;
    PF_Err (*AEGP_GetProjectByIndex)(A_long proj_indexL, AEGP_ProjectH* projPH);
    void* standin_slot2;
    PF_Err (*AEGP_GetProjectPath)(AEGP_ProjectH projH, AEGP_MemHandle* unicode_pathPH);
    void* standin_slots4[10];
} AEGP_ProjSuite5;
