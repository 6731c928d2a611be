// The row sampler against the sampler of single positions: over tables of
// placements (scale, rotation, mirror, offsets far from the world, NaN and
// infinite ones) and of worlds (one pixel, one row, one column, nothing to
// sample), at every depth and wrap mode, the host is asked the same
// positions in the same order and the pixels and errors are the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "fake_host.h"
#include "framework/pixels/layer_row_sampler.h"
#include "framework/pixels/layer_sampler.h"

namespace Ombrix {
namespace {

// What the host was asked: the effect, the position and the record.
struct Call {
    PF_ProgPtr effect_ref;
    PF_Fixed x, y;
    const PF_SampPB* params;
    bool operator==(const Call&) const = default;
};

struct HostLog {
    std::vector<Call> calls;
    std::size_t fail_at = std::size_t(-1);   // the call that answers an error
};
HostLog* g_host = nullptr;

// A pixel that tells every position apart, so that any other position
// shows in the pixel too.
uint32_t Hash(PF_Fixed x, PF_Fixed y)
{
    uint32_t h = uint32_t(x) * 2654435761u ^ (uint32_t(y) + 0x9e3779b9u) * 40503u;
    return h ^ (h >> 15);
}

template <class Pixel>
PF_Err Record(PF_ProgPtr ref, PF_Fixed x, PF_Fixed y, const PF_SampPB* params, Pixel* out)
{
    const PF_Err err = g_host->calls.size() == g_host->fail_at ? PF_Err_OUT_OF_MEMORY : PF_Err_NONE;
    g_host->calls.push_back({ref, x, y, params});
    const uint32_t h = Hash(x, y);
    if constexpr (std::is_same_v<Pixel, PF_Pixel8>)
        *out = PF_Pixel8{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24)};
    else if constexpr (std::is_same_v<Pixel, PF_Pixel16>)
        *out = PF_Pixel16{uint16_t(h % 32769), uint16_t((h >> 7) % 32769), uint16_t((h >> 13) % 32769),
                          uint16_t((h >> 17) % 32769)};
    else
        *out = PF_PixelFloat{float(h % 1000) / 999.0f, float(int32_t(h >> 10) % 3000) / 1000.0f - 1.0f,
                             float(h >> 22) * 0.5f, -float(h % 7)};
    return err;
}

template <class Pixel>
bool SameBytes(const Pixel& a, const Pixel& b)
{
    return std::memcmp(&a, &b, sizeof(Pixel)) == 0;
}

// An affine placement from output pixels to the world, as the effects make
// them: scaled (a negative scale mirrors), rotated, then offset.
struct Placement {
    double scale_x, scale_y, angle, offset_x, offset_y;
};

const Placement kPlacements[] = {
    {1, 1, 0, 0, 0},
    {1, 1, 0, -128, -64},
    {1, 1, 0, 0.5, 0.25},
    {0.5, 0.5, 0, 3.75, -2},
    {2.5, 2.5, 0, -1000, 7},
    {-1, 1, 0, 40, 0},                  // mirrored across x
    {1, -1, 0, 0, 30},                  // mirrored across y
    {1, 1, M_PI / 2, 0, 0},
    {1, 1, 0.3, 17.25, -3.5},
    {1 / 0.7, 1 / 0.7, -2.0, 5, 5},
    {0.01, 0.01, 1.0, -7, 2},
    {100, 100, 0.1, 1e6, -1e6},
    {1, 1, 0, -2147483648.0, 2147483647.0},
    {1, 1, 0, 1e12, -1e12},
    {1, 1, 0, 4.5e15, 1e300},
    {1e300, 1e300, 0, 0, 0},            // positions overflow to infinity
    {1, 1, 0, std::numeric_limits<double>::quiet_NaN(), 0},
};

template <class T>
class LayerRowSamplerTest : public ::testing::Test {
protected:
    using Traits = T;
    using Pixel = typename T::Pixel;

    LayerRowSamplerTest() { g_host = &log; }
    ~LayerRowSamplerTest() override { g_host = nullptr; }

    LayerSampler Make(uint32_t wrap, const PF_EffectWorld* w)
    {
        LayerSampler s;
        s.Init(&host.in_data, nullptr, w, wrap);
        s.sample8 = Record<PF_Pixel8>;
        s.sample16 = Record<PF_Pixel16>;
        s.sample_float = Record<PF_PixelFloat>;
        return s;
    }

    // One stripe of rows through both samplers, the plain one position by
    // position; everything must agree.
    void ExpectRowsMatch(const LayerSampler& sampler, const Placement& p, const char* world_name)
    {
        const double c = std::cos(p.angle), s = std::sin(p.angle);
        const double m00 = p.scale_x * c, m01 = p.scale_y * s;
        const double m10 = -p.scale_x * s, m11 = p.scale_y * c;
        std::vector<Call> plain_calls, row_calls;
        std::vector<Pixel> plain_pixels, row_pixels;
        std::vector<PF_Err> plain_errors, row_errors;

        for (int pass = 0; pass < 2; ++pass) {
            log.calls.clear();
            LayerRowSampler<Traits> rows(sampler);
            for (int32_t y : {-9, -1, 0, 1, 2, 5, 255, 256, 2160}) {
                for (int32_t x = -21; x < 300; ++x) {
                    const double u = x * m00 + y * m10 + p.offset_x;
                    const double v = x * m01 + y * m11 + p.offset_y;
                    Pixel out{};
                    std::memset(&out, 0x5a, sizeof out);   // what a sample leaves shows
                    const PF_Err err = pass == 0 ? sampler.Sample<Traits>(u, v, &out)
                                                 : rows.Sample(u, v, &out);
                    (pass == 0 ? plain_pixels : row_pixels).push_back(out);
                    (pass == 0 ? plain_errors : row_errors).push_back(err);
                }
            }
            (pass == 0 ? plain_calls : row_calls) = log.calls;
        }

        ASSERT_EQ(row_calls.size(), plain_calls.size()) << world_name;
        for (std::size_t i = 0; i < plain_calls.size(); ++i)
            ASSERT_EQ(row_calls[i], plain_calls[i]) << world_name << ": host call " << i;
        ASSERT_EQ(row_errors, plain_errors) << world_name;
        for (std::size_t i = 0; i < plain_pixels.size(); ++i)
            ASSERT_TRUE(SameBytes(row_pixels[i], plain_pixels[i])) << world_name << ": sample " << i;
    }

    testing::FakeHost host;
    HostLog log;
    int dummy_pixels[4] = {};
};

using Depths = ::testing::Types<Depth8, Depth16, DepthFloat>;
TYPED_TEST_SUITE(LayerRowSamplerTest, Depths);

struct WorldCase {
    const char* name;
    int32_t width, height;
    bool has_data;
};
const WorldCase kWorlds[] = {
    {"1x1", 1, 1, true},     {"one row", 9, 1, true},    {"one column", 1, 7, true},
    {"10x4", 10, 4, true},   {"256x256", 256, 256, true}, {"3x2 odd", 3, 2, true},
    {"no pixels", 5, 5, false}, {"empty", 0, 4, true},
    // Wide and tall enough that positions inside saturate 16.16.
    {"40000x3", 40000, 3, true}, {"2x70000", 2, 70000, true},
};

TYPED_TEST(LayerRowSamplerTest, EveryWrapPlacementAndWorldAsksTheHostAlike)
{
    for (const WorldCase& wc : kWorlds) {
        PF_EffectWorld world{};
        world.width = wc.width;
        world.height = wc.height;
        world.rowbytes = 4 * wc.width;
        world.data = wc.has_data ? reinterpret_cast<PF_PixelPtr>(this->dummy_pixels) : nullptr;
        for (uint32_t wrap : {0u, 1u, 2u, 3u, 7u}) {   // None, Edge, Repeat, Mirror, unknown
            const LayerSampler sampler = this->Make(wrap, &world);
            for (const Placement& p : kPlacements) {
                SCOPED_TRACE(::testing::Message() << "wrap " << wrap << ", placement scale "
                                                  << p.scale_x << " angle " << p.angle << " offset "
                                                  << p.offset_x << "," << p.offset_y);
                this->ExpectRowsMatch(sampler, p, wc.name);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
    // No world at all.
    const LayerSampler none = this->Make(kWrapRepeat, nullptr);
    this->ExpectRowsMatch(none, kPlacements[0], "no world");
    EXPECT_TRUE(this->log.calls.empty());
}

TYPED_TEST(LayerRowSamplerTest, FailedHostCallsAnswerAlike)
{
    PF_EffectWorld world{};
    world.width = 10;
    world.height = 4;
    world.rowbytes = 40;
    world.data = reinterpret_cast<PF_PixelPtr>(this->dummy_pixels);
    // Failures on a plain sample and on the first and second sample across
    // the seam (Repeat asks twice there).
    for (std::size_t fail_at : {0u, 1u, 9u, 10u, 11u, 500u}) {
        this->log.fail_at = fail_at;
        const LayerSampler sampler = this->Make(kWrapRepeat, &world);
        this->ExpectRowsMatch(sampler, {0.75, 0.75, 0.2, 3.5, 1.25}, "failing host");
    }
}

}  // namespace
}  // namespace Ombrix
