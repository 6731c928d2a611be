/*
 * Finds 4-connected parts of present pixels within a region of a world and gives every part the
 * highest alpha found in it. One scan gives each present pixel the label of its left neighbour,
 * else the one above, else a new label. Left and above labels that differ are merged in a
 * union-find whose roots hold negative set sizes. Labels are never renumbered: maxima is indexed
 * by the provisional labels in the buffer, and after the final pass every label reads its whole
 * part's maximum. ComputePartMaxima runs this at the world's depth and converts the maxima to
 * floats.
 */
#include "pixelops/part_labels.h"

#include <algorithm>

namespace Ombrix {
namespace {

// Root of a label's set; every label on the way is pointed at it directly.
int32_t FindRoot(std::vector<int32_t>& parents, int32_t label)
{
    // A negative entry marks a root and holds minus the set's size. The first loop finds the root,
    // and the second points every label on the path straight at it, so later lookups take one
    // step.
    int32_t root = label;
    while (parents[size_t(root)] >= 0) root = parents[size_t(root)];
    while (parents[size_t(label)] >= 0) {
        const int32_t next = parents[size_t(label)];
        parents[size_t(label)] = root;
        label = next;
    }
    return root;
}

// Union by size: the larger set's root takes the other; on a tie, l's root.
void Join(std::vector<int32_t>& parents, int32_t l, int32_t u)
{
    int32_t rl = FindRoot(parents, l), ru = FindRoot(parents, u);
    if (rl == ru) return;
    // Example: rl holding -2 and ru holding -5 swap, so the five-member set's root takes the other
    // and holds -7.
    if (parents[size_t(ru)] < parents[size_t(rl)]) std::swap(rl, ru);   // sizes are negative
    parents[size_t(rl)] += parents[size_t(ru)];
    parents[size_t(ru)] = rl;
}

template <class Traits>
void LabelParts(const PF_EffectWorld* world, const PixelRect& region, ScratchVector<uint32_t>& labels,
                std::vector<typename Traits::Channel>& maxima)
{
    using Channel = typename Traits::Channel;
    const int64_t width = region.Width();
    const int64_t height = region.Height();
    // Every cell starts unlabelled, so pixels outside the world or below the presence test stay
    // that way.
    labels.assign(size_t(width * height), kNoPartLabel);
    // Entry 0 is reserved and never used as a label: real labels start at 1, so a neighbour value
    // of 0 means "none".
    maxima.assign(1, Channel(0));
    std::vector<int32_t> parents(1, -1);
    if (width == 0 || height == 0) return;

    const bool has_world = world && world->data;
    const int64_t world_w = has_world ? world->width : 0, world_h = has_world ? world->height : 0;
    // These remember the last merged pair. A run labelled 3 lying along a run labelled 5 then
    // calls Join once, not once per column.
    int32_t last_l = -1, last_u = -1;
    for (int64_t row = 0; row < height; ++row) {
        const int64_t y = region.top + row;
        if (y < 0 || y >= world_h) continue;   // outside the world: transparent
        const auto* pixels = RowOf<Traits>(world, int32_t(y));
        uint32_t* line = labels.data() + row * width;
        const uint32_t* above = row > 0 ? line - width : nullptr;
        // Columns are clipped to the world. For example, region.left = -3 makes first 3, and those
        // cells stay unlabelled.
        const int64_t first = std::max<int64_t>(0, -int64_t(region.left));
        const int64_t last = std::min<int64_t>(width, world_w - region.left);
        for (int64_t col = first; col < last; ++col) {
            const Channel a = pixels[region.left + col].alpha;
            if (!Traits::Present(a)) continue;
            // Labels as signed values: the transparent label reads as -1.
            const int32_t l = col > 0 ? int32_t(line[col - 1]) : 0;
            const int32_t u = above ? int32_t(above[col]) : 0;
            // The left label wins. The above label is only merged into it, and only when it is a
            // different label.
            if (l >= 1) {
                line[col] = uint32_t(l);
                maxima[size_t(l)] = std::max(maxima[size_t(l)], a);
                if (u >= 1 && u != l && (l != last_l || u != last_u)) {
                    last_l = l;
                    last_u = u;
                    Join(parents, l, u);
                }
            } else if (u >= 1) {
                line[col] = uint32_t(u);
                maxima[size_t(u)] = std::max(maxima[size_t(u)], a);
            } else {
                // The new label is the next index. maxima and parents grow together, so both stay
                // indexed by label.
                line[col] = uint32_t(maxima.size());
                maxima.push_back(a);
                parents.push_back(-1);
            }
        }
    }

    // Every part's maximum gathers at its root, then goes back to each label.
    const int32_t count = int32_t(maxima.size());
    // The maxima are folded into the roots first. A root's value is only final once every member
    // has been folded in, which is why the copy back is a separate pass.
    for (int32_t k = 1; k < count; ++k) {
        const int32_t r = FindRoot(parents, k);
        maxima[size_t(r)] = std::max(maxima[size_t(r)], maxima[size_t(k)]);
    }
    for (int32_t k = 1; k < count; ++k) maxima[size_t(k)] = maxima[size_t(FindRoot(parents, k))];
}

template <class Traits, class Convert>
void PartMaxima(const PF_EffectWorld* world, const PixelRect& region, ScratchVector<uint32_t>& labels,
                ScratchVector<float>& maxima, Convert convert)
{
    std::vector<typename Traits::Channel> channel_maxima;
    LabelParts<Traits>(world, region, labels, channel_maxima);
    maxima.resize(channel_maxima.size());
    std::transform(channel_maxima.begin(), channel_maxima.end(), maxima.begin(), convert);
}

}  // namespace

void LabelParts8(const PF_EffectWorld* world, const PixelRect& region, ScratchVector<uint32_t>& labels,
                 std::vector<uint8_t>& maxima)
{
    LabelParts<Depth8>(world, region, labels, maxima);
}
void LabelParts16(const PF_EffectWorld* world, const PixelRect& region,
                  ScratchVector<uint32_t>& labels, std::vector<uint16_t>& maxima)
{
    LabelParts<Depth16>(world, region, labels, maxima);
}
void LabelPartsFloat(const PF_EffectWorld* world, const PixelRect& region,
                     ScratchVector<uint32_t>& labels, std::vector<float>& maxima)
{
    LabelParts<DepthFloat>(world, region, labels, maxima);
}

void ComputePartMaxima(uint32_t depth, const PF_EffectWorld* world, const PixelRect& rect,
                       ScratchVector<uint32_t>& labels, ScratchVector<float>& maxima)
{
    switch (depth) {
    case kDepth8:
        // 8-bit 255 and 16-bit 32768 both become 1.0. An unknown depth leaves labels and maxima as
        // they were.
        PartMaxima<Depth8>(world, rect, labels, maxima, [](uint8_t v) { return float(v) / 255.0f; });
        break;
    case kDepth16:
        PartMaxima<Depth16>(world, rect, labels, maxima,
                            [](uint16_t v) { return float(v) * (1.0f / 32768.0f); });
        break;
    case kDepthFloat: PartMaxima<DepthFloat>(world, rect, labels, maxima, [](float v) { return v; }); break;
    default: break;
    }
}

void ComputePartMaxima(uint32_t depth, const PF_EffectWorld* world, ScratchVector<uint32_t>& labels,
                       ScratchVector<float>& maxima)
{
    // A null world gives an empty rect. At a known depth, that leaves labels empty and maxima
    // holding the single reserved 0.
    const PixelRect whole{0, 0, world ? world->width : 0, world ? world->height : 0};
    ComputePartMaxima(depth, world, whole, labels, maxima);
}

}  // namespace Ombrix
