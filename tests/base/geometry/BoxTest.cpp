/*
 * Checks the axis-aligned boxes Box2 and Box3: an inverted box, with min above max, that contains
 * nothing and gives way to whatever is joined to it; intersection, inclusive containment and
 * overlap; bounds from point lists; bounds of a box mapped by an Affine3; the corners that
 * maximise and minimise a projection; and exclusion of a point or segment by a box grown or shrunk
 * by a margin. Random cases are compared with the same quantities computed in double.
 */
#include "base/geometry/Box.h"

#include "base/math/Affine3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Vorn
{
namespace
{

// Infinite bounds make an inverted box that any included point or united box replaces.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Deterministic uniform numbers in [lo, hi).
struct Random
{
    uint32_t state;
    // A linear congruential step; the top 24 bits divided by 2^24 give a fraction below 1 that is
    // scaled onto the range.
    float Next(float lo, float hi)
    {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / 16777216.0f;
    }
};

// Compares each bound with exact equality, so the results checked must carry no rounding.
void ExpectBox(const Box2& box, float xmin, float ymin, float xmax, float ymax)
{
    EXPECT_EQ(box.min.x, xmin);
    EXPECT_EQ(box.min.y, ymin);
    EXPECT_EQ(box.max.x, xmax);
    EXPECT_EQ(box.max.y, ymax);
}

TEST(Box, InvertedBoxGivesWay)
{
    // With min at +inf and max at -inf no point passes containment, and including (2, -3) makes
    // both corners that point.
    Box2 box(kInf, kInf, -kInf, -kInf);
    EXPECT_FALSE(box.Contains(Point2(0, 0)));
    box.Include(Point2(2, -3));
    ExpectBox(box, 2, -3, 2, -3);
    box.Include(Point2(-1, 5));
    ExpectBox(box, -1, -3, 2, 5);

    Box2 other(1, 2, 3, 4);
    ExpectBox(Union(Box2(kInf, kInf, -kInf, -kInf), other), 1, 2, 3, 4);
    // x min becomes -FLT_MAX, y min 0 and y max FLT_MAX, while x max stays 3.
    ExpectBox(Union(other, Box2(-FLT_MAX, 0, 0, FLT_MAX)), -FLT_MAX, 0, 3, FLT_MAX);
    Box2 grown = other;
    // An inverted box with finite FLT_MAX bounds also leaves the box unchanged, so giving way does
    // not depend on infinities.
    grown.Union(Box2(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX));
    ExpectBox(grown, 1, 2, 3, 4);
}

TEST(Box, IntersectionContainmentAndOverlap)
{
    Box2 a(0, 0, 2, 2);
    Box2 disjoint = a;
    // Disjoint boxes leave min above max (3 against 2 on x), and such a box contains no point of
    // either box nor any between them.
    disjoint.Intersect(Box2(3, 3, 4, 4));
    EXPECT_GT(disjoint.min.x, disjoint.max.x);
    for (Point2 p : {Point2(0, 0), Point2(3, 3), Point2(2.5f, 2.5f), Point2(4, 4)})
        EXPECT_FALSE(disjoint.Contains(p));
    Box2 overlap = a;
    // Each bound takes the inner of the two: x from 1 to 2, y from 0 to 1.5.
    overlap.Intersect(Box2(1, -1, 5, 1.5f));
    ExpectBox(overlap, 1, 0, 2, 1.5f);

    // Touching boxes overlap; points on an edge are inside.
    EXPECT_TRUE(a.Overlaps(Box2(2, 0, 3, 1)));
    EXPECT_TRUE(a.Overlaps(Box2(2, 2, 3, 3)));
    // A gap of 0.001 beyond the right edge or below the bottom edge is enough to separate.
    EXPECT_FALSE(a.Overlaps(Box2(2.001f, 0, 3, 1)));
    EXPECT_FALSE(a.Overlaps(Box2(0, -1, 2, -0.001f)));
    EXPECT_TRUE(a.Contains(Point2(2, 1)));
    EXPECT_TRUE(a.Contains(Point2(0, 0)));
    EXPECT_FALSE(a.Contains(Point2(2.001f, 1)));
    EXPECT_TRUE(a.Contains(Box2(0, 0, 2, 2)));
    EXPECT_TRUE(a.Contains(Box2(0.5f, 0.5f, 1, 2)));
    EXPECT_FALSE(a.Contains(Box2(0.5f, 0.5f, 1, 2.5f)));

    // The 3D forms keep the same inclusive edges on all three axes; a box reaching 0.5 past the
    // top in z is not contained.
    Box3 cube({0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(cube.Overlaps(Box3({1, 1, 1}, {2, 2, 2})));
    EXPECT_FALSE(cube.Overlaps(Box3({0, 0, 1.5f}, {1, 1, 2})));
    EXPECT_TRUE(cube.Contains(Point3(1, 0, 0.5f)));
    EXPECT_FALSE(cube.Contains(Point3(1, 0, -0.5f)));
    EXPECT_TRUE(cube.Contains(Box3({0, 0.5f, 0}, {1, 1, 0.5f})));
    EXPECT_FALSE(cube.Contains(Box3({0, 0.5f, 0}, {1, 1, 1.5f})));
}

TEST(Box, SetBoundsFromPoints)
{
    const Point2 one[1] = {{3, 4}};
    Box2 box;
    box.SetBounds(1, one);
    ExpectBox(box, 3, 4, 3, 4);
    // The form taking a first point includes it ahead of the listed ones, so a count of zero with
    // no array gives the box of that point alone.
    box.SetBounds(Point2(-1, 7), 0, nullptr);
    ExpectBox(box, -1, 7, -1, 7);
    const Point2 many[3] = {{3, 4}, {-2, 9}, {0, -5}};
    box.SetBounds(3, many);
    ExpectBox(box, -2, -5, 3, 9);
    box.SetBounds(Point2(10, 0), 3, many);
    ExpectBox(box, -2, -5, 10, 9);

    const Point3 points[3] = {{1, 2, 3}, {-1, 5, 0}, {4, -2, 8}};
    Box3 box3;
    box3.SetBounds(3, points);
    EXPECT_EQ(box3.min, Point3(-1, -2, 0));
    EXPECT_EQ(box3.max, Point3(4, 5, 8));
    // With count 1 only the first point (1, 2, 3) joins (0, 0, 9), giving min (0, 0, 3) and max
    // (1, 2, 9).
    box3.SetBounds(Point3(0, 0, 9), 1, points);
    EXPECT_EQ(box3.min, Point3(0, 0, 3));
    EXPECT_EQ(box3.max, Point3(1, 2, 9));
}

TEST(Box, TransformBoundsTheMappedCorners)
{
    // A 45 degree rotation of the unit box gives the box of the rotated square.
    const float h = std::sqrt(0.5f);
    // Entries run row by row, four per row with the translation last, as the loop below reads
    // them: x' = h x - h y and y' = h x + h y, so corners (0,0), (1,0), (0,1), (1,1) go to (0,0),
    // (h,h), (-h,h), (0,2h).
    Affine3 rotation(h, -h, 0, 0, h, h, 0, 0, 0, 0, 1, 0);
    Box2 rotated = Transform(Box2(0, 0, 1, 1), rotation);
    EXPECT_NEAR(rotated.min.x, -h, 1e-6f);
    EXPECT_NEAR(rotated.max.x, h, 1e-6f);
    EXPECT_NEAR(rotated.min.y, 0, 1e-6f);
    EXPECT_NEAR(rotated.max.y, 2 * h, 1e-6f);

    // Random transforms against the corners mapped in double precision.
    Random random{7};
    for (int n = 0; n < 200; ++n)
    {
        float e[12];
        for (float& entry : e)
            entry = random.Next(-3, 3);
        Affine3 m(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9], e[10], e[11]);
        Point3 lo(random.Next(-2, 0), random.Next(-2, 0), random.Next(-2, 0));
        Point3 hi(random.Next(0, 2), random.Next(0, 2), random.Next(0, 2));
        // Sentinels far beyond any value reachable from entries and corners under 3 in size.
        double expectedLo[3] = {1e30, 1e30, 1e30};
        double expectedHi[3] = {-1e30, -1e30, -1e30};
        for (int c = 0; c < 8; ++c)
        {
            // Bits 0, 1 and 2 of c choose hi or lo on x, y and z, covering all eight corners.
            double p[3] = {(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z};
            for (int row = 0; row < 3; ++row)
            {
                double v = e[row * 4] * p[0] + e[row * 4 + 1] * p[1] + e[row * 4 + 2] * p[2] + e[row * 4 + 3];
                expectedLo[row] = std::min(expectedLo[row], v);
                expectedHi[row] = std::max(expectedHi[row], v);
            }
        }
        Box3 box3 = Transform(Box3(lo, hi), m);
        const float got[6] = {box3.min.x, box3.min.y, box3.min.z, box3.max.x, box3.max.y, box3.max.z};
        for (int row = 0; row < 3; ++row)
        {
            EXPECT_NEAR(got[row], expectedLo[row], 1e-5);
            EXPECT_NEAR(got[row + 3], expectedHi[row], 1e-5);
        }
        // The 2D form uses the x and y rows and ignores z.
        Box2 box2 = Transform(Box2(lo.x, lo.y, hi.x, hi.y), m);
        for (int row = 0; row < 2; ++row)
        {
            double low = 1e30;
            double high = -1e30;
            for (int c = 0; c < 4; ++c)
            {
                // Only columns 0, 1 and 3 of each row enter, since the 2D box has no z.
                double v = e[row * 4] * ((c & 1) ? hi.x : lo.x) + e[row * 4 + 1] * ((c & 2) ? hi.y : lo.y)
                    + e[row * 4 + 3];
                low = std::min(low, v);
                high = std::max(high, v);
            }
            EXPECT_NEAR(row == 0 ? box2.min.x : box2.min.y, low, 1e-5);
            EXPECT_NEAR(row == 0 ? box2.max.x : box2.max.y, high, 1e-5);
        }
    }
}

TEST(Box, ExtremeCornersMaximiseAndMinimiseTheProjection)
{
    Box3 box({-1, 0, 2}, {1, 3, 5});
    // For direction (-1, 0, 2) and margin 0.5: x is negative so it takes -1 - 0.5 = -1.5, y is
    // zero so 3 + 0.5 = 3.5, z is positive so 5 + 0.5 = 5.5.
    Point3 far = box.CalcFarthestCorner(Vector3(-1, 0, 2), 0.5f);
    // A zero component takes max + margin.
    EXPECT_EQ(far, Point3(-1.5f, 3.5f, 5.5f));
    Point3 corners[2];
    box.CalcExtremeCorners(Vector3(-1, 0, 2), 0.5f, corners);
    EXPECT_EQ(corners[0], far);
    // The near corner takes the opposite side on each axis: 1 + 0.5, 0 - 0.5 and 2 - 0.5.
    EXPECT_EQ(corners[1], Point3(1.5f, -0.5f, 1.5f));

    Random random{11};
    for (int n = 0; n < 500; ++n)
    {
        Vector3 d(random.Next(-1, 1), random.Next(-1, 1), random.Next(-1, 1));
        // Negative margins shrink the box; the corners compared below are moved by the same
        // margin.
        float margin = random.Next(-0.2f, 0.5f);
        box.CalcExtremeCorners(d, margin, corners);
        double farDot = Dot(Vector3(corners[0]), d);
        double nearDot = Dot(Vector3(corners[1]), d);
        for (int c = 0; c < 8; ++c)
        {
            Point3 corner((c & 1) ? box.max.x + margin : box.min.x - margin,
                (c & 2) ? box.max.y + margin : box.min.y - margin,
                (c & 4) ? box.max.z + margin : box.min.z - margin);
            double dot = Dot(Vector3(corner), d);
            // No grown corner projects beyond corners[0] or below corners[1], allowing 1e-5 for
            // float rounding.
            EXPECT_LE(dot, farDot + 1e-5);
            EXPECT_GE(dot, nearDot - 1e-5);
        }
    }
}

TEST(Box, ExcludesPointOnGrownFaces)
{
    Box3 box({0, 0, 0}, {1, 1, 1});
    // A point on a face is not excluded; x 1.25 is excluded until a margin of 0.25 grows the face
    // out to it.
    EXPECT_FALSE(box.ExcludesPoint(Point3(1, 0.5f, 0.5f), 0));
    EXPECT_TRUE(box.ExcludesPoint(Point3(1.25f, 0.5f, 0.5f), 0));
    EXPECT_FALSE(box.ExcludesPoint(Point3(1.25f, 0.5f, 0.5f), 0.25f));
    // A margin of -0.1 pulls the top face down to 0.9, so z 0.95 is excluded and 0.85 is not.
    EXPECT_TRUE(box.ExcludesPoint(Point3(0.5f, 0.5f, 0.95f), -0.1f));
    EXPECT_FALSE(box.ExcludesPoint(Point3(0.5f, 0.5f, 0.85f), -0.1f));
    EXPECT_TRUE(box.ExcludesPoint(Point3(0.5f, -0.01f, 0.5f), 0));
}

// Segment against the grown box by the slab method in double: true when disjoint. gap receives
// how far the overlap of the parameter ranges is from changing, so nearly touching cases can be
// left out of the comparison.
bool SlabExcludes(const Box3& box, const Point3& a, const Point3& b, double margin, double& gap)
{
    double lo[3] = {box.min.x - margin, box.min.y - margin, box.min.z - margin};
    double hi[3] = {box.max.x + margin, box.max.y + margin, box.max.z + margin};
    double pa[3] = {a.x, a.y, a.z};
    double pb[3] = {b.x, b.y, b.z};
    // enter and leave start at the segment's ends, so the parameter overlap is clipped to [0, 1].
    double enter = 0;
    double leave = 1;
    for (int k = 0; k < 3; ++k)
    {
        double d = pb[k] - pa[k];
        // A segment almost parallel to this axis is decided by its coordinate alone: outside the
        // slab means disjoint, with gap the distance to the nearer plane.
        if (std::fabs(d) < 1e-12)
        {
            if (pa[k] < lo[k] || pa[k] > hi[k])
            {
                gap = std::min(std::fabs(pa[k] - lo[k]), std::fabs(pa[k] - hi[k]));
                return true;
            }
            continue;
        }
        double t0 = (lo[k] - pa[k]) / d;
        double t1 = (hi[k] - pa[k]) / d;
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    }
    // gap is the width of the overlap, or of the miss, between entering and leaving.
    gap = std::fabs(leave - enter);
    return enter > leave;
}

TEST(Box, ExcludesSegmentListedCases)
{
    Box3 box({0, 0, 0}, {1, 1, 1});
    // Crossing with both ends outside on opposite sides.
    EXPECT_FALSE(box.ExcludesSegment(Point3(-1, 0.5f, 0.5f), Point3(2, 0.5f, 0.5f), 0));
    EXPECT_FALSE(box.ExcludesSegment(Point3(0.5f, 0.5f, -3), Point3(0.5f, 0.5f, 3), 0));
    // Diagonally beside a corner.
    EXPECT_TRUE(box.ExcludesSegment(Point3(0.5f, 1.8f, 0.5f), Point3(1.8f, 0.5f, 0.5f), 0));
    // The same segment meets the box grown by a margin.
    EXPECT_FALSE(box.ExcludesSegment(Point3(0.5f, 1.8f, 0.5f), Point3(1.8f, 0.5f, 0.5f), 0.2f));
    // An end inside.
    EXPECT_FALSE(box.ExcludesSegment(Point3(0.5f, 0.5f, 0.5f), Point3(5, 5, 5), 0));
    // An end exactly on the corner (1, 1, 1) counts as meeting the box.
    EXPECT_FALSE(box.ExcludesSegment(Point3(5, 5, 5), Point3(1, 1, 1), 0));
    // Wholly beyond one face.
    EXPECT_TRUE(box.ExcludesSegment(Point3(2, -1, -1), Point3(3, 2, 2), 0));
    // z 1.5 stays above the top face grown to 1.25.
    EXPECT_TRUE(box.ExcludesSegment(Point3(-1, -1, 1.5f), Point3(2, 2, 1.5f), 0.25f));
}

TEST(Box, ExcludesSegmentMatchesTheSlabMethod)
{
    Random random{3};
    Box3 box({-1, -0.5f, 0}, {1, 0.5f, 2});
    int compared = 0;
    for (int n = 0; n < 20000; ++n)
    {
        Point3 a(random.Next(-3, 3), random.Next(-3, 3), random.Next(-2, 4));
        Point3 b(random.Next(-3, 3), random.Next(-3, 3), random.Next(-2, 4));
        float margin = random.Next(-0.25f, 0.5f);
        double gap = 0;
        bool expected = SlabExcludes(box, a, b, margin, gap);
        // Cases within 1e-4 of flipping are skipped, since float and double arithmetic may decide
        // them differently.
        if (gap < 1e-4)
            continue;
        ++compared;
        ASSERT_EQ(box.ExcludesSegment(a, b, margin), expected)
            << a.x << "," << a.y << "," << a.z << " " << b.x << "," << b.y << "," << b.z << " " << margin;
    }
    // Requiring over 19000 comparisons keeps the skipped near-ties a small share of the cases.
    EXPECT_GT(compared, 19000);
}

} // namespace
} // namespace Vorn
