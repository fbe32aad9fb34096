#pragma once
// The per-curve record of a stroke: where the stroke's two outline points lie at each end of a
// curve and which way the curve runs there.
#include "base/geometry/Bezier.h"

#include <cstdint>

namespace Vorn
{

// Two unit directions are parallel, and a piece is straight, within this cross product.
constexpr float kStrokeParallelLimit = 1.0f / 16384.0f;

// One end of a stroke piece. left = point + w N(tangent), right = point - w N(tangent) with
// N(t) = (-t.y, t.x) and w the half width.
struct StrokeEnd
{
    Point2 point;
    Vector2 tangent; // unit, along the direction of travel; (0, 0) in a degenerate frame
    Point2 left;
    Point2 right;
};

struct StrokeFrame
{
    StrokeEnd start;   // at p0, tangent towards the control point
    StrokeEnd end;     // at p2, tangent from the control point towards p2
    Point2 control;    // the control point the tangents came from
    float bend;        // start.tangent x end.tangent: sine of the total turn, left positive
    uint8_t degenerate; // 1 when p1 and p2 both lie within 2^-11 of p0
};

// Fills the frame of the curve for half width w. A control point within 2^-11 of either end is
// replaced by the midpoint of the ends, so the curve counts as the straight segment p0-p2.
void PrepareStrokeCurve(const QuadraticBezier2& curve, float halfWidth, StrokeFrame* frame);

// Marks which of the points t = 0, 1/4, 1/2, 3/4, 1 the hull of a bent piece needs: the ends
// always, an inner point where the tangents on either side of it differ by more than 30
// degrees (|cross| > 0.5). Returns the count of marks, 2 to 5.
int32_t ClassifyStrokeCurve(const QuadraticBezier2& curve, uint8_t marks[5]);

} // namespace Vorn
