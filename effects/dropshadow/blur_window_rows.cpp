#include "blur_window_rows.h"

#include <algorithm>
#include <cstring>

// The hot loops, compiled once per instruction-set form (framework/pixels/isa_forms.h).
#if defined(OMBRIX_FORM)
namespace Ombrix::DropShadow::OMBRIX_FORM {

namespace {

// Samples are four doubles that are all treated alike, so rows of samples
// are walked as flat rows of doubles.
inline const double* Flat(const BlurSample* s) { return reinterpret_cast<const double*>(s); }
inline double* Flat(BlurSample* s) { return reinterpret_cast<double*>(s); }
static_assert(sizeof(BlurSample) == 4 * sizeof(double));

// One output value from the sums at the window's ends: the upper end
// interpolated between p1 = P(hi) and p0 = P(hi - 1), the lower end between
// q1 = P(lo) and q0 = P(lo - 1) (zeros stand for sums before the line).
inline double Window(double p1, double p0, double q1, double q0, double f, double divisor)
{
    const double upper = p1 - f * (p1 - p0);
    const double lower = q0 + f * (q1 - q0);
    return (upper - lower) / divisor;
}

// The same where the upper end lies past the line: the last sum as it is.
inline double WindowPastEnd(double last, double q1, double q0, double f, double divisor)
{
    const double lower = q0 + f * (q1 - q0);
    return (last - lower) / divisor;
}

// Output j of a line from its sums P, with every end checked.
BlurSample EdgeSample(const BoxWindow& w, const BlurSample* P, int64_t j)
{
    constexpr BlurSample kZero{0.0, 0.0, 0.0, 0.0};
    const int64_t hi = j + w.k0, lo = j - w.k0;
    const BlurSample& q1 = lo >= 0 ? P[lo] : kZero;
    const BlurSample& q0 = lo > 0 ? P[lo - 1] : kZero;
    BlurSample v;
    double* o = Flat(&v);
    if (hi < w.n) {
        const BlurSample& p0 = hi > 0 ? P[hi - 1] : kZero;
        for (int c = 0; c < 4; ++c)
            o[c] = Window(Flat(&P[hi])[c], Flat(&p0)[c], Flat(&q1)[c], Flat(&q0)[c], w.f,
                          w.divisor);
    } else {
        for (int c = 0; c < 4; ++c)
            o[c] = WindowPastEnd(Flat(&P[w.n - 1])[c], Flat(&q1)[c], Flat(&q0)[c], w.f, w.divisor);
    }
    return v;
}

// Four lanes of doubles; each operation is the IEEE operation on every lane,
// so a lane gets exactly what the scalar code gives it. GCC and Clang hold
// them in vector registers through their vector extension; with another
// compiler they are four doubles operated on one by one.
#if defined(__GNUC__)
typedef double Lanes4 __attribute__((vector_size(32)));
#else
struct Lanes4 {
    double lane[4];
    friend Lanes4 operator+(Lanes4 a, const Lanes4& b)
    {
        for (int i = 0; i < 4; ++i) a.lane[i] += b.lane[i];
        return a;
    }
    friend Lanes4 operator-(Lanes4 a, const Lanes4& b)
    {
        for (int i = 0; i < 4; ++i) a.lane[i] -= b.lane[i];
        return a;
    }
    friend Lanes4 operator*(double s, Lanes4 a)
    {
        for (int i = 0; i < 4; ++i) a.lane[i] = s * a.lane[i];
        return a;
    }
    friend Lanes4 operator/(Lanes4 a, double s)
    {
        for (int i = 0; i < 4; ++i) a.lane[i] /= s;
        return a;
    }
};
#endif
static_assert(kAlphaRows == 8, "the row kernel holds its lanes in two vectors");

}  // namespace

// out[i] for i in [0, count) doubles from rows of sums; see Window.
void WindowRow(const double* __restrict p1, const double* __restrict p0,
               const double* __restrict q1, const double* __restrict q0, double* __restrict out,
               std::size_t count, double f, double divisor)
{
    for (std::size_t i = 0; i < count; ++i) out[i] = Window(p1[i], p0[i], q1[i], q0[i], f, divisor);
}

void WindowRowPastEnd(const double* __restrict last, const double* __restrict q1,
                      const double* __restrict q0, double* __restrict out, std::size_t count,
                      double f, double divisor)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = WindowPastEnd(last[i], q1[i], q0[i], f, divisor);
}

void AddRow(const double* __restrict previous, const double* __restrict v,
            double* __restrict sum, std::size_t m)
{
    for (std::size_t i = 0; i < m; ++i) sum[i] = previous[i] + v[i];
}

// Output j of lane r of kAlphaRows interleaved lines from their sums P,
// with every end checked: EdgeSample's operations, lane by lane.
void AlphaEdge(const BoxWindow& w, const double* P, int64_t j, double* v)
{
    constexpr int L = kAlphaRows;
    static constexpr double kZero[L] = {};
    const int64_t hi = j + w.k0, lo = j - w.k0;
    const double* q1 = lo >= 0 ? P + L * lo : kZero;
    const double* q0 = lo > 0 ? P + L * (lo - 1) : kZero;
    if (hi < w.n) {
        const double* p0 = hi > 0 ? P + L * (hi - 1) : kZero;
        for (int r = 0; r < L; ++r)
            v[r] = Window(P[L * hi + r], p0[r], q1[r], q0[r], w.f, w.divisor);
    } else {
        for (int r = 0; r < L; ++r)
            v[r] = WindowPastEnd(P[L * (w.n - 1) + r], q1[r], q0[r], w.f, w.divisor);
    }
}

void AlphaRows(double* const* rows, int count, int64_t n, double d, double* prefix)
{
    constexpr int L = kAlphaRows;
    if (n <= 0 || count <= 0) return;
    count = std::min(count, L);
    // Lanes past count repeat row 0; their values are dropped.
    const double* in[L];
    for (int r = 0; r < L; ++r) in[r] = r < count ? rows[r] : rows[0];
    double* p = prefix;
    {
        Lanes4 lo = {in[0][0], in[1][0], in[2][0], in[3][0]};
        Lanes4 hi = {in[4][0], in[5][0], in[6][0], in[7][0]};
        std::memcpy(p, &lo, sizeof lo);
        std::memcpy(p + 4, &hi, sizeof hi);
        for (int64_t k = 1; k < n; ++k) {
            lo = lo + Lanes4{in[0][k], in[1][k], in[2][k], in[3][k]};
            hi = hi + Lanes4{in[4][k], in[5][k], in[6][k], in[7][k]};
            std::memcpy(p + L * k, &lo, sizeof lo);
            std::memcpy(p + L * k + 4, &hi, sizeof hi);
        }
    }
    // The rows are written only now that every sum is in.
    const BoxWindow w(n, d);
    const int64_t inner0 = std::min(w.k0 + 1, n);
    const int64_t inner1 = std::max(n - w.k0, inner0);
    auto edge = [&](int64_t j) {
        double v[L];
        AlphaEdge(w, p, j, v);
        for (int r = 0; r < count; ++r) rows[r][j] = v[r];
    };
    for (int64_t j = 0; j < inner0; ++j) edge(j);
    double* out[L];
    for (int r = 0; r < L; ++r) out[r] = r < count ? rows[r] : nullptr;
    for (int64_t j = inner0; j < inner1; ++j) {
        const double* p1 = p + L * (j + w.k0);
        const double* q1 = p + L * (j - w.k0);
        double v[L];
        for (int h = 0; h < L; h += 4) {
            // Window's operations on four lanes at once.
            Lanes4 a1, a0, b1, b0;
            std::memcpy(&a1, p1 + h, sizeof a1);
            std::memcpy(&a0, p1 - L + h, sizeof a0);
            std::memcpy(&b1, q1 + h, sizeof b1);
            std::memcpy(&b0, q1 - L + h, sizeof b0);
            const Lanes4 upper = a1 - w.f * (a1 - a0);
            const Lanes4 lower = b0 + w.f * (b1 - b0);
            const Lanes4 value = (upper - lower) / w.divisor;
            std::memcpy(v + h, &value, sizeof value);
        }
        if (count == L) {
            for (int r = 0; r < L; ++r) out[r][j] = v[r];
        } else {
            for (int r = 0; r < count; ++r) out[r][j] = v[r];
        }
    }
    for (int64_t j = inner1; j < n; ++j) edge(j);
}

// Row filter ----------------------------------------------------------------

void BoxFilterRow(const BlurSample* in, BlurSample* out, int64_t n, double d, BlurSample* prefix)
{
    if (n <= 0) return;
    {
        const double* __restrict v = Flat(in);
        double* __restrict p = Flat(prefix);
        p[0] = v[0], p[1] = v[1], p[2] = v[2], p[3] = v[3];
        for (int64_t i = 4; i < 4 * n; i += 4) {
            p[i] = p[i - 4] + v[i];
            p[i + 1] = p[i - 3] + v[i + 1];
            p[i + 2] = p[i - 2] + v[i + 2];
            p[i + 3] = p[i - 1] + v[i + 3];
        }
    }
    const BoxWindow w(n, d);
    // Outputs whose window ends both have a sum before them: j - k0 >= 1 and
    // j + k0 < n. The rest go one by one.
    const int64_t inner0 = std::min(w.k0 + 1, n);
    const int64_t inner1 = std::max(n - w.k0, inner0);
    for (int64_t j = 0; j < inner0; ++j) out[j] = EdgeSample(w, prefix, j);
    if (inner1 > inner0) {
        const double* P = Flat(prefix);
        const std::ptrdiff_t up = 4 * w.k0, down = -4 * w.k0;
        const std::size_t first = std::size_t(4 * inner0);
        WindowRow(P + first + up, P + first + up - 4, P + first + down, P + first + down - 4,
                  Flat(out) + first, std::size_t(4 * (inner1 - inner0)), w.f, w.divisor);
    }
    for (int64_t j = inner1; j < n; ++j) out[j] = EdgeSample(w, prefix, j);
}

}  // namespace Ombrix::DropShadow::OMBRIX_FORM
#endif

// The sections above once more for each instruction-set form, then the code
// that chooses among them (framework/pixels/isa_forms.h).
#include "framework/pixels/isa_forms.h"
#if defined(OMBRIX_FORM)
#include __FILE__
#else

namespace Ombrix::DropShadow {

void WindowRow(const double* p1, const double* p0, const double* q1, const double* q0,
               double* out, std::size_t count, double f, double divisor)
{
    return OMBRIX_CHOSEN_FORM(WindowRow, p1, p0, q1, q0, out, count, f, divisor);
}

void WindowRowPastEnd(const double* last, const double* q1, const double* q0, double* out,
                      std::size_t count, double f, double divisor)
{
    return OMBRIX_CHOSEN_FORM(WindowRowPastEnd, last, q1, q0, out, count, f, divisor);
}

void AddRow(const double* previous, const double* v, double* sum, std::size_t m)
{
    return OMBRIX_CHOSEN_FORM(AddRow, previous, v, sum, m);
}

void BoxFilterRow(const BlurSample* in, BlurSample* out, int64_t n, double d, BlurSample* prefix)
{
    return OMBRIX_CHOSEN_FORM(BoxFilterRow, in, out, n, d, prefix);
}

void BoxFilterAlphaRows(double* const* rows, int count, int64_t n, double d, double* prefix)
{
    return OMBRIX_CHOSEN_FORM(AlphaRows, rows, count, n, d, prefix);
}

}  // namespace Ombrix::DropShadow
#endif
