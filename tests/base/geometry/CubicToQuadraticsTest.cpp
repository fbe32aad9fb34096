#include "base/geometry/CubicToQuadratics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Vorn
{
namespace
{

constexpr float kTolerance = 1.0f / 1024.0f;

struct Random
{
    uint32_t state;
    float Next(float lo, float hi)
    {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
    }
};

struct PointD
{
    double x;
    double y;
};

PointD CubicAt(const CubicBezier2& c, double t)
{
    double u = 1 - t;
    double a = u * u * u;
    double b = 3 * u * u * t;
    double d = 3 * u * t * t;
    double e = t * t * t;
    return {a * c.p0.x + b * c.p1.x + d * c.p2.x + e * c.p3.x, a * c.p0.y + b * c.p1.y + d * c.p2.y + e * c.p3.y};
}

PointD QuadraticAt(const QuadraticBezier2& q, double t)
{
    double u = 1 - t;
    return {u * u * q.p0.x + 2 * u * t * q.p1.x + t * t * q.p2.x, u * u * q.p0.y + 2 * u * t * q.p1.y + t * t * q.p2.y};
}

double SegmentDistance(const PointD& p, const PointD& a, const PointD& b)
{
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double length2 = dx * dx + dy * dy;
    double s = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - s * dx, p.y - a.y - s * dy);
}

double PolylineDistance(const PointD& p, const std::vector<PointD>& polyline)
{
    double best = 1e300;
    for (size_t i = 1; i < polyline.size(); ++i)
        best = std::min(best, SegmentDistance(p, polyline[i - 1], polyline[i]));
    return best;
}

struct Distances
{
    double mean; // mean distance of cubic samples from the quadratics
    double max;  // largest distance either way
};

// Distances between a cubic and its quadratics in double, measured on dense polylines and
// divided by the larger side of the cubic's control box (the frame of the tolerance).
Distances MeasureDistances(const CubicBezier2& cubic, const QuadraticBezier2* quads, int count)
{
    constexpr int kCubicSamples = 256;
    constexpr int kQuadSamples = 128;
    std::vector<PointD> cubicLine;
    std::vector<PointD> quadLine;
    for (int i = 0; i <= kCubicSamples; ++i)
        cubicLine.push_back(CubicAt(cubic, static_cast<double>(i) / kCubicSamples));
    for (int k = 0; k < count; ++k)
        for (int i = k == 0 ? 0 : 1; i <= kQuadSamples; ++i)
            quadLine.push_back(QuadraticAt(quads[k], static_cast<double>(i) / kQuadSamples));
    double sum = 0;
    double max = 0;
    for (const PointD& p : cubicLine)
    {
        double d = PolylineDistance(p, quadLine);
        sum += d;
        max = std::max(max, d);
    }
    for (size_t i = 0; i < quadLine.size(); i += 8)
        max = std::max(max, PolylineDistance(quadLine[i], cubicLine));
    const Point2* p = &cubic.p0;
    double w = std::max({p[0].x, p[1].x, p[2].x, p[3].x}) - std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    double h = std::max({p[0].y, p[1].y, p[2].y, p[3].y}) - std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    double size = std::max(w, h);
    return {sum / cubicLine.size() / size, max / size};
}

void ExpectChained(const CubicBezier2& cubic, const QuadraticBezier2* quads, int count)
{
    ASSERT_GE(count, 1);
    ASSERT_LE(count, kMaxCubicQuadratics);
    EXPECT_EQ(quads[0].p0, cubic.p0);
    EXPECT_EQ(quads[count - 1].p2, cubic.p3);
    for (int i = 1; i < count; ++i)
        EXPECT_EQ(quads[i].p0, quads[i - 1].p2) << i;
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(std::isfinite(quads[i].p1.x) && std::isfinite(quads[i].p1.y)) << i;
}

TEST(CubicToQuadratics, ListedPieceCounts)
{
    const float k = 0.5522847f;
    const CubicBezier2 quarterCircle{{1, 0}, {1, k}, {k, 1}, {0, 1}};
    const CubicBezier2 sCurve{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    struct Case
    {
        const CubicBezier2& cubic;
        float tolerance;
        int count;
    };
    const Case cases[] = {
        {quarterCircle, kTolerance, 4}, {sCurve, kTolerance, 6},
        // No tolerance: three quadratics per piece; a huge one: one per piece.
        {quarterCircle, 0.0f, 6}, {sCurve, 0.0f, 6}, {quarterCircle, 1e30f, 2}, {sCurve, 1e30f, 2},
    };
    for (const Case& c : cases)
    {
        QuadraticBezier2 out[kMaxCubicQuadratics];
        int count = CubicToQuadratics(c.cubic, c.tolerance, out);
        EXPECT_EQ(count, c.count) << c.cubic.p1.x << " tolerance " << c.tolerance;
        ExpectChained(c.cubic, out, count);
        if (c.tolerance == kTolerance)
        {
                EXPECT_LT(MeasureDistances(c.cubic, out, count).mean, kTolerance);
        }
    }
}

TEST(CubicToQuadratics, DegenerateCubicsGiveOneQuadratic)
{
    // Equal y, with control points overshooting both ends; and a box thinner than 2^-16.
    const CubicBezier2 flat{{0, 2}, {-3, 2}, {5, 2}, {1, 2}};
    const CubicBezier2 thin{{0, 0}, {1, 1e-5f}, {2, -1e-5f}, {3, 0}};
    // Collinear control points spread in both axes.
    const CubicBezier2 collinear{{0, 0}, {2, 1}, {-1, -0.5f}, {4, 2}};
    for (const CubicBezier2& cubic : {flat, thin, collinear})
    {
        QuadraticBezier2 out[kMaxCubicQuadratics];
        ASSERT_EQ(CubicToQuadratics(cubic, kTolerance, out), 1);
        EXPECT_EQ(out[0].p0, cubic.p0);
        EXPECT_EQ(out[0].p1, cubic.p3);
        EXPECT_EQ(out[0].p2, cubic.p3);
    }

    // A degree-raised quadratic comes back as that quadratic.
    Random random{9};
    for (int n = 0; n < 100; ++n)
    {
        Point2 a(random.Next(-5, 5), random.Next(-5, 5));
        Point2 control(random.Next(-5, 5), random.Next(-5, 5));
        Point2 b(random.Next(-5, 5), random.Next(-5, 5));
        const CubicBezier2 raised{a, a + (control - a) * (2.0f / 3.0f), b + (control - b) * (2.0f / 3.0f), b};
        QuadraticBezier2 out[kMaxCubicQuadratics];
        ASSERT_EQ(CubicToQuadratics(raised, kTolerance, out), 1);
        EXPECT_EQ(out[0].p0, a);
        EXPECT_NEAR(out[0].p1.x, control.x, 1e-5f);
        EXPECT_NEAR(out[0].p1.y, control.y, 1e-5f);
        EXPECT_EQ(out[0].p2, b);
    }
}

// The tolerance bounds an average distance (the area between the curves over their length), so
// the mean distance is held to it; single points may stray further where the fit bulges.
TEST(CubicToQuadratics, ArcsStayWithinTheTolerance)
{
    Random random{17};
    for (int n = 0; n < 300; ++n)
    {
        // Elliptical arcs of up to half a turn, rotated, in the usual cubic form whose control
        // points lie 4/3 tan(span / 4) along the end tangents.
        double rx = random.Next(0.5f, 10);
        double ry = random.Next(0.5f, 10);
        double rotation = random.Next(0, 6.28f);
        double start = random.Next(0, 6.28f);
        double span = random.Next(0.1f, 3.14f);
        double k = 4.0 / 3.0 * std::tan(span / 4);
        auto at = [&](double angle, double along) {
            double x = rx * (std::cos(angle) - along * k * std::sin(angle));
            double y = ry * (std::sin(angle) + along * k * std::cos(angle));
            return Point2(static_cast<float>(x * std::cos(rotation) - y * std::sin(rotation)),
                static_cast<float>(x * std::sin(rotation) + y * std::cos(rotation)));
        };
        const CubicBezier2 cubic{at(start, 0), at(start, 1), at(start + span, -1), at(start + span, 0)};
        QuadraticBezier2 out[kMaxCubicQuadratics];
        int count = CubicToQuadratics(cubic, kTolerance, out);
        ExpectChained(cubic, out, count);
        Distances d = MeasureDistances(cubic, out, count);
        EXPECT_LT(d.mean, kTolerance) << n;
        EXPECT_LT(d.max, 8 * kTolerance) << n;
    }
}

TEST(CubicToQuadratics, AnyCubicGivesAChainOfFiniteQuadratics)
{
    // Loops, cusps, overshooting and coincident control points included.
    Random random{23};
    for (int n = 0; n < 2000; ++n)
    {
        Point2 p[4];
        for (Point2& point : p)
            point = Point2(random.Next(-8, 8), random.Next(-8, 8));
        if (n % 4 == 1)
            p[1] = p[0];
        if (n % 4 == 2)
            p[2] = p[3];
        if (n % 8 == 3)
            p[3] = p[0];
        const CubicBezier2 cubic{p[0], p[1], p[2], p[3]};
        QuadraticBezier2 out[kMaxCubicQuadratics];
        ExpectChained(cubic, out, CubicToQuadratics(cubic, kTolerance, out));
    }
}

TEST(CubicToQuadratics, ParallelTangentsGiveAStraightPiece)
{
    // A U-turn: both tangents point up, so the tangent lines never meet.
    const CubicBezier2 uTurn{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    QuadraticBezier2 fit = QuadraticFromTangents(uTurn);
    EXPECT_EQ(fit.p0, uTurn.p0);
    EXPECT_EQ(fit.p1, uTurn.p3);
    EXPECT_EQ(fit.p2, uTurn.p3);
    // So is a piece whose points coincide.
    const CubicBezier2 point{{2, 3}, {2, 3}, {2, 3}, {2, 3}};
    EXPECT_EQ(QuadraticFromTangents(point).p1, Point2(2, 3));
    // The straight fit has a finite error, and a piece that is far from straight is split.
    EXPECT_TRUE(std::isfinite(QuadraticFitError(uTurn, fit)));
    QuadraticBezier2 out[3];
    int count = CubicPieceToQuadratics(uTurn, kTolerance, out);
    EXPECT_GT(count, 1);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(std::isfinite(out[i].p1.x) && std::isfinite(out[i].p1.y));
    QuadraticBezier2 whole[kMaxCubicQuadratics];
    count = CubicToQuadratics(uTurn, kTolerance, whole);
    ExpectChained(uTurn, whole, count);
    EXPECT_LT(MeasureDistances(uTurn, whole, count).mean, kTolerance);
}

TEST(CubicToQuadratics, TangentFitMeetsTheEndTangents)
{
    // Control point where the tangent lines meet, with a short first tangent replaced by p2 - p0.
    const CubicBezier2 piece{{0, 0}, {1, 0}, {2, 1}, {2, 2}};
    QuadraticBezier2 fit = QuadraticFromTangents(piece);
    EXPECT_EQ(fit.p1, Point2(2, 0));
    const CubicBezier2 shortStart{{0, 0}, {0, 0}, {1, 1}, {3, 1}};
    EXPECT_EQ(QuadraticFromTangents(shortStart).p1, Point2(1, 1));
    // A quadratic fits its own degree-raised cubic with no error.
    QuadraticBezier2 q{{0, 0}, {1, 2}, {3, 0}};
    const CubicBezier2 raised{q.p0, q.p0 + (q.p1 - q.p0) * (2.0f / 3.0f), q.p2 + (q.p1 - q.p2) * (2.0f / 3.0f), q.p2};
    EXPECT_NEAR(QuadraticFitError(raised, q), 0.0f, 1e-6f);
    // The straight fit of a symmetric arc: area between the polylines over their mean length,
    // computed here in double.
    const CubicBezier2 arc{{0, 0}, {0, 1}, {2, 1}, {2, 0}};
    QuadraticBezier2 chord{{0, 0}, {2, 0}, {2, 0}};
    double area = 0;
    double length = 0;
    PointD previous = CubicAt(arc, 0);
    for (int i = 1; i <= 8; ++i)
    {
        PointD p = CubicAt(arc, i / 8.0);
        area += (previous.x * p.y - previous.y * p.x) * 0.5;
        length += std::hypot(p.x - previous.x, p.y - previous.y);
        previous = p;
    }
    EXPECT_NEAR(QuadraticFitError(arc, chord), 2 * std::fabs(area) / (length + 2), 1e-6);
}

} // namespace
} // namespace Vorn
