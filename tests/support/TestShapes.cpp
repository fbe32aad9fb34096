/*
 * Builds closed test outlines from quadratic curves: circles made of eight arcs and polygons made
 * of straight edges. These are combined into a ring with a triangle, and a star. Each helper
 * appends to the caller's vector, so several contours can share one outline.
 */
#include "support/TestShapes.h"

#include <cmath>

namespace Vorn::Test
{

namespace
{

constexpr double kPi = 3.14159265358979323846;

} // namespace

void AppendCircle(float cx, float cy, float r, bool reversed, std::vector<QuadraticBezier2>* curves)
{
    const int n = 8;
    double step = 2.0 * kPi / n;
    std::vector<QuadraticBezier2> arcs;
    for (int k = 0; k < n; ++k)
    {
        double a = k * step;
        double b = a + step;
        double m = 0.5 * (a + b);
        // The control point sits where the tangents at a and b meet, r / cos(step / 2) from the
        // centre. For step pi / 4 that is about 1.082 r, and the arc's midpoint lands near 1.003
        // r, just outside the true circle.
        double reach = r / std::cos(0.5 * step);
        QuadraticBezier2 arc = {{float(cx + r * std::cos(a)), float(cy + r * std::sin(a))},
            {float(cx + reach * std::cos(m)), float(cy + reach * std::sin(m))},
            {float(cx + r * std::cos(b)), float(cy + r * std::sin(b))}};
        // Reusing the first arc's start point closes the loop exactly, since cos and sin of 2 pi
        // in float need not reproduce angle 0.
        if (k == n - 1)
            arc.p2 = arcs.front().p0;
        arcs.push_back(arc);
    }
    if (reversed)
    {
        // Reversing both the arc order and each arc's endpoints keeps the chain connected while
        // flipping its winding. That is what makes the inner circle of RingAndTriangle a hole
        // under nonzero filling.
        for (auto it = arcs.rbegin(); it != arcs.rend(); ++it)
            curves->push_back({it->p2, it->p1, it->p0});
    }
    else
    {
        curves->insert(curves->end(), arcs.begin(), arcs.end());
    }
}

void AppendPolygonOutline(const std::vector<Point2>& points, std::vector<QuadraticBezier2>* curves)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        // The modulo adds the closing edge from the last point back to the first. The control
        // point equals the end point, so each edge is straight.
        const Point2& next = points[(i + 1) % points.size()];
        curves->push_back({points[i], next, next});
    }
}

std::vector<QuadraticBezier2> RingAndTriangle()
{
    std::vector<QuadraticBezier2> curves;
    AppendCircle(0.45f, 0.5f, 0.4f, false, &curves);
    AppendCircle(0.45f, 0.5f, 0.22f, true, &curves);
    AppendPolygonOutline({{0.95f, 0.05f}, {1.4f, 0.1f}, {1.0f, 0.95f}}, &curves);
    return curves;
}

std::vector<QuadraticBezier2> Star()
{
    std::vector<Point2> points;
    for (int k = 0; k < 10; ++k)
    {
        // Points start at the top (pi / 2) and step by 36 degrees, alternating radius 0.48 and
        // 0.2. The even points are therefore the five tips.
        double angle = kPi / 2.0 + k * kPi / 5.0;
        double r = k % 2 == 0 ? 0.48 : 0.2;
        points.push_back({float(0.5 + r * std::cos(angle)), float(0.5 + r * std::sin(angle))});
    }
    std::vector<QuadraticBezier2> curves;
    AppendPolygonOutline(points, &curves);
    return curves;
}

} // namespace Vorn::Test
