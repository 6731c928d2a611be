// The neighbourhood maximum run through the effect host's generic iteration
// (inside a command of the probe plug-in) on one, three and many threads,
// against a brute-force window scan; and an abort during the column pass.
// Each pass asks the host for one iteration per 65,536 pixels of its work:
// a small world's passes run on the command's own thread, a larger one's
// on the host's threads.
#include <cmath>
#include <random>
#include <vector>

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
    struct WorldCase {
        int32_t width, height;
        std::vector<PixelRect> rects;
        std::vector<uint32_t> radii;
        bool shared;   // each pass is worth two iterations
    };
    const WorldCase worlds[] = {
        {37, 29, {{0, 0, 37, 29}, {5, 3, 30, 20}, {36, 0, 37, 29}}, {1u, 4u, 50u}, false},
        {700, 96, {{0, 0, 700, 96}}, {1u, 6u}, true},
    };
    for (const WorldCase& wc : worlds) {
        TestWorld<Traits> w(wc.width, wc.height);
        for (int32_t y = 0; y < wc.height; ++y)
            for (int32_t x = 0; x < wc.width; ++x)
                w.At(x, y).alpha = Test::RandomAlpha<Traits>(rng, 90);
        for (int threads : {1, 3, 16}) {
            this->host().SetThreadCount(threads);
            for (const PixelRect& rect : wc.rects) {
                for (uint32_t radius : wc.radii) {
                    NeighborMaxima out;
                    const int64_t iterations = this->host().CallCount("iterate_generic");
                    EXPECT_EQ(this->Inside([&](PF_InData* in, PF_OutData*) {
                        AEGP_SuiteHandler suites(in->pica_basicP);
                        return ComputeNeighborMax(in, &suites, Traits::kDepth, &w.world, rect,
                                                  radius, out);
                    }), PF_Err_NONE);
                    // Two passes through the host's iteration, when there is
                    // work for more than one thread and threads to share it.
                    EXPECT_EQ(this->host().CallCount("iterate_generic") - iterations,
                              wc.shared && threads > 1 ? 2 : 0);
                    EXPECT_EQ(Units(out, Traits::kDepth), BruteForce(w, rect, int32_t(radius)))
                        << threads << " threads, rect " << rect.left << "," << rect.top << ","
                        << rect.right << "," << rect.bottom << " R " << radius;
                    EXPECT_EQ(this->host().ProblemText(), "");
                }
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
        const int64_t polls = this->host().KindCount(hostemu::FaultKind::kAbort);
        this->host().AbortAtPoll(1);
        EXPECT_EQ(this->Inside([&](PF_InData* in, PF_OutData*) {
            AEGP_SuiteHandler suites(in->pica_basicP);
            return ComputeNeighborMax(in, &suites, Traits::kDepth, &w.world, rect, 3, out);
        }), PF_Interrupt_CANCEL);
        // The column pass's one iteration polled; the row pass, which would
        // poll again, never started.
        EXPECT_EQ(this->host().KindCount(hostemu::FaultKind::kAbort) - polls, 1) << threads;
        EXPECT_EQ(out.Count(Traits::kDepth), size_t(18 * 13));
        EXPECT_TRUE(this->host().Leaks().empty());
        EXPECT_EQ(this->host().ProblemText(), "");
    }
}

}  // namespace
}  // namespace Ombrix
