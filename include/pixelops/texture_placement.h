// Placing a texture layer over the output: the texture-to-output transform
// (centred, scaled, rotated, moved), its inverse for the sampler, and the
// size of a texture resampled by a scale below 1.
#pragma once

#include <cstdint>

#include "framework/pixels/layer_sampler.h"

namespace Ombrix {

struct TexturePlacement {
    double width = 0, height = 0;     // the texture world's size
    double scale_x = 1, scale_y = 1;
    double rotation_degrees = 0;
    double x = 0, y = 0;              // where the texture's centre lands in the output
};

// A box in output pixels with fractional sides.
struct DoubleBox {
    double left, top, right, bottom;
};

// F with [x y 1] = [u v 1] F: translate by minus half the size, scale,
// rotate by [[c, s, 0], [-s, c, 0], [0, 0, 1]], translate to (x, y).
Matrix3x3 TextureToOutput(const TexturePlacement& placement);

// The inverse by cofactors over the determinant; false (inverse untouched)
// when it holds a number that is not finite, as for a singular matrix.
bool InvertMatrix(const Matrix3x3& matrix, Matrix3x3& inverse);

// A side of the texture resampled by a scale below 1: trunc(max(side x
// scale + 0.5, 1)), so never below 1 and never above the side.
int32_t ScaledTextureSide(int32_t side, double scale);

}  // namespace Ombrix
