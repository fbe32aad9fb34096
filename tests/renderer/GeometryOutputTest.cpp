/*
 * Checks small geometry output helpers against fixed tables: the variant and element sizes picked
 * from a buffer's type fields, clamped colour packing, and the word holding two band maxima.
 */
#include "renderer/GeometryBuffer.h"
#include "renderer/GlyphVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
    // Only the value 1 selects: vertexType 1 adds 2 to the variant and gives 80-byte vertices,
    // indexType 1 adds 1 and gives 4-byte indices; 0, 2 and 7 all act like 0.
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

TEST(GeometryOutput, ColorChannelsPackClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        int expected;
    };
    // 0.5 gives 127.5 + 0.5 = 128; NaN packs to 0 and infinities clamp to the nearer end.
    const Case cases[] = {{1.0f, 255}, {0.5f, 128}, {0.0f, 0}, {-0.0f, 0}, {0.2f, 51},
                          {2.0f, 255}, {-1.0f, 0},  {nan, 0},  {inf, 255}, {-inf, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(PackColorChannel(c.value), c.expected) << c.value;
        // Inside [0, 1] the packing is the plain rounding formula.
        if (c.value >= 0.0f && c.value <= 1.0f)
        {
            EXPECT_EQ(PackColorChannel(c.value), int(std::floor(double(c.value) * 255.0 + 0.5)));
        }
    }
}

TEST(GeometryOutput, BandMaxWordStaysInsideItsFields)
{
    EXPECT_EQ(MakeBandMaxWord(1, 1), 0u);
    // Each count is stored minus one, 8 bits per field: 4 becomes 3 in the low half and 3 becomes
    // 2 at bit 16; 0 stays 0 and 256 caps at 255.
    EXPECT_EQ(MakeBandMaxWord(4, 3), 3u | 2u << 16);
    EXPECT_EQ(MakeBandMaxWord(0, 0), 0u);
    EXPECT_EQ(MakeBandMaxWord(256, 256), 255u | 255u << 16);
    // A count too large for its field never spills into the flag bits.
    EXPECT_EQ(MakeBandMaxWord(0x10000, 0x300) & 0xFF000000u, 0u);
}

} // namespace
} // namespace Vorn
