#include "blur_alpha_rows.h"

#include "blur_channels.h"

// The hot loops, compiled once per instruction-set form (framework/pixels/isa_forms.h).
#if defined(OMBRIX_FORM)
namespace Ombrix::DropShadow::OMBRIX_FORM {

// The final alphas of a row into the world's pixels, colours 0, one loop per
// depth so that each can be compiled for the wider vectors too.
template <class Traits>
inline void WriteAlphas(const double* __restrict v, typename Traits::Pixel* __restrict row,
                        int64_t n)
{
    for (int64_t j = 0; j < n; ++j) {
        typename Traits::Pixel px{};
        px.alpha = ToAlpha<Traits>(v[j]);
        row[j] = px;
    }
}

void WriteAlphas8(const double* v, PF_Pixel8* row, int64_t n) { WriteAlphas<Depth8>(v, row, n); }
void WriteAlphas16(const double* v, PF_Pixel16* row, int64_t n)
{
    WriteAlphas<Depth16>(v, row, n);
}
void WriteAlphasFloat(const double* v, PF_PixelFloat* row, int64_t n)
{
    WriteAlphas<DepthFloat>(v, row, n);
}

}  // namespace Ombrix::DropShadow::OMBRIX_FORM
#endif

// The sections above once more for each instruction-set form, then the code
// that chooses among them (framework/pixels/isa_forms.h).
#include "framework/pixels/isa_forms.h"
#if defined(OMBRIX_FORM)
#include __FILE__
#else

namespace Ombrix::DropShadow {

void WriteAlphasOf(const double* v, PF_Pixel8* row, int64_t n)
{
    return OMBRIX_CHOSEN_FORM(WriteAlphas8, v, row, n);
}
void WriteAlphasOf(const double* v, PF_Pixel16* row, int64_t n)
{
    return OMBRIX_CHOSEN_FORM(WriteAlphas16, v, row, n);
}
void WriteAlphasOf(const double* v, PF_PixelFloat* row, int64_t n)
{
    return OMBRIX_CHOSEN_FORM(WriteAlphasFloat, v, row, n);
}

}  // namespace Ombrix::DropShadow
#endif
