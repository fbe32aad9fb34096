/*
 * Tests BreakLines and FindLineBreak on layouts that the TextFontTest fixture's own.Analyse makes
 * from UTF-8 text. Break calls BreakLines with fixed lists: space, hyphen and soft hyphen as break
 * points, line feed, paired carriage return and U+2028 as hard breaks, and space as the hanging
 * character. Texts slices the source at each line's end to give the text that line took. Advance
 * and Width give the test font's advances at size 16, so box widths can be set just above or below
 * a fit.
 */
#include "renderer/text/LineBreaking.h"
#include "renderer/text/LineMeasure.h"

#include "renderer/text/TextTestFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vorn
{
namespace
{

const uint32_t kBreakList[] = {' ', '-', 0xAD};
const uint32_t kHangList[] = {' '};
// From the cases: a carriage return followed by a line feed breaks once, but a line feed followed
// by a carriage return breaks twice. U+2028 ends the line without setting kLineParagraphEnd.
const uint32_t kHardList[] = {'\n', '\r' | kBreakPair, 0x2028 | kBreakLineOnly};

class LineBreaking : public TextFontTest
{
protected:

    // lines gets at least one entry, so lines.data() is valid even when maxLines is zero or
    // negative; the vector is then cut to the count BreakLines returns. hang false passes an empty
    // hang list.
    std::vector<LineRecord> Break(const FormatState& format, const char* text, float width, int32_t maxLines = 64,
                                  bool hang = true)
    {
        const TextLayout& layout = own.Analyse(font, format, text);
        std::vector<LineRecord> lines(size_t(maxLines > 0 ? maxLines : 1));
        const int32_t n = BreakLines(layout, 1, &font.slot, width, 3, kBreakList, 3, kHardList, hang ? 1 : 0,
                                     kHangList, maxLines, lines.data(), nullptr);
        lines.resize(size_t(n));
        return lines;
    }

    // The text of each line's taken entries.
    std::vector<std::string> Texts(const char* text, const std::vector<LineRecord>& lines) const
    {
        std::vector<std::string> result;
        int32_t start = 0;
        for (const LineRecord& line : lines)
        {
            result.emplace_back(text + start, text + line.end);
            start = line.end;
        }
        return result;
    }
};

// Advances at size 16 (TextTestFont): letters 6 + code % 4, space 4, hyphen 6.
float Advance(char c)
{
    if (c == ' ')
        return 4.0f;
    if (c == '-')
        return 6.0f;
    // 'a' is 97, and 97 % 4 = 1 gives 7; 'b' gives 8, 'c' 9 and 'd' 6, so "ab" is 15.
    return float(6 + uint32_t(c) % 4);
}

float Width(const char* word)
{
    float w = 0.0f;
    for (; *word; ++word)
        w += Advance(*word);
    return w;
}

struct BreakCase
{
    const char* name;
    uint32_t flags;
    const char* text;
    float width;
    std::vector<std::string> lines;   // each line's taken text
    std::vector<uint32_t> lineFlags;  // kLineParagraphEnd per line
};

TEST_F(LineBreaking, BreaksHangsAndHardBreaks)
{
    const float ab = Width("ab"); // 15
    // Worked numbers: with "ab cd" at 21, "ab c" would need 15 + 4 + 9 = 28, so the line breaks
    // after the space, which hangs. "ab-" fills exactly 21. "abcd" at 16 has no break point and is
    // cut before c, which would reach 24. The soft hyphen breaks at 21 and at 20, and at 16
    // without kFormatSoftHyphen. When the width is 3 or 0, each glyph that does not fit takes a
    // line of its own.
    const BreakCase cases[] = {
        {"space hangs", 0, "ab cd", ab + 6.0f, {"ab ", "cd"}, {0, 1}},
        {"several spaces stay", 0, "ab   cd", ab + 1.0f, {"ab   ", "cd"}, {0, 1}},
        {"hyphen ends the line and counts", 0, "ab-cd", ab + 6.0f, {"ab-", "cd"}, {0, 1}},
        {"no candidate splits at the glyph", 0, "abcd", ab + 1.0f, {"ab", "cd"}, {0, 1}},
        {"line feed", 0, "ab\ncd", 100.0f, {"ab\n", "cd"}, {1, 1}},
        {"carriage return and line feed break once", 0, "ab\r\ncd", 100.0f, {"ab\r\n", "cd"}, {1, 1}},
        {"line feed then carriage return", 0, "ab\n\rcd", 100.0f, {"ab\n", "\r", "cd"}, {1, 1, 1}},
        {"line-only break", 0, "ab\u2028cd", 100.0f, {"ab\u2028", "cd"}, {0, 1}},
        {"text ending in a hard break has no empty line", 0, "ab\n", 100.0f, {"ab\n"}, {1}},
        {"no wrap ends only at hard breaks", kFormatNoWrap, "ab cd ef\ngh", 10.0f, {"ab cd ef\n", "gh"}, {1, 1}},
        {"soft hyphen breaks when the hyphen fits", kFormatSoftHyphen, "ab\u00ADcd", ab + 6.0f, {"ab\u00AD", "cd"},
         {0, 1}},
        {"soft hyphen that does not fit", kFormatSoftHyphen, "ab\u00ADcd", ab + 5.0f, {"ab\u00AD", "cd"}, {0, 1}},
        {"soft hyphen without the flag", 0, "ab\u00ADcd", ab + 1.0f, {"ab\u00AD", "cd"}, {0, 1}},
        {"a glyph wider than the line takes a line of its own", 0, "abc", 3.0f, {"a", "b", "c"}, {0, 0, 1}},
        {"zero width after margins", 0, "ab c", 0.0f, {"a", "b ", "c"}, {0, 0, 1}},
        {"a mark stays with its wide base", 0, "a\u0301b", 3.0f, {"a\u0301", "b"}, {0, 1}},
    };
    for (const BreakCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<LineRecord> lines = Break(TextFormat(c.flags), c.text, c.width);
        EXPECT_EQ(Texts(c.text, lines), c.lines);
        ASSERT_EQ(lines.size(), c.lineFlags.size());
        for (size_t k = 0; k < lines.size(); ++k)
            EXPECT_EQ(lines[k].flags, c.lineFlags[k]) << "line " << k;
    }
}

TEST_F(LineBreaking, HangingSpaceIsTakenButNotCounted)
{
    // At 21, both spaces after "ab" hang. The line takes four glyphs, but lastGlyph, width 15 and
    // visibleEnd 2 stop at the b.
    const std::vector<LineRecord> lines = Break(TextFormat(), "ab  cd", Width("ab") + 6.0f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].firstGlyph, 0);
    EXPECT_EQ(lines[0].glyphCount, 4);
    EXPECT_EQ(lines[0].lastGlyph, 1);
    EXPECT_EQ(lines[0].width, Width("ab"));
    EXPECT_EQ(lines[0].visibleEnd, 2);
    EXPECT_EQ(lines[0].end, 4);
    EXPECT_EQ(lines[1].firstGlyph, 4);
    EXPECT_EQ(lines[1].end, 6); // the text length at its end
}

TEST_F(LineBreaking, LineFeedAloneIsACountedEmptyLine)
{
    // The second line feed alone forms a line: glyph 3 with zero width, ending a paragraph.
    const std::vector<LineRecord> lines = Break(TextFormat(), "ab\n\ncd", 100.0f);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].firstGlyph, 3);
    EXPECT_EQ(lines[1].lastGlyph, 3);
    EXPECT_EQ(lines[1].glyphCount, 1);
    EXPECT_EQ(lines[1].width, 0.0f);
    EXPECT_EQ(lines[1].flags, kLineParagraphEnd);
}

TEST_F(LineBreaking, SoftHyphenLineIncludesTheHyphen)
{
    // At 22 the soft hyphen is drawn as a hyphen: lastGlyph 2 is that glyph, and the width 15 + 6
    // = 21 counts it.
    const std::vector<LineRecord> lines = Break(TextFormat(kFormatSoftHyphen), "ab\u00ADcd", 22.0f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].lastGlyph, 2);
    EXPECT_EQ(lines[0].width, Width("ab") + 6.0f);
}

TEST_F(LineBreaking, ParagraphEndKeepsItsOwnWidth)
{
    const uint32_t justify[] = {' '};
    FormatState format = TextFormat(kFormatJustify);
    format.justifyCount = 1;
    format.justifyList = justify;
    // box is 15 + 4 + 15 plus 3 spare, so "ab ab " fits with its second space hanging. The one
    // counted space takes all 3 spare units. The last line ends a paragraph and keeps its natural
    // width 15.
    const float box = 2.0f * Width("ab") + 4.0f + 3.0f;
    const std::vector<LineRecord> lines = Break(format, "ab ab ab ab ab", box);
    ASSERT_EQ(lines.size(), 3u);
    // One counted space per full line (the hanging one is not counted).
    EXPECT_EQ(lines[0].width, box);
    EXPECT_EQ(lines[0].justification, 3.0f);
    EXPECT_EQ(lines[2].justification, 0.0f);
    EXPECT_EQ(lines[2].width, Width("ab"));
}

TEST_F(LineBreaking, ThreeJustifyCharactersShareThirtyUnits)
{
    const uint32_t justify[] = {' '};
    FormatState format = TextFormat(kFormatJustify);
    format.justifyCount = 1;
    format.justifyList = justify;
    const char* text = "ab ab ab ab\nab";
    const float natural = 4.0f * Width("ab") + 3.0f * 4.0f;
    own.Analyse(font, format, text);
    LineRecord line;
    // natural is 4 x 15 + 3 x 4 = 72, and the box is 30 wider, so each of the three spaces gets 30
    // / 3 = 10 and the line width becomes 102.
    const int32_t range[2] = {0, 10}; // up to the last b, before the line feed
    FindLineBreak(own.layout, range, 1, &font.slot, natural + 30.0f, 3, kBreakList, 3, kHardList, 1, kHangList, line);
    EXPECT_EQ(line.justification, 10.0f);
    EXPECT_EQ(line.width, natural + 30.0f);
}

TEST_F(LineBreaking, WideNoWrapLineGetsNoNegativeSpacing)
{
    const uint32_t justify[] = {' '};
    FormatState format = TextFormat(kFormatJustify | kFormatNoWrap);
    format.justifyCount = 1;
    format.justifyList = justify;
    own.Analyse(font, format, "ab ab ab ab\nab");
    LineRecord line;
    // With kFormatNoWrap the line stays 72 wide in a box of 20; the justification stays 0 rather
    // than going negative.
    FindLineBreak(own.layout, nullptr, 1, &font.slot, 20.0f, 3, kBreakList, 3, kHardList, 1, kHangList, line);
    EXPECT_EQ(line.justification, 0.0f);
    EXPECT_EQ(line.width, 4.0f * Width("ab") + 3.0f * 4.0f);
}

TEST_F(LineBreaking, MaxLinesAndClampedRanges)
{
    const char* text = "ab cd ef gh";
    EXPECT_TRUE(Break(TextFormat(), text, 20.0f, 0).empty());
    EXPECT_TRUE(Break(TextFormat(), text, 20.0f, -3).empty());
    EXPECT_EQ(Break(TextFormat(), text, 20.0f, 2).size(), 2u);
    EXPECT_TRUE(Break(TextFormat(), "", 20.0f).empty());

    const TextLayout& layout = own.Analyse(font, TextFormat(), text);
    LineRecord lines[4];
    // A previous line that ends past the layout leaves nothing to break. One that ends before
    // glyph 0 is clamped, so the next line starts at glyph 0.
    const LineRecord past = {5, 5, 0.0f, 1000, 0, 0.0f, 0, 0};
    EXPECT_EQ(BreakLines(layout, 1, &font.slot, 20.0f, 3, kBreakList, 3, kHardList, 1, kHangList, 4, lines, &past), 0);
    const LineRecord before = {-50, -50, 0.0f, 10, 0, 0.0f, 0, 0};
    EXPECT_EQ(BreakLines(layout, 1, &font.slot, 100.0f, 3, kBreakList, 3, kHardList, 1, kHangList, 4, lines, &before),
              1);
    EXPECT_EQ(lines[0].firstGlyph, 0);

    LineRecord line;
    // A range past the layout gives an empty line at glyphCount. A range reaching before and after
    // is clamped to the whole layout. A reversed range keeps its two ends and takes no glyphs.
    const int32_t outside[2] = {500, 100000};
    FindLineBreak(layout, outside, 1, &font.slot, 100.0f, 0, nullptr, 0, nullptr, 0, nullptr, line);
    EXPECT_EQ(line.firstGlyph, layout.glyphCount);
    EXPECT_EQ(line.glyphCount, 0);
    const int32_t wide[2] = {-4, 100000};
    FindLineBreak(layout, wide, 1, &font.slot, 1000.0f, 0, nullptr, 0, nullptr, 0, nullptr, line);
    EXPECT_EQ(line.firstGlyph, 0);
    EXPECT_EQ(line.glyphCount, layout.glyphCount);
    EXPECT_EQ(line.flags, kLineParagraphEnd);
    const int32_t reversed[2] = {3, 1};
    FindLineBreak(layout, reversed, 1, &font.slot, 1000.0f, 0, nullptr, 0, nullptr, 0, nullptr, line);
    EXPECT_EQ(line.firstGlyph, 3);
    EXPECT_EQ(line.lastGlyph, 1);
    EXPECT_EQ(line.glyphCount, 0);
}

TEST_F(LineBreaking, MarginsAndIndentNarrowParagraphLines)
{
    FormatState format = TextFormat(kFormatParagraph);
    format.margin[0] = 3.0f;
    format.margin[1] = 2.0f;
    format.indent = 10.0f;
    // Width 5 + ab: the first line (indented) holds less than the second.
    const float width = 5.0f + Width("ab") + 4.0f + Width("ab");
    // Margins take 3 + 2 = 5 from the width of 39, leaving 34, and the indent takes 10 more on a
    // paragraph's first line, leaving 24. So the first line holds "ab " and the next "ab ab ". The
    // line feed starts a new paragraph, so "ab " is alone again.
    const std::vector<LineRecord> lines = Break(format, "ab ab ab ab\nab ab ab", width);
    const std::vector<std::string> texts = Texts("ab ab ab ab\nab ab ab", lines);
    EXPECT_EQ(texts, (std::vector<std::string>{"ab ", "ab ab ", "ab\n", "ab ", "ab ab"}));
}

TEST_F(LineBreaking, StringFormsAnalyseFirst)
{
    LineRecord lines[4];
    FormatState last;
    // The string forms analyse the text into own.layout themselves. last receives the format in
    // force at the end, here size 16. FindLineBreakString gives the same first line as
    // BreakLinesString.
    const int32_t n = BreakLinesString(1, &font.slot, nullptr, TextFormat(), "ab cd", 20.0f, 3, kBreakList, 3, kHardList,
                                       1, kHangList, 4, lines, nullptr, &last, &own.layout);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(last.size, 16.0f);
    LineRecord first;
    FindLineBreakString(1, &font.slot, nullptr, TextFormat(), "ab cd", 20.0f, 3, kBreakList, 3, kHardList, 1, kHangList,
                        first, nullptr, &own.layout);
    EXPECT_EQ(first.glyphCount, lines[0].glyphCount);
    EXPECT_EQ(first.width, lines[0].width);
}

} // namespace
} // namespace Vorn
