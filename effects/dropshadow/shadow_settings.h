// What the drop shadow's pixel jobs read: one record per render, filled on
// the render thread before the job starts and only read while it runs.
#pragma once

#include <cstdint>
#include <memory>

#include "dropshadow_params.h"
#include "framework/pixels/pixel.h"
#include "framework/render/output_window.h"
#include "pixelops/hls.h"
#include "pixelops/texture_sampler.h"
#include "pixelops/translucent.h"

namespace Ombrix::DropShadow {

struct ShadowSettings {
    ShadowSettings() = default;
    ShadowSettings(const ShadowSettings&) = delete;
    ShadowSettings& operator=(const ShadowSettings&) = delete;

    double direction = 0.0;    // radians
    // Output pixels along each axis, before the direction's sine and cosine.
    double distance_x = 0.0;
    double distance_y = 0.0;
    ShadowColorType color_type{};
    // alpha: opacity factor. Color: red, green, blue 0..1.
    ArgbColor color{0.0f, 0.0f, 0.0f, 0.0f};
    HlsColor shift{1.0f, 0.0f, 1.0f, 1.0f};   // HLS: the shift of the source's colour
    // Where the output lies on the grid the shadow is computed on. The
    // source, the layer world that the translucent kernels read, the target
    // and the texture's placement lie on that grid.
    OutputWindow window;
    double source_origin_x = 0.0;   // grid position of the source's pixel (0, 0)
    double source_origin_y = 0.0;
    const PF_EffectWorld* source = nullptr;   // not owned
    // The grid pixels the job visits: what the shadow reaches, cut to the
    // output's window.
    PixelRect target{0, 0, 0, 0};
    std::unique_ptr<TextureSampler> texture;  // or none
};

// Mode Translucent: the shadow's settings followed by the criteria that
// weaken it over the layer's own semi-transparent pixels.
struct TranslucentShadowSettings : ShadowSettings {
    TranslucentCriteria criteria;
};

}  // namespace Ombrix::DropShadow
