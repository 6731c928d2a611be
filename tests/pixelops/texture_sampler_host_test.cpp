// The texture step with the effect host's real sampling suites, run inside a
// command of the probe plug-in at each depth: whole positions give the
// texture pixel itself, a known transform lands on the expected pixels and
// halfway between rows, and each wrap mode maps outside positions back.
#include <cmath>
#include <random>

#include "pixelops/texture_sampler.h"
#include "probe_fixture.h"

namespace Ombrix {
namespace {

template <class Traits>
struct TextureHostTest : public ProbeTest {};
using Depths = ::testing::Types<Depth8, Depth16, DepthFloat>;
TYPED_TEST_SUITE(TextureHostTest, Depths);

constexpr int32_t kW = 5, kH = 4;

template <class Traits>
PF_PixelFormat FormatOf()
{
    if constexpr (Traits::kDepth == kDepth8) return PF_PixelFormat_ARGB32;
    else if constexpr (Traits::kDepth == kDepth16) return PF_PixelFormat_ARGB64;
    else return PF_PixelFormat_ARGB128;
}

template <class Traits>
typename Traits::Channel RandomChannel(std::mt19937& rng)
{
    if constexpr (Traits::kDepth == kDepthFloat)
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    else
        return typename Traits::Channel(std::uniform_int_distribution<int>(0, int(Traits::kFullScale))(rng));
}

template <class Pixel>
bool Same(const Pixel& a, const Pixel& b)
{
    return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A texture world from the host, filled with random pixels (alpha above
// zero), disposed at the end of the command.
template <class Traits>
struct HostTexture {
    explicit HostTexture(PF_InData* in) : in(in)
    {
        const void* s = nullptr;
        in->pica_basicP->AcquireSuite(kPFWorldSuite, 2, &s);
        suite = static_cast<const PF_WorldSuite2*>(s);
        EXPECT_EQ(suite->PF_NewWorld(in->effect_ref, kW, kH, true, FormatOf<Traits>(), &world), PF_Err_NONE);
        std::mt19937 rng(17 + Traits::kDepth);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                auto& p = At(x, y);
                p = {RandomChannel<Traits>(rng), RandomChannel<Traits>(rng), RandomChannel<Traits>(rng),
                     RandomChannel<Traits>(rng)};
                if (p.alpha == 0) p.alpha = 1;
            }
    }
    ~HostTexture()
    {
        suite->PF_DisposeWorld(in->effect_ref, &world);
        in->pica_basicP->ReleaseSuite(kPFWorldSuite, 2);
    }
    typename Traits::Pixel& At(int32_t x, int32_t y) { return RowOf<Traits>(&world, y)[x]; }

    PF_InData* in;
    const PF_WorldSuite2* suite = nullptr;
    PF_EffectWorld world{};
};

// The drawn pixel before the texture step: opaque, so that mode None hands
// over the texture's own alpha unchanged.
template <class Traits>
typename Traits::Pixel Opaque()
{
    using C = typename Traits::Channel;
    return {C(Traits::kFullScale), C(0), C(0), C(0)};
}

Matrix3x3 Affine(double m00, double m11, double m20, double m21)
{
    Matrix3x3 m;
    MakeIdentity3x3(m);
    m.m[0][0] = m00;
    m.m[1][1] = m11;
    m.m[2][0] = m20;
    m.m[2][1] = m21;
    return m;
}

TYPED_TEST(TextureHostTest, WholePositionsAndAKnownTransform)
{
    using Traits = TypeParam;
    using Pixel = typename Traits::Pixel;
    this->Start();
    EXPECT_EQ(this->Inside([&](PF_InData* in, PF_OutData*) {
        AEGP_SuiteHandler suites(in->pica_basicP);
        HostTexture<Traits> tex(in);
        {
            Matrix3x3 identity;
            MakeIdentity3x3(identity);
            const TextureSampler sampler(in, &suites, &tex.world, identity, 1.0f, kBlendNone, kWrapNone);
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x) {
                    Pixel p = Opaque<Traits>();
                    EXPECT_EQ(sampler.template Apply<Traits>(x, y, p), PF_Err_NONE);
                    EXPECT_TRUE(Same(p, tex.At(x, y))) << x << "," << y;
                }
        }
        {
            // u = 2x + 1 lands on pixels; v = y + 0.5 lies halfway between
            // rows y and y + 1, whose channels the host averages.
            const TextureSampler sampler(in, &suites, &tex.world, Affine(2, 1, 1, 0.5), 1.0f, kBlendNone,
                                         kWrapNone);
            for (int32_t y = 0; y + 1 < kH; ++y)
                for (int32_t x = 0; 2 * x + 1 < kW; ++x) {
                    Pixel p = Opaque<Traits>();
                    EXPECT_EQ(sampler.template Apply<Traits>(x, y, p), PF_Err_NONE);
                    const Pixel& a = tex.At(2 * x + 1, y);
                    const Pixel& b = tex.At(2 * x + 1, y + 1);
                    auto half = [](auto c0, auto c1) {
                        if constexpr (Traits::kDepth == kDepthFloat)
                            return double(c0) * 0.5 + double(c1) * 0.5;
                        else
                            return double((int64_t(c0) + int64_t(c1) + 1) / 2);   // rounded half up
                    };
                    const double tol = Traits::kDepth == kDepthFloat ? 1e-6 : 0.0;
                    EXPECT_NEAR(double(p.alpha), half(a.alpha, b.alpha), tol) << x << "," << y;
                    EXPECT_NEAR(double(p.red), half(a.red, b.red), tol) << x << "," << y;
                    EXPECT_NEAR(double(p.blue), half(a.blue, b.blue), tol) << x << "," << y;
                }
        }
        {
            // With a blend mode the drawn pixel keeps its alpha; Normal under
            // an opaque texture pixel takes the texture's colour.
            tex.At(2, 1).alpha = typename Traits::Channel(Traits::kFullScale);
            Matrix3x3 identity;
            MakeIdentity3x3(identity);
            const TextureSampler sampler(in, &suites, &tex.world, identity, 1.0f, kBlendNormal, kWrapNone);
            Pixel p = Opaque<Traits>();
            p.alpha = typename Traits::Channel(Traits::kFullScale / 2);
            const auto kept = p.alpha;
            EXPECT_EQ(sampler.template Apply<Traits>(2, 1, p), PF_Err_NONE);
            EXPECT_EQ(p.alpha, kept);
            EXPECT_EQ(p.red, tex.At(2, 1).red);
            EXPECT_EQ(p.green, tex.At(2, 1).green);
        }
        return PF_Err_NONE;
    }), PF_Err_NONE);
    EXPECT_EQ(this->host().ProblemText(), "");
}

TYPED_TEST(TextureHostTest, WrapModesMapOutsidePositionsBack)
{
    using Traits = TypeParam;
    using Pixel = typename Traits::Pixel;
    this->Start();
    struct Case {
        uint32_t wrap;
        double m00, m11, m20, m21;                // the transform of output (x, y)
        int32_t (*tx)(int32_t), (*ty)(int32_t);   // the texture pixel expected, or -1 for none
    };
    const Case cases[] = {
        {kWrapRepeat, 1, 1, kW, -kH, [](int32_t x) { return x; }, [](int32_t y) { return y; }},
        {kWrapRepeat, 1, 1, -3 * kW, 2 * kH, [](int32_t x) { return x; }, [](int32_t y) { return y; }},
        {kWrapMirror, -1, -1, 0, 0, [](int32_t x) { return x; }, [](int32_t y) { return y; }},
        {kWrapEdge, 1, 1, -100, 100, [](int32_t) { return 0; }, [](int32_t) { return kH - 1; }},
        {kWrapNone, 1, 1, kW + 3, 0, [](int32_t) { return -1; }, [](int32_t y) { return y; }},
    };
    EXPECT_EQ(this->Inside([&](PF_InData* in, PF_OutData*) {
        AEGP_SuiteHandler suites(in->pica_basicP);
        HostTexture<Traits> tex(in);
        for (const Case& c : cases) {
            const TextureSampler sampler(in, &suites, &tex.world, Affine(c.m00, c.m11, c.m20, c.m21), 1.0f,
                                         kBlendNone, c.wrap);
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x) {
                    Pixel p = Opaque<Traits>();
                    EXPECT_EQ(sampler.template Apply<Traits>(x, y, p), PF_Err_NONE);
                    const int32_t ex = c.tx(x), ey = c.ty(y);
                    const Pixel expect = ex < 0 ? Pixel{} : tex.At(ex, ey);
                    EXPECT_TRUE(Same(p, expect)) << "wrap " << c.wrap << " at " << x << "," << y;
                }
        }
        return PF_Err_NONE;
    }), PF_Err_NONE);
    EXPECT_EQ(this->host().ProblemText(), "");
}

}  // namespace
}  // namespace Ombrix
