/*
 * Two row kernels for every pixel depth, each built once per instruction-set form and reached
 * through the Ombrix dispatchers at the end of the file. OpenAlphaRow copies each pixel's alpha
 * into a plain channel array, capped at a limit. LowestOfRows takes three such arrays (the rows
 * above, at and below a line) and writes each column's 3×3 minimum, or the minimum of the eight
 * neighbours when the centre is left out. Neither kernel keeps any state between calls, so rows
 * can go through in any order.
 */
#include "pixelops/open_alpha_rows.h"

#include <cstring>

// The hot loops, compiled once per instruction-set form (framework/pixels/isa_forms.h).
#if defined(OMBRIX_FORM)
namespace Ombrix::OpenAlpha::OMBRIX_FORM {

namespace {

// v where it is below acc, else acc: the earlier of equal values stays. For
// floats this is the vector minimum instruction's own rule, so the vector
// forms keep it exactly.
template <class C>
inline C Lower(C acc, C v)
{
    return v < acc ? v : acc;
}

// Writes the smaller of each alpha and limit, so alpha 200 with limit 128 gives 128. For float, a
// NaN alpha fails the test and gives limit.
template <class Pixel, class C>
inline void OpenAlpha(const Pixel* __restrict row, int32_t count, C limit, C* __restrict open)
{
    for (int32_t i = 0; i < count; ++i) {
        const C a = row[i].alpha;
        open[i] = a < limit ? a : limit;
    }
}

// 8-bit pixels are read as 32-bit words, alpha in the lowest byte, which
// the vectoriser narrows in whole registers.
inline void OpenAlpha8(const PF_Pixel8* __restrict row, int32_t count, uint8_t limit,
                       uint8_t* __restrict open)
{
    // The low byte holds alpha only if the pixel is exactly one 4-byte word and the machine is
    // little-endian. This assertion stops the build otherwise.
    static_assert(sizeof(PF_Pixel8) == 4 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t word;
        // The word is read through memcpy, not a pointer cast, so no aliasing rule is broken.
        // Compilers turn this into a plain load.
        std::memcpy(&word, row + i, sizeof word);
        const uint8_t a = uint8_t(word);
        open[i] = a < limit ? a : limit;
    }
}

// Each input row must hold count + 2 entries. lowest[i] covers columns i..i+2, so it is the
// neighbourhood centred on column i + 1. Without the centre, centre[i + 1] is skipped. Example:
// above {5,2,7}, centre {4,1,6}, below {9,8,3} gives 1 with the centre and 2 without it.
template <bool kWithCentre, class C>
inline void Lowest(const C* __restrict above, const C* __restrict centre,
                   const C* __restrict below, int32_t count, C* __restrict lowest)
{
    for (int32_t i = 0; i < count; ++i) {
        const C up = Lower(Lower(above[i], above[i + 1]), above[i + 2]);
        const C mid = kWithCentre ? Lower(Lower(centre[i], centre[i + 1]), centre[i + 2])
                                  : Lower(centre[i], centre[i + 2]);
        const C down = Lower(Lower(below[i], below[i + 1]), below[i + 2]);
        lowest[i] = Lower(Lower(up, mid), down);
    }
}

template <class C>
inline void LowestOf(const C* above, const C* centre, const C* below, int32_t count,
                     bool with_centre, C* lowest)
{
    // The choice is made once per row, so the inner loop carries no per-pixel test.
    if (with_centre)
        Lowest<true>(above, centre, below, count, lowest);
    else
        Lowest<false>(above, centre, below, count, lowest);
}

}  // namespace

// The 8-bit form uses the word-reading loop; the 16-bit and float forms read the alpha field
// directly.
void OpenAlphaRow(const PF_Pixel8* row, int32_t count, uint8_t limit, uint8_t* open)
{
    OpenAlpha8(row, count, limit, open);
}
void OpenAlphaRow(const PF_Pixel16* row, int32_t count, uint16_t limit, uint16_t* open)
{
    OpenAlpha(row, count, limit, open);
}
void OpenAlphaRow(const PF_PixelFloat* row, int32_t count, float limit, float* open)
{
    OpenAlpha(row, count, limit, open);
}

OMBRIX_INLINE_CALLS
void LowestOfRows(const uint8_t* above, const uint8_t* centre, const uint8_t* below,
                  int32_t count, bool with_centre, uint8_t* lowest)
{
    LowestOf(above, centre, below, count, with_centre, lowest);
}
OMBRIX_INLINE_CALLS
void LowestOfRows(const uint16_t* above, const uint16_t* centre, const uint16_t* below,
                  int32_t count, bool with_centre, uint16_t* lowest)
{
    LowestOf(above, centre, below, count, with_centre, lowest);
}
OMBRIX_INLINE_CALLS
void LowestOfRows(const float* above, const float* centre, const float* below, int32_t count,
                  bool with_centre, float* lowest)
{
    LowestOf(above, centre, below, count, with_centre, lowest);
}

}  // namespace Ombrix::OpenAlpha::OMBRIX_FORM
#endif

// The sections above once more for each instruction-set form, then the code
// that chooses among them (framework/pixels/isa_forms.h).
#include "framework/pixels/isa_forms.h"
#if defined(OMBRIX_FORM)
#include __FILE__
#else

namespace Ombrix {

// Each public entry forwards its arguments unchanged to the form OMBRIX_CHOSEN_FORM picks, so the
// rules of the kernels above hold here as well.
void OpenAlphaRow(const PF_Pixel8* row, int32_t count, uint8_t limit, uint8_t* open)
{
    using namespace OpenAlpha;
    return OMBRIX_CHOSEN_FORM(OpenAlphaRow, row, count, limit, open);
}
void OpenAlphaRow(const PF_Pixel16* row, int32_t count, uint16_t limit, uint16_t* open)
{
    using namespace OpenAlpha;
    return OMBRIX_CHOSEN_FORM(OpenAlphaRow, row, count, limit, open);
}
void OpenAlphaRow(const PF_PixelFloat* row, int32_t count, float limit, float* open)
{
    using namespace OpenAlpha;
    return OMBRIX_CHOSEN_FORM(OpenAlphaRow, row, count, limit, open);
}

// As with the kernel, above, centre and below must each hold count + 2 values.
void LowestOfRows(const uint8_t* above, const uint8_t* centre, const uint8_t* below,
                  int32_t count, bool with_centre, uint8_t* lowest)
{
    using namespace OpenAlpha;
    return OMBRIX_CHOSEN_FORM(LowestOfRows, above, centre, below, count, with_centre, lowest);
}
void LowestOfRows(const uint16_t* above, const uint16_t* centre, const uint16_t* below,
                  int32_t count, bool with_centre, uint16_t* lowest)
{
    using namespace OpenAlpha;
    return OMBRIX_CHOSEN_FORM(LowestOfRows, above, centre, below, count, with_centre, lowest);
}
void LowestOfRows(const float* above, const float* centre, const float* below, int32_t count,
                  bool with_centre, float* lowest)
{
    using namespace OpenAlpha;
    return OMBRIX_CHOSEN_FORM(LowestOfRows, above, centre, below, count, with_centre, lowest);
}

}  // namespace Ombrix
#endif
