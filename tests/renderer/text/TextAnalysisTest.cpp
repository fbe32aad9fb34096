/*
 * Tests ParseString's analysis of text: UTF-8 decoding into character records with offsets, sizes
 * and properties; directive groups that make format states; direction runs and bracket mirroring
 * under bidi; the caps on characters, states and runs; copying a layout into one compact block;
 * and grapheme lengths. The fixture parses into the inherited layout and reads back code points,
 * character flags and run directions. The Hebrew defines are strong right-to-left letters for the
 * run and mirror cases.
 */
#include "renderer/text/CompactLayout.h"
#include "renderer/unicode/Graphemes.h"
#include "renderer/text/TextAnalysis.h"
#include "renderer/unicode/UnicodeTables.h"

#include "renderer/format/FormatStateCompare.h"
#include "renderer/text/TextFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// Hebrew letters (strong right-to-left).
#define ALEF "\u05D0"
#define BET "\u05D1"
#define GIMEL "\u05D2"

class TextAnalysis : public TextLayoutTest
{
protected:
    std::vector<uint32_t> CodePoints() const
    {
        std::vector<uint32_t> result;
        for (int32_t i = 0; i < layout.characterCount; ++i)
            result.push_back(layout.characters[i].codePoint);
        return result;
    }

    std::vector<int> Flags() const
    {
        std::vector<int> result;
        for (int32_t i = 0; i < layout.characterCount; ++i)
            result.push_back(layout.characters[i].flags);
        return result;
    }

    std::vector<float> Runs() const
    {
        return std::vector<float>(layout.runs, layout.runs + layout.runCount);
    }
};

// Decodes well-formed UTF-8 only, with no checks. The lead byte gives n continuation bytes and is
// masked with 0x3F >> n. For example, "\xC3\xA9" gives (0xC3 & 0x1F) << 6 | 0x29 = 0xE9.
std::vector<uint32_t> Decoded(const char* text)
{
    std::vector<uint32_t> result;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p)
    {
        uint32_t c = *p;
        int n = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        c &= n == 0 ? 0x7F : 0x3F >> n;
        for (int k = 1; k <= n; ++k)
            c = c << 6 | (p[k] & 0x3F);
        result.push_back(c);
        p += n + 1;
    }
    return result;
}

// Even empty text gets a terminating record and one state equal to the base. The one run has
// direction 1.
TEST_F(TextAnalysis, EmptyTextHasOnlyTheTerminatingRecord)
{
    const FormatState base = Base(kFormatDirectives | kFormatBidi);
    ParseString(layout, base, "", -1);
    EXPECT_EQ(layout.characterCount, 0);
    EXPECT_EQ(layout.characters[0].offset, 0);
    EXPECT_EQ(layout.characters[0].codePoint, 0u);
    EXPECT_EQ(layout.characters[0].properties, kCharControl);
    EXPECT_EQ(layout.characters[0].size, 0);
    EXPECT_TRUE(SameFormat(layout.formats[0], base));
    EXPECT_EQ(layout.runs[0], 1.0f);
}

TEST_F(TextAnalysis, RecordsCarryOffsetsSizesAndProperties)
{
    // The lone byte 0xFF decodes to U+FFFD with size 1. Offsets add up the sizes, so the
    // terminating record at index 6 holds the byte length, 12.
    ParseString(layout, Base(0), "a\xC3\xA9\xFF\xE2\x82\xAC\xF0\x9F\x98\x80(", -1);
    ASSERT_EQ(layout.characterCount, 6);
    const uint32_t codes[] = {'a', 0xE9, 0xFFFD, 0x20AC, 0x1F600, '('};
    const int sizes[] = {1, 2, 1, 3, 4, 1};
    int32_t offset = 0;
    for (int i = 0; i < 6; ++i)
    {
        const CharacterRecord& c = layout.characters[i];
        EXPECT_EQ(c.codePoint, codes[i]);
        EXPECT_EQ(c.size, sizes[i]);
        EXPECT_EQ(c.offset, offset);
        EXPECT_EQ(c.properties, GetUnicodeProperties(codes[i]));
        EXPECT_EQ(c.flags, 0);
        offset += sizes[i];
    }
    EXPECT_EQ(layout.characters[6].offset, offset);
}

struct StateCase
{
    const char* text;
    uint32_t flags;                 // of the base state
    std::vector<uint32_t> codes;    // expected code points (empty: the text decoded)
    // One flag byte per character. Nonzero marks where a group changed the state.
    std::vector<int> characterFlags;
    int32_t formatCount;
    std::vector<float> sizes;       // size of formats[0 .. formatCount - 1]
};

TEST_F(TextAnalysis, DirectiveGroupsMakeStates)
{
    const uint32_t d = kFormatDirectives;
    // A group before the first character alters formats[0] instead of adding a state. Adjacent
    // groups make one state, and a trailing group makes none. Without kFormatDirectives braces are
    // text, and an unclosed group is dropped.
    const StateCase cases[] = {
        {"abc{#size(20)}def", d, Decoded("abcdef"), {0, 0, 0, 0x39, 0, 0}, 2, {16, 20}},
        {"{#size(20)}ab", d, Decoded("ab"), {0x38, 0}, 1, {20}},
        {"a{#size(20)}{#font(2)}b", d, Decoded("ab"), {0, 0x39}, 2, {16, 20}},
        {"a{#track(2)}b", d, Decoded("ab"), {0, 0x1}, 2, {16, 16}},
        {"ab{#size(20)}", d, Decoded("ab"), {0, 0}, 1, {16}},
        {"{#size(30)}", 0, Decoded("{#size(30)}"), std::vector<int>(11, 0), 1, {16}},
        {"a{#size(2", d, Decoded("a"), {0}, 1, {16}},
    };
    for (const StateCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        ParseString(layout, Base(c.flags), c.text, -1);
        EXPECT_EQ(CodePoints(), c.codes);
        EXPECT_EQ(Flags(), c.characterFlags);
        ASSERT_EQ(layout.formatCount, c.formatCount);
        for (int32_t i = 0; i < c.formatCount; ++i)
            EXPECT_EQ(layout.formats[i].size, c.sizes[size_t(i)]);
    }
}

// States are capped at 256. Characters 1 to 255 each open a state of size i, and the groups after
// them leave the flags at 0.
TEST_F(TextAnalysis, GroupsBeyondTheLastStateChangeNothing)
{
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += "x{#size(" + std::to_string(i) + ")}";
    text += "x";
    ParseString(layout, Base(kFormatDirectives), text.c_str(), -1);
    ASSERT_EQ(layout.characterCount, 301);
    EXPECT_EQ(layout.formatCount, 256);
    for (int32_t i = 1; i < 256; ++i)
    {
        EXPECT_EQ(layout.characters[i].flags, kStyleNewFormat | 0x38);
        EXPECT_EQ(layout.formats[i].size, float(i));
    }
    for (int32_t i = 256; i <= 300; ++i)
        EXPECT_EQ(layout.characters[i].flags, 0);
}

// Parsing stops at kMaxLayoutCharacters. With one byte per character, the terminating record's
// offset equals that count.
TEST_F(TextAnalysis, TextEndsAtTheCharacterLimit)
{
    const std::string text(20000, 'a');
    ParseString(layout, Base(0), text.c_str(), -1);
    EXPECT_EQ(layout.characterCount, kMaxLayoutCharacters);
    EXPECT_EQ(layout.characters[kMaxLayoutCharacters].offset, kMaxLayoutCharacters);
    EXPECT_EQ(layout.characters[kMaxLayoutCharacters].codePoint, 0u);
}

struct CountCase
{
    const char* text;
    int32_t length;
    std::vector<uint32_t> codes;
    int32_t endOffset;
    float size; // of the last state
};

TEST_F(TextAnalysis, ByteCountBoundsCharactersAndGroups)
{
    // The byte count can cut a character, which gives one U+FFFD per byte that remains. It can cut
    // a group, which is then dropped, though the end offset is still the count. A lone '{' stays
    // text, and a count past the text stops at the terminating zero.
    const CountCase cases[] = {
        {"a\xC3\xA9", 2, {'a', 0xFFFD}, 2, 16},
        {"a\xC3\xA9", 3, {'a', 0xE9}, 3, 16},
        {"a\xE2\x82\xAC", 3, {'a', 0xFFFD, 0xFFFD}, 3, 16},
        {"a\xF0\x9F\x98\x80", 4, {'a', 0xFFFD, 0xFFFD, 0xFFFD}, 4, 16},
        {"ab{#size(20)}c", 8, {'a', 'b'}, 8, 16},
        {"ab{#size(20)}c", 14, {'a', 'b', 'c'}, 14, 20},
        {"ab{", 3, {'a', 'b', '{'}, 3, 16},
        {"ab{#size(20)}c", 3, {'a', 'b', '{'}, 3, 16},
        {"abc", int32_t(0x80000002u), {'a', 'b'}, 2, 16},
        {"abc", 10, {'a', 'b', 'c'}, 3, 16},
    };
    for (const CountCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.length));
        ParseString(layout, Base(kFormatDirectives), c.text, c.length);
        EXPECT_EQ(CodePoints(), c.codes);
        EXPECT_EQ(layout.characters[layout.characterCount].offset, c.endOffset);
        EXPECT_EQ(layout.formats[layout.formatCount - 1].size, c.size);
    }
}

// Characters inside the object range get properties 0, and so does U+F0000 when no objects are
// set.
TEST_F(TextAnalysis, InlineObjectsHaveNoProperties)
{
    FormatState base = Base(kFormatBidi);
    base.objectBase = 0x0628;
    base.objectCount = 2;
    ParseString(layout, base, "\u0627\u0628\u0629\u062A", -1);
    ASSERT_EQ(layout.characterCount, 4);
    EXPECT_EQ(layout.characters[0].properties, GetUnicodeProperties(0x627));
    EXPECT_EQ(layout.characters[1].properties, 0);
    EXPECT_EQ(layout.characters[2].properties, 0);
    EXPECT_EQ(layout.characters[3].properties, GetUnicodeProperties(0x62A));

    ParseString(layout, Base(0), "\xF3\xB0\x80\x80", -1); // U+F0000 without objects
    EXPECT_EQ(layout.characters[0].codePoint, 0xF0000u);
    EXPECT_EQ(layout.characters[0].properties, 0);
}

struct RunCase
{
    const char* text;
    int32_t length;
    uint32_t flags;
    std::vector<float> runs;
    std::vector<int> runStarts; // characters with kStyleNewRun
};

TEST_F(TextAnalysis, DirectionRuns)
{
    const uint32_t ltr = kFormatBidi;
    const uint32_t rtl = kFormatBidi | kFormatRightToLeft;
    // Runs alternate in sign, and every character that starts a run has exactly the flags
    // kStyleRunStart. Without kFormatBidi everything is one left-to-right run, and a byte count
    // shortens the last run.
    const RunCase cases[] = {
        {"ab " ALEF BET GIMEL " cd", -1, ltr, {1, -1, 1}, {3, 6}},
        {ALEF BET " 123 " GIMEL, -1, rtl, {1, -1, 1}, {3, 6}},
        {ALEF BET " cd", -1, ltr, {-1, 1}, {2}},
        {"ab " ALEF BET " ", -1, ltr, {1, -1, 1}, {3, 5}},
        {"ab " ALEF BET " cd", 8, ltr, {1, -1, 1}, {3, 5}},
        {"ab " ALEF BET, -1, ltr, {1, -1}, {3}},
        {"ab " ALEF BET " cd", -1, 0, {1}, {}},
        {"a, b!", -1, rtl, {-1, 1}, {4}},
    };
    for (const RunCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        ParseString(layout, Base(c.flags), c.text, c.length);
        EXPECT_EQ(Runs(), c.runs);
        std::vector<int> starts;
        for (int32_t i = 0; i < layout.characterCount; ++i)
        {
            const uint8_t f = layout.characters[i].flags;
            if ((f & kStyleNewRun) != 0)
            {
                starts.push_back(i);
                EXPECT_EQ(f, kStyleRunStart);
            }
        }
        EXPECT_EQ(starts, c.runStarts);
    }
}

// The 400 alternating characters would make 400 runs, but only 256 are kept. The 255 starts after
// the first make them, and later changes stay in the last run.
TEST_F(TextAnalysis, DirectionChangesBeyondTheLastRunStayInIt)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "a" ALEF;
    ParseString(layout, Base(kFormatBidi), text.c_str(), -1);
    EXPECT_EQ(layout.runCount, 256);
    int starts = 0;
    for (int32_t i = 0; i < layout.characterCount; ++i)
        starts += (layout.characters[i].flags & kStyleNewRun) != 0;
    EXPECT_EQ(starts, 255);
    for (int32_t i = 0; i < 256; ++i)
        EXPECT_EQ(layout.runs[i], i % 2 == 0 ? 1.0f : -1.0f);
}

struct MirrorCase
{
    const char* text;
    uint32_t flags;
    const char* mirrored;
};

TEST_F(TextAnalysis, BracketsMirrorInRightToLeftRuns)
{
    const uint32_t rtl = kFormatBidi | kFormatRightToLeft;
    // Mirroring happens only when both kFormatBidi and kFormatRightToLeft are set, and it changes
    // the code points in place.
    const MirrorCase cases[] = {
        {"(a)", rtl, ")a("},
        {"(" ALEF ")", rtl, ")" ALEF "("},
        {ALEF ")", rtl, ALEF "("},
        {"(ab)c", rtl, ")ab(c"},
        {"(((((" ALEF ")))))", rtl, "))))(" ALEF "((((("},
        {"[" ALEF "}", rtl, "]" ALEF "{"},
        {"(a)", kFormatBidi, "(a)"},
        {"(" ALEF ")", kFormatBidi, "(" ALEF ")"},
        {"(" ALEF ")", kFormatRightToLeft, "(" ALEF ")"},
        {"\u2201" ALEF, rtl, "\u2201" ALEF},
        {"\u00AB" ALEF "\u00BB", rtl, "\u00BB" ALEF "\u00AB"},
    };
    for (const MirrorCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        ParseString(layout, Base(c.flags), c.text, -1);
        EXPECT_EQ(CodePoints(), Decoded(c.mirrored));
    }
}

TEST_F(TextAnalysis, CompactCopyPlacesStatesAtTheirAlignment)
{
    const FormatState base = Base(kFormatDirectives | kFormatBidi);
    const char* texts[] = {"", "a", "ab", "abc{#size(20)}d" ALEF "e", "x{#font(1)}y{#font(2)}z"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        ParseString(layout, base, text, -1);
        // A glyph entry per character stands in for glyph mapping.
        for (int32_t i = 0; i <= layout.characterCount; ++i)
            layout.glyphs[i] = {uint32_t(i == layout.characterCount ? kTerminatorGlyph : 3 + i), i, 1, 0, 0, 0};
        layout.glyphCount = layout.characterCount;

        const int32_t size = GetCompactLayoutSize(layout);
        // The block holds the header, the characters and glyphs with their terminating records,
        // the states and the runs. Padding before the states is less than alignof(FormatState).
        const size_t unpadded = sizeof(TextLayout) + sizeof(CharacterRecord) * size_t(layout.characterCount + 1) +
                                sizeof(GlyphEntry) * size_t(layout.glyphCount + 1) +
                                sizeof(FormatState) * size_t(layout.formatCount) + sizeof(float) * size_t(layout.runCount);
        EXPECT_GE(size_t(size), unpadded);
        EXPECT_LT(size_t(size), unpadded + alignof(FormatState));

        // Rounds the size up to whole uint64_t words, which also gives the block eight-byte
        // alignment.
        std::vector<uint64_t> block((size_t(size) + 7) / 8);
        const TextLayout* copy = CompactLayout(layout, block.data());
        ASSERT_EQ(static_cast<const void*>(copy), static_cast<const void*>(block.data()));
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(block.data());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(copy->formats) % alignof(FormatState), 0u);
        EXPECT_LE(reinterpret_cast<const uint8_t*>(copy->runs + copy->runCount), begin + size);
        EXPECT_EQ(copy->characterCount, layout.characterCount);
        EXPECT_EQ(copy->glyphCount, layout.glyphCount);
        EXPECT_EQ(copy->formatCount, layout.formatCount);
        EXPECT_EQ(copy->runCount, layout.runCount);
        for (int32_t i = 0; i <= layout.characterCount; ++i)
        {
            EXPECT_EQ(copy->characters[i].codePoint, layout.characters[i].codePoint);
            EXPECT_EQ(copy->characters[i].flags, layout.characters[i].flags);
            EXPECT_EQ(copy->glyphs[i].glyph, layout.glyphs[i].glyph);
        }
        for (int32_t i = 0; i < layout.formatCount; ++i)
            EXPECT_TRUE(SameFormat(copy->formats[i], layout.formats[i]));
        for (int32_t i = 0; i < layout.runCount; ++i)
            EXPECT_EQ(copy->runs[i], layout.runs[i]);
    }
}

TEST(Graphemes, ExtendingCharactersJoinTheCharacterBefore)
{
    // The previous-grapheme length never exceeds the byte count given as the second argument. The
    // next length of an empty string is 1.
    const char* e = "e\xCC\x81"; // e, U+0301
    EXPECT_EQ(GetNextGraphemeLength(e), 3);
    EXPECT_EQ(GetPreviousGraphemeLength(e + 3, 3), 3);
    EXPECT_EQ(GetPreviousGraphemeLength(e + 3, 2), 2);
    EXPECT_EQ(GetPreviousGraphemeLength(e + 3, 0), 0);
    EXPECT_EQ(GetNextGraphemeLength(""), 1);

    const char* marks = "a\xCC\x81\xCC\x82" "b"; // a, U+0301, U+0302, b
    EXPECT_EQ(GetNextGraphemeLength(marks), 5);
    EXPECT_EQ(GetNextGraphemeLength(marks + 5), 1);
    EXPECT_EQ(GetPreviousGraphemeLength(marks + 5, 5), 5);
    EXPECT_EQ(GetPreviousGraphemeLength(marks + 6, 6), 1);

    // The spacing mark (Mc) joins KA in both directions, giving one six-byte grapheme.
    const char* devanagari = "\xE0\xA4\x95\xE0\xA4\x83"; // KA, visarga (Mc)
    EXPECT_EQ(GetNextGraphemeLength(devanagari), 6);
    EXPECT_EQ(GetPreviousGraphemeLength(devanagari + 6, 6), 6);

    // U+E0100 does not join the a, so each is its own grapheme, of 1 and 4 bytes.
    const char* high = "a\xF3\xA0\x84\x80"; // a, U+E0100 (a variation selector beyond U+30000)
    EXPECT_EQ(GetNextGraphemeLength(high), 1);
    EXPECT_EQ(GetPreviousGraphemeLength(high + 5, 5), 4);
}

} // namespace
} // namespace Vorn
