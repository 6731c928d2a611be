// What the drop shadow's pixel jobs read: one record per render, filled on
// the render thread before the job starts and only read while it runs.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/pixel.h"
#include "pixelops/texture_sampler.h"
#include "pixelops/translucent.h"

namespace Ombrix::DropShadow {

struct ShadowSettings {
    ShadowSettings() = default;
    ShadowSettings(const ShadowSettings&) = delete;
    ShadowSettings& operator=(const ShadowSettings&) = delete;

    double direction = 0.0;    // radians
    double distance = 0.0;     // output pixels
    uint32_t color_type = 0;   // 1 Color, 2 HLS
    // alpha: opacity factor. Color: red, green, blue 0..1. HLS: red = hue
    // shift in degrees, green = lightness factor, blue = saturation factor.
    ArgbColor color{0.0f, 0.0f, 0.0f, 0.0f};
    // The shadow is computed on a grid of its own (the output's, or the
    // input's when the host asks for part of the layer): output pixel (x, y)
    // is grid pixel (x + frame_x, y + frame_y). The source and the layer
    // world that the translucent kernels read lie on that grid.
    int32_t frame_x = 0;
    int32_t frame_y = 0;
    double source_origin_x = 0.0;   // grid position of the source's pixel (0, 0)
    double source_origin_y = 0.0;
    const PF_EffectWorld* source = nullptr;   // not owned
    PixelRect target{0, 0, 0, 0};             // the output pixels the job visits
    std::unique_ptr<TextureSampler> texture;  // or none
};

// Mode Translucent: the shadow's settings followed by the criteria that
// weaken it over the layer's own semi-transparent pixels.
struct TranslucentShadowSettings : ShadowSettings {
    TranslucentCriteria criteria;
};

}  // namespace Ombrix::DropShadow
