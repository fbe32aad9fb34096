#pragma once
// The exact coverage of a pixel grid by an outline of quadratic curves: for each pixel square,
// the area inside the outline under the nonzero or the even-odd rule, in double precision.
#include <vector>

namespace Vorn::Test
{

// A quadratic curve in pixel space: x right, y down, pixel (i, j) is the square
// [i, i + 1] x [j, j + 1]. A straight segment may have its control point anywhere on it.
struct OracleCurve
{
    double x[3];
    double y[3];
};

enum class FillRule
{
    kNonZero,
    kEvenOdd,
};

// Area of each pixel of a width x height grid inside the closed outline, row by row from the
// top. Each pixel row is cut into strips at every curve end, y extremum, crossing of a pixel
// column edge and crossing of two curves, so that within a strip the same curves bound the
// inside; the area between them comes from Green's theorem, integral of x dy along each
// bounding curve piece, exactly. Crossings of two curves are found by bisection to 1e-12 px.
std::vector<double> ExactCoverage(const std::vector<OracleCurve>& curves, int width, int height, FillRule rule);

} // namespace Vorn::Test
