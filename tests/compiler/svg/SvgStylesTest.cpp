// Presentation properties, their inheritance, and the Opacity, Fill and Stroke structures they
// become.
#include "compiler/svg/SvgTestSupport.h"

#include "compiler/morvel/MorvelTestSupport.h"
#include "compiler/structures/StyleStructures.h"
#include "compiler/svg/SvgStyles.h"

#include <gtest/gtest.h>

#include <string>

namespace Vorn
{
namespace
{

// Each case is one line element inside the svg element; the Morvel text lists the children
// of the Line after the flip and before its points.
struct StyleCase
{
    const char* svg;
    const char* children;
};

void CheckStyles(const StyleCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        std::string morvel = std::string(kCanvas100) + "Line { " + kFlip100 + cases[i].children +
                             " float[2] {{0, 0}, {0, 0}} }";
        EXPECT_EQ(CompareWithMorvel(SvgDocument(cases[i].svg).c_str(), morvel.c_str()), "") << cases[i].svg;
    }
}

TEST(SvgStyles, FillColours)
{
    const StyleCase cases[] = {
        {"<line fill=\"#F00\"/>", "Fill { Color {float[3] {{1, 0, 0}}} }"},
        {"<line fill=\"rgb(100%, 0%, 0%)\"/>", "Fill { Color {float[3] {{1, 0, 0}}} }"},
        {"<line fill=\" RED \"/>", "Fill { Color {float[3] {{1, 0, 0}}} }"},
        {"<line fill=\"rgb(255 ,0,0)\"/>", "Fill {}"},
        {"<line fill=\"#ff000080\"/>", "Fill {}"},
        {"<line fill=\"black\"/>", "Fill {}"},
        {"<line fill=\"black\" fill-opacity=\"0.5\"/>", "Fill { Color {float[4] {{0, 0, 0, 0.5}}} }"},
        {"<line fill=\"white\" fill-opacity=\"2\"/>", "Fill { Color {float[3] {{1, 1, 1}}} }"},
        {"<line fill=\"none\"/>", ""},
        {"<line fill=\"NONE\" fill-rule=\"evenodd\"/>", ""},
        {"<line fill-rule=\"EvenOdd\"/>", "Fill (rule = \"evenodd\") {}"},
        {"<line fill-rule=\"nonzero\"/>", "Fill {}"},
        {"<line style=\"fill: blue; stroke : red ;stroke-width:2\"/>",
         "Fill { Color {float[3] {{0, 0, 1}}} } Stroke { float {2} Color {float[3] {{1, 0, 0}}} }"},
        // An attribute and a declaration for one property: the later one wins.
        {"<line style=\"fill:blue\" fill=\"red\"/>", "Fill { Color {float[3] {{1, 0, 0}}} }"},
        {"<line fill=\"red\" style=\"fill:blue\"/>", "Fill { Color {float[3] {{0, 0, 1}}} }"},
        // An attribute in single quotes ends the attributes.
        {"<line fill='red' stroke=\"blue\"/>", "Fill {}"},
    };
    CheckStyles(cases, std::size(cases));
}

TEST(SvgStyles, Inheritance)
{
    const StyleCase cases[] = {
        {"<line fill=\"blue\" fill=\"\"/>", "Fill {}"},
    };
    CheckStyles(cases, std::size(cases));

    // Each property is looked up on its own, from the element out to the svg element.
    const char* svg = "<svg width=\"100\" height=\"100\" stroke=\"white\" stroke-width=\"3\">"
                      "<g id=\"layer\" fill=\"red\" fill-opacity=\"0.5\"><line fill=\"blue\"/><line fill=\"none\"/>"
                      "<line stroke-width=\"2\"/></g></svg>";
    const char* stroke3 = "Stroke { float {3} Color {float[3] {{1, 1, 1}}} }";
    std::string morvel = std::string(kCanvas100) + "Layer {\n Line { " + kFlip100 +
                         "Fill { Color {float[4] {{0, 0, 1, 0.5}}} } " + stroke3 + " float[2] {{0, 0}, {0, 0}} }\n" +
                         " Line { " + kFlip100 + stroke3 + " float[2] {{0, 0}, {0, 0}} }\n" + " Line { " + kFlip100 +
                         "Fill { Color {float[4] {{1, 0, 0, 0.5}}} } Stroke { float {2} Color {float[3] {{1, 1, 1}}} }"
                         " float[2] {{0, 0}, {0, 0}} } }\n";
    EXPECT_EQ(CompareWithMorvel(svg, morvel.c_str()), "");
}

TEST(SvgStyles, Strokes)
{
    const StyleCase cases[] = {
        {"<line fill=\"none\" stroke=\"red\"/>", "Stroke { Color {float[3] {{1, 0, 0}}} }"},
        {"<line fill=\"none\" stroke=\"red\" stroke-width=\"0\"/>", ""},
        {"<line fill=\"none\" stroke=\"red\" stroke-width=\"-1\"/>", ""},
        {"<line fill=\"none\" stroke=\"red\" stroke-width=\"0x7F800000\"/>", ""},
        {"<line fill=\"none\" stroke=\"red\" stroke-width=\"3px\"/>", "Stroke { float {3} Color {float[3] {{1, 0, 0}}} }"},
        {"<line fill=\"none\" stroke=\"black\" stroke-opacity=\"0.25\"/>", "Stroke { Color {float[4] {{0, 0, 0, 0.25}}} }"},
        {"<line fill=\"none\" stroke=\"url(#g)\"/>", "Stroke {}"},
        {"<line fill=\"none\" stroke=\"none\"/>", ""},
        {"<line fill=\"none\" stroke=\"#000\" stroke-linecap=\"Round\" stroke-linejoin=\"ROUND\"/>",
         "Stroke (cap = \"round\", join = \"round\", miter = 1) {}"},
        {"<line fill=\"none\" stroke=\"#000\" stroke-linecap=\"square\" stroke-linejoin=\"bevel\"/>",
         "Stroke (cap = \"square\", miter = 1) {}"},
        {"<line fill=\"none\" stroke=\"#000\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\" stroke-miterlimit=\"0.5\"/>",
         "Stroke (miter = 1) {}"},
        {"<line fill=\"none\" stroke=\"#000\" stroke-miterlimit=\"10\"/>", "Stroke (miter = 10) {}"},
        {"<line fill=\"none\" stroke=\"#000\" stroke-linejoin=\"arcs\"/>", "Stroke (miter = 1) {}"},
    };
    CheckStyles(cases, std::size(cases));
}

TEST(SvgStyles, DashArrays)
{
    const StyleCase cases[] = {
        {"<line fill=\"none\" stroke=\"#000\" stroke-dasharray=\"5, 3, 2\"/>",
         "Stroke { Dash { float[2] {{5, 3}, {2, 5}, {3, 2}} } }"},
        {"<line fill=\"none\" stroke=\"#000\" stroke-dasharray=\"5 3\" stroke-dashoffset=\"1.5\"/>",
         "Stroke { Dash { Offset {float {1.5}} float[2] {{5, 3}} } }"},
        {"<line fill=\"none\" stroke=\"#000\" stroke-dasharray=\"4,0\" stroke-dashoffset=\"0\"/>",
         "Stroke { Dash { float[2] {{4, 0}} } }"},
        {"<line fill=\"none\" stroke=\"#000\" stroke-dasharray=\"none\"/>", "Stroke {}"},
        // Lengths that add up to 0, negative lengths and text that is not a list of numbers
        // draw a solid stroke.
        {"<line fill=\"none\" stroke=\"#000\" stroke-dasharray=\"0 0 0\"/>", "Stroke {}"},
        {"<line fill=\"none\" stroke=\"#000\" stroke-dasharray=\"5 -3\"/>", "Stroke {}"},
        {"<line fill=\"none\" stroke=\"#000\" stroke-dasharray=\"5 , , 3\"/>", "Stroke {}"},
        {"<line fill=\"none\" stroke=\"#000\" stroke-dasharray=\"5 3 x\"/>", "Stroke {}"},
        {"<line fill=\"none\" stroke=\"#000\" stroke-dasharray=\"5px 3px\"/>", "Stroke {}"},
    };
    CheckStyles(cases, std::size(cases));

    float lengths[4];
    EXPECT_EQ(ReadDashArray("1 2 3", lengths, 4), 0);
    EXPECT_EQ(ReadDashArray("1 2 3 4", lengths, 4), 4);
    EXPECT_EQ(ReadDashArray("1 2 3 4 5", lengths, 4), 0);
}

// Stroke widths, dash lengths and dash offsets are user-space lengths: the transforms of the
// line and of its groups scale them by the square root of their determinant's magnitude. Each
// case is one line inside a group; the Morvel text lists the line's transforms and Stroke.
TEST(SvgStyles, TransformsScaleStrokeLengths)
{
    struct Case
    {
        const char* groupTransform;
        const char* lineTransform;
        const char* groupStructures; // after the flip
        const char* lineStructures;
        const char* stroke;
    };
    const Case cases[] = {
        {"scale(0.25)", "", "Scale {float[2] {{0.25, 0.25}}}", "",
         "Stroke { float {2} Dash { Offset {float {1}} float[2] {{10, 5}} } }"},
        {"translate(5 5) rotate(30)", "", "Translation {float[2] {{5, 5}}} Rotation {float {30}}", "",
         "Stroke { float {8} Dash { Offset {float {4}} float[2] {{40, 20}} } }"},
        {"scale(2 0.5)", "", "Scale {float[2] {{2, 0.5}}}", "",
         "Stroke { float {8} Dash { Offset {float {4}} float[2] {{40, 20}} } }"},
        {"scale(-2 8)", "", "Scale {float[2] {{-2, 8}}}", "",
         "Stroke { float {32} Dash { Offset {float {16}} float[2] {{160, 80}} } }"},
        {"matrix(0 3 -3 0 1 2)", "scale(0.5)", "Transform {float[6] {{0, 3, -3, 0, 1, 2}}}",
         "Scale {float[2] {{0.5, 0.5}}}", "Stroke { float {12} Dash { Offset {float {6}} float[2] {{60, 30}} } }"},
        // An item that cannot be read ends the list: the scale before it counts, the one after
        // it does not.
        {"scale(0.5) skewX(10) scale(4)", "", "Scale {float[2] {{0.5, 0.5}}}", "",
         "Stroke { float {4} Dash { Offset {float {2}} float[2] {{20, 10}} } }"},
        // A scale of 0 leaves nothing to stroke.
        {"scale(0)", "", "Scale {float[2] {{0, 0}}}", "", ""},
    };
    for (const Case& c : cases)
    {
        const std::string svg = SvgDocument(std::string("<g transform=\"") + c.groupTransform + "\"><line transform=\"" +
            c.lineTransform + "\" fill=\"none\" stroke=\"#000\" stroke-width=\"8\" stroke-dasharray=\"40 20\" " +
            "stroke-dashoffset=\"4\"/></g>");
        const std::string morvel = std::string(kCanvas100) + "Group { " + kFlip100 + c.groupStructures + " Line { " +
            c.lineStructures + " " + c.stroke + " float[2] {{0, 0}, {0, 0}} } }";
        EXPECT_EQ(CompareWithMorvel(svg.c_str(), morvel.c_str()), "") << svg;
    }

    // Groups nest: 4 x 0.5 x 0.25 leaves half the width, and a width of 1 needs no data.
    const std::string nested = SvgDocument("<g transform=\"scale(4)\"><g transform=\"scale(0.5)\">"
        "<line transform=\"scale(0.25)\" stroke=\"#000\" stroke-width=\"2\" fill=\"none\"/></g></g>");
    const std::string expected = std::string(kCanvas100) + "Group { " + kFlip100 +
        "Scale {float[2] {{4, 4}}} Group { Scale {float[2] {{0.5, 0.5}}} Line { Scale {float[2] {{0.25, 0.25}}} "
        "Stroke {} float[2] {{0, 0}, {0, 0}} } } }";
    EXPECT_EQ(CompareWithMorvel(nested.c_str(), expected.c_str()), "");
}

TEST(SvgStyles, Opacity)
{
    const StyleCase cases[] = {
        {"<line opacity=\"0.5\"/>", "Opacity {float {0.5}} Fill {}"},
        {"<line opacity=\"1\"/>", "Fill {}"},
        {"<line opacity=\"50%\"/>", "Fill {}"},
        {"<line opacity=\"7\"/>", "Fill {}"},
        // Opacity is clamped to [0, 1] like the other opacities.
        {"<line opacity=\"-2\"/>", "Opacity {float {0}} Fill {}"},
        {"<line opacity=\"0x7FC00000\"/>", "Fill {}"},
    };
    CheckStyles(cases, std::size(cases));
    // Opacity is not inherited: a g's goes to its Group.
    std::string morvel = std::string(kCanvas100) + "Group { " + kFlip100 +
                         "Opacity {float {0.5}} Line { Fill {} float[2] {{0, 0}, {0, 0}} } }";
    EXPECT_EQ(CompareWithMorvel(SvgDocument("<g opacity=\"0.5\"><line/></g>").c_str(), morvel.c_str()), "");
}

TEST(SvgStyles, GradientFills)
{
    const char* twoStops = "<stop stop-color=\"red\"/><stop offset=\"1\" style=\"stop-color:blue;stop-opacity:0.5\"/>";
    const char* colors = "Color {float[4] {{1, 0, 0, 1}, {0, 0, 1, 0.5}}}";
    struct Case
    {
        std::string gradient;
        std::string fill;
    };
    const Case cases[] = {
        {std::string("<linearGradient id=\"g\" x1=\"2\" x2=\"6\" gradientUnits=\"userSpaceOnUse\">") + twoStops +
             "</linearGradient>",
         std::string("Fill { Gradient { float {0.25, 0, -0.5} ") + colors + " } }"},
        // Of three stops the first and the last count.
        {"<linearGradient id=\"g\" x2=\"4\"><stop stop-color=\"red\"/><stop stop-color=\"lime\"/>"
         "<stop stop-color=\"blue\"/></linearGradient>",
         "Fill { Gradient (object) { float {0.25, 0, 0} Color {float[4] {{1, 0, 0, 1}, {0, 0, 1, 1}}} } }"},
        {"<linearGradient id=\"g\" x2=\"4\"><stop stop-color=\"red\"/></linearGradient>", "Fill {}"},
        // No direction, radius 0, or a transform without inverse: the last stop's colour.
        {std::string("<linearGradient id=\"g\">") + twoStops + "</linearGradient>",
         "Fill { Color {float[4] {{0, 0, 1, 0.5}}} }"},
        {std::string("<radialGradient id=\"g\" cx=\"1\">") + twoStops + "</radialGradient>",
         "Fill { Color {float[4] {{0, 0, 1, 0.5}}} }"},
        {std::string("<linearGradient id=\"g\" x2=\"1\" gradientTransform=\"scale(0)\">") + twoStops + "</linearGradient>",
         "Fill { Color {float[4] {{0, 0, 1, 0.5}}} }"},
        // An unreadable stop colour keeps the colour before it; a missing one is black.
        {"<linearGradient id=\"g\" x2=\"4\" gradientUnits=\"objectBoundingBox\"><stop stop-color=\"#12\"/>"
         "<stop/></linearGradient>",
         "Fill { Gradient (object) { float {0.25, 0, 0} Color {float[4] {{0, 0, 0, 1}, {0, 0, 0, 1}}} } }"},
        // An unreadable gradient transform is dropped whole.
        {std::string("<linearGradient id=\"g\" x2=\"4\" gradientUnits=\"\" gradientTransform=\"scale(2) skewX(3)\">") +
             twoStops + "</linearGradient>",
         std::string("Fill { Gradient { float {0.25, 0, 0} ") + colors + " } }"},
    };
    for (const Case& c : cases)
    {
        std::string svg = SvgDocument(c.gradient + "<line fill=\"url(#g)\"/>");
        std::string morvel = std::string(kCanvas100) + "Line { " + kFlip100 + c.fill + " float[2] {{0, 0}, {0, 0}} }";
        EXPECT_EQ(CompareWithMorvel(svg.c_str(), morvel.c_str()), "") << svg;
    }
}

// The centre goes through the gradient transform, the radius scales by the longer of its
// column lengths (through the estimate-based square root, hence the tolerance).
TEST(SvgStyles, RadialGradientTransform)
{
    std::string svg = SvgDocument("<radialGradient id=\"g\" cx=\"5\" cy=\"5\" r=\"2\" gradientTransform=\"scale(2, 3)\">"
                                  "<stop/><stop/></radialGradient><line fill=\"url(#g)\"/>");
    MorvelDocument document;
    ASSERT_TRUE(ReadSvgText(svg.c_str(), &document));
    ASSERT_EQ(document.Resolve(), kResultOkay);
    auto* gradient = static_cast<GradientStructure*>(FindStructure(document, 'grad'));
    ASSERT_TRUE(gradient && gradient->radiusStructure);
    EXPECT_EQ(gradient->kind, "radial");
    EXPECT_TRUE(gradient->object);
    EXPECT_EQ(gradient->GetValues()[0], 10.0f);
    EXPECT_EQ(gradient->GetValues()[1], 15.0f);
    EXPECT_NEAR(gradient->radiusStructure->rx, 6.0f, 6e-6f);
}

} // namespace
} // namespace Vorn
