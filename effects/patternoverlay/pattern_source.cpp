/*
 * Produces the pattern world the overlay draws. It is either checked out from "Pattern Layer", or
 * read from a preset file through the preset cache and written into a new world by
 * PatternUploadKernel. AcquirePatternSource then works out the draw scale. When that scale is
 * below one, the pattern is first shrunk with the host's transform_world, and the scale still owed
 * is returned in sx and sy. Finally, ColorCorrectionKernel writes a recoloured copy for Fill, Tint
 * or HLS. Each step replaces the SharedWorld out with its new world.
 */
#include "pattern_source.h"

#include <cmath>
#include <string>

#include "framework/files/project_path.h"
#include "framework/params/string_arb_param.h"
#include "framework/render/render_checks.h"
#include "framework/render/render_sources.h"
#include "pattern_params.h"

namespace Ombrix::PatternOverlay {

namespace {

// Converts an 8-bit channel to the render depth. At 16 bits full is 32768 and values round to
// nearest, so 255 gives 32768 and 128 gives 16448; float divides by 255.
template <class Traits>
typename Traits::Channel FromByte(uint8_t v);
template <>
uint8_t FromByte<Depth8>(uint8_t v) { return v; }
template <>
uint16_t FromByte<Depth16>(uint8_t v) { return uint16_t((uint32_t(v) * 32768u + 128u) / 255u); }
template <>
float FromByte<DepthFloat>(uint8_t v) { return float(v) / 255.0f; }

// A colour channel held to 0..1; NaN gives 0.
float Unit(float c)
{
    // Written as !(c > 0) so that NaN, which fails every comparison, also becomes 0.
    if (!(c > 0.0f)) return 0.0f;
    return c < 1.0f ? c : 1.0f;
}

// Multiplies a channel by a 0..1 factor; at 8 bits, 201 tinted by 0.5 gives 100.
template <class Traits>
typename Traits::Channel Tint(typename Traits::Channel v, float factor)
{
    using Channel = typename Traits::Channel;
    return Channel(float(v) * factor);   // truncated toward zero at 8 and 16 bits
}

}  // namespace

template <class Traits>
PF_Err PatternUploadKernel::Body(const PixelRect& stripe, bool polls)
{
    using Pixel = typename Traits::Pixel;
    const Pat& pat = *settings;
    // The Pat stores rgb as three interleaved bytes per pixel, in rows of width pixels. Its alpha,
    // when present, is one byte per pixel in the same order.
    const size_t width = pat.width;
    const bool has_alpha = !pat.alpha.empty();
    // A Pat without an alpha plane is uploaded fully opaque.
    const auto full = FromByte<Traits>(255);
    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        Pixel* row = RowOf<Traits>(output, y);
        for (int32_t x = stripe.left; x < stripe.right; ++x) {
            // Stripes come from the output world, which is made at the Pat's size, so i stays
            // inside the Pat's planes.
            const size_t i = size_t(y) * width + size_t(x);
            const uint8_t* rgb = pat.rgb.data() + 3 * i;
            Pixel& p = row[x];
            p.alpha = has_alpha ? FromByte<Traits>(pat.alpha[i]) : full;
            p.red = FromByte<Traits>(rgb[0]);
            p.green = FromByte<Traits>(rgb[1]);
            p.blue = FromByte<Traits>(rgb[2]);
        }
        if (polls)
            if (PF_Err err = PollAbort(in_data)) return err;
    }
    return PF_Err_NONE;
}

template <class Traits>
PF_Err ColorCorrectionKernel::Body(const PixelRect& stripe, bool polls)
{
    using Pixel = typename Traits::Pixel;
    const ColorCorrectionSettings& s = *settings;
    // Any other mode writes nothing; CorrectColors never runs the kernel for one.
    if (s.mode != kCorrectFill && s.mode != kCorrectTint && s.mode != kCorrectHls)
        return PF_Err_NONE;
    // The fill colour is converted once; only its RGB is copied into pixels.
    Pixel fill;
    Traits::FromColor(s.color, fill);
    // Tint factors are clamped to 0..1 and multiply each channel: 200 with factor 0.5 becomes 100
    // at 8 bits.
    const float tint_r = Unit(s.color.red), tint_g = Unit(s.color.green),
                tint_b = Unit(s.color.blue);
    for (int32_t y = stripe.top; y < stripe.bottom; ++y) {
        const Pixel* src = RowOf<Traits>(input, y);
        Pixel* dst = RowOf<Traits>(output, y);
        for (int32_t x = stripe.left; x < stripe.right; ++x) {
            Pixel p = src[x];
            // Fully transparent pixels are copied unchanged.
            if (Traits::Visible(p.alpha)) {
                if (s.mode == kCorrectFill) {
                    p.red = fill.red;
                    p.green = fill.green;
                    p.blue = fill.blue;
                } else if (s.mode == kCorrectTint) {
                    p.red = Tint<Traits>(p.red, tint_r);
                    p.green = Tint<Traits>(p.green, tint_g);
                    p.blue = Tint<Traits>(p.blue, tint_b);
                } else {
                    // HLS works on 0..1 colours. The original alpha is restored after converting
                    // back, so only the colour shifts.
                    const ArgbColor c{Traits::ToUnit(p.alpha), Traits::ToUnit(p.red),
                                      Traits::ToUnit(p.green), Traits::ToUnit(p.blue)};
                    const ArgbColor shifted = ShiftHls(c, s.adjustment);
                    const auto alpha = p.alpha;
                    Traits::FromColor(shifted, p);
                    p.alpha = alpha;
                }
            }
            dst[x] = p;
        }
        if (polls)
            if (PF_Err err = PollAbort(in_data)) return err;
    }
    return PF_Err_NONE;
}

// Both kernels' Body templates are defined in this file, so each depth is instantiated explicitly.
template PF_Err PatternUploadKernel::Body<Depth8>(const PixelRect&, bool);
template PF_Err PatternUploadKernel::Body<Depth16>(const PixelRect&, bool);
template PF_Err PatternUploadKernel::Body<DepthFloat>(const PixelRect&, bool);
template PF_Err ColorCorrectionKernel::Body<Depth8>(const PixelRect&, bool);
template PF_Err ColorCorrectionKernel::Body<Depth16>(const PixelRect&, bool);
template PF_Err ColorCorrectionKernel::Body<DepthFloat>(const PixelRect&, bool);

namespace {

// The pattern of the preset file the file-path parameter names; out stays
// empty when there is none.
PF_Err UploadFilePattern(EffectRenderContext& context, const PatternOverlayValues& values,
                         SharedWorld& out)
{
    char buffer[kStringArbMaxText + 1];
    const PF_Err read_err =
        ReadPathParam(context.plugin_id, context.in_data, context.suites, context.effect.Get(),
                      context.plugin.file_param_index, buffer, sizeof buffer);
    const std::string path(buffer);
    // An empty path means no pattern, and any read error is still returned. A non-empty path with
    // a read error fails as well.
    if (path.empty()) return read_err;
    if (read_err != PF_Err_NONE) return read_err;
    std::string project;
    // The project path is part of the cache lookup, together with the file path and the pattern
    // index.
    if (PF_Err err = GetProjectPath(context.suites, project)) return err;

    PatCache* cache = context.PresetCache<PatCache>();
    // Without a cache no pattern is loaded, and the render goes on without one.
    if (cache == nullptr) return PF_Err_NONE;
    const std::shared_ptr<const Pat> pat = cache->Get(project, path, values.PatIndex);
    // A pattern without pixels draws nothing.
    if (!pat || pat->width == 0 || pat->height == 0) return PF_Err_NONE;

    SharedWorld world;
    if (PF_Err err = MakeRenderWorld(context, pat->width, pat->height, false, world)) return err;
    PatternUploadKernel upload(context.in_data, &context.suites, context.depth, world.world(),
                               pat.get());
    // Short patterns are uploaded as a single stripe, 0 of 1, instead of being split by Run. With
    // 8 threads, any pattern under 80 rows takes this path.
    const PF_Err err = int64_t(pat->height) < 10 * int64_t(context.thread_count)
                           ? upload.RunStripe(0, 1, true)
                           : upload.Run(-1);
    // out takes the world even when the upload failed, and the error is returned alongside it.
    out = world;
    return err;
}

// A copy of the pattern reduced by s through the host's transform; false
// when the copy would have no pixels.
PF_Err ReducePattern(EffectRenderContext& context, const PatternOverlayValues& values, double s,
                     SharedWorld& out, double& sx, double& sy)
{
    const PF_EffectWorld* pattern = out.world();
    const double w = pattern->width, h = pattern->height;
    // Sizes round half up: w 100 with s 0.333 gives 33. When either size is below 1 or NaN, out
    // and the scales are left as they are, and the caller sees the same world pointer.
    const double reduced_w = std::trunc(w * s + 0.5), reduced_h = std::trunc(h * s + 0.5);
    if (!(reduced_w >= 1.0) || !(reduced_h >= 1.0)) return PF_Err_NONE;

    SharedWorld reduced;
    if (PF_Err err = MakeRenderWorld(context, int32_t(reduced_w), int32_t(reduced_h), true,
                                     reduced))
        return err;
    const bool nearest = values.NearestNeighbor;
    // Full opacity, straight alpha and In Front make the reduced world a plain resample of the
    // pattern.
    const PF_CompositeMode mode{PF_Xfer_IN_FRONT, 0, 255, 0, 32768};
    // The matrix uses the ratio of the rounded size rather than s, so the whole pattern fits dest
    // exactly.
    const PF_FloatMatrix matrix{{{reduced_w / w, 0, 0}, {0, reduced_h / h, 0}, {0, 0, 1}}};
    const PF_Rect dest{0, 0, A_long(reduced_w), A_long(reduced_h)};
    PF_InData* in_data = context.in_data;
    // Nearest-neighbour drawing resamples at low quality, and all other drawing at high quality.
    const PF_Err err = in_data->utils->transform_world(
        in_data->effect_ref, nearest ? PF_Quality_LO : PF_Quality_HI, PF_MF_Alpha_STRAIGHT,
        PF_Field_FRAME, pattern, &mode, nullptr, &matrix, 1, true, &dest, reduced.world());
    if (err != PF_Err_NONE) return err;
    // sx and sy keep the scale still owed: with s 0.333 and 33 of 100 pixels kept, sx becomes
    // 0.333 / 0.33, about 1.009.
    sx /= reduced_w / w;
    sy /= reduced_h / h;
    out = reduced;
    return PF_Err_NONE;
}

PF_Err CorrectColors(EffectRenderContext& context, const PatternOverlayValues& values,
                     SharedWorld& out)
{
    const ColorCorrectionMode mode = values.ColorCorrection;
    // Only Fill, Tint and HLS write the corrected world.
    if (mode != kCorrectFill && mode != kCorrectTint && mode != kCorrectHls) return PF_Err_NONE;

    PF_EffectWorld* pattern = out.world();
    SharedWorld corrected;
    if (PF_Err err = MakeRenderWorld(context, pattern->width, pattern->height, false, corrected))
        return err;
    const RgbValue& rgb = values.Color;
    // The colour is opaque. Each mode reads only its own part: Fill and Tint use the colour, and
    // HLS uses the adjustment.
    const ColorCorrectionSettings settings{
        mode,
        ArgbColor{1.0f, rgb[0], rgb[1], rgb[2]},
        HlsShiftOf(values),
    };
    ColorCorrectionKernel kernel(context.in_data, &context.suites, context.depth, pattern,
                                 corrected.world(), &settings);
    const PF_Err err = kernel.Run(-1);
    // As with the upload, out takes the new world whatever the kernel returned.
    out = corrected;
    return err;
}

}  // namespace

PF_Err AcquirePatternSource(EffectRenderContext& context, const PatternOverlayValues& values,
                            const PatternOverlayUnits& units, SharedWorld& out, double& sx,
                            double& sy)
{
    // test_flag forces the layer source whatever "Pattern" is set to.
    const PatternSourceKind kind = context.test_flag ? kPatternFromLayer : values.Pattern;
    // Any other kind loads nothing and leaves out as the caller passed it; the check below clears
    // it if it has no pixels.
    if (kind == kPatternFromLayer) {
        const A_Time now{context.current_time, context.time_scale};
        if (PF_Err err = CheckoutLayerParam(context.in_data, &context.suites,
                                            values.PatternLayer.host_index, now, out))
            return err;
        if (PF_Err err = PollAbort(context.in_data)) return err;
    } else if (kind == kPatternFromFile) {
        if (PF_Err err = UploadFilePattern(context, values, out)) return err;
    }
    // A layer without pixels is no pattern.
    if (!HasPixels(out.world())) {
        out.Reset();
        return PF_Err_NONE;
    }

    double s = units.scale;
    // A file pattern's scale is multiplied by the horizontal downsample for both axes; a layer
    // pattern takes units.scale alone.
    if (kind == kPatternFromFile) s *= context.downsample_x;
    sx = sy = s;
    // At a scale of 1 or more the pattern is drawn as it is, and sx and sy equal s.
    if (s < 1.0) {
        const PF_EffectWorld* before = out.world();
        if (PF_Err err = ReducePattern(context, values, s, out, sx, sy)) return err;
        // Too small to reduce: drawn at s from the full pattern, uncorrected.
        if (out.world() == before) return PF_Err_NONE;
    }
    // Colour correction runs after any reduction, on whichever world out then holds.
    return CorrectColors(context, values, out);
}

}  // namespace Ombrix::PatternOverlay
