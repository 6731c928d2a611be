// Aligned blocks for world buffers. The C library of Windows has no
// aligned_alloc (its free cannot release such a block); it has its own pair.
#pragma once

#include <cstddef>
#include <cstdlib>
#if defined(_WIN32)
#include <malloc.h>
#endif

namespace hostemu::detail {

// alignment is a power of two; size a multiple of it. Null when out of memory.
inline void* AlignedAlloc(size_t alignment, size_t size)
{
#if defined(_WIN32)
    return _aligned_malloc(size, alignment);
#else
    return std::aligned_alloc(alignment, size);
#endif
}

inline void AlignedFree(void* block)
{
#if defined(_WIN32)
    _aligned_free(block);
#else
    std::free(block);
#endif
}

}  // namespace hostemu::detail
