#include "output_checks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "drawn_past_edges.h"
#include "host_numbers.h"
#include "project_checks.h"

namespace ombrix_render {

namespace {

std::string Joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

// Popups whose number at SECONDS names none of their items (a project may
// store any number), as "\"Mode\" is 0".
std::vector<std::string> PopupsOnNoItem(const hostemu::Host& host, const hostemu::Effect& effect, double seconds)
{
    std::vector<std::string> found;
    for (const hostemu::ParamInfo& p : host.params()) {
        if (p.index == 0 || p.def.param_type != PF_Param_POPUP) continue;
        const double value = effect.ValueAt(p.index, seconds).number;
        if (!IsPopupItem(p, value))
            found.push_back("\"" + p.name + "\" is " + std::to_string(WholeNumberSent(value)));
    }
    return found;
}

// "up to 12 pixels past its right and bottom edges", in pixels of the
// input layer. A pixel of a coarser margin render stands for several of
// them, so the length is then known only to that many pixels.
std::string HowFarPast(const DrawnPastEdges& drawn)
{
    static const char* const kEdges[] = {"left", "top", "right", "bottom"};
    std::vector<std::string> edges;
    int64_t farthest = 0;
    for (int i = 0; i < 4; ++i) {
        if (drawn.past[i] <= 0) continue;
        edges.push_back(kEdges[i]);
        farthest = std::max(farthest, drawn.past[i]);
    }
    return std::string(drawn.beyond_margin ? "more than " : drawn.scale.x > 1 || drawn.scale.y > 1 ? "up to about " : "up to ") +
           std::to_string(farthest) + " pixels past its " + Joined(edges) +
           (edges.size() == 1 ? " edge" : " edges");
}

// The margin that keeps all of it, rounded up to what the margin render
// can tell.
std::string MarginToGive(const DrawnPastEdges& drawn)
{
    int64_t farthest = 0;
    for (int i = 0; i < 4; ++i) {
        // Left and right are measured across, top and bottom down.
        const int scale = i % 2 == 0 ? drawn.scale.x : drawn.scale.y;
        if (drawn.past[i] > 0) farthest = std::max(farthest, drawn.past[i] + (scale > 1 ? scale : 0));
    }
    return std::string(drawn.beyond_margin ? "of more than " : "of at least ") + std::to_string(farthest) +
           " pixels";
}

}  // namespace

bool OutputIsLayerUnchanged(const hostemu::Image& layer, hostemu::Downsample downsample,
                            const hostemu::Image& out)
{
    const hostemu::Downsample ds = downsample.AtLeastOne();
    if (layer.empty() || layer.depth() != out.depth() || out.origin_x != 0 || out.origin_y != 0 ||
        out.width() != hostemu::DownsampledExtent(layer.width(), ds.x) ||
        out.height() != hostemu::DownsampledExtent(layer.height(), ds.y))
        return false;
    const size_t size = hostemu::PixelSize(layer.depth());
    for (int y = 0; y < out.height(); ++y) {
        const uint8_t* seen = static_cast<const uint8_t*>(layer.row(y * ds.y));
        const uint8_t* kept = static_cast<const uint8_t*>(out.row(y));
        for (int x = 0; x < out.width(); ++x)
            if (std::memcmp(kept + size_t(x) * size, seen + size_t(x) * size_t(ds.x) * size, size) != 0)
                return false;
    }
    return true;
}

bool OutputIsTransparent(const hostemu::Image& out)
{
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (out.Get(x, y).alpha > 0) return false;
    return true;
}

void WarnAboutWhatTheOutputLost(const CommandLine& command, hostemu::Host& host, const hostemu::Effect& effect,
                                const hostemu::Image& out, std::ostream& err)
{
    // A region is one tile of the layer: what the whole layer keeps is
    // not known from it.
    if (command.region_given || out.empty()) return;
    const bool unchanged = OutputIsLayerUnchanged(effect.input_layer(), command.downsample, out);
    if (unchanged) {
        const std::vector<std::string> on_no_item = PopupsOnNoItem(host, effect, command.time);
        if (!on_no_item.empty())
            err << "warning: the output is the input layer unchanged; " << Joined(on_no_item)
                << (on_no_item.size() == 1 ? ", which names none of the popup's items\n"
                                           : ", numbers that name none of their popups' items\n");
    }
    // The output keeps nothing of the effect when it is the layer as it
    // was, or nothing at all (a stroke or shadow drawn alone).
    const bool kept_nothing = unchanged || OutputIsTransparent(out);
    if (!kept_nothing && !command.verbose) return;
    const DrawnPastEdges drawn =
        ProbeDrawingPastEdges(host, effect, ProbeRender{command.depth, command.time, command.downsample});
    if (!drawn.probed || drawn.pixels == 0) return;
    const std::string box = std::to_string(out.width()) + " x " + std::to_string(out.height());
    if (kept_nothing)
        err << "warning: the output is " << (unchanged ? "the input layer unchanged" : "fully transparent")
            << ": what the plug-in draws around the layer lies " << HowFarPast(drawn)
            << " and is cut off there, since the output keeps the layer's box (" << box
            << "); give the subject a transparent margin " << MarginToGive(drawn)
            << " (a PNG with an alpha channel) to keep it\n";
    else
        err << "part of what the plug-in draws lies " << HowFarPast(drawn)
            << " and is cut off there (the output keeps the layer's box, " << box << "); a transparent margin "
            << MarginToGive(drawn) << " around the subject keeps it\n";
}

}  // namespace ombrix_render
