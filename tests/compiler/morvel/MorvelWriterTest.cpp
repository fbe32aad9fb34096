/*
 * Checks the exact text the Morvel writer produces. The first test parses each text, with or
 * without a resolve, writes the document, and compares the result against the shared header
 * followed by the expected text. The second builds Name and Message structures by hand inside an
 * Object and resolves only that structure. It then checks both the result code and what gets
 * written, including cases where nothing is written at all.
 */
#include "compiler/morvel/MorvelTestSupport.h"

#include "base/structure/ValueNode.h"
#include "compiler/morvel/MorvelData.h"
#include "compiler/morvel/MorvelTextBuffer.h"
#include "compiler/structures/NameStructures.h"

#include <gtest/gtest.h>

#include <string>

namespace Vorn
{
namespace
{

// Every written text in these tests starts with this header.
const char kHeader[] = "// Morvel\n\n";

// Texts in, the writer's text out, in the frame every structure shares: tabs per depth, braces
// on their own lines, empty lines as each class asks, numbers in the shared float form.
TEST(MorvelWriter, WritesEachStructureInItsForm)
{
    struct Case
    {
        const char* text;
        bool resolve; // false: written as parsed (a resolve would refuse the text)
        const char* written;
    };
    // Short data stays inline after its structure's name, as with Range's float[2], while the
    // point lists of Line, Rect, Circle, Polygon and Path open a block of their own. At top level,
    // Group and Canvas sit together, while Object, Instance and the shapes are set apart by an
    // empty line, and Layer gets one even when it comes first. Inside a structure, the
    // Translation, Rotation, Scale and Transform children run together, and Fill and Opacity stand
    // apart from them.
    const Case cases[] = {
        {"Canvas {Range {float[2] {{0, 200}, {0, 100}}}}", true,
         "Canvas\n{\n\tRange\n\t{\n\t\tfloat[2] {{0.0, 200.0}, {0.0, 100.0}}\n\t}\n}\n"},
        {"Canvas {Range {float[2] {{0, 2}, {0, 1}, {-1, 1}}}}", true,
         "Canvas\n{\n\tRange\n\t{\n\t\tfloat[2] {{0.0, 2.0}, {0.0, 1.0}, {-1.0, 1.0}}\n\t}\n}\n"},
        {"Group {} Canvas {}", true, "Group\n{\n}\nCanvas\n{\n}\n"},
        {"Layer {Line {float[2] {{0, 0}, {1, 1}}}}", true,
         "\nLayer\n{\n\tLine\n\t{\n\t\tfloat[2]\n\t\t{\n\t\t\t{0.0, 0.0}, {1.0, 1.0}\n\t\t}\n\t}\n}\n"},
        {"Line {Stroke {} float[2] {{0, 0}, {1, 2}, {3, 4}}}", true,
         "Line\n{\n\tStroke\n\t{\n\t}\n\n\tfloat[2]\n\t{\n\t\t{0.0, 0.0}, {1.0, 2.0}, {3.0, 4.0}\n\t}\n}\n"},
        {"Group {} Object {} Instance {}", true, "Group\n{\n}\n\nObject\n{\n}\n\nInstance\n{\n}\n"},
        {"Group {Fill {} Translation {float[2] {{10, 0}}} Translation (kind = \"xyz\") {float[3] {{1, 2, 3}}} "
         "Rotation (kind = \"x\") {float {90}} Rotation {float {-45}} Scale (kind = \"y\") {float {2}} "
         "Scale {float[2] {{2, 3}}} Transform {float[6] {{1, 0, 0, -1, 0, 100}}} Opacity {float {0.5}}}",
         true,
         "Group\n{\n\tFill {}\n\n"
         "\tTranslation {float[2] {{10.0, 0.0}}}\n"
         "\tTranslation (kind = \"xyz\") {float[3] {{1.0, 2.0, 3.0}}}\n"
         "\tRotation (kind = \"x\") {float {90.0}}\n"
         "\tRotation {float {-45.0}}\n"
         "\tScale (kind = \"y\") {float {2.0}}\n"
         "\tScale {float[2] {{2.0, 3.0}}}\n"
         "\tTransform {float[6] {{1.0, 0.0, 0.0, -1.0, 0.0, 100.0}}}\n\n"
         "\tOpacity {float {0.5}}\n}\n"},
        {"Line {Fill (rule = \"evenodd\") {Color {uint8[3] {{255, 0, 0}}} Gradient (object) {float[3] {{1, 0, 0}} "
         "Color {float[4] {{0, 0, 0, 1}, {1, 1, 1, 0.5}}}}} "
         "Stroke (cap = \"round\", miter = 4.5) {float {3} Color (palette = 3) {float[3] {{0.5, 0.25, 1}}} "
         "Dash {Offset {float {5}} float[2] {{4, 2}, {1, 1}}}} float[2] {{0, 0}, {1, 1}}}",
         true,
         "Line\n{\n"
         "\tFill (rule = \"evenodd\")\n\t{\n"
         "\t\tColor {uint8[3] {{255, 0, 0}}}\n\n"
         "\t\tGradient (object)\n\t\t{\n\t\t\tfloat[3] {{1.0, 0.0, 0.0}}\n\n"
         "\t\t\tColor {float[4] {{0.0, 0.0, 0.0, 1.0}, {1.0, 1.0, 1.0, 0.5}}}\n\t\t}\n\t}\n\n"
         "\tStroke (cap = \"round\", miter = 4.5)\n\t{\n\t\tfloat {3.0}\n\n"
         "\t\tColor (palette = 3) {float[3] {{0.5, 0.25, 1.0}}}\n\n"
         "\t\tDash\n\t\t{\n\t\t\tOffset {float {5.0}}\n\n\t\t\tfloat[2] {{4.0, 2.0}, {1.0, 1.0}}\n\t\t}\n\t}\n\n"
         "\tfloat[2]\n\t{\n\t\t{0.0, 0.0}, {1.0, 1.0}\n\t}\n}\n"},
        {"Line {Stroke (join = \"round\") {} Stroke (cap = \"square\", join = \"bevel\", miter = 4) {} "
         "Stroke (join = \"miter\", miter = 2) {}}",
         false,
         "Line\n{\n\tStroke (join = \"round\")\n\t{\n\t}\n\n\tStroke (cap = \"square\")\n\t{\n\t}\n\n"
         "\tStroke (join = \"miter\", miter = 2.0)\n\t{\n\t}\n}\n"},
        {"Line {Fill {Gradient (kind = \"radial\", object) {float[2] {{1, 2}} Radius {float {3}} "
         "Color {float[3] {{0, 0, 0}, {1, 1, 1}}}}}}",
         true,
         "Line\n{\n\tFill\n\t{\n\t\tGradient (kind = \"radial\", object)\n\t\t{\n\t\t\tfloat[2] {{1.0, 2.0}}\n\n"
         "\t\t\tRadius {float {3.0}}\n\n\t\t\tColor {float[3] {{0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}}}\n\t\t}\n\t}\n}\n"},
        {"Line {Fill (rule = \"EvenOdd\") {Color {float[3] {{1, 0, 0}}} Color {uint8[4] {{1, 2, 3, 4}, {5, 6, 7, 8}}}}}",
         false,
         "Line\n{\n\tFill (rule = \"EvenOdd\")\n\t{\n\t\tColor {float[3] {{1.0, 0.0, 0.0}}}\n"
         "\t\tColor {uint8[4] {{1, 2, 3, 4}, {5, 6, 7, 8}}}\n\t}\n}\n"},
        {"Rect {Radius {float[2] {{3, 4}}} Opacity {float {0.5}} float[2] {{0, 0}, {10, 10}}} "
         "Circle {Radius {float {2}} float[2] {{5, 5}}} Polygon {float[2] {{0, 0}, {1, 0}, {0, 1}}}",
         true,
         "Rect\n{\n\tRadius {float[2] {{3.0, 4.0}}}\n\n\tOpacity {float {0.5}}\n\n"
         "\tfloat[2]\n\t{\n\t\t{0.0, 0.0}, {10.0, 10.0}\n\t}\n}\n\n"
         "Circle\n{\n\tRadius {float {2.0}}\n\n\tfloat[2]\n\t{\n\t\t{5.0, 5.0}\n\t}\n}\n\n"
         "Polygon\n{\n\tfloat[2]\n\t{\n\t\t{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}\n\t}\n}\n"},
        // Eight single-point commands to a line, tags on the first point of each command only.
        {"Path {Fill {} float[2]* {M{0, 0}, L{1, 0}, H{2, 1}, V{3, 2}, L{4, 0}, T{5, 0}, L{6, 0}, L{7, 0}, L{8, 0}, "
         "Q{1, 1}, {2, 2}, C{1, 1}, {2, 2}, {3, 3}, S{4, 4}, {5, 5}} float[2]* {Z{0, 0}, L{1, 1}}}",
         true,
         "Path\n{\n\tFill {}\n\n\tfloat[2]*\n\t{\n"
         "\t\tM{0.0, 0.0}, L{1.0, 0.0}, H{2.0, 1.0}, V{3.0, 2.0}, L{4.0, 0.0}, T{5.0, 0.0}, L{6.0, 0.0}, L{7.0, 0.0},\n"
         "\t\tL{8.0, 0.0}, Q{1.0, 1.0}, {2.0, 2.0}, C{1.0, 1.0}, {2.0, 2.0}, {3.0, 3.0}, S{4.0, 4.0}, {5.0, 5.0}\n"
         "\t}\n\tfloat[2]*\n\t{\n\t\tZ{0.0, 0.0}, L{1.0, 1.0}\n\t}\n}\n"},
        // Three cubic commands fit on a line: the fourth starts at point 9.
        {"Path {float[2]* {C{1, 1}, {2, 2}, {3, 3}, C{1, 1}, {2, 2}, {3, 3}, C{1, 1}, {2, 2}, {3, 3}, L{0, 0}}}", true,
         "Path\n{\n\tfloat[2]*\n\t{\n"
         "\t\tC{1.0, 1.0}, {2.0, 2.0}, {3.0, 3.0}, C{1.0, 1.0}, {2.0, 2.0}, {3.0, 3.0}, C{1.0, 1.0}, {2.0, 2.0}, {3.0, 3.0},\n"
         "\t\tL{0.0, 0.0}\n\t}\n}\n"},
        // Empty data: no points block for a Line, an empty list for a Color.
        {"Line {float[2] {}} Line {Fill {Color {float[3] {}}}}", false,
         "Line\n{\n}\n\nLine\n{\n\tFill\n\t{\n\t\tColor {float[3] {}}\n\t}\n}\n"},
        // A child that writes nothing (a Radius without data) asks for no empty line.
        {"Circle {Radius {} float[2] {{5, 5}}}", false, "Circle\n{\n\tfloat[2]\n\t{\n\t\t{5.0, 5.0}\n\t}\n}\n"},
        // Empty lines follow what was written, wherever the data children stand in the tree.
        {"Line {float[2] {{0, 0}, {1, 1}} Translation {float[2] {{1, 2}}} Fill {}} "
         "Line {Stroke {Color {float[3] {{1, 1, 1}}} float {2}}}",
         true,
         "Line\n{\n\tTranslation {float[2] {{1.0, 2.0}}}\n\n\tFill {}\n\n"
         "\tfloat[2]\n\t{\n\t\t{0.0, 0.0}, {1.0, 1.0}\n\t}\n}\n\n"
         "Line\n{\n\tStroke\n\t{\n\t\tfloat {2.0}\n\n\t\tColor {float[3] {{1.0, 1.0, 1.0}}}\n\t}\n}\n"},
    };
    // In the Path cases a command never splits across lines: the third cubic starts at point 6 and
    // runs to point 8 on the same line, and the next command starts the new line.
    for (const Case& c : cases)
    {
        MorvelDocument document;
        // ParseTextOnly keeps texts a resolve refuses, such as the Strokes whose attributes are
        // not all written back: join "bevel" with miter 4 leaves only the cap in the output.
        ResultCode result = c.resolve ? document.ParseText(c.text) : document.ParseTextOnly(c.text);
        ASSERT_EQ(result, kResultOkay) << c.text;
        // Comparing whole strings checks every tab, brace and empty line, not just the values.
        EXPECT_EQ(WriteMorvelText(document), std::string(kHeader) + c.written) << c.text;
    }
}

// Name and Message stand only in font structures; here they are built inside an Object, after
// an optional previous sibling.
TEST(MorvelWriter, NameAndMessage)
{
    struct Case
    {
        uint32_t type;
        std::vector<const char*> strings; // empty: no string child
        const char* kind;
        uint32_t previousType;            // 0: no previous sibling
        // What Resolve on the built structure must return.
        ResultCode resolved;
        // The Object as written after that resolve.
        const char* written;
    };
    // A Name with strings "A" and "B" writes both, one whose first string is empty writes nothing,
    // and one without strings fails with kResultMissingStructure. A Message writes only its first
    // string, writes nothing without one yet still resolves, and keeps its kind even when empty. A
    // previous Group is followed by an empty line; a previous Message is not.
    const Case cases[] = {
        {'name', {"A", "B"}, nullptr, 0, kResultOkay, "Object\n{\n\tName {string {\"A\", \"B\"}}\n}\n"},
        {'name', {"say \"hi\""}, nullptr, 'grup', kResultOkay,
         "Object\n{\n\tGroup\n\t{\n\t}\n\n\tName {string {\"say \\\"hi\\\"\"}}\n}\n"},
        {'name', {"", "B"}, nullptr, 0, kResultOkay, "Object\n{\n}\n"},
        {'name', {}, nullptr, 0, kResultMissingStructure, "Object\n{\n}\n"},
        {'mess', {"Hello", "unused"}, "copyright", 'grup', kResultOkay,
         "Object\n{\n\tGroup\n\t{\n\t}\n\n\tMessage (kind = \"copyright\") {string {\"Hello\"}}\n}\n"},
        {'mess', {"Hi"}, "", 'mess', kResultOkay,
         "Object\n{\n\tMessage (kind = \"k\") {string {\"first\"}}\n\tMessage (kind = \"\") {string {\"Hi\"}}\n}\n"},
        {'mess', {}, "x", 0, kResultOkay, "Object\n{\n}\n"},
    };
    // Builds a string node holding each text; here it gives the earlier Message its child.
    auto strings = [](std::initializer_list<const char*> texts) {
        StringNode* node = new StringNode;
        for (const char* text : texts)
            node->values.Append(InlineString(text));
        return node;
    };
    for (const Case& c : cases)
    {
        MorvelDocument document;
        // The Object is placed first under the root, so it is the only top-level structure
        // written.
        StructureNode* holder = document.MakeNode(InlineString("Object"));
        document.root.AppendChild(holder);
        if (c.previousType == 'grup')
            holder->AppendChild(document.MakeNode(InlineString("Group")));
        if (c.previousType == 'mess')
        {
            MessageStructure* previous = new MessageStructure("k");
            previous->AppendChild(strings({"first"}));
            holder->AppendChild(previous);
        }
        // Name takes no kind; Message takes the case's kind, which may be empty.
        MorvelStructure* structure = c.type == 'name' ? static_cast<MorvelStructure*>(new NameStructure)
                                                      : static_cast<MorvelStructure*>(new MessageStructure(c.kind));
        holder->AppendChild(structure);
        // With no strings the structure has no child at all, which is what gives the
        // missing-structure result for Name.
        if (!c.strings.empty())
        {
            StringNode* node = new StringNode;
            for (const char* text : c.strings)
                node->values.Append(InlineString(text));
            structure->AppendChild(node);
        }
        // Resolve runs on this structure alone, not through ParseText, so only its own check
        // decides the code.
        EXPECT_EQ(structure->Resolve(&document), c.resolved);
        // The write happens whatever Resolve returned: a Name that failed its resolve still leaves
        // an Object written with no children.
        EXPECT_EQ(WriteMorvelText(document), std::string(kHeader) + c.written);
    }
}

} // namespace
} // namespace Vorn
