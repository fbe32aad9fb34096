/*
 * Tests SetupDecoration together with the per-variant decoration builders in geometryBuilderTable.
 * Draw fills a DecorationRecord from a setup, calls the builder for the variant with the run's end
 * x and a bounds box, and reads back vertices, indices and the buffer's baseVertex. The cases
 * cover the plain underline, empty and reversed runs, clipping, widening, gradient colours at the
 * edges, the rect geometry type, a null buffer, skew, and output scale with a pass offset.
 */
#include "renderer/geometry/DecorationGeometry.h"
#include "renderer/geometry/GeometryBuilderTable.h"
#include "support/GeometryReadback.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

namespace Vorn
{
namespace
{

// Shared defaults: an em of 20 via format.size, and metrics under which the line runs from -0.1 em
// to -0.05 em, as the texcoords below show. The band pair {12, 3} reappears in bandLocation. The
// gradient runs from opaque red at -0.2 to half-transparent blue at 0 and is off unless a test
// enables it.
struct DecorationSetup
{
    FormatState format;
    FontSlot slot = {nullptr, 1.0f, 0.0f};
    DecorationMetrics metrics = {0.05f, -0.1f, {12, 3}};
    ColorGradient gradient = {{1, 0, 0, 1}, {0, 0, 1, 0.5f}, {-0.2f, 0.0f}, 0};
    float passOffset[2] = {0, 0};
    float widening = 0.0f;

    DecorationSetup()
    {
        InitFormatState(format);
        format.size = 20.0f;
    }
};

struct DecorationResult
{
    std::vector<DecodedVertex> vertices;
    std::vector<uint32_t> indices;
    Box2 bounds;
    uint32_t baseVertex;
};

DecorationResult Draw(const DecorationSetup& s, float startX, float endX, uint32_t variant = 0, bool buffer = true)
{
    // The readback buffer starts its vertex base at 5, which is why indices begin at 5 and
    // baseVertex ends at 9 after four vertices, or stays at 5 when nothing is indexed.
    GeometryOutput out(variant, 4, 6, 5);
    DecorationRecord record;
    // The baseline y is fixed at 100. A null buffer makes the builder grow only the bounds.
    SetupDecoration(&s.format, &s.slot, &s.metrics, buffer ? &out.buffer : nullptr, startX, 100.0f, s.widening,
                    &s.gradient, s.passOffset, &record);
    DecorationResult result;
    // Bounds start inverted so that the first corner sets them. A min.x still at FLT_MAX therefore
    // means nothing was emitted.
    result.bounds = Box2(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    geometryBuilderTable.decoration[variant](&record, endX, &result.bounds);
    result.vertices = out.Vertices();
    result.indices = out.Indices();
    result.baseVertex = out.buffer.baseVertex;
    return result;
}

// Without skew the rectangle's corners and texture coordinates are related by the jacobian:
// texcoord differences equal the jacobian times the position differences.
void ExpectJacobianConsistent(const std::vector<DecodedVertex>& v)
{
    for (size_t k = 1; k < v.size(); ++k)
    {
        const float dx = v[k].position[0] - v[0].position[0];
        const float dy = v[k].position[1] - v[0].position[1];
        EXPECT_NEAR(v[0].jacobian[0] * dx + v[0].jacobian[1] * dy, v[k].texcoord[0] - v[0].texcoord[0], 1e-5f);
        EXPECT_NEAR(v[0].jacobian[2] * dx + v[0].jacobian[3] * dy, v[k].texcoord[1] - v[0].texcoord[1], 1e-5f);
    }
}

TEST(DecorationGeometry, PlainUnderline)
{
    DecorationSetup s;
    // Each of the four variants must decode to the same vertex values; only their encoding
    // differs.
    for (uint32_t variant = 0; variant < 4; ++variant)
    {
        const DecorationResult r = Draw(s, 10.0f, 60.0f, variant);
        ASSERT_EQ(r.vertices.size(), 4u);
        // Em 20: the line spans y = 100 + 0.1 x 20 (bottom) to 100 + 0.05 x 20 (top).
        const float corners[4][2] = {{10, 102}, {60, 102}, {10, 101}, {60, 101}};
        const float texcoords[4][2] = {{0, -0.1f}, {1, -0.1f}, {0, -0.05f}, {1, -0.05f}};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(r.vertices[k].position[0], corners[k][0]);
            EXPECT_FLOAT_EQ(r.vertices[k].position[1], corners[k][1]);
            EXPECT_FLOAT_EQ(r.vertices[k].texcoord[0], texcoords[k][0]);
            EXPECT_FLOAT_EQ(r.vertices[k].texcoord[1], texcoords[k][1]);
            // Outward from the rectangle's centre in output coordinates.
            EXPECT_EQ(r.vertices[k].dilation[0], k % 2 ? 1.0f : -1.0f);
            EXPECT_EQ(r.vertices[k].dilation[1], k < 2 ? 1.0f : -1.0f);
            // The two band values pack into one word: 12 in the low 16 bits and 3 in the high 16
            // bits.
            EXPECT_EQ(r.vertices[k].bandLocation, 12u | 3u << 16);
            EXPECT_EQ(r.vertices[k].bandMaxWord, 0u);
            EXPECT_EQ(r.vertices[k].banding[0], 1.0f);
            EXPECT_EQ(r.vertices[k].banding[2], 0.0f);
            // A disabled gradient gives both edges the first colour.
            EXPECT_FLOAT_EQ(r.vertices[k].color[0], 1.0f);
            EXPECT_FLOAT_EQ(r.vertices[k].color[2], 0.0f);
        }
        ExpectJacobianConsistent(r.vertices);
        // Two triangles, (0, 1, 2) and (1, 3, 2), shifted by the starting base of 5.
        EXPECT_EQ(r.indices, (std::vector<uint32_t>{5, 6, 7, 6, 8, 7}));
        EXPECT_EQ(r.baseVertex, 9u);
        EXPECT_EQ(r.bounds.min.x, 10.0f);
        EXPECT_EQ(r.bounds.max.y, 102.0f);
    }
}

TEST(DecorationGeometry, EmptyAndReversedRuns)
{
    DecorationSetup s;
    // When start and end are equal, nothing is written and the bounds stay untouched.
    const DecorationResult empty = Draw(s, 30.0f, 30.0f);
    EXPECT_TRUE(empty.vertices.empty());
    EXPECT_EQ(empty.bounds.min.x, FLT_MAX);
    const DecorationResult forward = Draw(s, 10.0f, 60.0f);
    // Swapping start and end gives byte-identical vertices, so the builder orders the x range
    // itself.
    const DecorationResult backward = Draw(s, 60.0f, 10.0f);
    ASSERT_EQ(backward.vertices.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(std::memcmp(&forward.vertices[k], &backward.vertices[k], sizeof(DecodedVertex)), 0);
}

TEST(DecorationGeometry, Clipping)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        float clip[4];
        size_t vertices;
        float s0, s1, left, right, bottom, top;
    };
    // The clip cuts move s along with x: a left cut at 20 gives s0 = (20 - 10) / (60 - 10) = 0.2,
    // and a right cut at 35 gives s1 = 25 / 50 = 0.5. kFormatClipY without kFormatClipX clips
    // nothing.
    const Case cases[] = {
        {"none", 0, {0, 0, 0, 0}, 4, 0, 1, 10, 60, 102, 101},
        {"left cut", kFormatClipX, {20, 100, 0, 200}, 4, 0.2f, 1, 20, 60, 102, 101},
        {"right cut", kFormatClipX, {0, 35, 0, 200}, 4, 0, 0.5f, 10, 35, 102, 101},
        {"outside in x", kFormatClipX, {70, 100, 0, 200}, 0, 0, 0, 0, 0, 0, 0},
        {"y without x clips nothing", kFormatClipY, {20, 35, 101.5f, 101.6f}, 4, 0, 1, 10, 60, 102, 101},
        {"y cut", kFormatClipX | kFormatClipY, {0, 100, 101.5f, 101.75f}, 4, 0, 1, 10, 60, 101.75f, 101.5f},
        {"outside in y", kFormatClipX | kFormatClipY, {0, 100, 103, 104}, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        DecorationSetup s;
        s.format.flags = c.flags;
        std::memcpy(s.format.clip, c.clip, sizeof c.clip);
        const DecorationResult r = Draw(s, 10.0f, 60.0f, 3);
        ASSERT_EQ(r.vertices.size(), c.vertices) << c.name;
        if (c.vertices == 0)
        {
            EXPECT_EQ(r.bounds.min.x, FLT_MAX) << c.name;
            continue;
        }
        EXPECT_FLOAT_EQ(r.vertices[0].texcoord[0], c.s0) << c.name;
        EXPECT_NEAR(r.vertices[1].texcoord[0], c.s1, 1e-6f) << c.name;
        EXPECT_FLOAT_EQ(r.vertices[0].position[0], c.left) << c.name;
        EXPECT_FLOAT_EQ(r.vertices[1].position[0], c.right) << c.name;
        EXPECT_FLOAT_EQ(r.vertices[0].position[1], c.bottom) << c.name;
        EXPECT_FLOAT_EQ(r.vertices[2].position[1], c.top) << c.name;
        ExpectJacobianConsistent(r.vertices);
    }
}

TEST(DecorationGeometry, WideningGrowsEverySideButNotTheTexture)
{
    DecorationSetup s;
    s.widening = 0.025f; // half an em unit at size 20
    const DecorationResult r = Draw(s, 10.0f, 60.0f, 2);
    ASSERT_EQ(r.vertices.size(), 4u);
    // At 20 units per em the widening adds 0.5 on each side: x 10 to 9.5 and 60 to 60.5, bottom
    // 102 to 102.5, top 101 to 100.5. The texcoords keep their unwidened values.
    EXPECT_FLOAT_EQ(r.vertices[0].position[0], 9.5f);
    EXPECT_FLOAT_EQ(r.vertices[1].position[0], 60.5f);
    EXPECT_FLOAT_EQ(r.vertices[0].position[1], 102.5f);
    EXPECT_FLOAT_EQ(r.vertices[2].position[1], 100.5f);
    EXPECT_FLOAT_EQ(r.vertices[0].texcoord[0], 0.0f);
    EXPECT_FLOAT_EQ(r.vertices[3].texcoord[0], 1.0f);
    EXPECT_FLOAT_EQ(r.vertices[0].texcoord[1], -0.1f);
    EXPECT_FLOAT_EQ(r.vertices[3].texcoord[1], -0.05f);
}

TEST(DecorationGeometry, GradientAtTheWidenedEdges)
{
    DecorationSetup s;
    s.gradient.enabled = 1;
    s.widening = 0.05f;
    // lo = -0.15 and hi = 0 on the gradient from -0.2 (red) to 0 (blue).
    const DecorationResult r = Draw(s, 0.0f, 10.0f, 2);
    ASSERT_EQ(r.vertices.size(), 4u);
    // With t = (y + 0.2) / 0.2, the bottom at -0.15 gives t = 0.25: red 0.75, blue 0.25, alpha 1 x
    // 0.75 + 0.5 x 0.25 = 0.875. The top at 0 gives t = 1, plain blue.
    const float bottom[4] = {0.75f, 0, 0.25f, 0.875f};
    const float top[4] = {0, 0, 1, 0.5f};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_NEAR(r.vertices[0].color[c], bottom[c], 1e-6f);
        EXPECT_NEAR(r.vertices[1].color[c], bottom[c], 1e-6f);
        EXPECT_NEAR(r.vertices[2].color[c], top[c], 1e-6f);
        EXPECT_NEAR(r.vertices[3].color[c], top[c], 1e-6f);
    }
    // Equal gradient coordinates give the first colour, red, even at the top edge.
    s.gradient.gcoord[1] = s.gradient.gcoord[0];
    const DecorationResult flat = Draw(s, 0.0f, 10.0f, 2);
    EXPECT_FLOAT_EQ(flat.vertices[3].color[0], 1.0f);
}

TEST(DecorationGeometry, RectangleNullBufferAndSkew)
{
    DecorationSetup s;
    s.format.geometryType = kGeometryRect;
    const DecorationResult rect = Draw(s, 10.0f, 60.0f, 1);
    // The rect type writes three vertices and no indices, so baseVertex stays at 5.
    EXPECT_EQ(rect.vertices.size(), 3u);
    EXPECT_TRUE(rect.indices.empty());
    EXPECT_EQ(rect.baseVertex, 5u);
    EXPECT_EQ(rect.bounds.max.x, 60.0f); // BR is a corner of the three
    EXPECT_EQ(rect.bounds.min.y, 101.0f);

    DecorationSetup q;
    // Without a buffer no vertices are written, yet the bounds still reach the run's end at 60.
    const DecorationResult boundsOnly = Draw(q, 10.0f, 60.0f, 0, false);
    EXPECT_TRUE(boundsOnly.vertices.empty());
    EXPECT_EQ(boundsOnly.bounds.max.x, 60.0f);

    // Skew 0.5: the top edge (hi = -0.05 em, -1 layout unit) moves by -0.5, the bottom by -1,
    // after the clip, so a clipped line may reach past the clip rectangle.
    q.format.skew = 0.5f;
    q.format.flags = kFormatClipX;
    q.format.clip[0] = 20;
    q.format.clip[1] = 100;
    const DecorationResult skewed = Draw(q, 10.0f, 60.0f);
    // The clip first moves the left edge to 20. Skew then shifts the bottom corner by -1, to 19,
    // and the top corner by -0.5, to 19.5.
    EXPECT_FLOAT_EQ(skewed.vertices[0].position[0], 19.0f);
    EXPECT_FLOAT_EQ(skewed.vertices[2].position[0], 19.5f);
}

TEST(DecorationGeometry, OutputScaleAndPassOffset)
{
    DecorationSetup s;
    s.format.outputScale[0] = 2.0f;
    s.format.outputScale[1] = -1.0f;
    s.format.outputOffset[0] = 5.0f;
    s.passOffset[0] = 0.1f;
    s.passOffset[1] = 0.05f;
    // The pass offset is in ems: 0.1 and 0.05 at size 20 move the line by 2 and 1 layout units
    // before the output scale and offset apply.
    const DecorationResult r = Draw(s, 10.0f, 60.0f, 0);
    ASSERT_EQ(r.vertices.size(), 4u);
    // x: (10 + 2) x 2 + 5; y: -(102 + 1).
    EXPECT_FLOAT_EQ(r.vertices[0].position[0], 29.0f);
    EXPECT_FLOAT_EQ(r.vertices[0].position[1], -103.0f);
    // Both scales flip the signs of the dilation with the jacobian.
    EXPECT_EQ(r.vertices[0].dilation[0], -1.0f);
    EXPECT_EQ(r.vertices[0].dilation[1], -1.0f);
    ExpectJacobianConsistent(r.vertices);
}

} // namespace
} // namespace Vorn
