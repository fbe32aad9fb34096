// The line operations walk the same glyph entries with the same pen rules; these tests hold
// the walks against one another on texts that use every rule.
#include "renderer/text/CaretLocation.h"
#include "renderer/text/GlyphLocation.h"
#include "renderer/text/LineBreaking.h"
#include "renderer/text/LineGeometry.h"
#include "renderer/text/LineMeasure.h"

#include "renderer/text/TextTestFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// Runs the line operations (measuring, line breaking, geometry counting and building, caret
// location and hit testing) over shared sample texts on the test font and checks each walk's
// result against another walk over the same entries. Every case first analyses its text with
// LayoutString into the fixture's own layout, so each operation sees a freshly built layout for
// the format under test. The texts mix kerning, marks, ligatures, tabs, inline objects, tracking,
// soft hyphens and both directions, so every pen rule is taken at least once. Hebrew letters come
// in through the macros below.
#define ALEF "\u05D0"
#define BET "\u05D1"
#define GIMEL "\u05D2"
#define DALET "\u05D3"

// Passed to BreakLines as its break, hard-break and hanging lists, with counts 3, 1 and 1;
// MeasureLine gets kHangList too, so that both walks trim the same characters.
const uint32_t kBreakList[] = {' ', '-', 0xAD};
const uint32_t kHangList[] = {' '};
const uint32_t kHardList[] = {'\n'};
// Given to every walk format through objectWidths with objectCount 2, so each entry in this array
// is read.
const float kObjectWidths[] = {12.0f, 20.0f};

// One sample for the walks: a trace name, UTF-8 text, format flags and a tracking in em; at size
// 16 a track of 2/16 em is 2 pixels per step.
struct WalkText
{
    const char* name;
    const char* text;
    uint32_t flags;
    float track;
};

// The last byte of "ending against the base" is part of a Hebrew letter while the base runs left
// to right; the walk tests treat that case apart.
const WalkText kTexts[] = {
    {"kerning and spaces", "AVab cd AV", 0, 0.0f},
    {"marks", "a\u0301b\u0301\u0301c", 0, 0.0f},
    {"ligature", "xffiy fi", 0, 0.0f},
    {"tabs", "ab\tc\td", kFormatTabs, 0.0f},
    {"inline objects", "a\U000F0000b\U000F0001", 0, 0.0f},
    {"right to left base", ALEF BET " " GIMEL DALET, kFormatRightToLeft | kFormatBidi, 0.0f},
    {"mixed directions", "ab " ALEF BET GIMEL " cd", kFormatBidi, 0.0f},
    {"ending against the base", "ab " ALEF BET, kFormatBidi, 0.0f},
    {"numbers in right to left", ALEF " 12 " BET, kFormatRightToLeft | kFormatBidi, 0.0f},
    {"tracked", "AVab cd", 0, 2.0f / 16.0f},
    {"tracked mixed", "ab " ALEF BET " cd", kFormatBidi, 1.0f / 16.0f},
    {"soft hyphens", "AV\u00ADAVa\u00ADb\u00ADcd ab\u00ADAV", kFormatSoftHyphen, 1.0f / 16.0f},
};

// Every walk in a test uses the same format, with tab stops of 20 and both object widths, so
// results can be compared exactly.
FormatState WalkFormat(const WalkText& t)
{
    FormatState format = TextFormat(t.flags);
    format.track = t.track;
    format.tab = 20.0f;
    format.objectCount = 2;
    format.objectWidths = kObjectWidths;
    return format;
}

using TextWalks = TextFontTest;

// A right-to-left base moves the pen toward negative x, so the pen is multiplied by the base sign
// before being compared with the positive width.
TEST_F(TextWalks, MeasuredWidthIsThePenAfterPlacing)
{
    for (const WalkText& t : kTexts)
    {
        SCOPED_TRACE(t.name);
        const TextLayout& layout = own.Analyse(font, WalkFormat(t), t.text);
        const float width = MeasureLine(layout, nullptr, 1, &font.slot, 0, nullptr, nullptr);
        const float origin[2] = {0.0f, 0.0f};
        float penAfter[2];
        LayoutGlyphRun(layout, nullptr, 1, &font.slot, origin, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       penAfter);
        const float base = (t.flags & kFormatRightToLeft) != 0 ? -1.0f : 1.0f;
        // The pen goes one tracking step past the last glyph; the measured edge does not.
        const std::string& text = t.text;
        // A final byte of the form 10xxxxxx means the text ends in a multibyte character; under a
        // left-to-right base this marks a text whose last run goes against the base, and then no
        // trailing tracking is expected. For "tracked" (2/16 em) the pen instead ends 2 pixels
        // past the width.
        const bool endsAgainstBase = text.size() >= 2 && (uint8_t(text.back()) & 0xC0) == 0x80 && base > 0.0f;
        const float trailing = endsAgainstBase ? 0.0f : t.track * 16.0f;
        EXPECT_EQ(penAfter[0] * base, width + trailing);
        EXPECT_GT(width, 0.0f);
    }
}

// Box widths 8, 15, ..., 113 force anything from one break per word to a single line.
TEST_F(TextWalks, BrokenWidthIsTheTrimmedMeasuredWidth)
{
    for (const WalkText& t : kTexts)
    {
        for (float box = 8.0f; box < 120.0f; box += 7.0f)
        {
            SCOPED_TRACE(std::string(t.name) + " in " + std::to_string(box));
            const TextLayout& layout = own.Analyse(font, WalkFormat(t), t.text);
            // Capacity 32 is passed to BreakLines as the size of this array.
            LineRecord lines[32];
            const int32_t n =
                BreakLines(layout, 1, &font.slot, box, 3, kBreakList, 1, kHardList, 1, kHangList, 32, lines, nullptr);
            int32_t taken = 0;
            for (int32_t k = 0; k < n; ++k)
            {
                float trimmed = -1.0f;
                MeasureLine(layout, &lines[k], 1, &font.slot, 1, kHangList, &trimmed);
                EXPECT_EQ(lines[k].width, trimmed) << "line " << k;
                // Summing the per-line entry counts shows that no entry is dropped or counted on
                // two lines.
                taken += lines[k].glyphCount;
            }
            // Every entry lands on some line.
            EXPECT_EQ(taken, layout.glyphCount);
        }
    }
}

// Vertices and triangles written into each slot's buffer, from the cursors of buffers that
// store nothing.
struct WrittenCounts
{
    std::vector<int32_t> vertices;
    std::vector<int32_t> triangles;
};

// Byte cursors become element counts through the buffer's own vertex and index sizes; three
// indices make one triangle.
WrittenCounts Written(const std::vector<GeometryBuffer>& buffers)
{
    WrittenCounts counts;
    for (const GeometryBuffer& b : buffers)
    {
        counts.vertices.push_back(int32_t(b.vertexOffset / VertexSize(b)));
        counts.triangles.push_back(int32_t(b.indexOffset / IndexSize(b) / 3));
    }
    return counts;
}

// 4 effects × 3 geometries × 4 clips × 4 buffer variants give 192 cases, each checking that the
// counts equal what the build writes, or bound it for cut polygons.
TEST_F(TextWalks, CountsBoundWhatTheBuildWrites)
{
    // Slot 0 has no Hebrew; slot 1 has every glyph, with outline-effect glyphs and polygons.
    TextTestFontOptions latinOptions;
    latinOptions.hebrew = false;
    latinOptions.polygons = true;
    TextTestFontOptions fullOptions;
    fullOptions.outlineGlyphs = true;
    fullOptions.polygons = true;
    const TextTestFont latin(latinOptions);
    const TextTestFont full(fullOptions);
    const FontSlot fonts[2] = {latin.slot, full.slot};
    const uint32_t keys[1] = {0};
    const uint8_t row[2] = {0, 1};
    const FontMap map = {1, 2, keys, row};

    // Directives switch underline on, change colour, then swap underline for strikethrough. The
    // text also holds a mark, the colour-layer glyph, the upright glyph, a ligature, a tab and a
    // final hyphen, so every geometry path is hit.
    const char* text = "AV{#under(true)}ab " ALEF BET "{#color(255,0,0)} c\u0301d{#under(false); strike(true)} "
                       "\u263A\u3042 ffi\t-";
    const uint32_t effects[] = {0, kEffectShadow, kEffectOutline, kEffectOutlineShadow};
    const uint32_t geometries[] = {kGeometryQuad, kGeometryPolygon, kGeometryRect};
    struct Clip
    {
        uint32_t flags;
        float rect[4];
        bool cuts;
    };
    // No clip; a clip too wide to cut anything; a clip whose left edge at 12 cuts the first
    // glyphs; and the same with a vertical bound. For the cutting cases the right edge of 0 is
    // replaced before use.
    const Clip clips[] = {
        {0, {0, 0, 0, 0}, false},
        {kFormatClipX, {-1000, 1000, -1000, 1000}, false},
        {kFormatClipX, {12, 0, -1000, 1000}, true},
        {kFormatClipX | kFormatClipY, {12, 0, 93, 1000}, true},
    };
    for (uint32_t effect : effects)
        for (uint32_t geometry : geometries)
            for (const Clip& clip : clips)
                for (uint32_t variant = 0; variant < 4; ++variant)
                {
                    SCOPED_TRACE("effect " + std::to_string(effect) + " geometry " + std::to_string(geometry) +
                                 " clip " + std::to_string(clip.flags) + " cuts " + std::to_string(clip.cuts) +
                                 " variant " + std::to_string(variant));
                    FormatState format = TextFormat(kFormatDirectives | kFormatBidi | kFormatTabs |
                                                    kFormatAlternateAdvance | clip.flags);
                    format.effect = effect;
                    format.geometryType = geometry;
                    for (int k = 0; k < 4; ++k)
                        format.clip[k] = clip.rect[k];
                    format.shadow.offset[0] = 0.0625f;
                    format.shadow.offset[1] = 0.0625f;
                    format.track = 1.0f / 16.0f;
                    if (clip.cuts)
                    {
                        // The right edge cuts into the last glyph (a hyphen) without removing it.
                        LayoutString(2, fonts, &map, format, text, -1, nullptr, &own.layout);
                        // The first analysis only measures the line. The right edge sits 2 pixels
                        // before the measured end past the draw position of 10; the hyphen's
                        // outline spans 1 to 5 pixels of its 6-pixel advance, so the edge falls at
                        // 4, inside it.
                        format.clip[1] = 10.0f + MeasureLine(own.layout, nullptr, 2, fonts, 0, nullptr, nullptr) - 2.0f;
                    }
                    TextLayout& layout = *LayoutString(2, fonts, &map, format, text, -1, nullptr, &own.layout);
                    // Format 1 is the one opened by the first directive; this checks that the
                    // directive took effect before geometry is compared.
                    ASSERT_EQ(layout.formats[1].underline, 1);

                    int32_t vertices[2];
                    int32_t triangles[2];
                    int32_t objects = -1;
                    const int32_t glyphs =
                        CountLineGeometry(layout, nullptr, 2, fonts, vertices, triangles, &objects);
                    EXPECT_EQ(objects, 0);
                    const float origin[2] = {0.0f, 0.0f};
                    EXPECT_EQ(glyphs, LayoutGlyphRun(layout, nullptr, 2, fonts, origin, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr));

                    std::vector<GeometryBuffer> buffers(2);
                    for (GeometryBuffer& b : buffers)
                    {
                        // The two bits of variant choose the vertex and index types, covering all
                        // four combinations.
                        b.vertexType = variant >> 1;
                        b.indexType = variant & 1;
                    }
                    const float position[2] = {10.0f, 100.0f};
                    Box2 box;
                    BuildLineGlyphs(layout, nullptr, 2, fonts, position, buffers.data(), nullptr, &box, nullptr);
                    const WrittenCounts written = Written(buffers);
                    for (int s = 0; s < 2; ++s)
                    {
                        // A cut polygon is drawn as a quad, which may be smaller than the polygon counted.
                        if (clip.cuts && geometry == kGeometryPolygon)
                        {
                            EXPECT_LE(written.vertices[s], vertices[s]) << "slot " << s;
                            EXPECT_LE(written.triangles[s], triangles[s]) << "slot " << s;
                        }
                        else
                        {
                            EXPECT_EQ(written.vertices[s], vertices[s]) << "slot " << s;
                            EXPECT_EQ(written.triangles[s], triangles[s]) << "slot " << s;
                        }
                        EXPECT_GT(vertices[s], 0) << "slot " << s;
                    }
                    // Bounds do not depend on the buffers.
                    Box2 boundsOnly;
                    // With no buffers the build only computes bounds, which must equal those of
                    // the full build.
                    BuildLineGlyphs(layout, nullptr, 2, fonts, position, nullptr, nullptr, &boundsOnly, nullptr);
                    EXPECT_EQ(box.min.x, boundsOnly.min.x);
                    EXPECT_EQ(box.max.y, boundsOnly.max.y);
                    // Any enabled clip must keep the horizontal bounds within clip[0] and clip[1].
                    if (clip.flags != 0)
                    {
                        EXPECT_GE(box.min.x, format.clip[0]);
                        EXPECT_LE(box.max.x, format.clip[1]);
                    }
                }
}

// Byte offsets at which a caret can stand: the start of each glyph entry, each ligature
// component that has a caret, and the end of a text that ends in the base direction. Tabs,
// inline objects and marks are never hit and are left out.
std::vector<int32_t> CaretOffsets(const TextLayout& layout, const FontSlot& slot, bool withEnd)
{
    // A ligature with n carets offers n + 1 stops, capped by its character count. For "ffi" with
    // carets at 5/16 and 10/16 the offsets of all three characters are listed.
    std::vector<int32_t> offsets;
    for (int32_t g = 0; g < layout.glyphCount; ++g)
    {
        const GlyphEntry& entry = layout.glyphs[g];
        const CharacterRecord& c = layout.characters[entry.character];
        const GlyphRecord* glyph = GetGlyphRecord(slot.font, int32_t(GlyphIndexOf(entry.glyph)));
        if (c.codePoint == '\t' || IsInlineObjectGlyph(entry.glyph) || ListCount24(glyph->markAnchorList) != 0)
            continue;
        const int32_t carets = int32_t(ListCount24(glyph->caretList));
        for (int32_t k = 0; k < entry.characterCount && k <= carets; ++k)
            offsets.push_back(layout.characters[entry.character + k].offset);
    }
    if (withEnd)
        offsets.push_back(layout.characters[layout.characterCount].offset);
    return offsets;
}

TEST_F(TextWalks, HitTestJustInsideACaretFindsItsOffset)
{
    const WalkText texts[] = {
        {"left to right", "AVab cd", 0, 0.0f},
        {"right to left", ALEF BET " " GIMEL DALET, kFormatRightToLeft | kFormatBidi, 0.0f},
        {"mixed", "ab " ALEF BET GIMEL " cd", kFormatBidi, 0.0f},
        {"mixed in right to left", ALEF " ab cd " BET, kFormatRightToLeft | kFormatBidi, 0.0f},
        {"ligature carets", "xffiy ffi", 0, 0.0f},
        {"tracked and justified", "ab cd ef", kFormatJustify, 1.0f / 16.0f},
    };
    const uint32_t justify[] = {' '};
    for (const WalkText& t : texts)
    {
        SCOPED_TRACE(t.name);
        FormatState format = TextFormat(t.flags);
        format.track = t.track;
        format.justifyCount = 1;
        format.justifyList = justify;
        const TextLayout& layout = own.Analyse(font, format, t.text);
        const bool bidi = (t.flags & kFormatBidi) != 0;
        // Only texts without bidi are sure to end in the base direction, so only they get the end
        // offset.
        const std::vector<int32_t> offsets = CaretOffsets(layout, font.slot, !bidi);
        std::vector<CharacterLocation> located(offsets.size());
        // A single line spanning entries 0 to glyphCount - 1, so justification and trimming apply
        // as they would on a broken line.
        LineRecord line = {0, layout.glyphCount - 1, 3.0f, layout.glyphCount, 0, 0.0f, 0, 0};
        LocateCharacters(layout, &line, 1, &font.slot, int32_t(offsets.size()), offsets.data(), located.data());
        for (size_t k = 0; k < offsets.size(); ++k)
        {
            SCOPED_TRACE("offset " + std::to_string(offsets[k]));
            const bool end = offsets[k] == layout.characters[layout.characterCount].offset;
            // Inside: toward the character the offset starts, along its run's drawing direction.
            float direction = (t.flags & kFormatRightToLeft) != 0 ? -1.0f : 1.0f;
            if (!end)
            {
                const int32_t entry = located[k].glyphEntry;
                // Each run holds its drawing-direction sign, so a right-to-left run inside a
                // left-to-right base turns the step around.
                direction *= layout.runs[layout.glyphs[entry].runIndex];
            }
            // The probe stands 1/64 pixel inside the character the caret starts, or just before
            // the end offset. In a left-to-right run a caret at x = 20 is probed at 20.015625.
            const float x = located[k].x + (end ? -direction : direction) / 64.0f;
            HitTestResult hit;
            HitTestLine(layout, &line, 1, &font.slot, x, hit);
            EXPECT_EQ(hit.caretByte, offsets[k]);
        }
    }
}

// The extra rule turns "fi" into one glyph with three carets but two characters, so one caret has
// no component to stand for.
TEST_F(TextWalks, LigatureCaretsStayInsideTheLigature)
{
    // A ligature of two characters whose font lists more carets than it has inner positions.
    TextTestFontOptions options;
    options.extraCarets = true;
    const TextTestFont extra(options);
    const TextLayout& layout = own.Analyse(extra, TextFormat(), "fi");
    ASSERT_EQ(layout.glyphCount, 1);
    ASSERT_EQ(layout.glyphs[0].characterCount, 2);
    // The ligature's advance is 1 em, 16 pixels, so these probes cover its whole width.
    for (float x = 0.5f; x < 16.0f; x += 1.0f)
    {
        HitTestResult hit;
        ASSERT_TRUE(HitTestLine(layout, nullptr, 1, &extra.slot, x, hit));
        EXPECT_GE(hit.caretByte, 0);
        EXPECT_LE(hit.caretByte, 2);
    }
    const int32_t offsets[3] = {0, 1, 2};
    CharacterLocation located[3];
    LocateCharacters(layout, nullptr, 1, &extra.slot, 3, offsets, located);
    EXPECT_EQ(located[1].component, 1);
    // Component 1 stands at the first caret, 5/16 em, which is 5 pixels; the end offset stands at
    // the full 16-pixel advance.
    EXPECT_EQ(located[1].x, 5.0f);
    EXPECT_EQ(located[2].x, 16.0f);
}

} // namespace
} // namespace Vorn
