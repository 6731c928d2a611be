// Stand-in SDK (tests only): the effect suites of the current version; the
// older versions the plug-ins use come from AE_EffectSuitesOld.h, which
// this header includes at its end and which refuses to be included any
// other way.
#pragma once

#include "AE_Effect.h"
#include "AE_EffectUI.h"
#include "DrawbotSuite.h"

#define kPFEffectUISuite "PF Effect UI Suite"
#define kPFEffectUISuiteVersion1 1
typedef struct PF_EffectUISuite1 {
    PF_Err (*PF_SetOptionsButtonName)(PF_ProgPtr effect_ref, const char* name);
} PF_EffectUISuite1;

#define STANDIN_AE_EFFECT_SUITES_OLD_FROM_NEW
#include "AE_EffectSuitesOld.h"
#undef STANDIN_AE_EFFECT_SUITES_OLD_FROM_NEW
