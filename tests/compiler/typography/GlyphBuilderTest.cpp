/*
 * Tests the GlyphStructure building methods directly on small parsed fonts: kern pairs,
 * alternates, composition and contextual sequences, decompositions and anchors. SmallFont parses a
 * Font of empty glyphs, optionally with extra children in glyph 1. The tests add to glyph 1, query
 * it back with the matching Find methods and compare the written text of glyph 1's block.
 * ExpectStable then resolves the document and checks that the written text reads back unchanged,
 * while the written glyph comments show how glyphs reached from glyph 1 are named.
 */
#include "compiler/morvel/MorvelTestSupport.h"

#include "compiler/typography/AlternateStructures.h"
#include "compiler/typography/FontStructure.h"
#include "compiler/typography/GlyphStructure.h"
#include "compiler/typography/SubstitutionStructures.h"

#include <gtest/gtest.h>

#include <string>

namespace Vorn
{
namespace
{

// A resolved Font of `count` empty glyphs, and glyph `index` of it.
struct SmallFont
{
    MorvelDocument document;
    FontStructure* font = nullptr;

    // Glyph i gets index i; glyphOne is placed inside glyph 1's braces, so glyph 1 can start with
    // children read from text.
    explicit SmallFont(int32_t count, const char* glyphOne = "")
    {
        std::string text = "Font (glyph_count = " + std::to_string(count) + ") {";
        for (int32_t i = 0; i < count; ++i)
            text += "Glyph (index = " + std::to_string(i) + ") {" + (i == 1 ? glyphOne : "") + "} ";
        text += "}";
        // EXPECT, so a failed parse is reported and the lookup of 'font' still runs.
        EXPECT_EQ(document.ParseText(text.c_str()), kResultOkay) << text;
        font = static_cast<FontStructure*>(FindStructure(document, 'font'));
    }

    GlyphStructure* Glyph(uint32_t index) { return font->GetGlyph(index); }

    // The text of glyph 1's children, as written.
    std::string GlyphText()
    {
        std::string text = WriteMorvelText(document);
        size_t start = text.find("Glyph (index = 1)");
        // The block ends at the first tab-and-brace line after glyph 1's header; the first "Glyph
        // (index = 1)" found is glyph 1 itself, since glyphs 10 and up are written after it.
        size_t end = text.find("\n\t}\n", start);
        // Starts after the brace and newline that open glyph 1's block and keeps up to and
        // including the newline before its closing brace, so every expected text ends in a
        // newline.
        return text.substr(text.find("{\n", start) + 2, end - text.find("{\n", start) - 1);
    }

    // Resolving the built font succeeds, and its text reads back into the same text.
    void ExpectStable()
    {
        // ASSERT in a void member returns from it on failure, skipping the round trip.
        ASSERT_EQ(document.Resolve(), kResultOkay);
        std::string written = WriteMorvelText(document);
        MorvelDocument again;
        ASSERT_EQ(again.ParseText(written.c_str()), kResultOkay) << written;
        EXPECT_EQ(WriteMorvelText(again), written);
    }
};

std::string ListOf(const StructureNode* structure, uint32_t valueType)
{
    // Reads only the first child of the requested value type.
    const StructureNode* data = structure->FindFirstChildOfType(valueType);
    std::string text;
    if (valueType == kValueUInt32)
    {
        for (uint32_t value : static_cast<const UInt32Node*>(data)->values)
            text += (text.empty() ? "" : " ") + std::to_string(value);
    }
    else
    {
        // Floats go through std::to_string with six decimals, so expectations build their text the
        // same way.
        for (float value : static_cast<const FloatNode*>(data)->values)
            text += (text.empty() ? "" : " ") + std::to_string(value);
    }
    return text;
}

TEST(GlyphBuilder, KernPairsCollectInOneKernPerDirection)
{
    SmallFont font(10);
    GlyphStructure* glyph = font.Glyph(1);
    // Three horizontal pairs collect in one Kern as parallel glyph and value lists in call order;
    // the vertical pair below gets its own Kern (vertical).
    glyph->AddKernPair(7, -0.05f, false);
    glyph->AddKernPair(8, 0.1f, false);
    glyph->AddKernPair(9, 0.2f, false);
    glyph->AddKernPair(8, 0.5f, true);
    // FindKern returns the Kern of that direction that lists the glyph, so glyph 8 finds a
    // different Kern for each direction.
    KernStructure* horizontal = glyph->FindKern(8, false);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_FALSE(horizontal->vertical);
    EXPECT_EQ(ListOf(horizontal, kValueUInt32), "7 8 9");
    EXPECT_EQ(ListOf(horizontal, kValueFloat), std::to_string(-0.05f) + " " + std::to_string(0.1f) + " " +
                                                   std::to_string(0.2f));
    KernStructure* vertical = glyph->FindKern(8, true);
    ASSERT_NE(vertical, nullptr);
    EXPECT_NE(vertical, horizontal);
    // Glyph 7 is kerned only horizontally, and glyph 3 not at all.
    EXPECT_EQ(glyph->FindKern(7, true), nullptr);
    EXPECT_EQ(glyph->FindKern(3, false), nullptr);
    EXPECT_EQ(font.GlyphText(), "\t\tKern\n\t\t{\n\t\t\tuint32 {7, 8, 9}\n\t\t\tfloat {-0.05, 0.1, 0.2}\n\t\t}\n\n"
                                "\t\tKern (vertical)\n\t\t{\n\t\t\tuint32 {8}\n\t\t\tfloat {0.5}\n\t\t}\n");
    font.ExpectStable();
    // After the resolve, the horizontal Kern is the first entry in horizontalKerns.
    EXPECT_EQ(font.Glyph(1)->FindKern(9, false), font.Glyph(1)->horizontalKerns.GetFirst<KernStructure>());

    // A Kern read without data gets the lists it lacks.
    SmallFont bare(3, "Kern {}");
    // The empty Kern read from text gets its uint32 and float lists added on its first pair.
    bare.Glyph(1)->AddKernPair(2, 0.25f, false);
    EXPECT_EQ(bare.GlyphText(), "\t\tKern\n\t\t{\n\t\t\tuint32 {2}\n\t\t\tfloat {0.25}\n\t\t}\n");
}

TEST(GlyphBuilder, AlternatesGoAfterTheLastAlternate)
{
    SmallFont font(5, "Advance {float {1}} Alternate (feature = 'aalt') {uint32 {2}} Kern {}");
    GlyphStructure* glyph = font.Glyph(1);
    // AddAlternate returns the new Alternate's glyph list, so more glyphs can be appended: salt
    // becomes {3, 4}.
    UInt32Node* list = glyph->AddAlternate('salt', 3);
    list->values.Append(4);
    // A glyph of 0 gives an Alternate with an empty list.
    EXPECT_EQ(glyph->AddAlternate('ss01', 0)->values.count, 0);
    EXPECT_EQ(glyph->FindAlternate('salt')->feature, uint32_t('salt'));
    EXPECT_EQ(glyph->FindAlternate('aalt'), glyph->alternates.GetFirst<AlternateStructure>());
    EXPECT_EQ(glyph->FindAlternate('smcp'), nullptr);
    // New Alternates go after the aalt Alternate read from text and before the Kern, not at the
    // end of the glyph.
    EXPECT_EQ(font.GlyphText(), "\t\tAdvance {float {1.0}}\n\n"
                                "\t\tAlternate (feature = 'aalt') {uint32 {2}}\n"
                                "\t\tAlternate (feature = 'salt') {uint32 {3, 4}}\n"
                                "\t\tAlternate (feature = 'ss01') {uint32 {}}\n\n"
                                "\t\tKern\n\t\t{\n\t\t}\n");
    font.ExpectStable();
    // The comments name the alternates.
    std::string text = WriteMorvelText(font.document);
    // Glyph 4 is entry 1, counting from 0, of glyph 1's salt Alternate, and its comment says so.
    EXPECT_NE(text.find("Glyph (index = 4)\t\t// <1>.salt[1]"), std::string::npos) << text;
}

TEST(GlyphBuilder, CompositionSequences)
{
    SmallFont font(12);
    GlyphStructure* glyph = font.Glyph(1);
    const uint32_t pair[2] = {5, 6};
    const uint32_t triple[3] = {5, 6, 7};
    // Each call adds a Sequence whose Matches are the given glyphs, following glyph 1, and whose
    // single Rule of kind 'rall' gives the result.
    glyph->AddCompositionSequence('ccmp', 3, triple, 11);
    glyph->AddCompositionSequence('ccmp', 2, pair, 10);
    glyph->AddCompositionSequence('liga', 2, pair, 9);
    // Found by feature, count and glyphs; the triple that shares the first two glyphs does not
    // match.
    SequenceStructure* found = glyph->FindCompositionSequence('ccmp', 2, pair);
    ASSERT_NE(found, nullptr);
    uint32_t result = 0;
    ASSERT_TRUE(found->rules.GetFirst<RuleStructure>()->GetResultGlyph(&result));
    EXPECT_EQ(result, 10u);
    EXPECT_EQ(glyph->FindCompositionSequence('ccmp', 3, triple)->rules.GetFirst<RuleStructure>()->kind,
              kRuleReplaceAll);
    // The same search returns the same Sequence, distinct from the 'ccmp' one over the same
    // glyphs.
    EXPECT_EQ(glyph->FindCompositionSequence('liga', 2, pair), glyph->FindCompositionSequence('liga', 2, pair));
    EXPECT_NE(glyph->FindCompositionSequence('liga', 2, pair), found);
    EXPECT_EQ(glyph->FindCompositionSequence('dlig', 2, pair), nullptr);
    // Count 1 asks for a Sequence of only glyph 5, which none has.
    EXPECT_EQ(glyph->FindCompositionSequence('ccmp', 1, pair), nullptr);

    // A backtrack Match before the inputs is passed over; one after them ends the match.
    SequenceStructure* before = glyph->AddSequence('rlig');
    before->AddMatch(kMatchBacktrack)->AppendChild(new UInt32Node);
    // An empty rlig Sequence follows before; the search still returns before.
    glyph->AddSequence('rlig');
    SequenceStructure* after = glyph->AddSequence('hlig');
    for (uint32_t g : pair)
    {
        UInt32Node* list = new UInt32Node;
        list->values.Append(g);
        before->AddMatch(0)->AppendChild(list);
        UInt32Node* copy = new UInt32Node;
        copy->values.Append(g);
        after->AddMatch(0)->AppendChild(copy);
    }
    // after gets its backtrack Match behind its inputs, which ends the match.
    after->AddMatch(kMatchBacktrack)->AppendChild(new UInt32Node);
    EXPECT_EQ(glyph->FindCompositionSequence('rlig', 2, pair), before);
    EXPECT_EQ(glyph->FindCompositionSequence('hlig', 2, pair), nullptr);

    std::string text = font.GlyphText();
    // The first Sequence written is the triple, which was added first.
    EXPECT_EQ(text.substr(0, text.find("\n\n")),
              "\t\tSequence (feature = 'ccmp')\n\t\t{\n\t\t\tMatch {uint32 {5}}\n\t\t\tMatch {uint32 {6}}\n"
              "\t\t\tMatch {uint32 {7}}\n\t\t\tRule (kind = 'rall') {uint32 {11}}\n\t\t}");
    // The empty backtrack lists would not resolve; drop them before checking the text.
    delete before;
    delete after;
    font.ExpectStable();
    text = WriteMorvelText(font.document);
    // Glyph 10's comment names it by the glyphs that compose it and the feature.
    EXPECT_NE(text.find("Glyph (index = 10)\t\t// {<1> # <5> # <6>}.ccmp"), std::string::npos) << text;
}

TEST(GlyphBuilder, ContextualSubstitutions)
{
    SmallFont font(9);
    GlyphStructure* glyph = font.Glyph(1);
    GlyphClass backtrack[2];
    backtrack[0].Append(2);
    backtrack[0].Append(3);
    backtrack[1].Append(4);
    GlyphClass lookahead[1];
    lookahead[0].Append(5);
    // Backtrack classes are {2, 3} then {4}, the lookahead class is {5}, and the result is glyph
    // 8; the second call adds a context with only the first backtrack class and result 7.
    glyph->AddContextualSubstitution('calt', 2, backtrack, 1, lookahead, 8);
    glyph->AddContextualSubstitution('calt', 1, backtrack, 0, nullptr, 7);

    SequenceStructure* first = glyph->sequences.GetFirst<SequenceStructure>();
    // Three queries return the first Sequence: no context at all, its full context, and its first
    // backtrack class alone.
    EXPECT_EQ(glyph->FindContextualSubstitution('calt', 0, nullptr, 0, nullptr), first);
    EXPECT_EQ(glyph->FindContextualSubstitution('calt', 2, backtrack, 1, lookahead), first);
    EXPECT_EQ(glyph->FindContextualSubstitution('calt', 1, backtrack, 0, nullptr), first);
    // A lookahead without the backtrack classes finds nothing, nor does another feature below.
    EXPECT_EQ(glyph->FindContextualSubstitution('calt', 0, nullptr, 1, lookahead), nullptr);
    EXPECT_EQ(glyph->FindContextualSubstitution('salt', 0, nullptr, 0, nullptr), nullptr);
    GlyphClass other[1];
    other[0].Append(2);
    // A class {2} differs from {2, 3}, so nothing is found.
    EXPECT_EQ(glyph->FindContextualSubstitution('calt', 1, other, 0, nullptr), nullptr);

    std::string text = font.GlyphText();
    // Backtrack classes are written as 'bkwd' Matches and lookahead ones as 'frwd', then one
    // 'sbst' Rule holding a pair that ends in 8.
    EXPECT_EQ(text.substr(0, text.find("\n\n")),
              "\t\tSequence (feature = 'calt')\n\t\t{\n\t\t\tMatch (kind = 'bkwd') {uint32 {2, 3}}\n"
              "\t\t\tMatch (kind = 'bkwd') {uint32 {4}}\n\t\t\tMatch (kind = 'frwd') {uint32 {5}}\n"
              "\t\t\tRule (kind = 'sbst') {uint32[2] {{0, 8}}}\n\t\t}");
    font.ExpectStable();
    text = WriteMorvelText(font.document);
    // Glyph 8's comment names it from glyph 1 with context glyphs 4 and 5 and the feature.
    EXPECT_NE(text.find("Glyph (index = 8)\t\t// {<1> # <4> # <5>}.calt"), std::string::npos) << text;
}

TEST(GlyphBuilder, DecompositionsAndAnchors)
{
    SmallFont font(4, "Advance {float {0.5}}");
    GlyphStructure* glyph = font.Glyph(1);
    // No Decompose exists until one is added.
    EXPECT_EQ(glyph->GetDecomposition(), nullptr);
    const uint32_t parts[2] = {2, 3};
    glyph->AddDecomposition(2, parts);
    // Anchors are kept by index and kind, so a base and a mark anchor can both use index 1.
    glyph->AddBaseAnchor(1, Point2(0.5f, 0.75f));
    glyph->AddBaseAnchor(2, Point2(0.25f, 0.0f));
    glyph->AddMarkAnchor(1, Point2(-0.5f, 1.5f));
    ASSERT_NE(glyph->GetDecomposition(), nullptr);
    EXPECT_EQ(ListOf(glyph->GetDecomposition(), kValueUInt32), "2 3");
    EXPECT_EQ(glyph->FindBaseAnchor(2)->GetPosition().x, 0.25f);
    EXPECT_EQ(glyph->FindMarkAnchor(1)->GetPosition().y, 1.5f);
    EXPECT_TRUE(glyph->FindBaseAnchor(1)->base);
    EXPECT_FALSE(glyph->FindMarkAnchor(1)->base);
    // Only mark anchor 1 exists; base anchor 2 is not found among the marks.
    EXPECT_EQ(glyph->FindMarkAnchor(2), nullptr);
    // Decompose follows Advance directly; the anchors form a group after a blank line, base ones
    // first, and the mark Anchor is written without base.
    EXPECT_EQ(font.GlyphText(), "\t\tAdvance {float {0.5}}\n"
                                "\t\tDecompose {uint32 {2, 3}}\n\n"
                                "\t\tAnchor (base, index = 1) {float[2] {{0.5, 0.75}}}\n"
                                "\t\tAnchor (base, index = 2) {float[2] {{0.25, 0.0}}}\n"
                                "\t\tAnchor (index = 1) {float[2] {{-0.5, 1.5}}}\n");
    font.ExpectStable();
    std::string text = WriteMorvelText(font.document);
    // Glyph 3 is entry 1 of glyph 1's decomposition, and its comment says so.
    EXPECT_NE(text.find("Glyph (index = 3)\t\t// <1>->[1]"), std::string::npos) << text;
    // The lists survive the resolve in child order.
    EXPECT_EQ(font.Glyph(1)->baseAnchors.GetCount(), 2);
    EXPECT_EQ(font.Glyph(1)->markAnchors.GetCount(), 1);
}

} // namespace
} // namespace Vorn
