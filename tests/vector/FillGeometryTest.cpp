// Run-time fills: the primitive's vertices, the flags and gradient they carry, counting against
// building in every output format, and the mended faults.
#include "vector/FillGeometry.h"

#include "renderer/geometry/GlyphVertex.h"
#include "support/GeometryReadback.h"
#include "support/RandomOutlines.h"
#include "support/TexelReadback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace Vorn
{
namespace
{

// A straight segment as a quadratic whose control point sits on its end point: Line({0,0},{4,0})
// gives the points (0,0), (4,0), (4,0).
QuadraticBezier2 Line(Point2 a, Point2 b)
{
    return QuadraticBezier2{a, b, b};
}

// One closed contour of four straight sides, each starting where the previous one ends: (x0,y0),
// (x1,y0), (x1,y1), (x0,y1) and back.
std::vector<QuadraticBezier2> Rectangle(float x0, float y0, float x1, float y1)
{
    return {Line({x0, y0}, {x1, y0}), Line({x1, y0}, {x1, y1}), Line({x1, y1}, {x0, y1}), Line({x0, y1}, {x0, y0})};
}

// The gradient centre and radius are set before InitFillStyle and the colour after it, so the
// test's colour is the one drawn; the tests below override the gradient fields they exercise.
FillStyle MakeFill()
{
    FillStyle fill;
    fill.gradientCenter[0] = fill.gradientCenter[1] = 0.0f;
    fill.gradientRadius = 1.0f;
    InitFillStyle(&fill);
    fill.color[0] = 0.25f;
    fill.color[1] = 0.5f;
    fill.color[2] = 0.75f;
    return fill;
}

// Textures in memory with a guard row behind each.
struct FillTextures
{
    // Backing bytes for the two TextureBuffers; each holds one row more than the buffer declares.
    std::vector<uint8_t> curveTexels;
    std::vector<uint8_t> bandTexels;
    TextureBuffer curve;
    TextureBuffer band;

    // A curve texel takes 16 bytes in float format and 8 in half, and a band texel takes 4;
    // FillTextures(kTexelFormatHalf, 4, 2) allocates 5*512*8 = 20480 curve bytes and 3*4096*4 =
    // 49152 band bytes, all set to 0xA5.
    FillTextures(uint32_t format, int32_t curveRows, int32_t bandRows, int32_t curveWidth = 512)
        : curveTexels(size_t(curveRows + 1) * size_t(curveWidth) * (format == kTexelFormatFloat ? 16 : 8), 0xA5),
          bandTexels(size_t(bandRows + 1) * 4096 * 4, 0xA5)
    {
        // Writing starts at column 0 of row 0, which the tests that expect x to stay 0 after
        // drawing nothing rely on.
        curve = TextureBuffer{curveTexels.data(), format, curveWidth, curveRows, 0, 0};
        band = TextureBuffer{bandTexels.data(), kTexelFormatBand, 4096, bandRows, 0, 0};
    }

    // Every byte past the declared height times width times texel size must still be 0xA5, so any
    // write beyond the last row is caught.
    bool GuardsIntact() const
    {
        const size_t curveEnd = size_t(curve.height) * size_t(curve.width) * (curve.format == kTexelFormatFloat ? 16 : 8);
        for (size_t i = curveEnd; i < curveTexels.size(); ++i)
            if (curveTexels[i] != 0xA5)
                return false;
        for (size_t i = size_t(band.height) * 4096 * 4; i < bandTexels.size(); ++i)
            if (bandTexels[i] != 0xA5)
                return false;
        return true;
    }
};

// A 2 by 1 rectangle at (10, 20), built in all four output variants and with both fill rules, must
// come out as the same single quad.
TEST(FillGeometry, RectangleQuad)
{
    const std::vector<QuadraticBezier2> rect = Rectangle(10.0f, 20.0f, 12.0f, 21.0f);
    for (uint32_t variant = 0; variant < 4; ++variant)
    {
        SCOPED_TRACE(variant);
        for (uint32_t rule : {0u, uint32_t(kFillEvenOdd)})
        {
            FillStyle fill = MakeFill();
            fill.fillRule = rule;
            FillTextures textures(kTexelFormatHalf, 4, 2);
            GeometryOutput out(variant, 8, 12, 7);
            ASSERT_EQ(BuildFillGeometry(fill, 4, rect.data(), &textures.curve, &textures.band, &out.buffer, nullptr,
                          nullptr),
                kResultOkay);
            const std::vector<DecodedVertex> v = out.Vertices();
            ASSERT_EQ(v.size(), 4u);
            const float positions[4][2] = {{10, 20}, {12, 20}, {10, 21}, {12, 21}};
            // Texture coordinates are offsets from the corner (10, 20) divided by the longer side,
            // 2, so the 1-unit height reaches only 0.5; the jacobian holds that 0.5 scale.
            const float texcoords[4][2] = {{0, 0}, {1, 0}, {0, 0.5f}, {1, 0.5f}};
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_EQ(v[k].position[0], positions[k][0]);
                EXPECT_EQ(v[k].position[1], positions[k][1]);
                EXPECT_EQ(v[k].texcoord[0], texcoords[k][0]);
                EXPECT_EQ(v[k].texcoord[1], texcoords[k][1]);
                EXPECT_EQ(v[k].jacobian[0], 0.5f);
                EXPECT_EQ(v[k].jacobian[1], 0.0f);
                EXPECT_EQ(v[k].jacobian[3], 0.5f);
                // All four sides are straight, so the linear flag is set; no gradient was asked
                // for, so the bits above kVertexGradientShift are zero.
                EXPECT_NE(v[k].bandMaxWord & kVertexLinear, 0u);
                EXPECT_EQ((v[k].bandMaxWord & kVertexEvenOdd) != 0, rule == kFillEvenOdd);
                EXPECT_EQ(v[k].bandMaxWord >> kVertexGradientShift, 0u);
                // Dilations point out of the corners, along the diagonals.
                EXPECT_NEAR(v[k].dilation[0], k % 2 ? 1.0f : -1.0f, 1e-3f);
                EXPECT_NEAR(v[k].dilation[1], k / 2 ? 1.0f : -1.0f, 1e-3f);
            }
            // With vertices numbered from 7, the corners 0, 1, 2 and 3 become 7 to 10 and form the
            // triangles (7,9,8) and (8,9,10); afterwards the base has advanced by the four
            // vertices, to 11.
            EXPECT_EQ(out.Indices(), (std::vector<uint32_t>{7, 9, 8, 8, 9, 10}));
            EXPECT_EQ(out.buffer.baseVertex, 11u);
        }
    }
}

TEST(FillGeometry, CurvesAndGradientsSetTheirFlags)
{
    std::vector<QuadraticBezier2> shape = Rectangle(0.0f, 0.0f, 4.0f, 2.0f);
    // The side from (4,0) to (4,2) with control point (5,1) reaches x = 0.25*4 + 0.5*5 + 0.25*4 =
    // 4.5 at its middle, which makes 4.5 the longer extent.
    shape[1].p1 = Point2(5.0f, 1.0f); // one bent side
    FillStyle fill = MakeFill();
    fill.gradientType = kGradientLinear;
    fill.gradientLine[0] = 0.25f;
    FillTextures textures(kTexelFormatFloat, 4, 2);
    GeometryOutput out(3, 8, 12);
    ASSERT_EQ(BuildFillGeometry(fill, 4, shape.data(), &textures.curve, &textures.band, &out.buffer, nullptr, nullptr),
        kResultOkay);
    const DecodedVertex v = out.Vertices()[0];
    // One curved side clears the linear flag for the whole quad, and the linear gradient's type
    // appears above kVertexGradientShift.
    EXPECT_EQ(v.bandMaxWord & kVertexLinear, 0u);
    EXPECT_EQ(v.bandMaxWord >> kVertexGradientShift, 1u);
    // Three gradient texels, then the contour's five curve texels.
    EXPECT_EQ(textures.curve.x, 3 + 5);
    // The texel before the band location holds the gradient's location (0, 0).
    const Testing::BandImage image{4096, reinterpret_cast<const uint16_t(*)[2]>(textures.bandTexels.data())};
    // The band location packs the column into the low 16 bits and the row into the high 16 bits,
    // so column minus one names the texel just before it.
    const uint32_t location = v.bandLocation;
    const uint16_t* before = image.At(int32_t(location & 0xFFFF) - 1, int32_t(location >> 16));
    EXPECT_EQ(before[0], 0);
    EXPECT_EQ(before[1], 0);
    // The geometry texel carries the line in normalised units: the bent side bulges to x = 4.5,
    // so x = 4.5 u and t = 0.25 x = 1.125 u.
    float geometry[4];
    // Curve texel (0, 0) is the first of the three gradient texels written ahead of the contour.
    Testing::ReadCurveTexel(textures.curveTexels.data(), kTexelFormatFloat, 512, 0, 0, geometry);
    EXPECT_NEAR(geometry[0], 1.125f, 1e-6f);
}

// A radial gradient without a positive radius paints its end colour instead of dividing by
// zero; an outline without area draws nothing.
TEST(FillFaults, DegenerateFillsDrawNothingOrSolid)
{
    const std::vector<QuadraticBezier2> rect = Rectangle(0.0f, 0.0f, 2.0f, 2.0f);
    // Zero, negative and NaN radii must each fall back to a solid fill: no gradient bits are set,
    // and only the contour's five curve texels are written.
    for (float radius : {0.0f, -1.0f, NAN})
    {
        FillStyle fill = MakeFill();
        fill.gradientType = kGradientRadial;
        fill.gradientRadius = radius;
        fill.gradientColor[1][0] = 0.5f;
        FillTextures textures(kTexelFormatFloat, 4, 2);
        GeometryOutput out(2, 8, 12);
        ASSERT_EQ(BuildFillGeometry(fill, 4, rect.data(), &textures.curve, &textures.band, &out.buffer, nullptr,
                      nullptr),
            kResultOkay);
        const DecodedVertex v = out.Vertices()[0];
        EXPECT_EQ(v.bandMaxWord >> kVertexGradientShift, 0u);
        EXPECT_EQ(v.color[0], 0.125f);
        EXPECT_EQ(v.color[1], 0.0f);
        EXPECT_EQ(v.color[3], 1.0f);
        EXPECT_EQ(textures.curve.x, 5); // no gradient texels
    }
    // Zero-area outlines: a horizontal segment traced out and back, a vertical one, and a single
    // curve collapsed to one point.
    const std::vector<std::vector<QuadraticBezier2>> flat = {
        {Line({1, 1}, {5, 1}), Line({5, 1}, {1, 1})},
        {Line({1, 1}, {1, 4}), Line({1, 4}, {1, 1})},
        {QuadraticBezier2{{2, 2}, {2, 2}, {2, 2}}},
    };
    for (const std::vector<QuadraticBezier2>& curves : flat)
    {
        FillTextures textures(kTexelFormatHalf, 4, 2);
        GeometryOutput out(0, 8, 12);
        EXPECT_EQ(BuildFillGeometry(MakeFill(), int32_t(curves.size()), curves.data(), &textures.curve,
                      &textures.band, &out.buffer, nullptr, nullptr),
            kResultOkay);
        EXPECT_EQ(out.VertexCount(), 0u);
        EXPECT_EQ(textures.curve.x, 0);
        EXPECT_EQ(textures.band.x, 0);
        // The outputs are seeded with -1, so reading 0 afterwards proves that CountFillGeometry
        // wrote them.
        int32_t curveCursor[2] = {0, 0}, bandCursor[2] = {0, 0}, vertices = -1, triangles = -1;
        // These sizes match FillTextures(kTexelFormatHalf, 4, 2): a curve texture 512 wide with 4
        // rows, and a band texture 4096 wide with 2 rows.
        const int32_t curveSize[2] = {512, 4}, bandSize[2] = {4096, 2};
        EXPECT_EQ(CountFillGeometry(MakeFill(), int32_t(curves.size()), curves.data(), curveSize, curveCursor,
                      bandSize, bandCursor, &vertices, &triangles, nullptr, nullptr),
            kResultOkay);
        EXPECT_EQ(vertices, 0);
        EXPECT_EQ(triangles, 0);
    }
}

TEST(FillFaults, OversizedAndInvalidInputsFail)
{
    std::vector<QuadraticBezier2> many;
    // 10000 chords around the unit circle exceed the curve limit; the call must fail before
    // writing anything, leaving no vertices and curve.x at 0.
    for (int i = 0; i < 10000; ++i)
    {
        const float a = float(i) * 6.2831853f / 10000.0f, b = float(i + 1) * 6.2831853f / 10000.0f;
        many.push_back(Line({std::cos(a), std::sin(a)}, {std::cos(b), std::sin(b)}));
    }
    FillTextures textures(kTexelFormatHalf, 64, 8, 4096);
    GeometryOutput out(0, 8, 12);
    EXPECT_EQ(BuildFillGeometry(MakeFill(), 10000, many.data(), &textures.curve, &textures.band, &out.buffer, nullptr,
                  nullptr),
        kResultTooManyCurves);
    EXPECT_EQ(out.VertexCount(), 0u);
    EXPECT_EQ(textures.curve.x, 0);
    std::vector<QuadraticBezier2> broken = Rectangle(0, 0, 1, 1);
    // A NaN control point makes the whole outline fail with kResultCurveNotFinite.
    broken[2].p1.x = NAN;
    EXPECT_EQ(BuildFillGeometry(MakeFill(), 4, broken.data(), &textures.curve, &textures.band, &out.buffer, nullptr,
                  nullptr),
        kResultCurveNotFinite);

    // Texels that do not fit leave both cursors at the heights and write nothing past them.
    std::mt19937 random(8);
    Testing::OutlineOptions options;
    options.contourCount = 3;
    options.maxCurvesPerContour = 30;
    const std::vector<QuadraticBezier2> outline = Testing::MakeRandomOutline(random, options);
    // A float curve texture only 16 texels wide with one row, and one band row, cannot hold a
    // random outline of up to three contours of 30 curves.
    FillTextures small(kTexelFormatFloat, 1, 1, 16);
    ASSERT_EQ(BuildFillGeometry(MakeFill(), int32_t(outline.size()), outline.data(), &small.curve, &small.band,
                  &out.buffer, nullptr, nullptr),
        kResultTextureFull);
    EXPECT_TRUE(small.GuardsIntact());
    EXPECT_EQ(small.curve.row, 1);
    EXPECT_EQ(small.band.row, 1);
    // Once the textures are full, a NaN outline still reports kResultCurveNotFinite rather than
    // kResultTextureFull, while a valid rectangle reports kResultTextureFull.
    EXPECT_EQ(BuildFillGeometry(MakeFill(), 4, broken.data() + 0, &small.curve, &small.band, &out.buffer, nullptr,
                  nullptr),
        kResultCurveNotFinite);
    const std::vector<QuadraticBezier2> rect = Rectangle(0, 0, 1, 1);
    EXPECT_EQ(BuildFillGeometry(MakeFill(), 4, rect.data(), &small.curve, &small.band, &out.buffer, nullptr, nullptr),
        kResultTextureFull);

    // 16-bit indices that would pass 65535 are not written.
    FillTextures roomy(kTexelFormatHalf, 4, 2);
    // Starting at vertex 65534, the quad would use 65534 to 65537, so the call fails, writes no
    // indices and sets overflow to 1.
    GeometryOutput high(0, 8, 12, 65534);
    EXPECT_EQ(BuildFillGeometry(MakeFill(), 4, rect.data(), &roomy.curve, &roomy.band, &high.buffer, nullptr, nullptr),
        kResultIndexOverflow);
    EXPECT_EQ(high.IndexCount(), 0u);
    EXPECT_EQ(high.buffer.overflow, 1u);
}

// Counting then building moves every cursor the same way, for all four formats, with and
// without bounding polygons and gradients.
TEST(FillGeometry, CountingEqualsBuilding)
{
    // A fixed seed makes the 24 trials repeat from run to run; they alternate gridded and free
    // outlines, grow the scale, and cycle through no gradient, linear and radial.
    std::mt19937 random(77);
    for (int trial = 0; trial < 24; ++trial)
    {
        SCOPED_TRACE(trial);
        Testing::OutlineOptions options;
        options.contourCount = 1 + int(random() % 3);
        options.maxCurvesPerContour = 4 + int(random() % 20);
        options.grid = trial % 2 ? 64 : 0;
        options.scale = 3.0f + float(trial);
        const std::vector<QuadraticBezier2> outline = Testing::MakeRandomOutline(random, options);
        FillStyle fill = MakeFill();
        fill.gradientType = trial % 3 == 0 ? 0 : trial % 3 == 1 ? kGradientLinear : kGradientRadial;
        fill.gradientRadius = 2.0f;
        // The first value is random in 1 to 16 and the second steps from 0 to 6 as the trials go
        // on.
        FillOptions fillOptions{int32_t(1 + random() % 16), int32_t(trial % 7), 1.0f};
        for (uint32_t variant = 0; variant < 4; ++variant)
        {
            const uint32_t format = variant % 2 ? kTexelFormatFloat : kTexelFormatHalf;
            FillTextures textures(format, 8, 2, 64);
            // Random starting columns make counting handle a cursor that is not at the start of
            // its row, as building does.
            textures.curve.x = int32_t(random() % 40);
            textures.band.x = int32_t(random() % 100);
            // The count cursors start as copies of the build cursors, so after both calls each
            // pair must match exactly.
            int32_t curveCursor[2] = {textures.curve.x, 0}, bandCursor[2] = {textures.band.x, 0};
            const int32_t curveSize[2] = {64, 8}, bandSize[2] = {4096, 2};
            int32_t vertices = 0, triangles = 0;
            ASSERT_EQ(CountFillGeometry(fill, int32_t(outline.size()), outline.data(), curveSize, curveCursor, bandSize,
                          bandCursor, &vertices, &triangles, &fillOptions, nullptr),
                kResultOkay);
            // The buffers are sized from the counts plus one spare, so building must stay within
            // what counting reported.
            GeometryOutput out(variant, size_t(vertices) + 1, size_t(triangles) * 3 + 1);
            ASSERT_EQ(BuildFillGeometry(fill, int32_t(outline.size()), outline.data(), &textures.curve,
                          &textures.band, &out.buffer, &fillOptions, nullptr),
                kResultOkay);
            EXPECT_EQ(textures.curve.x, curveCursor[0]);
            EXPECT_EQ(textures.curve.row, curveCursor[1]);
            EXPECT_EQ(textures.band.x, bandCursor[0]);
            EXPECT_EQ(textures.band.row, bandCursor[1]);
            EXPECT_EQ(out.VertexCount(), size_t(vertices));
            EXPECT_EQ(out.IndexCount(), size_t(triangles) * 3);
            // The result is either a quad or, with a polygon limit of 3 or more, a polygon of 3 to
            // 6 vertices; both are fans of vertices minus 2 triangles.
            EXPECT_TRUE(vertices == 4 || (fillOptions.polygonVertexCount >= 3 && vertices <= 6 && vertices >= 3));
            EXPECT_EQ(triangles, vertices - 2);
            EXPECT_TRUE(textures.GuardsIntact());
        }
    }
}

// With a polygon allowed, a circle becomes a polygon of up to six vertices that contains it.
TEST(FillGeometry, BoundingPolygonContainsTheShape)
{
    // A circle of radius 2 centred at (5, 3); the options allow a bounding polygon, which must
    // replace the four-vertex quad.
    std::vector<QuadraticBezier2> circle = Testing::MakeCircleOutline(5.0f, 3.0f, 2.0f, 8);
    FillTextures textures(kTexelFormatHalf, 4, 2);
    GeometryOutput out(0, 8, 12);
    const FillOptions options{16, 6, 1.0f};
    ASSERT_EQ(BuildFillGeometry(MakeFill(), int32_t(circle.size()), circle.data(), &textures.curve, &textures.band,
                  &out.buffer, &options, nullptr),
        kResultOkay);
    const std::vector<DecodedVertex> v = out.Vertices();
    ASSERT_GE(v.size(), 5u);
    ASSERT_LE(v.size(), 6u);
    // Every edge of the outline order has the circle on one side (clockwise or not, the same).
    double sign = 0.0;
    // For each edge a to b, 64 points on the circle are tested with the cross product of b-a and
    // p-a; the first sample fixes which side counts as inside, and every later sample must lie on
    // that side within 1e-3.
    for (size_t k = 0; k < v.size(); ++k)
    {
        const DecodedVertex& a = v[k];
        const DecodedVertex& b = v[(k + 1) % v.size()];
        for (int i = 0; i < 64; ++i)
        {
            const double t = i * 6.283185307179586 / 64.0;
            const double x = 5.0 + 2.0 * std::cos(t), y = 3.0 + 2.0 * std::sin(t);
            const double side = (b.position[0] - a.position[0]) * (y - a.position[1]) -
                (b.position[1] - a.position[1]) * (x - a.position[0]);
            if (sign == 0.0)
                sign = side > 0 ? 1.0 : -1.0;
            EXPECT_GE(side * sign, -1e-3) << k;
        }
    }
    // The polygon is drawn as a fan, so 5 vertices give 3 triangles and 9 indices.
    EXPECT_EQ(out.IndexCount(), 3 * (v.size() - 2));
}

} // namespace
} // namespace Vorn
