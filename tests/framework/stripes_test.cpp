/*
 * Tests the stripe framework. SplitStripe cuts a rectangle into n contiguous stripes of rows or
 * columns whose sizes differ by at most one. StripeJob and DepthStripeJob clip their rectangle to
 * the world they write and call a depth-specific Body. RunStripeBands deals fixed-height bands out
 * to stripes in turn. IterateJob::Run decides how many host iterations to ask for and which single
 * call may poll for abort. FakeHost records each iterate_generic count and abort call, and the
 * recording jobs capture every body call so the tests can check coverage, ordering and the poll
 * flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "framework/pixels/iterate_job.h"
#include "framework/pixels/stripes.h"
#include "suite_handler.h"

namespace Ombrix {
namespace {

using testing::FakeHost;

TEST(SplitStripe, TilesEveryExtentExactly)
{
    // The extents include negative coordinates, a zero-area rect, a 2160-row square that 3000
    // stripes overrun so some stripes are empty, and one-pixel cases.
    const PixelRect extents[] = {{0, 0, 10, 10},   {3, -7, 9, 20},  {0, 0, 1, 1},
                                 {-5, 2, 5, 3},    {0, 0, 0, 0},    {0, 0, 2160, 2160},
                                 {7, 100, 9, 131}};
    for (const PixelRect& e : extents) {
        for (bool columns : {false, true}) {
            for (int32_t n : {1, 2, 3, 4, 7, 8, 13, 32, 33, 100, 3000}) {
                const int32_t start = columns ? e.left : e.top;
                const int32_t size = columns ? e.right - e.left : e.bottom - e.top;
                // next is where the following stripe must begin; smallest starts at the full size
                // and largest at zero, so the first stripe sets both.
                int32_t next = start, smallest = size, largest = 0;
                for (int32_t i = 0; i < n; ++i) {
                    PixelRect s;
                    ASSERT_TRUE(SplitStripe(e, i, n, columns, &s));
                    const int32_t from = columns ? s.left : s.top;
                    const int32_t to = columns ? s.right : s.bottom;
                    ASSERT_EQ(from, next) << "gap or overlap at stripe " << i << " of " << n;
                    ASSERT_LE(from, to);
                    // The other axis passes through.
                    EXPECT_EQ(columns ? s.top : s.left, columns ? e.top : e.left);
                    EXPECT_EQ(columns ? s.bottom : s.right, columns ? e.bottom : e.right);
                    smallest = std::min(smallest, to - from);
                    largest = std::max(largest, to - from);
                    next = to;
                }
                // The last stripe must end exactly at the far edge, so the stripes leave no tail
                // uncovered.
                EXPECT_EQ(next, start + size);
                // Sizes may differ by one at most: ten rows in four gives 2, 3, 2, 3.
                EXPECT_LE(largest - smallest, 1);
            }
        }
    }
}

// The expected boundaries are i * 10 / 4 rounded down (0, 2, 5, 7, 10), offset by the rect's top
// of 20.
TEST(SplitStripe, TenRowsInFour)
{
    const int32_t expected[][2] = {{0, 2}, {2, 5}, {5, 7}, {7, 10}};
    for (int32_t i = 0; i < 4; ++i) {
        PixelRect s;
        ASSERT_TRUE(SplitStripe(PixelRect{4, 20, 8, 30}, i, 4, false, &s));
        EXPECT_EQ(s.top, 20 + expected[i][0]);
        EXPECT_EQ(s.bottom, 20 + expected[i][1]);
    }
}

// A reversed rect has a negative size, so every stripe is empty and sits at the rect's top, while
// left and right pass through unswapped.
TEST(SplitStripe, ReversedRectGivesEmptyStripesAtItsTop)
{
    const PixelRect reversed{9, 30, 2, 10};   // bottom above top, right left of left
    for (int32_t i = 0; i < 3; ++i) {
        PixelRect s;
        ASSERT_TRUE(SplitStripe(reversed, i, 3, false, &s));
        EXPECT_EQ(s.top, 30);
        EXPECT_EQ(s.bottom, 30);
        EXPECT_EQ(s.left, 9);
        EXPECT_EQ(s.right, 2);
    }
}

// A count of zero, an index equal to the count, or a negative index each return false, meaning the
// caller has no stripe to run.
TEST(SplitStripe, IterationOutsideTheRunHasNoWork)
{
    PixelRect s;
    EXPECT_FALSE(SplitStripe(PixelRect{0, 0, 5, 5}, 0, 0, false, &s));
    EXPECT_FALSE(SplitStripe(PixelRect{0, 0, 5, 5}, 3, 3, false, &s));
    EXPECT_FALSE(SplitStripe(PixelRect{0, 0, 5, 5}, -1, 3, false, &s));
}

// Records every stripe a body is given.
class RecordingJob : public DepthStripeJob<RecordingJob> {
public:
    // Hands depth and worlds to DepthStripeJob, which picks the Body instantiation; the final null
    // argument is passed as it stands.
    RecordingJob(PF_InData* in_data, AEGP_SuiteHandler* suites, uint32_t depth, PF_EffectWorld* input,
                 PF_EffectWorld* output)
        : DepthStripeJob(in_data, suites, depth, input, output, nullptr) {}
    // Called once per stripe with the depth's Traits; the depth constant is mapped to a bit count
    // so tests can check the dispatch.
    template <class Traits>
    PF_Err Body(const PixelRect& s, bool polls)
    {
        return Record(Traits::kDepth == kDepth8 ? 8 : Traits::kDepth == kDepth16 ? 16 : 32, s, polls);
    }

    struct Call {
        int bits;
        PixelRect stripe;
        bool polls;
    };
    // One entry per body call, in the order the calls arrive.
    std::vector<Call> calls;
    // Returned by every body call, so a test can inject an error and see it come back from Run.
    PF_Err answer = PF_Err_NONE;

private:
    PF_Err Record(int bits, const PixelRect& s, bool polls)
    {
        calls.push_back({bits, s, polls});
        return answer;
    }
};

// A zeroed world with only its size set; the bodies here never read pixels, so size alone is
// enough to drive extent and stripe computations.
PF_EffectWorld WorldOfSize(int32_t w, int32_t h)
{
    PF_EffectWorld world{};
    world.width = w;
    world.height = h;
    return world;
}

// Checks where a job's extent comes from: the output world, the rect clipped to it, the input
// world when there is no output, or nothing.
TEST(StripeJob, ExtentIsRectClippedToTheWrittenWorld)
{
    FakeHost host;
    PF_EffectWorld input = WorldOfSize(50, 40), output = WorldOfSize(20, 10);
    RecordingJob job(&host.in_data, nullptr, kDepth8, &input, &output);
    PixelRect s;

    ASSERT_TRUE(job.StripeOf(0, 1, &s));   // no rectangle: the output world
    EXPECT_EQ(s.right, 20);
    EXPECT_EQ(s.bottom, 10);

    job.SetRect(PixelRect{-5, -5, 100, 100});
    ASSERT_TRUE(job.StripeOf(0, 1, &s));
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.right, 20);
    EXPECT_EQ(s.bottom, 10);

    RecordingJob input_only(&host.in_data, nullptr, kDepth8, &input, nullptr);
    // Stripe 1 of 2 over the input's 40 rows covers rows 20 to 40 at the full width of 50.
    ASSERT_TRUE(input_only.StripeOf(1, 2, &s));   // no output: the input world
    EXPECT_EQ(s.top, 20);
    EXPECT_EQ(s.bottom, 40);
    EXPECT_EQ(s.right, 50);

    RecordingJob no_world(&host.in_data, nullptr, kDepth8, nullptr, nullptr);
    EXPECT_FALSE(no_world.StripeOf(0, 1, &s));
    // With no world the stripe is skipped: RunStripe succeeds without calling the body.
    EXPECT_EQ(no_world.RunStripe(0, 1, true), PF_Err_NONE);
    EXPECT_TRUE(no_world.calls.empty());
}

// The body polls when its call may, whichever stripe that is.
TEST(StripeJob, DispatchesByDepthWithTheCallsPollFlag)
{
    FakeHost host;
    PF_EffectWorld output = WorldOfSize(8, 8);
    // Depth 3 is none of the three handled depths, so RunStripe returns no error and calls no
    // body.
    for (uint32_t depth : {0u, 1u, 2u, 3u}) {
        RecordingJob job(&host.in_data, nullptr, depth, nullptr, &output);
        // Splits by columns, so stripe 1 of 2 over width 8 covers columns 4 to 8.
        job.column_stripes = 1;
        EXPECT_EQ(job.RunStripe(0, 2, false), PF_Err_NONE);
        EXPECT_EQ(job.RunStripe(1, 2, true), PF_Err_NONE);
        if (depth == 3) {
            EXPECT_TRUE(job.calls.empty());
            continue;
        }
        ASSERT_EQ(job.calls.size(), 2u);
        EXPECT_EQ(job.calls[0].bits, depth == 0 ? 8 : depth == 1 ? 16 : 32);
        EXPECT_FALSE(job.calls[0].polls);
        EXPECT_TRUE(job.calls[1].polls);
        EXPECT_EQ(job.calls[1].stripe.left, 4);   // column stripes
        EXPECT_EQ(job.calls[1].stripe.right, 8);
    }
}

// A job whose body records its bands, for RunStripeBands.
class BandJob : public StripeJob {
public:
    using StripeJob::StripeJob;
    // Records each band with its depth and poll flag; the error comes when the count of recorded
    // bands equals fail_at, so a fail_at of zero never fires.
    template <class Traits>
    PF_Err Body(const PixelRect& band, bool polls)
    {
        bands.push_back({Traits::kDepth, band, polls});
        return bands.size() == fail_at ? PF_Err_OUT_OF_MEMORY : PF_Err_NONE;
    }
    // Every stripe of this job is run as bands of eight rows.
    PF_Err RunStripe(int32_t i, int32_t n, bool polls) override
    {
        return RunStripeBands(*this, i, n, 8, polls);
    }

    struct Band {
        uint32_t depth;
        PixelRect rect;
        bool polls;
    };
    std::vector<Band> bands;
    size_t fail_at = 0;
};

// Over every rect, stripe count and band height, the bands of all stripes together must cover each
// row of the rect exactly once and no row outside it.
TEST(RunStripeBands, BandsOfAllStripesCoverTheExtentOnce)
{
    FakeHost host;
    PF_EffectWorld output = WorldOfSize(30, 100);
    // The last rect has zero height, so no stripe gets a band; a band height of 200 exceeds every
    // rect, so only stripe 0 gets work.
    const PixelRect rects[] = {{2, 3, 25, 97}, {0, 0, 30, 100}, {5, 10, 6, 11}, {4, 50, 9, 50}};
    for (const PixelRect& rect : rects)
        for (int32_t n : {1, 2, 3, 4, 7, 40})
            for (int32_t band_rows : {1, 5, 8, 200}) {
                std::vector<int> seen(100, 0);
                for (int32_t i = 0; i < n; ++i) {
                    // The last stripe's call is the one that may poll.
                    const bool polls = i == n - 1;
                    // A fresh job per stripe keeps bands limited to this stripe's calls.
                    BandJob job(&host.in_data, nullptr, kDepth16, nullptr, &output);
                    job.SetRect(rect);
                    ASSERT_EQ(RunStripeBands(job, i, n, band_rows, polls), PF_Err_NONE);
                    for (const BandJob::Band& b : job.bands) {
                        EXPECT_EQ(b.depth, kDepth16);
                        EXPECT_EQ(b.rect.left, rect.left);
                        EXPECT_EQ(b.rect.right, rect.right);
                        ASSERT_LT(b.rect.top, b.rect.bottom);
                        // A band may be shorter than band_rows only where the extent runs out.
                        EXPECT_LE(b.rect.bottom - b.rect.top, band_rows);
                        // Band j of the extent goes to stripe j mod n.
                        EXPECT_EQ((b.rect.top - rect.top) / band_rows % n, i);
                        for (int32_t y = b.rect.top; y < b.rect.bottom; ++y) ++seen[size_t(y)];
                        // Every band of a stripe carries that stripe's poll flag.
                        EXPECT_EQ(b.polls, polls) << "band at " << b.rect.top << " of stripe " << i;
                    }
                }
                for (int32_t y = 0; y < 100; ++y)
                    EXPECT_EQ(seen[size_t(y)], y >= rect.top && y < rect.bottom ? 1 : 0)
                        << "row " << y << " of " << n << " stripes of " << band_rows;
            }
}

TEST(RunStripeBands, StopsAtTheFirstErrorAndRejectsBadArguments)
{
    FakeHost host;
    PF_EffectWorld output = WorldOfSize(10, 100);
    BandJob job(&host.in_data, nullptr, kDepth8, nullptr, &output);
    job.fail_at = 2;
    // 100 rows in bands of 10 over two stripes gives stripe 0 five bands, but the second band
    // fails, so running stops after two.
    EXPECT_EQ(RunStripeBands(job, 0, 2, 10, true), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(job.bands.size(), 2u);
    job.bands.clear();
    // An index equal to the count, a zero band height and a negative index each return no error
    // without calling the body.
    EXPECT_EQ(RunStripeBands(job, 2, 2, 10, true), PF_Err_NONE);
    EXPECT_EQ(RunStripeBands(job, 0, 2, 0, true), PF_Err_NONE);
    EXPECT_EQ(RunStripeBands(job, -1, 2, 4, true), PF_Err_NONE);
    EXPECT_TRUE(job.bands.empty());
}

// Expected outcome of Run for one thread_count: the counts handed to iterate_generic, the number
// of body calls and the number of abort polls.
struct RunCase {
    int32_t thread_count;
    std::vector<int> host_iterations;   // iterate_generic counts
    size_t stripes;
    int abort_polls;
};

// Rows of 16 pixels that make a job worth exactly four of the host's four
// threads.
constexpr int32_t kFourThreadsOfRows = int32_t(4 * kPixelsPerThread / 16);

// -1 sizes the job by its work, 1 or another negative runs it once on the calling thread, a
// positive count asks for that many iterations, and 0 asks the host.
TEST(IterateParallel, ThreadCountChoosesHowTheJobRuns)
{
    const RunCase cases[] = {
        {-1, {4}, 4, 1},           // by its work, abort polled on thread 0
        {1, {}, 1, 0},             // on the calling thread
        {-7, {}, 1, 0},
        {5, {5}, 5, 0},            // that many, no poll
        {0, {4}, 4, 0},            // the host's thread count
    };
    for (const RunCase& c : cases) {
        FakeHost host;
        AEGP_SuiteHandler suites(&host.basic);
        // Sixteen pixels by kFourThreadsOfRows rows is exactly four threads' worth of pixels.
        PF_EffectWorld output = WorldOfSize(16, kFourThreadsOfRows);
        RecordingJob job(&host.in_data, &suites, kDepth16, nullptr, &output);
        EXPECT_EQ(job.Run(c.thread_count), PF_Err_NONE);
        EXPECT_EQ(host.iterate_counts, c.host_iterations) << c.thread_count;
        EXPECT_EQ(job.calls.size(), c.stripes) << c.thread_count;
        EXPECT_EQ(host.abort_calls, c.abort_polls) << c.thread_count;
        // One call may poll: the host's thread index 0, or the calling
        // thread when the job runs there alone.
        int polling = 0;
        for (const auto& call : job.calls) polling += call.polls;
        EXPECT_EQ(polling, 1) << c.thread_count;
    }
}

struct HostThreadsCase {
    uint32_t host_threads;
    int64_t most;
    std::vector<int> host_iterations;   // iterate_generic counts
    size_t stripes;
};

// The first argument stands in for the host's thread count and the second bounds how many
// iterations the job uses; whichever row runs, the stripes still cover every row once.
TEST(IterateParallel, SmallJobsWakeNoMoreThreadsThanTheyUse)
{
    const HostThreadsCase cases[] = {
        {4, 4, {4}, 4},       // every thread busy: by the job's work
        {4, 9, {4}, 4},
        {4, 2, {2}, 2},       // fewer than the host has
        {4, 1, {}, 1},        // on the calling thread, still polled
        {4, 0, {}, 1},
        {0, 3, {4}, 4},       // a host thread count below one counts as one
    };
    for (const HostThreadsCase& c : cases) {
        FakeHost host;
        AEGP_SuiteHandler suites(&host.basic);
        PF_EffectWorld output = WorldOfSize(16, kFourThreadsOfRows);
        RecordingJob job(&host.in_data, &suites, kDepth8, nullptr, &output);
        EXPECT_EQ(job.RunOnHostThreads(c.host_threads, c.most), PF_Err_NONE);
        EXPECT_EQ(host.iterate_counts, c.host_iterations) << c.host_threads << " " << c.most;
        ASSERT_EQ(job.calls.size(), c.stripes) << c.host_threads << " " << c.most;
        EXPECT_EQ(host.abort_calls, 1) << c.host_threads << " " << c.most;
        int polling = 0;
        int64_t rows = 0;
        for (const auto& call : job.calls) {
            polling += call.polls;
            rows += call.stripe.bottom - call.stripe.top;
        }
        EXPECT_EQ(polling, 1) << c.host_threads << " " << c.most;
        EXPECT_EQ(rows, kFourThreadsOfRows) << c.host_threads << " " << c.most;
    }
}

// The host reports 48 threads, but Run(0) asks for only 32 iterations.
TEST(IterateParallel, HostThreadCountIsCappedAt32)
{
    FakeHost host;
    host.thread_query_answer = 48;
    AEGP_SuiteHandler suites(&host.basic);
    PF_EffectWorld output = WorldOfSize(16, 64);
    RecordingJob job(&host.in_data, &suites, kDepth8, nullptr, &output);
    EXPECT_EQ(job.Run(0), PF_Err_NONE);
    EXPECT_EQ(host.iterate_counts, std::vector<int>{32});
    EXPECT_EQ(job.calls.size(), 32u);
}

// The thread query's error is returned as is and no stripe runs.
TEST(IterateParallel, ThreadQueryErrorRunsNothing)
{
    FakeHost host;
    host.thread_query_err = PF_Err_INTERNAL_STRUCT_DAMAGED;
    AEGP_SuiteHandler suites(&host.basic);
    PF_EffectWorld output = WorldOfSize(16, 64);
    RecordingJob job(&host.in_data, &suites, kDepth8, nullptr, &output);
    EXPECT_EQ(job.Run(0), PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_TRUE(job.calls.empty());
}

// The abort answer comes back from Run; only thread index 0 polls, so only its stripe is skipped.
TEST(IterateParallel, AbortOnThreadZeroSkipsThatStripe)
{
    FakeHost host;
    host.abort_answer = PF_Interrupt_CANCEL;
    AEGP_SuiteHandler suites(&host.basic);
    PF_EffectWorld output = WorldOfSize(16, kFourThreadsOfRows);
    RecordingJob job(&host.in_data, &suites, kDepth8, nullptr, &output);
    EXPECT_EQ(job.Run(-1), PF_Interrupt_CANCEL);
    EXPECT_EQ(host.abort_calls, 1);
    // The fake host gives thread index 0 the last of its four iterations:
    // that one was stopped; the others ran and might not poll.
    ASSERT_EQ(job.calls.size(), 3u);
    for (const auto& call : job.calls) {
        EXPECT_FALSE(call.polls);
        // The skipped stripe was the last quarter, so every stripe that ran starts above it.
        EXPECT_LT(call.stripe.top, kFourThreadsOfRows / 4 * 3);
    }
}

// The iterations a job asks for follow its pixels and the host's threads:
// one per kPixelsPerThread pixels, so that a small frame wakes few threads
// however many the host has, and up to kStripesPerThread per thread, so
// that a large one is dealt out in shares smaller than a thread's. Every
// row is run once, and one call (the host's thread index 0, or the command's
// own thread) polls.
TEST(IterateParallel, AsksForTheIterationsItsWorkIsWorth)
{
    struct WorkCase {
        int32_t width, height;
        int host_threads;
        std::vector<int> host_iterations;   // iterate_generic counts
        size_t stripes;
    };
    // By the first row, 256 x 256 is one thread's worth; 1280 x 720 is 921600 pixels, 14.06 such
    // shares, rounded up to 15. 3840 x 2160 needs 127, capped at eight per thread, so 32 on four
    // threads and 16 on two. A host count below two runs on the calling thread.
    const WorkCase cases[] = {
        {256, 256, 4, {}, 1},            // one thread's worth: on this thread
        {256, 257, 4, {2}, 2},           // a row more: two
        {1280, 720, 64, {15}, 15},       // a small frame on a host of many threads
        {1280, 720, 1, {}, 1},           // one host thread: nothing to share
        {1280, 720, 0, {}, 1},
        {1280, 720, -3, {}, 1},
        {1280, 720, 2, {15}, 15},        // more stripes than threads
        {3840, 2160, 4, {32}, 32},       // no more than kStripesPerThread a thread
        {3840, 2160, 2, {16}, 16},
        {3840, 2160, 1 << 30, {127}, 127},
        {3840, 1, 64, {}, 1},            // one row
        {1, 3000000, 8, {46}, 46},       // one column
        {0, 0, 4, {}, 0},                // no pixels: no body is called
        {5, 0, 64, {}, 0},
    };
    // The caps of 32 and 16 in the table hold only at eight stripes per thread.
    static_assert(kStripesPerThread == 8, "the table deals eight stripes a thread");
    for (const WorkCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                     std::to_string(c.host_threads) + " threads");
        FakeHost host;
        host.thread_query_answer = c.host_threads;
        AEGP_SuiteHandler suites(&host.basic);
        PF_EffectWorld output = WorldOfSize(c.width, c.height);
        RecordingJob job(&host.in_data, &suites, kDepth8, nullptr, &output);
        EXPECT_EQ(job.Run(-1), PF_Err_NONE);
        EXPECT_EQ(host.iterate_counts, c.host_iterations);
        ASSERT_EQ(job.calls.size(), c.stripes);
        EXPECT_EQ(host.abort_calls, 1);
        int polling = 0;
        int64_t next = 0;
        // Walking the calls backwards visits stripes top down; each must start where the previous
        // ended and span the full width.
        for (auto it = job.calls.rbegin(); it != job.calls.rend(); ++it) {   // the fake runs them last first
            polling += it->polls;
            EXPECT_EQ(it->stripe.top, next);
            EXPECT_EQ(it->stripe.right - it->stripe.left, c.width);
            next = it->stripe.bottom;
        }
        // A job with no pixels calls no body, yet abort is still polled once.
        if (c.stripes > 0) {
            EXPECT_EQ(next, c.height);
            EXPECT_EQ(polling, 1);
        }
    }
}

// Sizing a job by its work also queries the host's threads, so the query error stops it before
// iterate_generic is called.
TEST(IterateParallel, ThreadQueryErrorOfAJobByItsWorkRunsNothing)
{
    FakeHost host;
    host.thread_query_err = PF_Err_INTERNAL_STRUCT_DAMAGED;
    AEGP_SuiteHandler suites(&host.basic);
    PF_EffectWorld output = WorldOfSize(16, kFourThreadsOfRows);
    RecordingJob job(&host.in_data, &suites, kDepth8, nullptr, &output);
    EXPECT_EQ(job.Run(-1), PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_TRUE(job.calls.empty());
    EXPECT_TRUE(host.iterate_counts.empty());
}

// A job that cannot tell its work takes the host's once-per-processor count.
TEST(IterateParallel, JobWithoutAnExtentRunsOncePerProcessor)
{
    // Has no extent, so it cannot size its work; RunStripe records the stripe count each iteration
    // is handed.
    class CountingJob : public IterateJob {
    public:
        using IterateJob::IterateJob;
        PF_Err RunStripe(int32_t, int32_t n, bool) override
        {
            counts.push_back(n);
            return PF_Err_NONE;
        }
        std::vector<int32_t> counts;
    };
    FakeHost host;
    AEGP_SuiteHandler suites(&host.basic);
    CountingJob job(&host.in_data, &suites, kDepth8, nullptr, nullptr);
    EXPECT_EQ(job.WorkPixels(), -1);
    // A work size of -1 is passed straight to iterate_generic, and the fake's four iterations each
    // see a count of four.
    EXPECT_EQ(job.Run(-1), PF_Err_NONE);
    EXPECT_EQ(host.iterate_counts, std::vector<int>{-1});
    EXPECT_EQ(job.counts, std::vector<int32_t>(4, 4));
}

// Without the 8-bit iterate suite, Run throws 516 as a long rather than returning an error.
TEST(IterateParallel, MissingSuiteThrows516)
{
    FakeHost host;
    host.missing_suites = {"PF Iterate8 Suite 1"};
    AEGP_SuiteHandler suites(&host.basic);
    PF_EffectWorld output = WorldOfSize(16, kFourThreadsOfRows);
    RecordingJob job(&host.in_data, &suites, kDepth8, nullptr, &output);
    try {
        job.Run(-1);
        FAIL() << "no throw";
    } catch (long code) {
        EXPECT_EQ(code, 516);
    }
}

// A body error comes back both through host iterations (3) and from the calling thread (1).
TEST(IterateParallel, BodyErrorIsReturned)
{
    FakeHost host;
    AEGP_SuiteHandler suites(&host.basic);
    PF_EffectWorld output = WorldOfSize(16, 64);
    RecordingJob job(&host.in_data, &suites, kDepth8, nullptr, &output);
    job.answer = PF_Err_OUT_OF_MEMORY;
    EXPECT_EQ(job.Run(3), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(job.Run(1), PF_Err_OUT_OF_MEMORY);
}

}  // namespace
}  // namespace Ombrix
