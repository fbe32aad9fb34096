#include "renderer/text/SubstitutionPasses.h"
#include "renderer/unicode/UnicodeTables.h"

#include "renderer/text/TextFonts.h"

#include <gtest/gtest.h>

#include <string>

#include <unicode/uchar.h>

namespace Vorn
{
namespace
{

class SubstitutionPasses : public TextLayoutTest
{
protected:
    std::unique_ptr<BuiltFont> font;
    FontSlot slot = {nullptr, 1.0f, 0.0f};

    void Use(const FontBuilder& builder)
    {
        font = std::make_unique<BuiltFont>(builder);
        slot.font = font->Block();
    }

    void Lay(const char* text, const FormatState& base)
    {
        LayoutString(1, &slot, nullptr, base, text, -1, nullptr, &layout);
        ExpectTerminated();
    }

    void Lay(const char* text) { Lay(text, Base()); }
};

using GlyphList = std::vector<uint32_t>;

template <typename... T>
GlyphList G(T... glyphs)
{
    return GlyphList{uint32_t(glyphs)...};
}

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
        b.AddRule(f, kLigatureComp, kind, {uint32_t(f), uint32_t(i)}, {}, {}, ffi);
        Use(b);

        Lay("affia");
        if (kind == kRuleLigature)
        {
            EXPECT_EQ(Glyphs(), G(a, ffi, a));
            EXPECT_EQ(CharacterCounts(), (std::vector<int>{1, 3, 1}));
            EXPECT_EQ(layout.glyphs[1].character, 1);
            EXPECT_EQ(layout.glyphs[2].character, 4);
        }
        else
        {
            EXPECT_EQ(Glyphs(), G(a, ffi, f, i, a));
            EXPECT_EQ(CharacterCounts(), (std::vector<int>{1, 1, 1, 1, 1}));
        }
        Lay("ffa");
        EXPECT_EQ(Glyphs(), G(f, f, a));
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
    const uint32_t before = b.AddClass({c, bb});
    const uint32_t after = b.AddClass({d, e});
    b.AddRule(a, kLigatureSlig, kRuleContextual, {}, {before}, {after}, aAlt);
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
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.text);
        Lay(k.text);
        EXPECT_EQ(Glyphs(), k.glyphs);
    }
}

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

    Lay("abc");
    EXPECT_EQ(Glyphs(), G(ab, cAlt));
    EXPECT_EQ(CharacterCounts(), (std::vector<int>{2, 1}));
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
    b.AddRule(g, kLigatureComp, kRuleContextual, {}, {}, {}, h);
    b.AddRule(h, kLigatureComp, kRuleContextual, {}, {}, {}, g);
    b.AddRule(k, kLigatureComp, kRuleLigature, {}, {}, {}, k);
    Use(b);
    Lay("gkg");
    // Each pass makes an even number of substitutions at a place, so g comes back.
    EXPECT_EQ(kMaxSubstitutionsAtOnePosition % 2, 0);
    EXPECT_EQ(Glyphs(), G(g, k, g));
}

TEST_F(SubstitutionPasses, LigaturesNeverStandForMoreCharactersThanTheCountHolds)
{
    FontBuilder b;
    const int32_t a = AddTextGlyph(b, 'a');
    b.AddRule(a, kLigatureComp, kRuleLigature, std::vector<uint32_t>(100, uint32_t(a)), {}, {}, a);
    Use(b);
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
    b.AddRule(a, kLigatureComp, kRuleLigature, {kTerminatorGlyph, kTerminatorGlyph}, {}, {}, lig);
    Use(b);
    Lay("a");
    EXPECT_EQ(Glyphs(), G(a));
}

// Arabic BEH (dual joining), ALEF (right joining) and a fatha (mark).
#define BEH "\u0628"
#define ALEF "\u0627"
#define FATHA "\u064E"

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

    objects.flags = kFormatAlternateAdvance;
    base.resetFormat = &objects;
    Lay("{#reset()}" BEH "\u4E00", base);
    EXPECT_EQ(Glyphs(), G(kInlineObjectGlyph, 0));
}

TEST(Joining, TransparentCharactersMatchIcu)
{
    for (uint32_t c = 0; c < kUnicodePropertyLimit; ++c)
    {
        const bool transparent = u_getIntPropertyValue(UChar32(c), UCHAR_JOINING_TYPE) == U_JT_TRANSPARENT;
        ASSERT_EQ(IsJoiningTransparent(c, GetUnicodeProperties(c)), transparent) << std::hex << c;
    }
}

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
    base.objectBase = '0';
    base.objectCount = 10;
    Lay("1/2", base);
    EXPECT_EQ(Glyphs(), G(kInlineObjectGlyph + 1, slash, kInlineObjectGlyph + 2));
}

} // namespace
} // namespace Vorn
