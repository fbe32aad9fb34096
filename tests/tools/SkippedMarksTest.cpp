// Lookups that pass over marks as they match: a small GSUB of our own, compiled by the
// converter and run by the text engine. A contextual lam-alef whose lam carries harakat forms
// as it does without them, up to two marks in a gap; a lookup that does not skip marks, or
// skips other marks, leaves the letters alone; ligatures form only without marks between
// their components, and the report counts them, as it counts rules too long to multiply.
#include "renderer/text/SubstitutionPasses.h"
#include "renderer/text/TextFonts.h"
#include "tools/fonts/SubstitutionCompile.h"

#include <gtest/gtest.h>

#include <string>

namespace Vorn
{
namespace
{

// The fixture font's glyphs.
enum : uint16_t
{
    kLam = 1,
    kAlef,
    kFatha,
    kShadda,
    kBeh,
    kLamOfLamAlef,
    kAlefOfLamAlef,
    kLamAlef,
    kGlyphCount
};

// Lam U+0644, alef U+0627, fatha U+064E, shadda U+0651, beh U+0628.
const std::pair<uint32_t, uint16_t> kCharacters[] = {
    {0x644, kLam}, {0x627, kAlef}, {0x64E, kFatha}, {0x651, kShadda}, {0x628, kBeh}};

GdefData FixtureGdef()
{
    GdefData gdef;
    gdef.glyphClasses.assign(kGlyphCount, kGdefBaseClass);
    gdef.glyphClasses[0] = 0;
    gdef.glyphClasses[kFatha] = kGdefMarkClass;
    gdef.glyphClasses[kShadda] = kGdefMarkClass;
    gdef.glyphClasses[kLamAlef] = kGdefLigatureClass;
    gdef.markAttachClasses.assign(kGlyphCount, 0);
    gdef.markAttachClasses[kFatha] = 1;
    gdef.markAttachClasses[kShadda] = 2;
    gdef.markGlyphSets = {GlyphList{kShadda}};
    return gdef;
}

LayoutLookup MakeLookup(uint16_t type, uint16_t flags, std::vector<uint32_t> features)
{
    LayoutLookup lookup;
    lookup.type = type;
    lookup.flags = flags;
    lookup.features = std::move(features);
    lookup.scripts = {'arab'};
    return lookup;
}

// rlig as Naskh fonts write lam-alef: a contextual lookup with the given flags whose rule
// "lam alef" turns lam and alef into the two halves of the pair through two single
// substitutions.
GsubData ContextualLamAlef(uint16_t flags, uint16_t markFilteringSet = 0)
{
    GsubData gsub;
    gsub.layout.featureTags = {'rlig'};
    gsub.layout.scriptTags = {'arab'};
    gsub.layout.lookups = {MakeLookup(kGsubChainContext, flags, {'rlig'}), MakeLookup(kGsubSingle, 0, {}),
                           MakeLookup(kGsubSingle, 0, {})};
    gsub.layout.lookups[0].markFilteringSet = markFilteringSet;
    gsub.lookups.resize(3);
    GsubContextRule rule;
    rule.input = {gsub.sets.Add({kLam}), gsub.sets.Add({kAlef})};
    rule.records = {{0, 1}, {1, 2}};
    gsub.lookups[0].rules.push_back(rule);
    gsub.lookups[1].single = {{kLam, kLamOfLamAlef}};
    gsub.lookups[2].single = {{kAlef, kAlefOfLamAlef}};
    return gsub;
}

// rlig as a ligature lookup with the given flags.
GsubData LigatureLamAlef(uint16_t flags)
{
    GsubData gsub;
    gsub.layout.featureTags = {'rlig'};
    gsub.layout.scriptTags = {'arab'};
    gsub.layout.lookups = {MakeLookup(kGsubLigature, flags, {'rlig'})};
    gsub.lookups.resize(1);
    gsub.lookups[0].ligatures[kLam] = {GsubLigature{{kAlef}, kLamAlef}};
    return gsub;
}

// The compiled lists of the fixture, put into a font the text engine reads.
class SkippedMarks : public TextLayoutTest
{
protected:
    std::unique_ptr<BuiltFont> font;
    LayoutReport report;

    void Compile(const GsubData& gsub)
    {
        GlyphLayoutLists lists(kGlyphCount);
        std::vector<std::pair<uint32_t, int32_t>> characterMap;
        for (const auto& [code, glyph] : kCharacters)
            characterMap.emplace_back(code, glyph);
        report = LayoutReport();
        CompileSubstitutions(gsub, FixtureGdef(), &characterMap, &lists, &report);

        FontBuilder builder;
        for (uint16_t g = 1; g < kGlyphCount; ++g)
            AddTextGlyph(builder);
        for (const auto& [code, glyph] : characterMap)
            builder.Map(code, glyph);
        // Class items name the converter's class words; the builder numbers its own.
        auto item = [&](uint32_t word) {
            if ((word & kRuleItemClass) == 0)
                return word;
            const size_t at = word & ~kRuleItemClass;
            const auto first = lists.classWords.begin() + ptrdiff_t(at) + 1;
            return builder.AddClass(std::vector<int32_t>(first, first + lists.classWords[at]));
        };
        for (size_t g = 0; g < lists.ruleWords.size(); ++g)
        {
            const std::vector<uint32_t>& words = lists.ruleWords[g];
            for (size_t at = 0; at < words.size(); at += words[at] >> 16)
            {
                const uint32_t counts[3] = {words[at + 1] & 0xFF, words[at + 1] >> 8 & 0xFF, words[at + 1] >> 16 & 0xFF};
                std::vector<uint32_t> parts[3];
                size_t next = at + 2;
                for (int part = 0; part < 3; ++part)
                {
                    for (uint32_t i = 0; i < counts[part]; ++i)
                        parts[part].push_back(item(words[next++]));
                }
                builder.AddRule(int32_t(g), uint16_t(words[at] & 0xFFFF), uint16_t(words[next]), parts[0], parts[1],
                                parts[2], int32_t(words[next + 1]));
            }
        }
        font = std::make_unique<BuiltFont>(builder);
    }

    std::vector<uint32_t> Lay(const std::string& text)
    {
        const FontSlot slot = {font->Block(), 1.0f, 0.0f};
        LayoutString(1, &slot, nullptr, Base(), text.c_str(), -1, nullptr, &layout);
        ExpectTerminated();
        return Glyphs();
    }

    int64_t Dropped(const std::string& reason) const
    {
        const auto found = report.dropped.find(reason);
        return found == report.dropped.end() ? 0 : found->second;
    }
};

const std::string kLamText = "\u0644", kAlefText = "\u0627", kFathaText = "\u064E", kShaddaText = "\u0651",
                  kBehText = "\u0628";

using GlyphRow = std::vector<uint32_t>;

struct MarkCase
{
    std::string text;
    GlyphRow skipping; // under a lookup that skips every mark
    GlyphRow plain;    // under a lookup that skips none
    GlyphRow filtered; // under a mark filtering set or attachment class that keeps shadda alone
};

TEST_F(SkippedMarks, ContextualRulesLookPastTheMarksTheirLookupSkips)
{
    const GlyphRow joined = {kLamOfLamAlef, kAlefOfLamAlef};
    const MarkCase cases[] = {
        {kLamText + kAlefText, joined, joined, joined},
        {kLamText + kFathaText + kAlefText, {kLamOfLamAlef, kFatha, kAlefOfLamAlef}, {kLam, kFatha, kAlef},
         {kLamOfLamAlef, kFatha, kAlefOfLamAlef}},
        {kLamText + kShaddaText + kAlefText, {kLamOfLamAlef, kShadda, kAlefOfLamAlef}, {kLam, kShadda, kAlef},
         {kLam, kShadda, kAlef}},
        {kLamText + kFathaText + kShaddaText + kAlefText, {kLamOfLamAlef, kFatha, kShadda, kAlefOfLamAlef},
         {kLam, kFatha, kShadda, kAlef}, {kLam, kFatha, kShadda, kAlef}},
        // Three marks in one gap pass the bound of two.
        {kLamText + kFathaText + kShaddaText + kFathaText + kAlefText, {kLam, kFatha, kShadda, kFatha, kAlef},
         {kLam, kFatha, kShadda, kFatha, kAlef}, {kLam, kFatha, kShadda, kFatha, kAlef}},
        // A base letter between them is no mark.
        {kLamText + kBehText + kAlefText, {kLam, kBeh, kAlef}, {kLam, kBeh, kAlef}, {kLam, kBeh, kAlef}},
        {kLamText + kFathaText + kBehText + kAlefText, {kLam, kFatha, kBeh, kAlef}, {kLam, kFatha, kBeh, kAlef},
         {kLam, kFatha, kBeh, kAlef}},
    };
    static_assert(kMaxSkippedInGap == 2, "the cases stand for a bound of two marks in a gap");
    struct Lookup
    {
        const char* name;
        uint16_t flags;
        GlyphRow MarkCase::*expected;
    };
    const Lookup lookups[] = {
        {"IgnoreMarks", kLookupIgnoreMarks, &MarkCase::skipping},
        {"NoFlags", 0, &MarkCase::plain},
        {"IgnoreLigatures", kLookupIgnoreLigatures, &MarkCase::plain},
        {"MarkFilteringSet", kLookupUseMarkFilteringSet, &MarkCase::filtered},
        {"MarkAttachmentType", uint16_t(2 << 8), &MarkCase::filtered},
    };
    for (const Lookup& lookup : lookups)
    {
        SCOPED_TRACE(lookup.name);
        Compile(ContextualLamAlef(lookup.flags));
        for (const MarkCase& c : cases)
            EXPECT_EQ(Lay(c.text), c.*lookup.expected) << c.text;
    }
}

// Gaps are filled on both sides of the rule's owner: the alef's rule has the lam (or its
// half of the pair) as backtrack, and lam's rule has the alef as input.
TEST_F(SkippedMarks, SkippedGlyphsFillBacktrackGapsToo)
{
    Compile(ContextualLamAlef(kLookupIgnoreMarks));
    EXPECT_EQ(Lay(kLamText + kFathaText + kShaddaText + kAlefText + kFathaText),
              (GlyphRow{kLamOfLamAlef, kFatha, kShadda, kAlefOfLamAlef, kFatha}));
}

// Each gap multiplies a rule's forms by three: a rule of more than six items keeps its plain
// form alone, and the report counts it.
TEST_F(SkippedMarks, LongRulesKeepTheirPlainFormAndAreCounted)
{
    GsubData gsub = ContextualLamAlef(kLookupIgnoreMarks);
    GsubContextRule& rule = gsub.lookups[0].rules[0];
    rule.lookahead.assign(6, gsub.sets.Add({kBeh}));
    Compile(gsub);
    const std::string behs = kBehText + kBehText + kBehText + kBehText + kBehText + kBehText;
    EXPECT_EQ(Lay(kLamText + kAlefText + behs)[0], kLamOfLamAlef);
    EXPECT_EQ(Lay(kLamText + kFathaText + kAlefText + behs)[0], kLam);
    // Lam's rule and alef's have seven items each: alef or lam, and six behs.
    EXPECT_EQ(Dropped("contextual rules of over 6 items written without the marks their lookup skips"), 2);
}

TEST_F(SkippedMarks, LigaturesFormOnlyWithoutMarksBetweenAndAreCounted)
{
    const std::string reason = "ligatures formed only without the marks their lookup skips between their components";
    Compile(LigatureLamAlef(kLookupIgnoreMarks));
    EXPECT_EQ(Lay(kLamText + kAlefText), (GlyphRow{kLamAlef}));
    EXPECT_EQ(Lay(kLamText + kFathaText + kAlefText), (GlyphRow{kLam, kFatha, kAlef}))
        << "the marks are not swallowed into the ligature";
    EXPECT_EQ(Dropped(reason), 1);
    Compile(LigatureLamAlef(0));
    EXPECT_EQ(Lay(kLamText + kAlefText), (GlyphRow{kLamAlef}));
    EXPECT_EQ(Dropped(reason), 0);
}

} // namespace
} // namespace Vorn
