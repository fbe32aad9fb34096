// The SVG elements as Morvel structures: each case is compared with the structures the
// structure text parser makes for the equivalent Morvel text.
#include "compiler/svg/SvgTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace Vorn
{
namespace
{

// This is one element test: the SVG to read and the Morvel text it must match.
struct ElementCase
{
    const char* svg;    // elements inside a 100 by 100 svg element
    const char* morvel; // the structures after the Canvas; "$" stands for the y flip
};

// The expected Morvel text is kCanvas100 followed by the case's structures, with each '$' replaced
// by kFlip100. An empty morvel therefore expects the canvas alone, meaning the element made
// nothing. CompareWithMorvel returns an empty string when the two trees match.
void CheckElements(const ElementCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        std::string morvel = kCanvas100;
        for (const char* p = cases[i].morvel; *p; ++p)
            morvel += *p == '$' ? std::string(kFlip100) : std::string(1, *p);
        EXPECT_EQ(CompareWithMorvel(SvgDocument(cases[i].svg).c_str(), morvel.c_str()), "") << cases[i].svg;
    }
}

TEST(SvgElements, BasicShapes)
{
    // A rect becomes its two corners (x, y) and (x + width, y + height), so x 1, y 2, width 10,
    // height 5 gives {1, 2} and {11, 7}. One radius, or two equal radii, give a single float. Two
    // different radii give float[2], and a zero radius drops the Radius structure. A negative
    // size, a negative radius or a too-large value drops the shape.
    const ElementCase cases[] = {
        {"<rect x=\"1\" y=\"2\" width=\"10\" height=\"5\"/>", "Rect { $ Fill {} float[2] {{1, 2}, {11, 7}} }"},
        {"<rect width=\"10\" height=\"5\" rx=\"2\"/>", "Rect { $ Fill {} Radius {float {2}} float[2] {{0, 0}, {10, 5}} }"},
        {"<rect width=\"10\" height=\"5\" ry=\"2\"/>", "Rect { $ Fill {} Radius {float {2}} float[2] {{0, 0}, {10, 5}} }"},
        {"<rect width=\"10\" height=\"5\" rx=\"2\" ry=\"3\"/>",
         "Rect { $ Fill {} Radius {float[2] {{2, 3}}} float[2] {{0, 0}, {10, 5}} }"},
        {"<rect width=\"10\" height=\"5\" rx=\"2\" ry=\"0\"/>", "Rect { $ Fill {} float[2] {{0, 0}, {10, 5}} }"},
        // Radii are not limited here; the Rect clamps them.
        {"<rect width=\"10\" height=\"5\" rx=\"20\"/>", "Rect { $ Fill {} Radius {float {20}} float[2] {{0, 0}, {10, 5}} }"},
        // Units are ignored, percentages read as their number.
        {"<rect x=\"1px\" width=\"10mm\" height=\"50%\"/>", "Rect { $ Fill {} float[2] {{1, 0}, {11, 50}} }"},
        {"<rect width=\"-10\" height=\"5\"/>", ""},
        {"<rect width=\"10\" height=\"5\" rx=\"-1\"/>", ""},
        // A zero width or height disables the shape.
        {"<rect width=\"0\" height=\"5\"/><rect width=\"5\"/>", ""},
        {"<rect width=\"300000000000000000000000000000000000000\" height=\"5\" x=\"300000000000000000000000000000000000000\"/>", ""},
        {"<circle cx=\"5\" cy=\"6\" r=\"2\"/>", "Circle { $ Fill {} Radius {float {2}} float[2] {{5, 6}} }"},
        // A zero radius disables the shape.
        {"<circle cx=\"5\" cy=\"6\" r=\"0\"/><circle r=\"-1\"/>", ""},
        {"<ellipse cx=\"5\" cy=\"6\" rx=\"2\" ry=\"2\"/>", "Circle { $ Fill {} Radius {float[2] {{2, 2}}} float[2] {{5, 6}} }"},
        {"<ellipse rx=\"2\" ry=\"0\"/><ellipse rx=\"2\"/>", ""},
        {"<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/>", "Line { $ Fill {} float[2] {{1, 2}, {3, 4}} }"},
        {"<polyline points=\"0,0 10,0 10,10\"/>", "Line { $ Fill {} float[2] {{0, 0}, {10, 0}, {10, 10}} }"},
        {"<polyline points=\"0 0 10\"/>", "Line { $ Fill {} float[2] {{0, 0}} }"},
        // A comma is taken only right after a number.
        {"<polygon points=\"0,0,1,1 ,2,2\"/>", "Polygon { $ Fill {} float[2] {{0, 0}, {1, 1}} }"},
        {"<polygon points=\"\" points=\"1 2 3 4\" points=\"5 6\"/>", "Polygon { $ Fill {} float[2] {{1, 2}, {3, 4}} }"},
        {"<polygon/><polyline points=\"\"/><path d=\"\"/>", ""},
        {"<polygon points=\"x\"/>", "Polygon { $ Fill {} float[2] {} }"},
    };
    // std::size passes the array's length, so adding a case needs no other change.
    CheckElements(cases, std::size(cases));
}

TEST(SvgElements, PathData)
{
    // Further pairs after M are read as L. Lower-case commands are relative to the current point,
    // so m 10 20 30 40 ends at 40, 60. Z marks the contour's first point as Z instead of M. The
    // cases expect a y of 0.0005 to come out as 0, while 0.001 stays.
    const ElementCase cases[] = {
        {"<path d=\"M 10 20 30 40\"/>", "Path { $ Fill {} float[2]* {M{10, 20}, L{30, 40}} }"},
        {"<path d=\"m 10 20 30 40\"/>", "Path { $ Fill {} float[2]* {M{10, 20}, L{40, 60}} }"},
        {"<path d=\"M0,0L10,0L10,10Z\"/>", "Path { $ Fill {} float[2]* {Z{0, 0}, L{10, 0}, L{10, 10}} }"},
        {"<path d=\"M 0 0 L 10 0 L 0 0.0005 Z\"/>", "Path { $ Fill {} float[2]* {Z{0, 0}, L{10, 0}, L{0, 0}} }"},
        {"<path d=\"M 0 0 L 10 0 L 0 0.001 Z\"/>", "Path { $ Fill {} float[2]* {Z{0, 0}, L{10, 0}, L{0, 0.001}} }"},
        {"<path d=\"M 0 0 L 1 1 M 5 5 L 6 6\"/>", "Path { $ Fill {} float[2]* {M{0, 0}, L{1, 1}} float[2]* {M{5, 5}, L{6, 6}} }"},
        {"<path d=\"M 0 0 L 1 0 Z L 5 5\"/>", "Path { $ Fill {} float[2]* {Z{0, 0}, L{1, 0}} float[2]* {M{0, 0}, L{5, 5}} }"},
        {"<path d=\"M 1 1 L 2 0 z 3 3 4 4\"/>", "Path { $ Fill {} float[2]* {Z{1, 1}, L{2, 0}} float[2]* {M{3, 3}, L{4, 4}} }"},
        {"<path d=\"M 1 1 L 2 0 z m 3 3 1 1\"/>", "Path { $ Fill {} float[2]* {Z{1, 1}, L{2, 0}} float[2]* {M{4, 4}, L{5, 5}} }"},
        {"<path d=\"L 5 5\"/>", "Path { $ Fill {} float[2]* {M{0, 0}, L{5, 5}} }"},
        {"<path d=\"M 0 0 A 5 5 0 0 1 10 0 L 20 0\"/>", "Path { $ Fill {} float[2]* {M{0, 0}} }"},
        {"<path d=\"M0 0Q 1 2 3 4 5 6 7 8\"/>", "Path { $ Fill {} float[2]* {M{0, 0}, Q{1, 2}, {3, 4}, Q{5, 6}, {7, 8}} }"},
        {"<path d=\"M1 2h3v4H0V1\"/>", "Path { $ Fill {} float[2]* {M{1, 2}, L{4, 2}, L{4, 6}, L{0, 6}, L{0, 1}} }"},
        // Further numbers after H and V repeat the command.
        {"<path d=\"M0 0H 1 2 3\"/>", "Path { $ Fill {} float[2]* {M{0, 0}, L{1, 0}, L{2, 0}, L{3, 0}} }"},
        {"<path d=\"m1 1c1 0 2 1 2 2s1 2 2 2t1 1q1 0 2 0\"/>",
         "Path { $ Fill {} float[2]* {M{1, 1}, C{2, 1}, {3, 2}, {3, 3}, S{4, 5}, {5, 5}, T{6, 6}, Q{7, 6}, {8, 6}} }"},
        {"<path d=\"M1-2.5.5.5e1,3\"/>", "Path { $ Fill {} float[2]* {M{1, -2.5}, L{0.5, 5}} }"},
        // A comma after blanks ends the path data.
        {"<path d=\"M 1 2 , 3 4\"/>", "Path { $ Fill {} float[2]* {M{1, 2}} }"},
        {"<path d=\"M 1 2 L 3\"/>", "Path { $ Fill {} float[2]* {M{1, 2}} }"},
        {"<path d=\"z z 1 1\"/>", "Path { $ Fill {} float[2]* {} float[2]* {} float[2]* {M{1, 1}} }"},
        {"<path d=\"x\"/>", "Path { $ Fill {} float[2]* {} }"},
    };
    CheckElements(cases, std::size(cases));
}

TEST(SvgElements, TransformLists)
{
    // Zero or identity parts are dropped: translate(0, 5) keeps only y, and scale(2 1) keeps only
    // x. translate(0 0), scale() and rotate(0) add nothing. A single scale value gives a uniform
    // float[2].
    const ElementCase cases[] = {
        {"<line transform=\"translate(5)\"/>", "Line { $ Translation (kind = \"x\") {float {5}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"translate(0, 5)\"/>", "Line { $ Translation (kind = \"y\") {float {5}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"translate(0 0)\"/>", "Line { $ Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"scale(2)\"/>", "Line { $ Scale {float[2] {{2, 2}}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"scale(2 1)\"/>", "Line { $ Scale (kind = \"x\") {float {2}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"scale(1,3)\"/>", "Line { $ Scale (kind = \"y\") {float {3}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"scale()\"/>", "Line { $ Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"rotate(30 10 20)\"/>",
         "Line { $ Translation {float[2] {{10, 20}}} Rotation {float {30}} Translation {float[2] {{-10, -20}}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"rotate(30)rotate(0)\"/>", "Line { $ Rotation {float {30}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"MATRIX(1 2 3 4 5 6) translate(1 2)\"/>",
         "Line { $ Transform {float[6] {{1, 2, 3, 4, 5, 6}}} Translation {float[2] {{1, 2}}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"matrix(1,2,3)\"/>", "Line { $ Transform {float[6] {{1, 2, 3, 0, 0, 0}}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
        // A comma between items, an unknown item or a missing parenthesis stops the list.
        {"<line transform=\"translate(1 2), scale(3)\"/>", "Line { $ Translation {float[2] {{1, 2}}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"scale(3) skewX(10) translate(1)\"/>", "Line { $ Scale {float[2] {{3, 3}}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"scale(3) translate(1 2\"/>", "Line { $ Scale {float[2] {{3, 3}}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line transform=\"translate(1 2 3)\"/>", "Line { $ Fill {} float[2] {{0, 0}, {0, 0}} }"},
        {"<line style=\"transform: scale(2)\"/>", "Line { $ Scale {float[2] {{2, 2}}} Fill {} float[2] {{0, 0}, {0, 0}} }"},
    };
    CheckElements(cases, std::size(cases));
}

TEST(SvgElements, Canvas)
{
    struct Case
    {
        const char* attributes;
        const char* range; // empty: invalid
    };
    // When width and height are both plain lengths, they set the range from x and y, so x 5 and
    // width 10 give 5 to 15. Otherwise the viewBox sets it, from min to min plus size, so -1 -2 3
    // 4 gives -1..2 and -2..2. Commas and blanks separate viewBox numbers alike.
    const Case cases[] = {
        {"width=\"100%\" height=\"100%\" viewBox=\"0 0 200 100\"", "{{0, 200}, {0, 100}}"},
        {"width=\"50\" height=\"40\" viewBox=\"0 0 200 100\"", "{{0, 50}, {0, 40}}"},
        {"width=\"16px\" height=\"16px\" viewBox=\"0 0 16 16\"", "{{0, 16}, {0, 16}}"},
        {"x=\"5\" y=\"6\" width=\"10\" height=\"20\"", "{{5, 15}, {6, 26}}"},
        {"x=\"5\" viewBox=\"1,2 , 3 4\"", "{{1, 4}, {2, 6}}"},
        {"width=\"10\" height=\"10 %\" viewBox=\"-1 -2 3 4\"", "{{-1, 2}, {-2, 2}}"},
        {"", ""},
        {"viewBox=\"0 0 10\"", ""},
        {"width=\"-5\" height=\"5\"", ""},
        {"width=\"300000000000000000000000000000000000000\" x=\"300000000000000000000000000000000000000\" height=\"1\"", ""},
    };
    for (const Case& c : cases)
    {
        std::string svg = std::string("<svg ") + c.attributes + "/>";
        // An empty range marks a case that must be refused.
        if (c.range[0] == 0)
        {
            MorvelDocument document;
            // A refused svg element must make ReadSvgText return false and leave the root with no
            // structures.
            EXPECT_FALSE(ReadSvgText(svg.c_str(), &document)) << svg;
            EXPECT_EQ(Outline(&document.root), "") << svg;
            continue;
        }
        std::string morvel = std::string("Canvas { Range { float[2] ") + c.range + " } }";
        EXPECT_EQ(CompareWithMorvel(svg.c_str(), morvel.c_str()), "") << svg;
    }
}

} // namespace
} // namespace Vorn
