// The instruction-set forms of the hot row loops and the one choice among
// them. Every hot loop is compiled once per form from the same source (see
// isa_forms.h); the forms do the same IEEE operations in the same order (no
// contraction into fused multiply-adds, no fast-math), so they give the
// same bytes and differ only in vector width.
#pragma once

namespace Ombrix {

// Lowest first: each form runs wherever a higher one does.
enum class Isa : int {
    kBaseline = 0,   // x86-64 as every processor runs it
    kAvx2 = 1,       // AVX2 (256-bit vectors)
    kAvx512 = 2,     // x86-64-v4: AVX-512 F, BW, CD, DQ and VL
};
constexpr int kIsaCount = 3;

// The best form the processor and the operating system run (the system
// must save the wide registers, which the feature checks include), or the
// baseline where the build compiles only that.
Isa MachineIsa();

// The form the hot loops run, decided once per module: the machine's best,
// lowered by the environment variable OMBRIX_ISA (baseline, avx2 or avx512).
// A value above what the machine runs changes nothing; a value that is not
// one of the three names picks the baseline, which runs everywhere.
Isa ChosenIsa();

// The choice for a value of OMBRIX_ISA (null: unset) on a machine.
Isa IsaForSetting(const char* setting, Isa machine);

const char* IsaName(Isa isa);

}  // namespace Ombrix

// Whether this build compiles the vector forms: GCC on x86-64 (ELF and PE
// alike). Sanitizer builds compile the baseline alone.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define OMBRIX_VECTOR_FORMS 1
#else
#define OMBRIX_VECTOR_FORMS 0
#endif

// fn(args) of the chosen form, an expression: a source of hot loops
// declares them per form (isa_forms.h) and calls them through this from its
// plain code. The arguments are evaluated once, in the form called.
#if OMBRIX_VECTOR_FORMS
#define OMBRIX_CHOSEN_FORM(fn, ...)                                             \
    (::Ombrix::ChosenIsa() == ::Ombrix::Isa::kAvx512 ? avx512::fn(__VA_ARGS__) \
     : ::Ombrix::ChosenIsa() == ::Ombrix::Isa::kAvx2 ? avx2::fn(__VA_ARGS__)   \
                                                     : baseline::fn(__VA_ARGS__))
#else
#define OMBRIX_CHOSEN_FORM(fn, ...) (baseline::fn(__VA_ARGS__))
#endif

// On a form's function whose loop calls helpers: every call in it is
// inlined, so that the helpers are compiled for the form's instruction set
// rather than called in their baseline form.
#if defined(__GNUC__)
#define OMBRIX_INLINE_CALLS __attribute__((flatten))
#else
#define OMBRIX_INLINE_CALLS
#endif
