// One-shot suite acquisition straight from the host's basic suite, for one
// operation, with the failure texts the host shows as an error.
#pragma once

#include <cstdint>

#include "host_sdk.h"

namespace Ombrix {

inline constexpr const char* kCouldNotLoadSuite = "Couldn't load suite.";
inline constexpr const char* kCouldNotReleaseSuite = "Couldn't release suite.";

// Sets the display-error flag and writes text into the return message.
void ReportSuiteFailure(PF_InData* in_data, PF_OutData* out_data, const char* text);

// Acquires name/version on construction; Release gives it back. A failure
// of either is reported and answered 516; nothing is thrown.
class OneShotSuite {
public:
    OneShotSuite(PF_InData* in_data, PF_OutData* out_data, const char* name, int32_t version);
    ~OneShotSuite();
    OneShotSuite(const OneShotSuite&) = delete;
    OneShotSuite& operator=(const OneShotSuite&) = delete;

    const void* get() const { return suite_; }
    template <class Suite>
    const Suite* as() const { return static_cast<const Suite*>(suite_); }
    // 0, or 516 after reporting "Couldn't release suite." when the basic
    // suite is missing or refuses the release. Idempotent.
    PF_Err Release();

private:
    PF_InData* in_data_;
    PF_OutData* out_data_;
    const char* name_;
    int32_t version_;
    const void* suite_ = nullptr;
    bool acquired_ = false;
};

}  // namespace Ombrix
