// How the plug-ins share their stages out over the host's threads.
//
// A stage asks the host for one iteration per 65,536 pixels of its work, up
// to several a thread, and the host hands each iteration to whichever of
// its threads comes free. So a layer large enough is cut into more stripes
// than threads, and the number of stripes changes with the host's threads:
// every stage of every plug-in must draw the same bytes however many
// stripes it is cut into. A small frame on a host of many threads wakes no
// more threads than its work keeps busy. Every abort call stays on thread
// index 0 (the effect host reports any other as a problem), however many
// stripes each thread takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gradients/temp_dir.h"
#include "hostemu/host.h"
#include "hostemu/sample_layer.h"
#include "pat_writer.h"

namespace {

using hostemu::Depth;
using hostemu::Image;

struct StageCase {
    const char* name;
    const char* path;
    std::vector<std::pair<const char*, double>> values;
    std::vector<const char*> layers = {};   // layer parameters given a second layer
    int reach = 0;                          // how far the effect reaches beyond the layer
    bool pat_file = false;                  // the pattern comes from a .pat file
};

// Between them every pixel job: the stroke's field, Normal and translucent
// jobs and neighbourhood maxima; the shadow's blur passes (alpha alone and
// four channels), Normal and translucent jobs; the gradient fill; the
// pattern's upload, correction, transform and mask.
const StageCase kCases[] = {
    {"stroke defaults", OMBRIX_STROKE_PLUGIN, {}, {}, 8},
    {"stroke Normal", OMBRIX_STROKE_PLUGIN, {{"Mode", 1}, {"Size", 10}}, {}, 12},
    {"drop shadow defaults", OMBRIX_DROPSHADOW_PLUGIN, {}, {}, 8},
    {"drop shadow Normal soft", OMBRIX_DROPSHADOW_PLUGIN,
     {{"Mode", 1}, {"Distance", 12}, {"Softness", 30}}, {}, 48},
    {"drop shadow HLS soft", OMBRIX_DROPSHADOW_PLUGIN,
     {{"Mode", 1}, {"Color Type", 2}, {"Softness", 8}}, {}, 24},
    {"drop shadow translucent neighbor", OMBRIX_DROPSHADOW_PLUGIN,
     {{"Mode", 2}, {"Translucent Mode", 1}, {"Softness", 8}}, {}, 24},
    {"gradient overlay defaults", OMBRIX_GRADIENTOVERLAY_PLUGIN, {}},
    {"gradient overlay radial three", OMBRIX_GRADIENTOVERLAY_PLUGIN, {{"Style", 2}, {"Mode", 2}}},
    {"pattern overlay pattern layer", OMBRIX_PATTERNOVERLAY_PLUGIN, {}, {"Pattern Layer"}},
    {"pattern overlay masked corrected", OMBRIX_PATTERNOVERLAY_PLUGIN,
     {{"Color Correction", 2}, {"Overlap", 30}}, {"Pattern Layer", "Mask "}},
    {"pattern overlay nearest HLS turned", OMBRIX_PATTERNOVERLAY_PLUGIN,
     {{"Nearest Neighbor", 1}, {"Color Correction", 4}, {"Scale", 50}, {"Rotation", 30}},
     {"Pattern Layer"}},
    {"pattern overlay pat file", OMBRIX_PATTERNOVERLAY_PLUGIN, {{"Pattern", 2}}, {}, 0, true},
};

constexpr int64_t kPixelsAnIteration = 65536;

int64_t IterationsWorth(int64_t pixels)
{
    return std::max<int64_t>(1, (pixels + kPixelsAnIteration - 1) / kPixelsAnIteration);
}

struct Rendered {
    Image picture;
    std::vector<int32_t> iterations;   // the counts the plug-in asked the host for
};

class StripeCount : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A pattern file tall enough for its upload to be shared out.
        pat_ = dir_.Text() + "/tiles.pat";
        const Ombrix::PatWriter::Pattern tiles =
            Ombrix::PatWriter::TestPattern(Ombrix::PatWriter::kRgb, 420, 330, 8, true, true, 3);
        const Ombrix::PatWriter::Bytes bytes = Ombrix::PatWriter::PatFileBytes({tiles});
        Ombrix::test::TempDir::WriteFile(pat_, std::string(bytes.begin(), bytes.end()));
    }

    // Loads the case's plug-in on a host of `threads` threads and gives it
    // the case's values and a sample layer of width x height (and its other
    // layers one of at most 600 x 440).
    void Apply(hostemu::Host& host, const StageCase& c, Depth depth, int width, int height,
               int threads)
    {
        std::string error;
        ASSERT_TRUE(host.Load(c.path, &error)) << error;
        ASSERT_EQ(host.Start(), PF_Err_NONE);
        host.SetThreadCount(threads);
        hostemu::Effect& fx = host.effect();
        fx.SetInputLayer(hostemu::MakeSampleLayer(depth, width, height));
        for (const auto& [name, value] : c.values) {
            const int index = host.FindParam(name);
            ASSERT_GE(index, 0) << name;
            fx.SetValue(index, hostemu::Value::Number(value));
        }
        for (const char* name : c.layers) {
            const int index = host.FindParam(name);
            ASSERT_GE(index, 0) << name;
            fx.SetValue(index, hostemu::Value::Layer(hostemu::MakeSampleLayer(
                                   depth, std::min(width, 600), std::min(height, 440))));
        }
        if (c.pat_file) {
            const int index = host.FindParam("Pat File(.pat)");
            ASSERT_GE(index, 0);
            ASSERT_EQ(fx.SetText(index, pat_), PF_Err_NONE);
        }
    }

    Rendered Render(const StageCase& c, Depth depth, int width, int height, int threads)
    {
        hostemu::Host host;
        Rendered out;
        Apply(host, c, depth, width, height, threads);
        if (::testing::Test::HasFatalFailure()) return out;
        const std::vector<int32_t> before = host.IterationCounts();
        EXPECT_EQ(host.effect().Render({.depth = depth}, &out.picture), PF_Err_NONE) << c.name;
        EXPECT_TRUE(host.problems().empty()) << host.ProblemText();
        const std::vector<int32_t> all = host.IterationCounts();
        out.iterations.assign(all.begin() + std::ptrdiff_t(before.size()), all.end());
        return out;
    }

private:
    Ombrix::test::TempDir dir_;
    std::string pat_;
};

// 1200 x 881 is worth 17 iterations: one host thread runs each stage as
// one stripe, two deal it out in 16 and three in 17 (stages over part of
// the layer or beyond it in other numbers), cut at other rows and columns
// each time. (The thread-count test renders every depth in fewer stripes.)
TEST_F(StripeCount, EveryStageDrawsTheSameBytesInAnyNumberOfStripes)
{
    constexpr int kWidth = 1200, kHeight = 881;
    for (const StageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Rendered one = Render(c, Depth::k8, kWidth, kHeight, 1);
        ASSERT_FALSE(one.picture.empty());
        // Alone, the host has nothing to share: every stage runs on the
        // command's own thread.
        for (const int32_t n : one.iterations) EXPECT_LE(n, 1);
        for (const int threads : {2, 3}) {
            const Rendered many = Render(c, Depth::k8, kWidth, kHeight, threads);
            EXPECT_TRUE(many.picture == one.picture) << threads << " threads";
            // Some stage was cut into more stripes than the host has threads.
            const int32_t most =
                many.iterations.empty()
                    ? 0
                    : *std::max_element(many.iterations.begin(), many.iterations.end());
            EXPECT_GT(most, threads) << threads << " threads";
        }
    }
}

// At 64 host threads a frame wakes no more of them than its work keeps busy:
// no stage asks for the host's once-per-thread count, and none for more
// iterations than one per 65,536 pixels of the layer grown by the effect's
// reach. A small layer is one iteration's worth, run on the command's own
// thread.
TEST_F(StripeCount, SmallFramesAskForNoMoreIterationsThanTheirWorkKeepsBusy)
{
    const std::pair<int, int> sizes[] = {{120, 80}, {1280, 720}};
    for (const StageCase& c : kCases) {
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(width) + " x " +
                         std::to_string(height));
            const Rendered r = Render(c, Depth::k8, width, height, 64);
            const int64_t grown = (int64_t(width) + 2 * c.reach) * (int64_t(height) + 2 * c.reach);
            for (const int32_t n : r.iterations) {
                EXPECT_GE(n, 1) << "the once-per-thread count wakes every thread";
                EXPECT_LE(n, IterationsWorth(grown));
            }
        }
    }
}

// Cancelled while its stages are dealt out in many stripes, a render ends
// with the abort's answer, every abort call made from thread index 0, and
// nothing left behind.
TEST_F(StripeCount, AbortWhileStripesAreDealtOutEndsCleanly)
{
    for (const StageCase& c : kCases) {
        for (const int nth : {1, 4, 12}) {
            SCOPED_TRACE(std::string(c.name) + " abort at poll " + std::to_string(nth));
            hostemu::Host host;
            Apply(host, c, Depth::k8, 1280, 720, 3);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            hostemu::Effect& fx = host.effect();
            host.AbortAtPoll(nth);
            Image out;
            const PF_Err err = fx.Render({.depth = Depth::k8}, &out);
            EXPECT_TRUE(err == PF_Interrupt_CANCEL || err == PF_Err_NONE) << err;
            EXPECT_TRUE(host.problems().empty()) << host.ProblemText();
        }
    }
}

}  // namespace
