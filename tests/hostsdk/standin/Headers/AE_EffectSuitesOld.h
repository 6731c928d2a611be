// Stand-in SDK (tests only): older versions of effect suites. Reached only
// through AE_EffectSuites.h: included any other way, before or after it,
// this header stops.
#ifndef STANDIN_AE_EFFECT_SUITES_OLD_FROM_NEW
#error
#endif
#ifndef STANDIN_AE_EFFECT_SUITES_OLD_H
#define STANDIN_AE_EFFECT_SUITES_OLD_H

#define kPFParamUtilsSuite "PF Param Utils Suite"
#define kPFParamUtilsSuiteVersion1 2
typedef struct PF_ParamUtilsSuite1 {
    PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                               const PF_ParamDef* param_def);
    void* standin_slots1[9];
} PF_ParamUtilsSuite1;

#define kPFEffectCustomUISuite "PF Effect Custom UI Suite"
#define kPFEffectCustomUISuiteVersion1 1
typedef struct PF_EffectCustomUISuite1 {
    PF_Err (*PF_GetDrawingReference)(PF_ContextH effect_contextH, DRAWBOT_DrawRef* referenceP0);
} PF_EffectCustomUISuite1;

#endif
