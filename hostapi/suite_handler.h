// Suite cache: acquires each host suite the first time it is asked for and
// releases every suite it acquired when it is destroyed. A suite the host
// does not supply ends in MissingSuiteError(), which the plug-in defines.
#pragma once

#include "aegp_suites.h"
#include "pf_suites.h"

class AEGP_SuiteHandler {
public:
    explicit AEGP_SuiteHandler(const SPBasicSuite* basic);
    ~AEGP_SuiteHandler();
    AEGP_SuiteHandler(const AEGP_SuiteHandler&) = delete;
    AEGP_SuiteHandler& operator=(const AEGP_SuiteHandler&) = delete;

    const PF_HandleSuite2* HandleSuite2() const;
    const PF_Iterate8Suite1* Iterate8Suite1() const;
    const PF_WorldSuite1* WorldSuite1() const;
    const PF_Sampling8Suite1* Sampling8Suite1() const;
    const PF_Sampling16Suite1* Sampling16Suite1() const;
    const PF_SamplingFloatSuite1* SamplingFloatSuite1() const;
    const PF_EffectUISuite1* EffectUISuite1() const;
    const PF_ParamUtilsSuite2* ParamUtilsSuite2() const;
    const PF_EffectCustomUISuite1* EffectCustomUISuite1() const;
    const AEGP_PFInterfaceSuite1* PFInterfaceSuite1() const;
    const AEGP_LayerSuite13* LayerSuite13() const;
    const AEGP_StreamSuite9* StreamSuite9() const;
    const AEGP_DynamicStreamSuite5* DynamicStreamSuite5() const;
    const AEGP_IterateSuite1* IterateSuite1() const;
    const AEGP_EffectSuite2* EffectSuite2() const;
    const AEGP_EffectSuite3* EffectSuite3() const;
    const AEGP_UtilitySuite7* UtilitySuite7() const;
    const AEGP_UtilitySuite11* UtilitySuite11() const;
    const AEGP_MemorySuite1* MemorySuite1() const;
    const AEGP_ProjSuite8* ProjSuite8() const;

    const SPBasicSuite* BasicSuite() const { return basic_; }

private:
    enum Slot {
        kHandle2, kIterate8, kWorld1, kSampling8, kSampling16, kSamplingFloat, kEffectUI1,
        kParamUtils2, kEffectCustomUI1, kPFInterface1, kLayer13, kStream9, kDynamicStream5,
        kIterate1, kEffect2, kEffect3, kUtility7, kUtility11, kMemory1, kProj8, kSlotCount
    };
    const void* Acquire(Slot slot) const;
    // Defined by the plug-in: reports a suite the host does not supply.
    void MissingSuiteError() const;

    const SPBasicSuite* basic_;
    mutable const void* suites_[kSlotCount] = {};
};
