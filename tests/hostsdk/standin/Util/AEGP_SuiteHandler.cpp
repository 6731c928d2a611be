// Stand-in SDK (tests only): the suite cache's members.
#include "AEGP_SuiteHandler.h"

namespace {

struct SuiteName {
    const char* name;
    int32_t version;
};

// This table is indexed by the Slot enum, so its 18 rows must stay in the enum's order. A row out
// of place acquires and releases one suite but casts it to another suite's type.
const SuiteName kSuiteNames[] = {
    {kPFHandleSuite, kPFHandleSuiteVersion1},
    {kPFIterate8Suite, kPFIterate8SuiteVersion1},
    {kPFWorldSuite, kPFWorldSuiteVersion1},
    {kPFSampling8Suite, kPFSampling8SuiteVersion1},
    {kPFSampling16Suite, kPFSampling16SuiteVersion1},
    {kPFSamplingFloatSuite, kPFSamplingFloatSuiteVersion1},
    {kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1},
    {kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1},
    {kAEGPLayerSuite, kAEGPLayerSuiteVersion7},
    {kAEGPStreamSuite, kAEGPStreamSuiteVersion4},
    {kAEGPDynamicStreamSuite, kAEGPDynamicStreamSuiteVersion4},
    {kAEGPIterateSuite, kAEGPIterateSuiteVersion1},
    {kAEGPEffectSuite, kAEGPEffectSuiteVersion2},
    {kAEGPEffectSuite, kAEGPEffectSuiteVersion3},
    {kAEGPUtilitySuite, kAEGPUtilitySuiteVersion3},
    {kAEGPUtilitySuite, kAEGPUtilitySuiteVersion5},
    {kAEGPMemorySuite, kAEGPMemorySuiteVersion1},
    {kAEGPProjSuite, kAEGPProjSuiteVersion5},
};

}  // namespace

// Every slot starts empty. A null basic suite is accepted, and the destructor then releases
// nothing.
AEGP_SuiteHandler::AEGP_SuiteHandler(const SPBasicSuite* basic) : basic_(basic)
{
    for (int i = 0; i < kSlotCount; ++i) suites_[i] = 0;
}

AEGP_SuiteHandler::~AEGP_SuiteHandler()
{
    if (basic_ == 0) return;
    // Only slots holding a pointer are released, each exactly once, because Acquire stores a suite
    // after its first success and never asks the host for it again.
    for (int i = 0; i < kSlotCount; ++i)
        if (suites_[i] != 0) basic_->ReleaseSuite(kSuiteNames[i].name, kSuiteNames[i].version);
}

// The accessors are const but fill the mutable cache, so a repeat call returns the same pointer
// with no host call.
const void* AEGP_SuiteHandler::Acquire(Slot slot) const
{
    if (suites_[slot] != 0) return suites_[slot];
    if (basic_ == 0) MissingSuiteError();
    const void* suite = 0;
    const SPErr err = basic_->AcquireSuite(kSuiteNames[slot].name, kSuiteNames[slot].version, &suite);
    // A success that still yields a null table is released, to keep acquire and release paired,
    // before the suite is reported missing.
    if (err != kSPNoError || suite == 0) {
        if (err == kSPNoError) basic_->ReleaseSuite(kSuiteNames[slot].name, kSuiteNames[slot].version);
        MissingSuiteError();
    }
    suites_[slot] = suite;
    return suite;
}

// Each accessor casts the slot's pointer with an unchecked static_cast. The slot named here must
// therefore match the type and its kSuiteNames row.
#define STANDIN_SUITE(Type, Method, SlotName) \
    const Type* AEGP_SuiteHandler::Method() const { return static_cast<const Type*>(Acquire(SlotName)); }

STANDIN_SUITE(PF_HandleSuite1, HandleSuite1, kHandle1)
STANDIN_SUITE(PF_Iterate8Suite1, Iterate8Suite1, kIterate8)
STANDIN_SUITE(PF_WorldSuite1, WorldSuite1, kWorld1)
STANDIN_SUITE(PF_Sampling8Suite1, Sampling8Suite1, kSampling8)
STANDIN_SUITE(PF_Sampling16Suite1, Sampling16Suite1, kSampling16)
STANDIN_SUITE(PF_SamplingFloatSuite1, SamplingFloatSuite1, kSamplingFloat)
STANDIN_SUITE(PF_EffectCustomUISuite1, EffectCustomUISuite1, kEffectCustomUI1)
STANDIN_SUITE(AEGP_PFInterfaceSuite1, PFInterfaceSuite1, kPFInterface1)
STANDIN_SUITE(AEGP_LayerSuite7, LayerSuite7, kLayer7)
STANDIN_SUITE(AEGP_StreamSuite4, StreamSuite4, kStream4)
STANDIN_SUITE(AEGP_DynamicStreamSuite4, DynamicStreamSuite4, kDynamicStream4)
STANDIN_SUITE(AEGP_IterateSuite1, IterateSuite1, kIterate1)
STANDIN_SUITE(AEGP_EffectSuite2, EffectSuite2, kEffect2)
STANDIN_SUITE(AEGP_EffectSuite3, EffectSuite3, kEffect3)
STANDIN_SUITE(AEGP_UtilitySuite3, UtilitySuite3, kUtility3)
STANDIN_SUITE(AEGP_UtilitySuite5, UtilitySuite5, kUtility5)
STANDIN_SUITE(AEGP_MemorySuite1, MemorySuite1, kMemory1)
STANDIN_SUITE(AEGP_ProjSuite5, ProjSuite5, kProj5)

#undef STANDIN_SUITE
