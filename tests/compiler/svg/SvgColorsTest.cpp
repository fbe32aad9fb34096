// SVG colours: the keyword table against the X11 colour names (where the two standards
// agree), the notations, and the sRGB decoding against the transfer function.
#include "compiler/svg/SvgColors.h"

#include "base/color/ColorConversions.h"
#include "base/text/Text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace Vorn
{
namespace
{

// This holds the red, green and blue bytes of one colour table entry.
struct Rgb
{
    int red, green, blue;
};

// The X11 colour names, lower case with the blanks removed.
std::map<std::string, Rgb> ReadX11Colors()
{
    std::map<std::string, Rgb> colors;
    std::ifstream file("/usr/share/X11/rgb.txt");
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        Rgb rgb;
        if (!(fields >> rgb.red >> rgb.green >> rgb.blue))
            continue;
        std::string word, name;
        while (fields >> word)
            name += word;
        for (char& c : name)
            c = char(std::tolower(uint8_t(c)));
        colors[name] = rgb;
    }
    return colors;
}

// This is the sRGB transfer function: a straight line up to 0.04045 and a 2.4 power above it. So 0
// gives 0 and 255 gives 1.
double SrgbDecode(int byte)
{
    double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The colour components are compared with the decoded linear values to within 1e-6. Alpha must
// match exactly.
void ExpectColor(const ColorRgba& color, int red, int green, int blue, float alpha, const char* what)
{
    EXPECT_NEAR(color.red, SrgbDecode(red), 1e-6) << what;
    EXPECT_NEAR(color.green, SrgbDecode(green), 1e-6) << what;
    EXPECT_NEAR(color.blue, SrgbDecode(blue), 1e-6) << what;
    EXPECT_EQ(color.alpha, alpha) << what;
}

// Besides comparing values, this checks that the table is in strictly increasing TextLess order.
// The search over the table relies on that order, and it also rules out duplicates.
TEST(SvgColors, KeywordTableMatchesTheX11NamesWhereTheStandardsAgree)
{
    std::map<std::string, Rgb> x11 = ReadX11Colors();
    ASSERT_GT(x11.size(), 500u) << "needs /usr/share/X11/rgb.txt (Debian x11-common)";
    // The keywords whose values the web standards took from elsewhere than X11, or which X11
    // lacks, with the values the SVG standard gives them.
    const std::map<std::string, Rgb> own = {
        {"aqua", {0, 255, 255}},     {"crimson", {220, 20, 60}}, {"fuchsia", {255, 0, 255}},
        {"gray", {128, 128, 128}},   {"grey", {128, 128, 128}},  {"green", {0, 128, 0}},
        {"indigo", {75, 0, 130}},    {"lime", {0, 255, 0}},      {"maroon", {128, 0, 0}},
        {"olive", {128, 128, 0}},    {"purple", {128, 0, 128}},  {"silver", {192, 192, 192}},
        {"teal", {0, 128, 128}},
    };
    for (int32_t i = 0; i < kSvgColorNameCount; ++i)
    {
        const SvgColorName& entry = svgColorNameTable[i];
        std::string name = entry.name;
        if (i > 0)
            EXPECT_TRUE(TextLess(svgColorNameTable[i - 1].name, entry.name)) << name;
        auto found = own.count(name) ? own.find(name) : x11.find(name);
        ASSERT_TRUE(found != x11.end()) << name;
        EXPECT_EQ(entry.red, found->second.red) << name;
        EXPECT_EQ(entry.green, found->second.green) << name;
        EXPECT_EQ(entry.blue, found->second.blue) << name;
    }
    // These two checks pin the first and the last entry, so the table can be neither cut short nor
    // extended.
    EXPECT_STREQ(svgColorNameTable[0].name, "aliceblue");
    EXPECT_STREQ(svgColorNameTable[kSvgColorNameCount - 1].name, "yellowgreen");
}

// Every keyword must parse in upper case. An empty opacity text must give alpha 1.
TEST(SvgColors, KeywordsInAnyCaseDecodeThroughTheTransferFunction)
{
    for (const SvgColorName& entry : svgColorNameTable)
    {
        std::string upper = entry.name;
        for (char& c : upper)
            c = char(std::toupper(uint8_t(c)));
        ColorRgba color;
        ASSERT_TRUE(ParseSvgColor(upper.c_str(), "", &color)) << upper;
        ExpectColor(color, entry.red, entry.green, entry.blue, 1.0f, entry.name);
    }
}

TEST(SvgColors, NotationsOfOneColourAgree)
{
    // These all describe pure red. They show that integers are clamped (300 to 255, -4 to 0), that
    // the function name is read without case, and that blanks after '(' and after a number before
    // ')' are allowed.
    const char* reds[] = {"#F00", "#ff0000", "rgb(255,0,0)", "rgb(100%, 0%, 0%)", "RED", "rgb( 300, -4, 0 )",
                          "RGB(255,0,0)"};
    for (const char* text : reds)
    {
        ColorRgba color;
        ASSERT_TRUE(ParseSvgColor(text, "", &color)) << text;
        EXPECT_EQ(color.red, 1.0f) << text;
        EXPECT_EQ(color.green, 0.0f) << text;
        EXPECT_EQ(color.blue, 0.0f) << text;
        EXPECT_EQ(color.alpha, 1.0f) << text;
    }
    ColorRgba color;
    ASSERT_TRUE(ParseSvgColor("#2e3436", "", &color));
    ExpectColor(color, 0x2e, 0x34, 0x36, 1.0f, "#2e3436");
    // In the three-digit form each digit is doubled, so a becomes 0xaa.
    ASSERT_TRUE(ParseSvgColor("#abc", "", &color));
    ExpectColor(color, 0xaa, 0xbb, 0xcc, 1.0f, "#abc");
    // 50% of 255 is 127.5, truncated.
    ASSERT_TRUE(ParseSvgColor("rgb(50%,20%,101%)", "", &color));
    ExpectColor(color, 127, 51, 255, 1.0f, "percentages");
    ASSERT_TRUE(ParseSvgColor("rgb(99999999999999999999,0,0)", "", &color));
    ExpectColor(color, 255, 0, 0, 1.0f, "huge component");
    // An empty text counts as a colour and gives opaque black.
    ASSERT_TRUE(ParseSvgColor("", "", &color));
    ExpectColor(color, 0, 0, 0, 1.0f, "empty");
}

TEST(SvgColors, OtherTextsAreNoColours)
{
    // These are rejected: a blank before a comma, mixed percentages and integers, 8- or 4-digit
    // hex, keywords outside the table, other functions, fractions, a missing ')' and a near-miss
    // name.
    const char* texts[] = {"rgb(255 ,0,0)", "rgb(50%,0,0)", "#ff000080", "#ff00", "#12345", "#ggg", "#",
                           "currentColor", "transparent", "inherit", "rgba(1,2,3,1)", "hsl(0,100%,50%)",
                           "rgb(1.5,0,0)", "rgb(1,2,3", "redd", "url(#a)"};
    for (const char* text : texts)
    {
        // The colour starts at 0.25 so the checks can show that a rejected text leaves it
        // unchanged.
        ColorRgba color = {0.25f, 0.25f, 0.25f, 0.25f};
        EXPECT_FALSE(ParseSvgColor(text, "0.5", &color)) << text;
        EXPECT_EQ(color.red, 0.25f) << text;
        EXPECT_EQ(color.alpha, 0.25f) << text;
    }
}

TEST(SvgColors, OpacityIsClampedAlpha)
{
    struct Case
    {
        const char* opacity;
        float alpha;
    };
    // Opacity is clamped to 0..1, so 2 and 9e99 give 1 and -1 gives 0. An empty or unreadable text
    // gives 1, and so does "50%".
    const Case cases[] = {{"", 1.0f},  {"abc", 1.0f}, {"0.5", 0.5f}, {"2", 1.0f},
                          {"-1", 0.0f}, {"50%", 1.0f}, {".25", 0.25f}, {"9e99", 1.0f}};
    for (const Case& c : cases)
    {
        ColorRgba color;
        ASSERT_TRUE(ParseSvgColor("black", c.opacity, &color));
        EXPECT_EQ(color.alpha, c.alpha) << c.opacity;
    }
}

} // namespace
} // namespace Vorn
