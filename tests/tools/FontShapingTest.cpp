// The converted fonts shape text as HarfBuzz shapes their source fonts: for the sample texts of
// the viewer's pages 0-4 and 8 and for paragraphs of Greek, Cyrillic, Hebrew and Arabic, the
// text engine's glyph sequence on the converted font equals HarfBuzz's on the source font with
// the same features, and the glyph origins (advances, kerning, mark offsets) agree within
// 1/1000 em. Where the compiled format or the text engine's model must differ, the case is in
// the table of expected differences with its reason, and the test checks that it does differ.
#include "tools/ShapingCheck.h"
#include "tools/ViewerFonts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace Vorn
{
namespace
{

using Testing::ShapedRun;

// 1/1000 em, and float rounding of em positions.
constexpr double kPositionTolerance = 0.001 + 1e-5;

// One shaping case: a text shaped on one viewer font with its format flags, compared run by run
// against HarfBuzz on that font's source file by CheckSample.
struct ShapingSample
{
    // Labels failures through SCOPED_TRACE and is also the key FindExpected matches against
    // kExpectedDifferences. A renamed sample therefore loses its listed difference and is held to
    // full agreement with HarfBuzz.
    const char* name;
    // Only slots listed in INSTANTIATE_TEST_SUITE_P below are ever run. A sample whose slot is not
    // in that list is never shaped and never fails.
    int32_t slot;       // the viewer's font slot
    // ShapeBoth turns it into the runs that CheckSample walks; the directives select the features
    // both shapers get.
    const char* text;   // UTF-8 with format directives
    // Left at 0 for left-to-right samples. The Arabic and Hebrew samples set kFormatBidi, and some
    // also set kFormatRightToLeft, so the same text is shaped with different flags.
    uint32_t flags = 0; // format flags beside kFormatDirectives (bidi, right to left)
};

// The viewer's sample texts of pages 0-4 and 8, one font each. These stand for the table of
// the demo's page texts (demo/scene/PageTexts.h, kPageSampleTexts) until it is on this
// branch: switch by building this list from that table (its single-font samples, with their
// page's format flags). The font-styles sample of page 0 mixes five fonts through a font map;
// each of its fonts is shaped here on its own.
std::vector<ShapingSample> PageSamples()
{
    // Built anew on each call; the test asks for it once per font slot and keeps only that slot's
    // entries. Feature samples come in Off/On pairs, so both settings of a feature are compared
    // against HarfBuzz.
    return {
        {"StretchAndSkew", 8, "Normal {#stretch(1.5)}stretched Upright {#skew(0.25)}skewed"},
        {"Decorations", 8, "Plain {#under(true)}underlined{#under(false)} {#strike(true)}struck through"},
        {"Tracking", 8, "{#track(-0.05)}Tight tracking {#track(0.05)}Loose tracking"},
        {"Emoji", 6, "\U0001F34E\U0001F308\U0001F98B\U0001F383\U0001F33B"},
        {"SkinTonesHand", 6,
         "{#track(0.1)}\U0001F44B\U0001F44B\U0001F3FB\U0001F44B\U0001F3FC\U0001F44B\U0001F3FD\U0001F44B\U0001F3FE"
         "\U0001F44B\U0001F3FF"},
        {"SkinTonesProfession", 6,
         "{#track(0.1)}\U0001F469\u200D\U0001F52C\U0001F469\U0001F3FB\u200D\U0001F52C\U0001F469\U0001F3FC\u200D"
         "\U0001F52C\U0001F469\U0001F3FD\u200D\U0001F52C\U0001F469\U0001F3FE\u200D\U0001F52C\U0001F469\U0001F3FF"
         "\u200D\U0001F52C"},
        {"KerningOff", 8, "{#kern(false)}WAVE AVATAR To"},
        {"KerningOn", 8, "{#kern(true)}WAVE AVATAR To"},
        {"LigaturesOff", 8, "{#seq(false)}official fluff"},
        {"LigaturesOn", 8, "{#seq(true)}official fluff"},
        {"MarksOnDottedCircles", 1,
         "V\u25CC\u0327\u25CC\u0304\u25CC\u0301o\u25CC\u030Ar\u25CC\u0320\u25CC\u030C\u25CC\u0308n\u25CC\u0303"
         "\u25CC\u033B"},
        {"MarksApplied", 1, "V\u0327\u0304\u0301o\u030Ar\u0320\u030C\u0308n\u0303\u033B"},
        {"SmallCapsOff", 8, "Small Capitals"},
        {"SmallCapsOn", 8, "{#smallcap(true)}Small Capitals"},
        {"StyleDefault", 0, "{#size(9)}Illinois Island"},
        {"StyleThree", 0, "{#size(9);style(3)}Illinois Island"},
        {"CaseFormsOff", 8, "[(HELLO)] A-Z \u00BFQU\u00C9?"},
        {"CaseFormsOn", 8, "{#caseform(true)}[(HELLO)] A-Z \u00BFQU\u00C9?"},
        {"Inferiors", 8,
         "C{#inf(true)}8{#inf(false)}H{#inf(true)}10{#inf(false)}N{#inf(true)}4{#inf(false)}O{#inf(true)}2"},
        {"Superior", 8, "Footnote{#sup(true)}2{#sup(false)}"},
        {"ScriptLevels", 8, "Base{#script(-1)}one{#script(-2)}two{#script(3)}three"},
        {"OrdinalsOff", 8, "{#ord(false);propfig(true)}1st 2nd 3rd 4th"},
        {"OrdinalsOn", 8, "{#ord(true);propfig(true)}1st 2nd 3rd 4th"},
        {"FractionOff", 8, "355/113"},
        {"FractionOn", 8, "{#frac(true)}355/113"},
        {"LiningFigures", 8, "0123456789"},
        {"OldStyleFigures", 8, "{#oldstyle(true)}0123456789"},
        {"ProportionalFigures", 8, "{#propfig(true)}0123456789"},
        {"Greek", 1, "\u039E\u03B5\u03C3\u03BA\u03B5\u03C0\u03AC\u03B6\u03C9 \u03C4\u03B7\u03BD \u03C8\u03C5\u03C7\u03BF"
                     "\u03C6\u03B8\u03CC\u03C1\u03B1 \u03B2\u03B4\u03B5\u03BB\u03C5\u03B3\u03BC\u03AF\u03B1."},
        {"Russian", 1, "\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 \u044D\u0442\u0438\u0445 "
                       "\u043C\u044F\u0433\u043A\u0438\u0445 \u0444\u0440\u0430\u043D\u0446\u0443\u0437\u0441\u043A"
                       "\u0438\u0445 \u0431\u0443\u043B\u043E\u043A, \u0434\u0430 \u0432\u044B\u043F\u0435\u0439 "
                       "\u0447\u0430\u044E."},
        {"Chinese", 10, "\u77E2\u91CF\u5B57\u5F62\u76F4\u63A5\u5728\u663E\u5361\u4E0A\u6E32\u67D3"},
        {"Arabic", 1,
         "\u0627\u0644\u0646\u0635 \u0627\u0644\u0639\u0631\u0628\u064A \u064A\u0643\u062A\u0628 \u0645\u0646 "
         "\u0627\u0644\u064A\u0645\u064A\u0646 \u0625\u0644\u0649 \u0627\u0644\u064A\u0633\u0627\u0631.",
         kFormatBidi},
        {"Hebrew", 1,
         "\u05D8\u05E7\u05E1\u05D8 \u05E2\u05D1\u05E8\u05D9 \u05E0\u05DB\u05EA\u05D1 \u05DE\u05D9\u05DE\u05D9\u05DF "
         "\u05DC\u05E9\u05DE\u05D0\u05DC.",
         kFormatBidi},
        {"ArabicIsolated", 1,
         "\u0627\u200C\u0644\u200C\u0644\u200C\u063A\u200C\u0629 \u0627\u200C\u0644\u200C\u0639\u200C\u0631\u200C"
         "\u0628\u200C\u064A\u200C\u0629",
         kFormatBidi},
        {"ArabicJoined", 1, "\u0627\u0644\u0644\u063A\u0629 \u0627\u0644\u0639\u0631\u0628\u064A\u0629", kFormatBidi},
        {"Bidirectional", 1,
         "\u0623\u0647\u0644\u0627 \u0628\u0643\u0645 \u0641\u064A Vorn\u060C \u0645\u0643\u062A\u0628\u0629 GPU "
         "\u0644\u0631\u0633\u0645 \u0627\u0644\u0646\u0635\u0648\u0635.",
         kFormatBidi | kFormatRightToLeft},
        {"EffectShadow", 9, "Shadow"},
        {"EffectOutline", 9, "{#track(0.04)}Outline"},
        {"EffectBoth", 9, "Outline Shadow"},
        {"Circle", 1, "Each glyph is placed on its own around a circle \u2022 "},
        {"ProfessionsMen", 6,
         "\U0001F468\u200D\u2695\uFE0F\U0001F468\u200D\U0001F393\U0001F468\u200D\U0001F3EB\U0001F468\u200D\u2696"
         "\uFE0F\U0001F468\u200D\U0001F33E\U0001F468\u200D\U0001F373\U0001F468\u200D\U0001F527\U0001F468\u200D"
         "\U0001F3ED\U0001F468\u200D\U0001F4BC\U0001F468\u200D\U0001F52C\U0001F468\u200D\U0001F4BB\U0001F468\u200D"
         "\U0001F3A4\U0001F468\u200D\U0001F3A8\U0001F468\u200D\u2708\uFE0F\U0001F468\u200D\U0001F680\U0001F468"
         "\u200D\U0001F692"},
        {"ProfessionsWomen", 6,
         "\U0001F469\u200D\u2695\uFE0F\U0001F469\u200D\U0001F393\U0001F469\u200D\U0001F3EB\U0001F469\u200D\u2696"
         "\uFE0F\U0001F469\u200D\U0001F33E\U0001F469\u200D\U0001F373\U0001F469\u200D\U0001F527\U0001F469\u200D"
         "\U0001F3ED\U0001F469\u200D\U0001F4BC\U0001F469\u200D\U0001F52C\U0001F469\u200D\U0001F4BB\U0001F469\u200D"
         "\U0001F3A4\U0001F469\u200D\U0001F3A8\U0001F469\u200D\u2708\uFE0F\U0001F469\u200D\U0001F680\U0001F469"
         "\u200D\U0001F692"},
    };
}

// Paragraphs of the scripts the serif font carries beside Latin.
std::vector<ShapingSample> ParagraphSamples()
{
    // Every paragraph uses slot 1, so they run only under that slot's instantiation. The Greek and
    // Cyrillic paragraphs keep the default flags; the Hebrew and Arabic ones set bidi and right to
    // left.
    return {
        {"GreekParagraph", 1,
         "\u0397 \u03B3\u03BB\u03CE\u03C3\u03C3\u03B1 \u03B5\u03AF\u03BD\u03B1\u03B9 \u03C4\u03BF \u03C3\u03C0\u03AF"
         "\u03C4\u03B9 \u03C4\u03BF\u03C5 \u03B1\u03BD\u03B8\u03C1\u03CE\u03C0\u03BF\u03C5. \u039A\u03AC\u03B8\u03B5 "
         "\u03BB\u03AD\u03BE\u03B7 \u03BA\u03BF\u03C5\u03B2\u03B1\u03BB\u03AC \u03BC\u03B9\u03B1 \u03B9\u03C3\u03C4"
         "\u03BF\u03C1\u03AF\u03B1, \u03BA\u03B1\u03B9 \u03BA\u03AC\u03B8\u03B5 \u03B3\u03C1\u03AC\u03BC\u03BC\u03B1 "
         "\u03AD\u03C7\u03B5\u03B9 \u03C4\u03BF \u03B4\u03B9\u03BA\u03CC \u03C4\u03BF\u03C5 \u03C3\u03C7\u03AE\u03BC"
         "\u03B1. \u0391\u03C5\u03C4\u03CC \u03C4\u03BF \u03BA\u03B5\u03AF\u03BC\u03B5\u03BD\u03BF \u03B3\u03C1\u03AC"
         "\u03C6\u03C4\u03B7\u03BA\u03B5 \u03B3\u03B9\u03B1 \u03B4\u03BF\u03BA\u03B9\u03BC\u03AE."},
        {"CyrillicParagraph", 1,
         "\u0428\u0438\u0440\u043E\u043A\u0430\u044F \u044D\u043B\u0435\u043A\u0442\u0440\u0438\u0444\u0438\u043A"
         "\u0430\u0446\u0438\u044F \u044E\u0436\u043D\u044B\u0445 \u0433\u0443\u0431\u0435\u0440\u043D\u0438\u0439 "
         "\u0434\u0430\u0441\u0442 \u043C\u043E\u0449\u043D\u044B\u0439 \u0442\u043E\u043B\u0447\u043E\u043A "
         "\u043F\u043E\u0434\u044A\u0451\u043C\u0443 \u0441\u0435\u043B\u044C\u0441\u043A\u043E\u0433\u043E "
         "\u0445\u043E\u0437\u044F\u0439\u0441\u0442\u0432\u0430. \u0412 \u0447\u0430\u0449\u0430\u0445 \u044E\u0433"
         "\u0430 \u0436\u0438\u043B \u0431\u044B \u0446\u0438\u0442\u0440\u0443\u0441? \u0414\u0430, \u043D\u043E "
         "\u0444\u0430\u043B\u044C\u0448\u0438\u0432\u044B\u0439 \u044D\u043A\u0437\u0435\u043C\u043F\u043B\u044F"
         "\u0440!"},
        {"HebrewParagraph", 1,
         "\u05D3\u05D2 \u05E1\u05E7\u05E8\u05DF \u05E9\u05D8 \u05D1\u05D9\u05DD \u05DE\u05D0\u05D5\u05DB\u05D6\u05D1 "
         "\u05D5\u05DC\u05E4\u05EA\u05E2 \u05DE\u05E6\u05D0 \u05D7\u05D1\u05E8\u05D4. \u05D4\u05E9\u05DE\u05E9 "
         "\u05D6\u05D5\u05E8\u05D7\u05EA \u05DE\u05E2\u05DC \u05D4\u05D4\u05E8\u05D9\u05DD \u05D5\u05D4\u05D9\u05DC"
         "\u05D3\u05D9\u05DD \u05DE\u05E9\u05D7\u05E7\u05D9\u05DD \u05D1\u05D2\u05DF.",
         kFormatBidi | kFormatRightToLeft},
        {"ArabicParagraph", 1,
         "\u0646\u0635 \u062D\u0643\u064A\u0645 \u0644\u0647 \u0633\u0631 \u0642\u0627\u0637\u0639 \u0648\u0630\u0648 "
         "\u0634\u0623\u0646 \u0639\u0638\u064A\u0645 \u0645\u0643\u062A\u0648\u0628 \u0639\u0644\u0649 \u062B\u0648"
         "\u0628 \u0623\u062E\u0636\u0631 \u0648\u0645\u063A\u0644\u0641 \u0628\u062C\u0644\u062F \u0623\u0632\u0631"
         "\u0642. \u0627\u0644\u0644\u063A\u0629 \u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u062C\u0645\u064A\u0644"
         "\u0629 \u0648\u063A\u0646\u064A\u0629 \u0628\u0627\u0644\u0643\u0644\u0645\u0627\u062A.",
         kFormatBidi | kFormatRightToLeft},
    };
}

// Where the engine must place glyphs otherwise than HarfBuzz, and why. glyphs: the glyph
// sequences differ too; otherwise only positions do.
struct ExpectedDifference
{
    // Must equal a ShapingSample name exactly, since FindExpected compares whole strings. An entry
    // that matches no sample is never consulted.
    const char* sample;
    // True: at least one run must have a different glyph sequence, and positions go unchecked.
    // False: every run's glyphs must match, and the worst origin error must exceed the tolerance.
    bool glyphs;
    // Printed with the failure when a listed case stops differing as described.
    const char* reason;
};

// Each entry is a demand, not only a waiver: CheckSample fails a listed sample that now agrees
// with HarfBuzz. An entry must be removed once the engine matches.
const ExpectedDifference kExpectedDifferences[] = {
    {"StretchAndSkew", false, "stretch widens the engine's run; HarfBuzz has no such transform"},
    {"Tracking", false, "tracking adds the engine's own space after every glyph"},
    {"SkinTonesHand", false, "tracking adds the engine's own space after every glyph"},
    {"SkinTonesProfession", false, "tracking adds the engine's own space after every glyph"},
    {"EffectOutline", false, "tracking adds the engine's own space after every glyph"},
    {"ScriptLevels", false, "script levels scale and raise the engine's runs; HarfBuzz has no such transform"},
    {"MarksApplied", true,
     "HarfBuzz composes r + U+030C into U+0159 and n + U+0303 into U+00F1 (Unicode normalisation with the font's "
     "precomposed glyphs); the text engine maps characters as they stand. Besides, the font has no mark-to-mark "
     "anchors for U+0301 after U+0304 and U+0308 after U+030C: the converter stacks the second mark on the first "
     "one's extent where HarfBuzz puts both on the base's anchor (FontMarksTest.cpp)"},
};

// A linear scan returning the first entry with this name. nullptr means the sample is unlisted and
// must match HarfBuzz in glyphs and positions.
const ExpectedDifference* FindExpected(const std::string& sample)
{
    // The table is small and scanned once per sample, so no index is kept.
    for (const ExpectedDifference& d : kExpectedDifferences)
    {
        if (sample == d.sample)
            return &d;
    }
    return nullptr;
}

// Shapes one sample on both engines and judges it against kExpectedDifferences. Runs whose glyph
// sequences differ skip the position comparison, so `worst` only reflects runs with matching
// glyphs.
void CheckSample(const ShapingSample& sample)
{
    // Several samples share one test body per slot, so this tells which sample a failure belongs
    // to.
    SCOPED_TRACE(sample.name);
    const Testing::ViewerFont& source = Testing::GetViewerFont(sample.slot);
    const Testing::ConvertedFont& font = Testing::GetConvertedViewerFont(sample.slot);
    // An ASSERT here returns only from CheckSample; the calling loop still goes on to the slot's
    // other samples.
    ASSERT_NE(font.font, nullptr);
    const Testing::HarfBuzzShaper shaper(source.path, source.settings.faceIndex);
    // The source path is printed so a missing or unreadable font file can be told apart from a
    // shaping mismatch.
    ASSERT_TRUE(shaper.Valid()) << source.path;

    const std::vector<ShapedRun> runs = Testing::ShapeBoth(font, shaper, sample.text, sample.flags);
    // Set by any single run; one mismatching run is enough for the whole sample to count as
    // differing in glyphs.
    bool glyphsDiffer = false;
    // Starts at 0, so a sample with no matching-glyph runs counts as having no position
    // difference.
    double worst = 0.0;
    // Collects a description of every offending run, so a failure prints them all at once.
    std::string details;
    for (const ShapedRun& run : runs)
    {
        if (!Testing::SameGlyphs(run))
        {
            glyphsDiffer = true;
            // Offsets of differently shaped glyphs cannot be paired, so the run is only described
            // and no position error is taken from it.
            details += Testing::DescribeRun(run) + "\n";
            continue;
        }
        // A single figure per run, compared against the tolerance and folded into the sample's
        // worst.
        const double error = Testing::PositionError(run);
        // For example, an origin off by 0.0012 em exceeds 0.00101 and the run is described, while
        // 0.0008 em passes silently.
        if (error > kPositionTolerance)
            details += Testing::DescribeRun(run) + "\n";
        // Taken over all runs, so positionsDiffer reflects the worst run, not an average.
        worst = std::max(worst, error);
    }
    const bool positionsDiffer = worst > kPositionTolerance;
    const ExpectedDifference* expected = FindExpected(sample.name);
    // Unlisted samples must agree fully. Both checks are EXPECTs, so a glyph failure still reports
    // the positions too.
    if (!expected)
    {
        // Gives the run descriptions gathered above.
        EXPECT_FALSE(glyphsDiffer) << details;
        EXPECT_FALSE(positionsDiffer) << "worst origin difference " << worst << " em\n" << details;
        return;
    }
    // A listed case must still differ the way the table says, or the table is out of date.
    EXPECT_EQ(glyphsDiffer, expected->glyphs) << expected->reason << "\n" << details;
    // Glyph-differing entries such as MarksApplied get no position check, since their glyphs
    // cannot be paired.
    if (!expected->glyphs)
        EXPECT_TRUE(positionsDiffer) << "listed as differing: " << expected->reason;
}

// The parameter is a viewer font slot. The fixture holds no state, so each sample gets its
// conversion and shaper from the ViewerFonts helpers.
class FontShaping : public ::testing::TestWithParam<int32_t>
{
};

// One conversion per font serves all of its samples.
TEST_P(FontShaping, MatchesHarfBuzzOnTheSourceFont)
{
    // Selects which samples of both lists this instance checks.
    const int32_t slot = GetParam();
    int32_t samples = 0;
    // Both lists are built here as temporaries for the loop, once per parameter.
    for (const std::vector<ShapingSample>& list : {PageSamples(), ParagraphSamples()})
    {
        for (const ShapingSample& sample : list)
        {
            // Samples on other slots belong to other instances of this test.
            if (sample.slot != slot)
                continue;
            CheckSample(sample);
            // Counts only checked samples, not passing ones.
            ++samples;
        }
    }
    // Fails a slot listed at the instantiation that no sample uses, which would otherwise pass
    // having checked nothing.
    EXPECT_GT(samples, 0);
}

// Each slot that a sample names must appear here; slots 0, 1, 6, 8, 9 and 10 cover every sample in
// both lists.
INSTANTIATE_TEST_SUITE_P(ViewerFonts, FontShaping, ::testing::Values(0, 1, 6, 8, 9, 10),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             // Names each instance after its font file up to the first '.', so a
                             // file named Sample.ttf gives Sample. With no dot, find returns npos
                             // and the whole name is used. GoogleTest requires the names to be
                             // distinct and made only of letters, digits and underscores.
                             return std::string(Testing::GetViewerFont(info.param).fileName).substr(
                                 0, std::string(Testing::GetViewerFont(info.param).fileName).find('.'));
                         });

} // namespace
} // namespace Vorn
