/*
 * Tests the glyph substitution done during layout: ligature and contextual rules from built fonts,
 * Arabic positional forms, fraction forms, limits on rule cycles and character counts, and a check
 * of the engine's sequence passes against a plain reference pass on a real font. The fixture
 * builds a font with Use, then Lay runs LayoutString over the text into the inherited layout and
 * checks it is terminated. Glyphs and CharacterCounts read that layout back. Use must run before
 * Lay, because slot.font stays null until Use sets it.
 */
#include "renderer/text/SubstitutionPasses.h"
#include "renderer/unicode/UnicodeTables.h"

#include "renderer/text/GlyphMapping.h"
#include "renderer/text/TextFonts.h"
#include "tools/fonts/FontConvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <unicode/uchar.h>

namespace Vorn
{
namespace
{

class SubstitutionPasses : public TextLayoutTest
{
protected:
    // Owns the built font that slot.font points into. Replacing it frees the old block, so Use
    // resets slot.font in the same step.
    std::unique_ptr<BuiltFont> font;
    FontSlot slot = {nullptr, 1.0f, 0.0f};

    // Rebuilds the font from the builder and points the single slot at its block. Each test calls
    // this before its first Lay.
    void Use(const FontBuilder& builder)
    {
        font = std::make_unique<BuiltFont>(builder);
        slot.font = font->Block();
    }

    // One font slot, no font map, and a length of -1, so the text is read to its terminating zero.
    // The result goes into the fixture's layout.
    void Lay(const char* text, const FormatState& base)
    {
        LayoutString(1, &slot, nullptr, base, text, -1, nullptr, &layout);
        ExpectTerminated();
    }

    void Lay(const char* text) { Lay(text, Base()); }
};

using GlyphList = std::vector<uint32_t>;

// Converts every argument to uint32_t, so int32_t glyph indices compare directly with the uint32_t
// lists that Glyphs returns.
template <typename... T>
GlyphList G(T... glyphs)
{
    return GlyphList{uint32_t(glyphs)...};
}

// Both rule kinds match the same owner and sequence. A ligature consumes the matched items, while
// a contextual rule replaces only the owner and leaves the items that follow it.
TEST_F(SubstitutionPasses, LigaturesReplaceTheirInput)
{
    for (uint16_t kind : {kRuleLigature, kRuleContextual})
    {
        SCOPED_TRACE(kind);
        FontBuilder b;
        const int32_t a = AddTextGlyph(b, 'a');
        const int32_t f = AddTextGlyph(b, 'f');
        const int32_t i = AddTextGlyph(b, 'i');
        const int32_t ffi = AddTextGlyph(b);
        // The rule is owned by f, needs f then i after it, and yields ffi. In "affia" the first f
        // is the owner, so its f and i are the sequence.
        b.AddRule(f, kLigatureComp, kind, {uint32_t(f), uint32_t(i)}, {}, {}, ffi);
        Use(b);

        Lay("affia");
        if (kind == kRuleLigature)
        {
            EXPECT_EQ(Glyphs(), G(a, ffi, a));
            // The ligature stands for characters 1 to 3. The glyph after it starts at character 4,
            // because the character index counts characters and not glyphs.
            EXPECT_EQ(CharacterCounts(), (std::vector<int>{1, 3, 1}));
            EXPECT_EQ(layout.glyphs[1].character, 1);
            EXPECT_EQ(layout.glyphs[2].character, 4);
        }
        else
        {
            EXPECT_EQ(Glyphs(), G(a, ffi, f, i, a));
            EXPECT_EQ(CharacterCounts(), (std::vector<int>{1, 1, 1, 1, 1}));
        }
        // In "ffa" the second f is not followed by i, so neither f matches.
        Lay("ffa");
        EXPECT_EQ(Glyphs(), G(f, f, a));
        // Turning off either all sequence features or just the feature the rule uses stops the
        // match.
        Lay("{#seq(false)}ffi");
        EXPECT_EQ(Glyphs(), G(f, f, i));
        Lay("{#comp(false)}ffi");
        EXPECT_EQ(Glyphs(), G(f, f, i));
    }
}

TEST_F(SubstitutionPasses, ContextualRulesMatchClasses)
{
    FontBuilder b;
    const int32_t a = AddTextGlyph(b, 'a');
    const int32_t bb = AddTextGlyph(b, 'b');
    const int32_t c = AddTextGlyph(b, 'c');
    const int32_t d = AddTextGlyph(b, 'd');
    const int32_t e = AddTextGlyph(b, 'e');
    const int32_t x = AddTextGlyph(b, 'x');
    const int32_t aAlt = AddTextGlyph(b);
    const int32_t xLig = AddTextGlyph(b);
    // A class id stands in a rule item in place of one glyph and matches any member. Here "before"
    // holds c and b, and "after" holds d and e.
    const uint32_t before = b.AddClass({c, bb});
    const uint32_t after = b.AddClass({d, e});
    // The fifth argument is the context before the owner and the sixth the context after it. So a
    // becomes aAlt only between a member of before and a member of after.
    b.AddRule(a, kLigatureSlig, kRuleContextual, {}, {before}, {after}, aAlt);
    // A ligature whose sequence is two classes: x followed by one member of each class, in that
    // order, merges into xLig.
    b.AddRule(x, kLigatureRlig, kRuleLigature, {before, after}, {}, {}, xLig);
    Use(b);

    struct Case
    {
        const char* text;
        GlyphList glyphs;
    };
    const Case cases[] = {
        {"bad", G(bb, aAlt, d)},
        {"cae", G(c, aAlt, e)},
        {"xad", G(x, a, d)},
        {"bax", G(bb, a, x)},
        {"ba", G(bb, a)},
        {"ad", G(a, d)},
        {"xbe", G(xLig)},
        {"xbx", G(x, bb, x)},
        {"xbea", G(xLig, a)},
        {"xbead", G(xLig, a, d)},
        // A style change blocks a match in both directions.
        {"b{#size(20)}ad", G(bb, a, d)},
        {"ba{#size(20)}d", G(bb, a, d)},
        {"b{#track(1)}ad", G(bb, a, d)},
        {"x{#size(20)}be", G(x, bb, e)},
        {"{#size(20)}bad", G(bb, aAlt, d)},
        {"{#slig(false)}bad", G(bb, a, d)},
    };
    // The cases show three rules. A format change anywhere between the owner and its context or
    // items blocks a match. A change before the whole match does not. Turning off slig stops only
    // the contextual rule.
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.text);
        Lay(k.text);
        EXPECT_EQ(Glyphs(), k.glyphs);
    }
}

// The comp pass runs first and turns a b into ab. The second pass then sees ab before c, so the
// slig rule on ab fires, and the dlig rule that needs a no longer can.
TEST_F(SubstitutionPasses, TheFirstPassFeedsTheSecond)
{
    FontBuilder b;
    const int32_t a = AddTextGlyph(b, 'a');
    const int32_t bb = AddTextGlyph(b, 'b');
    const int32_t c = AddTextGlyph(b, 'c');
    const int32_t ab = AddTextGlyph(b);
    const int32_t cAlt = AddTextGlyph(b);
    const int32_t cDlig = AddTextGlyph(b);
    b.AddRule(a, kLigatureComp, kRuleLigature, {uint32_t(bb)}, {}, {}, ab);
    b.AddRule(c, kLigatureDlig, kRuleContextual, {}, {uint32_t(a)}, {}, cDlig);
    b.AddRule(c, kLigatureSlig, kRuleContextual, {}, {uint32_t(ab)}, {}, cAlt);
    Use(b);

    // ab stands for two characters, so the counts are 2 and 1.
    Lay("abc");
    EXPECT_EQ(Glyphs(), G(ab, cAlt));
    EXPECT_EQ(CharacterCounts(), (std::vector<int>{2, 1}));
    // dlig is off by default, so "ac" only changes when a directive turns it on.
    Lay("ac");
    EXPECT_EQ(Glyphs(), G(a, c));
    Lay("{#dlig(true)}ac");
    EXPECT_EQ(Glyphs(), G(a, cDlig));
}

TEST_F(SubstitutionPasses, RuleCyclesStopAfterABoundedNumberOfSubstitutions)
{
    FontBuilder b;
    const int32_t g = AddTextGlyph(b, 'g');
    const int32_t h = AddTextGlyph(b, 'h');
    const int32_t k = AddTextGlyph(b, 'k');
    // g and h each turn into the other with no context, so the rules form a cycle. The k rule has
    // an empty sequence and yields k itself.
    b.AddRule(g, kLigatureComp, kRuleContextual, {}, {}, {}, h);
    b.AddRule(h, kLigatureComp, kRuleContextual, {}, {}, {}, g);
    b.AddRule(k, kLigatureComp, kRuleLigature, {}, {}, {}, k);
    Use(b);
    Lay("gkg");
    // Each pass makes an even number of substitutions at a place, so g comes back.
    EXPECT_EQ(kMaxSubstitutionsAtOnePosition % 2, 0);
    // Substitution at one place stops after kMaxSubstitutionsAtOnePosition steps. Because that
    // number is even, each g ends where it started.
    EXPECT_EQ(Glyphs(), G(g, k, g));
}

// The character count fits in eight bits, so a step that would make a ligature cover more than 255
// characters is not taken.
TEST_F(SubstitutionPasses, LigaturesNeverStandForMoreCharactersThanTheCountHolds)
{
    FontBuilder b;
    const int32_t a = AddTextGlyph(b, 'a');
    b.AddRule(a, kLigatureComp, kRuleLigature, std::vector<uint32_t>(100, uint32_t(a)), {}, {}, a);
    Use(b);
    // For 400 a's: the first entry takes 101 and then 201 characters, and a third step (301) is
    // refused. The second entry starts at 201 and takes 101, ending at 302. That leaves 98 a's,
    // fewer than the rule needs, so each stays a single glyph: 201 + 101 + 98 = 400.
    Lay(std::string(400, 'a').c_str());
    std::vector<int> expected = {201, 101};
    expected.resize(100, 1);
    EXPECT_EQ(CharacterCounts(), expected);
    int total = 0;
    for (int32_t i = 0; i < layout.glyphCount; ++i)
        total += layout.glyphs[i].characterCount;
    EXPECT_EQ(total, 400);
    EXPECT_EQ(layout.glyphs[2].character, 302);
}

TEST_F(SubstitutionPasses, RulesNeverMatchPastTheTerminatingEntry)
{
    // A rule item that equals the terminating entry's word must not let a match run past it.
    FontBuilder b;
    const int32_t a = AddTextGlyph(b, 'a');
    const int32_t lig = AddTextGlyph(b);
    // The sequence is two items equal to kTerminatorGlyph, so only a read past the end of the text
    // could match it. The single a must stay unchanged.
    b.AddRule(a, kLigatureComp, kRuleLigature, {kTerminatorGlyph, kTerminatorGlyph}, {}, {}, lig);
    Use(b);
    Lay("a");
    EXPECT_EQ(Glyphs(), G(a));
}

// Arabic BEH (dual joining), ALEF (right joining) and a fatha (mark).
#define BEH "\u0628"
#define ALEF "\u0627"
#define FATHA "\u064E"

// A font in which beh has initial, medial and final forms, alef has only a final form (it joins
// only to the letter before it), and fatha has none.
class JoiningForms : public SubstitutionPasses
{
protected:
    int32_t beh, behInitial, behMedial, behFinal, alef, alefFinal, fatha;

    void SetUp() override
    {
        FontBuilder b;
        beh = AddTextGlyph(b, 0x628);
        behInitial = AddTextGlyph(b);
        behMedial = AddTextGlyph(b);
        behFinal = AddTextGlyph(b);
        alef = AddTextGlyph(b, 0x627);
        alefFinal = AddTextGlyph(b);
        fatha = AddTextGlyph(b, 0x64E);
        b.AddSubstitution(beh, kSubstituteInitial, behInitial);
        b.AddSubstitution(beh, kSubstituteMedial, behMedial);
        b.AddSubstitution(beh, kSubstituteFinal, behFinal);
        b.AddSubstitution(alef, kSubstituteFinal, alefFinal);
        Use(b);
    }
};

TEST_F(JoiningForms, LettersTakeTheirPositionalForms)
{
    struct Case
    {
        const char* text;
        GlyphList glyphs;
    };
    // Alef does not join to what follows it, so a beh after alef stays isolated. Marks and the
    // listed format characters are skipped when finding neighbours. The space and the format
    // characters have no glyph in this font and map to 0.
    const Case cases[] = {
        {BEH ALEF BEH, G(behInitial, alefFinal, beh)},
        {BEH BEH BEH, G(behInitial, behMedial, behFinal)},
        {BEH, G(beh)},
        {ALEF BEH, G(alef, beh)},
        {BEH FATHA BEH, G(behInitial, fatha, behFinal)},
        {BEH FATHA FATHA ALEF, G(behInitial, fatha, fatha, alefFinal)},
        {BEH " " BEH, G(beh, 0, beh)},
        // Transparent format characters: soft hyphen, zero width space, left-to-right mark,
        // byte order mark.
        {BEH "\u00AD" BEH, G(behInitial, 0, behFinal)},
        {BEH "\u200B" BEH, G(behInitial, 0, behFinal)},
        {BEH "\u200E" BEH, G(behInitial, 0, behFinal)},
        {BEH "\uFEFF" FATHA BEH, G(behInitial, 0, fatha, behFinal)},
        // The zero width non-joiner breaks joining; the joiner causes it.
        {BEH "\u200C" BEH, G(beh, 0, beh)},
        {BEH "\u200D", G(behInitial, 0)},
        {"\u200D" BEH, G(0, behFinal)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Lay(c.text, Base(0));
        EXPECT_EQ(Glyphs(), c.glyphs);
    }
}

// Joining properties come from analysis of the base state, and the glyph lookup comes from the
// state after reset. So the two object glyphs still make the following alef take its final form.
TEST_F(JoiningForms, InlineObjectsAreNeverLookedUp)
{
    // After "reset" the text's state treats BEH as an inline object, while analysis (which
    // reads the base state) gave the characters their joining properties.
    FormatState objects = Base(0);
    objects.objectBase = 0x628;
    objects.objectCount = 1;
    FormatState base = Base();
    base.resetFormat = &objects;
    Lay("{#reset()}" BEH BEH ALEF, base);
    EXPECT_EQ(Glyphs(), G(kInlineObjectGlyph, kInlineObjectGlyph, alefFinal));

    // Under kFormatAlternateAdvance in the reset state, the object is still not looked up, and the
    // ideograph, which this font lacks, maps to 0.
    objects.flags = kFormatAlternateAdvance;
    base.resetFormat = &objects;
    Lay("{#reset()}" BEH "\u4E00", base);
    EXPECT_EQ(Glyphs(), G(kInlineObjectGlyph, 0));
}

// Checks every code point below kUnicodePropertyLimit against ICU's joining type Transparent. A
// failure prints the failing code point in hex.
TEST(Joining, TransparentCharactersMatchIcu)
{
    for (uint32_t c = 0; c < kUnicodePropertyLimit; ++c)
    {
        const bool transparent = u_getIntPropertyValue(UChar32(c), UCHAR_JOINING_TYPE) == U_JT_TRANSPARENT;
        ASSERT_EQ(IsJoiningTransparent(c, GetUnicodeProperties(c)), transparent) << std::hex << c;
    }
}

// Every digit has numerator and denominator forms, and both '/' and U+2044 have a fraction slash
// form. The slots and the second font serve the test that mixes fonts.
class FractionForms : public SubstitutionPasses
{
protected:
    int32_t digit[10], numerator[10], denominator[10], slash, fractionSlash, slash2044, fraction2044, x;
    std::unique_ptr<BuiltFont> second;
    FontSlot slots[2];

    void SetUp() override
    {
        FontBuilder b;
        for (int i = 0; i < 10; ++i)
        {
            digit[i] = AddTextGlyph(b, uint32_t('0' + i));
            numerator[i] = AddTextGlyph(b);
            denominator[i] = AddTextGlyph(b);
            b.AddSubstitution(digit[i], kSubstituteNumerator, numerator[i]);
            b.AddSubstitution(digit[i], kSubstituteDenominator, denominator[i]);
        }
        slash = AddTextGlyph(b, '/');
        fractionSlash = AddTextGlyph(b);
        slash2044 = AddTextGlyph(b, 0x2044);
        fraction2044 = AddTextGlyph(b);
        x = AddTextGlyph(b, 'x');
        b.AddSubstitution(slash, kSubstituteFractionSlash, fractionSlash);
        b.AddSubstitution(slash2044, kSubstituteFractionSlash, fraction2044);
        Use(b);
    }

    // The default base state with kAlternateFraction set, which turns fraction forms on for the
    // whole text.
    FormatState Fractions() const
    {
        FormatState base = Base();
        base.alternateFlags |= kAlternateFraction;
        return base;
    }
};

TEST_F(FractionForms, DigitsAroundASlashBecomeAFraction)
{
    const int32_t* n = numerator;
    const int32_t* d = denominator;
    const int32_t* g = digit;
    struct Case
    {
        const char* text;
        GlyphList glyphs;
    };
    // Digits right before a slash become numerators and digits right after it become denominators.
    // A second slash, a space, or no digit after the slash ends or prevents a fraction.
    // frac(false) on either side of the slash blocks it, but a size change does not, unlike with
    // contextual rules.
    const Case cases[] = {
        {"1/2", G(n[1], fractionSlash, d[2])},
        {"12/34", G(n[1], n[2], fractionSlash, d[3], d[4])},
        {"12/34/56", G(n[1], n[2], fractionSlash, d[3], d[4], slash, g[5], g[6])},
        {"1\u20442", G(n[1], fraction2044, d[2])},
        {"1/x", G(g[1], slash, x)},
        {"/", G(slash)},
        {"x1/2", G(x, n[1], fractionSlash, d[2])},
        {"1/2 3", G(n[1], fractionSlash, d[2], 0, g[3])},
        {"1{#frac(false)}/2", G(g[1], slash, g[2])},
        {"1/{#frac(false)}2", G(g[1], slash, g[2])},
        {"1/{#size(20)}2", G(n[1], fractionSlash, d[2])},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Lay(c.text, Fractions());
        EXPECT_EQ(Glyphs(), c.glyphs);
    }
    Lay("1/2");
    EXPECT_EQ(Glyphs(), G(g[1], slash, g[2]));
    Lay("{#frac(true)}1/2");
    EXPECT_EQ(Glyphs(), G(n[1], fractionSlash, d[2]));
}

// The map makes '7' come from the second slot, as the expected glyphs show. A digit from another
// font stops the fraction on either side of the slash: in both texts no glyph changes.
TEST_F(FractionForms, DigitsFromAnotherFontEndTheFraction)
{
    FontBuilder b;
    const int32_t seven = AddTextGlyph(b, '7');
    second = std::make_unique<BuiltFont>(b);
    slots[0] = slot;
    slots[1] = {second->Block(), 1.0f, 0.0f};
    const uint32_t keys[] = {0};
    const uint8_t row[] = {1, 0};
    const FontMap map = {1, 2, keys, row};
    LayoutString(2, slots, &map, Fractions(), "1/72", -1, nullptr, &layout);
    EXPECT_EQ(Glyphs(), G(digit[1], slash, seven, digit[2]));
    LayoutString(2, slots, &map, Fractions(), "17/2", -1, nullptr, &layout);
    EXPECT_EQ(Glyphs(), G(digit[1], seven, slash, digit[2]));
}

TEST_F(FractionForms, InlineObjectsAreNeverLookedUp)
{
    FormatState base = Fractions();
    // Digits 0 to 9 become inline objects: each shows as kInlineObjectGlyph plus its offset from
    // objectBase, is not substituted, and so leaves the slash plain.
    base.objectBase = '0';
    base.objectCount = 10;
    Lay("1/2", base);
    EXPECT_EQ(Glyphs(), G(kInlineObjectGlyph + 1, slash, kInlineObjectGlyph + 2));
}


TEST_F(SubstitutionPasses, MaskBitsAboveTheSixteenFeaturesMatchNoRule)
{
    // A rule's first word holds its length in its high half: a mask with bits there matches
    // only through the sixteen feature bits.
    FontBuilder b;
    const int32_t f = AddTextGlyph(b, 'f');
    const int32_t i = AddTextGlyph(b, 'i');
    const int32_t fi = AddTextGlyph(b);
    b.AddRule(f, kLigatureComp, kRuleLigature, {uint32_t(i)}, {}, {}, fi);
    Use(b);
    // The entries after the owner f: i, then the terminator.
    const GlyphEntry input[2] = {{uint32_t(i), 1, 1, 0, 0, 0}, {kTerminatorGlyph, 2, 1, 0, 0, 0}};
    const GlyphRecord* owner = GetGlyphRecord(slot.font, f);
    int32_t consumed = -1;
    // A mask with only the high sixteen bits set matches nothing. Adding kLigatureComp matches,
    // returns fi and consumes the single item.
    EXPECT_EQ(MatchSequenceRule(slot.font, owner, 0, 0xFFFF0000u, input, nullptr, 0, consumed), 0);
    EXPECT_EQ(MatchSequenceRule(slot.font, owner, 0, 0xFFFF0000u | kLigatureComp, input, nullptr, 0, consumed), fi);
    EXPECT_EQ(consumed, 1);
}

// The sequence passes written the plain way, as a reference for the engine's, which visit only
// the entries whose glyphs own rules of the pass and remember repeated misses: every entry is
// read and every rule of its glyph tried through MatchSequenceRule.
int32_t PlainSequencePass(TextLayout& layout, const FontSlot* fonts, uint32_t passMask)
{
    GlyphEntry* glyphs = layout.glyphs;
    // The features come from the first format, masked to the pass. They change only at an entry
    // marked kStyleNewFormat.
    uint32_t ruleMask = SequenceFeatures(layout.formats[0]) & passMask;
    int32_t read = 0;
    int32_t write = 0;
    // Reads and writes the same array. Each output consumes at least one entry, so write never
    // passes read. The terminator itself is not written, so the caller must put it back.
    while (GlyphIndexOf(glyphs[read].glyph) != kTerminatorGlyph)
    {
        const GlyphEntry entry = glyphs[read];
        const uint8_t flags = GlyphFlagsOf(entry.glyph);
        if ((flags & kStyleNewFormat) != 0)
            ruleMask = SequenceFeatures(layout.formats[entry.formatIndex]) & passMask;
        int32_t consumed = 1;
        uint32_t glyph = GlyphIndexOf(entry.glyph);
        // Repeats matching at one place, feeding each result back as the owner, until no rule
        // matches, the entry is an inline object, or the step limit is reached.
        for (int32_t step = 0; ruleMask != 0 && !IsInlineObjectGlyph(entry.glyph) &&
                               step < kMaxSubstitutionsAtOnePosition;
             ++step)
        {
            const FontBlock* font = fonts[entry.fontSlot].font;
            int32_t taken = 0;
            // The context before the owner is the last entry already written, or null at the
            // start. So it sees substitutions this pass has already made.
            const int32_t result = MatchSequenceRule(font, GetGlyphRecord(font, int32_t(glyph)), flags, ruleMask,
                                                     glyphs + read + consumed, write > 0 ? glyphs + write - 1 : nullptr,
                                                     write, taken);
            // A step is refused when it finds no match, gives a glyph index outside the font, or
            // would make the entry span more than 255 characters.
            if (result <= 0 || result >= font->glyphRecordCount ||
                glyphs[read + consumed + taken].character - entry.character > 255)
                break;
            consumed += taken;
            glyph = uint32_t(result);
        }
        GlyphEntry out = entry;
        // The glyph word keeps the entry's flags in its top byte and the final glyph index below
        // them.
        out.glyph = uint32_t(flags) << 24 | glyph;
        // The count runs up to the first entry not consumed. For example, an entry at character 1
        // whose match ends before the entry at character 4 gets a count of 3.
        out.characterCount = uint8_t(glyphs[read + consumed].character - entry.character);
        glyphs[write++] = out;
        read += consumed;
    }
    return write;
}

// Texts that meet the rules of a real font: ligatures, marks after the letters and the spaces
// that own rules for them, rules turned off and on by directives, Arabic joining forms (which
// send mapping down the path that reads every entry) and Hebrew, and a long run of English.
std::vector<std::string> SequenceCorpus()
{
    std::vector<std::string> texts = {
        "official affluent fluffy waffle offfice ffi ffl fi fl",
        "i\u0301 j\u0308 i\u0323\u0301 n\u0303 a\u0300 fi\u0301 \u0301x \u0308 \u0300\u0301",
        "{#seq(false)}office {#seq(true)}office {#slig(false)}office{#slig(true)} {#dlig(true)}Th ct st{#dlig(false)}",
        "\u0645\u0631\u062D\u0628\u0627 \u0644\u0627 \u0627\u0644\u0639\u0627\u0644\u0645 office "
        "\u05E9\u05DC\u05D5\u05DD fi",
    };
    // Every combining mark of the first block after a space, an i and an f.
    std::string marks;
    // Encodes U+0300 to U+036F as two-byte UTF-8 by hand. For example, 0x301 gives 0xC0 | 0x0C =
    // 0xCC and 0x80 | 0x01 = 0x81.
    for (uint32_t mark = 0x300; mark < 0x370; ++mark)
    {
        char utf8[3] = {char(0xC0 | mark >> 6), char(0x80 | (mark & 0x3F)), 0};
        marks += std::string(" ") + utf8 + "i" + utf8 + "f" + utf8 + "fi ";
    }
    texts.push_back(marks);
    std::string english;
    // Repeats a numbered sentence until the text holds at least 12000 bytes.
    for (int k = 0; english.size() < 12000; ++k)
        english += "The first office of the affluent official flies fluffy waffles, " + std::to_string(k) + ". ";
    texts.push_back(english);
    return texts;
}

TEST(SequencePasses, GiveWhatThePlainPassesGiveOnARealFont)
{
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::vector<uint8_t> file;
    FontConvertReport report;
    std::string error;
    // Converts the system font file. The test needs at least one sequence rule in it, or the
    // comparison would prove nothing.
    ASSERT_TRUE(ConvertFont(path, FontConvertSettings(), &file, &report, &error)) << error;
    ASSERT_GT(report.layout.sequenceRules, 0);
    const FontSlot slot = {GetFontBlock(reinterpret_cast<const DataFileHeader*>(file.data()), 0), 1.0f, 0.0f};
    FormatState base;
    InitFormatState(base);
    base.flags = kFormatDirectives | kFormatBidi;
    auto engine = std::make_unique<TextLayoutStorage>();
    auto plain = std::make_unique<TextLayoutStorage>();
    TextLayout& a = *InitTextLayoutStorage(*engine);
    TextLayout& b = *InitTextLayoutStorage(*plain);
    int32_t merged = 0;
    for (const std::string& text : SequenceCorpus())
    {
        SCOPED_TRACE(text.substr(0, 60));
        LayoutString(1, &slot, nullptr, base, text.c_str(), -1, nullptr, &a);

        // The same text mapped with every sequence feature off, then the plain passes.
        ParseString(b, base, text.c_str(), -1);
        // Clears ligatureFlags in every format slot so that MapGlyphs does no sequence
        // substitution. They are restored afterwards so that SequenceFeatures in the plain passes
        // sees them.
        std::vector<uint32_t> ligatures;
        for (int32_t f = 0; f < kLayoutFormatRoom; ++f)
        {
            ligatures.push_back(b.formats[f].ligatureFlags);
            b.formats[f].ligatureFlags = 0;
        }
        MapGlyphs(b, 1, &slot, kDefaultFontMap);
        for (int32_t f = 0; f < kLayoutFormatRoom; ++f)
            b.formats[f].ligatureFlags = ligatures[size_t(f)];
        // Saved so that each plain pass can be ended with it at its new, shorter count. The second
        // pass then stops where the first one ended.
        const GlyphEntry terminator = b.glyphs[b.glyphCount];
        int32_t count = PlainSequencePass(b, &slot, kLigatureComp);
        b.glyphs[count] = terminator;
        count = PlainSequencePass(b, &slot, ~kLigatureComp);
        b.glyphs[count] = terminator;
        merged += b.glyphCount - count;

        // The engine must give the same count and the same fields in every entry, the terminator
        // included (e runs to count).
        ASSERT_EQ(a.glyphCount, count);
        for (int32_t e = 0; e <= count; ++e)
        {
            const GlyphEntry& x = a.glyphs[e];
            const GlyphEntry& y = b.glyphs[e];
            ASSERT_TRUE(x.glyph == y.glyph && x.character == y.character && x.characterCount == y.characterCount &&
                        x.fontSlot == y.fontSlot && x.formatIndex == y.formatIndex && x.runIndex == y.runIndex)
                << "entry " << e;
        }
    }
    // The corpus does meet the rules.
    EXPECT_GT(merged, 100);
}

} // namespace
} // namespace Vorn
