// Colour ramps built through stand-in host suites: parameter streams that
// are functions of time, and a sampling suite that reads a world's pixels.
#include "gradients/color_ramp.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace Ombrix {
namespace {

// ---------------------------------------------------------------------------
// The stand-in host.

struct StreamRead {
    // Only reads of time-varying streams are recorded here.
    int32_t index;
    A_Time time;
};

// A single global instance, reset in SetUp, because the suite's captureless lambdas can reach it
// only through a global.
struct FakeHost {
    // Which parameters vary over time; a varying parameter's value at time s
    // (seconds) is s for doubles and {1, s, 0.5, 1 - s} for colours, a
    // constant one is its index for doubles and {1, 0.25, 0.5, 0.75}.
    std::map<int32_t, bool> varying;
    std::vector<StreamRead> reads;
    int open_streams = 0;
    int open_values = 0;
    int fail_read = -1;   // the read (counted from 0) that returns an error
    // Counts every read, including the one made to fail.
    int reads_total = 0;
    // The 16.16 fixed-point coordinates of each successful sample call.
    std::vector<std::pair<PF_Fixed, PF_Fixed>> samples;
    // The sample call, counted from 0, that returns 44.
    int fail_sample = -1;
};
FakeHost host;

// Stream handles are the parameter index plus one, so index 0 still gets a non-null handle;
// IndexOf undoes this.
AEGP_StreamRefH StreamOf(int32_t index)
{
    return reinterpret_cast<AEGP_StreamRefH>(intptr_t(index) + 1);
}
int32_t IndexOf(AEGP_StreamRefH stream)
{
    return int32_t(reinterpret_cast<intptr_t>(stream) - 1);
}

constexpr int32_t kColorParam = 12;

// Built by an immediately invoked lambda; each member is a captureless lambda that converts to the
// suite's function pointer.
const AEGP_StreamSuite4 kStreamSuite = [] {
    AEGP_StreamSuite4 s{};
    s.AEGP_GetNewEffectStreamByIndex = [](AEGP_PluginID, AEGP_EffectRefH, PF_ParamIndex index, AEGP_StreamRefH* stream) -> PF_Err {
        *stream = StreamOf(index);
        ++host.open_streams;
        return PF_Err_NONE;
    };
    s.AEGP_DisposeStream = [](AEGP_StreamRefH) -> PF_Err {
        --host.open_streams;
        return PF_Err_NONE;
    };
    // operator[] inserts false for an unlisted index, so any parameter not named in varying reads
    // as constant.
    s.AEGP_IsStreamTimevarying = [](AEGP_StreamRefH stream, A_Boolean* varying) -> PF_Err {
        *varying = host.varying[IndexOf(stream)] ? 1 : 0;
        return PF_Err_NONE;
    };
    s.AEGP_GetNewStreamValue = [](AEGP_PluginID, AEGP_StreamRefH stream, AEGP_LTimeMode mode, const A_Time* time, A_Boolean pre,
       AEGP_StreamValue2* value) -> PF_Err {
        EXPECT_EQ(mode, AEGP_LTimeMode_LayerTime);
        EXPECT_EQ(pre, 0);
        const int32_t index = IndexOf(stream);
        // The post-increment makes fail_read = 3 fail the fourth read; a failed read opens no
        // value, so open_values stays balanced.
        if (host.reads_total++ == host.fail_read) return 33;
        // For example, time {3, 2} is 1.5 seconds.
        const double s = double(time->value) / double(time->scale);
        const bool varying = host.varying[index];
        if (varying) host.reads.push_back({index, *time});
        value->streamH = stream;
        if (index == kColorParam) {
            // AEGP_ColorVal is {alpha, red, green, blue}; at 1.5 seconds a varying colour is {1,
            // 1.5, 0.5, -0.5}.
            value->val.color = varying ? AEGP_ColorVal{1, s, 0.5, 1 - s} : AEGP_ColorVal{1, 0.25, 0.5, 0.75};
        } else {
            // A constant double reads as its own index, so opacity parameter 18 gives 18, which
            // the ramp takes as 18 percent.
            value->val.one_d = varying ? s : double(index);
        }
        ++host.open_values;
        return PF_Err_NONE;
    };
    s.AEGP_DisposeStreamValue = [](AEGP_StreamValue2*) -> PF_Err {
        --host.open_values;
        return PF_Err_NONE;
    };
    return s;
}();

// fail_sample is compared with the number of samples taken so far, so the failing call is not
// recorded; the 16.16 coordinates are shifted down to whole pixels.
template <class Pixel>
PF_Err SampleWorld(const PF_SampPB* params, PF_Fixed x, PF_Fixed y, Pixel* out)
{
    if (int(host.samples.size()) == host.fail_sample) return 44;
    host.samples.push_back({x, y});
    const PF_EffectWorld* world = params->src;
    const char* row = reinterpret_cast<const char*>(world->data) + intptr_t(y >> 16) * world->rowbytes;
    *out = reinterpret_cast<const Pixel*>(row)[x >> 16];
    return PF_Err_NONE;
}

const PF_Sampling8Suite1 kSampling8 = {
    nullptr, [](PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* p, PF_Pixel8* out) {
        return SampleWorld(p, x, y, out);
    }};
const PF_Sampling16Suite1 kSampling16 = {
    nullptr, [](PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* p, PF_Pixel16* out) {
        return SampleWorld(p, x, y, out);
    }};
const PF_SamplingFloatSuite1 kSamplingFloat = {
    nullptr, [](PF_ProgPtr, PF_Fixed x, PF_Fixed y, const PF_SampPB* p, PF_PixelFloat* out) {
        return SampleWorld(p, x, y, out);
    }};

// Hands out the stream suite only at version 9 and each sampling suite at any version; any other
// name is not found.
const SPBasicSuite kBasicSuite = {
    [](const char* name, int32_t version, const void** suite) -> SPErr {
        if (std::strcmp(name, kAEGPStreamSuite) == 0 && version == 9) *suite = &kStreamSuite;
        else if (std::strcmp(name, kPFSampling8Suite) == 0) *suite = &kSampling8;
        else if (std::strcmp(name, kPFSampling16Suite) == 0) *suite = &kSampling16;
        else if (std::strcmp(name, kPFSamplingFloatSuite) == 0) *suite = &kSamplingFloat;
        else return kSPSuiteNotFoundError;
        return kSPNoError;
    },
    [](const char*, int32_t) -> SPErr { return kSPNoError; },
};

class ColorRampTest : public ::testing::Test {
protected:
    // utils.ansi.floor is supplied through std::floor, and time starts at 0 with scale 1.
    void SetUp() override
    {
        host = FakeHost{};
        utils.ansi.floor = [](double v) { return std::floor(v); };
        in_data.utils = &utils;
        in_data.current_time = 0;
        in_data.time_scale = 1;
        in_data.pica_basicP = const_cast<SPBasicSuite*>(&kBasicSuite);
    }
    // Every stream and every value opened during a test must have been disposed, even when a read
    // failed.
    void TearDown() override
    {
        EXPECT_EQ(host.open_streams, 0);
        EXPECT_EQ(host.open_values, 0);
    }

    ColorRampPtr NewRamp(bool reverse = false)
    {
        return ColorRampPtr(new ColorRamp(7, &in_data, &suites, nullptr, reverse));
    }

    // The reads of one parameter, as seconds.
    std::vector<double> ReadSeconds(int32_t index) const
    {
        std::vector<double> seconds;
        for (const StreamRead& r : host.reads)
            if (r.index == index) seconds.push_back(double(r.time.value) / double(r.time.scale));
        return seconds;
    }

    PF_UtilCallbacks utils{};
    PF_InData in_data{};
    AEGP_SuiteHandler suites{&kBasicSuite};
};

void ExpectColor(const ArgbColor& c, float a, float r, float g, float b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(c.alpha, a, tolerance);
    EXPECT_NEAR(c.red, r, tolerance);
    EXPECT_NEAR(c.green, g, tolerance);
    EXPECT_NEAR(c.blue, b, tolerance);
}

// ---------------------------------------------------------------------------

TEST(RampSampleTime, TicksOverFiftyThousandInLowestTerms)
{
    // Expected times are in_point + duration * i / (n - 1) in ticks of 1/50000 second, truncated,
    // held to the 32-bit range and reduced: {3, 5, 1, 2} gives 1 + 2 * 3 / 4 = 2.5 s, 125000 /
    // 50000 = 5 / 2; a NaN in_point gives 0 / 1.
    const struct {
        int64_t i, n;
        double in_point, duration;
        A_long value;
        A_u_long scale;
    } cases[] = {
        {0, 2, 1.5, 1, 3, 2},        {1, 2, 1.5, 1, 5, 2},
        {1, 5, 0, 2, 1, 2},          {3, 5, 1, 2, 5, 2},
        {1, 4, 0, 1, 8333, 25000},   // 16666.67 ticks truncate to 16666 / 50000
        {0, 2, 1e-6, 0, 0, 1},       {0, 2, -0.25, 0, -1, 4},
        {0, 2, 1e9, 0, 2147483647, 50000},
        {0, 2, -1e9, 0, -134217728, 3125},   // -2^31 / 50000 shares the factor 16
        {0, 2, std::numeric_limits<double>::quiet_NaN(), 1, 0, 1},
    };
    for (const auto& c : cases) {
        const A_Time t = RampSampleTime(c.i, c.n, c.in_point, c.duration);
        EXPECT_EQ(t.value, c.value) << c.in_point;
        EXPECT_EQ(t.scale, c.scale) << c.in_point;
    }
}

TEST_F(ColorRampTest, VaryingStreamsAreSampledOverTheirSpans)
{
    // Count 4 gives 5 samples; the colour is read over its span of 1 + 2 seconds, and opacity over
    // 0 to 100.
    host.varying = {{kColorParam, true}, {18, true}};
    auto ramp = NewRamp();
    ASSERT_EQ(BuildColorRampFromStreams(*ramp, kColorParam, 18, 1.0, 2.0, 0.0, 100.0, 4), PF_Err_NONE);
    EXPECT_FALSE(ramp->solid);
    EXPECT_EQ(ReadSeconds(kColorParam), (std::vector<double>{1.0, 1.5, 2.0, 2.5, 3.0}));
    EXPECT_EQ(ReadSeconds(18), (std::vector<double>{0, 25, 50, 75, 100}));
    ASSERT_EQ(ramp->samples.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const float s = 1.0f + 0.5f * float(i);
        // Alpha comes from opacity / 100, not from the colour's alpha: sample 2 takes colour {1,
        // 2, 0.5, -1} at 2 s and opacity 50, giving {0.5, 2, 0.5, -1}.
        ExpectColor(ramp->samples[i], 0.25f * float(i), s, 0.5f, 1.0f - s);
    }
}

TEST_F(ColorRampTest, SmallCountsGiveTwoSamples)
{
    host.varying = {{kColorParam, true}, {18, false}};
    // Counts below 1, including the most negative one, give two samples at the span's ends, 0.5
    // and 3.5.
    for (int32_t count : {0, -1, std::numeric_limits<int32_t>::min()}) {
        host.reads.clear();
        auto ramp = NewRamp();
        ASSERT_EQ(BuildColorRampFromStreams(*ramp, kColorParam, 18, 0.5, 3.0, 0, 0, count), PF_Err_NONE);
        EXPECT_EQ(ReadSeconds(kColorParam), (std::vector<double>{0.5, 3.5}));
        ASSERT_EQ(ramp->samples.size(), 2u);
        // The constant opacity (the stand-in's value 18 percent) in every sample.
        EXPECT_FLOAT_EQ(ramp->samples[0].alpha, 0.18f);
        EXPECT_FLOAT_EQ(ramp->samples[1].alpha, 0.18f);
    }
}

TEST_F(ColorRampTest, ConstantStreamsMakeASolidRamp)
{
    // Both constant gives a solid ramp; reads stays empty also because only varying reads are
    // recorded.
    host.varying = {{kColorParam, false}, {18, false}};
    for (bool reverse : {false, true}) {
        auto ramp = NewRamp(reverse);
        ASSERT_EQ(BuildColorRampFromStreams(*ramp, kColorParam, 18, 0, 1, 0, 1, 50), PF_Err_NONE);
        EXPECT_TRUE(ramp->solid);
        EXPECT_TRUE(ramp->samples.empty());
        EXPECT_TRUE(host.reads.empty());
        for (double t : {-1.0, 0.0, 0.3, 1.0, 2.0, std::numeric_limits<double>::quiet_NaN()}) {
            // Every t, including NaN and out-of-range values, and either direction, gives the
            // constant colour with the 0.18 opacity in alpha.
            ExpectColor(SampleColorRamp(*ramp, t), 0.18f, 0.25f, 0.5f, 0.75f);
            ExpectColor(SampleColorRamp(*ramp, float(t)), 0.18f, 0.25f, 0.5f, 0.75f);
        }
    }
}

TEST_F(ColorRampTest, ReadErrorStopsReadingButFillsTheTable)
{
    host.varying = {{kColorParam, true}, {18, true}};
    host.fail_read = 3;   // colour 0, opacity 0, colour 1, then opacity 1 fails
    auto ramp = NewRamp();
    EXPECT_EQ(BuildColorRampFromStreams(*ramp, kColorParam, 18, 0, 1, 0, 1, 3), 33);
    // The failing read is counted, and the table still has count + 1 = 4 entries.
    EXPECT_EQ(host.reads_total, 4);
    EXPECT_EQ(ramp->samples.size(), 4u);
}

TEST_F(ColorRampTest, HlsStreams)
{
    // Parameters 1 and 3 vary over 10 + 20 seconds, 4 over 0 to 100; constant parameter 2 reads 2,
    // which becomes lightness 0.02.
    host.varying = {{1, true}, {2, false}, {3, true}, {4, true}};
    auto ramp = NewRamp();
    ASSERT_EQ(BuildHlsRampFromStreams(*ramp, 1, 2, 3, 4, 10, 20, 0, 100, 2), PF_Err_NONE);
    EXPECT_EQ(ReadSeconds(1), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(ReadSeconds(3), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(ReadSeconds(4), (std::vector<double>{0, 50, 100}));
    ASSERT_EQ(ramp->samples.size(), 3u);
    // {opacity / 100, hue, lightness / 100, saturation / 100}
    ExpectColor(ramp->samples[1], 0.5f, 20.0f, 0.02f, 0.2f);

    host.varying = {};
    auto solid = NewRamp();
    // All constant: the values are 1, 2, 3 and 4, giving hue 1, lightness 0.02, saturation 0.03
    // and opacity 0.04.
    ASSERT_EQ(BuildHlsRampFromStreams(*solid, 1, 2, 3, 4, 0, 1, 0, 1, 9), PF_Err_NONE);
    EXPECT_TRUE(solid->solid);
    ExpectColor(solid->constant, 0.04f, 1.0f, 0.02f, 0.03f);
}

TEST_F(ColorRampTest, LayerRowIsSampledAcrossTheMiddle)
{
    // PF_Pixel8 is {alpha, red, green, blue}: red holds x, green holds y, and blue 51 is 0.2; the
    // middle row of 7 is row 3.
    const int width = 101, height = 7;
    std::vector<PF_Pixel8> pixels(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = PF_Pixel8{255, A_u_char(x), A_u_char(y), 51};
    PF_EffectWorld world{};
    world.data = reinterpret_cast<PF_PixelPtr>(pixels.data());
    world.rowbytes = width * sizeof(PF_Pixel8);
    world.width = width;
    world.height = height;

    auto ramp = NewRamp();
    ASSERT_EQ(BuildColorRampFromLayer(*ramp, kDepth8, &world, 100), PF_Err_NONE);
    ASSERT_EQ(ramp->samples.size(), 101u);
    ASSERT_EQ(host.samples.size(), 101u);
    for (int i = 0; i <= 100; ++i) {
        EXPECT_EQ(host.samples[i].first, i << 16);
        EXPECT_EQ(host.samples[i].second, 3 << 16);
        ExpectColor(ramp->samples[i], 1.0f, float(i) / 255, 3.0f / 255, 0.2f);
    }
}

TEST_F(ColorRampTest, LayerDepthsConvertToUnitColours)
{
    // 16-bit channels scale against 32768, so 16384 gives 0.5; float channels pass through
    // unclamped.
    PF_Pixel16 deep[2] = {{32768, 16384, 0, 32768}, {0, 8192, 32768, 0}};
    PF_PixelFloat floats[2] = {{1, 0.5f, 2.0f, -1.0f}, {0.25f, 0, 0, 0}};
    PF_EffectWorld world{};
    world.width = 2;
    world.height = 1;

    world.data = reinterpret_cast<PF_PixelPtr>(deep);
    world.rowbytes = sizeof(deep);
    auto ramp16 = NewRamp();
    ASSERT_EQ(BuildColorRampFromLayer(*ramp16, kDepth16, &world, 1), PF_Err_NONE);
    ExpectColor(ramp16->samples[0], 1, 0.5f, 0, 1);
    ExpectColor(ramp16->samples[1], 0, 0.25f, 1, 0);

    world.data = reinterpret_cast<PF_PixelPtr>(floats);
    world.rowbytes = sizeof(floats);
    auto rampFloat = NewRamp();
    ASSERT_EQ(BuildColorRampFromLayer(*rampFloat, kDepthFloat, &world, 1), PF_Err_NONE);
    ExpectColor(rampFloat->samples[0], 1, 0.5f, 2.0f, -1.0f);

    auto unknown = NewRamp();
    // An unknown depth still gives count + 1 samples, all zero.
    ASSERT_EQ(BuildColorRampFromLayer(*unknown, 5, &world, 3), PF_Err_NONE);
    ASSERT_EQ(unknown->samples.size(), 4u);
    ExpectColor(unknown->samples[2], 0, 0, 0, 0);
}

TEST_F(ColorRampTest, NoLayerGivesTwoTransparentSamples)
{
    // A null world and a world of zero size both give two transparent samples, with no sample
    // calls made.
    PF_EffectWorld empty{};   // width and height 0, no pixels
    for (const PF_EffectWorld* world : {static_cast<const PF_EffectWorld*>(nullptr), static_cast<const PF_EffectWorld*>(&empty)}) {
        auto ramp = NewRamp();
        ASSERT_EQ(BuildColorRampFromLayer(*ramp, kDepth8, world, 50), PF_Err_NONE);
        ASSERT_EQ(ramp->samples.size(), 2u);
        ExpectColor(SampleColorRamp(*ramp, 0.5), 0, 0, 0, 0);
    }
    EXPECT_TRUE(host.samples.empty());
}

TEST_F(ColorRampTest, SamplingErrorStopsTheRow)
{
    PF_Pixel8 row[4] = {};
    PF_EffectWorld world{};
    world.data = reinterpret_cast<PF_PixelPtr>(row);
    world.rowbytes = sizeof(row);
    world.width = 4;
    world.height = 1;
    // The third sample call fails, so the error is returned after two recorded samples.
    host.fail_sample = 2;
    auto ramp = NewRamp();
    EXPECT_EQ(BuildColorRampFromLayer(*ramp, kDepth8, &world, 3), 44);
    EXPECT_EQ(host.samples.size(), 2u);
}

TEST_F(ColorRampTest, SampleBlendsNeighbours)
{
    auto ramp = NewRamp();
    // With two samples, t = 0.25 blends 0.75 of the first and 0.25 of the second; t outside 0 to 1
    // is held to the ends, and NaN gives the first.
    ramp->samples = {ArgbColor{1, 1, 0, 0}, ArgbColor{1, 0, 0, 1}};
    ExpectColor(SampleColorRamp(*ramp, 0.25), 1, 0.75f, 0, 0.25f);
    ExpectColor(SampleColorRamp(*ramp, 0.25f), 1, 0.75f, 0, 0.25f);
    ExpectColor(SampleColorRamp(*ramp, -3.0), 1, 1, 0, 0);
    ExpectColor(SampleColorRamp(*ramp, 7.0f), 1, 0, 0, 1);
    ExpectColor(SampleColorRamp(*ramp, std::numeric_limits<double>::quiet_NaN()), 1, 1, 0, 0);
    ExpectColor(SampleColorRamp(*ramp, std::numeric_limits<float>::quiet_NaN()), 1, 1, 0, 0);
    // Reverse mirrors t, so 0.25 reads the table at 0.75.
    ramp->reverse = true;
    ExpectColor(SampleColorRamp(*ramp, 0.25), 1, 0.25f, 0, 0.75f);
    ExpectColor(SampleColorRamp(*ramp, 0.0f), 1, 0, 0, 1);

    // Fewer than two samples: nothing is read past the table.
    ramp->reverse = false;
    // A single sample is returned as it is; an empty table returns constant.
    ramp->samples = {ArgbColor{0.5f, 0.1f, 0.2f, 0.3f}};
    ExpectColor(SampleColorRamp(*ramp, 0.5), 0.5f, 0.1f, 0.2f, 0.3f);
    ramp->samples.clear();
    ramp->constant = ArgbColor{0.25f, 0, 0, 0};
    ExpectColor(SampleColorRamp(*ramp, 0.5f), 0.25f, 0, 0, 0);
}

// Against plain linear interpolation in double precision on random tables.
TEST_F(ColorRampTest, SampleMatchesLinearInterpolation)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-1, 2);
    for (int trial = 0; trial < 50; ++trial) {
        auto ramp = NewRamp();
        const int n = 2 + trial;
        for (int i = 0; i < n; ++i) ramp->samples.push_back({value(random), value(random), value(random), value(random)});
        for (int k = 0; k <= 64; ++k) {
            const double t = k / 64.0;
            const double x = t * (n - 1);
            // floor(x) is capped at n - 2, so t = 1 uses the last pair with f = 1 instead of
            // reading past the table.
            const int i = std::min(int(std::floor(x)), n - 2);
            const double f = x - i;
            const ArgbColor& a = ramp->samples[i];
            const ArgbColor& b = ramp->samples[i + 1];
            const ArgbColor c = SampleColorRamp(*ramp, t);
            EXPECT_NEAR(c.red, (1 - f) * a.red + f * b.red, 1e-5) << trial << " " << t;
            EXPECT_NEAR(c.alpha, (1 - f) * a.alpha + f * b.alpha, 1e-5) << trial << " " << t;
            const ArgbColor cf = SampleColorRamp(*ramp, float(t));
            EXPECT_NEAR(cf.blue, (1 - f) * a.blue + f * b.blue, 1e-5) << trial << " " << t;
        }
    }
}

}  // namespace
}  // namespace Ombrix
