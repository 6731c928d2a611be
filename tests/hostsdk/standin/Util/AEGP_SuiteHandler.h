// Stand-in SDK (tests only): the suite cache. Acquires a suite the first
// time it is asked for and releases what it acquired when destroyed; a
// suite the host does not supply ends in MissingSuiteError(), which the
// plug-in defines.
#pragma once

#include "AE_EffectCBSuites.h"
#include "AE_EffectSuites.h"
#include "AE_GeneralPlug.h"
#include "SPBasic.h"

class AEGP_SuiteHandler {
public:
    explicit AEGP_SuiteHandler(const SPBasicSuite* basic);
    ~AEGP_SuiteHandler();

    const PF_HandleSuite1* HandleSuite1() const;
    const PF_Iterate8Suite1* Iterate8Suite1() const;
    const PF_WorldSuite1* WorldSuite1() const;
    const PF_Sampling8Suite1* Sampling8Suite1() const;
    const PF_Sampling16Suite1* Sampling16Suite1() const;
    const PF_SamplingFloatSuite1* SamplingFloatSuite1() const;
    const PF_EffectCustomUISuite1* EffectCustomUISuite1() const;
    const AEGP_PFInterfaceSuite1* PFInterfaceSuite1() const;
    const AEGP_LayerSuite7* LayerSuite7() const;
    const AEGP_StreamSuite4* StreamSuite4() const;
    const AEGP_DynamicStreamSuite4* DynamicStreamSuite4() const;
    const AEGP_IterateSuite1* IterateSuite1() const;
    const AEGP_EffectSuite2* EffectSuite2() const;
    const AEGP_EffectSuite3* EffectSuite3() const;
    const AEGP_UtilitySuite3* UtilitySuite3() const;
    const AEGP_UtilitySuite5* UtilitySuite5() const;
    const AEGP_MemorySuite1* MemorySuite1() const;
    const AEGP_ProjSuite5* ProjSuite5() const;

private:
    enum Slot {
        kHandle1, kIterate8, kWorld1, kSampling8, kSampling16, kSamplingFloat,
        kEffectCustomUI1, kPFInterface1, kLayer7, kStream4, kDynamicStream4, kIterate1, kEffect2,
        kEffect3, kUtility3, kUtility5, kMemory1, kProj5, kSlotCount
    };
    const void* Acquire(Slot slot) const;
    void MissingSuiteError() const;

    AEGP_SuiteHandler(const AEGP_SuiteHandler&);
    AEGP_SuiteHandler& operator=(const AEGP_SuiteHandler&);

    const SPBasicSuite* basic_;
    mutable const void* suites_[kSlotCount];
};
