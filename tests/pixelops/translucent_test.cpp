// The translucent job template's dispatch and stripes, the criteria's
// parameters, and the kernel helpers that keep references and clamps safe.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <tuple>

#include "pixelops/translucent.h"
#include "pixelops/translucent_params.h"
#include "pixelops/translucent_weakening.h"
#include "test_world.h"

namespace Ombrix {
namespace {

using Test::TestWorld;

// A translucent settings record holding nothing but the criteria.
struct CriteriaOnly {
    TranslucentCriteria criteria;
};

// Records which kernel ran on which stripe.
class RecordingJob : public TranslucentJob<RecordingJob, CriteriaOnly> {
public:
    using TranslucentJob::TranslucentJob;
    template <class Traits> PF_Err DrawNeighbor(const PixelRect& s) { return Record(Traits::kDepth, 1, s); }
    template <class Traits> PF_Err DrawParts(const PixelRect& s) { return Record(Traits::kDepth, 2, s); }
    template <class Traits> PF_Err DrawConstant(const PixelRect& s) { return Record(Traits::kDepth, 3, s); }

    std::vector<std::tuple<uint32_t, int, int32_t, int32_t, int32_t, int32_t>> calls;

private:
    PF_Err Record(uint32_t d, int mode, const PixelRect& s)
    {
        calls.emplace_back(d, mode, s.left, s.top, s.right, s.bottom);
        return PF_Err_NONE;
    }
};

TEST(TranslucentJob, StripesOfRowsPickTheKernelByDepthAndMode)
{
    TestWorld<Depth8> in(10, 10), out(10, 10);
    CriteriaOnly settings;
    TranslucentCriteria& criteria = settings.criteria;
    for (uint32_t depth : {kDepth8, kDepth16, kDepthFloat}) {
        for (uint32_t mode : {1u, 2u, 3u}) {
            criteria.mode = TranslucentMode(mode);
            RecordingJob job(nullptr, nullptr, depth, &in.world, &out.world, &settings);
            job.SetRect(PixelRect{2, 1, 6, 8});
            for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(job.RunStripe(i, 3, i == 0), PF_Err_NONE);
            using Call = std::tuple<uint32_t, int, int32_t, int32_t, int32_t, int32_t>;
            const int m = int(mode);
            EXPECT_EQ(job.calls, (std::vector<Call>{{depth, m, 2, 1, 6, 3}, {depth, m, 2, 3, 6, 5},
                                                    {depth, m, 2, 5, 6, 8}}));
        }
    }
}

TEST(TranslucentJob, UnknownModeOrDepthDrawsNothing)
{
    TestWorld<Depth8> in(4, 4), out(4, 4);
    CriteriaOnly settings;
    TranslucentCriteria& criteria = settings.criteria;
    for (uint32_t mode : {0u, 4u}) {
        criteria.mode = TranslucentMode(mode);
        RecordingJob job(nullptr, nullptr, kDepth8, &in.world, &out.world, &settings);
        EXPECT_EQ(job.RunStripe(0, 1, true), PF_Err_NONE);
        EXPECT_TRUE(job.calls.empty());
    }
    criteria.mode = kTranslucentNeighbor;
    RecordingJob job(nullptr, nullptr, 3, &in.world, &out.world, &settings);
    EXPECT_EQ(job.RunStripe(0, 1, true), PF_Err_NONE);
    EXPECT_TRUE(job.calls.empty());
    // The body slots run the same kernels for their own depth.
    RecordingJob slots(nullptr, nullptr, kDepth8, &in.world, &out.world, &settings);
    slots.RunTranslucent<Depth16>(PixelRect{0, 0, 1, 1});
    EXPECT_EQ(std::get<0>(slots.calls.at(0)), kDepth16);
}

TEST(TranslucentCriteria, ParametersFromTheEffect)
{
    EXPECT_EQ(TranslucentRadius(1, 0.25), 1);
    EXPECT_EQ(TranslucentRadius(3, 0.5), 2);
    EXPECT_EQ(TranslucentRadius(10, 1.0), 10);
    EXPECT_EQ(TranslucentRadius(-5, 1.0), 1);
    EXPECT_EQ(TranslucentRadius(10, NAN), 1);
    EXPECT_EQ(TranslucentRadius(2000000000, 4.0), 2147483647);

    // The rows' values as an effect's values struct holds them.
    struct Values {
        Ombrix::TranslucentMode TranslucentMode;
        int32_t Neighbor;
        double TranslucentThreshold, TranslucentThresholdSoftness, CriterialOpacity;
    };
    TranslucentCriteria c;
    c.SetParams(TranslucentParamsOf(Values{kTranslucentConstant, 3, 0.0, 0.0, 50.0}, 1.0));
    EXPECT_EQ(c.mode, kTranslucentConstant);
    EXPECT_EQ(c.radius, 3);
    EXPECT_EQ(c.constant, 0.5f);
    EXPECT_EQ(c.threshold, 0.0f);
    EXPECT_TRUE(c.part_maxima.empty() && c.part_labels.empty() &&
                c.neighbor_maxima.cells8.empty() && c.neighbor_maxima.cells16.empty());
    c.SetParams(TranslucentParamsOf(Values{kTranslucentNeighbor, 3, 25.0, 10.0, 80.0}, 0.5));
    EXPECT_EQ(c.constant, 0.0f);   // only Constant mode sets it
    EXPECT_EQ(c.radius, 2);
    EXPECT_EQ(c.threshold, float(25.0 * 0.01));
    EXPECT_EQ(c.softness, float(10.0 * 0.01));
}

TEST(TranslucentCriteria, PartsCoverTheRectangleOrTheWholeWorld)
{
    TestWorld<Depth8> w(6, 4);
    w.At(0, 0).alpha = 10;
    w.At(4, 3).alpha = 250;
    TranslucentCriteria c;
    c.mode = kTranslucentParts;
    EXPECT_EQ(ComputeTranslucentCriterion(c, nullptr, nullptr, kDepth8, &w.world, PixelRect{3, 2, 6, 4}, false),
              PF_Err_NONE);
    EXPECT_EQ(c.part_labels.size(), 6u);
    float ref = 0.0f;
    ASSERT_TRUE(PartReference(c, size_t(PixelRect{3, 2, 6, 4}.IndexOf(4, 3)), ref));
    EXPECT_EQ(ref, 250.0f / 255.0f);
    EXPECT_FALSE(PartReference(c, 0, ref));   // transparent label
    ComputeTranslucentCriterion(c, nullptr, nullptr, kDepth8, &w.world, PixelRect{3, 2, 6, 4}, true);
    EXPECT_EQ(c.part_labels.size(), 24u);
    ASSERT_TRUE(PartReference(c, 0, ref));
    EXPECT_EQ(ref, 10.0f / 255.0f);
    EXPECT_FALSE(PartReference(c, 1000, ref));   // beyond the label image
}

TEST(TranslucentCriteria, KernelHelpersNeverDivideByNothing)
{
    EXPECT_FALSE(UsableReference(0.0f));
    EXPECT_FALSE(UsableReference(-0.1f));
    EXPECT_FALSE(UsableReference(NAN));
    EXPECT_TRUE(UsableReference(1e-6f));
    EXPECT_EQ(ClampWeakenedAlpha<Depth8>(NAN), 0);
    EXPECT_EQ(ClampWeakenedAlpha<Depth8>(300.7f), 255);
    EXPECT_EQ(ClampWeakenedAlpha<Depth8>(12.9f), 12);
    EXPECT_EQ(ClampWeakenedAlpha<Depth16>(40000.0f), 32768);
    EXPECT_EQ(ClampWeakenedAlpha<DepthFloat>(NAN), 0.0f);
    EXPECT_EQ(ClampWeakenedAlpha<DepthFloat>(1.5f), 1.0f);
    EXPECT_EQ(ClampWeakenedAlpha<DepthFloat>(-0.5f), 0.0f);
}

// The gate of one pixel (x, y): its lowest open alpha, and whether it is
// open at all.
template <class Traits, WeakeningRules Rules>
bool LowestOpenAt(const TranslucentWeakening<Traits, Rules>& weakening, const PF_EffectWorld* world,
                  int32_t x, int32_t y, typename Traits::Channel& lowest)
{
    auto rows = weakening.GateRows(world, x, x + 1);
    lowest = rows.Row(y)[0];
    return weakening.Open(lowest);
}

// Where the stroke's and the drop shadow's weakening differ, each by the
// rule the effect names, with hand-computed values.
TEST(TranslucentWeakening, TheTwoEffectsDifferOnlyByTheirRules)
{
    TranslucentCriteria c;
    c.constant = 1.0f;
    // Constant, 16 bits: 64 is present in channel units but not on the
    // alpha scaled to 0..1 (64 / 32768 is below half an 8-bit level).
    const TranslucentWeakening<Depth16, kStrokeWeakening> stroke16(c);
    const TranslucentWeakening<Depth16, kShadowWeakening> shadow16(c);
    EXPECT_EQ(stroke16.Constant(32768, 64), uint16_t(float(32768) * (1.0f - 64.0f / 32768.0f)));
    EXPECT_EQ(shadow16.Constant(32768, 64), 32768);
    EXPECT_EQ(shadow16.Constant(32768, 65), stroke16.Constant(32768, 65));
    // Constant, 8 bits, "Criterial Opacity" 100: alpha 51 keeps 80 %.
    const TranslucentWeakening<Depth8, kStrokeWeakening> stroke8(c);
    const TranslucentWeakening<Depth8, kShadowWeakening> shadow8(c);
    EXPECT_EQ(stroke8.Constant(255, 51), 204);
    EXPECT_EQ(shadow8.Constant(255, 51), 204);
    EXPECT_EQ(stroke8.Constant(255, 0), 255);
    EXPECT_EQ(shadow8.Constant(255, 255), 0);

    // Neighbor gate: threshold 0 and softness 0.2 give the limit 51. A
    // layer pixel of alpha 10 among opaque neighbours is open only where
    // the window holds the pixel itself (the drop shadow).
    c.threshold = 0.0f;
    c.softness = 0.2f;
    TestWorld<Depth8> w(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) w.At(x, y).alpha = 255;
    w.At(1, 1).alpha = 10;
    const TranslucentWeakening<Depth8, kStrokeWeakening> stroke(c);
    const TranslucentWeakening<Depth8, kShadowWeakening> shadow(c);
    uint8_t lowest = 0;
    EXPECT_FALSE(LowestOpenAt(stroke, &w.world, 1, 1, lowest));
    ASSERT_TRUE(LowestOpenAt(shadow, &w.world, 1, 1, lowest));
    EXPECT_EQ(lowest, 10);
    // Beside it, both see the pixel of alpha 10 as the lowest open one.
    ASSERT_TRUE(LowestOpenAt(stroke, &w.world, 0, 0, lowest));
    EXPECT_EQ(lowest, 10);

    // Neighbor weight, the same for both: neighbour alpha 0 and a layer
    // alpha of 51 under a maximum of 1.0 keep 80 % of the alpha.
    c.neighbor_maxima.cells8.assign(1, 255);
    EXPECT_EQ(stroke.Neighbor(255, 51, 0, 0), 204);
    EXPECT_EQ(shadow.Neighbor(255, 51, 0, 0), 204);

    // Neighbor limit: threshold 0.1 and softness 0.2 give 76 (0.3 x 255
    // truncated) for both; a neighbour of 75 is open, one of 76 is not.
    c.threshold = 0.1f;
    c.softness = 0.2f;
    TestWorld<Depth8> edge(2, 1);
    edge.At(0, 0).alpha = 255;
    for (const auto& [alpha, open] : {std::pair<uint8_t, bool>{76, false}, {75, true}}) {
        edge.At(1, 0).alpha = alpha;
        const TranslucentWeakening<Depth8, kStrokeWeakening> s8(c);
        const TranslucentWeakening<Depth8, kShadowWeakening> d8(c);
        EXPECT_EQ(LowestOpenAt(s8, &edge.world, 0, 0, lowest), open) << int(alpha);
        EXPECT_EQ(LowestOpenAt(d8, &edge.world, 0, 0, lowest), open) << int(alpha);
    }
}

// The Neighbor weight reads each kept maximum as the float it stands for
// (k / 255 at 8 bits, k / 32768 at 16 bits and in float): the weakened
// alpha is the one the float reference gives, worked out here.
template <class Traits>
void ExpectNeighborReadsMaxima(const std::vector<NeighborCell<Traits>>& cells, float scale)
{
    using Channel = typename Traits::Channel;
    TranslucentCriteria c;
    c.threshold = 0.0f;
    c.softness = 0.2f;
    c.neighbor_maxima.template Of<Traits>().assign(cells.begin(), cells.end());
    const TranslucentWeakening<Traits, kStrokeWeakening> weakening(c);
    const Channel full = Channel(Traits::kFullScale);
    const Channel a = Traits::kDepth == kDepthFloat ? Channel(0.125f) : Channel(full / 8);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const float reference = float(cells[i]) / scale;
        const float weight = reference > 0.0f ? 1.0f - float(a) / (reference * Traits::kFullScale) : 0.0f;
        const Channel expected = ClampWeakenedAlpha<Traits>(weight * float(full));
        EXPECT_EQ(weakening.Neighbor(full, a, Channel(0), i), expected) << "maximum " << int(cells[i]);
    }
}

TEST(TranslucentWeakening, NeighborReadsTheMaximaAsTheFloatsTheyStandFor)
{
    std::vector<uint8_t> all8;
    for (int k = 0; k < 256; ++k) all8.push_back(uint8_t(k));
    ExpectNeighborReadsMaxima<Depth8>(all8, 255.0f);
    const std::vector<uint16_t> cells16 = {0, 1, 63, 64, 4095, 4096, 4097, 16384, 32767, 32768, 32769, 65535};
    ExpectNeighborReadsMaxima<Depth16>(cells16, 32768.0f);
    ExpectNeighborReadsMaxima<DepthFloat>(cells16, 32768.0f);
}

}  // namespace
}  // namespace Ombrix
