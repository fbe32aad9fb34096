// Whole strokes: subpaths, closing, dashes, counting against building in every output format,
// the mended faults, and the covered area of round strokes against the distance to the path.
#include "vector/Stroke.h"
#include "vector/StrokePath.h"

#include "support/StrokeCoverage.h"
#include "support/StrokePaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace Vorn
{
namespace
{

using Testing::BuiltStroke;
using Testing::BuildStrokeInMemory;
using Testing::MakeWanderingPath;
using Testing::StrokeFormatOfVariant;

QuadraticBezier2 Line(Point2 a, Point2 b)
{
    return QuadraticBezier2{a, b, b};
}

StrokeStyle MakeStyle(float width, uint32_t cap, uint32_t join, float miterLimit)
{
    StrokeStyle style;
    InitStrokeStyle(&style);
    style.width = width;
    style.capType = cap;
    style.joinType = join;
    style.miterLimit = miterLimit;
    const float color[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    std::memcpy(style.color, color, sizeof color);
    return style;
}

// The curve counts of the pieces in output order (vertices of one piece share a location).
std::vector<uint32_t> PieceCurveCounts(const BuiltStroke& stroke)
{
    std::vector<uint32_t> pieces;
    uint32_t location = ~0u;
    for (const DecodedVertex& v : Testing::ReadStrokeVertices(stroke))
    {
        if (v.bandLocation != location)
            pieces.push_back(v.bandMaxWord >> 25);
        location = v.bandLocation;
    }
    return pieces;
}

size_t CountOf(const std::vector<uint32_t>& pieces, uint32_t curves)
{
    return size_t(std::count(pieces.begin(), pieces.end(), curves));
}

bool SameGeometry(const BuiltStroke& a, const BuiltStroke& b)
{
    return a.vertexCount == b.vertexCount && a.triangleCount == b.triangleCount && a.vertices == b.vertices &&
        a.indices == b.indices && a.texels == b.texels;
}

TEST(StrokeStyle, InitOverwritesEverything)
{
    StrokeStyle style;
    std::memset(&style, 0x5A, sizeof style);
    InitStrokeStyle(&style);
    EXPECT_EQ(style.width, 1.0f);
    EXPECT_EQ(style.color[0], 0.0f);
    EXPECT_EQ(style.color[3], 1.0f);
    EXPECT_EQ(style.capType, kCapFlat);
    EXPECT_EQ(style.joinType, kJoinBevel);
    EXPECT_EQ(style.miterLimit, 4.0f);
    EXPECT_EQ(style.dashCount, 0);
    EXPECT_EQ(style.dashOffset, 0.0f);
    EXPECT_EQ(style.dashArray, nullptr);
}

// Counting then building over exactly the counted space fills it, leaves the counted cursor and
// writes nothing beyond, in all eight formats; and the eight formats write the same geometry.
TEST(Stroke, CountingEqualsBuildingInEveryFormat)
{
    std::mt19937 random(1234);
    const uint32_t caps[] = {kCapFlat, kCapSquare, kCapRound, kCapTriangle, 'NONE'};
    const uint32_t joins[] = {kJoinBevel, kJoinRound, 'MITR'};
    const float dashes[] = {3.0f, 1.5f, 0.0f, 2.0f, 5.0f};
    for (int trial = 0; trial < 48; ++trial)
    {
        SCOPED_TRACE(trial);
        std::vector<QuadraticBezier2> path =
            MakeWanderingPath(random, 1 + int(random() % 40), 4.0f, 0.6f, 1.2f, 3.1f, 5);
        if (trial % 3 == 0)
            path.push_back(Line(path.back().p2, path.front().p0)); // back to the start
        if (trial % 7 == 0)
            path.insert(path.begin() + long(random() % path.size()), Line(path[0].p0, path[0].p0));
        StrokeStyle style = MakeStyle(0.25f + float(random() % 8) * 0.5f, caps[random() % 5], joins[random() % 3],
            float(random() % 6));
        if (trial % 2)
        {
            style.dashArray = dashes;
            style.dashCount = 1 + int(random() % 5);
            style.dashOffset = float(int(random() % 40) - 20) * 0.7f;
        }
        const uint32_t flags = uint32_t(random() % 4);
        BuiltStroke reference;
        for (int variant = 0; variant < 8; ++variant)
        {
            SCOPED_TRACE(variant);
            // Narrow rows make pieces wrap often.
            const BuiltStroke b = BuildStrokeInMemory(style, flags, path, StrokeFormatOfVariant(variant), 23);
            ASSERT_EQ(b.countResult, kResultOkay);
            ASSERT_EQ(b.buildResult, kResultOkay);
            EXPECT_EQ(b.builtCursor[0], b.countedCursor[0]);
            EXPECT_EQ(b.builtCursor[1], b.countedCursor[1]);
            EXPECT_EQ(b.vertexBytesWritten, size_t(b.vertexCount) * (variant & 2 ? 80 : 68));
            EXPECT_EQ(b.indexBytesWritten, size_t(b.triangleCount) * 3 * (variant & 1 ? 4 : 2));
            EXPECT_EQ(b.baseVertexAfter, uint32_t(b.vertexCount));
            EXPECT_TRUE(b.GuardsIntact());
            const std::vector<DecodedVertex> v = Testing::ReadStrokeVertices(b);
            const std::vector<uint32_t> indices = Testing::ReadStrokeIndices(b);
            for (size_t k = 0; k < indices.size(); ++k)
            {
                ASSERT_LT(indices[k], uint32_t(b.vertexCount));
                // A triangle never spans two pieces.
                EXPECT_EQ(v[indices[k]].bandLocation, v[indices[k - k % 3]].bandLocation);
            }
            if (variant == 0)
            {
                reference = b;
                continue;
            }
            const std::vector<DecodedVertex> r = Testing::ReadStrokeVertices(reference);
            ASSERT_EQ(v.size(), r.size());
            for (size_t k = 0; k < v.size(); ++k)
            {
                EXPECT_EQ(std::memcmp(&v[k], &r[k], offsetof(DecodedVertex, color)), 0) << k;
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(v[k].color[c], style.color[c], 0.5f / 255.0f);
            }
            EXPECT_EQ(indices, Testing::ReadStrokeIndices(reference));
        }
    }
}

TEST(Stroke, ClosedAndOpenRectangle)
{
    const std::vector<QuadraticBezier2> rect = {
        Line({0, 0}, {10, 0}), Line({10, 0}, {10, 6}), Line({10, 6}, {0, 6}), Line({0, 6}, {0, 0})};
    const StrokeStyle style = MakeStyle(1.0f, kCapRound, kJoinBevel, 4.0f);
    // Closed: four pieces and four mitred joins, no cap.
    const BuiltStroke closed = BuildStrokeInMemory(style, kStrokeClosed, rect, StrokeFormatOfVariant(0));
    EXPECT_EQ(PieceCurveCounts(closed), std::vector<uint32_t>(8, 4u));
    // Open: three joins and the two round caps.
    const BuiltStroke open = BuildStrokeInMemory(style, 0, rect, StrokeFormatOfVariant(0));
    const std::vector<uint32_t> pieces = PieceCurveCounts(open);
    EXPECT_EQ(CountOf(pieces, 4), 7u);
    EXPECT_EQ(CountOf(pieces, 5), 2u);
    // A gap of any size at the start leaves it open.
    std::vector<QuadraticBezier2> almost = rect;
    almost[3] = Line({0, 6}, {0, 0.001f});
    EXPECT_EQ(CountOf(PieceCurveCounts(BuildStrokeInMemory(style, kStrokeClosed, almost, StrokeFormatOfVariant(0))),
                  5),
        2u);
}

TEST(Stroke, SubpathsAndTrimming)
{
    std::vector<QuadraticBezier2> loops = {Line({0, 0}, {4, 0}), Line({4, 0}, {4, 4}), Line({4, 4}, {0, 0}),
        Line({10, 0}, {14, 0}), Line({14, 0}, {14, 4}), Line({14, 4}, {10, 0})};
    const StrokeStyle style = MakeStyle(0.5f, kCapRound, kJoinBevel, 4.0f);
    const auto caps = [&](uint32_t flags, const std::vector<QuadraticBezier2>& path) {
        return CountOf(PieceCurveCounts(BuildStrokeInMemory(style, flags, path, StrokeFormatOfVariant(0))), 5);
    };
    EXPECT_EQ(caps(kStrokeClosed | kStrokeSplitSubpaths, loops), 0u);
    EXPECT_EQ(caps(kStrokeClosed, loops), 2u);       // one open subpath
    EXPECT_EQ(caps(kStrokeSplitSubpaths, loops), 4u); // two open subpaths
    // A first curve that ends where it starts is a subpath of its own, dropped whole.
    std::vector<QuadraticBezier2> dot = loops;
    dot.insert(dot.begin(), QuadraticBezier2{{0, 0}, {1, 1}, {0, 0}});
    EXPECT_TRUE(SameGeometry(BuildStrokeInMemory(style, kStrokeClosed | kStrokeSplitSubpaths, dot,
                                 StrokeFormatOfVariant(0)),
        BuildStrokeInMemory(style, kStrokeClosed | kStrokeSplitSubpaths, loops, StrokeFormatOfVariant(0))));
    // Curves returning to their start are trimmed from both ends, not from the middle.
    const std::vector<QuadraticBezier2> line = {Line({0, 0}, {5, 0}), Line({5, 0}, {9, 1})};
    std::vector<QuadraticBezier2> padded = {Line({0, 0}, {0, 0}), line[0], Line({5, 0}, {5, 0}), line[1],
        QuadraticBezier2{{9, 1}, {10, 3}, {9, 1}}};
    const TrimmedSubpath trimmed = TrimStrokeSubpath(int32_t(padded.size()), padded.data());
    EXPECT_EQ(trimmed.first, 1);
    EXPECT_EQ(trimmed.count, 3);
    std::vector<QuadraticBezier2> nothing = {Line({1, 1}, {1, 1}), QuadraticBezier2{{1, 1}, {2, 2}, {1, 1}}};
    const BuiltStroke empty = BuildStrokeInMemory(style, 0, nothing, StrokeFormatOfVariant(0));
    EXPECT_EQ(empty.vertexCount, 0);
    EXPECT_EQ(empty.countedCursor[0], 0);
}

TEST(StrokeDashes, ParamAtLength)
{
    const QuadraticBezier2 line = Line({0, 0}, {20, 0});
    // The parameter is not proportional to arc length on a line whose control sits on its end:
    // dash ends land near, not on, 4 and 12.
    EXPECT_NEAR(line.CalcPoint(ParamAtLength(line, 4.0f)).x, 4.0165f, 2e-4f);
    EXPECT_NEAR(line.CalcPoint(ParamAtLength(line, 12.0f)).x, 12.0079f, 2e-4f);
    float total = 0.0f;
    for (int i = 0; i < 16; ++i)
        total += line.CalcLength(float(i) / 16.0f, float(i + 1) / 16.0f);
    EXPECT_EQ(ParamAtLength(line, total), 1.0f);
    EXPECT_EQ(ParamAtLength(line, 25.0f), 1.0f);
    EXPECT_EQ(ParamAtLength(Line({3, 3}, {3, 3}), 0.0f), 1.0f);
    // With the control in the middle the parameter follows the length.
    const QuadraticBezier2 even{{0, 0}, {10, 0}, {20, 0}};
    EXPECT_NEAR(ParamAtLength(even, 5.0f), 0.25f, 1e-6f);
}

// A dash running across a corner is joined there, not capped; the workspace records the walk,
// its positions reduced to the pattern period (16 is 2 into the second period of 14).
TEST(StrokeDashes, DashAcrossACorner)
{
    const std::vector<QuadraticBezier2> path = {Line({0, 0}, {8, 0}), Line({8, 0}, {8, 8})};
    const float pattern[2] = {10.0f, 4.0f};
    StrokeStyle style = MakeStyle(1.0f, kCapRound, kJoinBevel, 4.0f);
    style.dashArray = pattern;
    style.dashCount = 2;
    static DashWorkspace workspace;
    GeometryBuffer counting;
    TextureBuffer none{nullptr, 0, 256, 16, 0, 0};
    BuildStrokePath(style, 0, 2, path.data(), &none, &counting, &workspace, false);
    // Lengths by quadrature, within float rounding of 8.
    EXPECT_NEAR(workspace.arcLength[0], 8.0f, 1e-5f);
    EXPECT_NEAR(workspace.arcLength[1], 8.0f, 1e-5f);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(workspace.entryIndex[k], 0);
    EXPECT_EQ(workspace.patternPosition[0], 0.0f);
    EXPECT_NEAR(workspace.patternPosition[1], 8.0f, 1e-5f);
    EXPECT_NEAR(workspace.patternPosition[2], 2.0f, 1e-5f);
    EXPECT_EQ(workspace.entryStart[1], 0.0f);
    EXPECT_EQ(workspace.entryStart[2], 0.0f);

    const BuiltStroke b = BuildStrokeInMemory(style, 0, path, StrokeFormatOfVariant(4));
    // First curve with a start cap, the mitred corner, the first dash's end on the second curve
    // with its end cap, the second dash with caps at both ends.
    EXPECT_EQ(PieceCurveCounts(b), (std::vector<uint32_t>{4, 5, 4, 4, 5, 4, 5, 5}));
    const std::vector<DecodedVertex> v = Testing::ReadStrokeVertices(b);
    // The first dash ends near y = 2.0039 (linear interpolation inside a sixteenth of the
    // parameter); the second starts near y = 6.
    float firstEnd = 0.0f, secondStart = 100.0f;
    for (size_t k = 0; k < v.size(); ++k)
    {
        if (v[k].bandLocation == v[12].bandLocation)
            firstEnd = std::max(firstEnd, v[k].position[1]);
        if (v[k].bandLocation == v[v.size() - 12].bandLocation)
            secondStart = std::min(secondStart, v[k].position[1]);
    }
    EXPECT_NEAR(firstEnd, 2.0039f, 2e-3f);
    EXPECT_NEAR(secondStart, 6.0f, 2e-2f);
}

TEST(StrokeDashes, PhaseAndClosing)
{
    const std::vector<QuadraticBezier2> line = {QuadraticBezier2{{0, 0}, {15, 0}, {30, 0}}};
    const float pattern[2] = {4.0f, 4.0f};
    StrokeStyle style = MakeStyle(1.0f, kCapRound, kJoinRound, 4.0f);
    style.dashArray = pattern;
    style.dashCount = 2;
    style.dashOffset = -1.0f;
    const BuiltStroke negative = BuildStrokeInMemory(style, 0, line, StrokeFormatOfVariant(0));
    style.dashOffset = 7.0f;
    EXPECT_TRUE(SameGeometry(negative, BuildStrokeInMemory(style, 0, line, StrokeFormatOfVariant(0))));
    style.dashOffset = 7.0f + 8.0f * 1000.0f;
    EXPECT_TRUE(SameGeometry(negative, BuildStrokeInMemory(style, 0, line, StrokeFormatOfVariant(0))));

    // A closed triangle shorter than the first dash: pieces joined all round, no cap.
    const std::vector<QuadraticBezier2> triangle = {Line({0, 0}, {3, 0}), Line({3, 0}, {0, 3}), Line({0, 3}, {0, 0})};
    const float longDash[2] = {100.0f, 1.0f};
    style.dashArray = longDash;
    style.dashOffset = 0.0f;
    std::vector<uint32_t> pieces = PieceCurveCounts(BuildStrokeInMemory(style, kStrokeClosed, triangle,
        StrokeFormatOfVariant(0)));
    EXPECT_EQ(pieces.size(), 6u);
    EXPECT_EQ(CountOf(pieces, 5), 0u);
    // Starting in a gap, the closed path gets caps at the dashes around the start instead.
    style.dashOffset = 100.5f;
    pieces = PieceCurveCounts(BuildStrokeInMemory(style, kStrokeClosed, triangle, StrokeFormatOfVariant(0)));
    EXPECT_EQ(CountOf(pieces, 5), 2u);
    // An odd pattern draws the two dashes that meet at the wrap as two capped pieces.
    const float odd[3] = {3.0f, 1.0f, 2.0f};
    style.dashArray = odd;
    style.dashCount = 3;
    style.dashOffset = 0.0f;
    pieces = PieceCurveCounts(BuildStrokeInMemory(style, 0, {Line({0, 0}, {7, 0})}, StrokeFormatOfVariant(0)));
    EXPECT_EQ(pieces, (std::vector<uint32_t>{4, 5, 5, 4, 5, 5, 4, 5, 5}));
}

// Dash ends stay where the pattern puts them far along a long path, because pattern positions
// restart at every period instead of growing until float steps are larger than the pattern. The
// path runs back and forth over one line, so its coordinates stay exact while its length grows.
TEST(StrokeDashes, LongPathsKeepTheirPattern)
{
    std::vector<QuadraticBezier2> path;
    for (int i = 0; i < 4000; ++i)
    {
        const float from = i % 2 ? 50.0f : 0.0f;
        path.push_back(QuadraticBezier2{{from, 0}, {25.0f, 0}, {50.0f - from, 0}});
    }
    const float pattern[2] = {1.3f, 2.4f};
    const double period = double(pattern[0] + pattern[1]);
    StrokeStyle style = MakeStyle(1.0f, kCapFlat, kJoinBevel, 4.0f);
    style.dashArray = pattern;
    style.dashCount = 2;
    const BuiltStroke b = BuildStrokeInMemory(style, 0, path, StrokeFormatOfVariant(5), 4096);
    ASSERT_EQ(b.buildResult, kResultOkay);
    const std::vector<DecodedVertex> v = Testing::ReadStrokeVertices(b);
    // Each curve's length as the walk measures it (16 quadrature pieces), summed in double: the
    // pattern must hold along that length. Rounding leaves each curve's length an ulp off 50, so
    // exact multiples of 50 would drift.
    float length = 0.0f;
    for (float a = 0.0f; a < 1.0f; a += 1.0f / 16.0f)
        length += path[0].CalcLength(a, a + 1.0f / 16.0f);
    // Every piece is a straight quad along the x axis, vertex 0 at its start, vertex 2 at its end;
    // its curve is found by counting the changes of direction.
    int32_t curve = 0;
    bool wasForward = true;
    int checked = 0;
    for (size_t k = 0; k + 3 < v.size(); k += 4)
    {
        const float x0 = v[k].position[0], x1 = v[k + 2].position[0];
        if (x0 == x1)
            continue;
        const bool forward = x1 > x0;
        curve += forward != wasForward;
        wasForward = forward;
        const double start = double(curve) * length + (forward ? x0 : 50.0 - x0);
        const double end = double(curve) * length + (forward ? x1 : 50.0 - x1);
        if (curve < 3600)
            continue;
        const double phase = std::fmod(start, period);
        const bool continued = std::fabs(forward ? x0 : 50.0f - x0) < 1e-6f; // runs on from the last curve
        if (!continued)
            EXPECT_LT(std::min(phase, period - phase), 2e-3) << start;
        if ((forward ? x1 : 50.0f - x1) < 49.99f && !continued)
        {
            EXPECT_NEAR(end - start, double(pattern[0]), 2e-3) << start;
            ++checked;
        }
    }
    EXPECT_EQ(curve, 3999);
    EXPECT_GT(checked, 3000);
}

// Patterns the walk cannot finish draw the stroke solid: a sum not above zero, a negative or
// non-finite entry, more than 256 entries, no array, or so fine a pattern that the piece count
// would pass its bound.
TEST(StrokeFaults, UnusableDashPatternsDrawSolid)
{
    std::mt19937 random(7);
    const std::vector<QuadraticBezier2> path = MakeWanderingPath(random, 12, 5.0f, 0.5f, 1.0f, 2.5f, 4);
    StrokeStyle style = MakeStyle(1.0f, kCapRound, kJoinRound, 4.0f);
    const BuiltStroke solid = BuildStrokeInMemory(style, 0, path, StrokeFormatOfVariant(0));
    const float zeros[2] = {0.0f, 0.0f};
    const float negative[2] = {3.0f, -1.0f};
    const float notANumber[2] = {3.0f, NAN};
    const float infinite[2] = {3.0f, INFINITY};
    const float tiny[2] = {1e-4f, 1e-4f};
    std::vector<float> many(257, 1.0f);
    struct Case
    {
        const char* name;
        const float* array;
        int32_t count;
    };
    const Case cases[] = {{"zero sum", zeros, 2}, {"negative", negative, 2}, {"NaN", notANumber, 2},
        {"infinite", infinite, 2}, {"257 entries", many.data(), 257}, {"no array", nullptr, 2},
        {"too fine", tiny, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        style.dashArray = c.array;
        style.dashCount = c.count;
        const BuiltStroke dashed = BuildStrokeInMemory(style, 0, path, StrokeFormatOfVariant(0));
        EXPECT_EQ(dashed.buildResult, kResultOkay);
        EXPECT_TRUE(SameGeometry(dashed, solid));
    }
    // 256 entries is still a pattern.
    style.dashArray = many.data();
    style.dashCount = 256;
    EXPECT_FALSE(SameGeometry(BuildStrokeInMemory(style, 0, path, StrokeFormatOfVariant(0)), solid));
}

TEST(StrokeFaults, WidthAndMiterLimit)
{
    std::mt19937 random(11);
    const std::vector<QuadraticBezier2> path = MakeWanderingPath(random, 10, 5.0f, 0.5f, 2.5f, 2.5f, 0);
    for (float width : {0.0f, -2.0f, NAN, INFINITY})
    {
        const BuiltStroke b = BuildStrokeInMemory(MakeStyle(width, kCapRound, kJoinRound, 4.0f), 0, path,
            StrokeFormatOfVariant(0));
        EXPECT_EQ(b.countResult, kResultOkay);
        EXPECT_EQ(b.buildResult, kResultOkay);
        EXPECT_EQ(b.vertexCount, 0);
        EXPECT_EQ(b.triangleCount, 0);
        EXPECT_EQ(b.builtCursor[0], 0);
        EXPECT_EQ(b.builtCursor[1], 0);
    }
    const BuiltStroke zero = BuildStrokeInMemory(MakeStyle(1.0f, kCapFlat, kJoinBevel, 0.0f), 0, path,
        StrokeFormatOfVariant(0));
    const BuiltStroke negative = BuildStrokeInMemory(MakeStyle(1.0f, kCapFlat, kJoinBevel, -3.0f), 0, path,
        StrokeFormatOfVariant(0));
    EXPECT_GT(zero.vertexCount, 0);
    EXPECT_TRUE(SameGeometry(zero, negative));
}

TEST(StrokeFaults, TooManyCurvesFail)
{
    std::vector<QuadraticBezier2> path;
    for (int i = 0; i < kMaxStrokeCurves + 1; ++i)
        path.push_back(Line({float(i), 0.0f}, {float(i + 1), float(i % 2)}));
    const StrokeStyle style = MakeStyle(0.5f, kCapFlat, kJoinBevel, 4.0f);
    const BuiltStroke b = BuildStrokeInMemory(style, 0, path, StrokeFormatOfVariant(0));
    EXPECT_EQ(b.countResult, kResultTooManyCurves);
    EXPECT_EQ(b.vertexCount, 0);
    std::vector<uint8_t> vertices(1024, 0xEE);
    GeometryBuffer geometry;
    geometry.vertexData = vertices.data();
    TextureBuffer texture{nullptr, 0, 64, 64, 0, 0};
    EXPECT_EQ(BuildStroke(style, 0, int32_t(path.size()), path.data(), &texture, &geometry, nullptr),
        kResultTooManyCurves);
    EXPECT_EQ(geometry.vertexOffset, 0u);
    EXPECT_EQ(texture.x, 0);
    // The same curves as two subpaths of at most 8192 stroke fine.
    path[100].p2 = path[0].p0;
    path[101].p0 = path[0].p0;
    EXPECT_EQ(BuildStrokeInMemory(style, kStrokeSplitSubpaths, path, StrokeFormatOfVariant(1)).buildResult,
        kResultOkay);
    // Trimmed curves do not count.
    std::vector<QuadraticBezier2> padded(path.begin(), path.begin() + kMaxStrokeCurves);
    padded.push_back(Line(padded.back().p2, padded.back().p2));
    EXPECT_EQ(BuildStrokeInMemory(style, 0, padded, StrokeFormatOfVariant(0)).countResult, kResultOkay);
}

TEST(StrokeFaults, SixteenBitIndicesNeverWrap)
{
    std::mt19937 random(3);
    const std::vector<QuadraticBezier2> path = MakeWanderingPath(random, 30, 5.0f, 0.5f, 1.0f, 2.0f, 3);
    const StrokeStyle style = MakeStyle(1.0f, kCapRound, kJoinRound, 4.0f);
    const BuiltStroke counted = BuildStrokeInMemory(style, 0, path, StrokeFormatOfVariant(0));
    for (uint32_t indexType : {0u, 1u})
    {
        std::vector<uint8_t> vertices(size_t(counted.vertexCount) * 68);
        std::vector<uint8_t> indices(size_t(counted.triangleCount) * 12, 0);
        std::vector<uint8_t> texels(size_t(counted.textureHeight) * 256 * 8);
        GeometryBuffer geometry;
        geometry.vertexData = vertices.data();
        geometry.indexData = indices.data();
        geometry.indexType = indexType;
        geometry.baseVertex = 65536 - uint32_t(counted.vertexCount) / 2;
        TextureBuffer texture{texels.data(), kTexelFormatHalf, 256, counted.textureHeight, 0, 0};
        const ResultCode result = BuildStroke(style, 0, int32_t(path.size()), path.data(), &texture, &geometry,
            nullptr);
        EXPECT_EQ(geometry.baseVertex, 65536 - uint32_t(counted.vertexCount) / 2 + uint32_t(counted.vertexCount));
        if (indexType == 1)
        {
            EXPECT_EQ(result, kResultOkay);
            EXPECT_EQ(geometry.overflow, 0u);
            continue;
        }
        EXPECT_EQ(result, kResultIndexOverflow);
        EXPECT_EQ(geometry.overflow, 1u);
        // Every stored index names a vertex at or above the base: none wrapped to a small number.
        for (int32_t k = 0; k < counted.triangleCount * 3; ++k)
        {
            uint16_t index;
            std::memcpy(&index, indices.data() + 2 * k, 2);
            EXPECT_TRUE(index == 0 || index >= 65536 - counted.vertexCount / 2) << k;
        }
    }
}

TEST(StrokeFaults, FullTextureIsNeverWrittenPast)
{
    std::mt19937 random(5);
    const std::vector<QuadraticBezier2> path = MakeWanderingPath(random, 40, 5.0f, 0.5f, 1.0f, 2.0f, 3);
    const StrokeStyle style = MakeStyle(1.0f, kCapRound, kJoinRound, 4.0f);
    const BuiltStroke counted = BuildStrokeInMemory(style, 0, path, StrokeFormatOfVariant(4), 32);
    ASSERT_GT(counted.textureHeight, 3);
    const int32_t rows = counted.textureHeight / 2;
    std::vector<uint8_t> vertices(size_t(counted.vertexCount) * 68);
    std::vector<uint8_t> indices(size_t(counted.triangleCount) * 6);
    std::vector<uint8_t> texels(size_t(rows + 1) * 32 * 16, 0xA5);
    GeometryBuffer geometry;
    geometry.vertexData = vertices.data();
    geometry.indexData = indices.data();
    TextureBuffer texture{texels.data(), kTexelFormatFloat, 32, rows, 0, 0};
    EXPECT_EQ(BuildStroke(style, 0, int32_t(path.size()), path.data(), &texture, &geometry, nullptr),
        kResultTextureFull);
    for (size_t i = size_t(rows) * 32 * 16; i < texels.size(); ++i)
        ASSERT_EQ(texels[i], 0xA5) << i;
    // The cursor left behind fails the next stroke at once.
    const size_t vertexOffset = geometry.vertexOffset;
    EXPECT_EQ(BuildStroke(style, 0, int32_t(path.size()), path.data(), &texture, &geometry, nullptr),
        kResultTextureFull);
    EXPECT_EQ(geometry.vertexOffset, vertexOffset);
    // Counting reports the same, and rows too short for a piece are refused.
    int32_t cursor[2] = {0, 0};
    int32_t vertexCount, triangleCount;
    const int32_t small[2] = {32, rows};
    EXPECT_EQ(CountStrokeGeometry(style, 0, int32_t(path.size()), path.data(), small, cursor, &vertexCount,
                  &triangleCount, nullptr),
        kResultTextureFull);
    EXPECT_EQ(vertexCount, counted.vertexCount);
    const int32_t narrow[2] = {5, 1000};
    cursor[0] = cursor[1] = 0;
    EXPECT_EQ(CountStrokeGeometry(style, 0, int32_t(path.size()), path.data(), narrow, cursor, &vertexCount,
                  &triangleCount, nullptr),
        kResultTextureCursor);
}

// Round caps and round joins (a miter limit of 0 never mitres) cover exactly the points within
// half the width of the path. Points within a band round the edge are skipped; the band holds
// the geometry's own approximations: quadratic offset curves of pieces turning by at most 60
// degrees on a path whose curvature radius stays above 6 half widths, round caps 0.5% of the
// half width inside the circle, round joins as two quadratic arcs bulging up to 2.7% outside it
// for the turns of at most 150 degrees made here.
TEST(StrokeCoverage, RoundStrokesCoverTheDisc)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 6; ++trial)
    {
        SCOPED_TRACE(trial);
        const float halfWidth = 0.8f + 0.4f * float(trial);
        const std::vector<QuadraticBezier2> path =
            MakeWanderingPath(random, 12, 20.0f, 0.25f, 0.5f, 2.6f, 3);
        const BuiltStroke b = BuildStrokeInMemory(MakeStyle(2.0f * halfWidth, kCapRound, kJoinRound, 0.0f), 0,
            path, StrokeFormatOfVariant(4));
        ASSERT_EQ(b.buildResult, kResultOkay);
        const Testing::StrokeCoverage coverage(b);
        double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
        for (const QuadraticBezier2& c : path)
            for (const Point2& p : {c.p0, c.p1, c.p2})
            {
                x0 = std::min(x0, double(p.x) - 2 * halfWidth);
                x1 = std::max(x1, double(p.x) + 2 * halfWidth);
                y0 = std::min(y0, double(p.y) - 2 * halfWidth);
                y1 = std::max(y1, double(p.y) + 2 * halfWidth);
            }
        const double band = 0.03 * halfWidth;
        int tested = 0, inside = 0, wrong = 0;
        // Most far points are passed over so that the test spends its samples near the stroke.
        while (tested < 4000)
        {
            const double x = x0 + (x1 - x0) * unit(random);
            const double y = y0 + (y1 - y0) * unit(random);
            const double d = Testing::DistanceToPath(path, x, y);
            if (std::fabs(d - halfWidth) < band || d > 1.5 * halfWidth && unit(random) < 0.8)
                continue;
            ++tested;
            inside += d < halfWidth;
            if (coverage.Covers(x, y) != (d < halfWidth))
            {
                ++wrong;
                ADD_FAILURE() << "point (" << x << ", " << y << ") at distance " << d / halfWidth
                              << " half widths";
                if (wrong > 10)
                    return;
            }
        }
        EXPECT_GT(inside, 400);
        EXPECT_GT(tested - inside, 400);
    }
}

} // namespace
} // namespace Vorn
