/*
 * Backs each typed suite accessor with one lazy cache indexed by slot. An accessor calls Acquire,
 * which looks up the slot's name and version in kSuiteNames, asks the basic suite once and stores
 * the pointer in suites_. The destructor walks the same slots and releases each cached suite under
 * the same name and version, so every acquisition is paired with one release.
 */
#include "suite_handler.h"

namespace {

struct SuiteName {
    const char* name;
    int32_t version;
};

// Indexed by slot number in both Acquire and the destructor, so entry i must name the suite that
// slot i stands for; the effect and utility suites appear twice because each version is its own
// slot.
constexpr SuiteName kSuiteNames[] = {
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

AEGP_SuiteHandler::AEGP_SuiteHandler(const SPBasicSuite* basic) : basic_(basic) {}

AEGP_SuiteHandler::~AEGP_SuiteHandler()
{
    // With no basic suite there is no host to hand suites back to.
    if (basic_ == nullptr) return;
    for (int i = 0; i < kSlotCount; ++i) {
        // A null slot was never acquired, or its acquisition failed, so only cached suites are
        // released.
        if (suites_[i] != nullptr) basic_->ReleaseSuite(kSuiteNames[i].name, kSuiteNames[i].version);
    }
}

const void* AEGP_SuiteHandler::Acquire(Slot slot) const
{
    // Returning the cached pointer without asking the host again keeps acquisitions at one per
    // slot.
    if (suites_[slot] != nullptr) return suites_[slot];
    const void* suite = nullptr;
    if (basic_ == nullptr) MissingSuiteError();
    SPErr err = basic_->AcquireSuite(kSuiteNames[slot].name, kSuiteNames[slot].version, &suite);
    if (err != kSPNoError || suite == nullptr) {
        // A failed acquisition that still counted as one is given back.
        if (err == kSPNoError) basic_->ReleaseSuite(kSuiteNames[slot].name, kSuiteNames[slot].version);
        MissingSuiteError();
    }
    // suites_ is mutable so this const method can fill the cache, and the destructor depends on
    // this entry to release the suite.
    suites_[slot] = suite;
    return suite;
}

// Each accessor casts the untyped cached pointer to its slot's struct, so Type must match the name
// and version that kSuiteNames holds for SlotName.
#define OMBRIX_SUITE_ACCESSOR(Type, Method, SlotName) \
    const Type* AEGP_SuiteHandler::Method() const { return static_cast<const Type*>(Acquire(SlotName)); }

OMBRIX_SUITE_ACCESSOR(PF_HandleSuite1, HandleSuite1, kHandle1)
OMBRIX_SUITE_ACCESSOR(PF_Iterate8Suite1, Iterate8Suite1, kIterate8)
OMBRIX_SUITE_ACCESSOR(PF_WorldSuite1, WorldSuite1, kWorld1)
OMBRIX_SUITE_ACCESSOR(PF_Sampling8Suite1, Sampling8Suite1, kSampling8)
OMBRIX_SUITE_ACCESSOR(PF_Sampling16Suite1, Sampling16Suite1, kSampling16)
OMBRIX_SUITE_ACCESSOR(PF_SamplingFloatSuite1, SamplingFloatSuite1, kSamplingFloat)
OMBRIX_SUITE_ACCESSOR(PF_EffectCustomUISuite1, EffectCustomUISuite1, kEffectCustomUI1)
OMBRIX_SUITE_ACCESSOR(AEGP_PFInterfaceSuite1, PFInterfaceSuite1, kPFInterface1)
OMBRIX_SUITE_ACCESSOR(AEGP_LayerSuite7, LayerSuite7, kLayer7)
OMBRIX_SUITE_ACCESSOR(AEGP_StreamSuite4, StreamSuite4, kStream4)
OMBRIX_SUITE_ACCESSOR(AEGP_DynamicStreamSuite4, DynamicStreamSuite4, kDynamicStream4)
OMBRIX_SUITE_ACCESSOR(AEGP_IterateSuite1, IterateSuite1, kIterate1)
OMBRIX_SUITE_ACCESSOR(AEGP_EffectSuite2, EffectSuite2, kEffect2)
OMBRIX_SUITE_ACCESSOR(AEGP_EffectSuite3, EffectSuite3, kEffect3)
OMBRIX_SUITE_ACCESSOR(AEGP_UtilitySuite3, UtilitySuite3, kUtility3)
OMBRIX_SUITE_ACCESSOR(AEGP_UtilitySuite5, UtilitySuite5, kUtility5)
OMBRIX_SUITE_ACCESSOR(AEGP_MemorySuite1, MemorySuite1, kMemory1)
OMBRIX_SUITE_ACCESSOR(AEGP_ProjSuite5, ProjSuite5, kProj5)

#undef OMBRIX_SUITE_ACCESSOR
