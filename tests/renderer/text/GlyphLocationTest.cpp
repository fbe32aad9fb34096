/*
 * Checks where LayoutGlyphRun and its relatives place the glyphs of a layout analysed by the
 * TextFontTest fixture, and which colours and object reports they write. The fixture's 64-entry
 * arrays receive the outputs. Run lays out one run with the fixture's single font slot, with or
 * without a line record. The line tests first break the text with FindLineBreak or BreakLines
 * using the three character lists, then pass the LineRecord results to the line layout calls.
 */
#include "renderer/text/GlyphLocation.h"
#include "renderer/text/LineBreaking.h"

#include "base/color/ColorConversions.h"

#include "renderer/text/TextTestFont.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vorn
{
namespace
{

// Space and the soft hyphen U+00AD may break a line, only the space may hang past the width, and
// line feed forces a break.
const uint32_t kBreakList[] = {' ', 0xAD};
const uint32_t kHangList[] = {' '};
const uint32_t kHardList[] = {'\n'};

class Location : public TextFontTest
{
protected:
    // Glyphs start at -1, so an entry the layout never wrote stays visible.
    std::vector<int32_t> glyphs = std::vector<int32_t>(64, -1);
    std::vector<Point2> positions = std::vector<Point2>(64);
    std::vector<ColorRgba8> colors = std::vector<ColorRgba8>(64);
    std::vector<ColorRgba> floatColors = std::vector<ColorRgba>(64);

    // A null line lays out the whole text; penAfter and placements are optional outputs passed
    // straight through.
    int32_t Run(const TextLayout& layout, const LineRecord* line, const float position[2], float penAfter[2] = nullptr,
                ObjectPlacement** placements = nullptr)
    {
        return LayoutGlyphRun(layout, line, 1, &font.slot, position, nullptr, glyphs.data(), positions.data(),
                              nullptr, colors.data(), placements, penAfter);
    }
};

TEST_F(Location, RightToLeftRunInsideLeftToRightLine)
{
    const TextLayout& layout = own.Analyse(font, TextFormat(kFormatBidi), "ab \u05D0\u05D1 cd");
    const float origin[2] = {0.0f, 0.0f};
    // Eight glyphs: a, b, space, alef, bet, space, c, d. Entries stay in text order while the
    // Hebrew run is placed right to left.
    ASSERT_EQ(Run(layout, nullptr, origin), 8);
    // a b space | alef bet laid out from the run's far end | space c d.
    EXPECT_EQ(positions[3].x, 19.0f + 16.0f - 8.0f); // alef at the run's right end
    // Bet starts at 19, where the run begins, and the space after the run at 35 = 19 + 16.
    EXPECT_EQ(positions[4].x, 19.0f);
    EXPECT_EQ(positions[5].x, 35.0f);
}

TEST_F(Location, RightToLeftBaseAlignedRight)
{
    FormatState format = TextFormat(kFormatRightToLeft | kFormatBidi);
    format.alignment = kAlignRight;
    const TextLayout& layout = own.Analyse(font, format, "\u05D0\u05D1\u05D2");
    LineRecord line;
    FindLineBreak(layout, nullptr, 1, &font.slot, 100.0f, 1, kBreakList, 1, kHardList, 1, kHangList, line);
    const float position[2] = {10.0f, 20.0f};
    // The line starts at 10 and is 100 wide. With right alignment the right edge is 110, and the
    // first Hebrew glyph ends there: 110 - 8 = 102.
    ASSERT_EQ(LayoutGlyphRunLines(layout, 1, &font.slot, 0, 1, &line, position, 100.0f, nullptr, glyphs.data(),
                                  positions.data(), nullptr, colors.data(), nullptr),
              3);
    EXPECT_EQ(positions[0].x, 110.0f - 8.0f);
    EXPECT_GT(positions[0].x, positions[1].x);
    EXPECT_GT(positions[1].x, positions[2].x);
}

TEST_F(Location, ColoursOfPlainAndLayeredGlyphs)
{
    FormatState format = TextFormat();
    format.main.gradient.color[0] = 0.5f;
    const float origin[2] = {0.0f, 0.0f};
    const TextLayout& layout = own.Analyse(font, format, "a\u263A");
    ASSERT_EQ(Run(layout, nullptr, origin), 2);
    // The format's gradient colour (0.5, 0, 0) reaches the plain glyph as packed sRGB. The layered
    // glyph keeps red and blue at 255 instead.
    const ColorRgba8 text = PackColorRgba8Srgb({0.5f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(colors[0].red, text.red);
    EXPECT_EQ(colors[1].red, 255);
    EXPECT_EQ(colors[1].blue, 255);
    for (uint32_t flag : {kFormatNoLayers, kFormatLayerMultiply})
    {
        FormatState own2 = format;
        // Assigning replaces all format flags. With either flag, the layered glyph takes the text
        // colour in the float output written by LayoutGlyphArrays.
        own2.flags = flag;
        const TextLayout& l = own.Analyse(font, own2, "a\u263A");
        LayoutGlyphArrays(l, nullptr, 1, &font.slot, origin, nullptr, glyphs.data(), positions.data(), nullptr,
                          floatColors.data(), nullptr, nullptr);
        EXPECT_EQ(floatColors[1].red, 0.5f);
        EXPECT_EQ(floatColors[1].green, 0.0f);
    }
}

TEST_F(Location, ObjectsAreReportedNotPlacedAsGlyphs)
{
    const float widths[] = {12.0f};
    FormatState format = TextFormat();
    format.objectCount = 1;
    format.objectWidths = widths;
    format.main.offset[1] = 0.25f;
    // U+F0000 is inline object 0, 12 units wide, between a and b.
    const TextLayout& layout = own.Analyse(font, format, "a\U000F0000b");
    ObjectPlacement placed[2] = {};
    ObjectPlacement* cursor = placed;
    const float origin[2] = {5.0f, 50.0f};
    float after[2];
    // Two glyph entries are counted because the object is not one. The placement cursor advances
    // by exactly one record.
    ASSERT_EQ(Run(layout, nullptr, origin, after, &cursor), 2);
    EXPECT_EQ(cursor, placed + 1);
    EXPECT_EQ(placed[0].glyphEntry, 1);
    EXPECT_EQ(placed[0].objectNumber, 0);
    // The object starts after a, at 5 + 7. Its 0.25 vertical offset lifts it 4 units to y 46,
    // while the pen after the run stays on y 50.
    EXPECT_EQ(placed[0].x, 5.0f + 7.0f);
    EXPECT_EQ(placed[0].y, 50.0f - 4.0f);
    EXPECT_EQ(positions[1].x, 5.0f + 19.0f);
    // b sits after a and the 12-wide object, at 5 + 19, and the pen ends at 5 + 27.
    EXPECT_EQ(after[0], 5.0f + 27.0f);
    EXPECT_EQ(after[1], 50.0f);
}

TEST_F(Location, CountingFormWritesNothing)
{
    const TextLayout& layout = own.Analyse(font, TextFormat(), "ab\tc\u0301");
    const float origin[2] = {0.0f, 0.0f};
    Point2 untouched[4] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    // With the glyph array null, the call only counts: the position array passed in is left
    // untouched.
    EXPECT_EQ(LayoutGlyphRun(layout, nullptr, 1, &font.slot, origin, nullptr, nullptr, untouched, nullptr, nullptr,
                             nullptr, nullptr),
              4);
    EXPECT_EQ(untouched[0].x, -1.0f);
    // The string form with every output null still returns the glyph count of "abc" and reuses the
    // fixture's layout storage.
    EXPECT_EQ(LocateGlyphsString(1, &font.slot, nullptr, TextFormat(), "abc", -1, origin, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, &own.layout),
              3);
}

TEST_F(Location, SoftHyphenShowsOnlyAtTheLineEnd)
{
    const char* text = "ab\u00ADcd";
    const TextLayout& layout = own.Analyse(font, TextFormat(kFormatSoftHyphen), text);
    const float origin[2] = {0.0f, 0.0f};
    // Laid out without a line, the soft hyphen produces no glyph: a, b, c, d.
    EXPECT_EQ(Run(layout, nullptr, origin), 4);
    LineRecord lines[2];
    // Width 22 forces a break at the soft hyphen.
    ASSERT_EQ(BreakLines(layout, 1, &font.slot, 22.0f, 2, kBreakList, 1, kHardList, 1, kHangList, 2, lines, nullptr), 2);
    // On the broken first line, the soft hyphen is drawn as the font's hyphen glyph after a and b.
    EXPECT_EQ(Run(layout, &lines[0], origin), 3);
    EXPECT_EQ(glyphs[2], font.hyphen);
}

TEST_F(Location, LineAdvanceUsesTheFormatAtTheLineEnd)
{
    const TextLayout& layout = own.Analyse(font, TextFormat(kFormatDirectives), "ab {#size(32)}cd\nef");
    LineRecord lines[2];
    ASSERT_EQ(BreakLines(layout, 1, &font.slot, 1000.0f, 1, kBreakList, 1, kHardList, 1, kHangList, 2, lines, nullptr),
              2);
    const float position[2] = {0.0f, 100.0f};
    // Seven glyphs on two lines: a, b, space, c and d, then e and f.
    ASSERT_EQ(LocateLineGlyphs(layout, 1, &font.slot, 0, 2, lines, position, 1000.0f, nullptr, glyphs.data(),
                               positions.data(), nullptr, nullptr, nullptr),
              7);
    EXPECT_EQ(positions[4].y, 100.0f);
    // The second line drops by 1.2 times 32, the size in force at the end of the first line, not
    // the default size at its start.
    EXPECT_EQ(positions[5].y, 100.0f + 1.2f * 32.0f);
}

} // namespace
} // namespace Vorn
