/*
 * Tests the measuring functions on analysed test-font text. MeasureLine gives a line's full width
 * and its width trimmed of trailing stop-list characters. FitLineToWidths and FitTextString find
 * how much of a line fits each given width. MeasureDirectionRuns gives each direction run's width,
 * and CalcLineOffset places a line of given width in a box by alignment, margins and indent.
 */
#include "renderer/text/LineMeasure.h"

#include "renderer/text/TextTestFont.h"

#include <gtest/gtest.h>

#include <string>

namespace Vorn
{
namespace
{

const uint32_t kSpaceList[] = {' '};

using Measuring = TextFontTest;

TEST_F(Measuring, TrailingCharactersAreTrimmed)
{
    const TextLayout& layout = own.Analyse(font, TextFormat(), "ab  ");
    float trimmed = -1.0f;
    // "ab  " is 15 + 4 + 4 = 23 in full; trimming the two spaces leaves 15.
    EXPECT_EQ(MeasureLine(layout, nullptr, 1, &font.slot, 1, kSpaceList, &trimmed), 15.0f + 8.0f);
    EXPECT_EQ(trimmed, 15.0f);
    const LineRecord empty = {2, 1, 0.0f, 0, 0, 0.0f, 0, 0};
    // A line whose first entry is after its last measures 0 and also sets trimmed to 0.
    EXPECT_EQ(MeasureLine(layout, &empty, 1, &font.slot, 1, kSpaceList, &trimmed), 0.0f);
    EXPECT_EQ(trimmed, 0.0f);
    FormatState last;
    // Only the first 3 bytes, "ab ", are measured, with no trim list: 15 + 4 = 19.
    EXPECT_EQ(MeasureTextString(1, &font.slot, nullptr, TextFormat(), "ab  ", 3, 0, nullptr, nullptr, &last,
                                &own.layout),
              19.0f);
}

TEST_F(Measuring, FitsSeveralWidthsAtOnce)
{
    // "abcdab" is 7 8 9 6 7 8: edges 7 15 24 30 37 45.
    const TextLayout& layout = own.Analyse(font, TextFormat(), "abcdab");
    const float widths[3] = {20.0f, 30.0f, 100.0f};
    int32_t counts[3];
    float fitted[3];
    FitLineToWidths(layout, nullptr, 1, &font.slot, 3, widths, 0, nullptr, counts, fitted);
    // A width counts as fitting when the glyph edge equals it: 30 takes four glyphs exactly.
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(fitted[0], 15.0f);
    EXPECT_EQ(counts[1], 4);
    EXPECT_EQ(fitted[1], 30.0f);
    EXPECT_EQ(counts[2], 6);
    EXPECT_EQ(fitted[2], 45.0f);
    // A fit never ends on a stop-list character.
    const TextLayout& spaced = own.Analyse(font, TextFormat(), "ab cd");
    const float one[1] = {20.0f};
    // "ab " would fit in 20 at 19, but it ends on a space from the stop list, so the fit falls
    // back to "ab" at 15.
    FitLineToWidths(spaced, nullptr, 1, &font.slot, 1, one, 1, kSpaceList, counts, fitted);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(fitted[0], 15.0f);
    // A range whose last entry is below its first fits nothing.
    const int32_t range[2] = {3, 1};
    FitLineToWidths(spaced, range, 1, &font.slot, 1, one, 0, nullptr, counts, fitted);
    EXPECT_EQ(counts[0], 0);
}

TEST_F(Measuring, FitTextStringGivesByteEnds)
{
    int32_t smaller = -1;
    EXPECT_EQ(FitTextString(1, &font.slot, nullptr, TextFormat(), "ab\u05D0cd", -1, 30.0f, 16.0f, &smaller,
                            &own.layout),
              4); // a b alef: 7 + 8 + 8 = 23 fits 30; c would reach 32
    // The second limit, 16, fits "ab" at 15, which ends at byte 2. In the next call neither 3 nor
    // 1 fits "a" at 7, so both results are 0.
    EXPECT_EQ(smaller, 2);
    EXPECT_EQ(FitTextString(1, &font.slot, nullptr, TextFormat(), "ab", -1, 3.0f, 1.0f, &smaller, &own.layout), 0);
    EXPECT_EQ(smaller, 0);
}

TEST_F(Measuring, DirectionRunWidths)
{
    FormatState format = TextFormat(kFormatBidi);
    format.track = 1.0f / 16.0f;
    const TextLayout& layout = own.Analyse(font, format, "ab \u05D0\u05D1 cd");
    ASSERT_EQ(layout.runCount, 3);
    float widths[256];
    const LineRecord line = {0, layout.glyphCount - 1, 0.0f, layout.glyphCount, 0, 0.0f, 0, 0};
    MeasureDirectionRuns(layout, line, &font.slot, widths);
    // A run in the base direction keeps the tracking after its last glyph; the others end at
    // their last visible edge.
    EXPECT_EQ(widths[0], 7.0f + 1.0f + 8.0f + 1.0f + 4.0f + 1.0f);
    EXPECT_EQ(widths[1], 8.0f + 1.0f + 8.0f);
    EXPECT_EQ(widths[2], 1.0f + 4.0f + 1.0f + 9.0f + 1.0f + 6.0f);
    EXPECT_EQ(widths[3], 0.0f);
}

struct OffsetCase
{
    uint32_t flags;
    uint32_t alignment;
    bool firstLine;
    float expected;
};

TEST(LineOffset, AlignmentForBothDirections)
{
    const OffsetCase cases[] = {
        {0, kAlignLeft, true, 0.0f},
        {0, kAlignRight, true, 40.0f},
        {0, kAlignCenter, true, 20.0f},
        {kFormatParagraph, kAlignLeft, true, 15.0f},
        {kFormatParagraph, kAlignLeft, false, 10.0f},
        {kFormatParagraph, kAlignRight, true, 20.0f},
        {kFormatParagraph, kAlignCenter, true, 15.0f},
        {kFormatRightToLeft, kAlignRight, true, 100.0f},
        {kFormatRightToLeft, kAlignLeft, true, 60.0f},
        {kFormatRightToLeft, kAlignCenter, true, 80.0f},
        {kFormatRightToLeft | kFormatParagraph, kAlignRight, true, 75.0f},
        {kFormatRightToLeft | kFormatParagraph, kAlignRight, false, 80.0f},
        {kFormatRightToLeft | kFormatParagraph, kAlignLeft, true, 70.0f},
        {kFormatRightToLeft | kFormatParagraph, kAlignCenter, true, 75.0f},
    };
    for (const OffsetCase& c : cases)
    {
        FormatState format = TextFormat(c.flags);
        format.alignment = c.alignment;
        format.margin[0] = 10.0f;
        format.margin[1] = 20.0f;
        format.indent = 5.0f;
        // The line is 60 wide in a box of 100. Without kFormatParagraph, margins and indent are
        // ignored: right gives 40, centre 20. With it, the indent applies only when aligned to the
        // starting edge: left 10 + 5 = 15 on the first line and 10 after, right 100 - 20 - 60 =
        // 20. Centring uses the margins but not the indent: 10 + (70 - 60) / 2 = 15. Right-to-left
        // results are those offsets plus 60, with the indent on the right edge: 100 - 20 - 5 = 75.
        EXPECT_EQ(CalcLineOffset(format, 60.0f, 100.0f, c.firstLine), c.expected)
            << std::hex << c.flags << " " << c.alignment << " " << c.firstLine;
    }
}

} // namespace
} // namespace Vorn
