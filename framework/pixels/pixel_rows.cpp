#include "framework/pixels/pixel_rows.h"

#include <cstdint>

#include "framework/pixels/isa.h"

// The hot loops, compiled once per instruction-set form (framework/pixels/isa_forms.h).
#if defined(OMBRIX_FORM)
namespace Ombrix::PixelRows::OMBRIX_FORM {

namespace {

static_assert(sizeof(ArgbColor) == 4 * sizeof(float));
static_assert(sizeof(PF_Pixel8) == 4 && sizeof(PF_Pixel16) == 8);
static_assert(sizeof(PF_PixelFloat) == 4 * sizeof(float));

// Channels of colours and pixels lie in the same order, so a row is one run
// of 4 x count values with the same step for each.
template <class Channel>
void ScaleRun(const float* __restrict in, Channel* __restrict out, std::size_t count, float scale)
{
    for (std::size_t i = 0; i < count; ++i) out[i] = detail::ScaleChannel<Channel>(in[i], scale);
}

}  // namespace

void ToPixels8(const ArgbColor* in, PF_Pixel8* out, std::size_t count)
{
    ScaleRun(reinterpret_cast<const float*>(in), reinterpret_cast<uint8_t*>(out), 4 * count,
             255.0f);
}

void ToPixels16(const ArgbColor* in, PF_Pixel16* out, std::size_t count)
{
    ScaleRun(reinterpret_cast<const float*>(in), reinterpret_cast<uint16_t*>(out), 4 * count,
             32768.0f);
}

void ToPixelsFloat(const ArgbColor* in, PF_PixelFloat* out, std::size_t count)
{
    const ArgbColor* __restrict from = in;
    PF_PixelFloat* __restrict to = out;
    for (std::size_t i = 0; i < count; ++i) {
        const float a = from[i].alpha;
        to[i].alpha = a > 1.0f ? 1.0f : (a >= 0.0f ? a : 0.0f);
        to[i].red = from[i].red;
        to[i].green = from[i].green;
        to[i].blue = from[i].blue;
    }
}

}  // namespace Ombrix::PixelRows::OMBRIX_FORM
#endif

// The sections above once more for each instruction-set form, then the code
// that chooses among them (framework/pixels/isa_forms.h).
#include "framework/pixels/isa_forms.h"
#if defined(OMBRIX_FORM)
#include __FILE__
#else
namespace Ombrix {

void ToPixels8(const ArgbColor* in, PF_Pixel8* out, std::size_t count)
{
    using namespace PixelRows;
    return OMBRIX_CHOSEN_FORM(ToPixels8, in, out, count);
}

void ToPixels16(const ArgbColor* in, PF_Pixel16* out, std::size_t count)
{
    using namespace PixelRows;
    return OMBRIX_CHOSEN_FORM(ToPixels16, in, out, count);
}

void ToPixelsFloat(const ArgbColor* in, PF_PixelFloat* out, std::size_t count)
{
    using namespace PixelRows;
    return OMBRIX_CHOSEN_FORM(ToPixelsFloat, in, out, count);
}

}  // namespace Ombrix
#endif
