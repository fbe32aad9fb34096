// The exact coverage oracle checked against polygon clipping and closed-form areas.
#include "support/CoverageOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace Vorn
{
namespace
{

using namespace Test;

struct P
{
    double x, y;
};

double Area(const std::vector<P>& polygon)
{
    double sum = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const P& a = polygon[i];
        const P& b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return 0.5 * sum;
}

// Sutherland-Hodgman: the part of subject inside the counter-clockwise convex polygon clip.
std::vector<P> Clip(const std::vector<P>& subject, const std::vector<P>& clip)
{
    std::vector<P> out = subject;
    for (size_t e = 0; e < clip.size() && !out.empty(); ++e)
    {
        P a = clip[e];
        P b = clip[(e + 1) % clip.size()];
        auto side = [&](const P& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        std::vector<P> in = out;
        out.clear();
        for (size_t i = 0; i < in.size(); ++i)
        {
            P cur = in[i];
            P next = in[(i + 1) % in.size()];
            double sc = side(cur);
            double sn = side(next);
            if (sc >= 0.0)
                out.push_back(cur);
            if ((sc >= 0.0) != (sn >= 0.0))
            {
                double t = sc / (sc - sn);
                out.push_back({cur.x + t * (next.x - cur.x), cur.y + t * (next.y - cur.y)});
            }
        }
    }
    return out;
}

// A random convex polygon: points on an ellipse at sorted random angles, counter-clockwise.
std::vector<P> RandomConvex(std::mt19937& random, double cx, double cy, double r)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int n = 3 + int(unit(random) * 6);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(unit(random) * 6.283185307179586);
    std::sort(angles.begin(), angles.end());
    double rx = r * (0.5 + unit(random));
    double ry = r * (0.5 + unit(random));
    std::vector<P> polygon;
    for (double a : angles)
        polygon.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    return polygon;
}

void AppendPolygon(const std::vector<P>& polygon, bool reversed, std::vector<OracleCurve>* curves)
{
    size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
    {
        P a = reversed ? polygon[n - 1 - i] : polygon[i];
        P b = reversed ? polygon[(2 * n - 2 - i) % n] : polygon[(i + 1) % n];
        // The control point anywhere on the segment: here a third of the way.
        curves->push_back({{a.x, (2.0 * a.x + b.x) / 3.0, b.x}, {a.y, (2.0 * a.y + b.y) / 3.0, b.y}});
    }
}

std::vector<P> PixelSquare(int i, int j)
{
    return {{double(i), double(j)}, {i + 1.0, double(j)}, {i + 1.0, j + 1.0}, {double(i), j + 1.0}};
}

double ClippedArea(const std::vector<P>& polygon, int i, int j)
{
    return std::fabs(Area(Clip(polygon, PixelSquare(i, j))));
}

TEST(CoverageOracle, ConvexPolygonsMatchClipping)
{
    std::mt19937 random(7);
    const int size = 12;
    for (int trial = 0; trial < 40; ++trial)
    {
        std::vector<P> polygon = RandomConvex(random, 6.0, 6.0, 4.5);
        std::vector<OracleCurve> curves;
        AppendPolygon(polygon, trial % 2 == 1, &curves);
        std::vector<double> coverage = ExactCoverage(curves, size, size, FillRule::kNonZero);
        for (int j = 0; j < size; ++j)
        {
            for (int i = 0; i < size; ++i)
                ASSERT_NEAR(coverage[size_t(j * size + i)], ClippedArea(polygon, i, j), 1e-9) << trial;
        }
    }
}

// Two overlapping convex polygons: under nonzero the union when they run the same way and the
// symmetric difference when they run opposite ways; under even-odd always the symmetric
// difference.
TEST(CoverageOracle, OverlapsFollowTheFillRule)
{
    std::mt19937 random(11);
    const int size = 12;
    for (int trial = 0; trial < 30; ++trial)
    {
        std::vector<P> a = RandomConvex(random, 5.0, 5.5, 4.0);
        std::vector<P> b = RandomConvex(random, 7.0, 6.5, 4.0);
        bool opposite = trial % 2 == 1;
        std::vector<OracleCurve> curves;
        AppendPolygon(a, false, &curves);
        AppendPolygon(b, opposite, &curves);
        std::vector<double> nonzero = ExactCoverage(curves, size, size, FillRule::kNonZero);
        std::vector<double> evenOdd = ExactCoverage(curves, size, size, FillRule::kEvenOdd);
        std::vector<P> both = Clip(a, b);
        for (int j = 0; j < size; ++j)
        {
            for (int i = 0; i < size; ++i)
            {
                double areaA = ClippedArea(a, i, j);
                double areaB = ClippedArea(b, i, j);
                double shared = both.empty() ? 0.0 : ClippedArea(both, i, j);
                double symmetric = areaA + areaB - 2.0 * shared;
                size_t k = size_t(j * size + i);
                ASSERT_NEAR(evenOdd[k], symmetric, 1e-9) << trial;
                ASSERT_NEAR(nonzero[k], opposite ? symmetric : areaA + areaB - shared, 1e-9) << trial;
            }
        }
    }
}

// A disc of quadratic arcs: the areas sum to the polygon of its end points plus each arc's
// parabolic segment, two thirds of its control triangle.
TEST(CoverageOracle, CurvedOutlineAreaSumsToTheClosedForm)
{
    const double cx = 9.3, cy = 8.7, r = 6.6;
    const int n = 7;
    std::vector<OracleCurve> curves;
    std::vector<P> ends;
    double segments = 0.0;
    for (int k = 0; k < n; ++k)
    {
        double a = 6.283185307179586 * k / n;
        double b = 6.283185307179586 * (k + 1) / n;
        double m = 0.5 * (a + b);
        double reach = r / std::cos(0.5 * (b - a));
        P p0 = {cx + r * std::cos(a), cy + r * std::sin(a)};
        P p1 = {cx + reach * std::cos(m), cy + reach * std::sin(m)};
        P p2 = {cx + r * std::cos(b), cy + r * std::sin(b)};
        curves.push_back({{p0.x, p1.x, p2.x}, {p0.y, p1.y, p2.y}});
        ends.push_back(p0);
        segments += 2.0 / 3.0 * std::fabs(Area({p0, p1, p2}));
    }
    std::vector<double> coverage = ExactCoverage(curves, 20, 20, FillRule::kNonZero);
    double sum = 0.0;
    for (double c : coverage)
    {
        EXPECT_GE(c, -1e-12);
        EXPECT_LE(c, 1.0 + 1e-12);
        sum += c;
    }
    EXPECT_NEAR(sum, std::fabs(Area(ends)) + segments, 1e-9);
    // The pixel at the centre is wholly inside; one outside the disc's box is empty.
    EXPECT_NEAR(coverage[8 * 20 + 9], 1.0, 1e-12);
    EXPECT_EQ(coverage[0], 0.0);
}

} // namespace
} // namespace Vorn
