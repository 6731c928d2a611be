#include "gradient_fill_rows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "framework/vector_clones.h"
#include "gradient_ramp_math.h"

namespace Ombrix::GradientOverlay {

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
// positions are worked out first, a pass at a time.
template <class Style>
struct CalledRow {
    CalledRow(const Style& s, int32_t x0, int32_t y) : style(s), x0(x0), y(y) {}
    void Prepare(std::size_t first, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) t[i] = style(x0 + int32_t(first + i), y);
        base = first;
    }
    float At(std::size_t i) const { return t[i - base]; }
    Style style;
    int32_t x0, y;
    std::size_t base = 0;
    float t[kChunk];
};

// ScaleChannel's steps, up to the truncation: a value in 0..scale.
inline float Scaled(float channel, float scale)
{
    const float product = channel * scale;
    float v = product + 0.5f;
    v = Select(0.0f < v, v, 0.0f);
    return Select(v < scale, v, scale);
}

// Within 0..32768 truncating to 32 bits gives the 8- or 16-bit channel's
// value.
inline uint32_t Level(float channel, float scale) { return uint32_t(int32_t(Scaled(channel, scale))); }

// The host pixels of one depth from the four channels of a colour; the
// integer depths pack a pixel into one word (channels in memory order on a
// little-endian machine, the only kind the vector clones are made for;
// elsewhere the bytes are laid out one by one below).
template <class Pixel>
struct Packer;

template <>
struct Packer<PF_Pixel8> {
    using Word = uint32_t;
    static Word Pack(const float m[4])
    {
        return Level(m[0], 255.0f) | Level(m[1], 255.0f) << 8 | Level(m[2], 255.0f) << 16 |
               Level(m[3], 255.0f) << 24;
    }
};

template <>
struct Packer<PF_Pixel16> {
    using Word = uint64_t;
    static Word Pack(const float m[4])
    {
        return uint64_t(Level(m[0], 32768.0f)) | uint64_t(Level(m[1], 32768.0f)) << 16 |
               uint64_t(Level(m[2], 32768.0f)) << 32 | uint64_t(Level(m[3], 32768.0f)) << 48;
    }
};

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
            float* __restrict to = reinterpret_cast<float*>(out + first);
            for (std::size_t i = 0; i < n; ++i) {
                float m[4];
                math.At(row.At(first + i), m);
                const float a = m[0];
                to[4 * i] = Select(a > 1.0f, 1.0f, Select(a >= 0.0f, a, 0.0f));
                to[4 * i + 1] = m[1];
                to[4 * i + 2] = m[2];
                to[4 * i + 3] = m[3];
            }
        } else {
            using Word = typename Packer<Pixel>::Word;
            Word words[kChunk];
            for (std::size_t i = 0; i < n; ++i) {
                float m[4];
                math.At(row.At(first + i), m);
                words[i] = Packer<Pixel>::Pack(m);
            }
            StoreWords(words, out + first, n);
        }
    }
}

template <class Row, class Style, class Math, class Pixel>
inline void FillRow(const Style& style, const Math& math, int32_t x0, int32_t y, Pixel* out,
                    std::size_t count)
{
    Row row(style, x0, y);
    Fill(row, math, out, count);
}

}  // namespace

#define OMBRIX_DEFINE_FILL_RUN(Style, RowKind, Ramp, MathKind, Pixel)                       \
    OMBRIX_VECTOR_CLONES OMBRIX_INLINE_CALLS                                                 \
    void FillRun(const Style& style, const Ramp& ramp, int32_t x0, int32_t y, Pixel* out,    \
                 std::size_t count)                                                          \
    {                                                                                        \
        FillRow<RowKind>(style, RampMath::MathKind(ramp), x0, y, out, count);                \
    }
#define OMBRIX_DEFINE_FILL_RUNS(Style, RowKind)                                    \
    OMBRIX_DEFINE_FILL_RUN(Style, RowKind, TwoColorRamp, Two, PF_Pixel8)          \
    OMBRIX_DEFINE_FILL_RUN(Style, RowKind, TwoColorRamp, Two, PF_Pixel16)         \
    OMBRIX_DEFINE_FILL_RUN(Style, RowKind, TwoColorRamp, Two, PF_PixelFloat)      \
    OMBRIX_DEFINE_FILL_RUN(Style, RowKind, ThreeColorRamp, Three, PF_Pixel8)      \
    OMBRIX_DEFINE_FILL_RUN(Style, RowKind, ThreeColorRamp, Three, PF_Pixel16)     \
    OMBRIX_DEFINE_FILL_RUN(Style, RowKind, ThreeColorRamp, Three, PF_PixelFloat)

OMBRIX_DEFINE_FILL_RUNS(LinearStyle, LinearRow)
OMBRIX_DEFINE_FILL_RUNS(RadialStyle, RadialRow)
OMBRIX_DEFINE_FILL_RUNS(ReflectedStyle, CalledRow<ReflectedStyle>)
OMBRIX_DEFINE_FILL_RUNS(DiamondStyle, CalledRow<DiamondStyle>)

}  // namespace Ombrix::GradientOverlay
