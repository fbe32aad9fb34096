/*
 * Tests line and block truncation against the test font, whose widths make every expected number a
 * sum of a few glyph advances. Each case analyses its text into the fixture's layout and builds
 * into a GeometryBuffer. The case then reads the drawn glyph count back as vertex bytes ÷ vertex
 * size ÷ 4 vertices per quad. The string form BuildTruncatedLineString is checked to build the
 * same bytes and box as BuildTruncatedLine. The last test runs the builder twice, first on a
 * buffer without storage to size it and then on storage of exactly that size.
 */
#include "renderer/text/LineBreaking.h"
#include "renderer/text/LineGeometry.h"
#include "renderer/text/LineMeasure.h"
#include "renderer/text/Truncation.h"

#include "renderer/text/TextTestFont.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// Passed with a count of 1 as the builders' space list; the trailing-spaces case relies on these
// code points being dropped before the fit is decided.
const uint32_t kSpaceList[] = {' '};

// text aliases the fixture's own layout, so each Analyse on it replaces the previous case's text;
// dots holds the ellipsis and is analysed once per test.
class Truncation : public TextFontTest
{
protected:
    OwnLayout& text = own;
    OwnLayout dots;
};

struct TruncationCase
{
    const char* name;
    const char* text;
    uint32_t options;
    uint32_t alignment;
    float width;
    bool whole;        // built whole without the ellipsis
    int32_t glyphs;    // glyph quads of the line drawn (spaces draw nothing), ellipsis excluded
    // Expected start[0] from the builder, the x where the drawn line begins after alignment.
    float startX;
    // Format flags handed to TextFormat for the case, such as kFormatSoftHyphen.
    uint32_t flags = 0;
};

// "ab cd" is 7 8 4 9 6 = 34 wide; the ellipsis "--" is 12.
TEST_F(Truncation, ShortensAndEndsWithAnEllipsis)
{
    // Worked cases: at width 30 the room before the 12-wide ellipsis is 18, which holds "ab" (15)
    // but not "ab c" (28), so 2 glyphs; right aligned, that 27-wide line starts at 30 − 27 = 3;
    // whole and right aligned, 40 − 34 = 6.
    const TruncationCase cases[] = {
        {"fits", "ab cd", 0, kAlignLeft, 40.0f, true, 4, 0.0f},
        {"fits but the ellipsis is asked for", "ab cd", kTruncateAlwaysEllipsis, kAlignLeft, 60.0f, false, 4, 0.0f},
        {"trailing spaces are dropped before deciding", "ab cd   ", 0, kAlignLeft, 36.0f, true, 4, 0.0f},
        {"shortened", "ab cd", 0, kAlignLeft, 30.0f, false, 2, 0.0f},
        {"narrower than the ellipsis", "ab cd", 0, kAlignLeft, 10.0f, false, 0, 0.0f},
        {"right aligned shortened", "ab cd", kTruncateAlign, kAlignRight, 30.0f, false, 2, 30.0f - (15.0f + 12.0f)},
        {"right aligned whole", "ab cd", kTruncateAlign, kAlignRight, 40.0f, true, 4, 6.0f},
        // a b (15), soft hyphen, c d (30): the part that fits 28 - 12 ends at the soft hyphen,
        // which is not drawn there.
        {"soft hyphen before the ellipsis", "ab\u00ADcd", 0, kAlignLeft, 28.0f, false, 2, 0.0f, kFormatSoftHyphen},
    };
    const FormatState ellipsisFormat = TextFormat();
    // The ellipsis is analysed once with the default format and reused by every case.
    dots.Analyse(font, ellipsisFormat, "--");
    for (const TruncationCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own flags and alignment before its text is analysed.
        FormatState format = TextFormat(c.flags);
        format.alignment = c.alignment;
        text.Analyse(font, format, c.text);
        GeometryBuffer buffer;
        // VertexSize reads this back below to turn the byte offset into a vertex count.
        buffer.vertexType = 0;
        Box2 box;
        float start[2];
        float after[2];
        const float position[2] = {0.0f, 10.0f};
        // The buffer has no storage attached; only its offsets and the box are compared.
        const bool whole = BuildTruncatedLine(text.layout, dots.layout, nullptr, 1, &font.slot, c.options, position,
                                              c.width, 1, kSpaceList, &buffer, nullptr, &box, start, after);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(start[0], c.startX);
        const int32_t quads = int32_t(buffer.vertexOffset / VertexSize(buffer) / 4);
        // A shortened line adds the two quads of "--", even when the width is narrower than the
        // ellipsis.
        EXPECT_EQ(quads, c.glyphs + (c.whole ? 0 : 2));
        // Below 12 the ellipsis alone overflows the width, so the bound is only checked where it
        // can hold.
        if (!c.whole && c.width >= 12.0f)
        {
            // The ellipsis ends the line: the pen after it is 12 past where the kept part ends.
            EXPECT_LE(after[0] - start[0], c.width + 1e-4f);
        }
        // The string form builds the same.
        GeometryBuffer again;
        Box2 againBox;
        OwnLayout scratch;
        // Analyses c.text and "--" itself, using scratch as its working layout, and must give the
        // same result, byte count and right edge as the layout form.
        EXPECT_EQ(BuildTruncatedLineString(1, &font.slot, nullptr, format, c.text, -1, "--", c.options, position,
                                           c.width, 1, kSpaceList, &again, nullptr, &againBox, nullptr, nullptr,
                                           &scratch.layout),
                  c.whole);
        EXPECT_EQ(again.vertexOffset, buffer.vertexOffset);
        EXPECT_EQ(againBox.max.x, box.max.x);
    }
}

TEST_F(Truncation, LastLineOfABlockIsTruncated)
{
    const uint32_t breaks[] = {' '};
    const uint32_t hard[] = {'\n'};
    dots.Analyse(font, TextFormat(), "--");
    // At width 36 this breaks into three lines of "ab cd", each 34 wide.
    const TextLayout& layout = text.Analyse(font, TextFormat(), "ab cd ab cd ab cd");
    LineRecord lines[8];
    const int32_t n = BreakLines(layout, 1, &font.slot, 36.0f, 1, breaks, 1, hard, 1, kSpaceList, 8, lines, nullptr);
    ASSERT_EQ(n, 3);
    const float position[2] = {0.0f, 0.0f};
    int32_t vertices[1];
    int32_t triangles[1];
    CountTextGeometry(layout, 1, &font.slot, 0, 2, lines, vertices, triangles, nullptr);
    // Two lines shown, the second one ends in the ellipsis although it fits.
    GeometryBuffer buffer;
    Box2 box;
    float lastWidth = -1.0f;
    BuildTruncatedText(layout, dots.layout, 1, &font.slot, 0, 2, lines, position, 36.0f, 1, kSpaceList, &buffer, nullptr,
                       &box, &lastWidth);
    const int32_t quads = int32_t(buffer.vertexOffset / VertexSize(buffer) / 4);
    EXPECT_EQ(quads, 4 + 2 + 2); // first line whole; "ab" and the ellipsis on the second
    EXPECT_EQ(lastWidth, 15.0f + 12.0f);
    EXPECT_EQ(box.max.y, 1.2f * 16.0f);
    // With no lines to show and no buffer, the reported last width is 0.
    BuildTruncatedText(layout, dots.layout, 1, &font.slot, 0, 0, lines, position, 36.0f, 1, kSpaceList, nullptr,
                       nullptr, nullptr, &lastWidth);
    EXPECT_EQ(lastWidth, 0.0f);
}

TEST_F(Truncation, CountingBuffersSizeTheWrite)
{
    dots.Analyse(font, TextFormat(), "--");
    // The counting pass and the writing pass run on the same layout, so their sizes must match.
    const TextLayout& layout = text.Analyse(font, TextFormat(), "AVab cd \u263A ef");
    const float position[2] = {3.0f, 40.0f};
    GeometryBuffer counting;
    // Set on both buffers: the index width changes the index byte count, so both passes must agree
    // on it.
    counting.indexType = kIndexType32;
    BuildTruncatedLine(layout, dots.layout, nullptr, 1, &font.slot, 0, position, 50.0f, 1, kSpaceList, &counting,
                       nullptr, nullptr, nullptr, nullptr);
    // Storage is sized exactly from the counted offsets, so any byte written beyond them would
    // fall outside the vectors.
    std::vector<uint8_t> vertices(counting.vertexOffset);
    std::vector<uint8_t> indices(counting.indexOffset);
    GeometryBuffer writing;
    writing.indexType = kIndexType32;
    writing.vertexData = vertices.data();
    writing.indexData = indices.data();
    BuildTruncatedLine(layout, dots.layout, nullptr, 1, &font.slot, 0, position, 50.0f, 1, kSpaceList, &writing,
                       nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(writing.vertexOffset, counting.vertexOffset);
    EXPECT_EQ(writing.indexOffset, counting.indexOffset);
    EXPECT_GT(counting.vertexOffset, 0u);
}

} // namespace
} // namespace Vorn
