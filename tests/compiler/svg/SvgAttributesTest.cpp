// Attributes, style declarations and the presentation properties of the SVG reader.
#include "compiler/svg/SvgAttributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// Attribute names are pointer and length pairs, so this copies exactly nameLength characters into
// a string.
std::string Name(const SvgAttribute& a)
{
    return std::string(a.name, a.nameLength);
}

// This copies the value the same way, by its stored length.
std::string Value(const SvgAttribute& a)
{
    return std::string(a.value, a.valueLength);
}

// Every attribute read from the text, as name=value.
std::vector<std::string> ReadAll(const char* text, const char** end)
{
    std::vector<std::string> result;
    SvgAttribute attribute;
    const char* cursor = text;
    while (ReadAttribute(&cursor, &attribute))
        result.push_back(Name(attribute) + "=" + Value(attribute));
    *end = cursor;
    return result;
}

TEST(SvgAttributes, ReadsDoubleQuotedAttributesUntilTheFirstBadOne)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> attributes;
        const char* rest;
    };
    // In these cases the rest is the text from the first attribute that could not be read. That
    // happens with single quotes, a name that starts with a digit, a missing '=' or an unclosed
    // quote. Blanks around '=' and around the value, and blanks after an attribute, are skipped,
    // so " 2 " reads as 2. A '>' inside quotes stays in the value, and names may hold ':', '_' and
    // '-'.
    const Case cases[] = {
        {"x=\"1\" y = \" 2 \"\t/>", {"x=1", "y=2"}, "/>"},
        {"viewBox=\"0 0 16 16\">", {"viewBox=0 0 16 16"}, ">"},
        {"xml:space=\"a\" inkscape_x-y=\"b\">", {"xml:space=a", "inkscape_x-y=b"}, ">"},
        {"a='1' b=\"2\">", {}, "a='1' b=\"2\">"},
        {"a=\"1\" b='2' c=\"3\">", {"a=1"}, "b='2' c=\"3\">"},
        {"1a=\"1\"", {}, "1a=\"1\""},
        {"a \"1\"", {}, "a \"1\""},
        {"a=\"unclosed", {}, "a=\"unclosed"},
        {"e=\"\" f=\"   \"", {"e=", "f="}, ""},
        {"d=\"a>b\">", {"d=a>b"}, ">"},
    };
    for (const Case& c : cases)
    {
        const char* end = nullptr;
        EXPECT_EQ(ReadAll(c.text, &end), c.attributes) << c.text;
        EXPECT_STREQ(end, c.rest) << c.text;
    }
}

// The whole name must match, ignoring case. A prefix ("viewbo") or a longer name ("viewboxx") does
// not match.
TEST(SvgAttributes, NamesCompareWithoutCase)
{
    const char* text = "ViewBox=\"1\"";
    SvgAttribute attribute;
    ASSERT_TRUE(ReadAttribute(&text, &attribute));
    EXPECT_TRUE(AttributeNameIs(attribute, "viewbox"));
    EXPECT_FALSE(AttributeNameIs(attribute, "viewbo"));
    EXPECT_FALSE(AttributeNameIs(attribute, "viewboxx"));
}

TEST(SvgAttributes, StyleDeclarations)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> declarations;
    };
    // Empty declarations between semicolons are skipped, and names keep their case. Reading stops
    // at a comment, a name that starts with a digit, a name with '_' or a declaration without a
    // colon. Quotes stay in the value, and a colon with nothing after it gives an empty value.
    const Case cases[] = {
        {"fill: blue; stroke : red ;stroke-width:2", {"fill=blue", "stroke=red", "stroke-width=2"}},
        {";; fill:red;;", {"fill=red"}},
        {"Fill:#fff;fill-opacity:.5", {"Fill=#fff", "fill-opacity=.5"}},
        {"/* note */ fill: red", {}},
        {"fill: red; 2x: y; stroke: blue", {"fill=red"}},
        {"a_b: 1", {}},
        {"font-family:'A B';fill:none", {"font-family='A B'", "fill=none"}},
        {"fill red", {}},
        {"fill:", {"fill="}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> result;
        const char* cursor = c.text;
        SvgAttribute declaration;
        while (ReadStyleDeclaration(&cursor, &declaration))
            result.push_back(Name(declaration) + "=" + Value(declaration));
        EXPECT_EQ(result, c.declarations) << c.text;
    }
}

// The lengths come from the strings, and the attribute holds the given pointers. So upper.c_str()
// must stay alive for the call, which it does.
SvgAttribute MakeAttribute(const char* name, const char* value)
{
    return {name, int32_t(std::string(name).size()), value, int32_t(std::string(value).size())};
}

// Each property name is turned to upper case before it is set. This checks that the name is
// matched without case and that it fills its own slot and no other.
TEST(SvgAttributes, EveryPropertyHasItsSlot)
{
    for (int32_t property = 0; property < kSvgPropertyCount; ++property)
    {
        SvgStyleRecord record;
        std::string upper = svgPropertyNames[property];
        // This is an ASCII upper case: subtracting 32 turns 'a'..'z' into 'A'..'Z'.
        for (char& c : upper)
            c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
        SetPresentationAttribute(MakeAttribute(upper.c_str(), "v"), &record, false);
        for (int32_t other = 0; other < kSvgPropertyCount; ++other)
            EXPECT_EQ(record.values[other] == "v", other == property) << upper << " " << other;
    }
    SvgStyleRecord record;
    // Neither "class" nor a name that only starts with a property name fills any slot, so every
    // value stays empty.
    SetPresentationAttribute(MakeAttribute("class", "x"), &record, false);
    SetPresentationAttribute(MakeAttribute("stroke-widths", "x"), &record, false);
    for (const InlineString& value : record.values)
        EXPECT_TRUE(value.IsEmpty());
}

// Attributes and style declarations write into the same slots in call order, so the last write
// wins. Fill goes red and then blue. Stroke goes green and then black.
TEST(SvgAttributes, StyleTextsExpandAndTheLaterValueWins)
{
    SvgStyleRecord record;
    SetPresentationAttribute(MakeAttribute("fill", "red"), &record, false);
    SetPresentationAttribute(MakeAttribute("style", "fill: blue; stroke:green;style:fill:none;opacity:0.5"), &record,
                             false);
    SetPresentationAttribute(MakeAttribute("stroke", "black"), &record, false);
    EXPECT_EQ(record.values[kSvgFill], "blue");
    EXPECT_EQ(record.values[kSvgStroke], "black");
    // A declaration named style is not expanded again (fill stays blue) and ends nothing.
    EXPECT_EQ(record.values[kSvgOpacity], "0.5");
    // A later style text adds its declarations to the record set before it.
    SetPresentationAttribute(MakeAttribute("style", "transform: scale(2)"), &record, false);
    EXPECT_EQ(record.values[kSvgTransform], "scale(2)");
    // Inside a style text, style is ignored.
    SetPresentationAttribute(MakeAttribute("style", "fill:none"), &record, true);
    EXPECT_EQ(record.values[kSvgFill], "blue");
}

} // namespace
} // namespace Vorn
