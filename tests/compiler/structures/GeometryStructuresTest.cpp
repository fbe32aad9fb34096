/*
 * Checks that each geometry structure parsed from Morvel text becomes a list of quadratic Bézier
 * curves grouped into contours. ResolveGeometry parses a document and returns its first top-level
 * geometry node. The tests then read that node's curves, contours and boundingBox, and call
 * NormalizeToUnitSquare. Straight segments appear as quadratics whose control point sits on the
 * end point, so they can be matched exactly against integer tables. Cubic paths, rounded
 * rectangles, circles and normalisation are checked by properties and tolerances rather than full
 * tables.
 */
#include "compiler/morvel/MorvelTestSupport.h"

#include "compiler/structures/GeometryStructure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vorn
{
namespace
{

// Expected quadratic: start (x0, y0), control (x1, y1), end (x2, y2), compared exactly with the
// produced float points.
struct Curve
{
    float x0, y0, x1, y1, x2, y2;
};

// Expected contour: how many consecutive curves it owns, whether the data closed it, and whether a
// segment back to the start was added to an open contour.
struct Contour
{
    int32_t curveCount;
    bool closed;
    bool implicitClose;
};

// Parses and resolves the text, recording a failure without stopping, then scans only the root's
// direct children for the first node whose baseType is geometry. Returns null when there is none;
// every caller turns that into a fatal assertion.
GeometryStructureBase* ResolveGeometry(MorvelDocument& document, const char* text)
{
    EXPECT_EQ(document.ParseText(text), kResultOkay) << text;
    for (StructureNode* node = document.root.GetFirstChild(); node; node = node->GetNextSibling())
    {
        if (node->baseType == kBaseTypeGeometry)
            return static_cast<GeometryStructureBase*>(node);
    }
    return nullptr;
}

// The curves and contours each geometry makes of its data, straight segments with the control
// point on the end point.
TEST(GeometryStructures, CurvesAndContours)
{
    // Lines, polygons and rects in the cases below. A Line of n points gives n-1 segments and uses
    // only its first float[2]. The four-point Line ends at (5,0), away from its start, so it gets
    // a closing (5,0)->(0,0) flagged implicitClose. A Line ending on its start, or having two
    // points, gets none. A repeated point stays a zero-length curve in a Line, but a Polygon drops
    // it. A two-point Polygon, a one-point Line and an empty Rect give no contour. Three equal
    // Polygon points give one closed, empty contour.
    struct Case
    {
        const char* text;
        // Expected curves in output order; an empty vector means the geometry yields no curves.
        std::vector<Curve> curves;
        // Expected contours in order; each one's curveCount takes that many curves from the list
        // above.
        std::vector<Contour> contours;
    };
    // In paths, M opens an open contour and Z a closed one, and a leading L starts from the
    // origin. H{5,3} runs horizontally to x=5, then to (5,3); V goes vertically first. T mirrors
    // the previous Q control through the current point: after Q{1,1},{2,0}, its control is (3,-1).
    // After a straight L, T's control sits on the current point (2,0). M{0,0},L{0,0} yields
    // nothing, and an empty float[2]* adds no contour.
    const Case cases[] = {
        {"Line {float[2] {{0, 0}, {3, 4}}}", {{0, 0, 3, 4, 3, 4}}, {{1, false, false}}},
        {"Line {float[2] {{0, 0}, {3, 4}, {0, 0}}}", {{0, 0, 3, 4, 3, 4}, {3, 4, 0, 0, 0, 0}}, {{2, false, false}}},
        {"Line {float[2] {{0, 0}, {3, 4}, {3, 4}, {5, 0}}}",
         {{0, 0, 3, 4, 3, 4}, {3, 4, 3, 4, 3, 4}, {3, 4, 5, 0, 5, 0}, {5, 0, 0, 0, 0, 0}},
         {{4, false, true}}},
        {"Line {float[2] {{0, 0}}}", {}, {}},
        {"Line {float[2] {{0, 0}, {3, 4}} float[2] {{9, 9}, {8, 8}}}", {{0, 0, 3, 4, 3, 4}}, {{1, false, false}}},
        {"Polygon {float[2] {{0, 0}, {0, 0}, {1, 0}, {1, 1}}}",
         {{0, 0, 1, 0, 1, 0}, {1, 0, 1, 1, 1, 1}, {1, 1, 0, 0, 0, 0}},
         {{3, true, false}}},
        {"Polygon {float[2] {{0, 0}, {1, 0}, {0, 0}}}", {{0, 0, 1, 0, 1, 0}, {1, 0, 0, 0, 0, 0}}, {{2, true, false}}},
        {"Polygon {float[2] {{2, 2}, {2, 2}, {2, 2}}}", {}, {{0, true, false}}},
        {"Polygon {float[2] {{0, 0}, {1, 1}}}", {}, {}},
        {"Rect {float[2] {{4, 3}, {1, 1}}}",
         {{1, 1, 4, 1, 4, 1}, {4, 1, 4, 3, 4, 3}, {4, 3, 1, 3, 1, 3}, {1, 3, 1, 1, 1, 1}},
         {{4, true, false}}},
        {"Rect {Radius {float {-2}} float[2] {{1, 1}, {4, 3}}}",
         {{1, 1, 4, 1, 4, 1}, {4, 1, 4, 3, 4, 3}, {4, 3, 1, 3, 1, 3}, {1, 3, 1, 1, 1, 1}},
         {{4, true, false}}},
        {"Rect {}", {}, {}},
        // Paths.
        {"Path {float[2]* {M{0, 0}, L{10, 0}, L{10, 10}}}",
         {{0, 0, 10, 0, 10, 0}, {10, 0, 10, 10, 10, 10}, {10, 10, 0, 0, 0, 0}},
         {{3, false, true}}},
        {"Path {float[2]* {Z{0, 0}, L{10, 0}, L{10, 10}}}",
         {{0, 0, 10, 0, 10, 0}, {10, 0, 10, 10, 10, 10}, {10, 10, 0, 0, 0, 0}},
         {{3, true, false}}},
        {"Path {float[2]* {Z{0, 0}, L{10, 0}, L{0, 0}}}", {{0, 0, 10, 0, 10, 0}, {10, 0, 0, 0, 0, 0}}, {{2, true, false}}},
        {"Path {float[2]* {M{0, 0}, L{0, 0}}}", {}, {}},
        {"Path {float[2]* {L{5, 5}}}", {{0, 0, 5, 5, 5, 5}, {5, 5, 0, 0, 0, 0}}, {{2, false, true}}},
        {"Path {float[2]* {M{0, 0}, H{5, 3}}}",
         {{0, 0, 5, 0, 5, 0}, {5, 0, 5, 3, 5, 3}, {5, 3, 0, 0, 0, 0}},
         {{3, false, true}}},
        {"Path {float[2]* {M{0, 0}, V{5, 3}}}",
         {{0, 0, 0, 3, 0, 3}, {0, 3, 5, 3, 5, 3}, {5, 3, 0, 0, 0, 0}},
         {{3, false, true}}},
        {"Path {float[2]* {Z{0, 0}, H{5, 0}}}", {{0, 0, 5, 0, 5, 0}, {5, 0, 5, 0, 5, 0}, {5, 0, 0, 0, 0, 0}},
         {{3, true, false}}},
        {"Path {float[2]* {M{0, 0}, Q{1, 1}, {2, 0}, T{4, 0}}}",
         {{0, 0, 1, 1, 2, 0}, {2, 0, 3, -1, 4, 0}, {4, 0, 0, 0, 0, 0}},
         {{3, false, true}}},
        {"Path {float[2]* {M{0, 0}, Q{1, 1}, {2, 0}, T{4, 0}, T{6, 0}}}",
         {{0, 0, 1, 1, 2, 0}, {2, 0, 3, -1, 4, 0}, {4, 0, 5, 1, 6, 0}, {6, 0, 0, 0, 0, 0}},
         {{4, false, true}}},
        {"Path {float[2]* {M{0, 0}, L{2, 0}, T{4, 1}}}",
         {{0, 0, 2, 0, 2, 0}, {2, 0, 2, 0, 4, 1}, {4, 1, 0, 0, 0, 0}},
         {{3, false, true}}},
        {"Path {float[2]* {M{0, 0}, L{1, 0}} float[2]* {} float[2]* {Z{5, 5}, L{6, 5}, L{6, 6}}}",
         {{0, 0, 1, 0, 1, 0}, {1, 0, 0, 0, 0, 0}, {5, 5, 6, 5, 6, 5}, {6, 5, 6, 6, 6, 6}, {6, 6, 5, 5, 5, 5}},
         {{2, false, true}, {3, true, false}}},
    };
    // Each case gets a fresh document. Counts are asserted before indexing, so a short result
    // stops the test instead of reading past the expected vectors.
    for (const Case& c : cases)
    {
        MorvelDocument document;
        GeometryStructureBase* geometry = ResolveGeometry(document, c.text);
        ASSERT_NE(geometry, nullptr) << c.text;
        ASSERT_EQ(geometry->curves.count, int32_t(c.curves.size())) << c.text;
        for (int32_t i = 0; i < geometry->curves.count; ++i)
        {
            const QuadraticBezier2& q = geometry->curves[i];
            const Curve& e = c.curves[size_t(i)];
            // Point equality is exact; on failure the message prints the actual start, control and
            // end so the table can be compared by eye.
            EXPECT_TRUE(q.p0 == Point2(e.x0, e.y0) && q.p1 == Point2(e.x1, e.y1) && q.p2 == Point2(e.x2, e.y2))
                << c.text << " curve " << i << ": " << q.p0.x << "," << q.p0.y << " " << q.p1.x << "," << q.p1.y
                << " " << q.p2.x << "," << q.p2.y;
        }
        ASSERT_EQ(geometry->contours.count, int32_t(c.contours.size())) << c.text;
        for (int32_t i = 0; i < geometry->contours.count; ++i)
        {
            EXPECT_EQ(geometry->contours[i].curveCount, c.contours[size_t(i)].curveCount) << c.text;
            EXPECT_EQ(geometry->contours[i].closed, c.contours[size_t(i)].closed) << c.text;
            EXPECT_EQ(geometry->contours[i].implicitClose, c.contours[size_t(i)].implicitClose) << c.text;
        }
    }
}

// Euclidean distance in double, used for both the circle radius checks and the nearest-sample
// search below.
double Distance(double ax, double ay, double bx, double by)
{
    return std::hypot(ax - bx, ay - by);
}

// Cubic pieces: the quadratics start and end where the cubic does, the smooth command mirrors
// the previous control, and the chain stays within the conversion tolerance of the cubic.
TEST(GeometryStructures, PathCubics)
{
    MorvelDocument document;
    GeometryStructureBase* path =
        ResolveGeometry(document, "Path {float[2]* {M{0, 0}, C{0, 1}, {1, 1}, {1, 0}, S{2, -1}, {2, 0}}}");
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->contours.count, 1);
    const int32_t n = path->curves.count;
    ASSERT_GE(n, 3);
    // How many quadratics each cubic becomes is left to the conversion. The bounds allow from one
    // per cubic up to twelve per cubic, plus the closing segment.
    ASSERT_LE(n, 2 * 12 + 1);
    EXPECT_TRUE(path->curves[0].p0 == Point2(0.0f, 0.0f));
    EXPECT_TRUE(path->curves[n - 1].p0 == Point2(2.0f, 0.0f)); // the implicit closing segment
    EXPECT_TRUE(path->contours[0].implicitClose);

    // The S cubic begins at (1, 0); its first control is (1, 0) mirrored through (1, 1): (1, -1),
    // so the first quadratic leaves (1, 0) straight down.
    int32_t firstOfS = -1;
    // Every curve must begin where the previous one ended, so the chain is continuous. Here the
    // cubics meet only at (1,0), which marks where the S pieces start.
    for (int32_t i = 1; i < n; ++i)
    {
        if (path->curves[i].p0 == Point2(1.0f, 0.0f))
            firstOfS = i;
        EXPECT_TRUE(path->curves[i].p0 == path->curves[i - 1].p2) << i;
    }
    ASSERT_GT(firstOfS, 0);
    EXPECT_NEAR(path->curves[firstOfS].p1.x, 1.0, 1e-6);
    // A control with x = 1 and negative y means the first S quadratic leaves (1,0) with the
    // mirrored downward tangent.
    EXPECT_LT(path->curves[firstOfS].p1.y, 0.0f);

    // Every point of each cubic (in double) lies near the quadratic chain; 2^-10 of the unit
    // control box is the conversion's tolerance, twice that allows for the sampling.
    struct Cubic
    {
        double x[4], y[4];
    };
    // Control points of the C cubic and of the S cubic with its mirrored first control (1,-1),
    // kept in double for sampling.
    const Cubic cubics[2] = {{{0, 0, 1, 1}, {0, 1, 1, 0}}, {{1, 1, 2, 2}, {0, -1, -1, 0}}};
    for (const Cubic& cubic : cubics)
    {
        // 65 samples per cubic. Each is matched with its closest of 257 samples on every quadratic
        // except the last, which is the closing segment back to (0,0).
        for (int k = 0; k <= 64; ++k)
        {
            double t = k / 64.0, u = 1.0 - t;
            double px = u * u * u * cubic.x[0] + 3 * u * u * t * cubic.x[1] + 3 * u * t * t * cubic.x[2] + t * t * t * cubic.x[3];
            double py = u * u * u * cubic.y[0] + 3 * u * u * t * cubic.y[1] + 3 * u * t * t * cubic.y[2] + t * t * t * cubic.y[3];
            double best = 1e9;
            // The i + 1 < n bound leaves out the closing segment, which follows no cubic.
            for (int32_t i = 0; i + 1 < n; ++i)
            {
                const QuadraticBezier2& q = path->curves[i];
                for (int j = 0; j <= 256; ++j)
                {
                    double s = j / 256.0, v = 1.0 - s;
                    double qx = v * v * q.p0.x + 2 * v * s * q.p1.x + s * s * q.p2.x;
                    double qy = v * v * q.p0.y + 2 * v * s * q.p1.y + s * s * q.p2.y;
                    best = std::min(best, Distance(px, py, qx, qy));
                }
            }
            EXPECT_LT(best, 2.0 / 1024.0) << t;
        }
    }
}

// A 6x4 rounded rect with radius (1, 9), given min-first and max-first, must give the same sixteen
// curves in the same order. So the corners are ordered before the outline is built.
TEST(GeometryStructures, RectAndCircleOutlines)
{
    MorvelDocument minFirst;
    MorvelDocument maxFirst;
    GeometryStructureBase* a = ResolveGeometry(minFirst, "Rect {Radius {float[2] {{1, 9}}} float[2] {{0, 0}, {6, 4}}}");
    GeometryStructureBase* b = ResolveGeometry(maxFirst, "Rect {Radius {float[2] {{1, 9}}} float[2] {{6, 4}, {0, 0}}}");
    ASSERT_EQ(a->curves.count, 16);
    ASSERT_EQ(b->curves.count, 16);
    for (int32_t i = 0; i < 16; ++i)
    {
        EXPECT_TRUE(a->curves[i].p0 == b->curves[i].p0 && a->curves[i].p1 == b->curves[i].p1 &&
                    a->curves[i].p2 == b->curves[i].p2);
    }
    // The y radius is clamped to half the height: the left edge shrinks to a point.
    EXPECT_TRUE(a->curves[12].p0 == a->curves[12].p2);
    EXPECT_EQ(a->contours[0].curveCount, 16);
    EXPECT_TRUE(a->contours[0].closed);

    // A circle of radius 2 round (5, 5): twelve arcs on the circle, and a box through the
    // on-curve extremes, inside the control polygon.
    MorvelDocument circleDocument;
    GeometryStructureBase* circle = ResolveGeometry(circleDocument, "Circle {Radius {float {2}} float[2] {{5, 5}}}");
    ASSERT_EQ(circle->curves.count, 12);
    ASSERT_EQ(circle->contours.count, 1);
    EXPECT_TRUE(circle->contours[0].closed);
    for (int32_t i = 0; i < 12; ++i)
    {
        const QuadraticBezier2& q = circle->curves[i];
        EXPECT_NEAR(Distance(q.p0.x, q.p0.y, 5, 5), 2.0, 1e-5);
        EXPECT_NEAR(Distance(q.p2.x, q.p2.y, 5, 5), 2.0, 1e-5);
        // A quadratic joining two points of a circle bulges outward only if its control lies
        // outside the circle, so p1 must be strictly farther than the radius.
        EXPECT_GT(Distance(q.p1.x, q.p1.y, 5, 5), 2.0);
    }
    // The box is 5 ± 2 on both axes: it holds the on-curve extremes, not the controls that lie
    // beyond the radius.
    EXPECT_NEAR(circle->boundingBox.min.x, 3.0, 1e-6);
    EXPECT_NEAR(circle->boundingBox.min.y, 3.0, 1e-6);
    EXPECT_NEAR(circle->boundingBox.max.x, 7.0, 1e-6);
    EXPECT_NEAR(circle->boundingBox.max.y, 7.0, 1e-6);
}

// NormalizeToUnitSquare returns whether it scaled anything. Either way, boundingBox keeps the box
// from before the call. When it returns true, every point maps to (p - min) / side, where side is
// the larger of width and height.
TEST(GeometryStructures, NormalizeToUnitSquare)
{
    struct Case
    {
        const char* text;
        bool normalized;
    };
    // Translation, two-value Radius and Scale run before the box is taken. Geometry whose box has
    // no width and no height, or no curves, must be refused.
    const Case cases[] = {
        {"Circle {Translation {float[2] {{-3, 8}}} Radius {float[2] {{4, 1}}} float[2] {{5, 5}}}", true},
        {"Path {Scale {float[2] {{0.5, 3}}} float[2]* {M{1, 1}, C{4, 9}, {-2, 7}, {3, 0}}}", true},
        {"Line {float[2] {{2, 7}, {2, 9}}}", true},  // no width: the height is the side
        {"Line {float[2] {{2, 7}, {2, 7}}}", false}, // a single point: skipped, nothing divided
        {"Polygon {float[2] {{1, 1}, {1, 1}, {1, 1}}}", false},
        {"Line {}", false},
    };
    for (const Case& c : cases)
    {
        MorvelDocument document;
        GeometryStructureBase* geometry = ResolveGeometry(document, c.text);
        ASSERT_NE(geometry, nullptr);
        Box2 box = geometry->boundingBox;
        // A copy of the curves, taken before the call, gives the reference for the expected
        // mapping.
        std::vector<QuadraticBezier2> before(geometry->curves.begin(), geometry->curves.end());
        ASSERT_EQ(geometry->NormalizeToUnitSquare(), c.normalized) << c.text;
        EXPECT_TRUE(geometry->boundingBox.min == box.min && geometry->boundingBox.max == box.max) << c.text;
        if (!c.normalized)
        {
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_TRUE(before[i].p0 == geometry->curves[int32_t(i)].p0) << c.text;
            continue;
        }
        // Worked example: the vertical Line (2,7)-(2,9) has side 2 and becomes (0,0)-(0,1).
        double side = std::max(double(box.max.x) - box.min.x, double(box.max.y) - box.min.y);
        // Starts with min above max, so the first Union takes the first curve's bounds.
        Box2 unit = Box2(2, 2, -2, -2);
        for (int32_t i = 0; i < geometry->curves.count; ++i)
        {
            const QuadraticBezier2& q = geometry->curves[i];
            unit.Union(q.CalcBounds());
            // p' = (p - min) / side, within float rounding of the scale and offset.
            EXPECT_NEAR(q.p1.x, (before[size_t(i)].p1.x - box.min.x) / side, 1e-6) << c.text;
            EXPECT_NEAR(q.p1.y, (before[size_t(i)].p1.y - box.min.y) / side, 1e-6) << c.text;
        }
        // The normalised bounds must touch 0 on both axes and reach 1 on the longer one, while
        // neither axis passes 1.
        EXPECT_NEAR(unit.min.x, 0.0, 1e-6) << c.text;
        EXPECT_NEAR(unit.min.y, 0.0, 1e-6) << c.text;
        EXPECT_NEAR(std::max(unit.max.x, unit.max.y), 1.0, 1e-6) << c.text;
        EXPECT_LE(unit.max.x, 1.0f + 1e-6f);
        EXPECT_LE(unit.max.y, 1.0f + 1e-6f);
    }
}

} // namespace
} // namespace Vorn
