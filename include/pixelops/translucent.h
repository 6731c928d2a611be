// Mode Translucent of the stroke and the drop shadow: the criteria that
// weaken the effect over the layer's own semi-transparent pixels, how they
// are filled, and the job template that picks one of nine kernels (three
// depths x three modes) once per stripe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/pixels/iterate_job.h"
#include "framework/pixels/scratch_memory.h"
#include "pixelops/neighbor_max.h"
#include "pixelops/part_labels.h"

namespace Ombrix {

// The 1-based items of the "Translucent Mode" popup ("Neighbor|Parts|Constant").
enum TranslucentMode : uint32_t { kTranslucentNeighbor = 1, kTranslucentParts = 2,
                                 kTranslucentConstant = 3 };

// The criteria's settings, as one render reads them (TranslucentParamsOf
// takes them from an effect's values).
struct TranslucentParams {
    TranslucentMode mode{};
    int32_t radius = 1;            // half-width of the Neighbor window
    float threshold = 0.0f;        // Neighbor: alpha at or below which a neighbour is outside
    float softness = 0.0f;         // Neighbor: band above the threshold where that fades out
    float constant = 0.0f;         // Constant: the reference alpha
};

// The settings and what is measured from the layer for them.
struct TranslucentCriteria : TranslucentParams {
    void SetParams(const TranslucentParams& params) { TranslucentParams::operator=(params); }

    ScratchVector<uint32_t> part_labels;   // Parts: label image (kNoPartLabel = transparent)
    ScratchVector<float> part_maxima;      // Parts: the largest alpha (0..1) per label
    NeighborMaxima neighbor_maxima;        // Neighbor: per pixel of the effect's rectangle
};

// max(1, trunc(neighbor x downsample + 0.5)); non-finite or out-of-range
// products are held to 1 .. 2^31 - 1.
int32_t TranslucentRadius(int32_t neighbor, double downsample_x);

// Fills the criterion values of the Neighbor and Parts modes from the source
// world: neighbourhood maxima over rect, or the parts of rect (whole_world
// false) or of the whole world (true). Other modes compute nothing. Returns
// the neighbourhood pass's error.
PF_Err ComputeTranslucentCriterion(TranslucentCriteria& criteria, PF_InData* in_data,
                                   AEGP_SuiteHandler* suites, uint32_t depth,
                                   PF_EffectWorld* source, const PixelRect& rect, bool whole_world);

// Whether the criteria hold what the kernels of a depth index: in Neighbor
// mode one value of that depth per pixel of the effect's rectangle
// (rect_pixels), in Parts mode one label per pixel of what was labelled
// (label_pixels). A job over criteria that do not is not run, and the
// output stays as prepared.
inline bool CriteriaCover(const TranslucentCriteria& criteria, uint32_t depth,
                          std::size_t rect_pixels, std::size_t label_pixels)
{
    if (criteria.mode == kTranslucentNeighbor)
        return criteria.neighbor_maxima.Count(depth) == rect_pixels;
    if (criteria.mode == kTranslucentParts) return criteria.part_labels.size() == label_pixels;
    return true;
}

// Kernel helpers --------------------------------------------------------------

// A reference that a present pixel's alpha may be divided by. Where it is
// not usable (0, negative or NaN) the weakened alpha is 0.
inline bool UsableReference(float reference) { return reference > 0.0f; }

// The part maximum of the label at index of the label image; false for a
// transparent pixel (or a label the maxima do not hold).
inline bool PartReference(const TranslucentCriteria& criteria, std::size_t index, float& reference)
{
    if (index >= criteria.part_labels.size()) return false;
    const int32_t label = int32_t(criteria.part_labels[index]);
    if (label < 1 || std::size_t(label) >= criteria.part_maxima.size()) return false;
    reference = criteria.part_maxima[std::size_t(label)];
    return true;
}

// A weakened alpha in channel units clamped to the depth's range (NaN gives
// 0), truncated toward zero at 8 and 16 bits.
template <class Traits>
inline typename Traits::Channel ClampWeakenedAlpha(float alpha)
{
    if (!(alpha > 0.0f)) return typename Traits::Channel(0);
    if (alpha > Traits::kFullScale) return typename Traits::Channel(Traits::kFullScale);
    return typename Traits::Channel(alpha);
}

// Job template -------------------------------------------------------------

// Settings is the effect's translucent settings record, whose criteria
// member is the TranslucentCriteria; Derived supplies the kernels
// template <class Traits> PF_Err DrawNeighbor / DrawParts /
// DrawConstant(const PixelRect& stripe). The stripe of iteration i of n is
// cut as for every job; the depth and the mode pick the kernel once per
// stripe, and an unknown depth or mode draws nothing and succeeds.
template <class Derived, class Settings>
class TranslucentJob : public SettingsStripeJob<Settings> {
public:
    using SettingsStripeJob<Settings>::SettingsStripeJob;

    PF_Err RunStripe(int32_t i, int32_t n, bool) override { return RunTranslucentStripe(i, n); }

    PF_Err RunTranslucentStripe(int32_t i, int32_t n)
    {
        PixelRect stripe;
        if (!this->StripeOf(i, n, &stripe)) return PF_Err_NONE;
        return DispatchDepth(this->depth, PF_Err(PF_Err_NONE), [&](auto traits) {
            return RunTranslucent<decltype(traits)>(stripe);
        });
    }

    template <class Traits>
    PF_Err RunTranslucent(const PixelRect& stripe)
    {
        Derived& job = static_cast<Derived&>(*this);
        switch (this->settings->criteria.mode) {
        case kTranslucentNeighbor: return job.template DrawNeighbor<Traits>(stripe);
        case kTranslucentParts: return job.template DrawParts<Traits>(stripe);
        case kTranslucentConstant: return job.template DrawConstant<Traits>(stripe);
        default: return PF_Err_NONE;
        }
    }
};

}  // namespace Ombrix
