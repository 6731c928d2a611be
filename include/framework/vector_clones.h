// Marks a hot row loop to be compiled twice, for the baseline instruction
// set and for AVX2, the better one chosen once when the library loads. Both
// do the same IEEE single- and double-precision operations in the same
// order (no contraction into fused multiply-adds), so they give the same
// values; only the vector width differs. Where the loader cannot choose
// (not an ELF x86-64 target) the loop is compiled once, for the baseline.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define OMBRIX_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define OMBRIX_VECTOR_CLONES
#endif

// On a cloned function whose loop calls helpers: every call in it is
// inlined, so that the helpers are compiled for each clone's instruction set
// rather than once, for the baseline, and called from both.
#if defined(__GNUC__)
#define OMBRIX_INLINE_CALLS __attribute__((flatten))
#else
#define OMBRIX_INLINE_CALLS
#endif
