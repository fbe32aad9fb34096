/*
 * Checks the picture builder, which writes each entry of an album picture in turn. A fill entry
 * becomes its layer's geometry placed by the entry matrix, and a stroke entry copies stored mesh
 * vertices and triangles after transforming them. LoadedAlbum owns the built album bytes and a
 * header pointer into them. FillAndStroke builds an album whose picture 1 holds one fill and one
 * stroke, with that stroke's mesh stored after an earlier picture's. The tests cover worked
 * positions, Jacobians and colours, the agreement of CountPictureGeometry with every build, the
 * 16-bit index limit and the sRGB packing of entry colours.
 */
#include "renderer/data/DataFileValidate.h"
#include "renderer/geometry/GeometryBuilderTable.h"
#include "renderer/geometry/LayerGeometry.h"
#include "renderer/geometry/PictureGeometry.h"
#include "support/AlbumBuilder.h"
#include "support/GeometryReadback.h"

#include "base/color/ColorConversions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vorn
{
namespace
{

struct LoadedAlbum
{
    std::vector<uint8_t> bytes;
    // Points into bytes at the content offset, so it is only valid while that buffer lives
    // unchanged.
    const AlbumHeader* album;

    explicit LoadedAlbum(const AlbumBuilder& builder) : bytes(builder.Build())
    {
        EXPECT_EQ(ValidateAlbumFile(bytes.data(), bytes.size()), kResultOkay);
        album = reinterpret_cast<const AlbumHeader*>(bytes.data() + kDataFileContentOffset);
    }
};

// Texcoords are x / 2 and y / 4 and the red byte marks the vertex, so each copied field can be
// traced back to its source.
MeshVertex MakeMeshVertex(float x, float y, float dx, float dy, uint8_t red)
{
    MeshVertex v = {};
    v.position[0] = x;
    v.position[1] = y;
    v.dilation[0] = dx;
    v.dilation[1] = dy;
    v.texcoord[0] = x * 0.5f;
    v.texcoord[1] = y * 0.25f;
    v.bandLocation = 0x00030004;
    v.bandMaxWord = 2u << 25;
    v.jacobianScale = 0.5f;
    v.color[0] = red;
    v.color[1] = 10;
    v.color[2] = 20;
    v.color[3] = 255;
    return v;
}

// One fill and one stroke, after a picture whose stroke puts mesh vertices before them, so
// that stored triangle numbers do not start at 0.
AlbumBuilder FillAndStroke()
{
    AlbumBuilder builder;
    builder.SetTextures(16, 1, 64, 1);
    const int32_t layer = builder.AddLayer(AlbumBuilder::MakeLayer(0, 0, 1, 1, 2, 2));
    const MeshVertex v = MakeMeshVertex(0, 0, 0, 1, 0);
    builder.AddPicture();
    // Picture 0: a three-vertex stroke whose mesh is stored first.
    builder.AddStroke({v, v, v}, {{0, 1, 2}}, {1, 0, 0, 1}, 0, 0);
    builder.AddPicture();
    builder.AddFill(layer, {255, 128, 0, 128}, {1, 0, 0, 1}, 0, 0);
    builder.AddStroke({MakeMeshVertex(0, 0, 0, 1, 1), MakeMeshVertex(1, 0, 1, 0, 2), MakeMeshVertex(0, 1, -1, 0, 3),
                       MakeMeshVertex(1, 1, 0, -1, 4)},
                      {{0, 1, 2}, {1, 3, 2}}, {3, 0, 0, 1}, 2, 1);
    return builder;
}

TEST(PictureGeometry, FillThenMesh)
{
    const LoadedAlbum loaded(FillAndStroke());
    const float position[2] = {100, 50};
    const float scale[2] = {2, 2};
    for (uint32_t variant = 0; variant < 4; ++variant)
    {
        int32_t vertexCount, triangleCount;
        // Picture 1: the fill's quad (4 vertices, 2 triangles) plus the mesh (4 vertices, 2
        // triangles).
        CountPictureGeometry(loaded.album, 1, kGeometryQuad, &vertexCount, &triangleCount);
        EXPECT_EQ(vertexCount, 8);
        EXPECT_EQ(triangleCount, 4);
        GeometryOutput out(variant, 8, 12);
        BuildPictureGeometry(loaded.album, 1, position, scale, kGeometryQuad, &out.buffer);
        ASSERT_EQ(out.VertexCount(), 8u);
        // The layer's quad, then the mesh from vertex 4 with the second and third index exchanged.
        EXPECT_EQ(out.Indices(), (std::vector<uint32_t>{0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7}));
        EXPECT_EQ(out.buffer.baseVertex, 8u);

        const std::vector<DecodedVertex> v = out.Vertices();
        // Picture point (1, 1) of the identity entry lands at (102, 48).
        EXPECT_FLOAT_EQ(v[3].position[0], 102.0f);
        EXPECT_FLOAT_EQ(v[3].position[1], 48.0f);
        // Entry colour bytes (255, 128, 0, 128) decode to (1, 0.2158604, 0, 0.5019608).
        const float fill[4] = {1.0f, 0.2158604f, 0.0f, 0.5019608f};
        for (int c = 0; c < 4; ++c)
        {
            if (variant >= 2)
                EXPECT_NEAR(v[0].color[c], fill[c], 1e-6f);
            else
                EXPECT_EQ(v[0].colorBytes[c], uint8_t(fill[c] * 255.0f + 0.5f));
        }

        // The mesh: matrix scales x by 3 under picture scale 2, translation (2, 1).
        const float m[4] = {6, 0, 0, -2}; // output rows (6, 0; 0, -2)
        for (int k = 0; k < 4; ++k)
        {
            const DecodedVertex& mv = v[4 + k];
            const MeshVertex source = MakeMeshVertex(float(k & 1), float(k >> 1), 0, 0, 0);
            // Worked for source (1, 1): x = 100 + 4 + 6 = 110 and y = 50 - 2 - 2 = 46.
            EXPECT_FLOAT_EQ(mv.position[0], 100 + 2 * 2 + m[0] * source.position[0]);
            EXPECT_FLOAT_EQ(mv.position[1], 50 - 2 * 1 + m[3] * source.position[1]);
            // Dilation keeps its length through the transform.
            EXPECT_NEAR(std::hypot(mv.dilation[0], mv.dilation[1]), 1.0f, 1e-5f);
            EXPECT_EQ(mv.texcoord[0], source.texcoord[0]);
            EXPECT_EQ(mv.bandLocation, source.bandLocation);
            EXPECT_EQ(mv.bandMaxWord, source.bandMaxWord);
            // The inverse of the output matrix times the vertex's jacobian scale 0.5.
            EXPECT_FLOAT_EQ(mv.jacobian[0], 0.5f / 6.0f);
            EXPECT_FLOAT_EQ(mv.jacobian[1], 0.0f);
            EXPECT_FLOAT_EQ(mv.jacobian[3], -0.25f);
            EXPECT_EQ(mv.banding[0], 0.0f);
            // Mesh colour bytes pass through undecoded, so red byte k + 1 reads back as (k + 1) /
            // 255, unlike the sRGB-decoded fill entry.
            if (variant >= 2)
                EXPECT_FLOAT_EQ(mv.color[0], float(k + 1) / 255.0f);
            else
                EXPECT_EQ(mv.colorBytes[0], k + 1);
        }
        // A dilation (0, 1) under an x scale keeps direction and length 1; (1, 0) too.
        EXPECT_NEAR(v[4].dilation[1], -1.0f, 1e-6f);
        EXPECT_NEAR(v[5].dilation[0], 1.0f, 1e-6f);
    }
}

TEST(PictureGeometry, CountsMatchTheBuildForEveryType)
{
    AlbumBuilder builder = FillAndStroke();
    LayerRecord pentagon = AlbumBuilder::MakeLayer(0, 0, 1, 1);
    // Code 0x0305 asks for a five-vertex polygon; only the 'POLY' type draws it, which gives
    // picture 2 its extra vertex.
    pentagon.polygonCode = 0x0305;
    const int32_t polygon = builder.AddLayer(pentagon);
    builder.AddPicture();
    builder.AddFill(polygon, {0, 0, 0, 255}, {1, 0, 0, 1}, 0, 0);
    builder.AddFill(0, {0, 0, 0, 255}, {1, 0, 0, 1}, 0, 0);
    builder.AddStroke({MakeMeshVertex(0, 0, 1, 0, 0), MakeMeshVertex(1, 0, 1, 0, 0), MakeMeshVertex(0, 1, 1, 0, 0)},
                      {{0, 1, 2}}, {1, 0, 0, 1}, 0, 0);
    // Picture 3 has no entries and must count and build nothing.
    builder.AddPicture(); // no entries
    const LoadedAlbum loaded(builder);
    struct Case
    {
        int32_t picture;
        uint32_t type;
        int32_t vertices, triangles;
    };
    // Sums per picture. Picture 2 under 'POLY' is pentagon 5 + quad 4 + mesh 3 = 12 vertices and 3
    // + 2 + 1 = 6 triangles. Under 'RECT' each fill is 3 vertices and no triangles, giving 9 and
    // 1. Picture 0's stroke is 3 and 1 for any type.
    const Case cases[] = {
        {1, 'QUAD', 8, 4}, {1, 'RECT', 7, 2}, {1, 'POLY', 8, 4}, {2, 'POLY', 12, 6},
        {2, 'QUAD', 11, 5}, {2, 'RECT', 9, 1}, {3, 'QUAD', 0, 0}, {0, 'RECT', 3, 1},
    };
    for (const Case& c : cases)
    {
        int32_t vertices = -1, triangles = -1;
        CountPictureGeometry(loaded.album, c.picture, c.type, &vertices, &triangles);
        EXPECT_EQ(vertices, c.vertices);
        EXPECT_EQ(triangles, c.triangles);
        for (uint32_t variant = 0; variant < 4; ++variant)
        {
            GeometryOutput out(variant, 16, 24, 3);
            const float position[2] = {0, 0};
            const float scale[2] = {10, 10};
            geometryBuilderTable.picture[variant](loaded.album, c.picture, position, scale, c.type, &out.buffer);
            EXPECT_EQ(out.VertexCount(), size_t(vertices));
            EXPECT_EQ(out.IndexCount(), size_t(3 * triangles));
            // Stored triangle numbers must be rebased onto this write's range, so no index may
            // point below the base or past the last written vertex.
            for (uint32_t index : out.Indices())
            {
                EXPECT_GE(index, 3u);
                EXPECT_LT(index, 3u + vertices);
            }
        }
    }
}

TEST(PictureGeometry, SixteenBitIndicesFailInsteadOfWrapping)
{
    const LoadedAlbum loaded(FillAndStroke());
    const float position[2] = {0, 0};
    const float scale[2] = {1, 1};
    // Eight vertices from 65528 end at 65535: fits. From 65529 they would not.
    for (uint32_t base : {65528u, 65529u})
    {
        GeometryOutput narrow(0, 8, 12, base);
        BuildPictureGeometry(loaded.album, 1, position, scale, kGeometryQuad, &narrow.buffer);
        // Variant 0 reports overflow and writes nothing rather than part of the picture; variant 1
        // accepts either base.
        EXPECT_EQ(narrow.buffer.overflow, base == 65529u ? 1u : 0u);
        EXPECT_EQ(narrow.VertexCount(), base == 65529u ? 0u : 8u);
        if (base == 65528u)
        {
            EXPECT_EQ(narrow.Indices().back(), 65535u);
        }
        GeometryOutput wide(1, 8, 12, base);
        BuildPictureGeometry(loaded.album, 1, position, scale, kGeometryQuad, &wide.buffer);
        EXPECT_EQ(wide.buffer.overflow, 0u);
        // The last index is the mesh's final vertex, base + 7.
        EXPECT_EQ(wide.Indices().back(), base + 7);
    }
}

TEST(PictureGeometry, PackedEntryColoursRoundTrip)
{
    // Colours stored as data: sRGB-encoded rgb, linear alpha.
    const ColorRgba8 bytes = PackColorRgba8Srgb(ColorRgba{1.0f, 0.5f, 0.0f, 0.5f});
    // Linear 0.5 encodes to sRGB byte 188, while alpha stays linear: 0.5 * 255 = 127.5, which
    // rounds to 128.
    EXPECT_EQ(bytes.red, 255);
    EXPECT_EQ(bytes.green, 188);
    EXPECT_EQ(bytes.blue, 0);
    EXPECT_EQ(bytes.alpha, 128);
}

} // namespace
} // namespace Vorn
