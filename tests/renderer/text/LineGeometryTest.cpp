/*
 * Tests the geometry helpers: ClipGlyphBox cuts a glyph's em box against the format's clip edges.
 * The Geometry fixture counts and builds glyph and decoration geometry for analysed lines.
 * DecorationVertices subtracts four vertices for each drawn glyph from CountLineGeometry's total,
 * leaving the vertices of underlines and strikes. Further checks tie the counts to the effect
 * passes and refuse more font slots than allowed.
 */
#include "renderer/text/LineGeometry.h"

#include "renderer/text/TextTestFont.h"
#include "support/GeometryReadback.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace Vorn
{
namespace
{

struct ClipCase
{
    const char* name;
    float clip[4];
    uint32_t flags;
    bool turned;
    bool left;
    uint32_t bits; // 0: the word stays as it was
};

TEST(ClipGlyphBox, CutsAndDilationBits)
{
    // The em box (0, 0)-(1, 1) at pen (100, 100), 10 layout units per em: layout x 100..110,
    // layout y 90..100 (turned: x 90..100, y 90..100).
    const ClipCase cases[] = {
        {"inside", {0, 200, 0, 200}, kFormatClipX | kFormatClipY, false, true, 0},
        {"left", {102, 200, 0, 200}, kFormatClipX, false, true, 0x500},
        {"left and right", {102, 108, 0, 200}, kFormatClipX, false, true, 0xF00},
        {"left and top keep only the top", {102, 200, 95, 200}, kFormatClipX | kFormatClipY, false, true, 0xC000},
        {"top and bottom keep only the bottom", {0, 200, 92, 98}, kFormatClipX | kFormatClipY, false, true, 0x3000},
        {"y alone does nothing", {0, 200, 95, 200}, kFormatClipY, false, true, 0},
        {"wholly outside", {120, 200, 0, 200}, kFormatClipX, false, false, 0x500},
        {"turned left", {92, 200, 0, 200}, kFormatClipX, true, true, 0xC00},
        {"turned right", {0, 98, 0, 200}, kFormatClipX, true, true, 0x300},
        {"turned top", {0, 200, 95, 200}, kFormatClipX | kFormatClipY, true, true, 0xA000},
        {"turned bottom", {0, 200, 0, 95}, kFormatClipX | kFormatClipY, true, true, 0x5000},
    };
    // A cut replaces the word with the case's bits; with no cut the word keeps 0x1234. The return
    // value is false only when the box lies wholly outside, yet that case still writes bits.
    // kFormatClipY without kFormatClipX makes no cut.
    for (const ClipCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FormatState format = TextFormat(c.flags);
        for (int k = 0; k < 4; ++k)
            format.clip[k] = c.clip[k];
        Box2 box(0.0f, 0.0f, 1.0f, 1.0f);
        uint32_t word = 0x1234;
        const float scale[2] = {10.0f, 10.0f};
        // The pen at (100, 100) with scale 10 puts the em box at layout x 100 to 110 and y 90 to
        // 100.
        EXPECT_EQ(ClipGlyphBox(format, box, word, Point2(100.0f, 100.0f), scale, c.turned), c.left);
        EXPECT_EQ(word, c.bits != 0 ? c.bits : 0x1234u);
    }
    // The cut edge moves by the overshoot over the scale of its axis.
    FormatState format = TextFormat(kFormatClipX);
    format.clip[0] = 102.5f;
    format.clip[1] = 200.0f;
    Box2 box(0.0f, 0.0f, 1.0f, 1.0f);
    uint32_t word = 0;
    const float scale[2] = {10.0f, 20.0f};
    ASSERT_TRUE(ClipGlyphBox(format, box, word, Point2(100.0f, 100.0f), scale, false));
    // The box overshoots the clip by 2.5 layout units, and 2.5 / 10 moves min.x to 0.25. The y
    // scale of 20 plays no part in an x cut.
    EXPECT_EQ(box.min.x, 0.25f);
}

class Geometry : public TextFontTest
{
protected:

    // Vertices counted for slot 0 less those of the glyphs: the decorations' share.
    int32_t DecorationVertices(const char* text)
    {
        // kFormatDirectives turns the {#...} markup into format changes rather than text. Only
        // glyphs with band data add four vertices, so a space adds none.
        const TextLayout& layout = own.Analyse(font, TextFormat(kFormatDirectives), text);
        int32_t vertices;
        int32_t triangles;
        const int32_t glyphs = CountLineGeometry(layout, nullptr, 1, &font.slot, &vertices, &triangles, nullptr);
        int32_t drawn = 0;
        for (int32_t g = 0; g < layout.glyphCount; ++g)
            drawn += GetGlyphRecord(font.slot.font, int32_t(GlyphIndexOf(layout.glyphs[g].glyph)))->bandCount[0] != 0;
        EXPECT_LE(drawn, glyphs);
        return vertices - 4 * drawn;
    }
};

TEST_F(Geometry, UnderlineSpansSplitAtColourChanges)
{
    // Underlining across a tracking change stays one quad, while a colour change splits it into
    // two. In the last case "ab" has an underline and "ef" both underline and strike, giving 3
    // quads and 12 vertices.
    EXPECT_EQ(DecorationVertices("ab cd"), 0);
    EXPECT_EQ(DecorationVertices("{#under(true)}ab{#track(0.0625)}cd"), 4);
    EXPECT_EQ(DecorationVertices("{#under(true)}ab{#color(255,0,0)}cd"), 8);
    EXPECT_EQ(DecorationVertices("{#under(true)}ab{#under(false)}cd{#under(true); strike(true)}ef"), 12);
}

TEST_F(Geometry, EffectPassesAndLayers)
{
    TextTestFontOptions options;
    options.outlineGlyphs = true;
    const TextTestFont outlined(options);
    struct EffectCase
    {
        uint32_t effect;
        bool outlineTable;
        int32_t quadsPerGlyph;
    };
    const EffectCase cases[] = {
        {0, true, 1},
        {kEffectShadow, false, 2},
        {kEffectOutline, false, 1},
        {kEffectOutline, true, 2},
        {kEffectOutlineShadow, true, 3},
        {kEffectOutlineShadow, false, 2},
    };
    for (const EffectCase& c : cases)
    {
        SCOPED_TRACE(c.effect);
        const TextTestFont& f = c.outlineTable ? outlined : font;
        FormatState format = TextFormat();
        format.effect = c.effect;
        // Two letters, a space (nothing drawn) and a glyph of two colour layers (main pass only).
        const TextLayout& layout = own.Analyse(f, format, "ab \u263A");
        int32_t vertices;
        int32_t triangles;
        EXPECT_EQ(CountLineGeometry(layout, nullptr, 1, &f.slot, &vertices, &triangles, nullptr), 4);
        // Each of the two letters draws quadsPerGlyph quads, the space none, and the smiley's two
        // layers one quad each in the main pass only. For kEffectOutlineShadow with the table: 4 x
        // (2 x 3 + 2) = 32.
        EXPECT_EQ(vertices, 4 * (2 * c.quadsPerGlyph + 2));
        GeometryOutput out(0, 64, 128);
        const float position[2] = {0.0f, 0.0f};
        BuildLineGlyphs(layout, nullptr, 1, &f.slot, position, &out.buffer, nullptr, nullptr, nullptr);
        EXPECT_EQ(int32_t(out.VertexCount()), vertices);
        EXPECT_EQ(int32_t(out.IndexCount()), 3 * triangles);
    }
}

TEST_F(Geometry, TooManyFontSlotsAreRefused)
{
    const TextLayout& layout = own.Analyse(font, TextFormat(), "ab");
    const LineRecord line = {0, 1, 0.0f, 2, kLineParagraphEnd, 15.0f, 2, 2};
    // Filled with -1 so the test can see that a refused call writes zeros to all 300 entries.
    std::vector<int32_t> vertices(300, -1);
    std::vector<int32_t> triangles(300, -1);
    std::vector<FontSlot> fonts(300, font.slot);
    EXPECT_EQ(CountTextGeometry(layout, 300, fonts.data(), 0, 1, &line, vertices.data(), triangles.data(), nullptr), 0);
    EXPECT_EQ(vertices[0], 0);
    EXPECT_EQ(vertices[299], 0);
    // 256 slots are accepted: two glyphs are counted, and slot 0 gets their two quads, 8 vertices.
    EXPECT_EQ(CountTextGeometry(layout, 256, fonts.data(), 0, 1, &line, vertices.data(), triangles.data(), nullptr), 2);
    EXPECT_EQ(vertices[0], 8);
}

} // namespace
} // namespace Vorn
