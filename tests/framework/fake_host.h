// A few host services for unit tests that need no full effect host: the
// basic suite serving the iteration suites, the abort callback, ANSI
// helpers and add/check-out parameter callbacks that record what they get.
#pragma once

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ae_effect.h"
#include "aegp_suites.h"
#include "pf_suites.h"

namespace Ombrix::testing {

struct FakeHost {
    // Iteration: the count the host uses for -1 and reports as its threads.
    int processors = 4;
    PF_Err thread_query_err = PF_Err_NONE;
    int thread_query_answer = 4;
    std::vector<int> iterate_counts;   // the count each iterate_generic call got
    int abort_calls = 0;
    PF_Err abort_answer = PF_Err_NONE;
    std::vector<std::string> missing_suites;
    // Parameters.
    std::vector<PF_ParamDef> added;
    std::vector<int> add_indices;
    std::function<PF_Err(PF_ParamIndex, PF_ParamDef*)> checkout;
    int checkouts = 0, checkins = 0;

    PF_InData in_data{};
    PF_UtilCallbacks utils{};
    SPBasicSuite basic{};

    FakeHost();
    ~FakeHost();
    static FakeHost* current;
};

}  // namespace Ombrix::testing
