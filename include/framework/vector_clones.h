// Marks a hot row loop to be compiled three times, for the baseline
// instruction set, for AVX2 and for AVX-512 (x86-64-v4), the best one the
// processor runs chosen once when the library loads. All do the same IEEE
// single- and double-precision operations in the same order (no
// contraction into fused multiply-adds), so they give the same values; only
// the vector width differs. Where the loader cannot choose (not an ELF
// x86-64 target) the loop is compiled once, for the baseline. A build with
// OMBRIX_NO_AVX512_CLONES leaves out the AVX-512 one, so that the AVX2 one
// can be tested on a processor that has both.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(OMBRIX_NO_AVX512_CLONES)
#define OMBRIX_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define OMBRIX_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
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
