#include "hostemu/sample_layer.h"

#include <algorithm>
#include <cmath>

namespace hostemu {

namespace {

// Coverage of a pixel by a disc with a soft rim of the given width.
float Disc(float px, float py, float cx, float cy, float r, float soft)
{
    const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
    if (soft <= 0) return d <= r ? 1.0f : 0.0f;
    return std::clamp((r - d) / soft + 0.5f, 0.0f, 1.0f);
}

struct Shape {
    float alpha;
    FloatPixel color;
};

// Paints src over dst (straight colours).
FloatPixel Over(const FloatPixel& dst, const FloatPixel& src)
{
    const float a = src.alpha + dst.alpha * (1 - src.alpha);
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float s, float d) { return (s * src.alpha + d * dst.alpha * (1 - src.alpha)) / a; };
    return {a, mix(src.red, dst.red), mix(src.green, dst.green), mix(src.blue, dst.blue)};
}

Image DrawSampleLayer(int width, int height)
{
    Image image(width, height, Depth::k8);
    const float s = std::min(width / 1280.0f, height / 720.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            FloatPixel p{0, 0, 0, 0};
            // A hard-edged rectangle with a rectangular hole.
            const bool in_rect = px >= 80 * s && px < 420 * s && py >= 90 * s && py < 380 * s;
            const bool in_hole = px >= 180 * s && px < 300 * s && py >= 170 * s && py < 290 * s;
            if (in_rect && !in_hole) p = Over(p, {1, 0.85f, 0.2f, 0.15f});
            // A ring with soft edges: a soft disc with a soft hole.
            const float ring = Disc(px, py, 640 * s, 250 * s, 170 * s, 24 * s) *
                               (1 - Disc(px, py, 640 * s, 250 * s, 80 * s, 24 * s));
            if (ring > 0) p = Over(p, {ring, 0.15f, 0.55f, 0.95f});
            // A semi-transparent hard disc overlapping the ring.
            const float half = 0.5f * Disc(px, py, 860 * s, 380 * s, 150 * s, 0);
            if (half > 0) p = Over(p, {half, 0.2f, 0.9f, 0.3f});
            // A horizontal band whose opacity ramps from 0 to 1.
            if (py >= 560 * s && py < 660 * s && px >= 120 * s && px < 1160 * s) {
                const float t = (px - 120 * s) / (1040 * s);
                p = Over(p, {t, 0.95f, 0.95f, 0.95f});
            }
            // Thin anti-aliased diagonal lines.
            const float line = std::clamp(1.5f - std::fabs(std::fmod(px + py, 48 * s) - 24 * s), 0.0f, 1.0f);
            if (px > 1000 * s && py < 300 * s && line > 0) p = Over(p, {line, 0.9f, 0.1f, 0.8f});
            image.Set(x, y, p);
        }
    }
    return image;
}

}  // namespace

Image MakeSampleLayer(Depth depth, int width, int height)
{
    // Drawn in 8-bit and converted, so every depth shows the same picture;
    // the default size is drawn once per process.
    static const Image kDefault = DrawSampleLayer(kSampleLayerWidth, kSampleLayerHeight);
    const bool standard = width == kSampleLayerWidth && height == kSampleLayerHeight;
    const Image drawn = standard ? Image() : DrawSampleLayer(width, height);
    const Image& image = standard ? kDefault : drawn;
    return depth == Depth::k8 ? image : image.ConvertTo(depth);
}

}  // namespace hostemu
