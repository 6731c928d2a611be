#include "drawn_past_edges.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "probe_instance.h"

namespace ombrix_render {

namespace {

// Lengths in layer pixels by which the plug-ins draw past a shape: the
// stroke's width, the shadow's offset and its softness.
constexpr const char* kLengthsPastAShape[] = {"Size", "Distance", "Softness"};

// The margin render's layer is kept to about twice the input layer's
// pixels and a few million more, and the render itself to a few million
// pixels, at a coarser resolution where need be.
constexpr double kExtraPixels = double(1 << 22);
constexpr double kMostRenderedPixels = double(1 << 22);
constexpr int kCoarsest = 4096;

double LengthsPastAShape(const hostemu::Host& host, const hostemu::Effect& effect, double seconds)
{
    double sum = 0;
    for (const char* name : kLengthsPastAShape) {
        const int index = host.FindParam(name);
        if (index <= 0) continue;
        const PF_ParamType type = host.params()[size_t(index)].def.param_type;
        if (type != PF_Param_FLOAT_SLIDER && type != PF_Param_SLIDER) continue;
        const double v = std::fabs(effect.ValueAt(index, seconds).number);
        if (std::isfinite(v)) sum += v;
    }
    return sum;
}

// The widest margin, in rendered pixels, that keeps LAYER with its margin
// within the bound, where the render at DS sees it as W x H pixels: the
// margin layer is made at full resolution, DS.x x DS.y pixels for each one
// rendered.
int WidestMargin(const hostemu::Image& layer, int64_t w, int64_t h, hostemu::Downsample ds)
{
    const double budget =
        (2.0 * double(layer.width()) * double(layer.height()) + kExtraPixels) / (double(ds.x) * double(ds.y));
    // (w + 2m)(h + 2m) <= budget, solved for m.
    const double b = double(w + h), c = double(w) * double(h) - budget;
    if (c >= 0) return 0;
    return int(std::min(std::floor((-b + std::sqrt(b * b - 4.0 * c)) / 4.0), double(1 << 24)));
}

// The layer inside a transparent margin of MARGIN rendered pixels, at full
// resolution: every pixel the render samples at DOWNSAMPLE is the
// layer's own or transparent.
hostemu::Image WithMargin(const hostemu::Image& layer, int width, int height, int margin,
                          hostemu::Downsample downsample)
{
    const int64_t dx = downsample.x, dy = downsample.y;
    hostemu::Image padded(int((width + 2 * int64_t(margin)) * dx), int((height + 2 * int64_t(margin)) * dy),
                          layer.depth());
    const int rows = int(std::min<int64_t>(layer.height(), height * dy));
    const size_t bytes = size_t(std::min<int64_t>(layer.width(), width * dx)) * hostemu::PixelSize(layer.depth());
    const size_t skip = size_t(margin * dx) * hostemu::PixelSize(layer.depth());
    for (int y = 0; y < rows; ++y)
        std::memcpy(static_cast<uint8_t*>(padded.row(int(y + margin * dy))) + skip, layer.row(y), bytes);
    return padded;
}

}  // namespace

DrawnPastEdges ProbeDrawingPastEdges(hostemu::Host& host, const hostemu::Effect& effect,
                                     const ProbeRender& settings)
{
    DrawnPastEdges found;
    const hostemu::Image& layer = effect.input_layer();
    if (layer.empty()) return found;
    const double lengths = LengthsPastAShape(host, effect, settings.seconds);
    // The margin render's resolution: the render's own, or coarser (each
    // step halves it on both axes) until it is small enough to take little
    // time.
    hostemu::Downsample ds = settings.downsample.AtLeastOne();
    int w = 0, h = 0, margin = 0;
    for (;; ds = {ds.x * 2, ds.y * 2}) {
        // The rendered layer's size, as the host computes it.
        w = hostemu::DownsampledExtent(layer.width(), ds.x);
        h = hostemu::DownsampledExtent(layer.height(), ds.y);
        // The lengths are layer pixels; some are scaled by the horizontal
        // factor alone, others by each axis's: the margin takes the
        // smaller factor, which covers both.
        const int finer = std::min(ds.x, ds.y);
        margin = int(std::min(std::ceil(lengths / finer) + 2.0, double(WidestMargin(layer, w, h, ds))));
        if (margin >= 1 && (w + 2.0 * margin) * (h + 2.0 * margin) <= kMostRenderedPixels) break;
        if (std::max(ds.x, ds.y) >= kCoarsest || (w == 1 && h == 1)) return found;
    }
    found.scale = ds;
    try {
        hostemu::Effect* probe = NewProbeInstance(host, effect, settings.seconds,
                                                  WithMargin(layer, w, h, margin, ds), double(margin) * ds.x,
                                                  double(margin) * ds.y);
        if (!probe || probe->UpdateParamsUI() != PF_Err_NONE) return found;
        hostemu::RenderSettings render;
        render.depth = settings.depth;
        render.time = settings.seconds;
        render.downsample = ds;
        hostemu::Image out;
        if (probe->Render(render, &out) != PF_Err_NONE) return found;
        // Layer positions of the margin render: the layer's box is
        // [margin, margin + w) x [margin, margin + h).
        const int64_t outer_w = w + 2 * int64_t(margin), outer_h = h + 2 * int64_t(margin);
        for (int y = 0; y < out.height(); ++y) {
            const int64_t ly = int64_t(y) + out.origin_y;
            for (int x = 0; x < out.width(); ++x) {
                const int64_t lx = int64_t(x) + out.origin_x;
                const bool inside = lx >= margin && lx < margin + w && ly >= margin && ly < margin + h;
                if (inside || !(out.Get(x, y).alpha > 0)) continue;
                ++found.pixels;
                found.past[0] = std::max<int64_t>(found.past[0], (margin - lx) * ds.x);
                found.past[1] = std::max<int64_t>(found.past[1], (margin - ly) * ds.y);
                found.past[2] = std::max<int64_t>(found.past[2], (lx - (margin + w) + 1) * ds.x);
                found.past[3] = std::max<int64_t>(found.past[3], (ly - (margin + h) + 1) * ds.y);
                if (lx <= 0 || ly <= 0 || lx >= outer_w - 1 || ly >= outer_h - 1) found.beyond_margin = true;
            }
        }
        found.probed = true;
    } catch (const std::bad_alloc&) {
        // Too large to look at: nothing is said about it.
    }
    return found;
}

}  // namespace ombrix_render
