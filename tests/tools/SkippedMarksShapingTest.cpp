// Arabic with harakat on fonts whose contextual lookups pass over marks: lam-alef and other
// contextual forms with marks between their letters shape on the converted font as HarfBuzz
// shapes the source font (glyphs equal, origins within 1/1000 em), and so do the same words
// without their marks.
#include "tools/ShapingCheck.h"
#include "tools/ViewerFonts.h"

#include "base/text/Utf8.h"
#include "renderer/format/FormatState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Vorn
{
namespace
{

constexpr double kPositionTolerance = 0.001 + 1e-5; // 1/1000 em, and float rounding

// Words with harakat, a shadda before the vowel on its letter (HarfBuzz puts it first): lam-alef
// with a mark on the lam, a shadda and a vowel together, marks before and after contextual
// forms. Letters with hamza are left out: HarfBuzz decomposes them and reorders their marks,
// the text engine maps characters as they stand.
constexpr const char* kHathaKalamun = // hatha kalamun jamilun
    "\u0647\u064E\u0630\u064E\u0627 \u0643\u064E\u0644\u064E\u0627\u0645\u064C \u062C\u064E\u0645\u0650\u064A\u0644"
    "\u064C";

struct Word
{
    const char* text;
    bool lamAlef; // a lam with marks before an alef
};

const Word kWords[] = {
    {"\u0644\u064E\u0627", true},                                     // la
    {"\u0635\u064E\u0644\u064E\u0627\u0629\u064C", true},                 // salatun
    {"\u0627\u0644\u0633\u0651\u064E\u0644\u064E\u0627\u0645\u064F", true}, // as-salamu
    {"\u0641\u064E\u0644\u0651\u064E\u0627", true},                   // falla
    {"\u0639\u064E\u0644\u064E\u064A\u0652\u0643\u064F\u0645\u0652", false}, // 'alaykum
    {"\u0643\u0650\u062A\u064E\u0627\u0628\u064C", false},             // kitabun
    {"\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F\u064C", false}, // muhammadun
    {"\u064A\u064E\u0644\u0652\u0639\u064E\u0628\u064F", false},       // yal'abu
    {"\u0628\u0650\u0633\u0652\u0645\u0650", false},                   // bismi
    {"\u0641\u0650\u064A \u0628\u064E\u064A\u0652\u062A\u0650\u0646\u064E\u0627", false}, // fi baytina
    {"\u0646\u064E\u062C\u064E\u062D\u064E \u0633\u064E\u0644\u0650\u064A\u0645\u064C", false}, // najaha salimun
    {kHathaKalamun, true},
};

// N'Ko with tone marks: DejaVu Sans writes N'Ko joining forms as contextual rules of a required
// lookup that skips marks, beside its joining features. Bamanankan, "a ka di", and kolima.
const Word kNkoWords[] = {
    {"\u07D3\u07CA\u07EB\u07E1\u07CA\u07EC\u07E3\u07CA\u07F2\u07DE\u07CA\u07F2", false},
    {"\u07CA \u07DE\u07CA\u07EB \u07D8\u07CC\u07EB", false},
    {"\u07DE\u07D0\u07EB\u07DF\u07CC\u07EC\u07E1\u07CA", false},
};

// Where HarfBuzz places the word with its marks otherwise, and why; the test checks that the
// origins do differ there, and agree for the word without its marks.
struct PositionDifference
{
    const char* font;
    const char* text;
    const char* reason;
};

const PositionDifference kPositionDifferences[] = {
    {"FreeSerif", kHathaKalamun,
     "FreeSerif's pair kerning skips marks: HarfBuzz kerns heh-dhal and lam-alef across their fatha, the text "
     "engine kerns neighbouring glyphs alone"},
};

bool PositionsDiffer(const char* font, const std::string& text)
{
    for (const PositionDifference& d : kPositionDifferences)
    {
        if (std::string(font) == d.font && text == d.text)
            return true;
    }
    return false;
}

// The word without its marks: harakat (U+064B to U+0652) and N'Ko tones (U+07EB to U+07F3).
std::string WithoutMarks(const std::string& word)
{
    std::string out;
    for (const char* p = word.c_str(); *p != 0;)
    {
        uint32_t code = 0;
        const int32_t size = DecodeUtf8(p, code);
        if (!(code >= 0x64B && code <= 0x652) && !(code >= 0x7EB && code <= 0x7F3))
            out.append(p, size_t(size));
        p += size;
    }
    return out;
}

struct SourceFont
{
    const char* name;
    int32_t slot;     // a viewer font, or -1
    const char* path; // for slot -1
    // Lam-alef is a ligature of a lookup that skips marks: HarfBuzz forms it across a lam's
    // marks, the converted font only without them (the report counts such ligatures).
    bool lamAlefLigature;
    bool nko; // has N'Ko
};

const SourceFont kFonts[] = {
    {"NotoNaskhArabic", -1, "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf", false, false},
    {"DejaVuSans", -1, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true, true},
    {"FreeSerif", 1, nullptr, false, false},
};

void PrintTo(const SourceFont& font, std::ostream* out)
{
    *out << font.name;
}

class SkippedMarksShaping : public ::testing::TestWithParam<SourceFont>
{
};

TEST_P(SkippedMarksShaping, MatchesHarfBuzzWithAndWithoutHarakat)
{
    const SourceFont& source = GetParam();
    Testing::ConvertedFont ownFont;
    std::string path;
    int32_t face = 0;
    if (source.slot >= 0)
    {
        path = Testing::GetViewerFont(source.slot).path;
        face = Testing::GetViewerFont(source.slot).settings.faceIndex;
    }
    else
    {
        path = source.path;
        ownFont.Load(path, FontConvertSettings());
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }
    const Testing::ConvertedFont& font = source.slot >= 0 ? Testing::GetConvertedViewerFont(source.slot) : ownFont;
    ASSERT_NE(font.font, nullptr);
    const Testing::HarfBuzzShaper shaper(path, face);
    ASSERT_TRUE(shaper.Valid()) << path;

    std::vector<Word> words(std::begin(kWords), std::end(kWords));
    if (source.nko)
        words.insert(words.end(), std::begin(kNkoWords), std::end(kNkoWords));
    for (const Word& word : words)
    {
        for (const std::string& text : {std::string(word.text), WithoutMarks(word.text)})
        {
            SCOPED_TRACE(text);
            const bool ligatureAcrossMarks = source.lamAlefLigature && word.lamAlef && text != WithoutMarks(text);
            bool sameGlyphs = true;
            double worst = 0.0;
            std::string details;
            for (const Testing::ShapedRun& run : Testing::ShapeBoth(font, shaper, text, kFormatBidi | kFormatRightToLeft))
            {
                details += Testing::DescribeRun(run) + "\n";
                if (Testing::SameGlyphs(run))
                    worst = std::max(worst, Testing::PositionError(run));
                else
                    sameGlyphs = false;
            }
            EXPECT_EQ(sameGlyphs, !ligatureAcrossMarks) << details;
            if (PositionsDiffer(source.name, text))
                EXPECT_GT(worst, kPositionTolerance) << "listed as differing\n" << details;
            else
                EXPECT_LE(worst, kPositionTolerance) << details;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, SkippedMarksShaping, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<SourceFont>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vorn
