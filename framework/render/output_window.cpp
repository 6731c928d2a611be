/*
 * Rectangle arithmetic in 64-bit layer coordinates, and the mapping between an effect grid and the
 * output. ChooseEffectGrid decides where an effect is computed. WindowOnto records where the
 * output sits within that grid. The window's Cut methods clip grid-pixel rectangles to the output.
 * ReachOf turns a distance into the margin that ChooseEffectGrid grows by.
 */
#include "framework/render/output_window.h"

#include <algorithm>
#include <cmath>

#include "host_sdk.h"

namespace Ombrix {

namespace {

int32_t ClampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A reach no layer needs: past it, a grid would only grow into the output's
// transparent margin.
constexpr int64_t kLargestReach = int64_t(1) << 31;

}  // namespace

LayerRect LayerRect::Intersect(const LayerRect& other) const
{
    // The result can be inverted when the two do not overlap; callers test Empty.
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
}

LayerRect LayerRect::Bound(const LayerRect& other) const
{
    // An empty side adds nothing, so bounding with an empty rectangle keeps the other one.
    if (other.Empty()) return *this;
    if (Empty()) return other;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

LayerRect PlaceOf(const PF_EffectWorld* w)
{
    if (w == nullptr) return {};
    // A negative width or height counts as zero.
    return {w->origin_x, w->origin_y, int64_t(w->origin_x) + std::max<A_long>(w->width, 0),
            int64_t(w->origin_y) + std::max<A_long>(w->height, 0)};
}

PixelRect OutputWindow::Cut(const PixelRect& rect) const
{
    const auto part = [](int32_t from, int32_t to, int32_t at, int32_t size, int32_t& lo,
                         int32_t& hi) {
        // Moves a grid span into output pixels and clamps it to 0..size; hi is clamped from lo
        // upward, so it never falls below lo.
        const int64_t a = std::clamp<int64_t>(int64_t(from) - at, 0, std::max(size, 0));
        const int64_t b = std::clamp<int64_t>(int64_t(to) - at, a, std::max(size, 0));
        lo = int32_t(a);
        hi = int32_t(b);
    };
    PixelRect r;
    part(rect.left, rect.right, x, width, r.left, r.right);
    part(rect.top, rect.bottom, y, height, r.top, r.bottom);
    return r;
}

PixelRect OutputWindow::CutFor(const PixelRect& rect, const PF_EffectWorld* output) const
{
    // The window is narrowed to the output's actual size, which is zero for a null output.
    OutputWindow held = *this;
    held.width = std::min<int32_t>(width, output != nullptr ? std::max<A_long>(output->width, 0) : 0);
    held.height =
        std::min<int32_t>(height, output != nullptr ? std::max<A_long>(output->height, 0) : 0);
    return held.Cut(rect);
}

PixelRect OutputWindow::CutOnGrid(const PixelRect& rect) const
{
    // Clips in output pixels, then shifts back into grid pixels.
    const PixelRect r = Cut(rect);
    return PixelRect{ClampToInt32(int64_t(r.left) + x), ClampToInt32(int64_t(r.top) + y),
                     ClampToInt32(int64_t(r.right) + x), ClampToInt32(int64_t(r.bottom) + y)};
}

EffectGrid ChooseEffectGrid(const PF_EffectWorld* input, const PF_EffectWorld* output,
                            const LayerRect& layer, int64_t reach)
{
    const LayerRect in = PlaceOf(input), out = PlaceOf(output);
    EffectGrid grid;
    grid.place = out;
    // An empty world, or an output that already holds the input, leaves the grid as the output's
    // own place.
    if (in.Empty() || out.Empty() || out.Holds(in)) return grid;

    // The input pixels that matter: those on the layer and those under the
    // output. What the input holds beyond both is a margin the output never
    // shows, and would only move the grid's edges.
    const LayerRect core = in.Intersect(layer).Bound(in.Intersect(out));
    if (core.Empty()) return grid;
    // Example: a core of 0..100, a reach of 5 and an output of -50..200 give reached = -5..105.
    // The grid is then the bound, -5..105.
    const LayerRect reached =
        out.Intersect(core.Grown(std::clamp<int64_t>(reach, 0, kLargestReach)));
    grid.keeps_output = false;
    grid.place = core.Bound(reached);
    return grid;
}

OutputWindow WindowOnto(const LayerRect& place, const PF_EffectWorld* output)
{
    OutputWindow window;
    const LayerRect out = PlaceOf(output);
    // x and y are the output's offset within the grid, in pixels.
    window.x = ClampToInt32(out.left - place.left);
    window.y = ClampToInt32(out.top - place.top);
    window.width = output != nullptr ? std::max<A_long>(output->width, 0) : 0;
    window.height = output != nullptr ? std::max<A_long>(output->height, 0) : 0;
    window.grid_left = place.left;
    window.grid_top = place.top;
    return window;
}

int64_t ReachOf(double distance)
{
    // A distance that is zero, negative or NaN still gives a reach of 1.
    if (!(distance > 0.0)) return 1;   // also NaN
    if (distance >= double(kLargestReach)) return kLargestReach;
    // Example: 3.2 rounds up to 4, and two more pixels give a reach of 6.
    return int64_t(std::ceil(distance)) + 2;
}

}  // namespace Ombrix
