#include "vector/ShapeCurves.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace Vorn
