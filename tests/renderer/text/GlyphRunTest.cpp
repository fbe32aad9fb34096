/*
 * Builds a small font in memory, runs BuildGlyphs over a fixed four-glyph run and reads the
 * written vertices back, so each test can check which glyph records were drawn and in what order.
 * RunFont builds the font, checks it with ValidateFontFile and maps each quad's band location back
 * to a glyph number. BuildRun calls BuildGlyphs twice: once with a buffer, once with no buffer to
 * get only the bounds, which must match. The tests cover effect passes and colour layers, shadow
 * offset scaling, per-glyph colours and the routing of glyphs to per-slot buffers.
 */
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "renderer/geometry/GlyphGeometry.h"
#include "support/FontBuilder.h"
#include "support/GeometryReadback.h"

#include "base/color/ColorConversions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace Vorn
{
namespace
{

// Glyphs: 1 and 2 plain boxes, 3 a space, 4 a glyph of two colour layers (5 and 6); glyph 1
// has its own outline-effect glyph when the font has an outline table.
struct RunFont
{
    // font points into this vector, so it stays valid only while bytes is alive and not
    // reallocated.
    std::vector<uint8_t> bytes;
    const FontBlock* font;

    explicit RunFont(bool outlineTable)
    {
        FontBuilder builder;
        builder.AddGlyph(FontBuilder::Rectangle(0, 0, 0.5f, 0.7f), 0.6f);
        builder.AddGlyph(FontBuilder::Rectangle(0.1f, 0, 0.4f, 0.5f), 0.5f);
        builder.AddGlyph({}, 0.25f);
        builder.AddGlyph(FontBuilder::Rectangle(0, 0, 0.6f, 0.6f), 0.6f);
        builder.AddGlyph(FontBuilder::Rectangle(0, 0, 0.6f, 0.3f), 0.6f);
        builder.AddGlyph(FontBuilder::Rectangle(0, 0.3f, 0.6f, 0.6f), 0.6f);
        // Glyph 4 gets glyph 5 as an opaque red layer and glyph 6 as a blue layer with alpha 128;
        // ColoursPerGlyphAndLayerTints expects exactly these colours on the layer quads.
        builder.AddColorLayer(4, 5, 255, 0, 0, 255);
        builder.AddColorLayer(4, 6, 0, 0, 255, 128);
        if (outlineTable)
            builder.SetOutlineGlyph(1, FontBuilder::Rectangle(-0.05f, -0.05f, 0.55f, 0.75f), 0.05f);
        bytes = builder.Build();
        // The font must validate before GetFontBlock reads its header; a failure is reported but
        // construction still goes on.
        EXPECT_EQ(ValidateFontFile(bytes.data(), bytes.size()), kResultOkay);
        font = GetFontBlock(reinterpret_cast<const DataFileHeader*>(bytes.data()), 0);
    }

    uint32_t Location(const GlyphRecord* glyph) const
    {
        // Joins the two 16-bit halves with element 0 as the low half: {0x0010, 0x0002} gives
        // 0x00020010.
        return uint32_t(glyph->bandLocation[0]) | uint32_t(glyph->bandLocation[1]) << 16;
    }

    // The band location word names the record that a quad was drawn from.
    std::string Name(uint32_t location) const
    {
        // Checks each glyph and then its outline record. A record with a zero bandCount[0], such
        // as the space, is skipped so it never matches. A location that matches no record gives
        // "?", which none of the expected strings contain.
        for (int32_t g = 0; g < font->glyphRecordCount; ++g)
        {
            if (GetGlyphRecord(font, g)->bandCount[0] != 0 && Location(GetGlyphRecord(font, g)) == location)
                return std::to_string(g);
            const GlyphRecord* outline = GetOutlineGlyphRecord(font, g);
            if (outline && outline->bandCount[0] != 0 && Location(outline) == location)
                return "o" + std::to_string(g);
        }
        return "?";
    }
};

struct RunResult
{
    std::string drawn; // records of the written quads, in order
    std::vector<DecodedVertex> vertices;
    Box2 bounds;
};

// The run is glyph 1, the space 3, glyph 2 and the layered glyph 4 at x 0, 10, 15 and 25 on y 20,
// each scaled by 16 and drawn with slot scale 1.5. variant is passed straight to GeometryOutput,
// and colors may be null.
RunResult BuildRun(const RunFont& font, const FormatState& format, uint32_t variant, const ColorRgba8* colors = nullptr)
{
    const FontSlot slot = {font.font, 1.5f, 0.0f};
    const int32_t glyphs[4] = {1, 3, 2, 4};
    const Point2 positions[4] = {{0, 20}, {10, 20}, {15, 20}, {25, 20}};
    const Matrix2 matrices[4] = {{16, 0, 0, 16}, {16, 0, 0, 16}, {16, 0, 0, 16}, {16, 0, 0, 16}};
    GeometryOutput out(variant, 64, 96);
    RunResult result;
    BuildGlyphs(1, &slot, &format, 4, nullptr, glyphs, positions, matrices, colors, &out.buffer, &result.bounds);
    result.vertices = out.Vertices();
    // Every quad takes 4 vertices and 6 indices, so six quads give 24 vertices and 36 indices.
    EXPECT_EQ(out.IndexCount(), out.VertexCount() / 4 * 6);
    // The first vertex of each quad names its record; the names are joined with single spaces.
    for (size_t k = 0; k < result.vertices.size(); k += 4)
        result.drawn += (k ? " " : "") + font.Name(result.vertices[k].bandLocation);

    // Without buffers only the bounds are computed, and they are the same.
    Box2 boundsOnly;
    BuildGlyphs(1, &slot, &format, 4, nullptr, glyphs, positions, matrices, colors, nullptr, &boundsOnly);
    EXPECT_EQ(boundsOnly.min.x, result.bounds.min.x);
    EXPECT_EQ(boundsOnly.min.y, result.bounds.min.y);
    EXPECT_EQ(boundsOnly.max.x, result.bounds.max.x);
    EXPECT_EQ(boundsOnly.max.y, result.bounds.max.y);
    return result;
}

TEST(GlyphRun, EffectPassesAndLayers)
{
    const RunFont plain(false);
    const RunFont outlined(true);
    // From the table: without an outline table 'OTLN' adds no pass and 'OLSH' adds only the
    // shadow. With the table, glyph 1 is drawn from its own outline record and glyph 2, which has
    // none, repeats its own record. An unknown code such as 'XXXX' draws like no effect.
    // kFormatNoLayers draws glyph 4 as one quad in every pass.
    struct Case
    {
        const RunFont& font;
        uint32_t effect;
        uint32_t flags;
        const char* drawn;
    };
    // Passes draw in order shadow, outline, main; layers only in the main pass; spaces never.
    const Case cases[] = {
        {plain, 0, 0, "1 2 5 6"},
        {plain, 'SHAD', 0, "1 2 1 2 5 6"},
        {plain, 'OTLN', 0, "1 2 5 6"},
        {plain, 'OLSH', 0, "1 2 1 2 5 6"},
        {plain, 'XXXX', 0, "1 2 5 6"},
        {outlined, 'OTLN', 0, "o1 2 1 2 5 6"},
        {outlined, 'OLSH', 0, "o1 2 o1 2 1 2 5 6"},
        {outlined, 'SHAD', 0, "1 2 1 2 5 6"},
        {plain, 0, kFormatNoLayers, "1 2 4"},
        {plain, 'SHAD', kFormatNoLayers, "1 2 4 1 2 4"},
    };
    for (const Case& c : cases)
    {
        FormatState format;
        InitFormatState(format);
        format.effect = c.effect;
        format.flags = c.flags;
        // All four vertex variants must give the same quad order.
        for (uint32_t variant = 0; variant < 4; ++variant)
            EXPECT_EQ(BuildRun(c.font, format, variant).drawn, c.drawn) << std::hex << c.effect << " " << c.flags;
    }
}

TEST(GlyphRun, ShadowOffsetScalesWithTheRun)
{
    const RunFont font(false);
    FormatState format;
    InitFormatState(format);
    format.effect = 'SHAD';
    format.size = 10.0f;
    format.scale[1] = 2.0f;
    format.shadow.offset[0] = 0.1f;
    format.shadow.offset[1] = 0.05f;
    const RunResult run = BuildRun(font, format, 0);
    // f = slot scale 1.5 x size 10 x vertical scale 2 = 30 for both components.
    ASSERT_EQ(run.vertices.size(), 24u);
    // The drawn order is "1 2 1 2 5 6", so vertices 0 to 3 are glyph 1's shadow quad and 8 to 11
    // its main quad. The shadow sits 0.1 x 30 = 3 along x and 0.05 x 30 = 1.5 along y from the
    // main quad.
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(run.vertices[k].position[0], run.vertices[8 + k].position[0] + 3.0f);
        EXPECT_FLOAT_EQ(run.vertices[k].position[1], run.vertices[8 + k].position[1] + 1.5f);
    }
}

TEST(GlyphRun, ColoursPerGlyphAndLayerTints)
{
    const RunFont font(false);
    FormatState format;
    InitFormatState(format);
    // The space uses up the second colour even though it draws nothing, so glyph 2 takes the
    // third: green with alpha 51 / 255 = 0.2. Colour channels go through the sRGB table (255 to 1,
    // 0 to 0, 128 to table[128]); alpha stays linear. Glyph 4 is white, so its layers keep their
    // own colours.
    const ColorRgba8 colors[4] = {{255, 128, 0, 255}, {0, 0, 0, 0}, {0, 255, 0, 51}, {255, 255, 255, 255}};
    const RunResult run = BuildRun(font, format, 2, colors);
    ASSERT_EQ(run.drawn, "1 2 5 6");
    const float expected[4][4] = {
        {1.0f, srgbToLinearTable[128], 0.0f, 1.0f},
        {0.0f, 1.0f, 0.0f, 0.2f},
        // Layers: the glyph's white times each layer's colour, with the layer's alpha.
        {1.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, 0.0f, 1.0f, 128.0f / 255.0f},
    };
    for (size_t k = 0; k < run.vertices.size(); ++k)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(run.vertices[k].color[c], expected[k / 4][c], 1e-6f) << k << " " << c;
}

TEST(GlyphRun, GlyphsGoToTheirSlotBuffers)
{
    const RunFont font(false);
    FormatState format;
    InitFormatState(format);
    const FontSlot slots[2] = {{font.font, 1.0f, 0.0f}, {font.font, 2.0f, 0.0f}};
    // Glyph 2 goes to slot 0 as one quad. Glyphs 1 and 4 go to slot 1 as three quads, one for
    // glyph 1 and two for glyph 4's layers.
    const uint8_t glyphSlots[3] = {1, 0, 1};
    const int32_t glyphs[3] = {1, 2, 4};
    const Point2 positions[3] = {{0, 0}, {10, 0}, {20, 0}};
    const Matrix2 matrices[3] = {{8, 0, 0, 8}, {8, 0, 0, 8}, {8, 0, 0, 8}};
    GeometryOutput first(1, 16, 24);
    GeometryOutput second(2, 16, 24);
    // The buffers are copies, and BuildGlyphs advances the offsets in these copies; bounds are not
    // asked for.
    GeometryBuffer buffers[2] = {first.buffer, second.buffer};
    BuildGlyphs(2, slots, &format, 3, glyphSlots, glyphs, positions, matrices, nullptr, buffers, nullptr);
    // The expected offsets are quad counts times factors that differ per buffer: 4 vertices times
    // 68 and 6 indices times 4 for slot 0, and 12 vertices times 80 and 18 indices times 2 for
    // slot 1.
    EXPECT_EQ(buffers[0].vertexOffset, 4u * 68);
    EXPECT_EQ(buffers[0].indexOffset, 6u * 4);
    EXPECT_EQ(buffers[1].vertexOffset, 12u * 80);
    EXPECT_EQ(buffers[1].indexOffset, 18u * 2);
    // baseVertex moves past slot 1's 12 written vertices.
    EXPECT_EQ(buffers[1].baseVertex, 12u);
}

} // namespace
} // namespace Vorn
