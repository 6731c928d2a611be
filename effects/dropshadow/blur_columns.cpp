/*
 * Computes the box window's constants, keeps running column sums in a ring of rows, and picks a
 * column block's width. Rows must pass through Accumulate in order before WriteRow reads the
 * window ends they feed.
 */
#include "blur_columns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "blur_window_rows.h"

namespace Ombrix::DropShadow {

// Example: d = 2.3 gives k0 = 3, f = 0.7 and divisor 5.6.
BoxWindow::BoxWindow(int64_t n, double d)
    : n(n), k0(int64_t(std::ceil(d))), f(double(int64_t(std::ceil(d))) - d),
      divisor(2.0 * d + 1.0)
{
}

// Column filter -------------------------------------------------------------

ColumnSums::ColumnSums(int64_t n, double d, double* ring, std::size_t stride,
                       const double* zero)
    : window_(n, d), rows_(RingRows(n, d)), stride_(stride), ring_(ring), zero_(zero)
{
}

int64_t ColumnSums::RingRows(int64_t n, double d)
{
    const BoxWindow w(n, d);
    // Example: d = 2.3, n = 100 gives min(8, 100) = 8 rows; n = 0 still gives 1, so RingRow's
    // modulo never divides by zero.
    return std::max<int64_t>(std::min<int64_t>(2 * w.k0 + 2, n), 1);
}

int32_t BlurBlockColumns(int64_t n, double d, std::size_t sample_bytes)
{
    constexpr double kRingBytes = 256.0 * 1024.0;
    constexpr double kRowBytes = 16.0 * 1024.0;
    const double rows = std::min(2.0 * std::ceil(d) + 2.0, double(std::max<int64_t>(n, 1)));
    const double columns = kRingBytes / (rows * double(sample_bytes));
    // Example: doubles (8 bytes), d = 2.3, n = 100: rows 8, columns 4096, clamped to 2048.
    return int32_t(std::clamp(columns, 4.0, kRowBytes / double(sample_bytes)));
}

void ColumnSums::Accumulate(int64_t k, const double* in, std::size_t m, std::size_t offset) const
{
    double* sum = RingRow(k, offset);
    // Row 0 has no earlier sums, so its sums are its input.
    if (k == 0) {
        std::copy(in, in + m, sum);
        return;
    }
    AddRow(RingRow(k - 1, offset), in, sum, m);
}

void ColumnSums::WriteRow(int64_t j, std::size_t m, double* out, std::size_t offset) const
{
    const BoxWindow& w = window_;
    const double* zero = zero_;
    const int64_t hi = j + w.k0, lo = j - w.k0;
    // Rows before the first read as zeros: lo < 0 zeroes both low ends, lo = 0 only q0.
    const double* q1 = lo >= 0 ? RingRow(lo, offset) : zero;
    const double* q0 = lo > 0 ? RingRow(lo - 1, offset) : zero;
    if (hi < w.n) {
        const double* p0 = hi > 0 ? RingRow(hi - 1, offset) : zero;
        WindowRow(RingRow(hi, offset), p0, q1, q0, out, m, w.f, w.divisor);
    } else {
        // Past the last row the high end stays at row n - 1's sums.
        WindowRowPastEnd(RingRow(w.n - 1, offset), q1, q0, out, m, w.f, w.divisor);
    }
}

}  // namespace Ombrix::DropShadow
