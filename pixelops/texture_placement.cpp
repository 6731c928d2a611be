/*
 * Builds the 3×3 affine matrix that places a texture on the output and inverts it for sampling.
 * Points are row vectors times the matrix, so translations sit in the bottom row.
 * ScaledTextureSide gives the size a shrunk texture is resampled to.
 */
#include "pixelops/texture_placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ombrix {

namespace {

Matrix3x3 Multiply(const Matrix3x3& a, const Matrix3x3& b)
{
    Matrix3x3 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
    return out;
}

Matrix3x3 Translation(double x, double y)
{
    return Matrix3x3{{{1, 0, 0}, {0, 1, 0}, {x, y, 1}}};
}

}  // namespace

Matrix3x3 TextureToOutput(const TexturePlacement& p)
{
    const double theta = p.rotation_degrees * std::numbers::pi / 180.0;
    const double c = std::cos(theta), n = std::sin(theta);
    const Matrix3x3 scale{{{p.scale_x, 0, 0}, {0, p.scale_y, 0}, {0, 0, 1}}};
    const Matrix3x3 rotate{{{c, n, 0}, {-n, c, 0}, {0, 0, 1}}};
    // Applied from left to right, this centres the texture on the origin, scales it, rotates it,
    // then moves it to (x, y). The texture centre (w/2, h/2) therefore lands exactly at (x, y).
    return Multiply(Multiply(Multiply(Translation(-p.width / 2, -p.height / 2), scale), rotate),
                    Translation(p.x, p.y));
}

bool InvertMatrix(const Matrix3x3& matrix, Matrix3x3& inverse)
{
    const auto& m = matrix.m;
    // cofactor[i][j] of entry (i, j); the inverse is the transposed
    // cofactors over the determinant.
    double cof[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int r0 = (i + 1) % 3, r1 = (i + 2) % 3, c0 = (j + 1) % 3, c1 = (j + 2) % 3;
            cof[i][j] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
        }
    }
    const double det = m[0][0] * cof[0][0] + m[0][1] * cof[0][1] + m[0][2] * cof[0][2];
    Matrix3x3 out;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out.m[i][j] = cof[j][i] / det;
            // A singular matrix has determinant 0, so the quotients are not finite. The function
            // then returns false and leaves inverse untouched.
            if (!std::isfinite(out.m[i][j])) return false;
        }
    }
    inverse = out;
    return true;
}

int32_t ScaledTextureSide(int32_t side, double scale)
{
    // The side is rounded to the nearest pixel, at least 1 and at most the side itself. Example:
    // side 100 at scale 0.25 gives 25.5, which becomes 25.
    const double v = double(side) * scale + 0.5;
    if (!(v >= 1.0)) return 1;                 // also NaN
    if (v >= double(side)) return std::max(side, 1);
    return int32_t(v);
}

}  // namespace Ombrix
