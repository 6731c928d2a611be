// What the stroke's pixel jobs read: one record per render, filled on the
// render thread before the job starts and only read while it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "field_buffer.h"
#include "framework/pixels/pixel.h"
#include "framework/render/output_window.h"
#include "gradients/color_ramp.h"
#include "gradients/gradient_evaluator.h"
#include "pixelops/hls.h"
#include "pixelops/texture_sampler.h"
#include "pixelops/translucent.h"

namespace Ombrix {

// Where the stroke's colour comes from. Color Type Layer draws through a
// ramp and so shares the Color kind; any kind other than Color and HLS
// draws the gradient evaluator.
enum StrokeColorKind : uint32_t {
    kStrokeColorRgb = 1,    // Color Type Color, or Layer (always with a ramp)
    kStrokeColorHls = 2,    // the nearest layer pixel shifted in hue, lightness, saturation
    kStrokeColorGrd = 4,    // a gradient preset
};

struct GradientEvaluatorDeleter {
    void operator()(GradientEvaluator* evaluator) const;
};
using GradientEvaluatorPtr = std::unique_ptr<GradientEvaluator, GradientEvaluatorDeleter>;

struct StrokeSettings {
    StrokeSettings() = default;
    StrokeSettings(const StrokeSettings&) = delete;
    StrokeSettings& operator=(const StrokeSettings&) = delete;

    bool drawable = false;     // false: the output stays as prepared
    float size = 0.0f;         // S: "Size" x horizontal downsample factor, pixels
    double threshold = 0.0;    // alpha level (0..1) that counts as inside the layer
    StrokeColorKind color_kind{};
    // alpha: the opacity for every kind; Color: red, green, blue.
    ArgbColor color{0.0f, 0.0f, 0.0f, 0.0f};
    HlsColor shift{1.0f, 0.0f, 1.0f, 1.0f};   // HLS: the shift of the layer's colour

    // Members are destroyed in reverse order: the per-pixel vectors first,
    // then the sampler, the evaluator and the ramp.
    ColorRampPtr ramp;                      // colour across the stroke's width, or none
    GradientEvaluatorPtr evaluator;         // Grd kind only
    std::unique_ptr<TextureSampler> sampler;   // or none
    PixelRect rect{0, 0, 0, 0};             // B: the layer's bounding box grown by the stroke
    // Where the output lies on the grid the stroke is computed on. B, the
    // per-pixel vectors, the source world and the texture's placement lie
    // on that grid.
    OutputWindow window;
    FieldDistances distances;               // one per pixel of B, row-major
    FieldNearest nearest;                   // HLS only: nearest inside pixel, one per pixel of B

    // Pixels of B, each with its place in the per-rectangle vectors.
    std::size_t RectPixelCount() const { return std::size_t(rect.Width() * rect.Height()); }
    std::size_t IndexOf(int32_t x, int32_t y) const { return std::size_t(rect.IndexOf(x, y)); }
    // The vectors hold one value per pixel of B (and the HLS kind its nearest
    // indices), so that no job reads past them.
    bool FieldsMatchRect() const;
};

// Mode Translucent: the stroke's settings followed by the criteria that
// weaken it over the layer's own semi-transparent pixels.
struct TranslucentStrokeSettings : StrokeSettings {
    TranslucentCriteria criteria;
};

}  // namespace Ombrix
