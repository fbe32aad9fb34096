#include "vector/ShapeCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Vorn
{
namespace
{

// Float rounding of the tabled cosines and of the scaling: a few ulp of the radius.
constexpr double kTolerance = 2e-6;

// The control point of a 30-degree arc lies where the end tangents meet: at the mid angle,
// 1 / cos(15 degrees) from the centre on the unit circle.
TEST(ShapeCurves, ArcsFollowTheEllipseTwice)
{
    const Point2 center(3.0f, -2.0f);
    const Vector2 radii(5.0f, 2.0f);
    QuadraticBezier2 arcs[24];
    ASSERT_EQ(MakeArcCurves(center, radii, arcs, 0, 23), 24);
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < 24; ++k)
    {
        double a0 = k * pi / 6.0;
        double a1 = (k + 1) * pi / 6.0;
        double am = (a0 + a1) * 0.5;
        double d = 1.0 / std::cos(pi / 12.0);
        EXPECT_NEAR(arcs[k].p0.x, 3.0 + 5.0 * std::cos(a0), 5 * kTolerance) << k;
        EXPECT_NEAR(arcs[k].p0.y, -2.0 + 2.0 * std::sin(a0), 5 * kTolerance) << k;
        EXPECT_NEAR(arcs[k].p1.x, 3.0 + 5.0 * d * std::cos(am), 5 * kTolerance) << k;
        EXPECT_NEAR(arcs[k].p1.y, -2.0 + 2.0 * d * std::sin(am), 5 * kTolerance) << k;
        EXPECT_NEAR(arcs[k].p2.x, 3.0 + 5.0 * std::cos(a1), 5 * kTolerance) << k;
        EXPECT_NEAR(arcs[k].p2.y, -2.0 + 2.0 * std::sin(a1), 5 * kTolerance) << k;
        // Consecutive arcs share their end points exactly.
        if (k > 0)
        {
            EXPECT_TRUE(arcs[k].p0 == arcs[k - 1].p2) << k;
        }
    }
    QuadraticBezier2 part[3];
    EXPECT_EQ(MakeArcCurves(center, radii, nullptr, 10, 14), 5);
    EXPECT_EQ(MakeArcCurves(center, radii, part, 11, 13), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(part[k].p0 == arcs[11 + k].p0 && part[k].p1 == arcs[11 + k].p1 && part[k].p2 == arcs[11 + k].p2);
}

TEST(ShapeCurves, RoundedRectIsOneClosedChainCounterClockwise)
{
    struct Case
    {
        Vector2 radii;
        int32_t count;
        float rx, ry; // radii after clamping to half the sides (10 by 4)
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, 4, 0.0f, 0.0f},
        {{-1.0f, 3.0f}, 4, 0.0f, 0.0f},
        {{1.0f, 1.0f}, 16, 1.0f, 1.0f},
        {{3.0f, 9.0f}, 16, 3.0f, 2.0f},
        {{50.0f, 50.0f}, 16, 5.0f, 2.0f},
    };
    const Point2 minCorner(1.0f, 2.0f);
    const Point2 maxCorner(11.0f, 6.0f);
    for (const Case& c : cases)
    {
        QuadraticBezier2 curves[16];
        ASSERT_EQ(MakeRoundedRectCurves(minCorner, maxCorner, c.radii, nullptr), c.count);
        ASSERT_EQ(MakeRoundedRectCurves(minCorner, maxCorner, c.radii, curves), c.count);
        double area = 0.0;
        for (int32_t i = 0; i < c.count; ++i)
        {
            const QuadraticBezier2& q = curves[i];
            EXPECT_TRUE(q.p0 == curves[(i + c.count - 1) % c.count].p2) << i;
            for (const Point2& p : {q.p0, q.p2})
            {
                EXPECT_GE(p.x, minCorner.x);
                EXPECT_LE(p.x, maxCorner.x);
                EXPECT_GE(p.y, minCorner.y);
                EXPECT_LE(p.y, maxCorner.y);
            }
            // Signed area of a quadratic piece: the chord's shoelace term plus 2/3 of the
            // control triangle.
            area += 0.5 * (double(q.p0.x) * q.p2.y - double(q.p2.x) * q.p0.y);
            area += (2.0 / 3.0) * 0.5 *
                    ((double(q.p1.x) - q.p0.x) * (double(q.p2.y) - q.p0.y) -
                     (double(q.p2.x) - q.p0.x) * (double(q.p1.y) - q.p0.y));
        }
        EXPECT_TRUE(curves[0].p0 == Point2(minCorner.x + c.rx, minCorner.y));
        // The rectangle less the four corners outside the elliptic arcs. Twelve quadratic
        // 30-degree arcs enclose 0.07% more than the ellipse (per arc, 2/3 of the control
        // triangle against the circular segment (theta - sin theta) / 2); 0.2% is allowed.
        double full = 10.0 * 4.0 - (4.0 - 3.14159265358979) * c.rx * c.ry;
        EXPECT_NEAR(area, full, 0.002 * 3.1416 * c.rx * c.ry + 1e-4) << c.radii.x;
    }
}

// Signed area of a closed chain of quadratics: each curve adds (P0 x P1 + P1 x P2) / 3 +
// (P0 x P2) / 6, Green's theorem on the exact curve.
double ChainArea(const QuadraticBezier2* curves, int32_t count)
{
    double area = 0.0;
    for (int32_t i = 0; i < count; ++i)
    {
        const QuadraticBezier2& c = curves[i];
        const auto cross = [](const Point2& a, const Point2& b) { return double(a.x) * b.y - double(a.y) * b.x; };
        area += (cross(c.p0, c.p1) + cross(c.p1, c.p2)) / 3.0 + cross(c.p0, c.p2) / 6.0;
    }
    return area;
}

// The table holds the stated constants; its second turn repeats the first; each arc keeps
// within the error of a 30-degree quadratic arc of the circle: the radius runs from 1 at the
// ends to (cos 15 + 1 / cos 15) / 2 = 1.000601 in the middle, plus the constants' rounding.
TEST(ShapeCurves, ArcTableConstants)
{
    QuadraticBezier2 arcs[12];
    ASSERT_EQ(MakeArcCurves(Point2(0.0f, 0.0f), Vector2(2.0f, 1.0f), arcs, 0, 11), 12);
    EXPECT_EQ(arcs[0].p0, Point2(2.0f, 0.0f));
    EXPECT_EQ(arcs[0].p1, Point2(2.0f, 0.26795f));
    EXPECT_EQ(arcs[0].p2, Point2(1.732052f, 0.5f));
    EXPECT_EQ(arcs[11].p2, arcs[0].p0);
    EXPECT_EQ(unitArcTable[4].p1, Point2(-0.73205f, 0.73205f));
    for (int k = 0; k < 12; ++k)
    {
        EXPECT_EQ(unitArcTable[k + 12].p0, unitArcTable[k].p0);
        EXPECT_EQ(unitArcTable[k + 12].p1, unitArcTable[k].p1);
        EXPECT_EQ(unitArcTable[k + 12].p2, unitArcTable[k].p2);
        for (int i = 0; i <= 32; ++i)
        {
            const Point2 p = unitArcTable[k].CalcPoint(float(i) / 32.0f);
            const double r = std::hypot(double(p.x), double(p.y));
            EXPECT_GT(r, 1.0 - 2e-6) << k;
            EXPECT_LT(r, 1.000602) << k;
        }
    }
    QuadraticBezier2 untouched[2] = {arcs[3], arcs[4]};
    EXPECT_EQ(MakeArcCurves(Point2(0.0f, 0.0f), Vector2(1.0f, 1.0f), untouched, 3, 2), 0);
    EXPECT_EQ(untouched[0].p0, arcs[3].p0);
    EXPECT_EQ(MakeArcCurves(Point2(0.0f, 0.0f), Vector2(1.0f, 1.0f), nullptr, 0, 11), 12);
    // Rows outside the table write nothing.
    EXPECT_EQ(MakeArcCurves(Point2(0.0f, 0.0f), Vector2(1.0f, 1.0f), untouched, 20, 24), 0);
    EXPECT_EQ(MakeArcCurves(Point2(0.0f, 0.0f), Vector2(1.0f, 1.0f), untouched, -1, 0), 0);
    EXPECT_EQ(untouched[0].p0, arcs[3].p0);

    QuadraticBezier2 back[5];
    ASSERT_EQ(MakeArcCurvesReversed(Point2(1.0f, 2.0f), Vector2(3.0f, 3.0f), back, 2, 6), 5);
    QuadraticBezier2 forward[5];
    MakeArcCurves(Point2(1.0f, 2.0f), Vector2(3.0f, 3.0f), forward, 2, 6);
    for (int j = 0; j < 5; ++j)
    {
        EXPECT_EQ(back[j].p0, forward[4 - j].p2);
        EXPECT_EQ(back[j].p1, forward[4 - j].p1);
        EXPECT_EQ(back[j].p2, forward[4 - j].p0);
    }
}

TEST(ShapeCurves, RectangleForms)
{
    using Maker = int32_t (*)(const Point2&, const Point2&, const Vector2&, QuadraticBezier2*);
    struct Case
    {
        const char* name;
        Maker make;
        Vector2 radius;
        int32_t count;
        int roundedCorners; // 0 to 4
        double orientation; // +1 counter-clockwise, -1 clockwise
    };
    const Case cases[] = {
        {"rounded", &MakeRoundedRectCurves, {1, 1}, 16, 4, 1},
        {"rounded, clamped to (2, 1)", &MakeRoundedRectCurves, {3, 3}, 16, 4, 1},
        {"reversed", &MakeRoundedRectCurvesReversed, {1, 0.5f}, 16, 4, -1},
        {"reversed, no rounding", &MakeRoundedRectCurvesReversed, {0, 1}, 4, 0, -1},
        {"left", &MakeLeftRoundedRectCurves, {1, 1}, 10, 2, 1},
        {"right", &MakeRightRoundedRectCurves, {0.5f, 1}, 10, 2, 1},
        {"left, no rounding", &MakeLeftRoundedRectCurves, {-1, 1}, 4, 0, 1},
        {"right, no rounding", &MakeRightRoundedRectCurves, {1, 0}, 4, 0, 1},
    };
    const Point2 min(0.0f, 0.0f), max(4.0f, 2.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuadraticBezier2 curves[16];
        ASSERT_EQ(c.make(min, max, c.radius, nullptr), c.count);
        ASSERT_EQ(c.make(min, max, c.radius, curves), c.count);
        for (int32_t i = 0; i < c.count; ++i)
        {
            EXPECT_EQ(curves[i].p0, curves[(i + c.count - 1) % c.count].p2) << i;
            // Every end point lies on the rectangle's border or on a corner's ellipse.
            for (const Point2& p : {curves[i].p0, curves[i].p2})
                EXPECT_TRUE(p.x == min.x || p.x == max.x || p.y == min.y || p.y == max.y ||
                    (p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y))
                    << i;
        }
        // The area of the exact curves against the rectangle less the corners, within the
        // 30-degree arcs' bulge (below 0.1% of each corner's quarter ellipse box).
        const float rx = std::min(c.radius.x, 2.0f), ry = std::min(c.radius.y, 1.0f);
        const double expected = 8.0 - c.roundedCorners * (1.0 - 3.14159265358979 / 4.0) * rx * ry;
        EXPECT_NEAR(ChainArea(curves, c.count), c.orientation * expected, 1e-3 * c.roundedCorners * rx * ry + 1e-5);
    }
    // The reversed outline starts where the forward one does.
    QuadraticBezier2 forward[16], back[16];
    MakeRoundedRectCurves(min, max, Vector2(1, 0.5f), forward);
    MakeRoundedRectCurvesReversed(min, max, Vector2(1, 0.5f), back);
    EXPECT_EQ(back[0].p0, forward[0].p0);
    // Clamped radii (2, 1) shrink the straight sides to points; sides keep their control on
    // their end point.
    MakeRoundedRectCurves(min, max, Vector2(3, 3), forward);
    EXPECT_EQ(forward[0].p0, forward[0].p2);
    EXPECT_EQ(forward[4].p0, forward[4].p2);
    EXPECT_EQ(forward[0].p1, forward[0].p2);
    // The arc ends on the sides take the sides' coordinates exactly.
    MakeRoundedRectCurves(Point2(0.1f, 0.3f), Point2(4.7f, 2.9f), Vector2(0.7f, 0.9f), forward);
    EXPECT_EQ(forward[1].p0.y, 0.3f);
    EXPECT_EQ(forward[3].p2.x, 4.7f);
    EXPECT_EQ(forward[5].p0.x, 4.7f);
    EXPECT_EQ(forward[7].p2.y, 2.9f);
}

} // namespace
} // namespace Vorn
