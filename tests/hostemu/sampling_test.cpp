// Sampling at each depth: whole positions return the pixel itself, halves
// blend by hand-computed values, outside the world is transparent.
#include "pf_suites.h"
#include "probe_fixture.h"

namespace {

// PF_Fixed is 16.16 fixed point. kHalf is 0.5, and F turns a whole pixel position into it, so F(1)
// is 65536 and -kHalf is -0.5.
constexpr PF_Fixed kHalf = 0x8000;
constexpr PF_Fixed F(int whole) { return whole * 65536; }

template <class Pixel>
Pixel& At(PF_EffectWorld& w, int x, int y)
{
    // Rows are addressed through rowbytes rather than width times pixel size, so any padding at
    // the end of a row is skipped.
    return reinterpret_cast<Pixel*>(reinterpret_cast<uint8_t*>(w.data) + y * w.rowbytes)[x];
}

template <class Pixel>
void ExpectPixel(const Pixel& a, const Pixel& e, const char* where)
{
    EXPECT_EQ(a.alpha, e.alpha) << where;
    EXPECT_EQ(a.red, e.red) << where;
    EXPECT_EQ(a.green, e.green) << where;
    EXPECT_EQ(a.blue, e.blue) << where;
}

// This plain overload is chosen over the template for float pixels. EXPECT_FLOAT_EQ allows the
// last-bit differences that averaging in float can leave.
void ExpectPixel(const PF_PixelFloat& a, const PF_PixelFloat& e, const char* where)
{
    EXPECT_FLOAT_EQ(a.alpha, e.alpha) << where;
    EXPECT_FLOAT_EQ(a.red, e.red) << where;
    EXPECT_FLOAT_EQ(a.green, e.green) << where;
    EXPECT_FLOAT_EQ(a.blue, e.blue) << where;
}

// Makes a 2 x 2 world of the pixel type holding p00, p10, p01, p11.
template <class Pixel>
void Make(PF_InData* in, PF_EffectWorld* w, PF_PixelFormat format, Pixel p00, Pixel p10, Pixel p01, Pixel p11)
{
    // The world is made through World Suite 2 at the requested format, then the four pixels are
    // written straight into its memory. Pixel literals are in alpha, red, green, blue order.
    const void* s;
    in->pica_basicP->AcquireSuite(kPFWorldSuite, 2, &s);
    static_cast<const PF_WorldSuite2*>(s)->PF_NewWorld(in->effect_ref, 2, 2, true, format, w);
    in->pica_basicP->ReleaseSuite(kPFWorldSuite, 2);
    At<Pixel>(*w, 0, 0) = p00;
    At<Pixel>(*w, 1, 0) = p10;
    At<Pixel>(*w, 0, 1) = p01;
    At<Pixel>(*w, 1, 1) = p11;
}

// The world is disposed through the same suite that made it.
void Dispose(PF_InData* in, PF_EffectWorld* w)
{
    const void* s;
    in->pica_basicP->AcquireSuite(kPFWorldSuite, 2, &s);
    static_cast<const PF_WorldSuite2*>(s)->PF_DisposeWorld(in->effect_ref, w);
    in->pica_basicP->ReleaseSuite(kPFWorldSuite, 2);
}

}  // namespace

TEST_F(ProbeTest, Sampling8)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        PF_EffectWorld w;
        // p01 is fully transparent, and p11 is half transparent.
        Make<PF_Pixel8>(in, &w, PF_PixelFormat_ARGB32, {255, 0, 100, 200}, {255, 255, 101, 0},
                        {0, 0, 0, 0}, {128, 10, 20, 30});
        const void* s;
        in->pica_basicP->AcquireSuite(kPFSampling8Suite, 1, &s);
        auto* suite = static_cast<const PF_Sampling8Suite1*>(s);
        PF_SampPB pb{};
        pb.src = &w;
        PF_Pixel8 p;
        auto sub = [&](PF_Fixed x, PF_Fixed y) {
            EXPECT_EQ(suite->subpixel_sample(in->effect_ref, x, y, &pb, &p), PF_Err_NONE);
            return p;
        };
        ExpectPixel(sub(F(1), F(1)), PF_Pixel8{128, 10, 20, 30}, "whole (1,1)");
        ExpectPixel(sub(F(1), 0), PF_Pixel8{255, 255, 101, 0}, "whole (1,0)");
        // The sample halfway between p00 and p10 averages each channel and rounds halves up: red
        // (0 + 255) / 2 = 127.5 becomes 128, and green 100.5 becomes 101.
        ExpectPixel(sub(kHalf, 0), PF_Pixel8{255, 128, 101, 100}, "half x");
        // The four pixels are averaged channel by channel without weighting by alpha. Alpha is
        // (255 + 255 + 0 + 128) / 4 = 159.5, which becomes 160. Red is 265 / 4 = 66.25, which
        // becomes 66, and blue is 230 / 4 = 57.5, which becomes 58.
        ExpectPixel(sub(kHalf, kHalf), PF_Pixel8{160, 66, 55, 58}, "centre of four");
        // Positions outside the world count as transparent black. Halfway between one of them and
        // p00 gives alpha 127.5, which becomes 128, along with half of p00's colour.
        ExpectPixel(sub(-kHalf, 0), PF_Pixel8{128, 0, 50, 100}, "half outside");
        ExpectPixel(sub(F(-1), 0), PF_Pixel8{0, 0, 0, 0}, "outside");
        ExpectPixel(sub(F(2), F(1)), PF_Pixel8{0, 0, 0, 0}, "outside right");
        // Nearest sampling treats integer positions as pixel centres. The x of 0.6 rounds to
        // column 1 and the y of 0.4 to row 0.
        suite->nn_sample(in->effect_ref, 0x9999, 0x6666, &pb, &p);   // (0.6, 0.4)
        ExpectPixel(p, PF_Pixel8{255, 255, 101, 0}, "nearest (1,0)");
        suite->nn_sample(in->effect_ref, 0x6666, 0x9999, &pb, &p);
        ExpectPixel(p, PF_Pixel8{0, 0, 0, 0}, "nearest (0,1)");
        in->pica_basicP->ReleaseSuite(kPFSampling8Suite, 1);
        Dispose(in, &w);
        return PF_Err_NONE;
    });
    // Once the command has returned, the host must have recorded no problem text.
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, Sampling16)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        PF_EffectWorld w;
        Make<PF_Pixel16>(in, &w, PF_PixelFormat_ARGB64, {32768, 0, 1000, 3}, {32768, 32768, 1001, 0},
                         {0, 0, 0, 0}, {5, 6, 7, 8});
        const void* s;
        in->pica_basicP->AcquireSuite(kPFSampling16Suite, 1, &s);
        auto* suite = static_cast<const PF_Sampling16Suite1*>(s);
        PF_SampPB pb{};
        pb.src = &w;
        PF_Pixel16 p;
        suite->subpixel_sample16(in->effect_ref, F(1), F(1), &pb, &p);
        ExpectPixel(p, PF_Pixel16{5, 6, 7, 8}, "whole");
        suite->subpixel_sample16(in->effect_ref, kHalf, 0, &pb, &p);
        // 16-bit halves round up as 8-bit ones do: green (1000 + 1001) / 2 becomes 1001, and blue
        // 1.5 becomes 2.
        ExpectPixel(p, PF_Pixel16{32768, 16384, 1001, 2}, "half x");
        suite->subpixel_sample16(in->effect_ref, 0, kHalf, &pb, &p);
        // Vertical blending with the transparent p01 halves every channel of p00: alpha 16384 and
        // green 500.
        ExpectPixel(p, PF_Pixel16{16384, 0, 500, 2}, "half y");
        suite->subpixel_sample16(in->effect_ref, F(3), 0, &pb, &p);
        ExpectPixel(p, PF_Pixel16{0, 0, 0, 0}, "outside");
        in->pica_basicP->ReleaseSuite(kPFSampling16Suite, 1);
        Dispose(in, &w);
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, SamplingFloat)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        PF_EffectWorld w;
        Make<PF_PixelFloat>(in, &w, PF_PixelFormat_ARGB128, {1, 0.25f, 2.5f, -1}, {1, 0.75f, 0.5f, 1},
                            {0, 0, 0, 0}, {0.5f, 0.1f, 0.2f, 0.3f});
        const void* s;
        in->pica_basicP->AcquireSuite(kPFSamplingFloatSuite, 1, &s);
        auto* suite = static_cast<const PF_SamplingFloatSuite1*>(s);
        PF_SampPB pb{};
        pb.src = &w;
        PF_PixelFloat p;
        suite->subpixel_sample_float(in->effect_ref, F(1), F(1), &pb, &p);
        ExpectPixel(p, PF_PixelFloat{0.5f, 0.1f, 0.2f, 0.3f}, "whole");
        suite->subpixel_sample_float(in->effect_ref, kHalf, 0, &pb, &p);
        // Float channels are not clamped. Green (2.5 + 0.5) / 2 gives 1.5, and blue (-1 + 1) / 2
        // gives 0.
        ExpectPixel(p, PF_PixelFloat{1, 0.5f, 1.5f, 0}, "half x (over-range kept)");
        suite->subpixel_sample_float(in->effect_ref, kHalf, kHalf, &pb, &p);
        // The float channels are averaged without alpha weighting. Alpha is 2.5 / 4 = 0.625, green
        // is 3.2 / 4 = 0.8 and blue is 0.3 / 4 = 0.075.
        ExpectPixel(p, PF_PixelFloat{0.625f, 0.275f, 0.8f, 0.075f}, "centre of four");
        suite->nn_sample_float(in->effect_ref, F(-1), 0, &pb, &p);
        ExpectPixel(p, PF_PixelFloat{0, 0, 0, 0}, "outside");
        in->pica_basicP->ReleaseSuite(kPFSamplingFloatSuite, 1);
        Dispose(in, &w);
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}
