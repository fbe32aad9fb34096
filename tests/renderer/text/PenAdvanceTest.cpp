#include "renderer/text/GlyphLocation.h"
#include "renderer/text/LineMeasure.h"
#include "renderer/text/PenAdvance.h"

#include "renderer/text/TextTestFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Vorn
{
namespace
{

TEST(TabStops, NeverBackwardsNeverSkipped)
{
    FormatState format = TextFormat(kFormatTabs);
    format.tab = 20.0f;
    const float origins[] = {-3.3f, -1.0f, 0.0f, 0.5f, 2.75f, 40.0f};
    const float lineStart = 7.0f;
    for (float origin : origins)
        for (float direction : {1.0f, -1.0f})
        {
            format.tabOrigin = origin;
            const double shift = 16.0 * double(origin);
            for (float d = -50.0f; d < 200.0f; d += 0.25f)
            {
                const float x = lineStart + d * direction;
                const float r = NextTabStop(format, 16.0f, direction, lineStart, x);
                const double moved = double(r - lineStart) * direction;
                SCOPED_TRACE("origin " + std::to_string(origin) + " d " + std::to_string(d));
                // The next stop of the grid k * 20 - shift strictly after d.
                const double expected = (std::floor((double(d) + shift) / 20.0) + 1.0) * 20.0 - shift;
                EXPECT_NEAR(moved, expected, 1e-4);
                EXPECT_GT(moved, double(d));
            }
        }
}

TEST(TabStops, WidthOfZeroOrLessIsNoStop)
{
    FormatState format = TextFormat(kFormatTabs);
    for (float tab : {0.0f, -20.0f, std::nanf("")})
    {
        format.tab = tab;
        EXPECT_EQ(NextTabStop(format, 16.0f, 1.0f, 0.0f, 13.0f), 13.0f);
    }
    // A tab that moves nothing in a measured line.
    TextTestFont font;
    OwnLayout own;
    format.tab = 0.0f;
    const TextLayout& layout = own.Analyse(font, format, "a\tb");
    EXPECT_EQ(MeasureLine(layout, nullptr, 1, &font.slot, 0, nullptr, nullptr), 7.0f + 8.0f);
}

TEST(RunScale, ScriptLevelsCompose)
{
    FontBuilder builder;
    builder.AddChunk(kChunkSuperscript, {0.5f, 0.75f, 0.125f, 0.25f});
    const std::vector<uint8_t> bytes = builder.Build();
    const FontSlot slot = {GetFontBlock(reinterpret_cast<const DataFileHeader*>(bytes.data()), 0), 2.0f, 0.5f};
    FormatState format = TextFormat();
    format.size = 10.0f;
    for (int32_t level : {0, 1, 2, 3, 5, -1})
    {
        SCOPED_TRACE(level);
        format.scriptLevel = level;
        RunState state;
        ResetRunState(state);
        state.direction = -1.0f;
        CalcRunScale(slot, format, state);
        // The transform (e, f, g, h) applied n = min(level, 3) times; no subscript chunk.
        const int n = level > 0 ? (level < 3 ? level : 3) : 0;
        double sx = 1, sy = 1, ox = 0, oy = 0;
        for (int k = 0; k < n; ++k)
        {
            ox += 0.125 * sx;
            oy += 0.25 * sy;
            sx *= 0.5;
            sy *= 0.75;
        }
        EXPECT_FLOAT_EQ(state.scaleX, float(sx * 20.0));
        EXPECT_FLOAT_EQ(state.scaleY, float(sy * 20.0));
        EXPECT_FLOAT_EQ(state.offsetX, float(ox * 20.0));
        EXPECT_FLOAT_EQ(state.offsetY, float((oy + 0.5) * 20.0));
        EXPECT_EQ(state.advanceScale, -state.scaleX);
    }
}

class Placing : public TextFontTest
{
protected:

    std::vector<Point2> Positions(const FormatState& format, const char* text, float* penAfter = nullptr)
    {
        const TextLayout& layout = own.Analyse(font, format, text);
        std::vector<int32_t> glyphs(64);
        std::vector<Point2> positions(64);
        const float origin[2] = {100.0f, 50.0f};
        float after[2];
        const int32_t n = LayoutGlyphRun(layout, nullptr, 1, &font.slot, origin, nullptr, glyphs.data(),
                                         positions.data(), nullptr, nullptr, nullptr, after);
        positions.resize(size_t(n));
        if (penAfter != nullptr)
            *penAfter = after[0];
        return positions;
    }
};

TEST_F(Placing, MarksSitOnTheirBaseOrStayAtThePen)
{
    // Base anchor (0.25, 0.75) less mark anchor (0.125, 0.5) at 16 units per em: (2, 4).
    std::vector<Point2> p = Positions(TextFormat(), "a\u0301");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].x, p[0].x + 2.0f);
    EXPECT_EQ(p[1].y, p[0].y - 4.0f);
    // A second mark of the same class sits on the first mark, which has no base anchor: no
    // match there, so it goes to the base again.
    p = Positions(TextFormat(), "a\u0301\u0301");
    EXPECT_EQ(p[2].x, p[0].x + 2.0f);
    // After a tab there is no base.
    FormatState tabs = TextFormat(kFormatTabs);
    p = Positions(tabs, "a\t\u0301");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].x, 100.0f + 64.0f);
    EXPECT_EQ(p[1].y, 50.0f);
    // Marks are not placed under kFormatNoMark.
    p = Positions(TextFormat(kFormatNoMark), "a\u0301");
    EXPECT_EQ(p[1].x, 100.0f + 7.0f);
}

TEST_F(Placing, KerningTrackingAndRightToLeft)
{
    float after;
    std::vector<Point2> p = Positions(TextFormat(), "AV", &after);
    EXPECT_EQ(p[1].x, 100.0f + 10.0f - 1.0f);
    EXPECT_EQ(after, 100.0f + 19.0f);
    p = Positions(TextFormat(kFormatNoKern), "AV", &after);
    EXPECT_EQ(after, 100.0f + 20.0f);
    FormatState tracked = TextFormat();
    tracked.track = 0.25f;
    p = Positions(tracked, "ab", &after);
    EXPECT_EQ(p[1].x, 100.0f + 7.0f + 4.0f);
    EXPECT_EQ(after, 100.0f + 7.0f + 8.0f + 8.0f);
    // Right to left: a glyph of advance a is drawn at pen - a, the pen moves on less the tracking.
    FormatState rtl = TextFormat(kFormatRightToLeft);
    rtl.track = 0.25f;
    p = Positions(rtl, "\u05D0\u05D1", &after);
    EXPECT_EQ(p[0].x, 100.0f - 8.0f);
    EXPECT_EQ(p[1].x, 100.0f - 8.0f - 4.0f - 8.0f);
    EXPECT_EQ(after, 100.0f - 2.0f * 12.0f);
}

TEST_F(Placing, AlternateAdvanceTurnsAndRestartsKerning)
{
    float after;
    const std::vector<Point2> p = Positions(TextFormat(kFormatAlternateAdvance), "A\u3042V", &after);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].x, 100.0f + 10.0f + 2.0f); // alternate offset 1/8 em
    EXPECT_EQ(p[2].x, 100.0f + 10.0f + 16.0f); // no kerning across the upright glyph
    EXPECT_EQ(after, 100.0f + 36.0f);
}

TEST_F(Placing, GridCentresGlyphsAndObjects)
{
    const float widths[] = {30.0f};
    FormatState grid = TextFormat(kFormatGrid);
    grid.track = 1.0f;
    grid.objectCount = 1;
    grid.objectWidths = widths;
    float after;
    const std::vector<Point2> p = Positions(grid, "ab", &after);
    // Box of a: 1/16 to 6/16 em; centred on the pen, which moves by the tracking alone.
    EXPECT_EQ(p[0].x, 100.0f - 3.5f);
    EXPECT_EQ(after, 100.0f + 32.0f);
    // Measuring adds an inline object's width under the grid too.
    const TextLayout& layout = own.Analyse(font, grid, "\U000F0000");
    EXPECT_EQ(MeasureLine(layout, nullptr, 1, &font.slot, 0, nullptr, nullptr), 30.0f);
}

} // namespace
} // namespace Vorn
