#pragma once
// Circles, ellipses and rectangles with rounded corners as quadratic curves. Each generator
// returns its curve count and writes the curves only when given an array, so a caller can ask
// for the count first. Outlines run counter-clockwise with y up, the reversed forms clockwise.
#include "base/geometry/Bezier.h"

#include <cstdint>

namespace Vorn
{

// Twelve 30-degree arcs of the unit circle counter-clockwise from angle 0, control points where
// the end tangents meet, then the same twelve again, so that a run of up to twelve arcs may
// start at any row from 0 to 11. Rounded constants (0.26795, 0.73205, 0.866026), not exact
// trigonometric values.
constexpr int32_t kUnitArcRows = 24;
extern const QuadraticBezier2 unitArcTable[kUnitArcRows];

// Rows first to last of the table, each point p placed at center + radius * p per coordinate;
// returns last - first + 1. Rows 0 to 11 are a whole ellipse from its +x point. Nothing is
// written when curves is null or first > last; rows outside 0 to 23 write nothing and return 0.
int32_t MakeArcCurves(const Point2& center, const Vector2& radius, QuadraticBezier2* curves, int32_t first,
    int32_t last);
// The same arcs in the opposite order, each running from its end to its start (clockwise).
int32_t MakeArcCurvesReversed(const Point2& center, const Vector2& radius, QuadraticBezier2* curves,
    int32_t first, int32_t last);

// The rectangle min to max with elliptic corners of radius (rx, ry), each clamped to half the
// width or height: 16 curves from the bottom side's start, each side followed by its next
// corner's three 30-degree arcs; 4 straight sides from min when either clamped radius is not
// above 0.
int32_t MakeRoundedRectCurves(const Point2& min, const Point2& max, const Vector2& radius,
    QuadraticBezier2* curves);
int32_t MakeRoundedRectCurvesReversed(const Point2& min, const Point2& max, const Vector2& radius,
    QuadraticBezier2* curves);
// Only the two corners at min x (left) or at max x (right) rounded: 10 curves, or the 4 sides.
int32_t MakeLeftRoundedRectCurves(const Point2& min, const Point2& max, const Vector2& radius,
    QuadraticBezier2* curves);
int32_t MakeRightRoundedRectCurves(const Point2& min, const Point2& max, const Vector2& radius,
    QuadraticBezier2* curves);

} // namespace Vorn
