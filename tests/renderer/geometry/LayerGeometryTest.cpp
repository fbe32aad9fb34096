/*
 * Checks the layer vertex builder against the same double-precision reference used for glyphs.
 * CheckLayerWrite runs one builder-table variant and first compares its output sizes with
 * GetGeometryCounts. It then rebuilds the expected outline, indices, miters, Jacobian, packed band
 * word with its fill flags, and gradient colours vertex by vertex. PentagonLayer supplies a
 * five-vertex polygon layer with half-float vertices and nonzero flags. The other tests fix worked
 * numbers, the counts chosen for each geometry type and polygon code, and the masking of band
 * counts away from the flag bits.
 */
#include "renderer/geometry/GeometryBuilderTable.h"
#include "renderer/geometry/GeometryReference.h"
#include "renderer/geometry/LayerGeometry.h"
#include "renderer/geometry/TriangulationTable.h"
#include "support/AlbumBuilder.h"

#include "base/math/Half.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vorn
{
namespace
{

LayerRecord PentagonLayer()
{
    LayerRecord layer = AlbumBuilder::MakeLayer(-0.5f, 0.0f, 0.5f, 1.0f, 3, 2);
    const float points[5][2] = {{-0.5f, 0}, {0.5f, 0}, {0.5f, 0.625f}, {0, 1}, {-0.5f, 0.625f}};
    for (int k = 0; k < 5; ++k)
    {
        Half h;
        // Vertices are stored as half-float bits, the form the record keeps; every coordinate here
        // is exact in half precision.
        FloatToHalf(h, points[k][0]);
        layer.polygonVertices[k][0] = h.bits;
        FloatToHalf(h, points[k][1]);
        layer.polygonVertices[k][1] = h.bits;
    }
    // The low nibble 5 is the vertex count and the high byte 3 the triangulation row, as
    // CheckLayerWrite decodes the code.
    layer.polygonCode = 0x0305;
    layer.bandLocation[0] = 40;
    layer.bandLocation[1] = 2;
    // Differs from bandLocation, so the kDrawLayerTable choice between the two shows in the
    // output.
    layer.layerTableLocation[0] = 7;
    layer.layerTableLocation[1] = 1;
    // Both flags and gradient type 2 are set, so each must land in its own field of bandMaxWord.
    layer.flags = kLayerLinear | kLayerEvenOdd;
    layer.gradientType = 2;
    return layer;
}

struct LayerCase
{
    const char* name;
    float matrix[4]; // by columns (a, b), (c, d)
    float translation[2];
};

void CheckLayerWrite(uint32_t variant, uint32_t geometryType, const LayerRecord& layer, const LayerCase& c,
                     uint32_t drawFlags, uint32_t baseVertex)
{
    SCOPED_TRACE(testing::Message() << c.name << " variant " << variant << " type " << std::hex << geometryType);
    Matrix2 matrix;
    for (int k = 0; k < 4; ++k)
        matrix.m[k] = c.matrix[k];
    // Enabled from y 0.25 to 0.75, so t = (y - 0.25) / 0.5 below; the pentagon's apex at y 1
    // clamps to the second colour.
    const ColorGradient color = {{1, 0.5f, 0, 1}, {0, 0, 1, 0.25f}, {0.25f, 0.75f}, 1};
    GeometryOutput out(variant, 8, 16, baseVertex);
    geometryBuilderTable.layer[variant](&layer, c.translation, matrix, &color, drawFlags, geometryType, &out.buffer);

    int32_t vertexCount, triangleCount;
    // The built sizes must equal GetGeometryCounts' answer for the same layer and type.
    GetGeometryCounts(&layer, geometryType, &vertexCount, &triangleCount);
    ASSERT_EQ(out.VertexCount(), size_t(vertexCount));
    ASSERT_EQ(out.IndexCount(), size_t(3 * triangleCount));

    std::vector<ReferencePoint> outline;
    std::vector<size_t> written;
    std::vector<uint32_t> indices;
    // Only a polygon type with a drawable code writes the polygon; every other case writes the
    // box, as for glyphs.
    if (geometryType == kGeometryPolygon && PolygonVertexCount(layer.polygonCode) != 0)
    {
        const uint32_t n = layer.polygonCode & 15;
        for (uint32_t k = 0; k < n; ++k)
        {
            outline.push_back({HalfToFloat(Half{layer.polygonVertices[k][0]}), HalfToFloat(Half{layer.polygonVertices[k][1]})});
            written.push_back(k);
        }
        for (uint32_t k = 0; k < 3 * (n - 2); ++k)
            indices.push_back(baseVertex + triangulationTable[layer.polygonCode >> 8][k]);
    }
    else
    {
        outline = {{layer.box[0], layer.box[1]}, {layer.box[2], layer.box[1]}, {layer.box[2], layer.box[3]},
                   {layer.box[0], layer.box[3]}};
        written = {0, 1, 3, 2};
        if (geometryType == kGeometryRect)
            written.pop_back();
        else
            indices = {baseVertex, baseVertex + 1, baseVertex + 2, baseVertex + 1, baseVertex + 3, baseVertex + 2};
    }
    // Rows (a, c) and (-b, -d).
    const ReferencePlacement place = {{c.matrix[0], c.matrix[2], -c.matrix[1], -c.matrix[3]},
                                      {c.translation[0], c.translation[1]}};
    const std::vector<ReferencePoint> miters = ReferenceMiters(outline, place, 0.0);
    double jacobian[4];
    ReferenceJacobian(place, jacobian);
    EXPECT_EQ(out.Indices(), indices);

    const std::vector<DecodedVertex> vertices = out.Vertices();
    // kDrawLayerTable puts the layer table location into the same packed slot in place of the band
    // location.
    const uint16_t* location = drawFlags & kDrawLayerTable ? layer.layerTableLocation : layer.bandLocation;
    for (size_t k = 0; k < written.size(); ++k)
    {
        const DecodedVertex& v = vertices[k];
        const ReferencePoint& e = outline[written[k]];
        const ReferencePoint p = place.Map(e);
        ExpectClose(v.position[0], p.x, 1e-6, "position x");
        ExpectClose(v.position[1], p.y, 1e-6, "position y");
        ExpectClose(v.dilation[0], miters[written[k]].x, 1e-5, "dilation x");
        ExpectClose(v.dilation[1], miters[written[k]].y, 1e-5, "dilation y");
        // Layer texcoords are raw em coordinates, with no curve origin to subtract.
        EXPECT_FLOAT_EQ(v.texcoord[0], float(e.x));
        EXPECT_FLOAT_EQ(v.texcoord[1], float(e.y));
        EXPECT_EQ(v.bandLocation, uint32_t(location[0]) | uint32_t(location[1]) << 16);
        // Each count minus one fills its half, then the flags: linear at bit 24, even-odd at bit
        // 28 and gradient type from bit 29, so type 2 gives 0x40000000.
        EXPECT_EQ(v.bandMaxWord, (layer.bandCount[0] - 1u) | (layer.bandCount[1] - 1u) << 16 |
                                     (layer.flags & kLayerLinear ? 0x1000000u : 0) |
                                     (layer.flags & kLayerEvenOdd ? 0x10000000u : 0) | uint32_t(layer.gradientType) << 29);
        for (int j = 0; j < 4; ++j)
            ExpectClose(v.jacobian[j], jacobian[j], 1e-6, "jacobian");
        ExpectClose(v.banding[0], layer.bandScale[0], 1e-7, "band scale x");
        ExpectClose(v.banding[1], layer.bandScale[1], 1e-7, "band scale y");
        // The band offset is minus the box minimum in band units, so the box's lower corner falls
        // at band coordinate 0.
        ExpectClose(v.banding[2], -double(layer.box[0]) * layer.bandScale[0], 1e-6, "band offset x");
        ExpectClose(v.banding[3], -double(layer.box[1]) * layer.bandScale[1], 1e-6, "band offset y");
        const double t = std::clamp((e.y - 0.25) / 0.5, 0.0, 1.0);
        double expected[4];
        for (int j = 0; j < 4; ++j)
            expected[j] = (1.0 - t) * color.color[j] + t * color.color2[j];
        ExpectColor(v, expected, variant >= 2);
    }
}

TEST(LayerGeometry, EveryVariantMatchesTheReference)
{
    const LayerRecord pentagon = PentagonLayer();
    const LayerRecord plain = AlbumBuilder::MakeLayer(0, 0, 2, 1, 4, 2);
    const LayerCase cases[] = {
        {"identity", {1, 0, 0, 1}, {10, 20}},
        {"scaled", {48, 0, 0, 32}, {100, 200}},
        {"mirrored", {-20, 0, 0, 20}, {50, 50}},
        {"sheared and rotated", {15, 10, -8, 14}, {-3, 7}},
    };
    // 4 variants x 3 types x 2 layers x 4 placements x 2 draw flags, all at base vertex 7.
    for (uint32_t variant = 0; variant < 4; ++variant)
        for (uint32_t type : {kGeometryQuad, kGeometryPolygon, kGeometryRect})
            for (const LayerRecord* layer : {&pentagon, &plain})
                for (const LayerCase& c : cases)
                    for (uint32_t flags : {0u, kDrawLayerTable})
                        CheckLayerWrite(variant, type, *layer, c, flags, 7);
}

TEST(LayerGeometry, WorkedExamples)
{
    // Box (0, 0, 1, 1), identity, translation (10, 20), 'QUAD'.
    const LayerRecord unit = AlbumBuilder::MakeLayer(0, 0, 1, 1);
    const Matrix2 identity(1, 0, 0, 1);
    const float translation[2] = {10, 20};
    ColorGradient color = {{1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0}, 1};
    GeometryOutput out(0, 4, 6);
    BuildLayerGeometry(&unit, translation, identity, &color, 0, kGeometryQuad, &out.buffer);
    const std::vector<DecodedVertex> v = out.Vertices();
    const float positions[4][2] = {{10, 20}, {11, 20}, {10, 19}, {11, 19}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(v[k].position[0], positions[k][0]);
        EXPECT_FLOAT_EQ(v[k].position[1], positions[k][1]);
        // The output y flip makes the last Jacobian entry -1.
        EXPECT_FLOAT_EQ(v[k].jacobian[3], -1.0f);
        // A gradient with y0 = y1 colours every vertex with its first colour.
        EXPECT_EQ(v[k].colorBytes[0], 255);
    }
    // The same corner dilations as the glyph unit box: the em minimum corner goes left and down,
    // the maximum corner right and up.
    EXPECT_NEAR(v[0].dilation[0], -1.0f, 1e-6f);
    EXPECT_NEAR(v[0].dilation[1], 1.0f, 1e-6f);
    EXPECT_NEAR(v[3].dilation[0], 1.0f, 1e-6f);
    EXPECT_NEAR(v[3].dilation[1], -1.0f, 1e-6f);

    // A pentagon drawn at baseVertex 7 writes row 3 plus 7 and leaves baseVertex at 12.
    const LayerRecord pentagon = PentagonLayer();
    // Variant 1 at base 7, with room for five vertices and nine indices.
    GeometryOutput poly(1, 5, 9, 7);
    BuildLayerGeometry(&pentagon, translation, identity, &color, 0, kGeometryPolygon, &poly.buffer);
    EXPECT_EQ(poly.Indices(), (std::vector<uint32_t>{7, 8, 9, 7, 9, 10, 7, 10, 11}));
    EXPECT_EQ(poly.buffer.baseVertex, 12u);
    // The flags of a linear even-odd radial fill.
    EXPECT_EQ(poly.Vertices()[0].bandMaxWord & 0xFF000000u, 0x1000000u | 0x10000000u | 0x40000000u);
}

TEST(LayerGeometry, CountsFollowTheGeometryType)
{
    LayerRecord layer = PentagonLayer();
    struct Case
    {
        uint16_t polygonCode;
        uint32_t type;
        int32_t vertices, triangles;
    };
    // Polygon codes that cannot be drawn (count 1, 2 or above 6, row past the table) count
    // and draw as quads, and so do unknown geometry types.
    const Case cases[] = {
        {0x0305, 'POLY', 5, 3}, {0x0000, 'POLY', 4, 2}, {0x0305, 'QUAD', 4, 2}, {0x0305, 'RECT', 3, 0},
        {0x0002, 'POLY', 4, 2}, {0x0007, 'POLY', 4, 2}, {0x1004, 'POLY', 4, 2}, {0x0103, 'POLY', 3, 1},
        {0x0305, 'ABCD', 4, 2},
    };
    for (const Case& c : cases)
    {
        // The same record is reused, so only the polygon code changes between cases.
        layer.polygonCode = c.polygonCode;
        // The -1 sentinels show whether both outputs were written.
        int32_t vertices = -1, triangles = -1;
        GetGeometryCounts(&layer, c.type, &vertices, &triangles);
        EXPECT_EQ(vertices, c.vertices) << std::hex << c.polygonCode;
        EXPECT_EQ(triangles, c.triangles) << std::hex << c.polygonCode;
        for (uint32_t variant = 0; variant < 4; ++variant)
        {
            GeometryOutput out(variant, 8, 12);
            // A disabled gradient; colour is not checked here.
            const ColorGradient color = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 1}, 0};
            const float t[2] = {0, 0};
            BuildLayerGeometry(&layer, t, Matrix2(10, 0, 0, 10), &color, 0, c.type, &out.buffer);
            EXPECT_EQ(out.VertexCount(), size_t(vertices));
            EXPECT_EQ(out.IndexCount(), size_t(3 * triangles));
            for (const DecodedVertex& v : out.Vertices())
                EXPECT_TRUE(v.dilation[0] != 0.0f || v.dilation[1] != 0.0f);
        }
    }
}

TEST(LayerGeometry, BandCountsNeverReachTheFlagBits)
{
    LayerRecord layer = AlbumBuilder::MakeLayer(0, 0, 1, 1);
    // A zero count and a count above 255 probe both ends of the field.
    layer.bandCount[0] = 0;
    layer.bandCount[1] = 0x1FF;
    const ColorGradient color = {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 1}, 0};
    const float t[2] = {0, 0};
    GeometryOutput out(0, 4, 6);
    BuildLayerGeometry(&layer, t, Matrix2(1, 0, 0, 1), &color, 0, kGeometryQuad, &out.buffer);
    // The expected word is 0 in the low half and 0xFE in bits 16 to 23, leaving bits 24 and up,
    // where the fill flags go, clear.
    EXPECT_EQ(out.Vertices()[0].bandMaxWord, ((0x1FFu - 1) & 0xFF) << 16);
}

} // namespace
} // namespace Vorn
