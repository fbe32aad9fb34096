/*
 * Checks font feature synthesis on fonts parsed from Morvel text. Each test parses a Font, runs
 * SynthesizeFontFeatures with one synthesis flag, and inspects the glyphs it added or extended,
 * using helpers that find the parsed Font and print a glyph's Alternate as a list of glyph
 * numbers. Alternates link related characters, tabular digits append centred copies that grow the
 * glyph table, and ligature carets are placed from component widths. Most tests run the synthesis
 * twice to show that a second run changes nothing, then resolve and write the document to check
 * the glyph comments and that the text reads back.
 */
#include "compiler/morvel/MorvelTestSupport.h"

#include "compiler/typography/AlternateStructures.h"
#include "compiler/typography/ColorGlyphStructures.h"
#include "compiler/typography/FontMetricStructures.h"
#include "compiler/typography/FontStructure.h"
#include "compiler/typography/FontSynthesis.h"
#include "compiler/typography/GlyphStructure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vorn
{
namespace
{

FontStructure* ParseFont(MorvelDocument& document, const std::string& text)
{
    // EXPECT rather than ASSERT, so a parse failure is reported with the text and the document's
    // error line, and the lookup below still runs.
    EXPECT_EQ(document.ParseText(text.c_str()), kResultOkay) << text << "\nline " << document.errorLine;
    // Returns the structure found for 'font', cast without a check.
    return static_cast<FontStructure*>(FindStructure(document, 'font'));
}

// The glyphs of the Alternate of a feature, as text; "none" without one.
std::string AlternateOf(const FontStructure* font, uint32_t glyph, uint32_t feature)
{
    // The glyph's result from GetGlyph is used without a null check, so callers pass only glyphs
    // the font has.
    const AlternateStructure* alternate = font->GetGlyph(glyph)->FindAlternate(feature);
    if (!alternate)
        return "none";
    const uint32_t* glyphs = nullptr;
    // GetGlyphs points glyphs at the list and returns its length; a count of 0 yields an empty
    // string, which differs from "none".
    int32_t count = alternate->GetGlyphs(&glyphs);
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += (i ? " " : "") + std::to_string(glyphs[i]);
    return text;
}

TEST(FontSynthesis, AlternatesBetweenCharacters)
{
    MorvelDocument document;
    // Hyphen 1, minus 2, slash 3 (no fraction slash), i 4, j 5, dotless i 6, dotless j 7.
    FontStructure* font = ParseFont(document, "Font (glyph_count = 8) {Glyph {} Glyph (index = 1) {} "
                                              "Glyph (index = 2) {} Glyph (index = 3) {} Glyph (index = 4) {} "
                                              "Glyph (index = 5) {} Glyph (index = 6) {} Glyph (index = 7) {} "
                                              "CharMap (char = 0x2D) {uint16 {1}} CharMap (char = 0x2212) {uint16 {2}} "
                                              "CharMap (char = 0x2F) {uint16 {3}} CharMap (char = 0x69) {uint16 {4, 5}} "
                                              "CharMap (char = 0x131) {uint16 {6}} CharMap (char = 0x237) {uint16 {7}}}");
    // CharMap values map consecutive code points from char, so 0x69 {4, 5} gives glyph 4 to i and
    // glyph 5 to the next code point, as the U+006A comment on glyph 7 below confirms.
    ASSERT_EQ(SynthesizeFontFeatures(font, &document, kSynthesizeAlternates), kResultOkay);
    EXPECT_EQ(AlternateOf(font, 1, 'hmin'), "2");
    // The slash gets a 'frac' Alternate only when a fraction slash is mapped, and this font maps
    // none.
    EXPECT_EQ(AlternateOf(font, 3, 'frac'), "none");
    EXPECT_EQ(AlternateOf(font, 4, 'dtls'), "6");
    EXPECT_EQ(AlternateOf(font, 5, 'dtls'), "7");
    // A second run finds the Alternates and adds none.
    ASSERT_EQ(SynthesizeFontFeatures(font, &document, kSynthesizeAlternates), kResultOkay);
    // Each glyph still has one Alternate, so a second run finds the existing one instead of adding
    // another.
    EXPECT_EQ(font->GetGlyph(1)->alternates.GetCount(), 1);
    EXPECT_EQ(font->GetGlyph(5)->alternates.GetCount(), 1);

    ASSERT_EQ(document.Resolve(), kResultOkay);
    std::string text = WriteMorvelText(document);
    // The written comment lists each code point the glyph stands for: its own mapping, then the
    // hyphen's code point with the feature tag.
    EXPECT_NE(text.find("Glyph (index = 2)\t\t// U+2212, U+002D.hmin"), std::string::npos) << text;
    EXPECT_NE(text.find("Glyph (index = 7)\t\t// U+0237, U+006A.dtls"), std::string::npos) << text;
}

// Ten digits of advances 0.5 and 0.55 as a font; digit k has glyph k + 1.
std::string DigitFont(const char* extraGlyph = "")
{
    // Glyph 0 is an empty glyph, so glyph_count 11 covers it and the ten digits.
    std::string text = "Font (glyph_count = 11) {Glyph {} ";
    for (int32_t k = 0; k < 10; ++k)
    {
        // Even k gets advance 0.5 and odd k gets 0.55; only digit 2 (glyph 3) has a Bearing, and
        // extraGlyph is inserted into digit 3 (glyph 4).
        text += "Glyph (index = " + std::to_string(k + 1) + ") {Advance {float {" + (k % 2 ? "0.55" : "0.5") +
                "}} " + (k == 2 ? "Bearing {float {0.0625, 0.5}} " : "") + (k == 3 ? extraGlyph : "") +
                "Rect {float[2] {{0.125, 0}, {0.375, 0.75}}}} ";
    }
    // One CharMap maps the ten consecutive code points from 0x30 to glyphs 1 to 10.
    return text + "CharMap (char = 0x30) {uint16 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}";
}

TEST(FontSynthesis, TabularDigitsGrowTheGlyphTable)
{
    MorvelDocument document;
    FontStructure* font = ParseFont(document, DigitFont());
    ASSERT_EQ(SynthesizeFontFeatures(font, &document, kSynthesizeTabularDigits), kResultOkay);
    // Ten tabular copies are appended after the existing 11 glyphs, as glyphs 11 to 20.
    ASSERT_EQ(font->glyphCount, 21u);
    // Half the difference between the widest and narrowest advance: (0.55 - 0.5) × 0.5 = 0.025,
    // the offset that centres a 0.5 digit in a 0.55 advance.
    const float shift = (0.55f - 0.5f) * 0.5f;
    for (uint32_t k = 0; k < 10; ++k)
    {
        const GlyphStructure* source = font->GetGlyph(k + 1);
        const GlyphStructure* copy = font->GetGlyph(11 + k);
        ASSERT_NE(copy, nullptr) << k;
        EXPECT_EQ(copy->index, 11 + k);
        EXPECT_EQ(AlternateOf(font, k + 1, 'tnum'), std::to_string(11 + k));
        // Every copy takes the widest advance, 0.55.
        EXPECT_EQ(copy->advance[0], 0.55f);
        // The copy's outline is the source's, centred in the larger advance.
        float dx = k % 2 ? 0.0f : shift;
        ASSERT_EQ(copy->curves.count, source->curves.count) << k;
        EXPECT_EQ(copy->bounds.min.x, source->bounds.min.x + dx) << k;
        EXPECT_EQ(copy->bounds.max.y, source->bounds.max.y) << k;
    }
    // Digit 2 has a left bearing of 0.0625: its outline sits there, its copy's a shift further.
    EXPECT_EQ(font->GetGlyph(3)->bounds.min.x, 0.0625f);
    // Glyph 13 is the copy of digit 2 (glyph 3): 0.0625 + 0.025.
    EXPECT_EQ(font->GetGlyph(13)->bounds.min.x, 0.0625f + shift);
    // The copy keeps the source's second bearing value of 0.5.
    EXPECT_EQ(font->GetGlyph(13)->bearing[1], 0.5f);

    // A second feature needs more than the table's spare entries: the table grows.
    const int32_t digits[10] = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39};
    // Ten more copies need entries 21 to 30, so the count becomes 31 and the table must grow past
    // its spare entries to hold them.
    ASSERT_EQ(SynthesizeEqualAdvanceGlyphs(font, 'pnum', 10, digits, &document), kResultOkay);
    EXPECT_EQ(font->glyphCount, 31u);
    EXPECT_GE(font->glyphTableSize, 31u);
    // The last new copy, glyph 30, is reachable after the growth and carries its own index.
    EXPECT_EQ(font->GetGlyph(30)->index, 30u);

    // The font with its copies resolves and reads back.
    ASSERT_EQ(document.Resolve(), kResultOkay);
    std::string text = WriteMorvelText(document);
    EXPECT_NE(text.find("Font (glyph_count = 31)"), std::string::npos);
    // A copy is written as a Component referring to its source, glyph 1, with a Translation, the
    // advance 0.55 and a zero Bearing.
    EXPECT_NE(text.find("\tGlyph (index = 11)\t\t// U+0030.tnum\n\t{\n\t\tAdvance {float {0.55, 0.0}}\n"
                        "\t\tBearing {float {0.0, 0.0}}\n\n\t\tComponent\n\t\t{\n\t\t\tuint32 {1}\n\n"
                        "\t\t\tTranslation {float[2] {{"),
              std::string::npos)
        << text;
    // Writing, parsing and writing again must give the same text.
    MorvelDocument again;
    ASSERT_EQ(again.ParseText(text.c_str()), kResultOkay);
    EXPECT_EQ(WriteMorvelText(again), text);
}

// A digit font that fails one condition is left untouched: all advances equal, a digit's code
// point mapped to glyph 0, or a digit that already has a 'tnum' Alternate.
TEST(FontSynthesis, EqualAdvancesNeedEveryDigitFreeAndUnequal)
{
    struct Case
    {
        std::string text;
    };
    std::string equal = DigitFont();
    // Replaces each 0.55 with 0.5; the shorter text holds no new 0.55, so the loop ends.
    for (size_t at = equal.find("0.55"); at != std::string::npos; at = equal.find("0.55"))
        equal.replace(at, 4, "0.5");
    std::string unmapped = DigitFont();
    // Turns the last CharMap entry 10 into 0, so code point 0x39 maps to glyph 0.
    unmapped.replace(unmapped.find("10}}"), 2, "0");
    // The third case puts an empty 'tnum' Alternate on digit 3 through extraGlyph.
    const Case cases[] = {{equal}, {unmapped}, {DigitFont("Alternate (feature = 'tnum') {} ")}};
    for (const Case& c : cases)
    {
        MorvelDocument document;
        FontStructure* font = ParseFont(document, c.text);
        std::string before = WriteMorvelText(document);
        ASSERT_EQ(SynthesizeFontFeatures(font, &document, kSynthesizeTabularDigits), kResultOkay);
        // No copy is added: the count stays 11 and the written text equals the text before the
        // run.
        EXPECT_EQ(font->glyphCount, 11u);
        EXPECT_EQ(WriteMorvelText(document), before);
    }
}

TEST(FontSynthesis, LigatureCarets)
{
    struct Case
    {
        const char* firstCodePoint; // of glyph 1
        const char* sequence;       // on glyph 1
        std::vector<float> carets;  // on glyph 4; empty: no Caret
    };
    // Glyph widths: 1 and 2 are 0.25 wide, 3 is 0.5 wide; the ligature 4 spans x 0 to 0.75.
    const float w = 0.75f;
    // Each caret is the running component width over the total, scaled to w. First: widths 0.25 +
    // 0.25, caret 0.25 / 0.5 × 0.75 = 0.375. Second: the Match {2, 3} is measured as 0.25, glyph
    // 2's width, so the total is 0.75 and carets fall at 0.25 and 0.5. Third: widths 0.25 + 0.5,
    // measured from the right, 0.75 − 0.25 = 0.5. The last three have two Rules, a two-glyph Match
    // or a 'ccmp' feature, none with kind 'rall', and get no Caret.
    const Case cases[] = {
        {"0x66", "Sequence (feature = 'liga') {Match {uint32 {2}} Rule (kind = 'rall') {uint32 {4}}}",
         {0.0f + 0.25f * w * (1.0f / 0.5f)}},
        {"0x66", "Sequence (feature = 'dlig') {Match {uint32 {1}} Match {uint32 {2, 3}} Match {uint32 {2}} "
                 "Rule (kind = 'rall') {uint32 {4}}}",
         {0.25f * w * (1.0f / 0.75f), 0.5f * w * (1.0f / 0.75f)}},
        // Right to left from the first glyph's code point: the carets count from the right.
        {"0x5D0", "Sequence (feature = 'rlig') {Match {uint32 {3}} Rule (kind = 'rall') {uint32 {4}}}",
         {0.75f - 0.25f * w * (1.0f / 0.75f)}},
        {"0x66", "Sequence (feature = 'liga') {Match {uint32 {2}} Rule {uint32 {4}} Rule {uint32 {3}}}", {}},
        {"0x66", "Sequence (feature = 'liga') {Match {uint32 {2, 3}} Rule {uint32 {4}}}", {}},
        {"0x66", "Sequence (feature = 'ccmp') {Match {uint32 {2}} Rule {uint32 {4}}}", {}},
    };
    for (const Case& c : cases)
    {
        // Glyph 2's Rect starts at x 1, yet only its width enters the carets; the CharMap only
        // sets glyph 1's code point and with it the direction.
        std::string text = std::string("Font (glyph_count = 5) {Glyph {} ") +
                           "Glyph (index = 1) {Rect {float[2] {{0, 0}, {0.25, 1}}} " + c.sequence + "} " +
                           "Glyph (index = 2) {Rect {float[2] {{1, 0}, {1.25, 1}}}} " +
                           "Glyph (index = 3) {Rect {float[2] {{0, 0}, {0.5, 1}}}} " +
                           "Glyph (index = 4) {Rect {float[2] {{0, 0}, {0.75, 1}}}} " +
                           "CharMap (char = " + c.firstCodePoint + ") {uint16 {1}}}";
        MorvelDocument document;
        FontStructure* font = ParseFont(document, text);
        ASSERT_EQ(SynthesizeFontFeatures(font, &document, kSynthesizeLigatureCarets), kResultOkay);
        const GlyphStructure* ligature = font->GetGlyph(4);
        if (c.carets.empty())
        {
            EXPECT_EQ(ligature->caret, nullptr) << c.sequence;
            continue;
        }
        ASSERT_NE(ligature->caret, nullptr) << c.sequence;
        const float* positions = nullptr;
        // GetPositions returns the count and points positions at the values.
        ASSERT_EQ(ligature->caret->GetPositions(&positions), int32_t(c.carets.size())) << c.sequence;
        for (size_t i = 0; i < c.carets.size(); ++i)
            EXPECT_EQ(positions[i], c.carets[i]) << c.sequence << " caret " << i;
        // A ligature that has a Caret keeps it.
        ASSERT_EQ(SynthesizeFontFeatures(font, &document, kSynthesizeLigatureCarets), kResultOkay);
        // First and last Caret children are the same node, so the second run added no second
        // Caret.
        EXPECT_EQ(ligature->FindLastChildOfType('cart'), ligature->FindFirstChildOfType('cart'));
        ASSERT_EQ(document.Resolve(), kResultOkay);
        EXPECT_NE(WriteMorvelText(document).find("\t\tCaret {float {"), std::string::npos);
    }
}

} // namespace
} // namespace Vorn
