#include "renderer/compile/PolygonFit.h"

#include "base/math/ScalarMath.h"
#include "support/FreeTypeOutlines.h"
#include "support/RandomOutlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace Vorn
{
namespace
{

struct PointD
{
    double x, y;
};

double Cross(const PointD& o, const PointD& a, const PointD& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double Area(const std::vector<PointD>& polygon)
{
    double sum = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const PointD& a = polygon[i];
        const PointD& b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return 0.5 * sum;
}

// Convex hull by the monotone chain, counter-clockwise.
std::vector<PointD> ConvexHull(std::vector<PointD> points)
{
    std::sort(points.begin(), points.end(), [](const PointD& a, const PointD& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<PointD> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, t = k + 1; i-- > 0;)
    {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

std::vector<PointD> DenseSamples(const std::vector<QuadraticBezier2>& curves)
{
    std::vector<PointD> samples;
    for (const QuadraticBezier2& curve : curves)
    {
        for (int k = 0; k <= 64; ++k)
        {
            PointD p;
            Testing::EvaluateCurve(curve, k / 64.0, p.x, p.y);
            samples.push_back(p);
        }
    }
    return samples;
}

std::vector<PointD> DecodePolygon(uint16_t code, const Half* vertices)
{
    std::vector<PointD> polygon;
    for (int i = 0; i < (code & 15); ++i)
        polygon.push_back({HalfToFloat(vertices[2 * i]), HalfToFloat(vertices[2 * i + 1])});
    return polygon;
}

// The polygon, as stored in halves, is convex, counter-clockwise and holds every sample; the
// triangulation row suits its vertex count.
void ExpectEncloses(uint16_t code, const Half* vertices, const std::vector<PointD>& samples)
{
    int n = code & 15;
    int row = code >> 8;
    ASSERT_TRUE(n >= 3 && n <= 6) << code;
    const int firstRow[7] = {0, 0, 0, 0, 1, 3, 8};
    const int lastRow[7] = {0, 0, 0, 0, 2, 7, 15};
    EXPECT_TRUE(row >= firstRow[n] && row <= lastRow[n]) << code;
    std::vector<PointD> polygon = DecodePolygon(code, vertices);
    for (int i = 0; i < n; ++i)
        ASSERT_GE(Cross(polygon[i], polygon[(i + 1) % n], polygon[(i + 2) % n]), 0.0) << "not convex";
    for (const PointD& p : samples)
        for (int i = 0; i < n; ++i)
            ASSERT_GE(Cross(polygon[i], polygon[(i + 1) % n], p), -1e-12) << "sample outside edge " << i;
}

uint16_t Fit(const std::vector<QuadraticBezier2>& curves, Half* vertices, int32_t maxVertexCount, float edgeFactor = 1.0f)
{
    int32_t count = int32_t(curves.size());
    const QuadraticBezier2* list = curves.data();
    return FitGlyphPolygon(1, &count, &list, vertices, maxVertexCount, edgeFactor);
}

TEST(PolygonFit, RandomOutlinesAreEnclosedAfterHalfRounding)
{
    std::mt19937 random(2024);
    double ratioSum[7] = {}, ratioMax[7] = {};
    int fitted[7] = {}, trials[7] = {};
    for (int trial = 0; trial < 64; ++trial)
    {
        Testing::OutlineOptions options;
        options.contourCount = 1 + trial % 3;
        options.grid = trial % 4 == 0 ? 32 : 0;
        options.scale = trial % 3 == 0 ? 1.0f : 0.37f + float(trial % 11);
        options.origin[0] = trial % 5 == 0 ? -0.75f : 0.125f;
        options.origin[1] = trial % 7 == 0 ? 3.3f : 0.0f;
        std::vector<QuadraticBezier2> curves = Testing::MakeRandomOutline(random, options);
        if (trial % 6 == 5)
            curves = Testing::MakeCircleOutline(0.3f, -0.2f, 0.77f, 8 + trial % 20);
        std::vector<PointD> samples = DenseSamples(curves);
        double hullArea = Area(ConvexHull(samples));
        int32_t maxVertexCount = 3 + trial % 4;
        Half vertices[12];
        uint16_t code = Fit(curves, vertices, maxVertexCount, trial % 2 ? 1.0f : 4.0f);
        ++trials[maxVertexCount];
        if (code == 0)
            continue;
        ++fitted[maxVertexCount];
        EXPECT_LE(code & 15, std::max(4, maxVertexCount));
        ExpectEncloses(code, vertices, samples);
        double ratio = Area(DecodePolygon(code, vertices)) / hullArea;
        EXPECT_GE(ratio, 1.0 - 1e-9);
        ratioSum[maxVertexCount] += ratio;
        ratioMax[maxVertexCount] = std::max(ratioMax[maxVertexCount], ratio);
    }
    for (int n = 3; n <= 6; ++n)
    {
        // Almost every random outline gets a polygon.
        EXPECT_GE(fitted[n], trials[n] * 9 / 10);
        std::printf("max vertex count %d: %d of %d fitted, polygon area / convex hull area mean %.3f, max %.3f\n",
            n, fitted[n], trials[n], ratioSum[n] / fitted[n], ratioMax[n]);
    }
}

TEST(PolygonFit, StraightOutlinesAreTheirOwnPolygon)
{
    struct Case
    {
        std::vector<Point2> points; // start points of the curves, in order
        uint16_t code;
        std::vector<int> order; // output vertex k = end point of curve order[k]
    };
    const std::vector<Case> cases = {
        // Square counter-clockwise: equal diagonals choose row 1.
        {{Point2(0, 0), Point2(1, 0), Point2(1, 1), Point2(0, 1)}, 4 | 1 << 8, {0, 1, 2, 3}},
        // The same square clockwise: corners in reverse order.
        {{Point2(0, 0), Point2(0, 1), Point2(1, 1), Point2(1, 0)}, 4 | 1 << 8, {3, 2, 1, 0}},
        // Triangles both ways round come out counter-clockwise.
        {{Point2(0, 0), Point2(2, 0), Point2(0, 1)}, 3, {0, 1, 2}},
        {{Point2(0, 0), Point2(0, 1), Point2(2, 0)}, 3, {2, 1, 0}},
        // A dart whose third corner (end point of curve 2) is reflex: the diagonal through it.
        {{Point2(0, 0), Point2(4, 0), Point2(4, 4), Point2(3, 1)}, 4 | 1 << 8, {0, 1, 2, 3}},
        // Long thin quadrilaterals: the shorter diagonal, V0-V2 (row 1) or V1-V3 (row 2).
        {{Point2(0, 0), Point2(4, -0.5f), Point2(8, 0), Point2(4, 0.5f)}, 4 | 1 << 8, {0, 1, 2, 3}},
        {{Point2(4, -0.5f), Point2(8, 0), Point2(4, 0.5f), Point2(0, 0)}, 4 | 2 << 8, {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        std::vector<QuadraticBezier2> curves = Testing::MakePolygonOutline(c.points);
        for (int32_t maxVertexCount : {3, 4, 6})
        {
            Half vertices[12];
            uint16_t code = Fit(curves, vertices, maxVertexCount);
            ASSERT_EQ(code, c.code);
            for (size_t k = 0; k < c.order.size(); ++k)
            {
                EXPECT_EQ(HalfToFloat(vertices[2 * k]), curves[c.order[k]].p2.x);
                EXPECT_EQ(HalfToFloat(vertices[2 * k + 1]), curves[c.order[k]].p2.y);
            }
        }
    }
}

TEST(PolygonFit, OutlinesThatAreNotOneSimpleContourGetTheGeneralFit)
{
    const std::vector<std::vector<QuadraticBezier2>> outlines = {
        // A bow-tie: its "exact" quadrilateral would leave half of the covered area outside.
        Testing::MakePolygonOutline({Point2(0, 0), Point2(1, 1), Point2(1, 0), Point2(0, 1)}),
        // Corners that half floats cannot hold exactly.
        Testing::MakePolygonOutline({Point2(0.1f, 0.1f), Point2(0.9f, 0.2f), Point2(0.3f, 0.7f)}),
        Testing::MakePolygonOutline({Point2(1000.1f, 0.3f), Point2(1001.3f, 0.3f), Point2(1001.3f, 1.7f), Point2(1000.1f, 1.9f)}),
        // Three straight curves that do not close.
        {{Point2(0, 0), Point2(1, 0), Point2(1, 0)}, {Point2(1, 0), Point2(1, 1), Point2(1, 1)},
            {Point2(0.5f, 1), Point2(0, 0.5f), Point2(0, 0.5f)}},
    };
    for (const std::vector<QuadraticBezier2>& curves : outlines)
    {
        Half vertices[12];
        uint16_t code = Fit(curves, vertices, 4);
        ASSERT_NE(code, 0);
        ExpectEncloses(code, vertices, DenseSamples(curves));
    }
}

TEST(PolygonFit, NoPolygon)
{
    std::vector<QuadraticBezier2> square =
        Testing::MakePolygonOutline({Point2(0, 0), Point2(1, 0), Point2(1, 1), Point2(0, 1)});
    Half vertices[12];
    for (Half& h : vertices)
        h.bits = 0x1234;
    EXPECT_EQ(Fit(square, vertices, 0), 0);
    std::vector<QuadraticBezier2> two(square.begin(), square.begin() + 2);
    EXPECT_EQ(Fit(two, vertices, 6), 0);
    for (const Half& h : vertices)
        EXPECT_EQ(h.bits, 0x1234); // nothing written
    // A glyph that spans no area gets no polygon.
    std::vector<QuadraticBezier2> flat = {{Point2(0, 0), Point2(1, 0), Point2(1, 0)},
        {Point2(1, 0), Point2(2, 0), Point2(2, 0)}, {Point2(2, 0), Point2(0, 0), Point2(0, 0)}};
    EXPECT_EQ(Fit(flat, vertices, 6), 0);
}

TEST(PolygonFit, ColourLayersAreFittedTogether)
{
    std::vector<QuadraticBezier2> left = Testing::MakeCircleOutline(0.0f, 0.0f, 1.0f, 12);
    std::vector<QuadraticBezier2> right = Testing::MakeCircleOutline(3.0f, 0.5f, 0.5f, 12);
    int32_t counts[2] = {12, 12};
    const QuadraticBezier2* lists[2] = {left.data(), right.data()};
    Half vertices[12];
    uint16_t code = FitGlyphPolygon(2, counts, lists, vertices, 6, 1.0f);
    std::vector<QuadraticBezier2> both = left;
    both.insert(both.end(), right.begin(), right.end());
    ExpectEncloses(code, vertices, DenseSamples(both));
}

// The plain exhaustive search over every subset of candidate lines (no pruning), with the
// selection and scoring rules of the fitter, for comparison with the pruned searches.
struct ReferenceShape
{
    int n, turnMin, turnMax;
    float sideFactor;
};

uint16_t ReferenceSearch(const ReferenceShape& shape, int lineCount, const SupportLine* lines, const uint8_t* codes,
    float weight, Point2* out, float* bestScore)
{
    uint16_t result = 0;
    std::vector<int> pick(shape.n);
    auto intersect = [](const SupportLine& a, const SupportLine& b) {
        float det = a.cosine * b.sine - a.sine * b.cosine;
        return Point2((a.sine * b.support - a.support * b.sine) / det, (a.support * b.cosine - a.cosine * b.support) / det);
    };
    auto distance = [](const Point2& a, const Point2& b) { return Sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); };
    std::function<void(int)> recurse = [&](int depth) {
        if (depth == shape.n)
        {
            for (int m = 1; m < shape.n; ++m)
            {
                int turn = codes[pick[m]] - codes[pick[m - 1]];
                if (turn < shape.turnMin || turn > shape.turnMax)
                    return;
            }
            int closing = codes[pick[0]] + 256 - codes[pick[shape.n - 1]];
            if (closing < shape.turnMin || closing > shape.turnMax)
                return;
            Point2 v[6];
            for (int m = 0; m < shape.n; ++m)
                v[m] = intersect(lines[pick[m]], lines[pick[(m + 1) % shape.n]]);
            float shoelace = 0.0f;
            for (int m = 0; m < shape.n; ++m)
                shoelace += v[m].x * v[(m + 1) % shape.n].y - v[(m + 1) % shape.n].x * v[m].y;
            float area = 0.5f * shoelace;
            if (!(*bestScore > area))
                return;
            float shortest = area * shape.sideFactor;
            shortest *= shortest;
            for (int m = 0; m < shape.n; ++m)
            {
                const Point2& a = v[m];
                const Point2& b = v[(m + 1) % shape.n];
                if (!((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) > shortest))
                    return;
            }
            float diagonals = 0.0f;
            int row = 0;
            if (shape.n == 4)
            {
                float d02 = distance(v[0], v[2]), d13 = distance(v[1], v[3]);
                row = d13 >= d02 ? 1 : 2;
                diagonals = d13 >= d02 ? d02 : d13;
            }
            else if (shape.n == 5)
            {
                float d[5];
                for (int i = 0; i < 5; ++i)
                    d[i] = distance(v[i], v[(i + 2) % 5]);
                diagonals = d[0] + d[3];
                for (int i = 1; i < 5; ++i)
                    if (d[i] + d[(i + 3) % 5] < diagonals)
                        diagonals = d[i] + d[(i + 3) % 5], row = i;
                row += 3;
            }
            float score = area + weight * diagonals;
            if (*bestScore > score)
            {
                *bestScore = score;
                std::copy(v, v + shape.n, out);
                result = uint16_t(shape.n | row << 8);
            }
            return;
        }
        for (int i = depth == 0 ? 0 : pick[depth - 1] + 1; i < lineCount; ++i)
        {
            if (depth == 0 && codes[i] > shape.turnMax)
                break;
            pick[depth] = i;
            recurse(depth + 1);
        }
    };
    recurse(0);
    return result;
}

// Support lines of an outline, in double precision, for a subset of the 128 directions.
std::vector<SupportLine> SupportLines(const std::vector<QuadraticBezier2>& curves, std::vector<uint8_t>& codes, int step)
{
    std::vector<SupportLine> lines;
    std::vector<PointD> samples = DenseSamples(curves);
    for (int e = 0; e < 128; e += step)
    {
        double angle = e * 3.14159265358979323846 / 64.0;
        double c = std::cos(angle), s = std::sin(angle), best = -1e300;
        for (const PointD& p : samples)
            best = std::max(best, c * p.x + s * p.y);
        lines.push_back({float(c), float(s), float(-best)});
        codes.push_back(uint8_t(2 * e));
    }
    return lines;
}

TEST(PolygonFit, PrunedSearchesMatchTheExhaustiveSearch)
{
    std::mt19937 random(5);
    for (int trial = 0; trial < 6; ++trial)
    {
        Testing::OutlineOptions options;
        options.grid = 0;
        options.contourCount = 1 + trial % 2;
        std::vector<QuadraticBezier2> curves = trial % 3 == 0
            ? Testing::MakeCircleOutline(0.5f, 0.5f, 0.5f, 16)
            : Testing::MakeRandomOutline(random, options);
        std::vector<uint8_t> fineCodes, coarseCodes;
        std::vector<SupportLine> fine = SupportLines(curves, fineCodes, 1 + trial % 2);
        std::vector<SupportLine> coarse = SupportLines(curves, coarseCodes, 2);
        float best = std::numeric_limits<float>::infinity(), referenceBest = best;
        Point2 got[6], want[6];
        EXPECT_EQ(FitTriangle(int32_t(fine.size()), fine.data(), fineCodes.data(), got, &best),
            ReferenceSearch({3, 32, 112, 1.0f / 16}, int(fine.size()), fine.data(), fineCodes.data(), 0.0f, want, &referenceBest));
        EXPECT_EQ(best, referenceBest);
        uint16_t code = FitQuadrilateral(int32_t(coarse.size()), coarse.data(), coarseCodes.data(), 0.025f, got, &best);
        EXPECT_EQ(code, ReferenceSearch({4, 8, 112, 1.0f / 16}, int(coarse.size()), coarse.data(), coarseCodes.data(),
                            0.025f, want, &referenceBest));
        EXPECT_EQ(best, referenceBest);
        for (int k = 0; code != 0 && k < 4; ++k)
            EXPECT_TRUE(got[k].x == want[k].x && got[k].y == want[k].y);
        code = FitPentagon(int32_t(coarse.size()), coarse.data(), coarseCodes.data(), 0.025f, got, &best);
        EXPECT_EQ(code, ReferenceSearch({5, 20, 80, 1.0f / 8}, int(coarse.size()), coarse.data(), coarseCodes.data(),
                            0.025f, want, &referenceBest));
        EXPECT_EQ(best, referenceBest);
    }
}

// The candidate lists the fitter searches: lines whose edge between the corners with their
// neighbours in the list (every line, or every second one) is not degenerate.
std::vector<SupportLine> Candidates(const std::vector<SupportLine>& all, int step, std::vector<uint8_t>& codes)
{
    auto corner = [](const SupportLine& a, const SupportLine& b) {
        float det = a.cosine * b.sine - a.sine * b.cosine;
        return Point2((a.sine * b.support - a.support * b.sine) / det, (a.support * b.cosine - a.cosine * b.support) / det);
    };
    int count = int(all.size()) / step;
    std::vector<Point2> corners(count);
    for (int k = 0; k < count; ++k)
        corners[k] = corner(all[((k + count - 1) % count) * step], all[k * step]);
    std::vector<SupportLine> candidates;
    for (int k = 0; k < count; ++k)
    {
        const Point2& a = corners[k];
        const Point2& b = corners[(k + 1) % count];
        if ((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) > 1e-6f)
        {
            candidates.push_back(all[k * step]);
            codes.push_back(uint8_t(2 * k * step));
        }
    }
    return candidates;
}

// Glyphs of a real font give the searches the shapes they meet in use: stems, bowls, corners
// and many nearly parallel support lines. Each search, started from the best score of the one
// before it as in a fit, agrees with the exhaustive search on code, score and vertices. Glyph
// 3894 has candidate lists where the least sum of two caps through a middle line is not found
// by bisection (the sums rise and fall again across a wide corner).
TEST(PolygonFit, PrunedSearchesMatchTheExhaustiveSearchOnGlyphs)
{
    Testing::FontOutlines font = Testing::LoadFontOutlines("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(font.loaded) << "DejaVuSans.ttf is missing: install fonts-dejavu-core (tools/install-deps.sh)";
    std::vector<size_t> glyphs = {3894};
    for (size_t g = 7; g < font.glyphs.size() && glyphs.size() < 48; g += 131)
        glyphs.push_back(g);
    int tried = 0;
    for (size_t g : glyphs)
    {
        ASSERT_LT(g, font.glyphs.size());
        const std::vector<QuadraticBezier2>& curves = font.glyphs[g];
        if (curves.size() < 3)
            continue;
        ++tried;
        std::vector<uint8_t> allCodes, fineCodes, coarseCodes;
        std::vector<SupportLine> all = SupportLines(curves, allCodes, 1);
        std::vector<SupportLine> fine = Candidates(all, 1, fineCodes);
        std::vector<SupportLine> coarse = Candidates(all, 2, coarseCodes);
        float best = std::numeric_limits<float>::infinity(), referenceBest = best;
        Point2 got[6], want[6];
        uint16_t code = FitTriangle(int32_t(fine.size()), fine.data(), fineCodes.data(), got, &best);
        ASSERT_EQ(code, ReferenceSearch({3, 32, 112, 1.0f / 16}, int(fine.size()), fine.data(), fineCodes.data(), 0.0f,
                            want, &referenceBest)) << "glyph " << g;
        for (float weight : {0.025f, 0.0f})
        {
            float start = best, referenceStart = referenceBest;
            code = FitQuadrilateral(int32_t(coarse.size()), coarse.data(), coarseCodes.data(), weight, got, &start);
            ASSERT_EQ(code, ReferenceSearch({4, 8, 112, 1.0f / 16}, int(coarse.size()), coarse.data(),
                                coarseCodes.data(), weight, want, &referenceStart)) << "glyph " << g;
            ASSERT_EQ(start, referenceStart) << "glyph " << g;
            for (int k = 0; code != 0 && k < 4; ++k)
                EXPECT_TRUE(got[k].x == want[k].x && got[k].y == want[k].y) << "glyph " << g;
        }
    }
    EXPECT_GE(tried, 40);
}

// The support lines of the fitter's rule, one direction and one curve at a time: for each of
// 64 directions the least and greatest projection over the start points and the interior
// extrema of the curves give the line of that direction and of the opposite one.
std::vector<SupportLine> RuleSupportLines(const std::vector<QuadraticBezier2>& curves)
{
    std::vector<SupportLine> lines(128);
    for (int e = 0; e < 64; ++e)
    {
        float c = cosSinTable.entries[2 * e][0], s = cosSinTable.entries[2 * e][1];
        float low = std::numeric_limits<float>::infinity(), high = -low;
        for (const QuadraticBezier2& curve : curves)
        {
            float h0 = c * curve.p0.x + s * curve.p0.y;
            float h1 = c * curve.p1.x + s * curve.p1.y;
            float h2 = c * curve.p2.x + s * curve.p2.y;
            low = std::min(low, h0);
            high = std::max(high, h0);
            float a = h0 - 2.0f * h1 + h2;
            float t = (h0 - h1) / a;
            if (std::fabs(a) > std::numeric_limits<float>::min() && t > 0.0f && t < 1.0f)
            {
                float u = 1.0f - t;
                float v = u * u * h0 + 2.0f * t * u * h1 + t * t * h2;
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
        lines[e] = {c, s, -high};
        lines[e + 64] = {cosSinTable.entries[2 * e + 128][0], cosSinTable.entries[2 * e + 128][1], low};
    }
    return lines;
}

// A closed outline through the corners, each side cut into pieces curves whose control points
// stand bulge times the side's length outside it.
std::vector<QuadraticBezier2> PiecewiseOutline(const std::vector<Point2>& corners, int pieces, float bulge)
{
    std::vector<QuadraticBezier2> curves;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const Point2& a = corners[i];
        const Point2& b = corners[(i + 1) % corners.size()];
        for (int k = 0; k < pieces; ++k)
        {
            float t0 = float(k) / float(pieces), t1 = float(k + 1) / float(pieces);
            Point2 p0(a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0);
            Point2 p2(a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1);
            // Outward normal of a counter-clockwise side: (dy, -dx).
            Point2 p1(0.5f * (p0.x + p2.x) + bulge * (b.y - a.y), 0.5f * (p0.y + p2.y) - bulge * (b.x - a.x));
            curves.push_back({p0, p1, p2});
        }
    }
    return curves;
}

// The whole fit agrees with the exhaustive searches run in their defining order (triangles on
// the fine list, then quadrilaterals on the coarse list replacing them only with a lower
// score) over the support lines of the fitter's rule. The shapes sit on both sides of the
// point where a triangle stops beating the best quadrilateral, which is where a floor that
// lets the fit skip the triangle search would show a fault; real glyphs add the usual hulls.
TEST(PolygonFit, FitMatchesTheExhaustiveSearchesInOrder)
{
    std::vector<std::vector<QuadraticBezier2>> shapes;
    const float turn = 0.3f, cs = std::cos(turn), sn = std::sin(turn);
    auto rotated = [&](std::vector<Point2> points) {
        for (Point2& p : points)
            p = Point2(cs * p.x - sn * p.y, sn * p.x + cs * p.y);
        return points;
    };
    // Trapezoids from a triangle to a wide flat top, straight and bowed, upright and turned.
    for (int step = 0; step <= 12; ++step)
    {
        float half = 0.02f * float(step);
        std::vector<Point2> trapezoid = {Point2(0, 0), Point2(1, 0), Point2(0.5f + half, 0.8f)};
        if (step > 0)
            trapezoid.push_back(Point2(0.5f - half, 0.8f));
        shapes.push_back(PiecewiseOutline(trapezoid, 4, 0.0f));
        shapes.push_back(PiecewiseOutline(rotated(trapezoid), 3, 0.03f));
    }
    // A 'V', and an 'A' with its counter.
    std::vector<Point2> vee = {Point2(0, 1), Point2(0.4f, 0), Point2(0.6f, 0), Point2(1, 1), Point2(0.8f, 1),
        Point2(0.5f, 0.25f), Point2(0.2f, 1)};
    shapes.push_back(PiecewiseOutline(vee, 3, 0.0f));
    shapes.push_back(PiecewiseOutline(rotated(vee), 2, 0.01f));
    std::vector<QuadraticBezier2> letterA = PiecewiseOutline({Point2(0, 0), Point2(0.15f, 0), Point2(0.25f, 0.3f),
        Point2(0.75f, 0.3f), Point2(0.85f, 0), Point2(1, 0), Point2(0.55f, 1), Point2(0.45f, 1)}, 2, 0.0f);
    std::vector<QuadraticBezier2> counter = PiecewiseOutline({Point2(0.32f, 0.45f), Point2(0.5f, 0.85f), Point2(0.68f, 0.45f)}, 1, 0.0f);
    letterA.insert(letterA.end(), counter.begin(), counter.end());
    shapes.push_back(letterA);
    Testing::FontOutlines font = Testing::LoadFontOutlines("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(font.loaded) << "DejaVuSans.ttf is missing: install fonts-dejavu-core (tools/install-deps.sh)";
    for (size_t g = 11; g < font.glyphs.size(); g += 271)
        if (font.glyphs[g].size() >= 5)
            shapes.push_back(font.glyphs[g]);

    int triangles = 0, quadrilaterals = 0;
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        std::vector<SupportLine> all = RuleSupportLines(shapes[i]);
        std::vector<uint8_t> fineCodes, coarseCodes;
        std::vector<SupportLine> fine = Candidates(all, 1, fineCodes);
        std::vector<SupportLine> coarse = Candidates(all, 2, coarseCodes);
        for (float edgeFactor : {0.0f, 1.0f, 3.0f})
        {
            float best = std::numeric_limits<float>::infinity();
            Point2 want[6], quadrilateral[6];
            uint16_t wantCode = ReferenceSearch({3, 32, 112, 1.0f / 16}, int(fine.size()), fine.data(),
                fineCodes.data(), 0.0f, want, &best);
            uint16_t code = ReferenceSearch({4, 8, 112, 1.0f / 16}, int(coarse.size()), coarse.data(),
                coarseCodes.data(), edgeFactor * kPolygonEdgeScale, quadrilateral, &best);
            if (code != 0)
            {
                wantCode = code;
                std::copy(quadrilateral, quadrilateral + 4, want);
            }
            Half vertices[12];
            uint16_t got = Fit(shapes[i], vertices, 4, edgeFactor);
            ASSERT_EQ(got, wantCode) << "shape " << i << " edge factor " << edgeFactor;
            // Half rounding, and moving an edge out where rounding cut a curve, shift the
            // vertices by a few half-float steps at most.
            for (int k = 0; k < (got & 15); ++k)
            {
                EXPECT_NEAR(HalfToFloat(vertices[2 * k]), want[k].x, 0.01) << "shape " << i;
                EXPECT_NEAR(HalfToFloat(vertices[2 * k + 1]), want[k].y, 0.01) << "shape " << i;
            }
            triangles += (got & 15) == 3;
            quadrilaterals += (got & 15) == 4;
        }
    }
    // Both kinds win in the table.
    EXPECT_GE(triangles, 20);
    EXPECT_GE(quadrilaterals, 20);
}

} // namespace
} // namespace Vorn
