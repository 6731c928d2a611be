// OmbrixStroke's render when the host fails it: every host call that the
// render makes can fail, first or last, and every abort poll can stop it.
// The render then ends with an error and gives back everything it took.
#include <limits>
#include <string>

#include "stroke_e2e_host.h"

namespace Ombrix::Stroke::E2e {
namespace {

class StrokeFailureTest : public StrokeHostTest {
protected:
    void SetUp() override
    {
        StrokeHostTest::SetUp();
        host.CountHotCalls(true);   // sampling calls too
    }
    // A render that makes every kind of host call: a colour ramp read from
    // keyframed streams, an Alt Source of another size (a new world and a
    // copy), a texture below 100 % (the world transform, sampling).
    void UseEverything(int mode, bool stroke_only)
    {
        fx().SetInputLayer(Block(64, 48, 16, 12, 40, 30, kBlue));
        Set(kRecMode, mode);
        Set(kRecTranslucentMode, 1);
        Set(kRecSize, 5);
        Set(kRecGradient, 1);
        Key(kRecColor, 0, Value::Color(255, 0, 0));
        Key(kRecColor, 1, Value::Color(0, 255, 0));
        Set(kRecAltSource, Value::Layer(Block(50, 40, 20, 10, 44, 34, kBlue)));
        Set(kRecTexture, Value::Layer(Filled(32, 32, FloatPixel{1, 0.5f, 0.5f, 0.5f})));
        Set(kRecTextureScale, 50);
        Set(kRecStrokeOnly, stroke_only ? 1 : 0);
    }
    // A render that fails with an error and leaves nothing behind.
    void ExpectFailedRender(const std::string& what)
    {
        Image out;
        EXPECT_NE(fx().Render({}, &out), PF_Err_NONE) << what;
        host.ClearFaults();
        EXPECT_TRUE(host.Leaks().empty()) << what;
        EXPECT_EQ(host.ProblemText(), "") << what;
        host.ClearProblems();
    }
};

TEST_F(StrokeFailureTest, EveryFailingHostCallEndsTheRenderWithNothingLeft)
{
    const char* calls[] = {
        "checkout_param", "copy", "fill", "transform_world", "new_world", "iterate_generic",
        "subpixel_sample", "AEGP_GetNewStreamValue", "AEGP_GetNewEffectStreamByIndex",
        "checkout_layer", "checkout_layer_pixels", "checkout_output", "host_new_handle",
        "AEGP_GetEffectLayer", "AEGP_GetNewEffectForEffect",
    };
    int failed_calls = 0;
    for (int mode : {1, 2}) {
        for (bool stroke_only : {false, true}) {
            UseEverything(mode, stroke_only);
            for (const char* call : calls) {
                const int64_t before = host.CallCount(call);
                const Image clean = Render();
                const int64_t count = host.CallCount(call) - before;
                if (count == 0) continue;
                ++failed_calls;
                for (int64_t nth : {int64_t(1), count}) {
                    host.FailCall(call, int(nth));
                    ExpectFailedRender(std::string(call) + " call " + std::to_string(nth) +
                                       " of " + std::to_string(count) + ", mode " +
                                       std::to_string(mode) + (stroke_only ? ", stroke only" : ""));
                }
                // And the next render is whole again.
                EXPECT_TRUE(Render() == clean) << call;
            }
        }
    }
    EXPECT_GE(failed_calls, 40);
}

TEST_F(StrokeFailureTest, AnAbortAtAnyPollEndsTheRenderWithNothingLeft)
{
    for (int mode : {1, 2}) {
        UseEverything(mode, false);
        const int64_t before = host.CallCount("abort");
        Render();
        const int64_t polls = host.CallCount("abort") - before;
        EXPECT_GE(polls, 5);
        for (int64_t n = 1; n <= polls; ++n) {
            host.AbortAtPoll(int(n));
            Image out;
            const PF_Err err = fx().Render({}, &out);
            // The render thread's own polls come first and always happen;
            // how many polls the pixel jobs make depends on how the host's
            // threads share their stripes, so a late poll may never come.
            if (n <= 5) EXPECT_EQ(err, PF_Interrupt_CANCEL) << "poll " << n << ", mode " << mode;
            else EXPECT_TRUE(err == PF_Interrupt_CANCEL || err == PF_Err_NONE) << err;
            host.AbortAtPoll(0);
            EXPECT_TRUE(host.Leaks().empty()) << "poll " << n;
            EXPECT_EQ(host.ProblemText(), "") << "poll " << n;
        }
    }
}

// Values no slider gives (not numbers, infinite, huge, negative) render
// something defined at every depth: no error, no write outside a world, no
// leak.
TEST_F(StrokeFailureTest, ExtremeValuesRenderWithoutHarm)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        StrokeRecord rec;
        double value;
    };
    const Case cases[] = {
        {kRecSize, nan},          {kRecSize, inf},            {kRecSize, 1e300},
        {kRecSize, -5},           {kRecThreshold, nan},       {kRecThreshold, -1e9},
        {kRecOpacity, 1e9},       {kRecOpacity, nan},         {kRecHue, 1e300},
        {kRecLightness, inf},     {kRecSaturation, -1e9},     {kRecColorInPoint, nan},
        {kRecColorDuration, 1e300}, {kRecOpacityDuration, -inf}, {kRecTextureScale, nan},
        {kRecTextureScale, 1e-300}, {kRecTextureScale, 1e300}, {kRecTextureScale, -50},
        {kRecTextureRotation, nan}, {kRecTextureRotation, 1e300}, {kRecTextureOpacity, nan},
        {kRecNeighbor, 1e12},     {kRecTranslucentThreshold, nan},
        {kRecTranslucentThresholdSoftness, -inf}, {kRecCriterialOpacity, nan},
        {kRecGrdIndex, -7},
    };
    for (int mode : {1, 2}) {
        UseEverything(mode, false);
        Set(kRecColorType, 2);
        for (const Case& c : cases) {
            Set(c.rec, c.value);
            for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
                Image out;
                EXPECT_EQ(fx().Render({.depth = depth}, &out), PF_Err_NONE)
                    << "record " << c.rec << " = " << c.value << ", depth " << int(depth);
                EXPECT_EQ(host.ProblemText(), "") << "record " << c.rec << " = " << c.value;
                host.ClearProblems();
            }
            const ParamSpec& spec = kStrokeParamTable[c.rec];
            Set(c.rec, spec.kind == kParamPopup ? double(spec.dflt.i) : spec.dflt.d);
        }
    }
}

}  // namespace
}  // namespace Ombrix::Stroke::E2e
