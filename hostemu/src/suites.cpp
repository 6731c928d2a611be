// The basic suite: suites by name and version, each acquisition counted so
// that one not released shows in the leak report; tests can switch any off.
#include <cstring>

#include "drawing.h"
#include "state.h"

namespace hostemu::detail {

namespace {

// One suite the host offers, found by its name together with its version.
struct SuiteEntry {
    const char* name;
    int32_t version;
    const void* suite;
};

// A name can appear more than once, one entry per version offered.
const SuiteEntry kSuites[] = {
    {kPFHandleSuite, kPFHandleSuiteVersion1, &kHandleSuite1},
    {kPFIterate8Suite, kPFIterate8SuiteVersion1, &kIterate8Suite1},
    {kPFWorldSuite, kPFWorldSuiteVersion1, &kWorldSuite1},
    {kPFWorldSuite, kPFWorldSuiteVersion2, &kWorldSuite2},
    {kPFSampling8Suite, kPFSampling8SuiteVersion1, &kSampling8Suite1},
    {kPFSampling16Suite, kPFSampling16SuiteVersion1, &kSampling16Suite1},
    {kPFSamplingFloatSuite, kPFSamplingFloatSuiteVersion1, &kSamplingFloatSuite1},
    {kPFEffectUISuite, kPFEffectUISuiteVersion1, &kEffectUISuite1},
    {kPFParamUtilsSuite, kPFParamUtilsSuiteVersion1, &kParamUtilsSuite1},
    {kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1, &kPFInterfaceSuite1},
    {kAEGPLayerSuite, kAEGPLayerSuiteVersion7, &kLayerSuite7},
    {kAEGPStreamSuite, kAEGPStreamSuiteVersion4, &kStreamSuite4},
    {kAEGPDynamicStreamSuite, kAEGPDynamicStreamSuiteVersion4, &kDynamicStreamSuite4},
    {kAEGPIterateSuite, kAEGPIterateSuiteVersion1, &kAEGPIterateSuite1},
    {kAEGPEffectSuite, kAEGPEffectSuiteVersion2, &kEffectSuite2},
    {kAEGPEffectSuite, kAEGPEffectSuiteVersion3, &kEffectSuite3},
    {kAEGPUtilitySuite, kAEGPUtilitySuiteVersion3, &kUtilitySuite3},
    {kAEGPUtilitySuite, kAEGPUtilitySuiteVersion5, &kUtilitySuite5},
    {kAEGPMemorySuite, kAEGPMemorySuiteVersion1, &kMemorySuite1},
    {kAEGPProjSuite, kAEGPProjSuiteVersion5, &kProjSuite5},
    {kPFEffectCustomUISuite, kPFEffectCustomUISuiteVersion1, &kEffectCustomUISuite1},
    {kDRAWBOT_DrawSuite, kDRAWBOT_DrawSuite_Version1, &kDrawbotDrawSuite1},
    {kDRAWBOT_SupplierSuite, kDRAWBOT_SupplierSuite_Version1, &kDrawbotSupplierSuite1},
    {kDRAWBOT_SurfaceSuite, kDRAWBOT_SurfaceSuite_Version1, &kDrawbotSurfaceSuite1},
    {kDRAWBOT_PathSuite, kDRAWBOT_PathSuite_Version1, &kDrawbotPathSuite1},
};

// Clears the output first, and reports an injected fault as "not found". The constant table is
// searched outside the lock. The disabled set and the acquisition count are only read and changed
// under the host mutex.
SPErr AcquireSuite(const char* name, int32_t version, const void** suite)
{
    if (suite) *suite = nullptr;
    if (!g_host || !name || !suite) return kSPSuiteNotFoundError;
    if (g_host->faults.Hit(Fn::AcquireSuite) != PF_Err_NONE) return kSPSuiteNotFoundError;
    const void* found = FindSuite(name, version);
    if (!found) return kSPSuiteNotFoundError;
    std::lock_guard<std::mutex> lock(g_host->mutex);
    // A suite a test switched off is refused even though the table has it.
    if (g_host->disabled_suites.count({name, version})) return kSPSuiteNotFoundError;
    ++g_host->suites_held[{name, version}];
    *suite = found;
    return kSPNoError;
}

// A release with no matching acquisition is reported as a problem and refused.
SPErr ReleaseSuite(const char* name, int32_t version)
{
    if (!g_host || !name) return kSPSuiteNotFoundError;
    if (g_host->faults.Hit(Fn::ReleaseSuite) != PF_Err_NONE) return kSPSuiteNotFoundError;
    std::unique_lock<std::mutex> lock(g_host->mutex);
    auto it = g_host->suites_held.find({name, version});
    if (it == g_host->suites_held.end() || it->second == 0) {
        // The host mutex is dropped before the problem is reported.
        lock.unlock();
        g_host->Problem(std::string("ReleaseSuite: \"") + name + "\" " + std::to_string(version) +
                        " was not acquired");
        return kSPSuiteNotFoundError;
    }
    // An entry is erased when its count reaches zero, so the map lists only suites still held.
    if (--it->second == 0) g_host->suites_held.erase(it);
    return kSPNoError;
}

}  // namespace

// Matches name and version exactly; asking for a version the table lacks finds nothing, even when
// another version of that suite exists.
const void* FindSuite(const std::string& name, int32_t version)
{
    for (const SuiteEntry& e : kSuites)
        if (e.version == version && name == e.name) return e.suite;
    return nullptr;
}

// Only acquire and release are filled; the other slots stay empty.
const SPBasicSuite kBasicSuite = {AcquireSuite, ReleaseSuite, {}, {}, {}, {}, {}};

}  // namespace hostemu::detail
