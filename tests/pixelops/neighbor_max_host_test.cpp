// The neighbourhood maximum run through the effect host's generic iteration
// (inside a command of the probe plug-in) on one, three and many threads,
// against a brute-force window scan; and an abort during the column pass.
#include <cmath>
#include <random>

#include "pixelops/neighbor_max.h"
#include "neighbor_max_reference.h"
#include "probe_fixture.h"
#include "test_world.h"

namespace Ombrix {
namespace {

using Test::BruteForce;
using Test::Units;
using Test::TestWorld;

template <class Traits>
struct NeighborMaxHostTest : public ProbeTest {};
using Depths = ::testing::Types<Depth8, Depth16, DepthFloat>;
TYPED_TEST_SUITE(NeighborMaxHostTest, Depths);

TYPED_TEST(NeighborMaxHostTest, MatchesBruteForceOnAnyThreadCount)
{
    using Traits = TypeParam;
    this->Start();
    std::mt19937 rng(404 + Traits::kDepth);
    TestWorld<Traits> w(37, 29);
    for (int32_t y = 0; y < 29; ++y)
        for (int32_t x = 0; x < 37; ++x) w.At(x, y).alpha = Test::RandomAlpha<Traits>(rng, 90);
    const PixelRect rects[] = {{0, 0, 37, 29}, {5, 3, 30, 20}, {36, 0, 37, 29}};
    for (int threads : {1, 3, 16}) {
        this->host().SetThreadCount(threads);
        for (const PixelRect& rect : rects) {
            for (uint32_t radius : {1u, 4u, 50u}) {
                NeighborMaxima out;
                const int64_t iterations = this->host().CallCount("iterate_generic");
                EXPECT_EQ(this->Inside([&](PF_InData* in, PF_OutData*) {
                    AEGP_SuiteHandler suites(in->pica_basicP);
                    return ComputeNeighborMax(in, &suites, Traits::kDepth, &w.world, rect, radius, out);
                }), PF_Err_NONE);
                EXPECT_EQ(this->host().CallCount("iterate_generic") - iterations, 2);   // two passes
                EXPECT_EQ(Units(out, Traits::kDepth), BruteForce(w, rect, int32_t(radius)))
                    << threads << " threads, rect " << rect.left << "," << rect.top << "," << rect.right
                    << "," << rect.bottom << " R " << radius;
                EXPECT_EQ(this->host().ProblemText(), "");
            }
        }
    }
}

// The host answers the first abort poll, which the column pass makes: the
// abort code comes back, the row pass never starts, nothing is left behind.
TYPED_TEST(NeighborMaxHostTest, AbortInTheColumnPassIsReturned)
{
    using Traits = TypeParam;
    this->Start();
    TestWorld<Traits> w(23, 17);
    std::mt19937 rng(5);
    for (int32_t y = 0; y < 17; ++y)
        for (int32_t x = 0; x < 23; ++x) w.At(x, y).alpha = Test::RandomAlpha<Traits>(rng, 50);
    const PixelRect rect{2, 2, 20, 15};
    for (int threads : {1, 3}) {
        this->host().SetThreadCount(threads);
        NeighborMaxima out;
        const int64_t iterations = this->host().CallCount("iterate_generic");
        this->host().AbortAtPoll(1);
        EXPECT_EQ(this->Inside([&](PF_InData* in, PF_OutData*) {
            AEGP_SuiteHandler suites(in->pica_basicP);
            return ComputeNeighborMax(in, &suites, Traits::kDepth, &w.world, rect, 3, out);
        }), PF_Interrupt_CANCEL);
        EXPECT_EQ(this->host().CallCount("iterate_generic") - iterations, 1) << threads;
        EXPECT_EQ(out.Count(Traits::kDepth), size_t(18 * 13));
        EXPECT_TRUE(this->host().Leaks().empty());
        EXPECT_EQ(this->host().ProblemText(), "");
    }
}

}  // namespace
}  // namespace Ombrix
