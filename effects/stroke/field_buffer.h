// Storage of the stroke's per-pixel fields (distances, nearest sources).
//
// The fields cover the layer's grown bounding box, tens of megabytes at large
// frame sizes, and the transform writes every element before any is read.
// A plain vector would zero them all on one thread first; this allocator
// leaves new elements of trivial types uninitialised instead (value-taking
// constructions such as assign or push_back still copy their value).
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Ombrix {

template <class T>
class UninitialisedAllocator : public std::allocator<T> {
public:
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };

    UninitialisedAllocator() noexcept = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }

    // Default construction: default-initialisation, which for trivial types
    // leaves the memory as it is.
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using FieldBuffer = std::vector<T, UninitialisedAllocator<T>>;

// Distances of the field, one per pixel, row-major.
using FieldDistances = FieldBuffer<float>;
// Nearest inside pixels of the field, one per pixel, row-major.
using FieldNearest = FieldBuffer<uint32_t>;

}  // namespace Ombrix
