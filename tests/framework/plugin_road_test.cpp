// The framework driven through the effect host: the test plug-in (built from
// the framework like the real four) and the real four shells.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hostemu/host.h"
#include "hostemu/library.h"
#include "hostemu/sample_layer.h"
#include "pipl_writer.h"
#include "test_plugin/test_plugin_identity.h"
#include "test_plugin/test_probe.h"

namespace Ombrix {
namespace {

using hostemu::Depth;
using hostemu::Host;
using hostemu::Image;
using testing::TestProbe;

// Size of the sample layer that StartWithLayer installs.
constexpr int kLayerWidth = 96;
constexpr int kLayerHeight = 60;

// Each test gets its own Host with the test plug-in loaded and a pointer into the plug-in's probe.
// Through the probe, tests switch its throwing behaviour and read what its handlers recorded.
class RoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.Load(OMBRIX_TEST_PLUGIN, &error)) << error;
        // The probe lives in the library the host has just opened.
        void* library = hostemu::OpenLibrary(OMBRIX_TEST_PLUGIN, nullptr);
        ASSERT_NE(library, nullptr);
        probe = static_cast<TestProbe*>(hostemu::LibrarySymbol(library, "OmbrixTestProbe"));
        hostemu::CloseLibrary(library);
        ASSERT_NE(probe, nullptr);
        // Both switches are cleared so no handler or pixel job throws unless a test asks for it.
        probe->throw_kind = 0;
        probe->job_throw_kind = 0;
    }

    // Every command must leave nothing behind.
    void ExpectClean(const char* after)
    {
        // An empty problem text means the host recorded no protocol problems. Clearing afterwards
        // keeps one problem from being reported again by every later check.
        EXPECT_EQ(host.ProblemText(), "") << "after " << after;
        host.ClearProblems();
    }

    // Runs the host's start sequence, then installs a 96 × 60 sample layer at the given depth.
    void StartWithLayer(Depth depth)
    {
        ASSERT_EQ(host.Start(), PF_Err_NONE);
        ExpectClean("start");
        host.effect().SetInputLayer(hostemu::MakeSampleLayer(depth, kLayerWidth, kLayerHeight));
    }

    Host host;
    TestProbe* probe = nullptr;
};

// The expected output: the input with its colour channels inverted, at the
// image's own depth.
template <class Pixel, class Channel>
void ExpectInvertedAt(const Image& in, const Image& out, Channel full)
{
    // Alpha is kept and each colour channel becomes full minus its value, full being 255, 32768 or
    // 1.0 by depth; an 8-bit red of 200 becomes 55.
    for (int y = 0; y < in.height(); ++y) {
        for (int x = 0; x < in.width(); ++x) {
            const Pixel& a = in.at<Pixel>(x, y);
            const Pixel& b = out.at<Pixel>(x, y);
            ASSERT_EQ(b.alpha, a.alpha) << x << "," << y;
            // The cast brings the promoted int result back to the channel type before comparing.
            ASSERT_EQ(b.red, Channel(full - a.red)) << x << "," << y;
            ASSERT_EQ(b.green, Channel(full - a.green)) << x << "," << y;
            ASSERT_EQ(b.blue, Channel(full - a.blue)) << x << "," << y;
        }
    }
}

void ExpectInverted(const Image& in, const Image& out)
{
    // Size and depth are checked first so at<Pixel> reads both images with the same pixel layout.
    ASSERT_EQ(out.width(), in.width());
    ASSERT_EQ(out.height(), in.height());
    ASSERT_EQ(out.depth(), in.depth());
    switch (in.depth()) {
    case Depth::k8: return ExpectInvertedAt<PF_Pixel8, uint8_t>(in, out, 255);
    case Depth::k16: return ExpectInvertedAt<PF_Pixel16, uint16_t>(in, out, 32768);
    case Depth::k32: return ExpectInvertedAt<PF_PixelFloat, float>(in, out, 1.0f);
    }
}

// Drives the commands in the order a host sends them and checks after each that the host saw
// nothing wrong. The run goes from about, through global and parameter setup, sequence setup and
// re-setup, the dialog and some unhandled commands, down to sequence and global setdown.
TEST_F(RoadTest, LifeCycleCommands)
{
    std::string about;
    EXPECT_EQ(host.About(&about), PF_Err_NONE);
    EXPECT_EQ(about, "OmbrixFrameworkTest, v1.0.0\rCopyright Ombrix Developers");
    ExpectClean("about");

    ASSERT_EQ(host.GlobalSetup(), PF_Err_NONE);   // the host compares the flags with the resource
    ExpectClean("global setup");
    EXPECT_EQ(host.last().out.my_version, 0x00080601u);
    // Both flag words must match those in the plug-in's resource.
    EXPECT_EQ(uint32_t(host.last().out.out_flags), host.pipl().out_flags);
    EXPECT_EQ(uint32_t(host.last().out.out_flags2), host.pipl().out_flags2);
    EXPECT_NE(host.global_data(), nullptr);
    EXPECT_EQ(host.registered_name(), "Error!");
    // Global setup makes the cache once; the dialog below clears it and global setdown destroys
    // it, each exactly once.
    EXPECT_EQ(probe->caches_made, 1);

    ASSERT_EQ(host.ParamsSetup(), PF_Err_NONE);
    ExpectClean("params setup");
    EXPECT_EQ(host.last().out.num_params, 8);
    EXPECT_EQ(host.options_button_name(), "Refresh");
    // The parameter named "Spin" sits at host index 4, whose default is checked next.
    EXPECT_EQ(host.FindParam("Spin"), 4);
    EXPECT_EQ(host.params().at(4).def.u.ad.value, 5931008);
    EXPECT_EQ(host.params().at(3).def.u.cd.value.green, 128);

    hostemu::Effect& fx = host.NewEffect();
    ASSERT_EQ(fx.SequenceSetup(), PF_Err_NONE);
    ExpectClean("sequence setup");
    const PF_Handle first = fx.sequence_data();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(fx.SequenceResetup(), PF_Err_NONE);   // the old handle is given back
    ExpectClean("sequence re-setup");
    // After re-setup a sequence handle must still be held.
    EXPECT_NE(fx.sequence_data(), nullptr);

    EXPECT_EQ(fx.DoDialog(), PF_Err_NONE);
    ExpectClean("dialog");
    EXPECT_EQ(probe->caches_cleared, 1);

    // Commands the plug-in does not handle, including the bare number 25, must return no error.
    for (PF_Cmd cmd : {PF_Cmd(PF_Cmd_UNUSED_0), PF_Cmd(PF_Cmd_SEQUENCE_FLATTEN), PF_Cmd(PF_Cmd_RENDER),
                       PF_Cmd(PF_Cmd_EVENT), PF_Cmd(25)})
        EXPECT_EQ(host.Send(cmd), PF_Err_NONE) << cmd;
    ExpectClean("unhandled commands");

    ASSERT_EQ(fx.SequenceSetdown(), PF_Err_NONE);
    ExpectClean("sequence setdown");
    ASSERT_EQ(host.GlobalSetdown(), PF_Err_NONE);
    ExpectClean("global setdown");
    EXPECT_EQ(probe->caches_destroyed, 1);
}

// throw_kind 1, 2 and 3 must come back as out of memory, damaged structure and bad callback
// parameter, and 0 as no error. This holds through both the parameter-interface update and the
// changed-parameter handler.
TEST_F(RoadTest, ExceptionsBecomeErrorCodes)
{
    StartWithLayer(Depth::k8);
    const std::pair<int, PF_Err> cases[] = {
        {1, PF_Err_OUT_OF_MEMORY}, {2, PF_Err_INTERNAL_STRUCT_DAMAGED},
        {3, PF_Err_BAD_CALLBACK_PARAM}, {0, PF_Err_NONE}};
    for (auto [kind, expected] : cases) {
        probe->throw_kind = kind;
        EXPECT_EQ(host.effect().UpdateParamsUI(), expected) << kind;
        EXPECT_EQ(host.effect().UserChangedParam(2), expected) << kind;
        ExpectClean("throwing handler");
    }
    // Cleared before Stop so the setdown handlers do not throw.
    probe->throw_kind = 0;
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    ExpectClean("stop");
}

// A pixel job that throws on the host's worker threads: the iteration
// callback hands the host an error code, never the exception.
TEST_F(RoadTest, ExceptionsInPixelJobsBecomeErrorCodes)
{
    StartWithLayer(Depth::k8);
    const std::pair<int, PF_Err> cases[] = {
        {1, PF_Err_OUT_OF_MEMORY}, {2, PF_Err_INTERNAL_STRUCT_DAMAGED},
        {3, PF_Err_BAD_CALLBACK_PARAM}, {0, PF_Err_NONE}};
    // Each thread count is tried with every throw kind.
    for (int threads : {1, 3, 8}) {
        host.SetThreadCount(threads);
        for (auto [kind, expected] : cases) {
            // The trace reads as threads × 10 + kind, so 32 is three threads with kind 2.
            SCOPED_TRACE(threads * 10 + kind);
            probe->job_throw_kind = kind;
            Image out;
            // One thread runs the single stripe only, which never throws.
            EXPECT_EQ(host.effect().Render({.depth = Depth::k8}, &out),
                      threads == 1 ? PF_Err_NONE : expected);
            // Even after a job threw, the render must leave nothing behind in the host.
            ExpectClean("render with a throwing job");
        }
    }
    probe->job_throw_kind = 0;
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    ExpectClean("stop");
}

TEST_F(RoadTest, MissingSuiteIs516AndGlobalDataIsNotHandedOver)
{
    // Without version 7 of this suite, global setup fails with a bad callback parameter and hands
    // no global data to the host.
    host.DisableSuite("AEGP Utility Suite", 7);
    EXPECT_EQ(host.GlobalSetup(), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(host.global_data(), nullptr);
    ExpectClean("global setup without its suite");
    host.EnableSuite("AEGP Utility Suite", 7);
}

// Each case makes the first call of one host function fail with an invalid-callback error. The
// handle calls turn into a damaged-structure error whatever code was injected, while the
// registration error is passed on as it is. In every case no global data reaches the host.
TEST_F(RoadTest, GlobalSetupFailuresGiveTheHandleBack)
{
    const std::pair<const char*, PF_Err> cases[] = {
        {"host_new_handle", PF_Err_INTERNAL_STRUCT_DAMAGED},
        {"host_lock_handle", PF_Err_INTERNAL_STRUCT_DAMAGED},
        {"AEGP_RegisterWithAEGP", PF_Err_INVALID_CALLBACK},
    };
    for (auto [call, expected] : cases) {
        ASSERT_TRUE(host.FailCall(call, 1, PF_Err_INVALID_CALLBACK)) << call;
        EXPECT_EQ(host.GlobalSetup(), expected) << call;
        EXPECT_EQ(host.global_data(), nullptr) << call;
        ExpectClean(call);
        // Clearing the injected failure lets the next case start from a working host.
        host.ClearFaults();
    }
}

// Sequence setup turns a failed handle allocation or lock into out of memory, whatever error the
// failed call itself reported.
TEST_F(RoadTest, SequenceSetupFailuresAreOutOfMemory)
{
    ASSERT_EQ(host.GlobalSetup(), PF_Err_NONE);
    ASSERT_EQ(host.ParamsSetup(), PF_Err_NONE);
    hostemu::Effect& fx = host.NewEffect();
    for (const char* call : {"host_new_handle", "host_lock_handle"}) {
        ASSERT_TRUE(host.FailCall(call, 1));
        EXPECT_EQ(fx.SequenceSetup(), PF_Err_OUT_OF_MEMORY) << call;
        ExpectClean(call);
        host.ClearFaults();
    }
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    ExpectClean("stop");
}

struct RenderCase {
    Depth depth;
    int threads;
};

TEST_F(RoadTest, InvertsAtEveryDepthAndThreadCount)
{
    StartWithLayer(Depth::k8);
    // Three depths by three thread counts, nine renders on one running effect.
    const RenderCase cases[] = {{Depth::k8, 1},  {Depth::k8, 3},  {Depth::k8, 8},
                                {Depth::k16, 1}, {Depth::k16, 3}, {Depth::k16, 8},
                                {Depth::k32, 1}, {Depth::k32, 3}, {Depth::k32, 8}};
    for (const RenderCase& c : cases) {
        // The trace reads as depth × 100 + threads.
        SCOPED_TRACE(int(c.depth) * 100 + c.threads);
        host.SetThreadCount(c.threads);
        // A fresh layer at the case's depth replaces the 8-bit one set up by StartWithLayer.
        const Image layer = hostemu::MakeSampleLayer(c.depth, kLayerWidth, kLayerHeight);
        host.effect().SetInputLayer(layer);
        // Reset so the count after the render is this render's alone: one stripe per thread.
        probe->stripes = 0;
        Image out;
        ASSERT_EQ(host.effect().Render({.depth = c.depth}, &out), PF_Err_NONE);
        ExpectClean("render");
        // The probe records the depth as 0, 1 or 2 for 8, 16 and 32 bits.
        EXPECT_EQ(probe->depth, c.depth == Depth::k8 ? 0u : c.depth == Depth::k16 ? 1u : 2u);
        EXPECT_EQ(probe->thread_count, uint32_t(c.threads));
        EXPECT_EQ(probe->stripes, c.threads);
        ExpectInverted(layer, out);
    }
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    ExpectClean("stop");
}

// Values set on parameters 1 to 4, 6 and 7 must arrive, converted, in the records the probe keeps.
// The 16-bit render at downsample 2 must pass a scale of 0.5.
TEST_F(RoadTest, RecordsCarryTheSnapshot)
{
    StartWithLayer(Depth::k16);
    hostemu::Effect& fx = host.effect();
    fx.SetValue(1, hostemu::Value::Number(0));
    fx.SetValue(2, hostemu::Value::Number(0.25));
    fx.SetValue(3, hostemu::Value::Color(255, 51, 0));
    fx.SetValue(4, hostemu::Value::Number(-30.5));
    fx.SetValue(6, hostemu::Value::Point(12.5, 7.0));
    fx.SetValue(7, hostemu::Value::Number(1));
    Image out;
    ASSERT_EQ(fx.Render({.depth = Depth::k16, .downsample = 2}, &out), PF_Err_NONE);
    ExpectClean("render");

    const ParamValue* r = probe->records;
    // Records are in host index order, record k for parameter k + 1.
    for (uint32_t k = 0; k < testing::kProbeRecords; ++k) EXPECT_EQ(r[k].host_index, k + 1);
    EXPECT_EQ(r[0].kind, uint32_t(kParamCheckbox));
    EXPECT_EQ(r[0].value.b, 0);
    EXPECT_EQ(r[1].value.d, 0.25);
    // The colour 255, 51, 0 arrives as 1.0, 0.2 and 0.0, since 51 / 255 = 0.2.
    EXPECT_EQ(r[2].value.rgb[0], 1.0f);
    EXPECT_EQ(r[2].value.rgb[1], 0.2f);
    EXPECT_EQ(r[2].value.rgb[2], 0.0f);
    EXPECT_EQ(r[3].value.d, -30.5);
    const ParamSlot zero = SlotNone();
    // The layer parameter, index 5, carries no value: its slot must equal SlotNone bit for bit.
    EXPECT_EQ(std::memcmp(&r[4].value, &zero, sizeof(ParamSlot)), 0);   // the layer record
    EXPECT_EQ(r[4].kind, uint32_t(kParamLayer));
    // Parameter 7 selects what the test plug-in renders; here its value 1 gives the copy checked
    // below.
    EXPECT_EQ(r[6].value.i, 1);
    // Downsample 2 reaches the plug-in as a scale of 0.5.
    EXPECT_EQ(probe->downsample_x, 0.5);
    // Not inverted: a copy of the (downsampled) layer.
    EXPECT_EQ(out, fx.input_layer().Downsampled(2));
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
}

TEST_F(RoadTest, AbortStopsTheRender)
{
    StartWithLayer(Depth::k8);
    // Three threads with the abort set at the first poll: the render must end with the cancel code
    // and still leave nothing behind.
    host.SetThreadCount(3);
    host.AbortAtPoll(1);
    Image out;
    EXPECT_EQ(host.effect().Render({.depth = Depth::k8}, &out), PF_Interrupt_CANCEL);
    ExpectClean("aborted render");
    host.ClearFaults();
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    ExpectClean("stop");
}

// The host allows abort only from thread index 0, which never runs
// iteration 0 while it has other threads: a job polling from its thread
// index 0 alone stays clean at every thread count, one polling from every
// call is caught with more than one thread.
TEST_F(RoadTest, AbortFromAnotherThreadIndexIsAProtocolFault)
{
    // Parameter 7 picks the job's polling: mode 2 stays clean at any thread count, while mode 5 is
    // caught once there is more than one thread.
    StartWithLayer(Depth::k8);
    hostemu::Effect& fx = host.effect();
    for (int threads : {1, 2, 5}) {
        host.SetThreadCount(threads);
        for (int mode : {2, 5}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads, mode " << mode);
            fx.SetValue(7, hostemu::Value::Number(mode));
            Image out;
            ASSERT_EQ(fx.Render({.depth = Depth::k8}, &out), PF_Err_NONE);
            if (mode == 5 && threads > 1) {
                // Exactly one problem must be recorded, naming the thread index rule. It is
                // cleared so ExpectClean passes.
                ASSERT_EQ(host.problems().size(), 1u) << host.ProblemText();
                EXPECT_NE(host.problems()[0].find("abort called from an iteration with thread index"),
                          std::string::npos)
                    << host.problems()[0];
                host.ClearProblems();
            }
            ExpectClean("render");
        }
    }
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    ExpectClean("stop");
}

TEST_F(RoadTest, PreRenderWidensTheRequestToTheLayer)
{
    StartWithLayer(Depth::k8);
    hostemu::Effect& fx = host.effect();
    // A 100 × 80 layer replaces the sample one so requests can be smaller or larger than it.
    fx.SetInputLayer(hostemu::MakeSampleLayer(Depth::k8, 100, 80));
    struct Case {
        PF_LRect request;
        int downsample;
        PF_LRect want;
    };
    // A request inside the layer widens to the whole 100 × 80, or to 50 × 40 at downsample 2. One
    // reaching past the layer on every side is kept as it is.
    const Case cases[] = {
        {{10, 10, 50, 50}, 1, {0, 0, 100, 80}},
        {{10, 10, 50, 30}, 2, {0, 0, 50, 40}},
        {{-20, -20, 130, 100}, 1, {-20, -20, 130, 100}},
    };
    for (const Case& c : cases) {
        hostemu::RenderInfo info;
        Image out;
        ASSERT_EQ(fx.Render({.depth = Depth::k8, .downsample = c.downsample, .request = c.request},
                            &out, &info),
                  PF_Err_NONE);
        ExpectClean("render");
        // Exactly one layer checkout per render, whose request is compared.
        ASSERT_EQ(info.checkouts.size(), 1u);
        const PF_RenderRequest& req = info.checkouts[0].request;
        EXPECT_EQ(req.rect.left, c.want.left);
        EXPECT_EQ(req.rect.top, c.want.top);
        EXPECT_EQ(req.rect.right, c.want.right);
        EXPECT_EQ(req.rect.bottom, c.want.bottom);
        EXPECT_TRUE(req.preserve_rgb_of_zero_alpha);
        // The pre-render must also declare that it returns pixels beyond the request.
        EXPECT_TRUE(info.pre_render.flags & PF_RenderOutputFlag_RETURNS_EXTRA_PIXELS);
    }
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
}

TEST_F(RoadTest, TextAndShapeLayersRenderTheWholeLayerBox)
{
    StartWithLayer(Depth::k8);
    hostemu::Effect& fx = host.effect();
    fx.SetInputLayer(hostemu::MakeSampleLayer(Depth::k8, 100, 80));
    // Layer bounds of 20, 20, 60, 40 inside the 100 × 80 layer.
    fx.SetLayerBounds(PF_LRect{20, 20, 60, 40});
    for (AEGP_ObjectType type : {AEGP_ObjectType_TEXT, AEGP_ObjectType_VECTOR, AEGP_ObjectType_AV}) {
        fx.SetLayerObjectType(type);
        hostemu::RenderInfo info;
        Image out;
        ASSERT_EQ(fx.Render({.depth = Depth::k8}, &out, &info), PF_Err_NONE);
        ExpectClean("render");
        const PF_LRect r = info.pre_render.result_rect;
        // Text and vector layers render the whole layer box, 0 to 100 across and down to 80, while
        // an ordinary AV layer keeps its bounds, 20 to 60.
        const bool whole = type != AEGP_ObjectType_AV;
        EXPECT_EQ(r.left, whole ? 0 : 20) << type;
        EXPECT_EQ(r.right, whole ? 100 : 60) << type;
        EXPECT_EQ(r.bottom, whole ? 80 : 40) << type;
        // The largest result must contain the result horizontally.
        EXPECT_LE(info.pre_render.max_result_rect.left, r.left);
        EXPECT_GE(info.pre_render.max_result_rect.right, r.right);
    }
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
}

TEST_F(RoadTest, PreRenderFailuresLeaveNothingBehind)
{
    StartWithLayer(Depth::k8);
    struct Case {
        const char* call;
        int nth;
        PF_Err expected;
    };
    // Each case fails one call during the pre-render, and the error comes back unchanged; for
    // checkout_param it is the third call.
    const Case cases[] = {
        {"checkout_param", 3, PF_Err_INVALID_CALLBACK},  // the snapshot stops there
        {"checkout_layer", 1, PF_Err_INVALID_CALLBACK},
        {"AEGP_GetLayerObjectType", 1, PF_Err_INVALID_CALLBACK},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(host.FailCall(c.call, c.nth, PF_Err_INVALID_CALLBACK)) << c.call;
        Image out;
        EXPECT_EQ(host.effect().Render({.depth = Depth::k8}, &out), c.expected) << c.call;
        ExpectClean(c.call);
        host.ClearFaults();
    }
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    ExpectClean("stop");
}

TEST_F(RoadTest, SmartRenderFailures)
{
    StartWithLayer(Depth::k8);
    struct Case {
        const char* call;
        PF_Err expected;
    };
    const Case cases[] = {
        {"checkout_layer_pixels", PF_Err_INVALID_CALLBACK},
        {"checkout_output", PF_Err_INVALID_CALLBACK},
        {"AEGP_GetNewEffectForEffect", PF_Err_INVALID_CALLBACK},
        {"iterate_generic", PF_Err_INVALID_CALLBACK},
    };
    // The first handle of a render is the smart render's records (the
    // pre-render's snapshot is the plug-in's own memory): without it nothing
    // is rendered.
    ASSERT_TRUE(host.FailCall("host_new_handle", 1));
    const int renders_before = probe->renders;
    Image no_records;
    EXPECT_EQ(host.effect().Render({.depth = Depth::k8}, &no_records),
              PF_Err_INTERNAL_STRUCT_DAMAGED);
    // The probe's render count must not move, showing nothing was rendered.
    EXPECT_EQ(probe->renders, renders_before);
    ExpectClean("render without its records");
    host.ClearFaults();
    for (const Case& c : cases) {
        // Each host call failing during the smart render passes its invalid-callback error
        // straight back.
        ASSERT_TRUE(host.FailCall(c.call, 1, PF_Err_INVALID_CALLBACK)) << c.call;
        Image out;
        EXPECT_EQ(host.effect().Render({.depth = Depth::k8}, &out), c.expected) << c.call;
        ExpectClean(c.call);
        host.ClearFaults();
    }
    // Without the iterate suite the render fails with a bad callback parameter.
    host.DisableSuite("AEGP Iterate Suite", 1);
    Image out;
    EXPECT_EQ(host.effect().Render({.depth = Depth::k8}, &out), PF_Err_BAD_CALLBACK_PARAM);
    ExpectClean("render without the iterate suite");
    host.EnableSuite("AEGP Iterate Suite", 1);

    // The depth query needs "PF World Suite" 2: its absence is shown as an error.
    host.DisableSuite("PF World Suite", 2);
    // Taken again so the checks below compare against the count after the earlier renders.
    const int renders = probe->renders;
    EXPECT_EQ(host.effect().Render({.depth = Depth::k8}, &out), PF_Err_BAD_CALLBACK_PARAM);
    // The missing suite is reported to the user with this message and the display-error flag.
    EXPECT_EQ(host.last().message(), "Couldn't load suite.");
    EXPECT_TRUE(host.last().out.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_EQ(probe->renders, renders);
    ExpectClean("render without the world suite");
    host.EnableSuite("PF World Suite", 2);

    // No pre-render data: nothing is rendered.
    PF_SmartRenderInput input{};
    // Sends smart render directly with an input that carries no pre-render data, skipping the
    // pre-render step.
    PF_SmartRenderExtra extra{&input, nullptr};
    EXPECT_EQ(host.effect().Send(PF_Cmd_SMART_RENDER, &extra), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(probe->renders, renders);
    ExpectClean("render without pre-render data");
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
}

// Runs two interface updates. The first has level at 0.75, constant, and a texture layer. The
// second follows turning parameter 1 off, keyframing level and removing the layer. The stream flag
// call happens only when visibility actually flips.
TEST_F(RoadTest, InterfaceUpdateShowsHidesAndReadsStreams)
{
    StartWithLayer(Depth::k8);
    hostemu::Effect& fx = host.effect();
    // Level at 0.75 with no keyframes is constant, so the update reads it.
    fx.SetValue(2, hostemu::Value::Number(0.75));
    fx.SetValue(5, hostemu::Value::Layer(hostemu::MakeSampleLayer(Depth::k8, 8, 8)));

    ASSERT_EQ(fx.UpdateParamsUI(), PF_Err_NONE);
    ExpectClean("interface update");
    EXPECT_FALSE(fx.hidden(2));
    EXPECT_FALSE(fx.disabled(3));
    EXPECT_TRUE(probe->level_constant);
    EXPECT_EQ(probe->level, 0.75);
    EXPECT_NE(probe->texture_layer, 0u);
    // Level was visible already: no change was asked for.
    EXPECT_EQ(host.CallCount("AEGP_SetDynamicStreamFlag"), 0);

    // Parameter 1 off plus two keyframes on level: level (2) is hidden, parameter 3 disabled, and
    // level no longer constant.
    fx.SetValue(1, hostemu::Value::Number(0));
    fx.SetKeyframe(2, 0.0, hostemu::Value::Number(0.1));
    fx.SetKeyframe(2, 1.0, hostemu::Value::Number(0.9));
    fx.SetValue(5, hostemu::Value::NoLayer());
    // -1 is a marker that stays only if the update does not read the level.
    probe->level = -1;
    ASSERT_EQ(fx.UpdateParamsUI(), PF_Err_NONE);
    ExpectClean("interface update");
    EXPECT_TRUE(fx.hidden(2));
    EXPECT_TRUE(fx.disabled(3));
    EXPECT_FALSE(probe->level_constant);
    EXPECT_EQ(probe->level, -1);   // a varying stream is not read
    EXPECT_EQ(probe->texture_layer, 0u);
    // Hiding level takes one flag change call.
    EXPECT_EQ(host.CallCount("AEGP_SetDynamicStreamFlag"), 1);

    ASSERT_EQ(fx.UpdateParamsUI(), PF_Err_NONE);   // hidden already: no change call
    EXPECT_EQ(host.CallCount("AEGP_SetDynamicStreamFlag"), 1);
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    ExpectClean("stop");
}

TEST_F(RoadTest, NewWorldsFillAndTextureCheckoutAtEveryDepth)
{
    StartWithLayer(Depth::k8);
    hostemu::Effect& fx = host.effect();
    // Parameter 7 at 3 makes the test plug-in render through a new world filled with the colour of
    // parameter 3.
    fx.SetValue(7, hostemu::Value::Number(3));
    // 255, 0, 51 is 1.0, 0.0 and 0.2 in float.
    fx.SetValue(3, hostemu::Value::Color(255, 0, 51));
    // Runs with and without a texture layer on parameter 5; the probe must see pixels only when
    // one is set.
    for (bool with_texture : {true, false}) {
        fx.SetValue(5, with_texture
                           ? hostemu::Value::Layer(hostemu::MakeSampleLayer(Depth::k8, 8, 8))
                           : hostemu::Value::NoLayer());
        for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
            fx.SetInputLayer(hostemu::MakeSampleLayer(depth, 30, 20));
            Image out;
            ASSERT_EQ(fx.Render({.depth = depth}, &out), PF_Err_NONE);
            ExpectClean("render through a new world");
            EXPECT_EQ(probe->texture_had_pixels, with_texture);
            ASSERT_EQ(out.width(), 30);
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x) {
                    // Get gives a float pixel at any depth, so one set of checks serves all three.
                    const hostemu::FloatPixel p = out.Get(x, y);
                    ASSERT_EQ(p.alpha, 1.0f);
                    ASSERT_EQ(p.red, 1.0f);
                    ASSERT_EQ(p.green, 0.0f);
                    // Blue is checked within 1e-3 since 0.2 is not exact at every depth, e.g. 0.2
                    // × 32768 = 6553.6 at 16 bits.
                    ASSERT_NEAR(p.blue, 0.2f, 1e-3f);
                }
        }
    }
    EXPECT_EQ(host.Stop(), PF_Err_NONE);
    ExpectClean("stop");
}

// The four shells: loaded, set up, and rendering a copy of their input.
// Every real plug-in loads through its resource, sets up, and renders the
// sample layer at each depth with nothing left behind in the host.
TEST(RealPlugins, LoadSetUpAndRender)
{
    const std::string files[] = {OMBRIX_PLUGIN_FILES};
    // Each file is paired with the name at the same index, which must match the name in its loaded
    // resource.
    const char* names[] = {"OmbrixStroke", "OmbrixPatternOverlay", "OmbrixGradientOverlay",
                           "OmbrixDropShadow"};
    for (size_t k = 0; k < std::size(files); ++k) {
        SCOPED_TRACE(names[k]);
        // A fresh Host per plug-in, so each one loads, starts and stops on its own.
        Host host;
        std::string error;
        ASSERT_TRUE(host.Load(files[k], &error)) << error;
        EXPECT_EQ(host.pipl().name, names[k]);
        ASSERT_EQ(host.Start(), PF_Err_NONE);
        EXPECT_EQ(host.ProblemText(), "");
        // Index 3, OmbrixDropShadow, is the only one with no options button.
        const bool drop_shadow = k == 3;
        EXPECT_EQ(host.options_button_name(), drop_shadow ? "" : "Refresh");
        for (Depth depth : {Depth::k8, Depth::k16, Depth::k32}) {
            const Image layer = hostemu::MakeSampleLayer(depth, 64, 40);
            host.effect().SetInputLayer(layer);
            Image out;
            ASSERT_EQ(host.effect().Render({.depth = depth}, &out), PF_Err_NONE);
            // Only the output size is checked here, not its pixels.
            EXPECT_EQ(out.width(), layer.width());
            EXPECT_EQ(out.height(), layer.height());
            EXPECT_EQ(host.ProblemText(), "");
        }
        EXPECT_EQ(host.Stop(), PF_Err_NONE);
        EXPECT_EQ(host.ProblemText(), "");
    }
}

}  // namespace
}  // namespace Ombrix
