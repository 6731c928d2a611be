// Scoped use of the host's drawing suites for one drawing: the four suites
// acquired together, and the brushes and fonts made through the supplier.
// A failure to make or release a brush or font is raised as
// DRAWBOT_Exception, which the event handler turns into its result.
#pragma once

#include <cstdint>
#include <exception>

#include "host_sdk.h"

namespace Ombrix {

// A drawing call that failed, with the drawing suites' error code.
class DRAWBOT_Exception : public std::exception {
public:
    explicit DRAWBOT_Exception(int32_t code) noexcept : code_(code) {}
    int32_t code() const noexcept { return code_; }

private:
    int32_t code_;
};

// Throws DRAWBOT_Exception when err is not 0.
void ThrowIfDrawbotError(SPErr err);

// The four drawing suites, acquired together from the host's basic suite
// for one drawing and released together when this goes. A suite the host
// does not give is reported through the message buffer ("Couldn't load
// suite.") and thrown as 516 after the ones already acquired are given
// back; a failed release is reported ("Couldn't release suite.").
class DrawbotSuites {
public:
    DrawbotSuites(PF_InData* in_data, PF_OutData* out_data);
    ~DrawbotSuites();
    DrawbotSuites(const DrawbotSuites&) = delete;
    DrawbotSuites& operator=(const DrawbotSuites&) = delete;

    const DRAWBOT_DrawbotSuite1* draw() const { return draw_; }
    const DRAWBOT_SupplierSuite1* supplier() const { return supplier_; }
    const DRAWBOT_SurfaceSuite1* surface() const { return surface_; }

private:
    void ReleaseAll() noexcept;

    PF_InData* in_data_;
    PF_OutData* out_data_;
    const DRAWBOT_DrawbotSuite1* draw_ = nullptr;
    const DRAWBOT_SupplierSuite1* supplier_ = nullptr;
    const DRAWBOT_SurfaceSuite1* surface_ = nullptr;
    const DRAWBOT_PathSuite1* path_ = nullptr;
    int acquired_ = 0;   // how many of the four, in acquisition order
};

// Owns one brush or font. Its release failing is raised as
// DRAWBOT_Exception, except while another exception is already leaving the
// scope (then the failure is dropped: two exceptions at once would end the
// process).
class DrawbotObjectRef {
public:
    explicit DrawbotObjectRef(const DRAWBOT_SupplierSuite1* suite) noexcept;
    virtual ~DrawbotObjectRef() noexcept(false);
    DrawbotObjectRef(const DrawbotObjectRef&) = delete;
    DrawbotObjectRef& operator=(const DrawbotObjectRef&) = delete;

    // Takes over an object the supplier made (a brush or a font).
    template <class Ref>
    void adopt(Ref object) noexcept { object_ = reinterpret_cast<DRAWBOT_ObjectRef>(object); }
    // The object as the reference type it was made as.
    template <class Ref>
    Ref as() const noexcept { return reinterpret_cast<Ref>(object_); }

private:
    DRAWBOT_ObjectRef object_ = nullptr;
    const DRAWBOT_SupplierSuite1* suite_;
    int uncaught_at_start_;
};

// A brush of the colour, and the supplier's default font at a size.
void NewBrush(const DRAWBOT_SupplierSuite1* suite, DRAWBOT_SupplierRef supplier,
              const DRAWBOT_ColorRGBA& color, DrawbotObjectRef* brush);
void NewDefaultFont(const DRAWBOT_SupplierSuite1* suite, DRAWBOT_SupplierRef supplier,
                    float size, DrawbotObjectRef* font);

}  // namespace Ombrix
