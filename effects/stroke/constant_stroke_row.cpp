#include "constant_stroke_row.h"

#include <cmath>
#include <cstring>

#include "distance_field.h"

// The hot loops, compiled once per instruction-set form (framework/pixels/isa_forms.h).
#if defined(OMBRIX_FORM)
namespace Ombrix::StrokeRows::OMBRIX_FORM {

// Per pixel, without branches:
//  - coverage: reached (d below the unreached mark), not beyond the outer
//    edge (e = reach - d not below 0) and c = min(e, 1) not below 1e-6;
//  - the stroke's alpha: the colour's alpha times c, truncated;
//  - behind the output pixel: kept where the stroke is transparent or the
//    output opaque, the stroke taken where the output is transparent, else
//    alpha A = as + k with k = ((255 - as) ab + 1 + ((255 - as) ab >> 8)) >> 8
//    and channels (cs as + cb k) / A truncated. The quotient is taken in
//    float: n < 2^16 and A <= 255 are exact floats, and the correctly
//    rounded n / A stays within 2^-24 n / A < 1 / 255 of the true quotient,
//    so it never crosses the next integer and truncates to n / A exactly.
namespace {

struct RowStroke {
    float reach, least, alpha;
    float red, green, blue;
    uint32_t colour;
};

// Pixels [0, n) of a block.
inline void DrawPixels(const RowStroke& s, const float* distances, PF_Pixel8* row, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const float d = distances[i];
        const float e = s.reach - d;
        const float c = 1.0f < e ? 1.0f : e;
        const bool covered = (d < kChamferUnreached) & !(e < 0.0f) & !(c < s.least);
        // Lanes that are not covered come out unchanged: hold them at 0.
        const int32_t ab = int32_t(s.alpha * (covered ? c : 0.0f));

        uint32_t out;
        std::memcpy(&out, row + i, sizeof out);
        const int32_t as = int32_t(out & 0xFF);
        const int32_t keep = -int32_t((ab == 0) | (as == 255));
        const int32_t take = ~keep & -int32_t(as == 0);

        // The products are taken in float, where every one of them (below
        // 2^17) is exact, as vector code has no 32-bit integer multiply.
        const float fas = float(as);
        const int32_t product = int32_t((255.0f - fas) * float(ab));
        const int32_t k = (product + 1 + (product >> 8)) >> 8;
        const float fk = float(k);
        const int32_t a = as + k;
        // 1 in the lanes that are not blended, which keeps them finite.
        const float divisor = float((a & ~(keep | take)) | ((keep | take) & 1));
        auto channel = [&](int shift, float cb) {
            const float cs = float(int32_t((out >> shift) & 0xFF));
            return uint32_t(int32_t((cs * fas + cb * fk) / divisor) & 0xFF) << shift;
        };
        const uint32_t blended = uint32_t(a & 0xFF) | channel(8, s.red) | channel(16, s.green) |
                                 channel(24, s.blue);
        const uint32_t taken = uint32_t(ab) | s.colour;
        const uint32_t drawn = (out & uint32_t(keep)) | (taken & uint32_t(take)) |
                               (blended & ~uint32_t(keep | take));
        std::memcpy(row + i, &drawn, sizeof drawn);
    }
}

constexpr int32_t kBlock = 16;

// Whether any pixel of a block can change: one the stroke reaches whose
// output is not opaque. Most blocks of a frame lie beyond the stroke or
// inside an opaque layer.
inline bool BlockMayChange(const RowStroke& s, const float* distances, const PF_Pixel8* row)
{
    uint32_t any = 0;
    for (int32_t i = 0; i < kBlock; ++i) {
        const float d = distances[i];
        uint32_t out;
        std::memcpy(&out, row + i, sizeof out);
        any |= uint32_t(d < kChamferUnreached) & uint32_t(!(s.reach - d < 0.0f)) &
               uint32_t((out & 0xFF) != 0xFF);
    }
    return any != 0;
}

}  // namespace

OMBRIX_INLINE_CALLS
void DrawConstantStrokeRow8(const ConstantStroke8& stroke, const float* distances,
                            PF_Pixel8* row, int32_t count)
{
    // A pixel is read and written as one 32-bit word: alpha, red, green and
    // blue from the lowest byte up.
    static_assert(sizeof(PF_Pixel8) == 4 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    // Copied: the row's stores could otherwise alias the record.
    const RowStroke s{stroke.reach, stroke.least_coverage, stroke.alpha, float(stroke.red),
                      float(stroke.green), float(stroke.blue),
                      uint32_t(stroke.red) << 8 | uint32_t(stroke.green) << 16 |
                          uint32_t(stroke.blue) << 24};
    int32_t i = 0;
    for (; i + kBlock <= count; i += kBlock)
        if (BlockMayChange(s, distances + i, row + i)) DrawPixels(s, distances + i, row + i, kBlock);
    DrawPixels(s, distances + i, row + i, count - i);
}

}  // namespace Ombrix::StrokeRows::OMBRIX_FORM
#endif

// The sections above once more for each instruction-set form, then the code
// that chooses among them (framework/pixels/isa_forms.h).
#include "framework/pixels/isa_forms.h"
#if defined(OMBRIX_FORM)
#include __FILE__
#else

namespace Ombrix {

void DrawConstantStrokeRow8(const ConstantStroke8& stroke, const float* distances,
                            PF_Pixel8* row, int32_t count)
{
    using namespace StrokeRows;
    return OMBRIX_CHOSEN_FORM(DrawConstantStrokeRow8, stroke, distances, row, count);
}

}  // namespace Ombrix
#endif
