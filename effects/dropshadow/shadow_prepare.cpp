// Turning one render's parameter values into the shadow's settings.
#include <algorithm>

#include "dropshadow_params.h"
#include "framework/render/render_checks.h"
#include "pixelops/texture_prepare.h"
#include "shadow_job.h"
#include "shadow_render.h"

namespace Ombrix::DropShadow {

namespace {

// Truncation toward zero held to the 32-bit range; NaN gives 0.
int32_t TruncToInt32(double v)
{
    if (!(v == v)) return 0;
    if (v <= double(INT32_MIN)) return INT32_MIN;
    if (v >= double(INT32_MAX)) return INT32_MAX;
    return int32_t(v);
}

}  // namespace

PixelRect ShadowTarget(const PixelRect& b, double ox, double oy, int32_t width, int32_t height)
{
    PixelRect r;
    r.left = std::max(TruncToInt32(double(b.left) + ox - 1.5), 0);
    r.top = std::max(TruncToInt32(double(b.top) + oy - 1.5), 0);
    r.right = std::min(TruncToInt32(double(b.right) + ox + 1.5), width);
    r.bottom = std::min(TruncToInt32(double(b.bottom) + oy + 1.5), height);
    // A shadow that misses the output leaves an empty rectangle inside it.
    r.left = std::min(r.left, std::max(width, 0));
    r.top = std::min(r.top, std::max(height, 0));
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

PF_Err PrepareShadow(EffectRenderContext& context, const DropShadowValues& values,
                     const DropShadowUnits& units, const EffectFrame& frame,
                     const SharedWorld& source, const PixelRect& source_box, double origin_x,
                     double origin_y, SharedWorld& texture, DoubleBox& box,
                     ShadowSettings& settings)
{
    settings.direction = units.direction;
    settings.distance_x = units.distance_x;
    settings.distance_y = units.distance_y;
    settings.color_type = values.ColorType;
    if (values.ColorType == kColorTypeColor) {
        settings.color.red = values.Color[0];
        settings.color.green = values.Color[1];
        settings.color.blue = values.Color[2];
    } else if (values.ColorType == kColorTypeHls) {
        settings.shift = HlsShiftOf(values);
    }
    settings.color.alpha = units.opacity;
    settings.window = frame.window;
    settings.source_origin_x = origin_x;
    settings.source_origin_y = origin_y;
    settings.source = source.world();

    double ox, oy;
    ShadowOffset(context.in_data, settings, &ox, &oy);
    // What the shadow reaches on the grid, then the output's part of it.
    const PF_EffectWorld* grid = frame.layer.world();
    const PixelRect reach =
        ShadowTarget(source_box, ox, oy, grid ? grid->width : 0, grid ? grid->height : 0);
    settings.target = frame.window.CutOnGrid(reach);

    if (!(box.left < box.right) || !(box.top < box.bottom)) return PF_Err_NONE;

    const TextureParams params = TextureParamsOf(values);
    if (params.align_with_box) {
        // Aligned, the texture is placed in the shadow's box: the box moved
        // by the shadow's displacement (without the source origin).
        double dx, dy;
        ShadowSettings moved;
        moved.direction = settings.direction;
        moved.distance_x = settings.distance_x;
        moved.distance_y = settings.distance_y;
        ShadowOffset(context.in_data, moved, &dx, &dy);
        box.left += dx;
        box.right += dx;
        box.top += dy;
        box.bottom += dy;
    }
    return PrepareTexture(context, params, box, false, texture, settings.texture, frame.window);
}

}  // namespace Ombrix::DropShadow
