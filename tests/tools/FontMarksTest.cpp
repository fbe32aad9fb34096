// The combining marks of the viewer's page 1 on the serif font (slot 1): each mark sits where
// HarfBuzz puts it on the same base, and marks stacked where the font has no mark-to-mark
// anchor (U+0301 after U+0304, U+0308 after U+030C) no longer overlap, while HarfBuzz, which
// puts both on the base's anchor, overlaps them.
#include "tools/ShapingCheck.h"
#include "tools/ViewerFonts.h"

#include "renderer/data/FontFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vorn
{
namespace
{

constexpr int32_t kSerifSlot = 1;
constexpr double kTolerance = 0.001 + 1e-5; // 1/1000 em

struct MarkPair
{
    const char* text; // a base and one mark
    bool composed;    // HarfBuzz replaces both by the font's precomposed letter
};

// The page's marks on their letters, and each on the dotted circle of the page's left sample.
const MarkPair kPairs[] = {
    {"V\u0327", false}, {"V\u0304", false}, {"V\u0301", false}, {"o\u030A", false}, {"r\u0320", false},
    {"r\u030C", true},  {"r\u0308", false}, {"n\u0303", true},  {"n\u033B", false}, {"\u25CC\u0327", false},
    {"\u25CC\u0304", false}, {"\u25CC\u0301", false}, {"\u25CC\u030A", false}, {"\u25CC\u0320", false},
    {"\u25CC\u030C", false}, {"\u25CC\u0308", false}, {"\u25CC\u0303", false}, {"\u25CC\u033B", false},
};

TEST(FontMarks, EachMarkSitsWhereHarfBuzzPutsIt)
{
    const Testing::ViewerFont& source = Testing::GetViewerFont(kSerifSlot);
    const Testing::ConvertedFont& font = Testing::GetConvertedViewerFont(kSerifSlot);
    ASSERT_NE(font.font, nullptr);
    const Testing::HarfBuzzShaper shaper(source.path, source.settings.faceIndex);
    ASSERT_TRUE(shaper.Valid());
    for (const MarkPair& pair : kPairs)
    {
        SCOPED_TRACE(pair.text);
        const std::vector<Testing::ShapedRun> runs = Testing::ShapeBoth(font, shaper, pair.text, 0);
        ASSERT_EQ(runs.size(), 1u);
        const Testing::ShapedRun& run = runs[0];
        ASSERT_EQ(run.engine.size(), 2u);
        EXPECT_FALSE(run.engine[0].mark);
        EXPECT_TRUE(run.engine[1].mark) << "the mark takes no advance";
        if (pair.composed)
        {
            // Nothing of HarfBuzz's to compare: it draws one precomposed glyph.
            EXPECT_EQ(run.reference.size(), 1u);
            continue;
        }
        ASSERT_TRUE(Testing::SameGlyphs(run)) << Testing::DescribeRun(run);
        const double dx = (run.engine[1].x - run.engine[0].x) - (run.reference[1].x - run.reference[0].x);
        const double dy = (run.engine[1].y - run.engine[0].y) - (run.reference[1].y - run.reference[0].y);
        EXPECT_LE(std::fabs(dx), kTolerance) << Testing::DescribeRun(run);
        EXPECT_LE(std::fabs(dy), kTolerance) << Testing::DescribeRun(run);
        // The mark does move off the pen: an anchor was found.
        EXPECT_TRUE(run.engine[1].x != run.engine[0].x || run.engine[1].y != run.engine[0].y);
    }
}

// The ink box of a placed glyph, em units, y up.
struct Ink
{
    double x0, y0, x1, y1;
};

Ink InkOf(const Testing::ConvertedFont& font, int32_t glyph, double x, double y)
{
    const GlyphRecord* record = GetGlyphRecord(font.font, glyph);
    return Ink{x + record->box[0], y + record->box[1], x + record->box[2], y + record->box[3]};
}

bool Overlap(const Ink& a, const Ink& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

TEST(FontMarks, StackedMarksWithoutMarkToMarkAnchorsDoNotOverlap)
{
    const Testing::ViewerFont& source = Testing::GetViewerFont(kSerifSlot);
    const Testing::ConvertedFont& font = Testing::GetConvertedViewerFont(kSerifSlot);
    ASSERT_NE(font.font, nullptr);
    const Testing::HarfBuzzShaper shaper(source.path, source.settings.faceIndex);
    ASSERT_TRUE(shaper.Valid());
    // Two marks above the same base; on the dotted circle HarfBuzz composes nothing.
    for (const char* text : {"\u25CC\u0304\u0301", "\u25CC\u030C\u0308", "V\u0327\u0304\u0301", "r\u0320\u030C\u0308"})
    {
        SCOPED_TRACE(text);
        const std::vector<Testing::ShapedRun> runs = Testing::ShapeBoth(font, shaper, text, 0);
        ASSERT_EQ(runs.size(), 1u);
        const Testing::ShapedRun& run = runs[0];
        const size_t n = run.engine.size();
        ASSERT_GE(n, 3u);
        // The last two marks are the stacked pair.
        const Testing::EngineGlyph& first = run.engine[n - 2];
        const Testing::EngineGlyph& second = run.engine[n - 1];
        ASSERT_TRUE(first.mark && second.mark);
        const Ink a = InkOf(font, first.glyph, first.x, first.y);
        const Ink b = InkOf(font, second.glyph, second.x, second.y);
        EXPECT_FALSE(Overlap(a, b)) << Testing::DescribeRun(run);
        EXPECT_GE(b.y0, a.y1) << "the second mark stands above the first";
        // HarfBuzz, on the source font, puts the pair on one anchor: the font has no
        // mark-to-mark anchor for it (where HarfBuzz shapes the same glyphs).
        if (Testing::SameGlyphs(run))
        {
            const size_t m = run.reference.size();
            const Ink ha = InkOf(font, first.glyph, run.reference[m - 2].x, run.reference[m - 2].y);
            const Ink hb = InkOf(font, second.glyph, run.reference[m - 1].x, run.reference[m - 1].y);
            EXPECT_TRUE(Overlap(ha, hb)) << Testing::DescribeRun(run);
            // And the stacking keeps HarfBuzz's horizontal placement.
            EXPECT_NEAR(second.x - run.engine[0].x, run.reference[m - 1].x - run.reference[0].x, kTolerance);
        }
    }
}

} // namespace
} // namespace Vorn
