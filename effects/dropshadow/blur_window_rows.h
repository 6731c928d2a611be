// The blur's row loops: the window's values from rows of running sums, the
// sums themselves, and whole rows filtered along (BoxFilterRow and
// BoxFilterAlphaRows, declared with the column filter that shares them).
#pragma once

#include <cstddef>

#include "blur_columns.h"

namespace Ombrix::DropShadow {

// out[i] for i in [0, count) doubles from rows of sums: the window's upper
// end interpolated between p1 and p0, its lower end between q1 and q0.
void WindowRow(const double* p1, const double* p0, const double* q1, const double* q0,
               double* out, std::size_t count, double f, double divisor);

// The same where the upper end lies past the line: the last sum as it is.
void WindowRowPastEnd(const double* last, const double* q1, const double* q0, double* out,
                      std::size_t count, double f, double divisor);

// sum[i] = previous[i] + v[i] for i in [0, m).
void AddRow(const double* previous, const double* v, double* sum, std::size_t m);

}  // namespace Ombrix::DropShadow
