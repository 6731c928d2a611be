#include "gradient_fill_rows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "framework/pixels/isa.h"
#include "gradient_ramp_math.h"

#if OMBRIX_VECTOR_FORMS
#include <immintrin.h>
#endif

// The hot loops, compiled once per instruction-set form (framework/pixels/isa_forms.h).
#if defined(OMBRIX_FORM)
namespace Ombrix::GradientOverlay::OMBRIX_FORM {

namespace {

using RampMath::Select;

// ClampUnit as selects: 0 for NaN and up to 0, 1 from 1.
inline float Unit(float v) { return Select(v > 0.0f, Select(v < 1.0f, v, 1.0f), 0.0f); }

// Pixels worked out per pass: the positions or packed pixels of one pass
// stay in the first-level cache.
constexpr std::size_t kChunk = 128;

// The positions along one row. Linear and radial are worked out inside the
// pixel loop, with the row's share (the same product or square the style
// forms per pixel) taken once per row.
struct LinearRow {
    LinearRow(const LinearStyle& s, int32_t x0, int32_t y)
        : x0(x0), start_x(s.x0), ux(s.ux), length(s.length), along_y((float(y) - s.y0) * s.uy) {}
    void Prepare(std::size_t, std::size_t) {}
    float At(std::size_t i) const
    {
        const float p = float(x0 + int32_t(i)) - start_x;
        return Unit((p * ux + along_y) / length);
    }
    int32_t x0;
    float start_x, ux, length, along_y;
};

// The style takes the square root in double precision; the root of a float
// rounded to single precision is the single-precision root (the double has
// more than twice the digits, so the second rounding never differs), which
// vector code takes eight at a time.
struct RadialRow {
    RadialRow(const RadialStyle& s, int32_t x0, int32_t y)
        : x0(x0), start_x(s.x0), length(s.length), qq((float(y) - s.y0) * (float(y) - s.y0)) {}
    void Prepare(std::size_t, std::size_t) {}
    float At(std::size_t i) const
    {
        const float p = float(x0 + int32_t(i)) - start_x;
        return Unit(std::sqrt(p * p + qq) / length);
    }
    int32_t x0;
    float start_x, length, qq;
};

// Reflected and diamond call the host's absolute value per pixel: their
// positions are worked out first, a pass at a time, in three loops (the
// host's arguments, the calls, the rest of the style) so that the two
// around the calls are vector code. Each step is the style's own single- or
// double-precision operation.
template <class Style>
struct CalledRow {
    CalledRow(const Style& s, int32_t x0, int32_t y) : style(s), x0(x0), y(y) {}
    void Prepare(std::size_t first, std::size_t n)
    {
        PrepareCalled(*this, first, n);
        base = first;
    }
    float At(std::size_t i) const { return t[i - base]; }
    Style style;
    int32_t x0, y;
    std::size_t base = 0;
    float t[kChunk];
    double called[kChunk];   // the host's argument, then its answer
    float across[kChunk];    // diamond: |across|
};

// One call of the host per value, in place.
inline void CallHostAbs(AbsFn fabs, double* values, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) values[i] = fabs(values[i]);
}

inline void PrepareCalled(CalledRow<ReflectedStyle>& row, std::size_t first, std::size_t n)
{
    const ReflectedStyle s = row.style;
    const int32_t x0 = row.x0 + int32_t(first);
    const float along_y = (float(row.y) - s.y0) * s.uy;
    double* __restrict called = row.called;
    float* __restrict t = row.t;
    for (std::size_t i = 0; i < n; ++i) {
        const float p = float(x0 + int32_t(i)) - s.x0;
        called[i] = double(p * s.ux + along_y);
    }
    CallHostAbs(s.fabs, called, n);
    for (std::size_t i = 0; i < n; ++i) t[i] = Unit(float(called[i]) / s.length);
}

inline void PrepareCalled(CalledRow<DiamondStyle>& row, std::size_t first, std::size_t n)
{
    const DiamondStyle s = row.style;
    const int32_t x0 = row.x0 + int32_t(first);
    const float q = float(row.y) - s.y0;
    const float along_y = q * s.uy, across_y = q * s.vy;
    double* __restrict called = row.called;
    float* __restrict across = row.across;
    float* __restrict t = row.t;
    for (std::size_t i = 0; i < n; ++i) {
        const float p = float(x0 + int32_t(i)) - s.x0;
        called[i] = double(p * s.ux + along_y);
        const float a = p * s.vx + across_y;
        across[i] = a < 0.0f ? -a : a;   // -0 and NaN as they are
    }
    CallHostAbs(s.fabs, called, n);
    for (std::size_t i = 0; i < n; ++i)
        t[i] = Unit(float(called[i] + double(across[i])) / s.length);
}

// The host pixels of the integer depths, packed into one word each.
template <class Pixel>
struct Packer;

template <>
struct Packer<PF_Pixel8> {
    using Word = uint32_t;
    static Word Pack(const float m[4]) { return RampMath::Pack8(m); }
};

template <>
struct Packer<PF_Pixel16> {
    using Word = uint64_t;
    static Word Pack(const float m[4]) { return RampMath::Pack16(m); }
};

// The words into the row: one copy on a little-endian machine (the only
// kind the vector clones are made for), else channel by channel.
template <class Word, class Pixel>
inline void StoreWords(const Word* words, Pixel* out, std::size_t n)
{
    static_assert(sizeof(Word) == sizeof(Pixel));
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, words, n * sizeof(Word));
    } else {
        constexpr int kBits = int(8 * sizeof(Word) / 4);
        for (std::size_t i = 0; i < n; ++i) {
            out[i].alpha = decltype(out[i].alpha)(words[i]);
            out[i].red = decltype(out[i].red)(words[i] >> kBits);
            out[i].green = decltype(out[i].green)(words[i] >> 2 * kBits);
            out[i].blue = decltype(out[i].blue)(words[i] >> 3 * kBits);
        }
    }
}

template <class Row, class Math, class Pixel>
inline void Fill(Row& row, const Math& math, Pixel* out, std::size_t count)
{
    for (std::size_t first = 0; first < count; first += kChunk) {
        const std::size_t n = std::min(kChunk, count - first);
        row.Prepare(first, n);
        if constexpr (std::is_same_v<Pixel, PF_PixelFloat>) {
            // Three short loops (positions, colours, alpha held to 0..1)
            // keep fewer values live than one and run faster.
            float t[kChunk];
            for (std::size_t i = 0; i < n; ++i) t[i] = row.At(first + i);
            float* __restrict to = reinterpret_cast<float*>(out + first);
            for (std::size_t i = 0; i < n; ++i) math.At(t[i], to + 4 * i);
            for (std::size_t i = 0; i < n; ++i) {
                const float a = to[4 * i];
                to[4 * i] = Select(a > 1.0f, 1.0f, Select(a >= 0.0f, a, 0.0f));
            }
        } else {
            using Word = typename Packer<Pixel>::Word;
            float t[kChunk];
            for (std::size_t i = 0; i < n; ++i) t[i] = row.At(first + i);
            Word words[kChunk];
            for (std::size_t i = 0; i < n; ++i) {
                float m[4];
                math.At(t[i], m);
                words[i] = Packer<Pixel>::Pack(m);
            }
            StoreWords(words, out + first, n);
        }
    }
}

// The 8-bit pixels through the level table: slots of a pass, their words,
// and the positions of any marked slot worked out together at the end.
template <class Row, class Math>
inline void FillLooked(Row& row, const Math& math, const LevelTable8& table, PF_Pixel8* out,
                       std::size_t count)
{
    const uint32_t* __restrict words_of = table.Words();
    const float cells = table.Cells();
    for (std::size_t first = 0; first < count; first += kChunk) {
        const std::size_t n = std::min(kChunk, count - first);
        row.Prepare(first, n);
        float t[kChunk];
        int32_t slot[kChunk];
        uint32_t words[kChunk];
        for (std::size_t i = 0; i < n; ++i) {
            const float ti = row.At(first + i);   // 0..1
            t[i] = ti;
            const int32_t inside = int32_t(ti * cells) + 1;
            slot[i] = inside & -int32_t(ti > 0.0f);
        }
        uint8_t marks[kChunk + 8] = {};
        for (std::size_t i = 0; i < n; ++i) {
            const uint32_t word = words_of[slot[i]];
            words[i] = word;
            marks[i] = uint8_t(word == LevelTable8::kWorkOut);
        }
        // The marked positions, found eight at a time (marks are sparse),
        // are worked out together.
        float marked_t[kChunk];
        uint32_t marked_at[kChunk], worked[kChunk];
        std::size_t m = 0;
        for (std::size_t i0 = 0; i0 < n; i0 += 8) {
            uint64_t group;
            std::memcpy(&group, marks + i0, sizeof group);
            while (group != 0) {
                const std::size_t i = i0 + std::size_t(std::countr_zero(group)) / 8;
                group &= group - 1;
                marked_t[m] = t[i];
                marked_at[m++] = uint32_t(i);
            }
        }
        for (std::size_t j = 0; j < m; ++j) {
            float c[4];
            math.At(marked_t[j], c);
            worked[j] = RampMath::Pack8(c);
        }
        for (std::size_t j = 0; j < m; ++j) words[marked_at[j]] = worked[j];
        StoreWords(words, out + first, n);
    }
}

#if OMBRIX_FORM_AVX2

// The pixels of positions the level table leaves to be worked out, a
// batch at a time: a row has a few dozen, too few per pass for vector code.
constexpr std::size_t kMarkedBatch = 256;

template <class Math>
inline void WorkOutLoop(const Math& math, const float* __restrict t, uint32_t* __restrict words,
                        std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        float c[4];
        math.At(t[i], c);
        words[i] = RampMath::Pack8(c);
    }
}

OMBRIX_INLINE_CALLS
void WorkOutWords(const RampMath::Two& math, const float* t, uint32_t* words, std::size_t n)
{
    WorkOutLoop(math, t, words, n);
}

OMBRIX_INLINE_CALLS
void WorkOutWords(const RampMath::Three& math, const float* t, uint32_t* words, std::size_t n)
{
    WorkOutLoop(math, t, words, n);
}

// For each set of eight lane flags, the flagged lanes in order, a byte each.
struct MarkedLanes {
    constexpr MarkedLanes()
    {
        for (unsigned flags = 0; flags < 256; ++flags) {
            uint64_t packed = 0;
            unsigned k = 0;
            for (unsigned lane = 0; lane < 8; ++lane)
                if (flags & (1u << lane)) packed |= uint64_t(lane) << (8 * k++);
            lanes[flags] = packed;
        }
    }
    uint64_t lanes[256] = {};
};
constexpr MarkedLanes kMarkedLanes;

// The level-table rows written out for AVX2 (in the AVX2 and AVX-512
// forms), eight pixels a step: the
// linear and radial positions with the same single-precision operations as
// LinearRow and RadialRow (reflected and diamond ones read from their pass),
// the table's words fetched in one gather and stored straight into the row,
// and the marked positions collected for working out in batches.
inline __m256 UnitOf8(__m256 v)
{
    // max(v, 0) gives its second operand for NaN and for -0: Unit's 0.
    return _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
}

inline __m256 PositionsOf8(const LinearRow& row, __m256i x)
{
    const __m256 p = _mm256_sub_ps(_mm256_cvtepi32_ps(x), _mm256_set1_ps(row.start_x));
    const __m256 along =
        _mm256_add_ps(_mm256_mul_ps(p, _mm256_set1_ps(row.ux)), _mm256_set1_ps(row.along_y));
    return UnitOf8(_mm256_div_ps(along, _mm256_set1_ps(row.length)));
}

inline __m256 PositionsOf8(const RadialRow& row, __m256i x)
{
    const __m256 p = _mm256_sub_ps(_mm256_cvtepi32_ps(x), _mm256_set1_ps(row.start_x));
    const __m256 distance =
        _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(p, p), _mm256_set1_ps(row.qq)));
    return UnitOf8(_mm256_div_ps(distance, _mm256_set1_ps(row.length)));
}

template <class Style>
inline __m256 PositionsOf8(const CalledRow<Style>& row, std::size_t i)
{
    return _mm256_loadu_ps(row.t + (i - row.base));
}

inline __m256 PositionsOf8(const LinearRow& row, std::size_t i)
{
    return PositionsOf8(row, _mm256_add_epi32(_mm256_set1_epi32(row.x0 + int32_t(i)),
                                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

inline __m256 PositionsOf8(const RadialRow& row, std::size_t i)
{
    return PositionsOf8(row, _mm256_add_epi32(_mm256_set1_epi32(row.x0 + int32_t(i)),
                                              _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

template <class Row, class Math>
void FillLookedAvx2(Row& row, const Math& math, const LevelTable8& table,
                                PF_Pixel8* out, std::size_t count)
{
    const uint32_t* words_of = table.Words();
    const float cells = table.Cells();
    const __m256 cells8 = _mm256_set1_ps(cells);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i work_out = _mm256_set1_epi32(int32_t(LevelTable8::kWorkOut));
    // The marked positions of the row so far and where they go: worked out
    // together, in vector code, when the list is full and at the end.
    float marked_t[kMarkedBatch];
    uint32_t marked_at[kMarkedBatch];   // within the row: fewer than 2^31 pixels
    uint32_t worked[kMarkedBatch];
    std::size_t m = 0;
    auto work_out_marked = [&] {
        if (m == 0) return;
        WorkOutWords(math, marked_t, worked, m);
        for (std::size_t j = 0; j < m; ++j)
            std::memcpy(out + marked_at[j], &worked[j], sizeof worked[j]);
        m = 0;
    };
    for (std::size_t first = 0; first < count; first += kChunk) {
        const std::size_t n = std::min(kChunk, count - first);
        PF_Pixel8* pass = out + first;
        row.Prepare(first, n);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m256 t = PositionsOf8(row, first + i);
            const __m256i inside =
                _mm256_add_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(t, cells8)), one);
            const __m256i slot = _mm256_and_si256(
                inside, _mm256_castps_si256(_mm256_cmp_ps(t, _mm256_setzero_ps(), _CMP_GT_OQ)));
            // Where the position is held at an end (or the cells are wide),
            // eight pixels share one slot: one load in place of a gather.
            const __m256i first_slot = _mm256_broadcastd_epi32(_mm256_castsi256_si128(slot));
            const __m256i words =
                _mm256_movemask_epi8(_mm256_cmpeq_epi32(slot, first_slot)) == -1
                    ? _mm256_set1_epi32(int32_t(words_of[_mm256_cvtsi256_si32(slot)]))
                    : _mm256_i32gather_epi32(reinterpret_cast<const int*>(words_of), slot, 4);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pass + i), words);
            // The marked lanes packed to the front and appended, without a
            // branch on whether there are any.
            const unsigned marks = unsigned(
                _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(words, work_out))));
            const __m256i order = _mm256_cvtepu8_epi32(_mm_loadl_epi64(
                reinterpret_cast<const __m128i*>(&kMarkedLanes.lanes[marks])));
            _mm256_storeu_ps(marked_t + m, _mm256_permutevar8x32_ps(t, order));
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(marked_at + m),
                _mm256_add_epi32(order, _mm256_set1_epi32(int32_t(first + i))));
            m += std::size_t(__builtin_popcount(marks));
            if (m + 8 > kMarkedBatch) work_out_marked();
        }
        for (; i < n; ++i) {
            const float t = row.At(first + i);
            const int32_t slot = t > 0.0f ? int32_t(t * cells) + 1 : 0;
            const uint32_t word = words_of[slot];
            std::memcpy(pass + i, &word, sizeof word);
            if (word != LevelTable8::kWorkOut) continue;
            marked_t[m] = t;
            marked_at[m++] = uint32_t(first + i);
            if (m + 8 > kMarkedBatch) work_out_marked();
        }
    }
    work_out_marked();
}

#endif

// The row walker of each style and the colour arithmetic of each ramp.
template <class Style>
using RowOf = std::conditional_t<std::is_same_v<Style, LinearStyle>, LinearRow,
                                 std::conditional_t<std::is_same_v<Style, RadialStyle>, RadialRow,
                                                    CalledRow<Style>>>;
template <class Ramp>
using MathOf =
    std::conditional_t<std::is_same_v<Ramp, TwoColorRamp>, RampMath::Two, RampMath::Three>;

}  // namespace

template <class Style, class Ramp, class Pixel>
OMBRIX_INLINE_CALLS void FillRun(const Style& style, const Ramp& ramp, int32_t x0, int32_t y,
                                 Pixel* out, std::size_t count)
{
    RowOf<Style> row(style, x0, y);
    Fill(row, MathOf<Ramp>(ramp), out, count);
}

// The 8-bit rows through the level table written out for AVX2 in the forms
// that have it; the loops above in the baseline.
template <class Style, class Ramp>
OMBRIX_INLINE_CALLS void FillRun(const Style& style, const Ramp& ramp, const LevelTable8& table,
                                 int32_t x0, int32_t y, PF_Pixel8* out, std::size_t count)
{
    if (table.Empty()) return OMBRIX_FORM::FillRun(style, ramp, x0, y, out, count);
    RowOf<Style> row(style, x0, y);
#if OMBRIX_FORM_AVX2
    FillLookedAvx2(row, MathOf<Ramp>(ramp), table, out, count);
#else
    FillLooked(row, MathOf<Ramp>(ramp), table, out, count);
#endif
}

}  // namespace Ombrix::GradientOverlay::OMBRIX_FORM
#endif

// The sections above once more for each instruction-set form, then the code
// that chooses among them (framework/pixels/isa_forms.h).
#include "framework/pixels/isa_forms.h"
#if defined(OMBRIX_FORM)
#include __FILE__
#else

namespace Ombrix::GradientOverlay {

template <FillStyle Style, FillRamp Ramp, FillPixel Pixel>
void FillRun(const Style& style, const Ramp& ramp, int32_t x0, int32_t y, Pixel* out,
             std::size_t count)
{
    return OMBRIX_CHOSEN_FORM(FillRun, style, ramp, x0, y, out, count);
}

template <FillStyle Style, FillRamp Ramp>
void FillRun(const Style& style, const Ramp& ramp, const LevelTable8& table, int32_t x0, int32_t y,
             PF_Pixel8* out, std::size_t count)
{
    return OMBRIX_CHOSEN_FORM(FillRun, style, ramp, table, x0, y, out, count);
}

// The runs the header declares: every style with every ramp, at each depth
// and through the level table.
#define OMBRIX_FILL_RUNS_OF(Style, Ramp)                                                           \
    template void FillRun(const Style&, const Ramp&, int32_t, int32_t, PF_Pixel8*, std::size_t);     \
    template void FillRun(const Style&, const Ramp&, int32_t, int32_t, PF_Pixel16*, std::size_t);    \
    template void FillRun(const Style&, const Ramp&, int32_t, int32_t, PF_PixelFloat*, std::size_t); \
    template void FillRun(const Style&, const Ramp&, const LevelTable8&, int32_t, int32_t,           \
                          PF_Pixel8*, std::size_t);
OMBRIX_FILL_RUNS_OF(LinearStyle, TwoColorRamp)
OMBRIX_FILL_RUNS_OF(LinearStyle, ThreeColorRamp)
OMBRIX_FILL_RUNS_OF(RadialStyle, TwoColorRamp)
OMBRIX_FILL_RUNS_OF(RadialStyle, ThreeColorRamp)
OMBRIX_FILL_RUNS_OF(ReflectedStyle, TwoColorRamp)
OMBRIX_FILL_RUNS_OF(ReflectedStyle, ThreeColorRamp)
OMBRIX_FILL_RUNS_OF(DiamondStyle, TwoColorRamp)
OMBRIX_FILL_RUNS_OF(DiamondStyle, ThreeColorRamp)
#undef OMBRIX_FILL_RUNS_OF

}  // namespace Ombrix::GradientOverlay
#endif
