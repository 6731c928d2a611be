// Worlds: copy and fill clipped to both worlds (against a brute-force
// reference), guard bytes that catch an overrun, pixel formats, and worlds
// left undisposed.
#include <random>

#include "pf_suites.h"
#include "probe_fixture.h"

namespace {

// Acquires versions 1 and 2 of the world suite from the host's basic suite when built and releases
// both when destroyed, so each callback that builds one holds the suites only while it runs.
struct Suites {
    explicit Suites(PF_InData* in) : in(in)
    {
        const void* s;
        in->pica_basicP->AcquireSuite(kPFWorldSuite, 1, &s);
        w1 = static_cast<const PF_WorldSuite1*>(s);
        in->pica_basicP->AcquireSuite(kPFWorldSuite, 2, &s);
        w2 = static_cast<const PF_WorldSuite2*>(s);
    }
    ~Suites()
    {
        in->pica_basicP->ReleaseSuite(kPFWorldSuite, 1);
        in->pica_basicP->ReleaseSuite(kPFWorldSuite, 2);
    }
    PF_InData* in;
    const PF_WorldSuite1* w1;
    const PF_WorldSuite2* w2;
};

// Steps y rows of rowbytes bytes from data, so any padding after a row is skipped, then indexes
// pixel x; x is not checked against the width, which lets the guard-byte test write one pixel past
// a row.
PF_Pixel8& At(PF_EffectWorld& w, int x, int y)
{
    return reinterpret_cast<PF_Pixel8*>(reinterpret_cast<uint8_t*>(w.data) + y * w.rowbytes)[x];
}

// Red and green carry the pixel's position, wrapping above 255 as uint8_t does, and alpha is full,
// so each copied pixel shows which source pixel it came from.
PF_Pixel8 Tag(int x, int y) { return {255, uint8_t(x), uint8_t(y), 9}; }

}  // namespace

TEST_F(ProbeTest, CopyClipsBothRectanglesToTheirWorlds)
{
    Start();
    std::mt19937 rng(7);
    // Coordinates from -6 to 20 reach past the 11 by 9 source and the 13 by 7 destination on every
    // side, and give empty or inverted rectangles whenever right is not above left.
    std::uniform_int_distribution<int> coord(-6, 20);
    for (int round = 0; round < 200; ++round) {
        PF_Rect s{coord(rng), coord(rng), coord(rng), coord(rng)};
        PF_Rect d{coord(rng), coord(rng), coord(rng), coord(rng)};
        // Every tenth round passes null rectangles, which stand for the whole of each world.
        const bool whole = round % 10 == 0;   // null rectangles: whole worlds
        Inside([&](PF_InData* in, PF_OutData*) {
            Suites suites(in);
            PF_EffectWorld src, dst;
            // Cleared pixels let the reference start from all zeros: any destination pixel the
            // copy does not reach must stay {0, 0, 0, 0}.
            EXPECT_EQ(suites.w1->new_world(in->effect_ref, 11, 9, PF_NewWorldFlag_CLEAR_PIXELS, &src), 0);
            EXPECT_EQ(suites.w1->new_world(in->effect_ref, 13, 7, PF_NewWorldFlag_CLEAR_PIXELS, &dst), 0);
            for (int y = 0; y < src.height; ++y)
                for (int x = 0; x < src.width; ++x) At(src, x, y) = Tag(x, y);
            EXPECT_EQ(in->utils->copy(in->effect_ref, &src, &dst, whole ? nullptr : &s,
                                      whole ? nullptr : &d), PF_Err_NONE);
            // Reference: pixel i, j of the source rectangle lands on pixel
            // i, j of the destination rectangle when both lie in their worlds.
            const PF_Rect rs = whole ? PF_Rect{0, 0, src.width, src.height} : s;
            const PF_Rect rd = whole ? PF_Rect{0, 0, dst.width, dst.height} : d;
            std::vector<PF_Pixel8> expect(size_t(dst.width * dst.height), PF_Pixel8{0, 0, 0, 0});
            // The copied size is the smaller of the two rectangles; for s {2, 1, 8, 5} and d {10,
            // 0, 14, 4}, w is 4 and destination columns 10 to 12 get source columns 2 to 4, while
            // column 13 falls outside the 13-wide world. An inverted rectangle gives a negative
            // size and copies nothing.
            const int w = std::min(rs.right - rs.left, rd.right - rd.left);
            const int h = std::min(rs.bottom - rs.top, rd.bottom - rd.top);
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    const int sx = rs.left + i, sy = rs.top + j, dx = rd.left + i, dy = rd.top + j;
                    // Each rectangle is clipped to its own world, so a pixel counts only when its
                    // source and its destination are both inside.
                    if (sx >= 0 && sy >= 0 && sx < src.width && sy < src.height && dx >= 0 &&
                        dy >= 0 && dx < dst.width && dy < dst.height)
                        expect[size_t(dy * dst.width + dx)] = Tag(sx, sy);
                }
            for (int y = 0; y < dst.height; ++y)
                for (int x = 0; x < dst.width; ++x) {
                    const PF_Pixel8 e = expect[size_t(y * dst.width + x)], a = At(dst, x, y);
                    EXPECT_TRUE(e.alpha == a.alpha && e.red == a.red && e.green == a.green)
                        << "round " << round << " at " << x << "," << y;
                }
            suites.w1->dispose_world(in->effect_ref, &src);
            suites.w1->dispose_world(in->effect_ref, &dst);
            return PF_Err_NONE;
        });
        // Breaking after the first failing round leaves only that round's failures in the output.
        if (HasFailure()) break;
    }
    // The host reports problems it detects, such as overrun guard bytes or undisposed worlds, in
    // this text; empty means none.
    EXPECT_EQ(host().ProblemText(), "");
}

// Frames large enough to be copied on several threads: every row lands
// where one thread would put it, and a world copied onto itself keeps the
// row order of one thread (top to bottom, each row moved as a whole).
TEST_F(ProbeTest, LargeCopiesMatchTheCopyOfOneThread)
{
    Start();
    // Four threads let the host split a 1500 by 700 copy among them.
    host().SetThreadCount(4);
    Inside([&](PF_InData* in, PF_OutData*) {
        Suites suites(in);
        PF_EffectWorld src, dst;
        EXPECT_EQ(suites.w1->new_world(in->effect_ref, 1500, 700, PF_NewWorldFlag_CLEAR_PIXELS, &src), 0);
        EXPECT_EQ(suites.w1->new_world(in->effect_ref, 1500, 700, PF_NewWorldFlag_CLEAR_PIXELS, &dst), 0);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) At(src, x, y) = Tag(x, y);
        // The source rectangle starts 3 right and 1 down and the destination has the same 1497 by
        // 699 size, so destination pixel x, y must hold Tag(x + 3, y + 1).
        PF_Rect from{3, 1, 1500, 700}, to{0, 0, 1497, 699};
        EXPECT_EQ(in->utils->copy(in->effect_ref, &src, &dst, &from, &to), PF_Err_NONE);
        int wrong = 0;
        for (int y = 0; y < 699; ++y)
            for (int x = 0; x < 1497; ++x) {
                const PF_Pixel8 e = Tag(x + 3, y + 1), a = At(dst, x, y);
                wrong += e.red != a.red || e.green != a.green || e.alpha != a.alpha;
            }
        EXPECT_EQ(wrong, 0);

        // Onto itself, one row down: row 0 is carried down the whole world.
        PF_Rect upper{0, 0, 1500, 699}, lower{0, 1, 1500, 700};
        // Done top to bottom with each row moved whole, row 0 lands on row 1, that copy then lands
        // on row 2, and so on, so every row ends as row 0.
        EXPECT_EQ(in->utils->copy(in->effect_ref, &src, &src, &upper, &lower), PF_Err_NONE);
        wrong = 0;
        for (int y = 0; y < 700; ++y)
            for (int x = 0; x < 1500; ++x) {
                const PF_Pixel8 e = Tag(x, 0), a = At(src, x, y);
                wrong += e.red != a.red || e.green != a.green;
            }
        EXPECT_EQ(wrong, 0);
        suites.w1->dispose_world(in->effect_ref, &src);
        suites.w1->dispose_world(in->effect_ref, &dst);
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, FillClipsAndConvertsToTheWorldsDepth)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        Suites suites(in);
        PF_EffectWorld w8, w16, wf;
        // The three worlds are 8-bit, 16-bit through DEEP_PIXELS, and float through version 2 of
        // the suite with ARGB128.
        suites.w1->new_world(in->effect_ref, 6, 5, PF_NewWorldFlag_CLEAR_PIXELS, &w8);
        suites.w1->new_world(in->effect_ref, 6, 5,
                             PF_NewWorldFlag_CLEAR_PIXELS | PF_NewWorldFlag_DEEP_PIXELS, &w16);
        suites.w2->PF_NewWorld(in->effect_ref, 6, 5, true, PF_PixelFormat_ARGB128, &wf);
        const PF_Pixel8 c{255, 255, 128, 0};
        // Left -3 and bottom 99 lie outside the 6 by 5 worlds, so the fill is clipped to columns 0
        // to 3 and rows 2 to 4, the inside test below.
        const PF_Rect r{-3, 2, 4, 99};
        for (PF_EffectWorld* w : {&w8, &w16, &wf}) EXPECT_EQ(in->utils->fill(in->effect_ref, &c, &r, w), 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inside = x < 4 && y >= 2;
                const auto& p8 = At(w8, x, y);
                const auto& p16 = reinterpret_cast<PF_Pixel16*>(reinterpret_cast<uint8_t*>(w16.data) + y * w16.rowbytes)[x];
                const auto& pf = reinterpret_cast<PF_PixelFloat*>(reinterpret_cast<uint8_t*>(wf.data) + y * wf.rowbytes)[x];
                EXPECT_EQ(p8.red, inside ? 255 : 0);
                // 8-bit 255 becomes 32768, the full 16-bit level.
                EXPECT_EQ(p16.red, inside ? 32768 : 0);
                // 128 × 32768 / 255 is 16448.25.
                EXPECT_EQ(p16.green, inside ? 16448 : 0);   // 128/255 of 32768, rounded
                // A float channel is the 8-bit value divided by 255.
                EXPECT_FLOAT_EQ(pf.green, inside ? 128 / 255.0f : 0.0f);
            }
        PF_PixelFormat f;
        // The format follows how the world was made: DEEP_PIXELS gives ARGB64.
        suites.w2->PF_GetPixelFormat(&w16, &f);
        EXPECT_EQ(f, PF_PixelFormat_ARGB64);
        suites.w2->PF_GetPixelFormat(&wf, &f);
        EXPECT_EQ(f, PF_PixelFormat_ARGB128);
        suites.w1->dispose_world(in->effect_ref, &w8);
        suites.w1->dispose_world(in->effect_ref, &w16);
        suites.w2->PF_DisposeWorld(in->effect_ref, &wf);
        return PF_Err_NONE;
    });
    EXPECT_EQ(host().ProblemText(), "");
}

TEST_F(ProbeTest, GuardBytesCatchAWriteOnePixelPastARow)
{
    Start();
    Inside([&](PF_InData* in, PF_OutData*) {
        Suites suites(in);
        PF_EffectWorld w;
        suites.w1->new_world(in->effect_ref, 5, 3, PF_NewWorldFlag_CLEAR_PIXELS, &w);
        // x 5 in a 5-wide world is the first pixel after row 1, so the host must report its guard
        // bytes as overwritten.
        At(w, 5, 1) = PF_Pixel8{1, 2, 3, 4};   // one past the last pixel of row 1
        suites.w1->dispose_world(in->effect_ref, &w);
        return PF_Err_NONE;
    });
    EXPECT_NE(host().ProblemText().find("guard bytes"), std::string::npos) << host().ProblemText();
}

TEST_F(ProbeTest, AWorldNotDisposedIsALeak)
{
    Start();
    // The world is declared outside the callback and never disposed, so the host must report it as
    // a leak.
    PF_EffectWorld w{};
    Inside([&](PF_InData* in, PF_OutData*) {
        Suites suites(in);
        // The callback's result is new_world's error.
        return suites.w1->new_world(in->effect_ref, 4, 4, PF_NewWorldFlag_NONE, &w);
    });
    EXPECT_NE(host().ProblemText().find("not disposed"), std::string::npos) << host().ProblemText();
}
