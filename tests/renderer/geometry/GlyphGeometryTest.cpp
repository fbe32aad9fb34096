/*
 * Checks the glyph vertex writer against a double-precision reference. CheckGlyphWrite runs one
 * builder-table variant for one geometry type, placement and gradient. It then rebuilds the
 * expected outline, triangle indices, miter dilations, Jacobian, band words and gradient colours
 * and compares them with the decoded output vertex by vertex. TestFont owns the built font bytes
 * and the block pointer into them, and UnitBoxFont with WriteOne gives the smaller tests a unit
 * box glyph written straight through WriteGlyphGeometry. The remaining tests pin worked numbers:
 * the unit box at a pen, per-corner dilation cut bits, near-coincident polygon vertices, layer
 * colour tinting and the 16-bit index limit.
 */
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "renderer/geometry/GeometryBuilderTable.h"
#include "renderer/geometry/GlyphGeometry.h"
#include "renderer/geometry/TriangulationTable.h"
#include "renderer/geometry/GeometryReference.h"
#include "support/FontBuilder.h"

#include "base/color/ColorConversions.h"
#include "base/math/Half.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace Vorn
{
namespace
{

// A font of a few glyphs, loaded and validated.
struct TestFont
{
    // Owns the font data; font points into this buffer, so a copied TestFont would still point at
    // the source object's buffer, and instances are therefore built in place.
    std::vector<uint8_t> bytes;
    const FontBlock* font = nullptr;

    explicit TestFont(const FontBuilder& builder)
    {
        bytes = builder.Build();
        EXPECT_EQ(ValidateFontFile(bytes.data(), bytes.size()), kResultOkay);
        // Reads font block 0 of the file; every Glyph lookup goes through this pointer.
        font = GetFontBlock(reinterpret_cast<const DataFileHeader*>(bytes.data()), 0);
    }

    const GlyphRecord* Glyph(int32_t g) const { return GetGlyphRecord(font, g); }
};

Box2 BoxOf(const GlyphRecord* glyph)
{
    // The record's box is min x, min y, max x, max y, the same order the reference outline reads
    // its corners in.
    return Box2(glyph->box[0], glyph->box[1], glyph->box[2], glyph->box[3]);
}

// A font whose glyph 1 is the unit box, with an optional bounding polygon.
TestFont UnitBoxFont(const std::vector<Point2>& polygon = {}, uint32_t row = 0)
{
    FontBuilder builder;
    // Glyph 1 is the rectangle from (0, 0) to (1, 1); SetPolygon targets that same index, and row
    // is the triangulation row the polygon's indices come from.
    builder.AddGlyph(FontBuilder::Rectangle(0, 0, 1, 1), 1.0f);
    if (!polygon.empty())
        builder.SetPolygon(1, polygon, row);
    return TestFont(builder);
}

// Writes one glyph with its own box into out; returns the bounds it grew from empty.
Box2 WriteOne(const FormatState& format, const GlyphRecord* glyph, uint32_t code, const Point2& pen,
              const Matrix2& matrix, const ColorGradient& gradient, const ColorRgba8* layer, GeometryOutput& out)
{
    const Box2 drawBox = BoxOf(glyph);
    // Starts inverted so the first included point sets both corners.
    Box2 bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    WriteGlyphGeometry(&format, glyph, &drawBox, code, &pen, &matrix, &gradient, layer, &out.buffer, &bounds);
    return bounds;
}

float HalfValue(uint16_t bits)
{
    // Polygon vertices are kept as raw half-float bits; this turns them back into floats for the
    // reference outline.
    return HalfToFloat(Half{bits});
}

ColorGradient Gradient(float r0, float g0, float b0, float a0, float r1, float g1, float b1, float a1, float y0,
                       float y1, bool enabled)
{
    // Field order: first colour, second colour, the two em heights the blend runs between, then
    // the enabled flag as 0 or 1.
    ColorGradient g = {{r0, g0, b0, a0}, {r1, g1, b1, a1}, {y0, y1}, uint8_t(enabled ? 1 : 0)};
    return g;
}

// The expected vertices of one glyph write: outline from the record, placement as the glyph
// writer defines it, colours from the gradient at each vertex's em height.
struct GlyphCase
{
    const char* name;
    float matrix[4]; // rows
    float pen[2];
    // outputScale multiplies the whole placement per axis, and outputOffset is added after it, as
    // CheckGlyphWrite builds place.
    float outputScale[2];
    float outputOffset[2];
};

void CheckGlyphWrite(uint32_t variant, uint32_t geometryType, const GlyphRecord* glyph, const GlyphCase& c,
                     const ColorGradient& gradient, uint32_t baseVertex)
{
    SCOPED_TRACE(testing::Message() << c.name << " variant " << variant << " type " << std::hex << geometryType);
    FormatState format;
    InitFormatState(format);
    format.geometryType = geometryType;
    std::memcpy(format.outputScale, c.outputScale, sizeof c.outputScale);
    std::memcpy(format.outputOffset, c.outputOffset, sizeof c.outputOffset);
    const Matrix2 matrix(c.matrix[0], c.matrix[1], c.matrix[2], c.matrix[3]);
    const Point2 pen(c.pen[0], c.pen[1]);
    const Box2 drawBox = BoxOf(glyph);
    // Only polygon writes pass the glyph's polygon code; the others pass 0, which gives
    // PolygonVertexCount 0 and so the box outline below.
    const uint32_t code = geometryType == kGeometryPolygon ? glyph->polygonCode : 0;

    GeometryOutput out(variant, 8, 16, baseVertex);
    Box2 bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    // Goes through the builder table so that each variant's own entry is exercised; the layer
    // colour is null, so no tint applies.
    geometryBuilderTable.glyph[variant](&format, glyph, &drawBox, code, &pen, &matrix, &gradient, nullptr,
                                        &out.buffer, &bounds);

    // The outline in em units, outline order, and the written order.
    std::vector<ReferencePoint> outline;
    std::vector<size_t> written;
    std::vector<uint32_t> indices;
    // A polygon of n vertices is written in outline order with n - 2 triangles from its
    // triangulationTable row, each index offset by baseVertex; the pentagon gives 3 * 3 = 9
    // indices.
    const uint32_t n = PolygonVertexCount(code);
    if (n != 0)
    {
        for (uint32_t k = 0; k < n; ++k)
        {
            outline.push_back({HalfValue(glyph->polygonVertices[k][0]), HalfValue(glyph->polygonVertices[k][1])});
            written.push_back(k);
        }
        for (uint32_t k = 0; k < 3 * (n - 2); ++k)
            indices.push_back(baseVertex + triangulationTable[PolygonRow(code)][k]);
    }
    else
    {
        // Box corners counter-clockwise in em; the written order 0, 1, 3, 2 zigzags them so the
        // fixed quad indices make two triangles.
        outline = {{glyph->box[0], glyph->box[1]}, {glyph->box[2], glyph->box[1]}, {glyph->box[2], glyph->box[3]},
                   {glyph->box[0], glyph->box[3]}};
        written = {0, 1, 3, 2};
        // A rect writes only the first three corners and no indices.
        if (geometryType == kGeometryRect)
            written.pop_back();
        else
            indices = {baseVertex, baseVertex + 1, baseVertex + 2, baseVertex + 1, baseVertex + 3, baseVertex + 2};
    }
    const double sx = c.outputScale[0], sy = c.outputScale[1];
    // Rows (sx*a, sx*b) and (-sy*c, -sy*d) with origin pen * scale + offset, so em y up becomes
    // output y down: with identity, scale 1 and pen (10, 20), em (1, 1) maps to (11, 19).
    const ReferencePlacement place = {{sx * c.matrix[0], sx * c.matrix[1], -sy * c.matrix[2], -sy * c.matrix[3]},
                                      {c.pen[0] * sx + c.outputOffset[0], c.pen[1] * sy + c.outputOffset[1]}};
    const std::vector<ReferencePoint> miters = ReferenceMiters(outline, place, 1e-6);
    double jacobian[4];
    ReferenceJacobian(place, jacobian);

    ASSERT_EQ(out.VertexCount(), written.size());
    EXPECT_EQ(out.Indices(), indices);
    // Only indexed writes advance baseVertex, by the vertex count; a rect leaves it where it
    // started.
    EXPECT_EQ(out.buffer.baseVertex, baseVertex + (indices.empty() ? 0 : written.size()));
    const std::vector<DecodedVertex> vertices = out.Vertices();
    Box2 expectedBounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (size_t k = 0; k < written.size(); ++k)
    {
        const DecodedVertex& v = vertices[k];
        const ReferencePoint& e = outline[written[k]];
        const ReferencePoint p = place.Map(e);
        expectedBounds.Include(Point2(v.position[0], v.position[1]));
        ExpectClose(v.position[0], p.x, 1e-6, "position x");
        ExpectClose(v.position[1], p.y, 1e-6, "position y");
        ExpectClose(v.dilation[0], miters[written[k]].x, 1e-5, "dilation x");
        ExpectClose(v.dilation[1], miters[written[k]].y, 1e-5, "dilation y");
        EXPECT_TRUE(v.dilation[0] != 0.0f || v.dilation[1] != 0.0f);
        // Texture coordinates are em coordinates relative to the glyph's curve origin, not to its
        // box.
        ExpectClose(v.texcoord[0], e.x - glyph->curveOrigin[0], 1e-6, "texcoord x");
        ExpectClose(v.texcoord[1], e.y - glyph->curveOrigin[1], 1e-6, "texcoord y");
        // Band location packs x in the low 16 bits and y in the high 16; bandMaxWord packs each
        // band count minus one the same way.
        EXPECT_EQ(v.bandLocation, uint32_t(glyph->bandLocation[0]) | uint32_t(glyph->bandLocation[1]) << 16);
        EXPECT_EQ(v.bandMaxWord, uint32_t(glyph->bandCount[0] - 1) | uint32_t(glyph->bandCount[1] - 1) << 16);
        for (int j = 0; j < 4; ++j)
            ExpectClose(v.jacobian[j], jacobian[j], 1e-6, "jacobian");
        ExpectClose(v.banding[0], glyph->bandScale[0], 1e-7, "band scale x");
        ExpectClose(v.banding[1], glyph->bandScale[1], 1e-7, "band scale y");
        // The band offset is the curve origin's distance from the box minimum in band units: an
        // origin 0.1 above a box minimum of 0 with band scale 20 gives 2.
        ExpectClose(v.banding[2], (double(glyph->curveOrigin[0]) - glyph->box[0]) * glyph->bandScale[0], 1e-6, "band offset x");
        ExpectClose(v.banding[3], (double(glyph->curveOrigin[1]) - glyph->box[1]) * glyph->bandScale[1], 1e-6, "band offset y");
        double t = 0.0;
        // t is the vertex's em height between y0 and y1, clamped to [0, 1]; a disabled gradient or
        // y0 == y1 leaves it at 0. Under the first gradient (0 to 0.7) the pentagon's apex at 0.7
        // takes the second colour and its base the first.
        if (gradient.enabled && gradient.gcoord[0] != gradient.gcoord[1])
            t = std::clamp((e.y - gradient.gcoord[0]) / (double(gradient.gcoord[1]) - gradient.gcoord[0]), 0.0, 1.0);
        // At t = 0 the second term reuses the first colour, so color2 never enters the sum.
        const float* second = t > 0.0 ? gradient.color2 : gradient.color;
        double color[4];
        for (int j = 0; j < 4; ++j)
            color[j] = (1.0 - t) * gradient.color[j] + t * second[j];
        // Variants 2 and 3 are compared as float colours, variants 0 and 1 as bytes.
        ExpectColor(v, color, variant >= 2);
    }
    // The bounds are those of the written positions.
    EXPECT_EQ(bounds.min.x, expectedBounds.min.x);
    EXPECT_EQ(bounds.min.y, expectedBounds.min.y);
    EXPECT_EQ(bounds.max.x, expectedBounds.max.x);
    EXPECT_EQ(bounds.max.y, expectedBounds.max.y);
}

// Adds three polygon glyphs and reports their indices through the out pointers; the builder is
// returned so the call can feed TestFont directly. The pentagon uses triangulation row 5, the
// hexagon row 13 and the triangle row 0.
FontBuilder& PolygonGlyphs(FontBuilder& builder, int32_t* pentagon, int32_t* hexagon, int32_t* triangle)
{
    *pentagon = builder.AddGlyph(FontBuilder::Rectangle(0.1f, 0.0f, 0.6f, 0.7f), 0.7f, 2, 3);
    builder.SetPolygon(*pentagon, {{0.1f, 0.0f}, {0.6f, 0.0f}, {0.6f, 0.5f}, {0.35f, 0.7f}, {0.1f, 0.5f}}, 5);
    *hexagon = builder.AddGlyph(FontBuilder::Rectangle(0.0f, -0.2f, 0.5f, 0.5f), 0.6f, 3, 2);
    // The hexagon reaches below y 0, so under the first gradient its lowest vertices clamp to t =
    // 0.
    builder.SetPolygon(*hexagon, {{0.1f, -0.2f}, {0.4f, -0.2f}, {0.5f, 0.1f}, {0.4f, 0.5f}, {0.1f, 0.5f}, {0.0f, 0.1f}}, 13);
    *triangle = builder.AddGlyph(FontBuilder::Polygon({{0.0f, 0.0f}, {0.5f, 0.0f}, {0.25f, 0.6f}}), 0.6f, 1, 1);
    builder.SetPolygon(*triangle, {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.25f, 0.6f}}, 0);
    return builder;
}

TEST(GlyphGeometry, EveryVariantMatchesTheReference)
{
    FontBuilder builder;
    int32_t pentagon, hexagon, triangle;
    const TestFont font(PolygonGlyphs(builder, &pentagon, &hexagon, &triangle));
    // A rotation by 0.3 rad scaled by 20; the case pairs it with output scale (1, -1), which
    // cancels the placement's y negation.
    const float c = std::cos(0.3f) * 20.0f, s = std::sin(0.3f) * 20.0f;
    const GlyphCase cases[] = {
        {"identity", {1, 0, 0, 1}, {10, 20}, {1, 1}, {0, 0}},
        {"sized and skewed", {16, 3.2f, 0, 16}, {100, 50}, {1, 1}, {5, -7}},
        {"mirrored", {-12, 0, 0, 12}, {40, 30}, {2, 0.5f}, {1, 1}},
        {"rotated, output y flipped", {c, -s, s, c}, {0, 0}, {1, -1}, {0, 0}},
    };
    const ColorGradient gradients[] = {
        Gradient(1, 0, 0, 1, 0, 0, 1, 0.5f, 0, 0.7f, true),
        Gradient(0.25f, 0.5f, 0.75f, 1, 0, 0, 0, 0, 0.3f, 0.3f, true),
    };
    // 4 variants x 3 types x 3 glyphs x 4 placements x 2 gradients = 288 writes, each at base
    // vertex 10.
    for (uint32_t variant = 0; variant < 4; ++variant)
        for (uint32_t type : {kGeometryQuad, kGeometryPolygon, kGeometryRect})
            for (int32_t glyph : {pentagon, hexagon, triangle})
                for (const GlyphCase& placement : cases)
                    for (const ColorGradient& gradient : gradients)
                        CheckGlyphWrite(variant, type, font.Glyph(glyph), placement, gradient, 10);
}

// The worked example: identity matrix, output scale 1, pen (10, 20), box (0, 0, 1, 1).
TEST(GlyphGeometry, UnitBoxAtPen)
{
    const TestFont font = UnitBoxFont();
    FormatState format;
    InitFormatState(format);
    for (uint32_t variant = 0; variant < 4; ++variant)
    {
        // At base 10 the quad's indices come out as 10 to 13, and baseVertex advances by 4 to 14.
        GeometryOutput out(variant, 4, 6, 10);
        const Box2 bounds = WriteOne(format, font.Glyph(1), 0, Point2(10, 20), Matrix2(1, 0, 0, 1),
                                     format.main.gradient, nullptr, out);
        const std::vector<DecodedVertex> v = out.Vertices();
        ASSERT_EQ(v.size(), 4u);
        // Written order 0, 1, 3, 2 of the em box with y flipped; for example, em (0, 1) lands at
        // (10, 19).
        const float positions[4][2] = {{10, 20}, {11, 20}, {10, 19}, {11, 19}};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(v[k].position[0], positions[k][0]);
            EXPECT_FLOAT_EQ(v[k].position[1], positions[k][1]);
            // The inverse of the placement rows (1, 0; 0, -1), which is the same matrix.
            const float jacobian[4] = {1, 0, 0, -1};
            for (int j = 0; j < 4; ++j)
                EXPECT_FLOAT_EQ(v[k].jacobian[j], jacobian[j]);
        }
        // The em minimum corner is pushed left and, with output y down, downward; the opposite
        // corner is pushed right and up.
        EXPECT_NEAR(v[0].dilation[0], -1.0f, 1e-6f);
        EXPECT_NEAR(v[0].dilation[1], 1.0f, 1e-6f);
        EXPECT_NEAR(v[3].dilation[0], 1.0f, 1e-6f);
        EXPECT_NEAR(v[3].dilation[1], -1.0f, 1e-6f);
        EXPECT_EQ(out.Indices(), (std::vector<uint32_t>{10, 11, 12, 11, 13, 12}));
        EXPECT_EQ(out.buffer.baseVertex, 14u);
        EXPECT_EQ(bounds.min.x, 10.0f);
        EXPECT_EQ(bounds.min.y, 19.0f);
        EXPECT_EQ(bounds.max.x, 11.0f);
        EXPECT_EQ(bounds.max.y, 20.0f);
    }
}

TEST(GlyphGeometry, DilationOffBitsAndNeverZero)
{
    const TestFont font = UnitBoxFont();
    FormatState format;
    InitFormatState(format);
    // The cut-bit words the line builder makes: one x or one y bit per corner at most.
    for (uint32_t code : {0x0000u, 0x0500u, 0x0A00u, 0x0F00u, 0xC000u, 0x3000u, 0x0500u | 0xC000u >> 4})
    {
        // Skips any word that sets both the x and the y bit of one corner, which would leave that
        // corner with no dilation; none of the listed words do.
        if ((code >> 8 & code >> 12 & 0xF) != 0)
            continue;
        GeometryOutput out(0, 4, 6);
        WriteOne(format, font.Glyph(1), code, Point2(0, 0), Matrix2(20, 0, 0, 20), format.main.gradient, nullptr, out);
        const std::vector<DecodedVertex> v = out.Vertices();
        for (int corner = 0; corner < 4; ++corner)
        {
            // The x cut bit of corner k is bit 8 + k and its y bit is 12 + k; a set bit must zero
            // exactly that component and no other.
            EXPECT_EQ(v[corner].dilation[0] == 0.0f, ((code >> (8 + corner)) & 1) != 0) << std::hex << code;
            EXPECT_EQ(v[corner].dilation[1] == 0.0f, ((code >> (12 + corner)) & 1) != 0) << std::hex << code;
            EXPECT_TRUE(v[corner].dilation[0] != 0.0f || v[corner].dilation[1] != 0.0f);
        }
    }
}

TEST(GlyphGeometry, CoincidentPolygonVerticesTakeTheNextNeighbour)
{
    // Vertices 1 and 2 lie 1/2048 em apart: closer than 1e-3.
    const TestFont font = UnitBoxFont({{0, 0}, {1, 0}, {1, 1.0f / 2048}, {1, 1}, {0, 1}}, 3);
    const int32_t glyph = 1;
    FormatState format;
    InitFormatState(format);
    format.geometryType = kGeometryPolygon;
    const GlyphCase placement = {"coincident", {24, 0, 0, 24}, {3, 4}, {1, 1}, {0, 0}};
    // First the full reference comparison at base 0, then the close pair is checked directly.
    CheckGlyphWrite(0, kGeometryPolygon, font.Glyph(glyph), placement, format.main.gradient, 0);
    // Both of the close pair are the square's lower right corner (output y down); without the
    // skip, vertex 2 would sit on a straight edge and get the normal (1, 0).
    GeometryOutput out(0, 8, 16);
    WriteOne(format, font.Glyph(glyph), font.Glyph(glyph)->polygonCode, Point2(3, 4), Matrix2(24, 0, 0, 24),
             format.main.gradient, nullptr, out);
    const std::vector<DecodedVertex> v = out.Vertices();
    // Both expect the corner miter (1, 1): right and, with output y down, downward.
    EXPECT_NEAR(v[1].dilation[0], 1.0f, 1e-5f);
    EXPECT_NEAR(v[1].dilation[1], 1.0f, 1e-5f);
    EXPECT_NEAR(v[2].dilation[0], 1.0f, 1e-3f);
    EXPECT_NEAR(v[2].dilation[1], 1.0f, 1e-3f);
}

TEST(GlyphGeometry, LayerColourTintsThePassColour)
{
    const TestFont font = UnitBoxFont();
    FormatState format;
    InitFormatState(format);
    // The rgb bytes are decoded through srgbToLinearTable, while alpha 51 reads linearly as 51 /
    // 255 = 0.2.
    const ColorRgba8 layer = {255, 128, 0, 51};
    struct Case
    {
        float passAlpha;
        float expected[4];
    };
    // Each rgb channel is the pass colour 0.5 times the decoded layer channel: red 0.5 * 1, green
    // 0.5 * table[128], blue 0. Alpha 0.2 is scaled by the pass alpha, so a pass alpha of 0 gives
    // 0.
    const Case cases[] = {
        {1.0f, {0.5f, 0.5f * srgbToLinearTable[128], 0.0f, 0.2f}},
        {0.0f, {0.5f, 0.5f * srgbToLinearTable[128], 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        // The gradient is disabled, so every vertex starts from the first colour before tinting.
        const ColorGradient gradient = Gradient(0.5f, 0.5f, 0.5f, c.passAlpha, 0, 0, 0, 0, 0, 1, false);
        GeometryOutput out(2, 4, 6);
        WriteOne(format, font.Glyph(1), 0, Point2(0, 0), Matrix2(10, 0, 0, 10), gradient, &layer, out);
        for (const DecodedVertex& v : out.Vertices())
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(v.color[j], c.expected[j], 1e-6f);
    }
}

TEST(GlyphGeometry, SixteenBitIndicesNeverWrap)
{
    const TestFont font = UnitBoxFont();
    FormatState format;
    InitFormatState(format);
    struct Case
    {
        uint32_t variant, baseVertex;
        bool written;
    };
    // Four quad vertices from 65532 end at 65535 and fit in 16 bits; from 65533 the last would be
    // 65536, so variants 0 and 2 write nothing and set overflow, while variants 1 and 3 accept it
    // and even a base of 70000.
    const Case cases[] = {{0, 65532, true}, {0, 65533, false}, {2, 65533, false}, {1, 65533, true}, {3, 70000, true}};
    for (const Case& c : cases)
    {
        GeometryOutput out(c.variant, 4, 6, c.baseVertex);
        WriteOne(format, font.Glyph(1), 0, Point2(0, 0), Matrix2(10, 0, 0, 10), format.main.gradient, nullptr, out);
        EXPECT_EQ(out.VertexCount(), c.written ? 4u : 0u);
        EXPECT_EQ(out.buffer.overflow, c.written ? 0u : 1u);
        if (c.written)
        {
            // The quad pattern b, b+1, b+2, b+1, b+3, b+2 ends on base + 2.
            EXPECT_EQ(out.Indices().back(), c.baseVertex + 2);
        }
    }
}

} // namespace
} // namespace Vorn
