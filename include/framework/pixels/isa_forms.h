// Compiles the form sections of a kernel file once per instruction set. A
// kernel file holds hot loops and nothing else, in one shape:
//
//   #include "<its header>"          the entries it defines
//   ... the headers its loops read
//   #if defined(OMBRIX_FORM)
//   namespace ...::OMBRIX_FORM {
//   ... the loops, and every helper they call that is not in a header
//   }
//   #endif
//   #include "framework/pixels/isa_forms.h"
//   #if defined(OMBRIX_FORM)
//   #include __FILE__
//   #else
//   namespace ... {
//   ... the entries: each calls the chosen form (OMBRIX_CHOSEN_FORM)
//   }
//   #endif
//
// Stages, jobs and whatever else calls the entries live in ordinary files.
// A kernel file is declared to the build with ombrix_hot_loops()
// (cmake/OmbrixHotLoops.cmake), which fails to configure on a source that
// includes itself undeclared; a source compiled without the declaration
// stops here.
//
// Each time it is included this header moves on to the next form: the
// source's plain pass includes the source again for the baseline form, that
// pass again for AVX2, and so on; after the last form OMBRIX_FORM is left
// undefined, so the innermost pass compiles the plain code, once, after
// every form (each pass decided its `#if` before it included the next).
// Headers, included with guards, are read in the plain pass alone.
//
// In a form's sections OMBRIX_FORM names its namespace (baseline, avx2,
// avx512), and the named tests OMBRIX_FORM_AVX2 and OMBRIX_FORM_AVX512 say
// whether its instructions include AVX2 (the AVX2 and AVX-512 forms) and
// AVX-512 (x86-64-v4).
//
// The vector forms are compiled under `#pragma GCC target`, like a target
// attribute on each of their functions: inline functions and templates of
// the headers, read before, keep the baseline, so a copy the linker picks is
// never one for a wider instruction set. (Separate translation units built
// with -mavx2 would not have that guarantee.)
//
// No include guard: it is included once per pass.
#include "framework/pixels/isa.h"

#if !defined(OMBRIX_HOT_LOOPS_DECLARED)
#error "a kernel file is declared to the build with ombrix_hot_loops() (cmake/OmbrixHotLoops.cmake)"
#endif

#if !defined(OMBRIX_FORM)
#define OMBRIX_FORM baseline
#define OMBRIX_FORM_AVX2 0
#define OMBRIX_FORM_AVX512 0
#elif OMBRIX_VECTOR_FORMS && !OMBRIX_FORM_AVX2
#undef OMBRIX_FORM
#undef OMBRIX_FORM_AVX2
#define OMBRIX_FORM avx2
#define OMBRIX_FORM_AVX2 1
#pragma GCC push_options
#pragma GCC target("avx2")
#elif OMBRIX_VECTOR_FORMS && !OMBRIX_FORM_AVX512
#pragma GCC pop_options
#undef OMBRIX_FORM
#undef OMBRIX_FORM_AVX512
#define OMBRIX_FORM avx512
#define OMBRIX_FORM_AVX512 1
#pragma GCC push_options
#pragma GCC target("arch=x86-64-v4")
#else
// Every form is compiled: the plain code follows, for the build's target.
#if OMBRIX_VECTOR_FORMS
#pragma GCC pop_options
#endif
#undef OMBRIX_FORM
#undef OMBRIX_FORM_AVX2
#undef OMBRIX_FORM_AVX512
#endif
