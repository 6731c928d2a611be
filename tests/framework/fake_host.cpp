/*
 * Supplies FakeHost's host callbacks as free functions that reach the test's instance through the
 * static current pointer. The constructor sets that pointer and the destructor clears it, so only
 * one FakeHost can be in use at a time, and these callbacks need one alive. The constructor wires
 * the callbacks into in_data and into the basic suite, which serves only the two iteration suites
 * and refuses any name listed in missing_suites. Each callback records what it receives in
 * FakeHost's public counters and vectors, or answers with a value the test set there.
 */
#include "fake_host.h"

#include <algorithm>

namespace Ombrix::testing {

FakeHost* FakeHost::current = nullptr;

namespace {

PF_Err IterateGeneric(A_long iterations, void* refcon, PF_IterateGenericFunc fn)
{
    FakeHost& host = *FakeHost::current;
    host.iterate_counts.push_back(iterations);
    // A count of -1 leaves the choice to the host, which uses processors; with the default of 4,
    // fn is called four times.
    const A_long n = iterations == -1 ? host.processors : iterations;
    PF_Err result = PF_Err_NONE;
    // Run in reverse to show that order does not matter; thread index 0
    // takes the last iteration, so that a job cannot mistake iteration 0
    // for the thread allowed to call back.
    for (A_long i = n - 1; i >= 0; --i) {
        // The last iteration gets thread 0 and the others get 1 + i % 3. With n = 4, iterations 3,
        // 2, 1 and 0 get threads 0, 3, 2 and 1.
        const PF_Err err = fn(refcon, i == n - 1 ? 0 : 1 + (i % 3), i, n);
        // Only the first error is kept, but every iteration still runs.
        if (err != PF_Err_NONE && result == PF_Err_NONE) result = err;
    }
    return result;
}

PF_Err GetNumThreads(A_long* threads)
{
    *threads = FakeHost::current->thread_query_answer;
    return FakeHost::current->thread_query_err;
}

PF_Err Abort(PF_ProgPtr)
{
    ++FakeHost::current->abort_calls;
    return FakeHost::current->abort_answer;
}

PF_Err AddParam(PF_ProgPtr, PF_ParamIndex index, PF_ParamDefPtr def)
{
    FakeHost::current->added.push_back(*def);
    FakeHost::current->add_indices.push_back(index);
    return PF_Err_NONE;
}

PF_Err CheckoutParam(PF_ProgPtr, PF_ParamIndex index, A_long, A_long, A_u_long, PF_ParamDef* def)
{
    FakeHost& host = *FakeHost::current;
    // Without a checkout function the call succeeds and leaves def untouched; only successful
    // checkouts are counted.
    const PF_Err err = host.checkout ? host.checkout(index, def) : PF_Err_NONE;
    if (err == PF_Err_NONE) ++host.checkouts;
    return err;
}

PF_Err CheckinParam(PF_ProgPtr, PF_ParamDef*)
{
    ++FakeHost::current->checkins;
    return PF_Err_NONE;
}

const PF_Iterate8Suite1 kIterate8 = [] {
    PF_Iterate8Suite1 s{};
    s.iterate_generic = IterateGeneric;
    return s;
}();
const AEGP_IterateSuite1 kIterate{GetNumThreads, {}};

SPErr Acquire(const char* name, int32_t version, const void** suite)
{
    // Keys are formed as name, space, version, for example "PF Iterate8 Suite 1". The missing list
    // is checked first, so a test can refuse even the suites served below.
    const std::string key = std::string(name) + " " + std::to_string(version);
    const auto& missing = FakeHost::current->missing_suites;
    if (std::find(missing.begin(), missing.end(), key) != missing.end())
        return kSPSuiteNotFoundError;
    // Only these two suites are ever handed out; every other key is reported as not found.
    if (key == "PF Iterate8 Suite 1") *suite = &kIterate8;
    else if (key == "AEGP Iterate Suite 1") *suite = &kIterate;
    else return kSPSuiteNotFoundError;
    return kSPNoError;
}

SPErr Release(const char*, int32_t) { return kSPNoError; }

}  // namespace

FakeHost::FakeHost()
{
    current = this;
    basic.AcquireSuite = Acquire;
    basic.ReleaseSuite = Release;
    // The ANSI helpers point straight at the C library functions.
    utils.ansi.sprintf = std::sprintf;
    utils.ansi.strcpy = std::strcpy;
    in_data.utils = &utils;
    in_data.pica_basicP = &basic;
    in_data.inter.abort = Abort;
    in_data.inter.add_param = AddParam;
    in_data.inter.checkout_param = CheckoutParam;
    in_data.inter.checkin_param = CheckinParam;
    in_data.current_time = 0;
    in_data.time_step = 100;
    in_data.time_scale = 3000;
}

FakeHost::~FakeHost() { current = nullptr; }

}  // namespace Ombrix::testing
