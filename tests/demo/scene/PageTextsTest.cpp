// The page text table: well-formed UTF-8 and directives, the characters each sample must carry
// for its feature, and feature words that agree with the directives.
#include "base/text/Utf8.h"
#include "demo/scene/PageTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

std::vector<uint32_t> CodePoints(const char* text)
{
    std::vector<uint32_t> codes;
    for (const char* p = text; *p != '\0';)
    {
        uint32_t code = 0;
        const int32_t size = DecodeUtf8(p, code);
        EXPECT_GT(size, 0);
        p += size > 0 ? size : 1;
        codes.push_back(code);
    }
    return codes;
}

// The text without its directive groups.
std::string Plain(const char* text)
{
    std::string plain;
    for (const char* p = text; *p != '\0'; ++p)
    {
        if (p[0] == '{' && p[1] == '#')
        {
            while (*p != '\0' && *p != '}')
                ++p;
            if (*p == '\0')
                break;
            continue;
        }
        plain += *p;
    }
    return plain;
}

bool HasWord(const char* words, const std::string& word)
{
    const std::string padded = " " + std::string(words) + " ";
    return padded.find(" " + word + " ") != std::string::npos;
}

size_t CountInRange(const std::vector<uint32_t>& codes, uint32_t first, uint32_t last)
{
    size_t count = 0;
    for (uint32_t code : codes)
        count += code >= first && code <= last ? 1 : 0;
    return count;
}

TEST(PageTexts, TextsAreWellFormed)
{
    auto check = [](const char* text, const std::string& what) {
        ASSERT_NE(text, nullptr) << what;
        for (const char* p = text; *p != '\0';)
        {
            const int32_t size = ValidateUtf8(p);
            ASSERT_GT(size, 0) << what << " at byte " << (p - text);
            p += size;
        }
        // Every directive group is closed before the next opens.
        int32_t open = 0;
        for (const char* p = text; *p != '\0'; ++p)
        {
            if (p[0] == '{' && p[1] == '#')
            {
                EXPECT_EQ(open, 0) << what;
                open = 1;
            }
            else if (*p == '}')
            {
                EXPECT_EQ(open, 1) << what;
                open = 0;
            }
        }
        EXPECT_EQ(open, 0) << what;
    };
    for (int32_t i = 0; i < kPageSampleCount; ++i)
    {
        const PageSampleText& sample = kPageSampleTexts[i];
        check(sample.text, "sample " + std::to_string(i));
        if (sample.note != nullptr)
        {
            check(sample.noteDirective, "note directive " + std::to_string(i));
            check(sample.note, "note " + std::to_string(i));
            EXPECT_EQ(std::string(sample.noteDirective).rfind(kAnnotationDirective, 0) == 0 ||
                          std::string(sample.noteDirective).find("{#size(5);color(61,160,226);offset(0,0.3)") == 0,
                      true);
        }
        EXPECT_TRUE(sample.fontCount == 1 || sample.fontCount == 5) << i;
        EXPECT_TRUE(sample.page <= 4 || sample.page == 8) << i;
    }
    for (int32_t page = 0; page < 6; ++page)
    {
        check(kPageHeaderTexts[page], "header " + std::to_string(page));
        const std::string header = kPageHeaderTexts[page];
        EXPECT_NE(header.find("{#lead(0.9)}\n{#size(6)}Page " + std::to_string(page + 1) + " of 18"), std::string::npos)
            << header;
    }
    for (int32_t i = 0; i < kPageRowTitleCount; ++i)
    {
        const std::string title = kPageRowTitles[i].text;
        check(kPageRowTitles[i].text, "title " + std::to_string(i));
        EXPECT_EQ(title.rfind("{#color(64,64,64)}", 0), 0u) << title;
        EXPECT_NE(title.find("{#lead(0.75)}\n{#size(6.0);lead(1.2)}"), std::string::npos) << title;
    }
}

// Each feature directive selects the OpenType feature the table names for the shaping checks.
TEST(PageTexts, FeatureWordsFollowTheDirectives)
{
    struct Rule
    {
        const char* directive;
        const char* feature;
    };
    const Rule rules[] = {
        {"kern(false)", "-kern"}, {"kern(true)", "kern"},     {"seq(false)", "-liga"}, {"seq(true)", "liga"},
        {"smallcap(true)", "smcp"}, {"style(3)", "ss03"},     {"caseform(true)", "case"}, {"inf(true)", "sinf"},
        {"sup(true)", "sups"},    {"ord(true)", "ordn"},      {"propfig(true)", "pnum"}, {"frac(true)", "frac"},
        {"oldstyle(true)", "onum"},
    };
    for (int32_t i = 0; i < kPageSampleCount; ++i)
    {
        const PageSampleText& sample = kPageSampleTexts[i];
        for (const Rule& rule : rules)
        {
            const bool directive = std::string(sample.text).find(rule.directive) != std::string::npos;
            EXPECT_EQ(directive, HasWord(sample.features, rule.feature))
                << "sample " << i << ": " << rule.directive << " and " << rule.feature;
        }
    }
}

TEST(PageTexts, SamplesCarryWhatTheirFeatureNeeds)
{
    // The stylistic set 3 of slot 0 changes "I": both samples show one.
    for (PageSampleId id : {kSampleStyleDefault, kSampleStyleThree})
    {
        EXPECT_EQ(kPageSampleTexts[id].fonts[0], kFontSans);
        EXPECT_NE(Plain(kPageSampleTexts[id].text).find('I'), std::string::npos);
    }

    // The nine mark pairs on the letters V, o, r, n: applied on the right, each mark on its own
    // dotted circle on the left.
    const std::vector<uint32_t> marked = CodePoints(Plain(kPageSampleTexts[kSampleMarksOn].text).c_str());
    const std::vector<uint32_t> expected = {'V', 0x327, 0x304, 0x301, 'o', 0x30A, 'r', 0x320,
                                            0x30C, 0x308, 'n', 0x303, 0x33B};
    EXPECT_EQ(marked, expected);
    std::vector<uint32_t> circled;
    for (uint32_t code : expected)
    {
        if (code >= 0x300 && code < 0x370)
            circled.push_back(0x25CC);
        circled.push_back(code);
    }
    EXPECT_EQ(CodePoints(Plain(kPageSampleTexts[kSampleMarksOff].text).c_str()), circled);
    EXPECT_EQ(kPageSampleTexts[kSampleMarksOn].fonts[0], kFontSerif);
    EXPECT_EQ(kPageSampleTexts[kSampleMarksOff].fonts[0], kFontSerif);

    // The scripts of page 3, in the serif font, and the CJK phrase in the CJK font.
    struct Script
    {
        PageSampleId id;
        uint32_t first, last;
        uint8_t font;
    };
    const Script scripts[] = {
        {kSampleGreek, 0x370, 0x3FF, kFontSerif},       {kSampleRussian, 0x400, 0x4FF, kFontSerif},
        {kSampleArabic, 0x600, 0x6FF, kFontSerif},      {kSampleHebrew, 0x590, 0x5FF, kFontSerif},
        {kSampleArabicJoined, 0x600, 0x6FF, kFontSerif}, {kSampleBidirectional, 0x600, 0x6FF, kFontSerif},
        {kSampleChinese, 0x4E00, 0x9FFF, kFontCjk},
    };
    for (const Script& script : scripts)
    {
        const std::vector<uint32_t> codes = CodePoints(kPageSampleTexts[script.id].text);
        size_t letters = 0;
        for (uint32_t code : codes)
            letters += code > 0x40 && code != 0x60C ? 1 : 0;
        EXPECT_GE(CountInRange(codes, script.first, script.last), letters * 3 / 4) << script.id;
        EXPECT_GT(letters, 5u) << script.id;
        EXPECT_EQ(kPageSampleTexts[script.id].fonts[0], script.font);
    }
    // Latin words inside the bidirectional sample.
    EXPECT_GT(CountInRange(CodePoints(kPageSampleTexts[kSampleBidirectional].text), 'A', 'z'), 3u);

    // The isolated forms are the joined phrase with a zero-width non-joiner between letters.
    std::vector<uint32_t> isolated = CodePoints(kPageSampleTexts[kSampleArabicIsolated].text);
    const size_t joiners = size_t(std::count(isolated.begin(), isolated.end(), 0x200Cu));
    isolated.erase(std::remove(isolated.begin(), isolated.end(), 0x200Cu), isolated.end());
    EXPECT_EQ(isolated, CodePoints(kPageSampleTexts[kSampleArabicJoined].text));
    EXPECT_EQ(joiners, isolated.size() - 1); // every gap between letters

    // Skin tones: the hand bare and with each of the five modifiers; the profession likewise.
    const std::vector<uint32_t> hands = CodePoints(Plain(kPageSampleTexts[kSampleSkinTonesHand].text).c_str());
    EXPECT_EQ(CountInRange(hands, 0x1F3FB, 0x1F3FF), 5u);
    EXPECT_EQ(std::count(hands.begin(), hands.end(), 0x1F44Bu), 6);
    const std::vector<uint32_t> workers =
        CodePoints(Plain(kPageSampleTexts[kSampleSkinTonesProfession].text).c_str());
    EXPECT_EQ(CountInRange(workers, 0x1F3FB, 0x1F3FF), 5u);
    EXPECT_EQ(std::count(workers.begin(), workers.end(), 0x200Du), 6);

    // The two rows of professions after the chart: joiner sequences of men, then of women.
    for (auto [id, person] : {std::pair{kSampleProfessionsMen, 0x1F468u}, std::pair{kSampleProfessionsWomen, 0x1F469u}})
    {
        const std::vector<uint32_t> codes = CodePoints(kPageSampleTexts[id].text);
        const long people = std::count(codes.begin(), codes.end(), person);
        EXPECT_GE(people, 10);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x200Du), people);
        EXPECT_EQ(kPageSampleTexts[id].page, 8);
        EXPECT_EQ(kPageSampleTexts[id].fonts[0], kFontEmoji);
    }

    // Five emoji in each multicolour sample; three emoji after the monospace segment of the
    // font-styles block, which has no glyph for them.
    EXPECT_EQ(CodePoints(kPageSampleTexts[kSampleEmojiFlat].text).size(), 5u);
    EXPECT_STREQ(kPageSampleTexts[kSampleEmojiFlat].text, kPageSampleTexts[kSampleEmojiLayers].text);
    const std::string styles = kPageSampleTexts[kSampleFontStyles].text;
    for (const char* segment : {"{#font('ital')}", "{#font('bold')}", "{#font('code');size(11)}"})
        EXPECT_NE(styles.find(segment), std::string::npos) << segment;
    EXPECT_EQ(CountInRange(CodePoints(styles.c_str()), 0x1F000, 0x1FFFF), 3u);
}

} // namespace
} // namespace Vorn
