// Connected parts of a world's non-transparent pixels (4-neighbour), labelled
// in one raster scan with a union-find forest, with each label's part maximum
// alpha as a 0..1 float.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/pixels/pixel.h"
#include "framework/pixels/scratch_memory.h"

namespace Ombrix {

// Label of a transparent pixel in the label image.
inline constexpr uint32_t kNoPartLabel = 0xFFFFFFFFu;

// Labels the rectangle (row-major, row length = its width; pixels outside the
// world count as transparent). labels get one entry per pixel; maxima[k] is
// the largest alpha of the part holding label k (maxima[0] is 0 and unused).
void ComputePartMaxima(uint32_t depth, const PF_EffectWorld* world, const PixelRect& rect,
                       ScratchVector<uint32_t>& labels, ScratchVector<float>& maxima);
// The whole world, indexed y x width + x.
void ComputePartMaxima(uint32_t depth, const PF_EffectWorld* world, ScratchVector<uint32_t>& labels,
                       ScratchVector<float>& maxima);

// One depth each; the maxima come in the world's channel type.
void LabelParts8(const PF_EffectWorld* world, const PixelRect& region, ScratchVector<uint32_t>& labels,
                 std::vector<uint8_t>& maxima);
void LabelParts16(const PF_EffectWorld* world, const PixelRect& region,
                  ScratchVector<uint32_t>& labels, std::vector<uint16_t>& maxima);
void LabelPartsFloat(const PF_EffectWorld* world, const PixelRect& region,
                     ScratchVector<uint32_t>& labels, std::vector<float>& maxima);

}  // namespace Ombrix
