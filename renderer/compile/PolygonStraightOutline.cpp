/*
 * Recognises an outline of three or four straight, chained curves as a polygon and writes its
 * corners counter-clockwise into v. Each curve's end point is a corner, and the turns at the
 * corners give the orientation. SegmentsMeet rejects self-crossing quadrilaterals. The result
 * packs the corner count with a row choice, or is 0 when the outline is no such polygon.
 */
#include "renderer/compile/PolygonFitInternal.h"

#include "base/math/Vector.h"

#include <algorithm>

namespace Vorn::PolygonFitDetail
{
namespace
{

// cross(b - a, c - b): the turn at b of the path a, b, c.
float Turn(const Point2& a, const Point2& b, const Point2& c)
{
    float ux = b.x - a.x, uy = b.y - a.y;
    float wx = c.x - b.x, wy = c.y - b.y;
    return ux * wy - uy * wx;
}

bool IsStraight(const QuadraticBezier2& c)
{
    return c.p1.x == c.p2.x && c.p1.y == c.p2.y;
}

bool SamePoint(const Point2& a, const Point2& b)
{
    return a.x == b.x && a.y == b.y;
}

bool InSpan(const Point2& p, const Point2& q, const Point2& r)
{
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
        r.y <= std::max(p.y, q.y);
}

// True when segments ab and cd share a point (touching counts).
bool SegmentsMeet(const Point2& a, const Point2& b, const Point2& c, const Point2& d)
{
    int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d);
    int o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
    // Strictly opposite sides on both segments mean a proper crossing; otherwise a collinear end
    // point inside the other segment's bounding box counts as meeting.
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    return (o1 == 0 && InSpan(a, b, c)) || (o2 == 0 && InSpan(a, b, d)) ||
        (o3 == 0 && InSpan(c, d, a)) || (o4 == 0 && InSpan(c, d, b));
}

} // namespace

uint16_t FitStraightOutline(int32_t count, const QuadraticBezier2* curves, Point2* v)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // Curve i must start where curve i - 1 ends, wrapping to the last curve for i = 0, so the
        // curves close into one loop.
        if (!IsStraight(curves[i]) || !SamePoint(curves[i].p0, curves[(i + count - 1) % count].p2))
            return 0;
    }
    Point2 e[4];
    for (int32_t i = 0; i < count; ++i)
        e[i] = curves[i].p2;
    float t[4];
    for (int32_t i = 0; i < count; ++i)
        t[i] = Turn(e[(i + count - 1) % count], e[i], e[(i + 1) % count]);
    if (count == 3)
    {
        if (t[1] == 0.0f)
            return 0;
        v[0] = t[1] > 0.0f ? e[0] : e[2];
        v[1] = e[1];
        v[2] = t[1] > 0.0f ? e[2] : e[0];
        return 3;
    }
    // Edges E3-E0 and E1-E2, or E0-E1 and E2-E3, that meet make a bow-tie.
    if (SegmentsMeet(e[3], e[0], e[1], e[2]) || SegmentsMeet(e[0], e[1], e[2], e[3]))
        return 0;
    // t[1] and t[3] are twice the signed areas of triangles e0 e1 e2 and e2 e3 e0, which split the
    // quadrilateral; zero area gives 0.
    float twiceArea = t[1] + t[3];
    uint16_t row;
    if (twiceArea > 0.0f)
    {
        v[0] = e[0], v[1] = e[1], v[2] = e[2], v[3] = e[3];
        // Row 1 when v[0] or v[2] turns clockwise, row 2 for v[1] or v[3]; a convex one takes row
        // 1 when diagonal v1 v3 is at least as long as v0 v2.
        if (t[0] < 0.0f || t[2] < 0.0f)
            row = 1;
        else if (t[1] < 0.0f || t[3] < 0.0f)
            row = 2;
        else
            row = SquaredDist(e[1], e[3]) >= SquaredDist(e[0], e[2]) ? 1 : 2;
    }
    else if (twiceArea < 0.0f)
    {
        // Reversed order flips every turn's sign, so the same rule reads positive turns as reflex.
        v[0] = e[3], v[1] = e[2], v[2] = e[1], v[3] = e[0];
        if (t[1] > 0.0f || t[3] > 0.0f)
            row = 1;
        else if (t[0] > 0.0f || t[2] > 0.0f)
            row = 2;
        else
            row = SquaredDist(e[0], e[2]) >= SquaredDist(e[3], e[1]) ? 1 : 2;
    }
    else
    {
        return 0;
    }
    // Count in the low byte, row from bit 8: 4 with row 2 gives 0x204.
    return uint16_t(4 | row << 8);
}

} // namespace Vorn::PolygonFitDetail
