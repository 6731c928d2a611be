// Sampling suites: nearest pixel and bilinear between the four pixels
// around a 16.16 fixed-point position. Pixel centres lie on whole numbers,
// so whole positions return the pixel itself; outside the world is
// transparent.
#include "state.h"

namespace hostemu::detail {

namespace {

// Reads the pixel at (x, y) by stepping rowbytes per row from the world's data pointer. Any
// position outside the world gives a value-initialised pixel, all channels zero, so samples near
// an edge blend with transparent black. The row offset is computed in intptr_t so tall worlds with
// wide rows do not overflow int.
template <class Pixel>
inline Pixel Fetch(const PF_EffectWorld* w, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= w->width || y >= w->height) return Pixel{};
    return reinterpret_cast<const Pixel*>(reinterpret_cast<const uint8_t*>(w->data) +
                                          intptr_t(y) * w->rowbytes)[x];
}

template <class Pixel>
PF_Err Nearest(PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, Pixel* out)
{
    if (!pb || !pb->src || !pb->src->data || !out) return PF_Err_BAD_CALLBACK_PARAM;
    // Rounds to the nearest pixel by adding half a pixel (0x8000) and shifting off the fraction,
    // in 64 bits so positions near INT32_MAX cannot overflow. For example 1.5 (0x18000) gives 2,
    // just under 1.5 gives 1, and -0.5 (-0x8000) gives 0.
    const int32_t ix = int32_t((int64_t(x) + 0x8000) >> 16);
    const int32_t iy = int32_t((int64_t(y) + 0x8000) >> 16);
    *out = Fetch<Pixel>(pb->src, ix, iy);
    return PF_Err_NONE;
}

// Integer depths: weights in 1/65536, rounded once at the end.
template <class Pixel, class Channel>
PF_Err BilinearInt(PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, Pixel* out)
{
    if (!pb || !pb->src || !pb->src->data || !out) return PF_Err_BAD_CALLBACK_PARAM;
    const PF_EffectWorld* w = pb->src;
    // The shift floors the position, and the unsigned mask keeps the fraction non-negative. For
    // example -0.25 (-0x4000) gives ix = -1 and fx = 0xC000, so the sample is a quarter of pixel
    // -1 (transparent) and three quarters of pixel 0.
    const int32_t ix = x >> 16, iy = y >> 16;
    const uint64_t fx = uint32_t(x) & 0xffff, fy = uint32_t(y) & 0xffff;
    // On a whole position the pixel is returned unblended, so it comes back exactly.
    if (fx == 0 && fy == 0) {
        *out = Fetch<Pixel>(w, ix, iy);
        return PF_Err_NONE;
    }
    const Pixel p00 = Fetch<Pixel>(w, ix, iy), p10 = Fetch<Pixel>(w, ix + 1, iy);
    const Pixel p01 = Fetch<Pixel>(w, ix, iy + 1), p11 = Fetch<Pixel>(w, ix + 1, iy + 1);
    // The four weights always sum to 65536 * 65536 = 2^32. Channel is uint64_t, so every product
    // and sum stays in 64 bits even at 16-bit depth.
    const uint64_t w00 = (65536 - fx) * (65536 - fy), w10 = fx * (65536 - fy);
    const uint64_t w01 = (65536 - fx) * fy, w11 = fx * fy;
    auto mix = [&](Channel a, Channel b, Channel c, Channel d) {
        // Adds half of 2^32 before the shift to round to nearest. With fx = 0x8000, fy = 0 and
        // neighbours 0 and 255, this gives (255 * 2^31 + 2^31) >> 32 = 128.
        return Channel((a * w00 + b * w10 + c * w01 + d * w11 + (uint64_t(1) << 31)) >> 32);
    };
    // Alpha and each colour channel are blended on their own with the same weights.
    out->alpha = mix(p00.alpha, p10.alpha, p01.alpha, p11.alpha);
    out->red = mix(p00.red, p10.red, p01.red, p11.red);
    out->green = mix(p00.green, p10.green, p01.green, p11.green);
    out->blue = mix(p00.blue, p10.blue, p01.blue, p11.blue);
    return PF_Err_NONE;
}

PF_Err BilinearFloat(PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, PF_PixelFloat* out)
{
    if (!pb || !pb->src || !pb->src->data || !out) return PF_Err_BAD_CALLBACK_PARAM;
    const PF_EffectWorld* w = pb->src;
    const int32_t ix = x >> 16, iy = y >> 16;
    const uint32_t fx = uint32_t(x) & 0xffff, fy = uint32_t(y) & 0xffff;
    if (fx == 0 && fy == 0) {
        *out = Fetch<PF_PixelFloat>(w, ix, iy);
        return PF_Err_NONE;
    }
    const PF_PixelFloat p00 = Fetch<PF_PixelFloat>(w, ix, iy);
    const PF_PixelFloat p10 = Fetch<PF_PixelFloat>(w, ix + 1, iy);
    const PF_PixelFloat p01 = Fetch<PF_PixelFloat>(w, ix, iy + 1);
    const PF_PixelFloat p11 = Fetch<PF_PixelFloat>(w, ix + 1, iy + 1);
    // Converts the 16-bit fractions to [0, 1) and blends in two steps, across x first and then
    // down y.
    const float tx = fx * (1.0f / 65536.0f), ty = fy * (1.0f / 65536.0f);
    auto mix = [&](float a, float b, float c, float d) {
        const float top = a * (1.0f - tx) + b * tx;
        const float bottom = c * (1.0f - tx) + d * tx;
        return top * (1.0f - ty) + bottom * ty;
    };
    out->alpha = mix(p00.alpha, p10.alpha, p01.alpha, p11.alpha);
    out->red = mix(p00.red, p10.red, p01.red, p11.red);
    out->green = mix(p00.green, p10.green, p01.green, p11.green);
    out->blue = mix(p00.blue, p10.blue, p01.blue, p11.blue);
    return PF_Err_NONE;
}

// Checks the test's fault table before each sampler runs, so a test can make any one entry point
// return its chosen error.
#define HOSTEMU_HIT(fn)                                       \
    if (PF_Err err = g_host->faults.Hit(Fn::fn)) return err;

PF_Err Nn8(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, PF_Pixel8* out)
{
    HOSTEMU_HIT(nn_sample)
    return Nearest(x, y, pb, out);
}
PF_Err Sub8(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, PF_Pixel8* out)
{
    HOSTEMU_HIT(subpixel_sample)
    return BilinearInt<PF_Pixel8, uint64_t>(x, y, pb, out);
}
PF_Err Nn16(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, PF_Pixel16* out)
{
    HOSTEMU_HIT(nn_sample16)
    return Nearest(x, y, pb, out);
}
PF_Err Sub16(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, PF_Pixel16* out)
{
    HOSTEMU_HIT(subpixel_sample16)
    return BilinearInt<PF_Pixel16, uint64_t>(x, y, pb, out);
}
PF_Err NnF(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, PF_PixelFloat* out)
{
    HOSTEMU_HIT(nn_sample_float)
    return Nearest(x, y, pb, out);
}
PF_Err SubF(PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* pb, PF_PixelFloat* out)
{
    HOSTEMU_HIT(subpixel_sample_float)
    return BilinearFloat(x, y, pb, out);
}

}  // namespace

// Each table has the two samplers in order, nearest pixel and then subpixel; the remaining slots
// stay empty.
const PF_Sampling8Suite1 kSampling8Suite1 = {Nn8, Sub8, {}};
const PF_Sampling16Suite1 kSampling16Suite1 = {Nn16, Sub16, {}};
const PF_SamplingFloatSuite1 kSamplingFloatSuite1 = {NnF, SubF, {}};

}  // namespace hostemu::detail
