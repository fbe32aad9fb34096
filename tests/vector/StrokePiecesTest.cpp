// The single pieces of a stroke: caps, line joins, curve joins and segments, checked against
// worked corner cases with every output format.
#include "vector/StrokePieces.h"
#include "vector/StrokeStyle.h"

#include "base/math/Half.h"
#include "renderer/geometry/GlyphVertex.h"
#include "support/StrokeCoverage.h"
#include "support/TexelReadback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vorn
{
namespace
{

using Testing::StrokeFormats;

// Expands to a brace list of eight function pointers, one per stroke variant type. The tests index
// these tables by the same variant number they pass to PieceBuffers, so this order has to match
// the formats that Testing::StrokeFormatOfVariant returns for each number. Variant 4, for example,
// is used with kTexelFormatFloat reads in RoundCapFollowsTheCircle.
#define VORN_STROKE_MEMBERS(name) \
    { \
        &name<StrokeHalf68x16>, &name<StrokeHalf68x32>, &name<StrokeHalf80x16>, &name<StrokeHalf80x32>, \
            &name<StrokeFloat68x16>, &name<StrokeFloat68x32>, &name<StrokeFloat80x16>, &name<StrokeFloat80x32> \
    }

using CapBuilder = decltype(&BuildStrokeCap<StrokeHalf68x16>);
using LineJoinBuilder = decltype(&BuildLineJoin<StrokeHalf68x16>);
using CurveJoinBuilder = decltype(&BuildCurveJoin<StrokeHalf68x16>);
using SegmentBuilder = decltype(&BuildStrokeSegment<StrokeHalf68x16>);
// The pointer types come from the first instantiation. The table compiles only because every
// instantiation has that same signature.
const CapBuilder kCaps[8] = VORN_STROKE_MEMBERS(BuildStrokeCap);
const LineJoinBuilder kLineJoins[8] = VORN_STROKE_MEMBERS(BuildLineJoin);
const CurveJoinBuilder kCurveJoins[8] = VORN_STROKE_MEMBERS(BuildCurveJoin);
const SegmentBuilder kSegments[8] = VORN_STROKE_MEMBERS(BuildStrokeSegment);

// Every piece in these tests is drawn in this colour. ExpectPieceWords compares float vertex
// colours with it directly and packed colours with its byte rounding.
const float kColor[4] = {0.25f, 0.5f, 0.75f, 1.0f};
// A zero glyph offset, used with scale 1 so that texels can be compared directly in path units.
const float kZero[2] = {0.0f, 0.0f};

// Buffers for single pieces of one variant, read back through the stroke test support.
struct PieceBuffers
{
    // Holds the backing storage, the formats and the counts that the Testing readback helpers
    // decode.
    Testing::BuiltStroke out;
    // Points into out.vertices and out.indices. The builders advance its baseVertex, vertexOffset
    // and indexOffset.
    GeometryBuffer geometry;
    // The texel cursor. Builders move x along the row and may wrap to the next row.
    TextureBuffer texture;

    // The variant selects all three formats. x is the starting column in row 0. With texels false
    // the data pointer is null; CountsAndRowWrap uses this together with write false to check that
    // the cursors still advance.
    PieceBuffers(int variant, int32_t width, int32_t rows, int32_t x = 0, bool texels = true)
    {
        out.formats = Testing::StrokeFormatOfVariant(variant);
        out.textureWidth = width;
        out.textureHeight = rows;
        // Sized as 64 times the larger vertex stride of 80 that CountsAndRowWrap checks.
        out.vertices.assign(64 * 80, 0);
        // Room for 64 triangles of three indices at the wider index size of 4.
        out.indices.assign(64 * 3 * 4, 0);
        // Sixteen per texel covers four 4-byte floats, the largest texel. The 0xCD fill makes
        // unwritten texels nonzero, so the zeroing checks in CountsAndRowWrap can actually fail.
        out.texels.assign(size_t(width) * size_t(rows) * 16, 0xCD);
        geometry.vertexData = out.vertices.data();
        geometry.indexData = out.indices.data();
        geometry.vertexType = out.formats.vertexType;
        geometry.indexType = out.formats.indexType;
        texture = TextureBuffer{texels ? out.texels.data() : nullptr, out.formats.texelFormat, width, rows, x, 0};
    }

    // Makes what was written readable: the counts from the cursors.
    const Testing::BuiltStroke& Result()
    {
        // baseVertex counts the vertices written. indexOffset counts bytes: 12 per triangle with
        // 4-byte indices, 6 with 2-byte ones. For example, the 6 indices of one cap with 2-byte
        // indices give an indexOffset of 12, which is 2 triangles.
        out.vertexCount = int32_t(geometry.baseVertex);
        out.triangleCount = int32_t(geometry.indexOffset / (out.formats.indexType == 1 ? 12 : 6));
        return out;
    }

    // Both readers go through Result, so they always see the counts as they stand after the last
    // build call.
    std::vector<DecodedVertex> Vertices() { return Testing::ReadStrokeVertices(Result()); }
    std::vector<uint32_t> Indices() { return Testing::ReadStrokeIndices(Result()); }

    // Decodes one texel into four floats, whatever the texel format.
    void Texel(int32_t x, int32_t row, float values[4]) const
    {
        Testing::ReadCurveTexel(out.texels.data(), out.formats.texelFormat, out.textureWidth, x, row, values);
    }

    // Half texels carry an 11-bit significand. For the glyph-space values here, all below about 2,
    // 2e-3 covers their rounding. Float texels only need room for arithmetic rounding.
    float TexelTolerance() const { return out.formats.texelFormat == kTexelFormatFloat ? 1e-5f : 2e-3f; }
};

// n is the tangent turned counter-clockwise and scaled by w; left is p + n and right is p − n. For
// example, with t = (0.6, 0.8) and w = 2, n = (−1.6, 1.2), so the point (10, 20) gets left (8.4,
// 21.2) and right (11.6, 18.8).
StrokeEnd MakeEnd(Point2 p, Vector2 t, float w)
{
    const Vector2 n = Perpendicular(t) * w;
    return StrokeEnd{p, t, p + n, p - n};
}

// The texel chain of a piece, in path units: texel i's two points, the last texel's first point.
void ExpectTexels(const PieceBuffers& b, uint32_t location, const std::vector<Point2>& points, float scale,
    const float offset[2])
{
    // The location packs the column in the low 16 bits and the row in the high 16 bits.
    const int32_t x = int32_t(location & 0xFFFF), row = int32_t(location >> 16);
    // Each texel holds two points, so a chain of N curves has 2N + 1 points and takes N + 1
    // texels. For example, 7 points give 4 texels, and the last one holds a single point.
    const size_t texelCount = (points.size() + 1) / 2;
    for (size_t i = 0; i < texelCount; ++i)
    {
        float v[4];
        b.Texel(x + int32_t(i), row, v);
        const Point2& p = points[2 * i];
        EXPECT_NEAR(v[0], p.x * scale + offset[0], b.TexelTolerance()) << "texel " << i;
        EXPECT_NEAR(v[1], p.y * scale + offset[1], b.TexelTolerance()) << "texel " << i;
        if (2 * i + 1 < points.size())
        {
            const Point2& q = points[2 * i + 1];
            EXPECT_NEAR(v[2], q.x * scale + offset[0], b.TexelTolerance()) << "texel " << i;
            EXPECT_NEAR(v[3], q.y * scale + offset[1], b.TexelTolerance()) << "texel " << i;
        }
        else
        {
            // The second half of the closing texel has to be exactly zero, not merely close to it.
            EXPECT_EQ(v[2], 0.0f);
            EXPECT_EQ(v[3], 0.0f);
        }
    }
}

void ExpectVertex(const DecodedVertex& v, Point2 position, Vector2 dilation, const char* what)
{
    EXPECT_NEAR(v.position[0], position.x, 1e-4f) << what;
    EXPECT_NEAR(v.position[1], position.y, 1e-4f) << what;
    EXPECT_NEAR(v.dilation[0], dilation.x, 1e-4f) << what;
    EXPECT_NEAR(v.dilation[1], dilation.y, 1e-4f) << what;
}

// Every vertex of a piece carries the same location, flag word, jacobian, banding and colour,
// and its texcoord is its position in glyph space.
void ExpectPieceWords(const std::vector<DecodedVertex>& vertices, uint32_t location, int32_t curveCount, float scale,
    const float offset[2], bool floatColor)
{
    // Packed colours are int(c * 255 + 0.5): 64, 128, 191, 255.
    const float packed[4] = {64.0f / 255.0f, 128.0f / 255.0f, 191.0f / 255.0f, 1.0f};
    for (const DecodedVertex& v : vertices)
    {
        EXPECT_EQ(v.bandLocation, location);
        // The curve count sits in the top bits, shifted left by 25. SegmentRun reads it back with
        // a right shift by 25.
        EXPECT_EQ(v.bandMaxWord, uint32_t(curveCount) << 25);
        EXPECT_EQ(v.jacobian[0], scale);
        EXPECT_EQ(v.jacobian[1], 0.0f);
        EXPECT_EQ(v.jacobian[2], 0.0f);
        EXPECT_EQ(v.jacobian[3], scale);
        for (float b : v.banding)
            EXPECT_EQ(b, 0.0f);
        // Compared exactly, so the builder must produce the same float result as position * scale
        // + offset.
        EXPECT_EQ(v.texcoord[0], v.position[0] * scale + offset[0]);
        EXPECT_EQ(v.texcoord[1], v.position[1] * scale + offset[1]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v.color[i], floatColor ? kColor[i] : packed[i]);
    }
}

// Texel writing starts at column 3, so the cap's location is 3 and its four texels leave x at 7.
TEST(StrokeCaps, TriangleCapGeometryInEveryFormat)
{
    const float scale = 1.0f / 16.0f;
    const float offset[2] = {-0.5f, -1.0f};
    const StrokeEnd end = MakeEnd(Point2(10.0f, 20.0f), Vector2(0.6f, 0.8f), 2.0f);
    for (int variant = 0; variant < 8; ++variant)
    {
        SCOPED_TRACE(variant);
        PieceBuffers b(variant, 16, 2, 3);
        kCaps[variant](end, scale, offset, 2.0f, kColor, kCapTriangle, &b.geometry, &b.texture, true);
        EXPECT_EQ(b.texture.x, 7);
        const std::vector<DecodedVertex> v = b.Vertices();
        ASSERT_EQ(v.size(), 4u);
        // The L and R dilations are the unit normal and its negation. The far pair adds the
        // tangent: (−0.8, 0.6) + (0.6, 0.8) = (−0.2, 1.4). Their positions are offset by w t =
        // (1.2, 1.6).
        ExpectVertex(v[0], Point2(8.4f, 21.2f), Vector2(-0.8f, 0.6f), "L");
        ExpectVertex(v[1], Point2(11.6f, 18.8f), Vector2(0.8f, -0.6f), "R");
        ExpectVertex(v[2], Point2(9.6f, 22.8f), Vector2(-0.2f, 1.4f), "L + w t");
        ExpectVertex(v[3], Point2(12.8f, 20.4f), Vector2(1.4f, 0.2f), "R + w t");
        // The seven points form three curves. The first runs from L to R with its control at p − w
        // t = (8.8, 18.4). The other two run from R to the apex p + w t = (11.2, 21.6) and back to
        // L, each with its control on its end point.
        ExpectPieceWords(v, 3, 3, scale, offset, b.out.formats.vertexType == 1);
        // Two triangles cover the quad formed by L, R, L + w t and R + w t.
        EXPECT_EQ(b.Indices(), (std::vector<uint32_t>{0, 3, 1, 0, 2, 3}));
        ExpectTexels(b, 3, {Point2(8.4f, 21.2f), Point2(8.8f, 18.4f), Point2(11.6f, 18.8f), Point2(11.2f, 21.6f),
            Point2(11.2f, 21.6f), Point2(8.4f, 21.2f), Point2(8.4f, 21.2f)}, scale, offset);
    }
}

// The round cap's arcs lie within the quadratic approximation's error of the circle of radius
// w round the end point, and reach it at their ends.
TEST(StrokeCaps, RoundCapFollowsTheCircle)
{
    const float w = 3.0f;
    const StrokeEnd end = MakeEnd(Point2(1.0f, 2.0f), Normalize(Vector2(-1.0f, 2.0f)), w);
    // Variant 4 writes float texels, so ReadCurve below reads them with kTexelFormatFloat.
    PieceBuffers b(4, 16, 1);
    const float offset[2] = {0.0f, 0.0f};
    kCaps[4](end, 1.0f, offset, w, kColor, kCapRound, &b.geometry, &b.texture, true);
    // Six texels hold a chain of five curves. The checks below take the curves that start at
    // texels 1 to 4.
    ASSERT_EQ(b.texture.x, 6);
    for (int c = 1; c < 5; ++c)
    {
        const QuadraticBezier2 arc = Testing::ReadCurve(b.out.texels.data(), kTexelFormatFloat, 16, c, 0);
        for (int i = 0; i <= 16; ++i)
        {
            const Point2 p = arc.CalcPoint(float(i) / 16.0f);
            // Controls k2 w from the arcs' axis ends (not at the tangent crossings) keep the
            // arcs within 0.5% of w inside the circle.
            EXPECT_NEAR(Distance(p, end.point), w, 0.005f * w) << "arc " << c << " at " << i;
        }
    }
}

// Triangle caps take 4 texels, square caps 5 and round caps 6. Flat caps, an unknown code and code
// 0 write nothing. The row holds 16 texels.
TEST(StrokeCaps, CountsAndRowWrap)
{
    const StrokeEnd end = MakeEnd(Point2(0.0f, 0.0f), Vector2(1.0f, 0.0f), 1.0f);
    const float offset[2] = {0.0f, 0.0f};
    struct Case
    {
        uint32_t cap;
        int32_t texels; // 0: no piece
    };
    const Case cases[] = {{kCapTriangle, 4}, {kCapSquare, 5}, {kCapRound, 6}, {kCapFlat, 0}, {'XXXX', 0}, {0, 0}};
    for (int variant = 0; variant < 8; ++variant)
    {
        for (const Case& c : cases)
        {
            for (bool write : {false, true})
            {
                // 16 texels a row: from x = 16 - texels the cap still fits; from one more it wraps.
                for (int32_t spare = 0; spare <= 1; ++spare)
                {
                    // With spare 0 the cap ends exactly at column 16 of row 0. With spare 1 it no
                    // longer fits and wraps, leaving x equal to its texel count in row 1.
                    const int32_t x = 16 - c.texels + spare;
                    // When no piece is expected, writing starts at column 5, so any movement of
                    // the cursor shows.
                    PieceBuffers b(variant, 16, 3, c.texels ? x : 5, write);
                    kCaps[variant](end, 1.0f, offset, 1.0f, kColor, c.cap, &b.geometry, &b.texture, write);
                    if (c.texels == 0)
                    {
                        EXPECT_EQ(b.texture.x, 5);
                        EXPECT_EQ(b.geometry.baseVertex, 0u);
                        EXPECT_EQ(b.geometry.vertexOffset, 0u);
                        continue;
                    }
                    EXPECT_EQ(b.texture.row, spare);
                    EXPECT_EQ(b.texture.x, spare ? c.texels : 16);
                    EXPECT_EQ(b.geometry.baseVertex, 4u);
                    // The offsets are in bytes: 68 or 80 per vertex and 2 or 4 per index. For
                    // example, four 68-byte vertices give 272.
                    EXPECT_EQ(b.geometry.vertexOffset, 4u * (b.out.formats.vertexType == 1 ? 80u : 68u));
                    EXPECT_EQ(b.geometry.indexOffset, 6u * (b.out.formats.indexType == 1 ? 4u : 2u));
                    // Only written buffers can be read. With write false the data pointer is null.
                    if (spare && write)
                    {
                        // The rest of the old row is zeroed before the wrap.
                        for (int32_t i = x; i < 16; ++i)
                        {
                            float v[4];
                            b.Texel(i, 0, v);
                            for (float f : v)
                                EXPECT_EQ(f, 0.0f);
                        }
                    }
                }
            }
        }
    }
}

// curves is the expected chain length, so texture.x ends at curves + 1 when writing starts at
// column 0. positions and indices give the vertices and triangles in output order.
struct JoinCase
{
    const char* name;
    uint32_t join;
    float miterLimit;
    int32_t curves;
    std::vector<Point2> positions;
    std::vector<uint32_t> indices;
};

// A left turn of 90 degrees at (10, 20) with half width 2 between two bent pieces.
TEST(StrokeJoins, CurveJoinAtARightAngle)
{
    const float w = 2.0f;
    // in has left (10, 22) and right (10, 18); out has left (8, 20) and right (12, 20). For a left
    // turn the outer side is the right.
    const StrokeEnd in = MakeEnd(Point2(10.0f, 20.0f), Vector2(1.0f, 0.0f), w);
    const StrokeEnd out = MakeEnd(Point2(10.0f, 20.0f), Vector2(0.0f, 1.0f), w);
    // The right edges y = 18 and x = 12 meet at the miter tip (12, 18), which is √2 half widths
    // from the corner. So limit 1 bevels, limit 4 mitres, and an unknown code mitres even at limit
    // 1. The round hull corners lie 2·tan(22.5°) = 0.828427 along each outer edge.
    const JoinCase cases[] = {
        {"bevel", kJoinBevel, 1.0f, 4, {{10, 22}, {10, 18}, {8, 20}, {12, 20}}, {0, 1, 2, 0, 3, 1}},
        {"miter", kJoinBevel, 4.0f, 5, {{10, 22}, {10, 18}, {8, 20}, {12, 20}, {12, 18}}, {0, 1, 2, 0, 3, 1, 1, 3, 4}},
        {"round", kJoinRound, 1.0f, 5,
            {{10, 22}, {10, 18}, {8, 20}, {12, 20}, {10.828427f, 18}, {12, 19.171573f}},
            {0, 1, 2, 0, 3, 1, 1, 3, 4, 3, 5, 4}},
        {"other code mitres", 'XXXX', 1.0f, 5, {{10, 22}, {10, 18}, {8, 20}, {12, 20}, {12, 18}},
            {0, 1, 2, 0, 3, 1, 1, 3, 4}},
    };
    // A non-unit glyph transform, so ExpectPieceWords can check the jacobian and texcoords.
    const float scale = 0.125f;
    const float offset[2] = {-1.0f, -2.0f};
    for (int variant = 0; variant < 8; ++variant)
    {
        for (const JoinCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            PieceBuffers b(variant, 32, 1);
            kCurveJoins[variant](in, out, scale, offset, w, kColor, c.join, c.miterLimit, &b.geometry, &b.texture,
                true);
            EXPECT_EQ(b.texture.x, c.curves + 1);
            const std::vector<DecodedVertex> v = b.Vertices();
            ASSERT_EQ(v.size(), c.positions.size());
            for (size_t i = 0; i < v.size(); ++i)
            {
                EXPECT_NEAR(v[i].position[0], c.positions[i].x, 1e-4f) << i;
                EXPECT_NEAR(v[i].position[1], c.positions[i].y, 1e-4f) << i;
            }
            EXPECT_EQ(b.Indices(), c.indices);
            ExpectPieceWords(v, 0, c.curves, scale, offset, b.out.formats.vertexType == 1);
        }
    }
    // The bevel's texel chain and the miter's tip dilation.
    PieceBuffers b(4, 32, 1);
    kCurveJoins[4](in, out, 1.0f, kZero, w, kColor, kJoinBevel, 1.0f, &b.geometry,
        &b.texture, true);
    // Nine points make four curves in five texels. The chain starts and ends at out.left (8, 20).
    ExpectTexels(b, 0, {{8, 20}, {6.1715729f, 19}, {10, 18}, {12, 20}, {12, 20}, {11, 23.828427f}, {10, 22}, {8, 20},
        {8, 20}}, 1.0f, kZero);
    PieceBuffers m(4, 32, 1);
    kCurveJoins[4](in, out, 1.0f, kZero, w, kColor, kJoinBevel, 4.0f, &m.geometry,
        &m.texture, true);
    ExpectVertex(m.Vertices()[4], Point2(12.0f, 18.0f), Vector2(1.0f, -1.0f), "tip");
    // The round join's arc runs through its middle (11.4142, 18.5858).
    PieceBuffers r(4, 32, 1);
    kCurveJoins[4](in, out, 1.0f, kZero, w, kColor, kJoinRound, 1.0f, &r.geometry,
        &r.texture, true);
    float apex[4];
    r.Texel(2, 0, apex);
    // The apex is the corner plus 2·(cos −45°, sin −45°), which is (10 + 1.414214, 20 − 1.414214).
    EXPECT_NEAR(apex[0], 11.414214f, 1e-4f);
    EXPECT_NEAR(apex[1], 18.585787f, 1e-4f);
    // A right turn mirrors the triangle order and starts the chain at the incoming right point.
    PieceBuffers right(4, 32, 1);
    const StrokeEnd down = MakeEnd(Point2(10.0f, 20.0f), Vector2(0.0f, -1.0f), w);
    kCurveJoins[4](in, down, 1.0f, kZero, w, kColor, kJoinBevel, 1.0f, &right.geometry,
        &right.texture, true);
    // Mirrored winding of the same two triangles as the left-turn bevel.
    EXPECT_EQ(right.Indices(), (std::vector<uint32_t>{0, 2, 1, 0, 1, 3}));
    float first[4];
    right.Texel(0, 0, first);
    // Exact equality holds here because variant 4 stores float texels.
    EXPECT_EQ(first[0], 10.0f);
    EXPECT_EQ(first[1], 18.0f);
}

TEST(StrokeJoins, LineJoinAtARightAngle)
{
    // previous has left (0, 1) and right (0, −1). The frame runs straight up with tangent (0, 1),
    // so its start has left (−1, 0) and right (1, 0). The join is a left turn.
    const StrokeEnd previous = MakeEnd(Point2(0.0f, 0.0f), Vector2(1.0f, 0.0f), 1.0f);
    StrokeFrame frame;
    PrepareStrokeCurve(QuadraticBezier2{{0, 0}, {0, 5}, {0, 5}}, 1.0f, &frame);
    const float q = 0.70710678f;
    // The first vertex, (−1, 1), is where the left edges y = 1 and x = −1 meet. Next come the
    // outer points (1, 0) and (0, −1), and the miter tip (1, −1) where the right edges meet. The
    // round hull corners lie tan(22.5°) = 0.414214 along each outer edge.
    const JoinCase cases[] = {
        {"miter", kJoinBevel, 4.0f, 4, {{-1, 1}, {1, 0}, {0, -1}, {1, -1}}, {0, 1, 2, 1, 3, 2}},
        {"bevel", kJoinBevel, 1.0f, 3, {{-1, 1}, {1, 0}, {0, -1}}, {0, 1, 2}},
        {"round", kJoinRound, 1.0f, 4, {{-1, 1}, {1, 0}, {0, -1}, {1, -0.41421356f}, {0.41421356f, -1}},
            {0, 1, 2, 1, 3, 4, 1, 4, 2}},
        {"code 0 mitres", 0, 1.0f, 4, {{-1, 1}, {1, 0}, {0, -1}, {1, -1}}, {0, 1, 2, 1, 3, 2}},
    };
    const float offset[2] = {0.5f, 0.25f};
    for (int variant = 0; variant < 8; ++variant)
    {
        for (const JoinCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            PieceBuffers b(variant, 32, 1);
            kLineJoins[variant](previous, frame, 0.25f, offset, 1.0f, kColor, c.join, c.miterLimit, &b.geometry,
                &b.texture, true);
            EXPECT_EQ(b.texture.x, c.curves + 1);
            const std::vector<DecodedVertex> v = b.Vertices();
            ASSERT_EQ(v.size(), c.positions.size());
            for (size_t i = 0; i < v.size(); ++i)
            {
                EXPECT_NEAR(v[i].position[0], c.positions[i].x, 1e-5f) << i;
                EXPECT_NEAR(v[i].position[1], c.positions[i].y, 1e-5f) << i;
            }
            EXPECT_EQ(b.Indices(), c.indices);
            ExpectPieceWords(v, 0, c.curves, 0.25f, offset, b.out.formats.vertexType == 1);
        }
    }
    // The round join's apex lies on the circle, half way round the corner.
    PieceBuffers r(4, 32, 1);
    kLineJoins[4](previous, frame, 1.0f, kZero, 1.0f, kColor, kJoinRound, 1.0f, &r.geometry,
        &r.texture, true);
    float apex[4];
    r.Texel(2, 0, apex);
    EXPECT_NEAR(apex[0], q, 1e-6f);
    EXPECT_NEAR(apex[1], -q, 1e-6f);
    // A right turn takes its inner point on the right and its outer points on the left.
    StrokeFrame down;
    // Tangent (0, −1), so the start has left (1, 0) and right (−1, 0).
    PrepareStrokeCurve(QuadraticBezier2{{0, 0}, {0, -5}, {0, -5}}, 1.0f, &down);
    PieceBuffers right(4, 32, 1);
    kLineJoins[4](previous, down, 1.0f, kZero, 1.0f, kColor, kJoinBevel, 1.0f,
        &right.geometry, &right.texture, true);
    const std::vector<DecodedVertex> v = right.Vertices();
    ASSERT_EQ(v.size(), 3u);
    // The right edges y = −1 and x = −1 meet at (−1, −1). The outer points are the two left
    // points, previous.left (0, 1) and down.start.left (1, 0).
    ExpectVertex(v[0], Point2(-1.0f, -1.0f), Vector2(-1.0f, -1.0f), "inner");
    ExpectVertex(v[1], previous.left, Vector2(0.0f, 1.0f), "La");
    ExpectVertex(v[2], down.start.left, Vector2(1.0f, 0.0f), "Lb");
}

TEST(StrokeFrames, PrepareAndClassify)
{
    StrokeFrame f;
    // All three points lie within 1e-4 of each other. The frame is marked degenerate, with a zero
    // tangent and its side points placed on the curve's points rather than offset by the width.
    PrepareStrokeCurve(QuadraticBezier2{{1, 1}, {1.0001f, 1}, {1, 1.0001f}}, 2.0f, &f);
    EXPECT_EQ(f.degenerate, 1);
    EXPECT_EQ(f.start.tangent, Vector2(0.0f, 0.0f));
    EXPECT_EQ(f.start.left, f.start.point);
    EXPECT_EQ(f.end.right, Point2(1.0f, 1.0001f));
    // A control point on an end point: the tangents come from the chord.
    PrepareStrokeCurve(QuadraticBezier2{{0, 0}, {0, 0}, {3, 4}}, 1.0f, &f);
    EXPECT_EQ(f.degenerate, 0);
    EXPECT_EQ(f.control, Point2(1.5f, 2.0f));
    EXPECT_NEAR(f.start.tangent.x, 0.6f, 1e-6f);
    EXPECT_NEAR(f.end.tangent.y, 0.8f, 1e-6f);
    EXPECT_NEAR(f.start.left.x, -0.8f, 1e-6f);
    EXPECT_NEAR(f.bend, 0.0f, 1e-6f);

    uint8_t marks[5];
    // A straight (collinear) curve classifies as 2, and the bent one as 5 with all five marks set.
    EXPECT_EQ(ClassifyStrokeCurve(QuadraticBezier2{{0, 0}, {1, 1}, {2, 2}}, marks), 2);
    EXPECT_EQ(ClassifyStrokeCurve(QuadraticBezier2{{0, 0}, {1, 1}, {2, 0}}, marks), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(marks[i], 1);
}

// One segment, built alone and read back.
struct SegmentRun
{
    PieceBuffers b;
    std::vector<uint32_t> pieceCurves; // curve count of each piece in output order

    SegmentRun(int variant, const QuadraticBezier2& curve, uint32_t startCap, uint32_t endCap, float w = 1.0f,
        uint32_t join = kJoinBevel)
        : b(variant, 64, 8)
    {
        StrokeFrame frame, none;
        // The curve's own frame, copied into none, serves as both the previous and the next frame.
        // So no neighbouring curve influences the joins.
        PrepareStrokeCurve(curve, w, &frame);
        none = frame;
        // The last argument is 0 here. SplittingAndCaps sets it to 2 for the half-circle arch.
        kSegments[variant](curve, frame, none, none, w, kColor, startCap, endCap, join, 4.0f, &b.geometry,
            &b.texture, true, 0);
        // Starting from ~0u makes the first vertex always open a piece. Later pieces are told
        // apart by a change of band location, since each piece has its own texels.
        uint32_t location = ~0u;
        for (const DecodedVertex& v : b.Vertices())
        {
            if (v.bandLocation != location)
                pieceCurves.push_back(v.bandMaxWord >> 25);
            location = v.bandLocation;
        }
    }
};

TEST(StrokeSegments, StraightPieceAndSquareEnds)
{
    const QuadraticBezier2 line{{0, 0}, {10, 0}, {10, 0}};
    for (int variant = 0; variant < 8; ++variant)
    {
        // Half width 1 along a 10-unit line gives one four-curve piece. Its corner dilations add
        // the end tangent, (∓1, 0), to the side normal.
        SegmentRun flat(variant, line, kCapFlat, kCapFlat);
        EXPECT_EQ(flat.pieceCurves, std::vector<uint32_t>{4});
        EXPECT_EQ(flat.b.texture.x, 5);
        const std::vector<DecodedVertex> v = flat.b.Vertices();
        ASSERT_EQ(v.size(), 4u);
        ExpectVertex(v[0], Point2(0, 1), Vector2(-1, 1), "start left");
        ExpectVertex(v[1], Point2(0, -1), Vector2(-1, -1), "start right");
        ExpectVertex(v[2], Point2(10, 1), Vector2(1, 1), "end left");
        ExpectVertex(v[3], Point2(10, -1), Vector2(1, -1), "end right");
        // The texel chain runs (0, −1), (10, −1), (10, 1), (0, 1) and back, with every control on
        // its end point. The scale of 0.1 maps the 10-unit length into glyph space.
        EXPECT_EQ(flat.b.Indices(), (std::vector<uint32_t>{0, 3, 1, 0, 2, 3}));
        // Glyph space: scale 1 / 10, offset 0.
        ExpectTexels(flat.b, 0, {{0, -1}, {10, -1}, {10, -1}, {10, 1}, {10, 1}, {0, 1}, {0, 1}, {0, -1}, {0, -1}},
            0.1f, kZero);

        // Square caps push the end groups out by w along the tangent, to x = −1 and x = 11, and
        // still form a single piece.
        SegmentRun square(variant, line, kCapSquare, kCapSquare);
        EXPECT_EQ(square.pieceCurves, std::vector<uint32_t>{4});
        const std::vector<DecodedVertex> s = square.b.Vertices();
        ExpectVertex(s[0], Point2(-1, 1), Vector2(-1, 1), "start left");
        ExpectVertex(s[3], Point2(11, -1), Vector2(1, -1), "end right");
    }
}

TEST(StrokeSegments, SplittingAndCaps)
{
    struct Case
    {
        const char* name;
        QuadraticBezier2 curve;
        uint32_t startCap, endCap;
        uint32_t join;
        std::vector<uint32_t> pieces; // curve counts in output order
    };
    // The piece counts match the cap tests: triangle caps have 3 curves, square caps 4 and round
    // caps 5. So a bent end gets a separate square-cap piece, and the degenerate curve gives just
    // its two round caps.
    const Case cases[] = {
        {"53 degrees: one piece", {{0, 0}, {1, 0}, {1.6f, 0.8f}}, kCapFlat, kCapFlat, kJoinBevel, {4}},
        {"90 degrees: two halves", {{0, 0}, {1, 0}, {1, 1}}, kCapFlat, kCapFlat, kJoinBevel, {4, 4}},
        {"nearly reversed: four pieces", {{0, 0}, {1, 10}, {2, 0}}, kCapFlat, kCapFlat, kJoinBevel, {4, 4, 4, 4}},
        {"round caps after the piece", {{0, 0}, {1, 0}, {1.6f, 0.8f}}, kCapRound, kCapTriangle, kJoinBevel,
            {4, 5, 3}},
        {"square cap on a bent end", {{0, 0}, {1, 0}, {1.6f, 0.8f}}, kCapSquare, kCapFlat, kJoinBevel, {4, 4}},
        {"turn back, bevel join: flat", {{0, 0}, {2, 0}, {1, 0}}, kCapFlat, kCapFlat, kJoinBevel, {4, 4}},
        {"turn back, round join: round cap", {{0, 0}, {2, 0}, {1, 0}}, kCapFlat, kCapFlat, kJoinRound, {4, 4, 5}},
        {"degenerate: caps only", {{0, 0}, {0, 0}, {0, 0}}, kCapRound, kCapRound, kJoinBevel, {5, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int variant = 0; variant < 8; ++variant)
        {
            SegmentRun run(variant, c.curve, c.startCap, c.endCap, 0.5f, c.join);
            EXPECT_EQ(run.pieceCurves, c.pieces);
        }
    }
    // A bent piece's hull: no inner point marked gives 5 vertices and 3 triangles, all three
    // marked (a half circle at depth 2, not split) 14 and 12.
    PieceBuffers plain(0, 64, 1);
    StrokeFrame f, none;
    const QuadraticBezier2 gentle{{0, 0}, {1, 0}, {1.9f, 0.4f}};
    PrepareStrokeCurve(gentle, 0.1f, &f);
    none = f;
    kSegments[0](gentle, f, none, none, 0.1f, kColor, kCapFlat, kCapFlat, kJoinBevel, 4.0f, &plain.geometry,
        &plain.texture, true, 0);
    // Five vertices and 9 indices, which is three triangles.
    EXPECT_EQ(plain.geometry.baseVertex, 5u);
    EXPECT_EQ(plain.Indices().size(), 9u);
    PieceBuffers arch(0, 64, 1);
    const QuadraticBezier2 half{{0, 0}, {1, 1}, {2, 0}};
    PrepareStrokeCurve(half, 0.1f, &f);
    none = f;
    kSegments[0](half, f, none, none, 0.1f, kColor, kCapFlat, kCapFlat, kJoinBevel, 4.0f, &arch.geometry,
        &arch.texture, true, 2);
    // Fourteen vertices and 36 indices, which is twelve triangles, with the last argument at 2.
    EXPECT_EQ(arch.geometry.baseVertex, 14u);
    EXPECT_EQ(arch.Indices().size(), 36u);
}

// Two straight pieces in the same direction meet without a join, the second starting on the
// first one's end group bit for bit.
TEST(StrokeSegments, StraightOnSharesTheSeam)
{
    // b continues a in the same direction (slope 1/3). Start cap 0 with a as the previous frame
    // yields a single four-vertex piece and no join.
    const QuadraticBezier2 a{{0, 0}, {3, 1}, {3, 1}};
    const QuadraticBezier2 b{{3, 1}, {9, 3}, {9, 3}};
    StrokeFrame fa, fb;
    PrepareStrokeCurve(a, 0.5f, &fa);
    PrepareStrokeCurve(b, 0.5f, &fb);
    const StrokeFrame next = fb;
    PieceBuffers out(0, 64, 1);
    kSegments[0](b, fb, fa, next, 0.5f, kColor, 0, kCapFlat, kJoinBevel, 4.0f, &out.geometry, &out.texture, true, 0);
    EXPECT_EQ(out.geometry.baseVertex, 4u);
    // Compared exactly after the build call.
    EXPECT_EQ(fb.start.left, fa.end.left);
    EXPECT_EQ(fb.start.right, fa.end.right);
    EXPECT_EQ(fb.start.tangent, fa.end.tangent);
}

} // namespace
} // namespace Vorn
