/*
 * Tests how LayoutString maps characters to glyphs across two built fonts: fallback through a
 * FontMap, missing glyphs, inline objects, decompositions, substitution alternates and the counts
 * of formats and runs. The fixture builds both fonts as member initialisers, recording their glyph
 * indices in f0 and f1, and binds them to two font slots. Lay lays out one string and checks that
 * the layout is terminated. Each test then reads the glyph, slot and flag lists through the
 * TextLayoutTest helpers.
 */
#include "renderer/text/GlyphMapping.h"
#include "renderer/text/SubstitutionPasses.h"

#include "renderer/text/TextFonts.h"

#include <gtest/gtest.h>

#include <string>

namespace Vorn
{
namespace
{

// Slot 0 maps a, b, D (decomposing into a b) and the line feed; slot 1 maps x, y and the line
// feed. Slot 0 has a notdef glyph that no code maps.
class GlyphMapping : public TextLayoutTest
{
protected:
    // Glyph indices in font 0, filled in by BuildFirst while font0 is initialised. notdef, smallA,
    // setA and alternateA have no character mapping.
    struct First
    {
        int32_t notdef, a, b, d, feed, smallA, setA, alternateA;
    } f0;
    struct Second
    {
        int32_t x, y, feed;
    } f1;
    // Members initialise in declaration order, so f0 and f1 exist before these builders write
    // them, and both fonts exist before slots reads their blocks.
    BuiltFont font0 = BuiltFont(BuildFirst());
    BuiltFont font1 = BuiltFont(BuildSecond());
    FontSlot slots[2] = {{font0.Block(), 1.0f, 0.0f}, {font1.Block(), 1.0f, 0.0f}};

    FontBuilder BuildFirst()
    {
        FontBuilder b;
        f0.notdef = AddTextGlyph(b);
        f0.a = AddTextGlyph(b, 'a');
        f0.b = AddTextGlyph(b, 'b');
        f0.d = AddTextGlyph(b, 'D');
        f0.feed = AddTextGlyph(b, '\n');
        f0.smallA = AddTextGlyph(b);
        f0.setA = AddTextGlyph(b);
        f0.alternateA = AddTextGlyph(b);
        b.SetDecomposition(f0.d, {f0.a, f0.b});
        // The first substitution is bound to style set 3 (3 in the top byte) and is picked by
        // {#style(3)} but not by {#style(4)}.
        b.AddSubstitution(f0.a, 3u << 24 | kAlternateStyle, f0.setA);
        b.AddSubstitution(f0.a, kAlternateSmallCap, f0.smallA);
        b.AddSubstitution(f0.a, kSubstituteAlternateAdvance, f0.alternateA);
        return b;
    }

    FontBuilder BuildSecond()
    {
        FontBuilder b;
        f1.x = AddTextGlyph(b, 'x');
        f1.y = AddTextGlyph(b, 'y');
        f1.feed = AddTextGlyph(b, '\n');
        return b;
    }

    // Text length -1 lays out up to the terminator. fontCount lets a test hide the slots entirely.
    void Lay(const char* text, const FontMap* map, const FormatState& base, int32_t fontCount = 2)
    {
        LayoutString(fontCount, slots, map, base, text, -1, nullptr, &layout);
        ExpectTerminated();
    }
};

TEST_F(GlyphMapping, FallbackRowsChooseTheFirstSlotThatMapsTheCharacter)
{
    // Row 0 (key 0): slots 0, 1. Row 1 (key 7): slots 1, 5, 0 with two fonts: the 5 ends the row.
    // Row 2 (key 9): slot 1, 0.
    const uint32_t keys[] = {0, 7, 9};
    // Three rows of three slot bytes. 255 ends a row, and so does slot 5 because only two fonts
    // exist, so row 1 holds only slot 1.
    const uint8_t rows[] = {0, 1, 255, 1, 5, 0, 1, 0, 255};
    // The map's keys are chosen by base.font. Key 3 has no row, and its case comes out the same as
    // row 0.
    const FontMap map = {3, 3, keys, rows};
    FormatState base = Base(0);
    base.missingGlyph = 1; // the notdef glyph of slot 0

    const int32_t a = f0.a, b = f0.b, x = f1.x, y = f1.y, notdef = f0.notdef;
    // In every case 0x3C is set exactly on a glyph whose slot differs from the glyph before it. A
    // line feed stays in the previous glyph's slot, even when an earlier slot of the row maps it.
    // A character no slot maps becomes slot 0's missing glyph.
    const struct
    {
        const char* text;
        uint32_t font;
        std::vector<uint32_t> glyphs;
        std::vector<int> slots;
        std::vector<int> flags;
    } cases[] = {
        {"ab", 0, {uint32_t(a), uint32_t(b)}, {0, 0}, {0, 0}},
        {"axa", 0, {uint32_t(a), uint32_t(x), uint32_t(a)}, {0, 1, 0}, {0, 0x3C, 0x3C}},
        {"xa", 0, {uint32_t(x), uint32_t(a)}, {1, 0}, {0, 0x3C}},
        {"xay", 3, {uint32_t(x), uint32_t(a), uint32_t(y)}, {1, 0, 1}, {0, 0x3C, 0x3C}},
        {"ax", 7, {uint32_t(notdef), uint32_t(x)}, {0, 1}, {0, 0x3C}},
        {"xa", 7, {uint32_t(x), uint32_t(notdef)}, {1, 0}, {0, 0x3C}},
        {"x\n", 0, {uint32_t(x), uint32_t(f1.feed)}, {1, 1}, {0, 0}},
        {"\nx", 0, {uint32_t(f0.feed), uint32_t(x)}, {0, 1}, {0, 0x3C}},
        {"\nx", 9, {uint32_t(f1.feed), uint32_t(x)}, {1, 1}, {0, 0}},
        {"a?", 0, {uint32_t(a), uint32_t(notdef)}, {0, 0}, {0, 0}},
        {"x?", 0, {uint32_t(x), uint32_t(notdef)}, {1, 0}, {0, 0x3C}},
    };
    for (const auto& c : cases)
    {
        // The trace names the text and the key of the failing case.
        SCOPED_TRACE(std::string(c.text) + " key " + std::to_string(c.font));
        base.font = c.font;
        Lay(c.text, &map, base);
        EXPECT_EQ(Glyphs(), c.glyphs);
        EXPECT_EQ(Slots(), c.slots);
        EXPECT_EQ(GlyphFlags(), c.flags);
        // Slot changes start neither a new format nor a new run.
        EXPECT_EQ(layout.formatCount, 1);
        EXPECT_EQ(layout.runCount, 1);
    }
}

// With a null map only slot 0 is searched, so x, which only font 1 maps, becomes the missing
// glyph.
TEST_F(GlyphMapping, WithoutAMapOnlySlotZeroIsTried)
{
    FormatState base = Base(0);
    base.missingGlyph = f0.notdef;
    Lay("ax", nullptr, base);
    EXPECT_EQ(Glyphs(), (std::vector<uint32_t>{uint32_t(f0.a), uint32_t(f0.notdef)}));
    EXPECT_EQ(Slots(), (std::vector<int>{0, 0}));

    // A map without rows, or without slot data, acts as the default map.
    const FontMap empty = {0, 0, nullptr, nullptr};
    // A map with no rows, or with keys but null slot data, behaves like the null map.
    Lay("ax", &empty, base);
    EXPECT_EQ(Glyphs(), (std::vector<uint32_t>{uint32_t(f0.a), uint32_t(f0.notdef)}));
    const uint32_t keys[] = {0};
    const FontMap noSlots = {1, 2, keys, nullptr};
    Lay("ax", &noSlots, base);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 0}));

    // Negative and out-of-table missing glyphs draw glyph 0.
    base.missingGlyph = -4;
    Lay("?", nullptr, base);
    EXPECT_EQ(Glyphs(), std::vector<uint32_t>{0});
    base.missingGlyph = 1000;
    Lay("?", nullptr, base);
    EXPECT_EQ(Glyphs(), std::vector<uint32_t>{0});
}

// With no fonts, the three characters are still counted but no glyph is produced. The directive is
// not a character.
TEST_F(GlyphMapping, NoFontsMapNothing)
{
    const FormatState base = Base(kFormatDirectives);
    Lay("ab{#size(3)}c", nullptr, base, 0);
    EXPECT_EQ(layout.characterCount, 3);
    EXPECT_EQ(layout.glyphCount, 0);
    EXPECT_EQ(layout.formatCount, 1);
    EXPECT_EQ(layout.runCount, 1);
    // The terminating entry of an empty glyph list points at character 0.
    EXPECT_EQ(layout.glyphs[0].character, 0);
    // Two fonts with a null slot array also produce no glyphs.
    LayoutString(2, nullptr, nullptr, base, "ab", -1, nullptr, &layout);
    EXPECT_EQ(layout.glyphCount, 0);
}

TEST_F(GlyphMapping, InlineObjectsKeepTheSlotBeforeThem)
{
    FormatState base = Base(0);
    base.objectCount = 3;
    const uint32_t keys[] = {0};
    const uint8_t rows[] = {0, 1};
    const FontMap map = {1, 2, keys, rows};
    // UTF-8 F3 B0 80 82 is U+F0002, object 2, within objectCount 3.
    Lay("x\xF3\xB0\x80\x82" "a", &map, base); // x, object 2, a
    EXPECT_EQ(Glyphs(), (std::vector<uint32_t>{uint32_t(f1.x), kInlineObjectGlyph + 2, uint32_t(f0.a)}));
    // The object glyph takes slot 1 from the x before it without the 0x3C flag. The a after it
    // returns to slot 0 and gets the flag.
    EXPECT_EQ(Slots(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(GlyphFlags(), (std::vector<int>{0, 0, 0x3C}));
}

TEST_F(GlyphMapping, DecompositionsExpandUnlessSwitchedOff)
{
    // D expands to a b, and both glyphs record character 1, the D.
    Lay("aDb", nullptr, Base());
    EXPECT_EQ(Glyphs(), (std::vector<uint32_t>{uint32_t(f0.a), uint32_t(f0.a), uint32_t(f0.b), uint32_t(f0.b)}));
    EXPECT_EQ(layout.glyphs[1].character, 1);
    EXPECT_EQ(layout.glyphs[2].character, 1);

    // The directive switches decomposition off, so D stays one glyph and carries kStyleNewFormat
    // from the directive before it.
    Lay("a{#decomp(false)}Db", nullptr, Base());
    EXPECT_EQ(Glyphs(), (std::vector<uint32_t>{uint32_t(f0.a), uint32_t(f0.d), uint32_t(f0.b)}));
    EXPECT_EQ(GlyphFlags(), (std::vector<int>{0, kStyleNewFormat, 0}));

    // Only the first glyph of a decomposition carries the character's flags.
    Lay("a{#kern(false)}D", nullptr, Base());
    EXPECT_EQ(GlyphFlags(), (std::vector<int>{0, kStyleNewFormat | kStyleKerning, 0}));
}

// Every D would take two entries, so the text outruns kMaxLayoutGlyphs.
TEST_F(GlyphMapping, MappingStopsAtTheGlyphLimit)
{
    const std::string text(kMaxLayoutCharacters, 'D');
    Lay(text.c_str(), nullptr, Base(0));
    EXPECT_EQ(layout.glyphCount, kMaxLayoutGlyphs);
    // Decompositions expand while they fit below the limit; the last entry is a D of its own.
    EXPECT_EQ(GlyphIndexOf(layout.glyphs[kMaxLayoutGlyphs - 2].glyph), uint32_t(f0.b));
    EXPECT_EQ(GlyphIndexOf(layout.glyphs[kMaxLayoutGlyphs - 1].glyph), uint32_t(f0.d));
    // The entry past the limit records one past the last character mapped: the expanded pairs plus
    // the lone D.
    EXPECT_EQ(layout.glyphs[kMaxLayoutGlyphs].character, kMaxLayoutGlyphs / 2 + 1);
}

TEST_F(GlyphMapping, AlternatesFollowTheFormatFeatures)
{
    struct Case
    {
        const char* text;
        std::vector<uint32_t> glyphs;
    };
    // {#smallcap(true)} selects the small-cap glyph and {#style(3)} selects set 3. alt(false)
    // switches alternates off, and switching small caps back off restores the plain glyph.
    const Case cases[] = {
        {"a", {uint32_t(f0.a)}},
        {"{#smallcap(true)}a", {uint32_t(f0.smallA)}},
        {"{#style(3)}a", {uint32_t(f0.setA)}},
        {"{#style(4)}a", {uint32_t(f0.a)}},
        {"{#smallcap(true); alt(false)}a", {uint32_t(f0.a)}},
        {"a{#smallcap(true)}a{#smallcap(false)}a", {uint32_t(f0.a), uint32_t(f0.smallA), uint32_t(f0.a)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Lay(c.text, nullptr, Base());
        EXPECT_EQ(Glyphs(), c.glyphs);
    }
}

TEST_F(GlyphMapping, UprightCharactersTakeAlternateAdvanceForms)
{
    FormatState base = Base(kFormatAlternateAdvance);
    base.missingGlyph = f0.notdef;
    base.objectCount = 1;
    Lay("a\xF3\xB0\x80\x80\xE4\xB8\x80", nullptr, base); // a, object 0, U+4E00 (upright)
    // With U+4E00 in the string, a takes its alternate-advance glyph. The object keeps
    // kInlineObjectGlyph + 0, and U+4E00 itself, which no font maps, becomes notdef.
    EXPECT_EQ(Glyphs(), (std::vector<uint32_t>{uint32_t(f0.alternateA), kInlineObjectGlyph, uint32_t(f0.notdef)}));
    Lay("aa", nullptr, base); // no upright character
    EXPECT_EQ(Glyphs(), (std::vector<uint32_t>{uint32_t(f0.a), uint32_t(f0.a)}));
}

TEST_F(GlyphMapping, CountsFollowTheFlags)
{
    // The text is a, b, alef (U+05D0), a. The trailing {#size(4)} comes after the last character,
    // so it adds no format.
    Lay("a{#size(3)}b\xD7\x90" "a{#size(4)}", nullptr, Base(kFormatDirectives | kFormatBidi));
    EXPECT_EQ(layout.formatCount, 2);
    // Bidi splits the text into runs: a b, alef, a. Hence b is in format 1 and the alef in run 1.
    EXPECT_EQ(layout.runCount, 3);
    EXPECT_EQ(layout.glyphs[1].formatIndex, 1);
    EXPECT_EQ(layout.glyphs[2].runIndex, 1);
    EXPECT_EQ(layout.glyphs[3].runIndex, 2);

    FormatState final;
    // The final format reports size 3, the size at the last character, not the trailing size(4).
    LayoutString(2, slots, nullptr, Base(), "a{#size(3)}b{#size(4)}", -1, &final, &layout);
    EXPECT_EQ(final.size, 3.0f);
}

} // namespace
} // namespace Vorn
