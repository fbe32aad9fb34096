#include "base/geometry/Bezier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Vorn
{
namespace
{

struct Random
{
    uint32_t state;
    float Next(float lo, float hi)
    {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
    }
    Point2 NextPoint2() { return {Next(-4, 4), Next(-4, 4)}; }
    Point3 NextPoint3() { return {Next(-4, 4), Next(-4, 4), Next(-4, 4)}; }
};

// de Casteljau in double on one coordinate, with a parameter per level (the blossom): with all
// parameters equal it is the point at that parameter; with mixed ones it gives the control
// points of a sub-curve.
double Blossom(const double* c, int degree, const double* t)
{
    double v[4];
    std::copy(c, c + degree + 1, v);
    for (int level = 0; level < degree; ++level)
        for (int i = 0; i < degree - level; ++i)
            v[i] = (1 - t[level]) * v[i] + t[level] * v[i + 1];
    return v[0];
}

double PointAt(const double* c, int degree, double t)
{
    const double ts[3] = {t, t, t};
    return Blossom(c, degree, ts);
}

// The control values of a curve on one axis, as doubles.
void Coordinates2(const Point2* points, int count, int axis, double* c)
{
    for (int i = 0; i < count; ++i)
        c[i] = axis == 0 ? points[i].x : points[i].y;
}

void Coordinates3(const Point3* points, int count, int axis, double* c)
{
    for (int i = 0; i < count; ++i)
        c[i] = axis == 0 ? points[i].x : axis == 1 ? points[i].y : points[i].z;
}

// Range of one coordinate by dense sampling in double.
void SampledRange(const double* c, int degree, double& lo, double& hi)
{
    constexpr int kSamples = 4096;
    lo = hi = c[0];
    for (int i = 1; i <= kSamples; ++i)
    {
        double v = PointAt(c, degree, static_cast<double>(i) / kSamples);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

// Bounds must hold every sample and be tight to them: float rounding of coordinates up to 8 in
// size, plus the sampling step's (1/4096)^2 error at an extremum.
constexpr double kBoundsTolerance = 2e-5;

void ExpectRange(const double* c, int degree, float lo, float hi)
{
    double sampledLo = 0;
    double sampledHi = 0;
    SampledRange(c, degree, sampledLo, sampledHi);
    EXPECT_NEAR(lo, sampledLo, kBoundsTolerance);
    EXPECT_NEAR(hi, sampledHi, kBoundsTolerance);
}

TEST(Bezier, BoundsMatchDenseSampling)
{
    Random random{1};
    for (int n = 0; n < 200; ++n)
    {
        QuadraticBezier2 q{random.NextPoint2(), random.NextPoint2(), random.NextPoint2()};
        Box2 qb = q.CalcBounds();
        CubicBezier2 c{random.NextPoint2(), random.NextPoint2(), random.NextPoint2(), random.NextPoint2()};
        Box2 cb = c.CalcBounds();
        QuadraticBezier3 q3{random.NextPoint3(), random.NextPoint3(), random.NextPoint3()};
        Box3 q3b = q3.CalcBounds();
        CubicBezier3 c3{random.NextPoint3(), random.NextPoint3(), random.NextPoint3(), random.NextPoint3()};
        Box3 c3b = c3.CalcBounds();
        double v[4];
        for (int axis = 0; axis < 3; ++axis)
        {
            if (axis < 2)
            {
                Coordinates2(&q.p0, 3, axis, v);
                ExpectRange(v, 2, axis == 0 ? qb.min.x : qb.min.y, axis == 0 ? qb.max.x : qb.max.y);
                Interval extent = axis == 0 ? q.CalcExtentX() : q.CalcExtentY();
                EXPECT_EQ(extent.min, axis == 0 ? qb.min.x : qb.min.y);
                EXPECT_EQ(extent.max, axis == 0 ? qb.max.x : qb.max.y);
                Coordinates2(&c.p0, 4, axis, v);
                ExpectRange(v, 3, axis == 0 ? cb.min.x : cb.min.y, axis == 0 ? cb.max.x : cb.max.y);
            }
            const float q3lo[3] = {q3b.min.x, q3b.min.y, q3b.min.z};
            const float q3hi[3] = {q3b.max.x, q3b.max.y, q3b.max.z};
            Coordinates3(&q3.p0, 3, axis, v);
            ExpectRange(v, 2, q3lo[axis], q3hi[axis]);
            const float c3lo[3] = {c3b.min.x, c3b.min.y, c3b.min.z};
            const float c3hi[3] = {c3b.max.x, c3b.max.y, c3b.max.z};
            Coordinates3(&c3.p0, 4, axis, v);
            ExpectRange(v, 3, c3lo[axis], c3hi[axis]);
        }
    }
}

// The batched bounds give the bits of CalcBounds for every curve, odd counts included: random
// curves, curves built from special values (signed zeros, the smallest normal float and a
// subnormal, huge values, infinities, NaN), straight and degenerate ones.
TEST(Bezier, BatchedBoundsMatchOneAtATime)
{
    const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, FLT_MIN, FLT_MIN / 8.0f, 1e-30f, 1e30f, FLT_MAX, -FLT_MAX,
        INFINITY, -INFINITY, NAN, 0.5f, 2.0f};
    const int specialCount = int(sizeof(special) / sizeof(special[0]));
    Random random{7};
    std::vector<QuadraticBezier2> curves;
    for (int n = 0; n < 4000; ++n)
    {
        QuadraticBezier2 q{random.NextPoint2(), random.NextPoint2(), random.NextPoint2()};
        float* coordinates = &q.p0.x;
        switch (n % 4)
        {
        case 0: // random
            break;
        case 1: // some coordinates special
            for (int k = 0; k < 6; ++k)
                if (random.Next(0, 1) < 0.4f)
                    coordinates[k] = special[int(random.Next(0, float(specialCount))) % specialCount];
            break;
        case 2: // straight, or p1 on p0
            if (n % 8 == 2)
                q.p1 = q.p2;
            else
                q.p1 = q.p0;
            break;
        default: // p1 almost halfway: the denominator a - 2b + c nearly vanishes
            q.p1 = Point2((q.p0.x + q.p2.x) * 0.5f, (q.p0.y + q.p2.y) * 0.5f);
            q.p1.x = std::nextafter(q.p1.x, n % 8 == 3 ? INFINITY : -INFINITY);
            break;
        }
        curves.push_back(q);
    }
    // Denominators of exactly +-FLT_MIN with the parameter 1/2: the guard drops the extremum.
    curves.push_back({Point2(0.0f, 0.0f), Point2(-FLT_MIN / 2.0f, FLT_MIN / 2.0f), Point2(0.0f, 0.0f)});
    curves.push_back({Point2(0.0f, 1.0f), Point2(FLT_MIN, 1.0f - FLT_MIN), Point2(FLT_MIN * 2.0f, 1.0f)});
    for (int count : {int(curves.size()), int(curves.size()) - 1, 1, 0})
    {
        std::vector<Box2> bounds(curves.size() + 1, Box2(1.0f, 2.0f, 3.0f, 4.0f));
        CalcQuadraticBounds(count, curves.data(), bounds.data());
        for (int i = 0; i < count; ++i)
        {
            Box2 expected = curves[i].CalcBounds();
            ASSERT_EQ(std::memcmp(&bounds[i], &expected, sizeof(Box2)), 0) << "curve " << i;
        }
        // Nothing past the count is written.
        EXPECT_EQ(bounds[size_t(count)].min.x, 1.0f);
        EXPECT_EQ(bounds[size_t(count)].max.y, 4.0f);
    }
}

TEST(Bezier, ExtentAlongADirection)
{
    Random random{2};
    for (int n = 0; n < 200; ++n)
    {
        QuadraticBezier2 q{random.NextPoint2(), random.NextPoint2(), random.NextPoint2()};
        Vector2 direction(random.Next(-1, 1), random.Next(-1, 1));
        double v[3] = {Dot(Vector2(q.p0), direction), Dot(Vector2(q.p1), direction),
            Dot(Vector2(q.p2), direction)};
        Interval extent = q.CalcExtent(direction);
        ExpectRange(v, 2, extent.min, extent.max);

        // The extreme point is where the projection is stationary: the interior extremum
        // when there is one.
        double d = v[0] - 2 * v[1] + v[2];
        if (std::fabs(d) < 0.5)
            continue;
        double t = (v[0] - v[1]) / d;
        Point2 extreme = q.CalcExtremePoint(direction);
        double x[3];
        double y[3];
        Coordinates2(&q.p0, 3, 0, x);
        Coordinates2(&q.p0, 3, 1, y);
        EXPECT_NEAR(extreme.x, PointAt(x, 2, t), 1e-4);
        EXPECT_NEAR(extreme.y, PointAt(y, 2, t), 1e-4);
        if (t > 0 && t < 1)
        {
            double projection = Dot(Vector2(extreme), direction);
            EXPECT_TRUE(std::fabs(projection - extent.min) < 1e-4 || std::fabs(projection - extent.max) < 1e-4);
        }
    }
}

TEST(Bezier, ExtentEdgeCases)
{
    // Extremum strictly inside: x of (0, 0), (2, 1), (0, 2) peaks at t = 1/2 with x = 1.
    QuadraticBezier2 bulge{{0, 0}, {2, 1}, {0, 2}};
    EXPECT_EQ(bulge.CalcExtentX().min, 0);
    EXPECT_EQ(bulge.CalcExtentX().max, 1);
    // Stationary at t = 0 exactly: only the end points count.
    QuadraticBezier2 atStart{{0, 0}, {0, 1}, {3, 2}};
    EXPECT_EQ(atStart.CalcExtentX().min, 0);
    EXPECT_EQ(atStart.CalcExtentX().max, 3);
    // Stationary at t = 1 exactly.
    QuadraticBezier2 atEnd{{3, 0}, {0, 1}, {0, 2}};
    EXPECT_EQ(atEnd.CalcExtentX().min, 0);
    EXPECT_EQ(atEnd.CalcExtentX().max, 3);
    // A linear coordinate (zero second difference) and one within FLT_MIN of it.
    QuadraticBezier2 linear{{0, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(linear.CalcExtentX().min, 0);
    EXPECT_EQ(linear.CalcExtentX().max, 2);
    QuadraticBezier2 tiny{{0, 0}, {FLT_MIN * 0.25f, 1}, {FLT_MIN * 0.25f, 2}};
    EXPECT_EQ(tiny.CalcExtentX().min, 0);
    EXPECT_EQ(tiny.CalcExtentX().max, FLT_MIN * 0.25f);
    // The 3D form needs no guard: a linear coordinate gives the end points as well.
    QuadraticBezier3 straight3{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    Box3 b3 = straight3.CalcBounds();
    EXPECT_EQ(b3.min, Point3(0, 0, 0));
    EXPECT_EQ(b3.max, Point3(2, 2, 2));
    // A cubic coordinate with a vanishing quadratic term (f = 0) has one stationary point.
    CubicBezier2 oneStationary{{0, 0}, {3, 1}, {3, 2}, {0, 3}};
    Box2 cb = oneStationary.CalcBounds();
    EXPECT_EQ(cb.min.x, 0);
    EXPECT_NEAR(cb.max.x, 2.25f, 1e-6f);
}

template <class Curve, int kCount>
void ExpectSubcurve(const Curve& curve, const Curve& sub, int degree, double t0, double t1, int axes)
{
    const auto* points = &curve.p0;
    const auto* subPoints = &sub.p0;
    for (int axis = 0; axis < axes; ++axis)
    {
        double c[4];
        double s[4];
        for (int i = 0; i < kCount; ++i)
        {
            const float* p = &points[i].x;
            const float* q = &subPoints[i].x;
            c[i] = p[axis];
            s[i] = q[axis];
        }
        for (int i = 0; i <= degree; ++i)
        {
            // Control point i of the piece is the blossom with degree - i parameters t0 and i
            // parameters t1.
            double ts[3];
            for (int k = 0; k < degree; ++k)
                ts[k] = k < degree - i ? t0 : t1;
            EXPECT_NEAR(s[i], Blossom(c, degree, ts), 2e-5) << "point " << i << " axis " << axis;
        }
    }
}

TEST(Bezier, SubcurvesMatchDeCasteljau)
{
    Random random{4};
    for (int n = 0; n < 300; ++n)
    {
        float t0 = random.Next(-0.25f, 1.25f);
        float t1 = random.Next(-0.25f, 1.25f);
        if (n % 10 == 0)
            t1 = t0;
        QuadraticBezier2 q{random.NextPoint2(), random.NextPoint2(), random.NextPoint2()};
        ExpectSubcurve<QuadraticBezier2, 3>(q, q.GetSubcurve(t0, t1), 2, t0, t1, 2);
        QuadraticBezier3 q3{random.NextPoint3(), random.NextPoint3(), random.NextPoint3()};
        ExpectSubcurve<QuadraticBezier3, 3>(q3, q3.GetSubcurve(t0, t1), 2, t0, t1, 3);
        CubicBezier2 c{random.NextPoint2(), random.NextPoint2(), random.NextPoint2(), random.NextPoint2()};
        ExpectSubcurve<CubicBezier2, 4>(c, c.GetSubcurve(t0, t1), 3, t0, t1, 2);
        CubicBezier3 c3{random.NextPoint3(), random.NextPoint3(), random.NextPoint3(), random.NextPoint3()};
        ExpectSubcurve<CubicBezier3, 4>(c3, c3.GetSubcurve(t0, t1), 3, t0, t1, 3);

        double x[4];
        Coordinates3(&c3.p0, 4, 2, x);
        EXPECT_NEAR(c3.CalcPoint(t0).z, PointAt(x, 3, t0), 2e-5);
    }
}

TEST(Bezier, WholeAndReversedSubcurves)
{
    CubicBezier2 c{{1, 2}, {3, -1}, {-2, 5}, {4, 4}};
    CubicBezier2 whole = c.GetSubcurve(0, 1);
    CubicBezier2 reversed = c.GetSubcurve(1, 0);
    const Point2* original = &c.p0;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR((&whole.p0)[i].x, original[i].x, 1e-6f);
        EXPECT_NEAR((&whole.p0)[i].y, original[i].y, 1e-6f);
        EXPECT_NEAR((&reversed.p0)[i].x, original[3 - i].x, 1e-6f);
        EXPECT_NEAR((&reversed.p0)[i].y, original[3 - i].y, 1e-6f);
    }
    QuadraticBezier2 q{{1, 2}, {3, -1}, {-2, 5}};
    QuadraticBezier2 qReversed = q.GetSubcurve(1, 0);
    EXPECT_EQ(qReversed.p0, q.p2);
    EXPECT_EQ(qReversed.p1, q.p1);
    EXPECT_EQ(qReversed.p2, q.p0);
    EXPECT_EQ(q.GetSubcurve(0, 1).p1, q.p1);
}

TEST(Bezier, SpeedAndLength)
{
    // A straight segment stored with its control point on its end point: linear speed, so the
    // two-point quadrature is exact.
    QuadraticBezier2 straight{{1, 1}, {4, 5}, {4, 5}};
    EXPECT_NEAR(straight.CalcLength(0, 1), 5.0f, 5e-6f);
    EXPECT_NEAR(straight.CalcSpeed(0), 10.0f, 1e-5f);
    EXPECT_NEAR(straight.CalcSpeed(1), 0.0f, 1e-6f);

    Random random{5};
    for (int n = 0; n < 100; ++n)
    {
        QuadraticBezier2 q{random.NextPoint2(), random.NextPoint2(), random.NextPoint2()};
        double x[3];
        double y[3];
        Coordinates2(&q.p0, 3, 0, x);
        Coordinates2(&q.p0, 3, 1, y);
        float t = random.Next(0, 1);
        double dx = 2 * ((1 - t) * (x[1] - x[0]) + t * (x[2] - x[1]));
        double dy = 2 * ((1 - t) * (y[1] - y[0]) + t * (y[2] - y[1]));
        EXPECT_NEAR(q.CalcSpeed(t), std::hypot(dx, dy), 1e-5 * std::hypot(dx, dy) + 1e-6);

        // Summed over 64 pieces the quadrature converges on the arc length, measured as a
        // dense polyline in double.
        double polyline = 0;
        double px = x[0];
        double py = y[0];
        for (int i = 1; i <= 20000; ++i)
        {
            double nx = PointAt(x, 2, i / 20000.0);
            double ny = PointAt(y, 2, i / 20000.0);
            polyline += std::hypot(nx - px, ny - py);
            px = nx;
            py = ny;
        }
        double summed = 0;
        for (int i = 0; i < 64; ++i)
            summed += q.CalcLength(i / 64.0f, (i + 1) / 64.0f);
        EXPECT_NEAR(summed, polyline, 1e-4 * polyline + 1e-5);
    }
}

} // namespace
} // namespace Vorn
