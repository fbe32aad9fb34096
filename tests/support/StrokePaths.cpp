/*
 * Builds random connected quadratic paths for stroke tests and moves a path into positive
 * coordinates. MakeWanderingPath keeps a running heading and end point from the origin, so each
 * curve starts where the previous one ended. PlacePath then shifts every control point by a single
 * offset.
 */
#include "support/StrokePaths.h"

#include <algorithm>
#include <cmath>

namespace Vorn::Testing
{

std::vector<QuadraticBezier2> MakeWanderingPath(std::mt19937& random, int count, float step, float bend,
    float maxTurn, float sharpTurn, int sharpEvery)
{
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<QuadraticBezier2> curves;
    Point2 p(0.0f, 0.0f);
    float heading = unit(random) * 3.0f;
    for (int i = 0; i < count; ++i)
    {
        // The sharp turn lands on curves sharpEvery - 1, 2 sharpEvery - 1 and so on. With
        // sharpEvery 4, curves 3, 7 and 11 may turn by up to sharpTurn; all others turn by up to
        // maxTurn.
        heading += (sharpEvery > 0 && i % sharpEvery == sharpEvery - 1 ? sharpTurn : maxTurn) * unit(random);
        const float length = step * (1.0f + 0.5f * unit(random));
        const Point2 end = p + Vector2(std::cos(heading), std::sin(heading)) * length;
        Point2 control = end;
        // Cases 2 and 3 both fall to the default, so on average half the curves are bent. That
        // branch draws unit a second time for the offset.
        switch (random() % 4)
        {
        case 0: break;
        case 1: control = Midpoint(p, end); break;
        default: control = Midpoint(p, end) + Perpendicular(end - p) * (bend * unit(random)); break;
        }
        curves.push_back(QuadraticBezier2{p, control, end});
        p = end;
    }
    return curves;
}

Point2 PlacePath(std::vector<QuadraticBezier2>& path, float margin)
{
    // The box spans control points, not the curve's tight extent, so a bent curve's box can reach
    // beyond the curve itself.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const QuadraticBezier2& c : path)
        for (const Point2& p : {c.p0, c.p1, c.p2})
        {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    const Vector2 move(margin - x0, margin - y0);
    for (QuadraticBezier2& c : path)
    {
        c.p0 += move;
        c.p1 += move;
        c.p2 += move;
    }
    return Point2(x1, y1) + move;
}

} // namespace Vorn::Testing
