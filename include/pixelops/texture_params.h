// The texture group the stroke and the drop shadow share: its rows, spliced
// into each effect's parameter list at the host index the effect gives, the
// host indices of the group, and the render's texture settings taken from
// an effect's typed values.
#pragma once

#include <cstdint>

#include "pixelops/texture_items.h"
#include "pixelops/texture_prepare.h"

namespace Ombrix {

// The group's rows from host index `first` (the group's start) on.
// clang-format off
#define OMBRIX_TEXTURE_PARAMS(PARAM, HOST_ONLY, first)                                                   \
    HOST_ONLY(TextureGroup,         first,     kCollapsed, GroupStart("Texture"))                         \
    PARAM(Texture,                  first + 1, kCollapsed, Layer("Texture"))                              \
    PARAM(TexturePosition,          first + 2, kCollapsed, Point("Texture Position", 50.0, 50.0))         \
    PARAM(AlignWithBoundingBox,     first + 3, kNone,      Checkbox("Align with Bounding Box"))           \
    PARAM(TextureScale,             first + 4, kCollapsed, Percent("Texture Scale", 100.0, 1, 10000.0))   \
    PARAM(TextureRotation,          first + 5, kCollapsed, Angle("Texture Rotation"))                     \
    PARAM(TextureOpacity,           first + 6, kCollapsed, Percent("Texture Opacity", 100.0, 1))          \
    PARAM(TextureBlendingMode,      first + 7, kNone,      Popup("Texture Blending Mode", kTextureBlendNormal, kTextureBlendingModeItems)) \
    PARAM(TextureWrap,              first + 8, kCollapsed, Popup("Texture Wrap", kTextureWrapRepeat, kTextureWrapItems)) \
    HOST_ONLY(TextureGroupEnd,      first + 9, kCollapsed, GroupEnd())
// clang-format on

#define OMBRIX_TEXTURE_INDEX_FIELD(id, ...) int32_t id;
#define OMBRIX_TEXTURE_INDEX_VALUE(id, index, ...) index,

// Host indices of the group's rows, from the group's list.
struct TextureHostIndices {
    OMBRIX_TEXTURE_PARAMS(OMBRIX_TEXTURE_INDEX_FIELD, OMBRIX_TEXTURE_INDEX_FIELD, 0)
};

constexpr TextureHostIndices TextureHostIndicesFrom(int32_t first)
{
    return {OMBRIX_TEXTURE_PARAMS(OMBRIX_TEXTURE_INDEX_VALUE, OMBRIX_TEXTURE_INDEX_VALUE, first)};
}

#undef OMBRIX_TEXTURE_INDEX_FIELD
#undef OMBRIX_TEXTURE_INDEX_VALUE

// The texture settings of a render, from the typed values of an effect
// whose list holds the group: the percentages as fractions; position points
// into values.
template <class Values>
TextureParams TextureParamsOf(const Values& values)
{
    return {values.Texture.host_index,        values.TextureScale * 0.01,
            values.TexturePosition.data(),    values.AlignWithBoundingBox,
            values.TextureRotation,           float(values.TextureOpacity * 0.01),
            values.TextureBlendingMode,       values.TextureWrap};
}

}  // namespace Ombrix
