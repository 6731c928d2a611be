/*
 * Acquires one named host suite for the length of a scope and reports failures through the
 * out_data error message. The constructor acquires the suite, leaving suite_ null on failure.
 * Release gives the suite back at most once, and the destructor calls it again, which does nothing
 * if Release already ran.
 */
#include "framework/entry/suite_report.h"

namespace Ombrix {

void ReportSuiteFailure(PF_InData* in_data, PF_OutData* out_data, const char* text)
{
    if (out_data == nullptr) return;
    // The error flag is raised even when no text can be written.
    out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
    if (in_data != nullptr && in_data->utils != nullptr && in_data->utils->ansi.sprintf != nullptr)
        in_data->utils->ansi.sprintf(out_data->return_msg, "%s", text);
}

OneShotSuite::OneShotSuite(PF_InData* in_data, PF_OutData* out_data, const char* name,
                           int32_t version)
    : in_data_(in_data), out_data_(out_data), name_(name), version_(version)
{
    const SPBasicSuite* basic = in_data != nullptr ? in_data->pica_basicP : nullptr;
    if (basic == nullptr) {
        ReportSuiteFailure(in_data_, out_data_, kCouldNotLoadSuite);
        return;
    }
    const void* suite = nullptr;
    const SPErr err = basic->AcquireSuite(name, version, &suite);
    // The acquired flag is set on any successful acquire, even one that returns a null suite. This
    // keeps the release paired with the acquire.
    if (err == kSPNoError) acquired_ = true;
    if (err != kSPNoError || suite == nullptr) {
        ReportSuiteFailure(in_data_, out_data_, kCouldNotLoadSuite);
        return;
    }
    suite_ = suite;
}

OneShotSuite::~OneShotSuite() { Release(); }

PF_Err OneShotSuite::Release()
{
    // A second Release, including the destructor's call, returns PF_Err_NONE without touching the
    // host.
    if (!acquired_) return PF_Err_NONE;
    acquired_ = false;
    suite_ = nullptr;
    const SPBasicSuite* basic = in_data_ != nullptr ? in_data_->pica_basicP : nullptr;
    if (basic == nullptr) {
        ReportSuiteFailure(in_data_, out_data_, kCouldNotReleaseSuite);
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    // A suite the host will not take back is reported like a missing one.
    if (basic->ReleaseSuite(name_, version_) != kSPNoError) {
        ReportSuiteFailure(in_data_, out_data_, kCouldNotReleaseSuite);
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    return PF_Err_NONE;
}

}  // namespace Ombrix
