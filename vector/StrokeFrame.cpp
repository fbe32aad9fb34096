/*
 * Builds the per-curve geometry a stroke starts from. PrepareStrokeCurve turns one curve and a
 * half width into end points, unit tangents and offset points, collapsing near-zero curves into a
 * degenerate frame. ClassifyStrokeCurve picks which inner sample points a bent piece's hull keeps.
 */
#include "vector/StrokeFrame.h"

#include <cmath>

namespace Vorn
{

void PrepareStrokeCurve(const QuadraticBezier2& curve, float halfWidth, StrokeFrame* frame)
{
    constexpr float kNear = 1.0f / 4194304.0f; // 2^-22, compared with squared distances
    const Point2& p0 = curve.p0;
    const Point2& p1 = curve.p1;
    const Point2& p2 = curve.p2;
    const float controlNearStart = SquaredDist(p1, p0);
    const Point2 middle = Midpoint(p0, p2);
    // With both p1 and p2 at p0 there is no direction, so tangents are zero and left and right
    // collapse onto the end points.
    if (controlNearStart < kNear && SquaredDist(p2, p0) < kNear)
    {
        const Vector2 zero(0.0f, 0.0f);
        frame->start = StrokeEnd{p0, zero, p0, p0};
        frame->end = StrokeEnd{p2, zero, p2, p2};
        frame->control = middle;
        frame->bend = 0.0f;
        frame->degenerate = 1;
        return;
    }
    // Using the midpoint makes both tangents follow p0 to p2; with p1 == p2, for example, p2 - p1
    // would otherwise have no direction.
    const Point2 control = controlNearStart < kNear || SquaredDist(p2, p1) < kNear ? middle : p1;
    const Vector2 startTangent = Normalize(control - p0);
    const Vector2 endTangent = Normalize(p2 - control);
    const Vector2 startOffset = Perpendicular(startTangent) * halfWidth;
    const Vector2 endOffset = Perpendicular(endTangent) * halfWidth;
    frame->start = StrokeEnd{p0, startTangent, p0 + startOffset, p0 - startOffset};
    frame->end = StrokeEnd{p2, endTangent, p2 + endOffset, p2 - endOffset};
    frame->control = control;
    frame->bend = Cross(startTangent, endTangent);
    frame->degenerate = 0;
}

int32_t ClassifyStrokeCurve(const QuadraticBezier2& curve, uint8_t marks[5])
{
    // Directions of the derivative at t = 0, 1/2 and 1 from the curve's own control point.
    const Vector2 u0 = Normalize(curve.p1 - curve.p0);
    // The derivative at t = 1/2 is parallel to p2 - p0, and the 0.5 scale vanishes under
    // Normalize.
    const Vector2 uh = Normalize((curve.p2 - curve.p0) * 0.5f);
    const Vector2 u1 = Normalize(curve.p2 - curve.p1);
    marks[0] = 1;
    marks[1] = std::fabs(Cross(u0, uh)) > 0.5f;
    marks[2] = std::fabs(Cross(u0, u1)) > 0.5f;
    marks[3] = std::fabs(Cross(uh, u1)) > 0.5f;
    marks[4] = 1;
    // The two end marks plus each inner mark set, so 2 to 5.
    return 2 + marks[1] + marks[2] + marks[3];
}

} // namespace Vorn
