// Compiles the form sections of a source of hot loops once per instruction
// set. The source defines OMBRIX_FORMS_SOURCE (its own path, relative to
// this header) and includes this header after all its other headers; the
// header includes the source again per form with OMBRIX_FORM naming the
// form's namespace (baseline, avx2, avx512) and OMBRIX_FORM_LEVEL its Isa
// value, and each pass compiles only the source's `#if defined(OMBRIX_FORM)`
// sections, which put their code in namespace ...::OMBRIX_FORM.
//
// The vector forms are compiled under `#pragma GCC target`, like a target
// attribute on each of their functions: inline functions and templates of
// the headers, included before, keep the baseline, so a copy the linker
// picks is never one for a wider instruction set. (Separate translation
// units built with -mavx2 would not have that guarantee.)
//
// No include guard: it is included once per source and once more, skipped,
// in each form pass.
#include "framework/isa.h"

#if !defined(OMBRIX_FORM)

#define OMBRIX_FORM baseline
#define OMBRIX_FORM_LEVEL 0
#include OMBRIX_FORMS_SOURCE
#undef OMBRIX_FORM
#undef OMBRIX_FORM_LEVEL

#if OMBRIX_VECTOR_FORMS
#pragma GCC push_options
#pragma GCC target("avx2")
#define OMBRIX_FORM avx2
#define OMBRIX_FORM_LEVEL 1
#include OMBRIX_FORMS_SOURCE
#undef OMBRIX_FORM
#undef OMBRIX_FORM_LEVEL
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("arch=x86-64-v4")
#define OMBRIX_FORM avx512
#define OMBRIX_FORM_LEVEL 2
#include OMBRIX_FORMS_SOURCE
#undef OMBRIX_FORM
#undef OMBRIX_FORM_LEVEL
#pragma GCC pop_options
#endif

#endif
