/*
 * Tests the geometry buffer helpers: how vertexType and indexType choose one of four variants
 * along with the vertex and index sizes, how MakeBandMaxWord packs two counts, that each row of
 * triangulationTable splits a convex polygon into counter-clockwise triangles covering it, and
 * which polygon codes PolygonVertexCount accepts.
 */
#include "renderer/geometry/GeometryBuffer.h"
#include "renderer/geometry/GlyphVertex.h"
#include "renderer/geometry/TriangulationTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vorn
{
namespace
{

TEST(GeometryOutput, VariantIsChosenOnlyByTheValueOne)
{
    struct Case
    {
        uint32_t vertexType, indexType, variant, vertexSize, indexSize;
    };
    // Only the value 1 selects 80-byte vertices or 4-byte indices; 2 and 7 fall back to 68 and 2
    // bytes. The variant is 2 x (vertexType == 1) + (indexType == 1), and a null buffer gives 0.
    const Case cases[] = {
        {0, 0, 0, 68, 2}, {0, 1, 1, 68, 4}, {1, 0, 2, 80, 2}, {1, 1, 3, 80, 4},
        {2, 7, 0, 68, 2}, {2, 1, 1, 68, 4}, {1, 7, 2, 80, 2},
    };
    for (const Case& c : cases)
    {
        GeometryBuffer buffer;
        buffer.vertexType = c.vertexType;
        buffer.indexType = c.indexType;
        EXPECT_EQ(GeometryVariant(&buffer), c.variant);
        EXPECT_EQ(VertexSize(buffer), c.vertexSize);
        EXPECT_EQ(IndexSize(buffer), c.indexSize);
    }
    EXPECT_EQ(GeometryVariant(nullptr), 0u);
}

TEST(GeometryOutput, BandMaxWordStaysInsideItsFields)
{
    // Each field holds the count minus one: (4, 3) gives 3 and 2, and 256 gives 255. A count of 0
    // gives 0 rather than a wrapped value.
    EXPECT_EQ(MakeBandMaxWord(1, 1), 0u);
    EXPECT_EQ(MakeBandMaxWord(4, 3), 3u | 2u << 16);
    EXPECT_EQ(MakeBandMaxWord(0, 0), 0u);
    EXPECT_EQ(MakeBandMaxWord(256, 256), 255u | 255u << 16);
    // A count too large for its field never spills into the flag bits.
    EXPECT_EQ(MakeBandMaxWord(0x10000, 0x300) & 0xFF000000u, 0u);
}

// Every row triangulates its polygon: on a convex polygon of its vertex count, the triangles
// are counter-clockwise like the polygon and their areas add up to the polygon's area.
TEST(GeometryOutput, TriangulationRowsPartitionTheirPolygon)
{
    // The vertex count of each of the 16 rows: one triangle, two quads, five pentagons and eight
    // hexagons. A row holds up to four triangles of three indices each.
    const uint32_t rowVertexCount[kTriangulationRowCount] = {3, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6};
    for (uint32_t row = 0; row < kTriangulationRowCount; ++row)
    {
        const uint32_t n = rowVertexCount[row];
        double x[6], y[6];
        for (uint32_t k = 0; k < n; ++k)
        {
            // A convex polygon with uneven sides, counter-clockwise.
            const double angle = 2.0 * M_PI * (k + 0.1 * k * k) / (n + 0.1 * n * n);
            x[k] = std::cos(angle);
            y[k] = std::sin(angle);
        }
        double polygonArea = 0.0;
        for (uint32_t k = 0; k < n; ++k)
            polygonArea += 0.5 * (x[k] * y[(k + 1) % n] - x[(k + 1) % n] * y[k]);
        double sum = 0.0;
        for (uint32_t t = 0; t < 4; ++t)
        {
            const uint8_t* tri = triangulationTable[row] + 3 * t;
            // An n-gon needs n - 2 triangles, so every unused triangle slot in a row must be all
            // zeros.
            if (t >= n - 2)
            {
                EXPECT_EQ(tri[0] | tri[1] | tri[2], 0) << "row " << row;
                continue;
            }
            ASSERT_LT(tri[0], n);
            ASSERT_LT(tri[1], n);
            ASSERT_LT(tri[2], n);
            // Half the cross product of two edges, positive only for a counter-clockwise triangle.
            const double area = 0.5 * ((x[tri[1]] - x[tri[0]]) * (y[tri[2]] - y[tri[0]]) -
                                       (x[tri[2]] - x[tri[0]]) * (y[tri[1]] - y[tri[0]]));
            EXPECT_GT(area, 0.0) << "row " << row << " triangle " << t;
            sum += area;
        }
        EXPECT_NEAR(sum, polygonArea, 1e-12) << "row " << row;
    }
}

TEST(GeometryOutput, PolygonCodesOutsideTheTableDrawQuads)
{
    struct Case
    {
        uint32_t code, expected;
    };
    // The low byte is the vertex count, accepted only from 3 to 6. A high byte up to 0x0F is
    // allowed (0x0F06 gives 6), but 0x10 and above give 0, as do the counts 1, 2, 7 and 15.
    const Case cases[] = {{0x0000, 0}, {0x0003, 3}, {0x0305, 5}, {0x0F06, 6}, {0x1006, 0},
                          {0xFF04, 0}, {0x0001, 0}, {0x0002, 0}, {0x0007, 0}, {0x000F, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PolygonVertexCount(c.code), c.expected) << std::hex << c.code;
}

} // namespace
} // namespace Vorn
