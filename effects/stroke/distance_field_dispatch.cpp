// The distance field computed straight from a source world: its alpha
// bounding box, grown, with the member for the world's depth and the size.
#include "distance_field.h"

namespace Ombrix {
namespace {

// Picks the alpha bounding box routine for the depth at compile time; its box is the rectangle the
// transform then grows.
template <class Traits>
PixelRect AlphaBoundsFor(const PF_EffectWorld* world)
{
    if constexpr (Traits::kDepth == kDepth8) return AlphaBounds8(world);
    else if constexpr (Traits::kDepth == kDepth16) return AlphaBounds16(world);
    else return AlphaBoundsFloat(world);
}

template <class Run>
void DispatchField(uint32_t depth, const PF_EffectWorld* world, double size, PixelRect& rect,
                   Run&& run)
{
    const bool dispatched = DispatchDepth(depth, false, [&](auto traits) {
        using Traits = decltype(traits);
        // Set before run, since ChamferDistance takes rect in as the bounding box and grows it in
        // place.
        rect = AlphaBoundsFor<Traits>(world);
        // A NaN size fails the test inside UsesLargeChamferMask and takes the 7 x 7 mask.
        if (UsesLargeChamferMask(size)) run(Traits{}, ChamferMask7{});
        else run(Traits{}, ChamferMask5{});
        return true;
    });
    // A depth DispatchDepth does not match leaves an empty rectangle.
    if (!dispatched) rect = PixelRect{0, 0, 0, 0};
}

}  // namespace

// On return, rect is the grown rectangle and distances holds its pixels row by row.
void ComputeDistanceField(uint32_t depth, const PF_EffectWorld* world, double size,
                          double threshold, PixelRect& rect, std::vector<float>& distances)
{
    DispatchField(depth, world, size, rect, [&](auto traits, auto mask) {
        ChamferDistance<decltype(traits), decltype(mask)>(world, size, threshold, rect, distances);
    });
}

// Same as ComputeDistanceField, also filling nearest with each pixel's source index within the
// grown rectangle.
void ComputeDistanceFieldNearest(uint32_t depth, const PF_EffectWorld* world, double size,
                                 double threshold, PixelRect& rect, std::vector<float>& distances,
                                 std::vector<uint32_t>& nearest)
{
    DispatchField(depth, world, size, rect, [&](auto traits, auto mask) {
        ChamferDistanceNearest<decltype(traits), decltype(mask)>(world, size, threshold, rect,
                                                                 distances, nearest);
    });
}

}  // namespace Ombrix
