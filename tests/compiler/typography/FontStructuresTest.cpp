/*
 * Runs the font structures of the Morvel text format through parse, resolve and write cycles. The
 * tests check the exact written text, resolve error codes with their reported lines, and the
 * values that resolving derives. ParseText also resolves, as the resolve codes it returns in
 * ResolveErrors show; ParseTextOnly does not resolve. Each test finds the FontStructure,
 * EmojiStructure, AlternateStructure or SequenceStructure it needs by four-character type code and
 * reads their fields. Round-trip tests write a document, parse the output again and require the
 * same text. Later calls such as Resolve, ShiftGlyphIndices, AddFontMetricPair and SetFontScale
 * act on an already resolved document and are checked by writing or resolving again.
 */
#include "compiler/morvel/MorvelTestSupport.h"

#include "compiler/typography/AlternateStructures.h"
#include "compiler/typography/ColorGlyphStructures.h"
#include "compiler/typography/FontMetricStructures.h"
#include "compiler/typography/FontStructure.h"
#include "compiler/typography/GlyphStructure.h"
#include "compiler/typography/SubstitutionStructures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// Each written document starts with this header, so the expected texts in the tables leave it out
// and are compared after it is put in front of them.
const char kHeader[] = "// Morvel\n\n";

// The cast assumes FindStructure returns a structure of the 'font' type. Only
// MetricsAndDerivedHeights checks the result for null; the other tests rely on their source text
// holding a Font.
FontStructure* FirstFont(MorvelDocument& document)
{
    return static_cast<FontStructure*>(FindStructure(document, 'font'));
}

// Each font structure read, resolved and written back: identifier, properties, data, the
// empty lines each class asks for, and the comment after each Glyph head.
TEST(FontStructures, ReadResolveWrite)
{
    // Pairs a source text with the body the writer must produce after the header: tab indentation,
    // one-line forms for small data, empty lines between structure classes, and a trailing comment
    // on each Glyph head naming what reaches that glyph.
    struct Case
    {
        const char* text;
        const char* written;
    };
    // A CharMap run maps consecutive code points to consecutive glyphs: (char 0x41, run 1) {1}
    // gives U+0041 to glyph 1 and U+0042 to glyph 2. A longer list does the same: 0x66 {1, 0, 0,
    // 2} gives U+0066 to glyph 1 and U+0069 to glyph 2, and the zeros add no name. A glyph that
    // nothing reaches is named by its index, as <0>. Code points are written with four hex digits,
    // or eight above 0xFFFF. An Anchor given two points is written with only the first. A Rule
    // without a kind is written with kind = 0.
    const Case cases[] = {
        // Per-glyph metrics; an Advance pair written flat; a Caret after a Bearing gets an empty line.
        {"Font (glyph_count = 2) {Name {string {\"Test\"}} Glyph (index = 0) {} "
         "Glyph (index = 1) {Advance {float[2] {{0.5, 1.25}}} Bearing {float {0.25}} Caret {float {0.125, 0.375}}}}",
         "Font (glyph_count = 2)\n{\n\tName {string {\"Test\"}}\n\n"
         "\tGlyph (index = 0)\t\t// <0>\n\t{\n\t}\n\n"
         "\tGlyph (index = 1)\t\t// <1>\n\t{\n\t\tAdvance {float {0.5, 1.25}}\n\t\tBearing {float {0.25}}\n\n"
         "\t\tCaret {float {0.125, 0.375}}\n\t}\n}\n"},
        // Metrics on consecutive lines; CharMaps after an empty line; the comments name the code points.
        {"Font (glyph_count = 3) {Metric (key = \"ascent\") {float {0.75}} "
         "Metric (key = \"sub_scale\") {float[2] {{0.5, 0.5}}} Metric (key = \"weight_class\") {uint32 {700}} "
         "Metric (key = \"width_class\") {uint32 {0x80000000}} "
         "Glyph (index = 0) {} Glyph (index = 1) {} Glyph (index = 2) {} "
         "CharMap (char = 0x41, run = 1) {uint16 {1}} CharMap (char = 0x1F600) {uint32 {2}} "
         "CharMap (char = 0x61) {uint16 {2}}}",
         "Font (glyph_count = 3)\n{\n"
         "\tMetric (key = \"ascent\") {float {0.75}}\n"
         "\tMetric (key = \"sub_scale\") {float[2] {{0.5, 0.5}}}\n"
         "\tMetric (key = \"weight_class\") {uint32 {700}}\n"
         "\tMetric (key = \"width_class\") {uint32 {-2147483648}}\n\n"
         "\tGlyph (index = 0)\t\t// <0>\n\t{\n\t}\n\n"
         "\tGlyph (index = 1)\t\t// U+0041\n\t{\n\t}\n\n"
         "\tGlyph (index = 2)\t\t// U+0042, U+0061, U+01F600\n\t{\n\t}\n\n"
         "\tCharMap (char = 0x0041, run = 1)\n\t{\n\t\tuint16 {1}\n\t}\n\n"
         "\tCharMap (char = 0x0001F600)\n\t{\n\t\tuint32 {2}\n\t}\n\n"
         "\tCharMap (char = 0x0061)\n\t{\n\t\tuint16 {2}\n\t}\n}\n"},
        // Relations: their forms, and the comments of the glyphs they name.
        {"Font (glyph_count = 4) {Glyph (index = 0) {} "
         "Glyph (index = 1) {Kern (vertical) {uint32 {2} float {-0.5}} Kern {} "
         "Sequence (feature = 'liga') {uint32 {9} Match {uint32 {2}} Rule (kind = 'rall') {uint32 {3}}} "
         "Alternate (feature = 'salt') {uint32 {2, 3}} Alternate (feature = 'ss01') {} "
         "Anchor (base, index = 2) {float[2] {{0.5, 0.75}}} Anchor (index = 3) {float[2] {{1.5, -2}, {3, 4}}} "
         "Decompose {uint32 {2, 3}}} "
         "Glyph (index = 2) {} Glyph (index = 3) {Advance {float {1}} Decompose {uint32 {0}}} "
         "CharMap (char = 0x66) {uint16 {1, 0, 0, 2}}}",
         "Font (glyph_count = 4)\n{\n"
         "\tGlyph (index = 0)\t\t// ({U+0066 # U+0069}.liga, U+0066.salt[1], U+0066->[1])->[0]\n\t{\n\t}\n\n"
         "\tGlyph (index = 1)\t\t// U+0066\n\t{\n"
         "\t\tKern (vertical)\n\t\t{\n\t\t\tuint32 {2}\n\t\t\tfloat {-0.5}\n\t\t}\n\n"
         "\t\tKern\n\t\t{\n\t\t}\n\n"
         "\t\tSequence (feature = 'liga')\n\t\t{\n\t\t\tMatch {uint32 {2}}\n\t\t\tRule (kind = 'rall') {uint32 {3}}\n\t\t}\n\n"
         "\t\tAlternate (feature = 'salt') {uint32 {2, 3}}\n"
         "\t\tAlternate (feature = 'ss01') {}\n\n"
         "\t\tAnchor (base, index = 2) {float[2] {{0.5, 0.75}}}\n"
         "\t\tAnchor (index = 3) {float[2] {{1.5, -2.0}}}\n\n"
         "\t\tDecompose {uint32 {2, 3}}\n\t}\n\n"
         "\tGlyph (index = 2)\t\t// U+0069, U+0066.salt[0], U+0066->[0]\n\t{\n\t}\n\n"
         "\tGlyph (index = 3)\t\t// {U+0066 # (U+0069, U+0066.salt[0], U+0066->[0])}.liga, U+0066.salt[1], "
         "U+0066->[1]\n\t{\n\t\tAdvance {float {1.0}}\n\t\tDecompose {uint32 {0}}\n\t}\n\n"
         "\tCharMap (char = 0x0066)\n\t{\n\t\tuint16 {1, 0, 0, 2}\n\t}\n}\n"},
        // Match and Rule forms; a one-glyph Alternate; a Sequence of two Rules.
        {"Font (glyph_count = 3) {Glyph (index = 0) {} Glyph (index = 1) {"
         "Sequence (feature = 'calt') {Match (kind = 'bkwd') {uint32 {1, 2}} Match (kind = 7) {uint32 {0}} "
         "Rule (kind = 'sbst') {uint32[2] {{0, 2}, {1, 2}}} Rule {uint32 {1}}} Alternate (feature = 0) {uint32 {2}}} "
         "Glyph (index = 2) {}}",
         "Font (glyph_count = 3)\n{\n"
         "\tGlyph (index = 0)\t\t// <0>\n\t{\n\t}\n\n"
         "\tGlyph (index = 1)\t\t// {{<1> # <0>}.calt[1] # <0>}.calt[1]\n\t{\n"
         "\t\tSequence (feature = 'calt')\n\t\t{\n"
         "\t\t\tMatch (kind = 'bkwd') {uint32 {1, 2}}\n\t\t\tMatch (kind = 7) {uint32 {0}}\n"
         "\t\t\tRule (kind = 'sbst') {uint32[2] {{0, 2}, {1, 2}}}\n\t\t\tRule (kind = 0) {uint32 {1}}\n\t\t}\n\n"
         "\t\tAlternate (feature = 0) {uint32 {2}}\n\t}\n\n"
         "\tGlyph (index = 2)\t\t// {{<1> # <0>}.calt[1] # <0>}.calt[0], {<1> # <0>}.calt[1].????\n\t{\n\t}\n}\n"},
        // Colour glyphs: Emoji with its Component and Paint; a placed Component.
        {"Font (glyph_count = 4) {Glyph (index = 0) {} Glyph (index = 1) {} Glyph (index = 2) {} "
         "Glyph (index = 3) {Emoji {Component {uint32 {1, 2} Color {uint8[4] {{255, 0, 0, 255}, {0, 0, 255, 128}}}} "
         "Paint {uint32 {1} Color {float[3] {{1, 1, 1}}} Translation {float[2] {{0.25, 0}}}}} "
         "Component {uint32 {} Scale {float[2] {{2, 2}}}}}}",
         "Font (glyph_count = 4)\n{\n"
         "\tGlyph (index = 0)\t\t// <0>\n\t{\n\t}\n\n"
         "\tGlyph (index = 1)\t\t// <3>:0\n\t{\n\t}\n\n"
         "\tGlyph (index = 2)\t\t// <3>:1\n\t{\n\t}\n\n"
         "\tGlyph (index = 3)\t\t// <3>\n\t{\n"
         "\t\tEmoji\n\t\t{\n"
         "\t\t\tComponent\n\t\t\t{\n\t\t\t\tuint32 {1, 2}\n"
         "\t\t\t\tColor {uint8[4] {{255, 0, 0, 255}, {0, 0, 255, 128}}}\n\t\t\t}\n\n"
         "\t\t\tPaint\n\t\t\t{\n\t\t\t\tuint32 {1}\n\n\t\t\t\tColor {float[3] {{1.0, 1.0, 1.0}}}\n\n"
         "\t\t\t\tTranslation {float[2] {{0.25, 0.0}}}\n\t\t\t}\n\t\t}\n\n"
         "\t\tComponent\n\t\t{\n\t\t\tuint32 {}\n\n\t\t\tScale {float[2] {{2.0, 2.0}}}\n\t\t}\n\t}\n}\n"},
        // A Font without glyphs; a Font after another structure.
        {"Group {} Font {}", "Group\n{\n}\n\nFont\n{\n}\n"},
    };
    // Each case is checked three times: the first write, a write after parsing that output, and a
    // write after a second Resolve on the first document.
    for (const Case& c : cases)
    {
        MorvelDocument document;
        // errorLine is streamed on failure, so a broken case points at the source line that was
        // refused.
        ASSERT_EQ(document.ParseText(c.text), kResultOkay) << c.text << "\nline " << document.errorLine;
        std::string written = WriteMorvelText(document);
        EXPECT_EQ(written, std::string(kHeader) + c.written) << c.text;

        // Read back: the same text (a Sequence's data and an Advance's pair shape are not kept).
        MorvelDocument again;
        // Parsing the writer's own output must succeed and give identical text. This holds even
        // though the Sequence's uint32 {9} and the float[2] shape of an Advance were lost in the
        // first write, because neither appears in the written text.
        ASSERT_EQ(again.ParseText(written.c_str()), kResultOkay) << written;
        EXPECT_EQ(WriteMorvelText(again), written);

        // Resolving again rebuilds the same tables, lists, code points and links.
        ASSERT_EQ(document.Resolve(), kResultOkay);
        EXPECT_EQ(WriteMorvelText(document), written);
    }
}

// The code and the line of the structure that refused its data.
TEST(FontStructures, ResolveErrors)
{
    // errorLine must equal the line of the source text on which the refusing structure starts,
    // counting the first line as 1.
    struct Case
    {
        const char* text;
        ResultCode code;
        int32_t line;
    };
    const Case cases[] = {
        // Font and Glyph.
        {"Font (glyph_count = 2)\n{\nGlyph (index = 0) {}\n}", kResultMissingGlyph, 1},
        {"Font (glyph_count = 4000000000) {Glyph {}}", kResultMissingGlyph, 1},
        {"Font (glyph_count = 2)\n{\nGlyph (index = 0) {}\nGlyph (index = 0) {}\n}", kResultMissingGlyph, 1},
        {"Font (glyph_count = 2)\n{\nGlyph (index = 0) {}\nGlyph (index = 2) {}\n}", kResultInvalidGlyphIndex, 4},
        {"Font\n{\nGlyph {}\n}", kResultInvalidGlyphIndex, 3},
        {"Font (glyph_count = 1) {Glyph {}\nScale {float[2] {{2, 2}}}\nScale {float[2] {{2, 2}}}}",
         kResultExtraStructure, 1},
        {"Font (glyph_count = 1) {Glyph {} Scale (kind = \"x\") {float {2}}}", kResultInvalidScaleKind, 1},
        {"Font (glyph_count = 1) {Glyph\n{\nCaret {} Caret {}\n}}", kResultExtraStructure, 1},
        {"Font (glyph_count = 1) {Glyph\n{\nEmoji {} Emoji {}\n}}", kResultExtraStructure, 1},
        // Metrics.
        {"Font {\nMetric (key = \"ascent\") {}}", kResultMissingStructure, 2},
        {"Font {\nMetric (key = \"ascent\") {float {1} float {2}}}", kResultExtraStructure, 2},
        {"Font {\nMetric (key = \"ascent\") {float {0.8, 0.9}}}", kResultInvalidDataFormat, 2},
        {"Font {\nMetric (key = \"ascent\") {float {}}}", kResultInvalidDataFormat, 2},
        {"Font {\nMetric (key = \"sub_scale\") {float[2] {{1, 2}, {3, 4}}}}", kResultInvalidDataFormat, 2},
        {"Font {\nMetric (key = \"weight_class\") {uint32 {1, 2}}}", kResultInvalidDataFormat, 2},
        // CharMaps.
        {"Font (glyph_count = 2) {Glyph {} Glyph (index = 1) {}\nCharMap (char = 0x41) {uint16 {}}}",
         kResultInvalidCharacterSpan, 2},
        {"Font (glyph_count = 2) {Glyph {} Glyph (index = 1) {}\nCharMap (char = 0x10FFFF, run = 1) {uint16 {1}}}",
         kResultInvalidCharacterSpan, 2},
        {"Font (glyph_count = 2) {Glyph {} Glyph (index = 1) {}\nCharMap (char = 0x41) {uint32 {2}}}",
         kResultInvalidGlyphIndex, 2},
        {"Font (glyph_count = 2) {Glyph {} Glyph (index = 1) {}\nCharMap (char = 0x41, run = 1) {uint16 {1}}}",
         kResultInvalidGlyphIndex, 2},
        {"Font (glyph_count = 2) {Glyph {} Glyph (index = 1) {}\nCharMap (char = 0x41, run = 4294967295) {uint16 {1}}}",
         kResultInvalidCharacterSpan, 2},
        // Per-glyph metrics.
        {"Font (glyph_count = 1) {Glyph {\nAdvance {}}}", kResultMissingStructure, 2},
        {"Font (glyph_count = 1) {Glyph {\nBearing {float {1} float {2}}}}", kResultExtraStructure, 2},
        {"Font (glyph_count = 1) {Glyph {\nAdvance {float {1, 2, 3}}}}", kResultInvalidDataFormat, 2},
        // Glyph indices of every relation, checked against the glyph count.
        {"Font (glyph_count = 1) {Glyph {\nKern {uint32 {1} float {0.5}}}}", kResultInvalidGlyphIndex, 2},
        {"Font (glyph_count = 1) {Glyph {Sequence {\nMatch {uint32 {}}}}}", kResultInvalidDataFormat, 2},
        {"Font (glyph_count = 1) {Glyph {Sequence {\nMatch {uint32 {0} uint32 {0}}}}}", kResultExtraStructure, 2},
        {"Font (glyph_count = 1) {Glyph {Sequence {\nRule {}}}}", kResultMissingStructure, 2},
        {"Font (glyph_count = 1) {Glyph {Sequence {\nMatch {uint32 {0, 1}}}}}", kResultInvalidGlyphIndex, 2},
        {"Font (glyph_count = 1) {Glyph {Sequence {\nRule (kind = 'sbst') {uint32[2] {{0, 1}}}}}}",
         kResultInvalidGlyphIndex, 2},
        {"Font (glyph_count = 1) {Glyph {\nAlternate {uint32 {0, 7}}}}", kResultInvalidGlyphIndex, 2},
        {"Font (glyph_count = 1) {Glyph {\nComponent {uint32 {1}}}}", kResultInvalidGlyphIndex, 2},
        {"Font (glyph_count = 1) {Glyph {\nComponent {}}}", kResultMissingStructure, 2},
        {"Font (glyph_count = 1) {Glyph {\nComponent {uint32 {0} uint32 {0}}}}", kResultExtraStructure, 2},
        {"Font (glyph_count = 1) {Glyph {\nComponent {uint32 {0} Color {float[3] {{1, 0, 0}, {0, 1, 0}}}}}}",
         kResultColorCountMismatch, 2},
        {"Font (glyph_count = 1) {Glyph {\nComponent {uint32 {0} Color {float[3] {{1, 0, 0}}} "
         "Color {float[3] {{1, 0, 0}}}}}}",
         kResultExtraStructure, 2},
        {"Font (glyph_count = 1) {Glyph {Emoji {\nComponent {uint32 {0}}}}}", kResultMissingStructure, 1},
        {"Font (glyph_count = 1) {Glyph {Emoji {Component {\nuint32 {5} Color {float[3] {{1, 0, 0}}}}}}}",
         kResultInvalidGlyphIndex, 1},
    };
    // No separate Resolve call is made, because ParseText returns the resolve code itself.
    // errorLine is checked with its own EXPECT, so a wrong code and a wrong line are both
    // reported.
    for (const Case& c : cases)
    {
        MorvelDocument document;
        EXPECT_EQ(document.ParseText(c.text), c.code) << c.text;
        EXPECT_EQ(document.errorLine, c.line) << c.text;
    }

    // Children a Font structure does not take stop the parse.
    const char* refused[] = {
        "Font {Line {}}",
        "Font {Glyph {uint32 {1}}}",
        "Font {Metric {float[3] {{1, 2, 3}}}}",
        "Font {Metric {uint32[2] {{1, 2}}}}",
        "Font {CharMap {float {1}}}",
        "Font {Glyph {Advance {uint32 {1}}}}",
        "Font {Glyph {Kern {uint16 {1}}}}",
        "Font {Glyph {Anchor {float {1}}}}",
        "Font {Glyph {Alternate {Match {}}}}",
        "Font {Glyph {Sequence {Kern {}}}}",
        "Font {Glyph {Component {Glyph {}}}}",
        "Font {Glyph {Emoji {Emoji {}}}}",
        "Glyph {}",
    };
    // These fail during parsing with kResultInvalidStructure. Each has a child the parent does not
    // take, data of the wrong type or shape (Metric float[3] or uint32[2], CharMap float, Advance
    // uint32, Kern uint16, Anchor float), or a Glyph outside any Font.
    for (const char* text : refused)
    {
        MorvelDocument document;
        EXPECT_EQ(document.ParseText(text), kResultInvalidStructure) << text;
    }
}

// Metric keys reach their fields; FinishFont derives the heights and the typographic trio.
TEST(FontStructures, MetricsAndDerivedHeights)
{
    MorvelDocument document;
    // ascent is given twice and the later 0.875 is kept. The unknown key is accepted without an
    // error. CharMap 0x78 ('x') maps to glyph 2 and 0x3D ('=') maps to glyph 1. No code point maps
    // to 'H'.
    ASSERT_EQ(document.ParseText("Font (glyph_count = 4)\n{\n"
                                 "Metric (key = \"descent\") {float {-0.25}}\n"
                                 "Metric (key = \"ascent\") {float {0.5}}\n"
                                 "Metric (key = \"ascent\") {float {0.875}}\n"
                                 "Metric (key = \"line_gap\") {float {0.125}}\n"
                                 "Metric (key = \"typo_descent\") {float {-3}}\n"
                                 "Metric (key = \"ex_height\") {float {-0.0}}\n"
                                 "Metric (key = \"math_axis_height\") {float {0x7FC00000}}\n"
                                 "Metric (key = \"super_offset\") {float[2] {{0.5, 0.25}}}\n"
                                 "Metric (key = \"sub_scale\") {float {0.5}}\n"
                                 "Metric (key = \"width_class\") {uint32 {5}}\n"
                                 "Metric (key = \"unknown\") {float {9}}\n"
                                 "Glyph (index = 0) {Rect {float[2] {{0, -1}, {1, 2}}}}\n"
                                 "Glyph (index = 1) {Rect {float[2] {{0, 0}, {0.5, 0.75}}}}\n"
                                 "Glyph (index = 2) {Rect {float[2] {{0, 0}, {0.5, 0.5}}}}\n"
                                 "Glyph (index = 3) {}\n"
                                 "CharMap (char = 0x78) {uint16 {2}}\n"
                                 "CharMap (char = 0x3D) {uint16 {1}}\n"
                                 "}"),
              kResultOkay);
    const FontStructure* font = FirstFont(document);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->ascent, 0.875f);
    EXPECT_EQ(font->descent, -0.25f);
    EXPECT_EQ(font->lineGap, 0.125f);
    // typo_ascent 0: the whole trio comes from ascent, descent and line gap.
    EXPECT_EQ(font->typoAscent, 0.875f);
    // The typo_descent of -3 in the source is replaced as well, because a zero typo_ascent makes
    // all three typographic values come from ascent, descent and line gap.
    EXPECT_EQ(font->typoDescent, -0.25f);
    EXPECT_EQ(font->typoLineGap, 0.125f);
    // No "H": glyph 0 stands in. -0.0 counts as unset; a NaN stays.
    EXPECT_EQ(font->capHeight, 2.0f);
    EXPECT_EQ(font->exHeight, 0.5f);
    // A NaN is the only float that compares unequal to itself, so EXPECT_NE on the same field
    // confirms the metric kept its NaN.
    EXPECT_NE(font->mathAxisHeight, font->mathAxisHeight);
    // super_offset takes a float[2] pair and fills both elements in order: 0.5, then 0.25.
    EXPECT_EQ(font->superOffset[0], 0.5f);
    EXPECT_EQ(font->superOffset[1], 0.25f);
    EXPECT_EQ(font->subScale[0], 0.65f);
    EXPECT_EQ(font->widthClass, 5u);
    EXPECT_EQ(font->underPosition, -0.1f);
    EXPECT_EQ(font->strikePosition, 0.1746f);
    // Resolving links the font into the document's font list. As the only font, it is at the head
    // of that list.
    EXPECT_EQ(&font->fontLink, document.fontList.first);
    // The returned table is indexed by the code point itself, so entry 0x3D holds glyph 1 from the
    // CharMap. It is null here for the unmapped 0x3E, for -1, and for 0x110000, one past the last
    // Unicode code point.
    ASSERT_NE(FindGlyphForCodePoint(font, 0x3D), nullptr);
    EXPECT_EQ(FindGlyphForCodePoint(font, 0x3D)[0x3D], 1);
    EXPECT_EQ(FindGlyphForCodePoint(font, 0x3E), nullptr);
    EXPECT_EQ(FindGlyphForCodePoint(font, -1), nullptr);
    EXPECT_EQ(FindGlyphForCodePoint(font, 0x110000), nullptr);

    // The axis height from "=" is the middle of its bounds.
    MorvelDocument axis;
    // Glyph 1 is mapped to '=' and its Rect spans y 0.25 to 0.5, so the derived axis height is
    // (0.25 + 0.5) / 2 = 0.375.
    ASSERT_EQ(axis.ParseText("Font (glyph_count = 2) {Glyph {} Glyph (index = 1) {Rect {float[2] {{0, 0.25}, {1, "
                             "0.5}}}} CharMap (char = 0x3D) {uint16 {1}}}"),
              kResultOkay);
    EXPECT_EQ(FirstFont(axis)->mathAxisHeight, 0.375f);
    EXPECT_EQ(FirstFont(axis)->capHeight, 0.0f); // glyph 0 has no curves: all-zero bounds

    // U+1D4C1 takes the glyph of U+2113 when U+1D4C0 is mapped and it is not.
    const char* script = "Font (glyph_count = 3) {Glyph {} Glyph (index = 1) {} Glyph (index = 2) {} "
                         "CharMap (char = 0x1D4C0) {uint16 {1}} CharMap (char = 0x2113) {uint16 {%d}}}";
    // U+1D4C0 maps to glyph 1 in both runs. With ell 2, U+2113 maps to glyph 2 and U+1D4C1 also
    // gets 2. With ell 0, U+2113 is unmapped and U+1D4C1 stays 0.
    for (int ell : {2, 0})
    {
        char text[256];
        // The %d in script is replaced by a one-digit glyph number, which keeps the text well
        // within the 256-byte buffer.
        std::snprintf(text, sizeof(text), script, ell);
        MorvelDocument document2;
        ASSERT_EQ(document2.ParseText(text), kResultOkay);
        EXPECT_EQ(FirstFont(document2)->characterTable[0x1D4C1], ell);
    }
}

// A Scale child sets the font's scale; SetFontScale and AddFontMetricPair build the same.
TEST(FontStructures, ScaleAndProgrammedMetrics)
{
    MorvelDocument document;
    // The Scale pair {2, 3} gives scaleX 2 and scaleY 3, and inverseScaleX is 1 / 2 = 0.5. The
    // Name, Metric and Message children show how other classes are ordered around a Metric that is
    // added later.
    ASSERT_EQ(document.ParseText("Font {Scale {float[2] {{2, 3}}} Name {string {\"n\"}} Metric (key = \"ascent\") "
                                 "{float {1}} Message (kind = \"k\") {string {\"m\"}}}"),
              kResultOkay);
    FontStructure* font = FirstFont(document);
    EXPECT_EQ(font->scaleX, 2.0f);
    EXPECT_EQ(font->scaleY, 3.0f);
    EXPECT_EQ(font->inverseScaleX, 0.5f);

    // AddFontMetricPair takes both floats as raw bit patterns. Resolve runs before subOffset is
    // read. The written text shows the new Metric as a float[2] pair, placed after the existing
    // Metric and before the Message.
    AddFontMetricPair(font, "sub_offset", 0x3F000000, 0xBE000000); // 0.5, -0.125
    ASSERT_EQ(document.Resolve(), kResultOkay);
    EXPECT_EQ(font->subOffset[0], 0.5f);
    EXPECT_EQ(font->subOffset[1], -0.125f);
    EXPECT_EQ(WriteMorvelText(document), std::string(kHeader) +
                                             "Font\n{\n\tScale {float[2] {{2.0, 3.0}}}\n\n\tName {string {\"n\"}}\n\n"
                                             "\tMetric (key = \"ascent\") {float {1.0}}\n"
                                             "\tMetric (key = \"sub_offset\") {float[2] {{0.5, -0.125}}}\n\n"
                                             "\tMessage (kind = \"k\") {string {\"m\"}}\n}\n");

    MorvelDocument plain;
    ASSERT_EQ(plain.ParseText("Font {}"), kResultOkay);
    FontStructure* scaled = FirstFont(plain);
    AddFontMetricPair(scaled, "super_scale", 0x3F800000, 0x3F800000);
    // A single value sets both axes: inverseScaleX reads 0.25 right away, and scaleY reads 4 after
    // Resolve.
    SetFontScale(scaled, 4.0f);
    EXPECT_EQ(scaled->inverseScaleX, 0.25f);
    ASSERT_EQ(plain.Resolve(), kResultOkay);
    EXPECT_EQ(scaled->scaleY, 4.0f);
    EXPECT_EQ(scaled->superScale[1], 1.0f);
    // A second SetFontScale on the same font makes the next Resolve return kResultExtraStructure.
    // This is the same code ResolveErrors expects for a Font with two Scale children.
    SetFontScale(scaled, 2.0f);
    EXPECT_EQ(plain.Resolve(), kResultExtraStructure);
}

// CharMap lists: one line up to 32 uint16 or 31 uint32 values, else 32 values a line.
TEST(FontStructures, CharMapListForms)
{
    struct Case
    {
        const char* type;
        int32_t count;
        bool oneLine;
    };
    // These cases sit on the boundaries. 32 uint16 values fit on one line and 33 do not; 31 uint32
    // values fit and 32 do not. 70 uint16 values spread over lines of 32, 32 and 6.
    const Case cases[] = {{"uint16", 32, true}, {"uint16", 33, false}, {"uint32", 31, true},
                          {"uint32", 32, false}, {"uint16", 70, false}};
    for (const Case& c : cases)
    {
        std::string list;
        std::string lines;
        // Builds the same values twice. list is the one-line form. lines is the block form, with
        // three tabs of indent and a line break before each value whose index is a multiple of 32,
        // so index 32 starts the second line.
        for (int32_t i = 0; i < c.count; ++i)
        {
            std::string value = std::to_string(i % 3);
            list += (i ? ", " : "") + value;
            lines += i == 0 ? "\t\t\t" : i % 32 == 0 ? ",\n\t\t\t" : ", ";
            lines += value;
        }
        // The CharMap starts at 0x10000, which the writer pads to eight hex digits. The values 0
        // to 2 stay within the three glyphs.
        std::string text = "Font (glyph_count = 3) {Glyph {} Glyph (index = 1) {} Glyph (index = 2) {} "
                           "CharMap (char = 0x10000) {" +
                           std::string(c.type) + " {" + list + "}}}";
        MorvelDocument document;
        ASSERT_EQ(document.ParseText(text.c_str()), kResultOkay) << text;
        std::string written = WriteMorvelText(document);
        std::string expected = "\tCharMap (char = 0x00010000)\n\t{\n\t\t" + std::string(c.type) +
                               (c.oneLine ? " {" + list + "}\n" : "\n\t\t{\n" + lines + "\n\t\t}\n") + "\t}\n}\n";
        // Only the tail of the written text is compared, from the CharMap head to the closing
        // brace, so the Glyph heads before it need not be spelled out.
        EXPECT_EQ(written.substr(written.size() - expected.size()), expected) << c.type << " " << c.count;
        MorvelDocument again;
        ASSERT_EQ(again.ParseText(written.c_str()), kResultOkay);
        EXPECT_EQ(WriteMorvelText(again), written);
    }
}

// Shifting moves every stored glyph index and nothing else.
TEST(FontStructures, ShiftGlyphIndices)
{
    MorvelDocument document;
    // The Kern holds two uint32 blocks. The Anchor's index 3 is accepted with only three glyphs,
    // so it is not a glyph index. The CharMaps are 0x41 {1, 2} and 0x61 {2}.
    ASSERT_EQ(document.ParseText("Font (glyph_count = 3) {Glyph {} Glyph (index = 1) {"
                                 "Kern {uint32 {2} float {0.5} uint32 {2}} "
                                 "Sequence (feature = 'calt') {Match (kind = 'bkwd') {uint32 {1, 2}} "
                                 "Rule (kind = 'sbst') {uint32[2] {{0, 2}, {1, 2}}}} "
                                 "Alternate {uint32 {1, 2}} Anchor (index = 3) {float[2] {{0, 0}}} "
                                 "Emoji {Component {uint32 {2} Color {float[3] {{1, 1, 1}}}}}} "
                                 "Glyph (index = 2) {} CharMap (char = 0x41) {uint16 {1, 2}} "
                                 "CharMap (char = 0x61) {uint16 {2}}}"),
              kResultOkay);
    FontStructure* font = FirstFont(document);
    // Promote one list past 16 bits: 0xFFFF + 1.
    static_cast<UInt16Node*>(font->FindLastChildOfType('cmap')->GetFirstChild())->values[0] = 0xFFFF;
    // Adds 1 to each glyph index: Glyph heads 0, 1, 2 become 1, 2, 3; the Kern's first uint32 goes
    // from 2 to 3; Match {1, 2} becomes {2, 3}; and in the Rule pairs only the second element
    // moves, from 2 to 3. The Kern's second uint32 and the Anchor index stay as they were.
    font->ShiftGlyphIndices(1);
    std::string written = WriteMorvelText(document);
    const char* expected[] = {
        "Glyph (index = 1)", "Glyph (index = 2)", "Glyph (index = 3)", "uint32 {3}\n\t\t\tfloat {0.5}\n\t\t\tuint32 {2}",
        "Match (kind = 'bkwd') {uint32 {2, 3}}", "Rule (kind = 'sbst') {uint32[2] {{0, 3}, {1, 3}}}",
        "Alternate (feature = 0) {uint32 {2, 3}}", "Anchor (index = 3)", "uint32 {3}\n\t\t\t\tColor",
        "CharMap (char = 0x0041)\n\t{\n\t\tuint16 {2, 3}", "CharMap (char = 0x0061)\n\t{\n\t\tuint32 {65536}",
    };
    for (const char* part : expected)
        EXPECT_NE(written.find(part), std::string::npos) << part << "\n" << written;
    const EmojiStructure* emoji = static_cast<const EmojiStructure*>(FindStructure(document, 'emoj'));
    // The Emoji's resolved layer list moves with its Component, from glyph 2 to glyph 3.
    EXPECT_EQ(emoji->layerGlyphs[0], 3u);

    // An unresolved Sequence has no lists yet, so it shifts nothing.
    MorvelDocument parsed;
    // ParseTextOnly builds the structures without resolving them, so the Match still reads 4 after
    // a shift of 10.
    ASSERT_EQ(parsed.ParseTextOnly("Font {Glyph {Sequence {Match {uint32 {4}}}}}"), kResultOkay);
    FirstFont(parsed)->ShiftGlyphIndices(10);
    EXPECT_NE(WriteMorvelText(parsed).find("Match {uint32 {4}}"), std::string::npos);
}

// A glyph's outline: its geometry (also in Groups) and, through its Components, the glyphs they
// name under the Component's transforms; each glyph only once along a chain of references.
TEST(FontStructures, GatherCurvesThroughComponents)
{
    // Glyph 1 draws a line and names glyphs 1 and 2. Glyph 2 has a Group line translated by (0,
    // 5), a Component back to glyph 1, and an Emoji line. Glyph 3 places glyph 2 with Translation
    // (10, 0) and Scale 2. Glyph 4 has a bearing of 0.5.
    MorvelDocument document;
    ASSERT_EQ(document.ParseText(
                  "Font (glyph_count = 5) {Glyph {} "
                  "Glyph (index = 1) {Line {float[2] {{0, 0}, {1, 0}}} Component {uint32 {1, 2}}} "
                  "Glyph (index = 2) {Group {Translation {float[2] {{0, 5}}} Line {float[2] {{0, 0}, {0, 1}}}} "
                  "Component {uint32 {1}} Emoji {Line {float[2] {{9, 9}, {8, 8}}}}} "
                  "Glyph (index = 3) {Component {uint32 {2} Translation {float[2] {{10, 0}}} Scale {float[2] {{2, 2}}}} "
                  "} "
                  "Glyph (index = 4) {Bearing {float {0.5}} Line {float[2] {{2, 0}, {3, 1}}}}}"),
              kResultOkay);
    const FontStructure* font = FirstFont(document);
    // Builds a straight segment as a quadratic whose control point equals its end point. This is
    // how lines appear among the gathered curves.
    auto curve = [](float x0, float y0, float x1, float y1) {
        return QuadraticBezier2{{x0, y0}, {x1, y1}, {x1, y1}};
    };
    struct Expected
    {
        uint32_t glyph;
        std::vector<QuadraticBezier2> curves;
        Box2 bounds;
    };
    // Glyph 2's Emoji line from (9, 9) to (8, 8) appears in no expected list, so geometry inside
    // an Emoji is not gathered. The Group's translation moves (0, 0)-(0, 1) to (0, 5)-(0, 6).
    // Glyph 4's line starts at x 2 and is moved by -1.5 so that it starts at 0.5.
    const Expected expected[] = {
        {0, {}, Box2(0, 0, 0, 0)},
        // Its own line, then glyph 2's line (glyph 2's Component back to 1 is skipped).
        {1, {curve(0, 0, 1, 0), curve(0, 5, 0, 6)}, Box2(0, 0, 1, 6)},
        {2, {curve(0, 5, 0, 6), curve(0, 0, 1, 0)}, Box2(0, 0, 1, 6)},
        // Translation (10, 0) times Scale 2: p -> 2p + (10, 0).
        {3, {curve(10, 10, 10, 12), curve(10, 0, 12, 0)}, Box2(10, 0, 12, 12)},
        // A left bearing of 0.5 moves the outline's leftmost point onto it.
        {4, {curve(0.5f, 0, 1.5f, 1)}, Box2(0.5f, 0, 1.5f, 1)},
    };
    for (const Expected& e : expected)
    {
        const GlyphStructure* glyph = font->GetGlyph(e.glyph);
        ASSERT_EQ(glyph->curves.count, int32_t(e.curves.size())) << e.glyph;
        for (size_t i = 0; i < e.curves.size(); ++i)
        {
            // memcmp compares bit patterns, so each float must match exactly, including the sign
            // of zero.
            EXPECT_EQ(std::memcmp(&glyph->curves[int32_t(i)], &e.curves[i], sizeof(QuadraticBezier2)), 0)
                << e.glyph << " curve " << i;
        }
        EXPECT_EQ(std::memcmp(&glyph->bounds, &e.bounds, sizeof(Box2)), 0) << e.glyph;
    }
}

// Bearings: a positive left bearing moves the outline onto it unless the shift is below 2^-12.
TEST(FontStructures, LeftBearingShift)
{
    struct Case
    {
        const char* bearing;
        float minX;
    };
    // The Path's smallest x is 0.1, at its control point. A bearing of 0.05 shifts the outline by
    // -0.05. 0.1000001 differs from 0.1 by less than 2^-12, so nothing moves. -0.05 and 0 are not
    // positive, so nothing moves. 0.1 already matches.
    const Case cases[] = {{"0.05", 0.05f}, {"0.1000001", 0.1f}, {"-0.05", 0.1f}, {"0", 0.1f}, {"0.1", 0.1f}};
    for (const Case& c : cases)
    {
        std::string text = "Font (glyph_count = 1) {Glyph {Bearing {float {" + std::string(c.bearing) +
                           "}} Path {float[2]* {M{0.2, 0}, Q{0.1, 1}, {0.3, 2}}}}}";
        MorvelDocument document;
        ASSERT_EQ(document.ParseText(text.c_str()), kResultOkay) << text;
        const GlyphStructure* glyph = FirstFont(document)->GetGlyph(0);
        ASSERT_GE(glyph->curves.count, 1);
        // Worked example for bearing 0.05: the shift is -0.05, so the control x goes from 0.1 to
        // 0.05 and the start x goes from 0.2 to 0.15.
        float shift = c.minX - 0.1f;
        EXPECT_EQ(glyph->curves[0].p1.x, c.minX) << c.bearing;
        EXPECT_EQ(glyph->curves[0].p0.x, 0.2f + shift) << c.bearing;
        // The exact bounds of the curve do not reach the control point.
        EXPECT_GT(glyph->bounds.min.x, c.minX) << c.bearing;
    }
}

// Glyphs that reuse each other many times over, or through long chains, end the resolve with
// an error instead of gathering without bound.
TEST(FontStructures, RunawayComponentsAreRefused)
{
    struct Case
    {
        int32_t glyphs;
        const char* own;  // outline of glyph 0
        int32_t fanOut;   // how often each glyph names the one before it
        ResultCode code;
    };
    // A chain of kMaxComponentDepth glyphs, each naming the one before it, is accepted; one more
    // glyph is refused for depth. With fanOut 2, glyph i holds 2^i copies of glyph 0's line, so 12
    // glyphs are accepted and 20 are refused for size. With 40 glyphs and an empty glyph 0, the
    // size error still comes, so that limit does not need any curves to be present.
    const Case cases[] = {
        {kMaxComponentDepth, "Line {float[2] {{0, 0}, {1, 1}}}", 1, kResultOkay},
        {kMaxComponentDepth + 1, "Line {float[2] {{0, 0}, {1, 1}}}", 1, kResultComponentDepth},
        {20, "Line {float[2] {{0, 0}, {1, 1}}}", 2, kResultComponentSize},
        {40, "", 2, kResultComponentSize},
        {12, "Line {float[2] {{0, 0}, {1, 1}}}", 2, kResultOkay},
    };
    for (const Case& c : cases)
    {
        std::string text = "Font (glyph_count = " + std::to_string(c.glyphs) + ")\n{\nGlyph {" + c.own + "}\n";
        for (int32_t i = 1; i < c.glyphs; ++i)
        {
            std::string list = std::to_string(i - 1);
            for (int32_t k = 1; k < c.fanOut; ++k)
                list += ", " + std::to_string(i - 1);
            text += "Glyph (index = " + std::to_string(i) + ") {Component {uint32 {" + list + "}}}\n";
        }
        text += "}";
        MorvelDocument document;
        EXPECT_EQ(document.ParseText(text.c_str()), c.code) << c.glyphs << " " << c.fanOut;
        if (c.code == kResultOkay)
        {
            const GlyphStructure* last = FirstFont(document)->GetGlyph(uint32_t(c.glyphs - 1));
            // With fanOut 1, the last glyph ends up with the single line of glyph 0. With fanOut
            // 2, the count doubles at each step: 1 << 11 = 2048 curves for 12 glyphs.
            EXPECT_EQ(last->curves.count, c.fanOut == 1 ? 1 : 1 << (c.glyphs - 1));
        }
        else
        {
            // An errorLine above 2 places the error on one of the Glyph lines rather than on the
            // Font head or its brace.
            EXPECT_GT(document.errorLine, 2);
        }
    }

    // A glyph's own outline is not limited, only what its Components bring in.
    std::string points;
    // kMaxGlyphGatherItems + 1 points, with x alternating between 0 and 1, give glyph 0 its own
    // outline one item past the gather limit. The expected curve count equals the number of
    // points.
    for (int64_t i = 0; i <= kMaxGlyphGatherItems; ++i)
        points += (i ? ", {" : "{") + std::to_string(i % 2) + ", " + std::to_string(i) + "}";
    for (const char* reuse : {"", "Glyph (index = 1) {Component {uint32 {0}}}"})
    {
        std::string text = std::string("Font (glyph_count = ") + (*reuse ? "2" : "1") + ") {Glyph {Polygon {float[2] {" +
                           points + "}}} " + reuse + "}";
        MorvelDocument document;
        // On its own, the big glyph resolves. When glyph 1 names it through a Component, resolving
        // fails for size. Glyph 0 keeps all its curves in both cases.
        EXPECT_EQ(document.ParseText(text.c_str()), *reuse ? kResultComponentSize : kResultOkay) << reuse;
        const GlyphStructure* big = FirstFont(document)->GetGlyph(0);
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->curves.count, kMaxGlyphGatherItems + 1) << reuse;
    }
}

// Emoji layers: one per glyph of its Components (at most 255 each), colours as sRGB bytes.
TEST(FontStructures, EmojiLayers)
{
    MorvelDocument document;
    // The Components name {0, 1} with two float[3] colours, {1} with one float[4] colour, and {0}
    // with a palette Color plus a plain uint8[3] Color. The Paint adds no layer, so 2 + 1 + 1 = 4
    // layers.
    ASSERT_EQ(document.ParseText("Font (glyph_count = 2) {Glyph {} Glyph (index = 1) {Emoji {"
                                 "Component {uint32 {0, 1} Color {float[3] {{1, 0, 0}, {0.5, 0.5, 0.5}}}} "
                                 "Component {uint32 {1} Color {float[4] {{0, 0, 1, 0.5}}}} "
                                 "Component {uint32 {0} Color (palette = 1) {float[3] {{1, 1, 1}}} "
                                 "Color {uint8[3] {{10, 20, 30}}}} "
                                 "Paint {uint32 {1}}}}}"),
              kResultOkay);
    const EmojiStructure* emoji = static_cast<const EmojiStructure*>(FindStructure(document, 'emoj'));
    ASSERT_EQ(emoji->layerGlyphs.count, 4);
    ASSERT_EQ(emoji->layerColors.count, 4);
    const uint32_t glyphs[] = {0, 1, 1, 0};
    // Linear 0.5 is sRGB 188.
    const uint32_t colors[] = {0xFF0000FF, 0xFFBCBCBC, 0x80FF0000, 0xFF1E140A};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(emoji->layerGlyphs[i], glyphs[i]);
        EXPECT_EQ(emoji->layerColors[i], colors[i]) << i;
    }

    std::string many = "Font (glyph_count = 1) {Glyph {Emoji {Component {uint32 {";
    std::string colorList;
    // Builds 300 entries for glyph 0 with 300 matching colours. The layer list stops at
    // kMaxLinkedGlyphs.
    for (int32_t i = 0; i < 300; ++i)
    {
        many += i ? ", 0" : "0";
        colorList += i ? ", {1, 2, 3}" : "{1, 2, 3}";
    }
    many += "} Color {uint8[3] {" + colorList + "}}}}}}";
    MorvelDocument large;
    ASSERT_EQ(large.ParseText(many.c_str()), kResultOkay);
    EXPECT_EQ(static_cast<const EmojiStructure*>(FindStructure(large, 'emoj'))->layerGlyphs.count, kMaxLinkedGlyphs);
}

// Links: at most 255 per Alternate; removing a Glyph takes its links away.
TEST(FontStructures, GlyphLinks)
{
    // The Alternate names glyph 1 300 times. Only kMaxLinkedGlyphs of those entries become links,
    // and GetGlyphs reports that same count.
    std::string text = "Font (glyph_count = 2) {Glyph {Alternate {uint32 {";
    for (int32_t i = 0; i < 300; ++i)
        text += i ? ", 1" : "1";
    text += "}} Decompose {uint32 {1}}} Glyph (index = 1) {Sequence {Rule {uint32 {0}} Rule {uint32 {1}}}}}";
    MorvelDocument document;
    ASSERT_EQ(document.ParseText(text.c_str()), kResultOkay);
    FontStructure* font = FirstFont(document);
    GlyphStructure* glyph0 = font->GetGlyph(0);
    GlyphStructure* glyph1 = font->GetGlyph(1);
    int32_t toGlyph1 = 0;
    int32_t lastElement = -2;
    // Walks glyph 1's incoming graph edges. Each edge is a GlyphLink that carries the position of
    // the element in its source list.
    for (GraphEdge* edge = glyph1->graph.GetFirstIncomingEdge(); edge; edge = edge->GetNextIncomingEdge())
    {
        ++toGlyph1;
        lastElement = static_cast<GlyphLink*>(edge)->elementIndex;
    }
    // 255 from the Alternate, one from the Decompose (element 0), one from the Sequence (element 1).
    EXPECT_EQ(toGlyph1, 257);
    // The last incoming edge has element index 1, from the Sequence's second Rule, since its first
    // Rule names glyph 0.
    EXPECT_EQ(lastElement, 1);
    const AlternateStructure* alternate = static_cast<const AlternateStructure*>(FindStructure(document, 'altr'));
    const uint32_t* glyphs = nullptr;
    // GetGlyphs sets the pointer it is given and returns the number of linked glyphs, not the 300
    // in the source.
    EXPECT_EQ(alternate->GetGlyphs(&glyphs), kMaxLinkedGlyphs);

    const SequenceStructure* sequence = static_cast<const SequenceStructure*>(FindStructure(document, 'sequ'));
    EXPECT_NE(sequence->graph.GetFirstOutgoingEdge(), nullptr);
    // Deleting glyph 0 removes the Sequence's link to it, which leaves the link to glyph 1 as the
    // only outgoing edge. It also clears slot 0 of the font's glyph table.
    delete glyph0;
    EXPECT_EQ(sequence->graph.GetFirstOutgoingEdge()->finish, &glyph1->graph);
    EXPECT_EQ(sequence->graph.GetFirstOutgoingEdge()->GetNextOutgoingEdge(), nullptr);
    EXPECT_EQ(font->glyphTable[0], nullptr);
    EXPECT_EQ(font->GetGlyph(0), nullptr);
    // With slot 0 empty, resolving again fails as a missing glyph.
    EXPECT_EQ(document.Resolve(), kResultMissingGlyph);
}

} // namespace
} // namespace Vorn
