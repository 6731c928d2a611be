/*
 * Acquires the four Drawbot suites from the host's basic suite in table order and releases them in
 * reverse order. It also holds supplier objects so that each is released when its holder goes out
 * of scope. DrawbotSuites counts what it has taken in acquired_, so a failure part-way through
 * releases only the suites already taken; the destructor uses the same release path.
 * DrawbotObjectRef throws a release error from its destructor only when no exception has started
 * since it was made. NewBrush and NewDefaultFont hand whatever object came back to their holder
 * before checking the error, so even a partly made object is released.
 */
#include "framework/ui/drawbot_objects.h"

#include "framework/entry/suite_report.h"

namespace Ombrix {

namespace {

struct DrawbotSuiteName {
    const char* name;
    int32_t version;
};

// Acquisition order; release goes backwards.
constexpr DrawbotSuiteName kDrawbotSuites[4] = {
    {kDRAWBOT_DrawSuite, kDRAWBOT_DrawSuite_Version1},
    {kDRAWBOT_SupplierSuite, kDRAWBOT_SupplierSuite_Version1},
    {kDRAWBOT_SurfaceSuite, kDRAWBOT_SurfaceSuite_Version1},
    {kDRAWBOT_PathSuite, kDRAWBOT_PathSuite_Version1},
};

}  // namespace

void ThrowIfDrawbotError(SPErr err)
{
    if (err != kSPNoError) throw DRAWBOT_Exception(err);
}

DrawbotSuites::DrawbotSuites(PF_InData* in_data, PF_OutData* out_data)
    : in_data_(in_data), out_data_(out_data)
{
    const SPBasicSuite* basic = in_data != nullptr ? in_data->pica_basicP : nullptr;
    const void* suites[4] = {};
    for (const DrawbotSuiteName& s : kDrawbotSuites) {
        const void* suite = nullptr;
        const SPErr err =
            basic != nullptr ? basic->AcquireSuite(s.name, s.version, &suite) : kSPSuiteNotFoundError;
        // A suite counts as acquired whenever the host reports success, even with a null pointer,
        // so that ReleaseAll also gives that one back before the throw below.
        if (err == kSPNoError) suites[acquired_++] = suite;
        if (err != kSPNoError || suite == nullptr) {
            ReportSuiteFailure(in_data_, out_data_, kCouldNotLoadSuite);
            ReleaseAll();
            // The thrown value is a long carrying the host error code, not a DRAWBOT_Exception.
            throw static_cast<long>(PF_Err_BAD_CALLBACK_PARAM);
        }
    }
    draw_ = static_cast<const DRAWBOT_DrawbotSuite1*>(suites[0]);
    supplier_ = static_cast<const DRAWBOT_SupplierSuite1*>(suites[1]);
    surface_ = static_cast<const DRAWBOT_SurfaceSuite1*>(suites[2]);
    path_ = static_cast<const DRAWBOT_PathSuite1*>(suites[3]);
}

DrawbotSuites::~DrawbotSuites() { ReleaseAll(); }

void DrawbotSuites::ReleaseAll() noexcept
{
    const SPBasicSuite* basic = in_data_ != nullptr ? in_data_->pica_basicP : nullptr;
    bool failed = false;
    while (acquired_ > 0) {
        // The pre-decrement releases index acquired_ - 1 first, so with three suites taken the
        // order is surface, then supplier, then draw.
        const DrawbotSuiteName& s = kDrawbotSuites[--acquired_];
        // A missing basic suite counts as a failed release, yet the count still drops to zero so
        // that a second call does nothing.
        if (basic == nullptr || basic->ReleaseSuite(s.name, s.version) != kSPNoError) failed = true;
    }
    // One report covers any number of failed releases, and nothing is thrown because this runs
    // from the destructor.
    if (failed) ReportSuiteFailure(in_data_, out_data_, kCouldNotReleaseSuite);
    draw_ = nullptr;
    supplier_ = nullptr;
    surface_ = nullptr;
    path_ = nullptr;
}

DrawbotObjectRef::DrawbotObjectRef(const DRAWBOT_SupplierSuite1* suite) noexcept
    : suite_(suite), uncaught_at_start_(std::uncaught_exceptions())
{
}

DrawbotObjectRef::~DrawbotObjectRef() noexcept(false)
{
    if (object_ == nullptr) return;
    const SPErr err = suite_->ReleaseObject(object_);
    object_ = nullptr;
    // If the count of uncaught exceptions has grown since construction, this destructor is running
    // during unwinding, so the release error is dropped instead of throwing a second exception.
    if (err != kSPNoError && std::uncaught_exceptions() <= uncaught_at_start_)
        throw DRAWBOT_Exception(err);
}

void NewBrush(const DRAWBOT_SupplierSuite1* suite, DRAWBOT_SupplierRef supplier,
              const DRAWBOT_ColorRGBA& color, DrawbotObjectRef* brush)
{
    DRAWBOT_BrushRef made = nullptr;
    const SPErr err = suite->NewBrush(supplier, &color, &made);
    // The object is adopted before the error is checked, so anything the suite made is still
    // released when the throw unwinds the holder.
    brush->adopt(made);
    ThrowIfDrawbotError(err);
}

void NewDefaultFont(const DRAWBOT_SupplierSuite1* suite, DRAWBOT_SupplierRef supplier, float size,
                    DrawbotObjectRef* font)
{
    DRAWBOT_FontRef made = nullptr;
    const SPErr err = suite->NewDefaultFont(supplier, size, &made);
    font->adopt(made);
    ThrowIfDrawbotError(err);
}

}  // namespace Ombrix
