/*
 * Checks MorvelDocument from identifier lookup to resolved geometry. MakeNode turns an identifier
 * into a node with a type and base type, or null. ParseText builds the tree under root, enforces
 * which structures may stand at top level, and sets the canvas mapping from the last Canvas Range;
 * resolving gives nodes and geometry world matrices and moves the curves by them. Failures set
 * errorLine or errorNode, a failed resolve moves no curves, and a second Resolve reproduces the
 * same state.
 */
#include "compiler/morvel/MorvelTestSupport.h"

#include "base/structure/ValueNode.h"
#include "base/structure/StructureParser.h"
#include "compiler/structures/FillStructure.h"
#include "compiler/structures/GeometryStructure.h"
#include "compiler/structures/NodeStructures.h"
#include "compiler/structures/ShapeStructures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Vorn
{
namespace
{

// Identifiers match exactly: lowercase forms, plurals and the empty string give null. A node
// returned here is attached to no tree, so the test deletes it.
TEST(MorvelDocument, MakesOnlyTheStructuresItKnows)
{
    struct Case
    {
        const char* identifier;
        uint32_t type;
        uint32_t baseType;
    };
    const Case cases[] = {
        {"Canvas", 'canv', 0}, {"Name", 'name', 0}, {"Message", 'mess', 0}, {"Layer", 'layr', 0},
        {"Transform", 'xfrm', 'mtrx'}, {"Translation", 'xslt', 'mtrx'}, {"Rotation", 'rota', 'mtrx'},
        {"Scale", 'scal', 'mtrx'}, {"Offset", 'ofst', 0}, {"Range", 'rang', 0}, {"Radius", 'radi', 0},
        {"Color", 'colr', 0}, {"Gradient", 'grad', 0}, {"Opacity", 'opac', 0}, {"Dash", 'dash', 0},
        {"Fill", 'fill', 0}, {"Stroke", 'strk', 0}, {"Group", 'grup', 'node'}, {"Object", 'objc', 0},
        {"Instance", 'inst', 'node'}, {"Line", 'line', 'geom'}, {"Rect", 'rect', 'geom'},
        {"Circle", 'circ', 'geom'}, {"Polygon", 'poly', 'geom'}, {"Path", 'path', 'geom'},
        {"Font", 'font', 'typo'}, {"Metric", 'mtrc', 'typo'}, {"CharMap", 'cmap', 'typo'},
        {"Advance", 'advc', 'typo'}, {"Bearing", 'bear', 'typo'}, {"Caret", 'cart', 'typo'},
        {"Kern", 'kern', 'typo'}, {"Match", 'mtch', 'typo'}, {"Rule", 'rule', 'typo'},
        {"Sequence", 'sequ', 'typo'}, {"Alternate", 'altr', 'typo'}, {"Anchor", 'anch', 'typo'},
        {"Component", 'comp', 'typo'}, {"Emoji", 'emoj', 'typo'}, {"Glyph", 'glyf', 'typo'},
        {"Paint", 'pant', 'typo'}, {"Decompose", 'dcmp', 'typo'},
        {"canvas", 0, 0}, {"glyph", 0, 0}, {"Lines", 0, 0}, {"", 0, 0},
    };
    MorvelDocument document;
    for (const Case& c : cases)
    {
        StructureNode* node = document.MakeNode(InlineString(c.identifier));
        if (c.type == 0)
        {
            EXPECT_EQ(node, nullptr) << c.identifier;
            continue;
        }
        ASSERT_NE(node, nullptr) << c.identifier;
        EXPECT_EQ(node->type, c.type) << c.identifier;
        EXPECT_EQ(node->baseType, c.baseType) << c.identifier;
        delete node;
    }
}

// A failed parse leaves the root with no children. A lowercase "canvas" is unknown but does not
// fail the parse and is not counted; Fill, a bare float and Color may not stand at top level, and
// a Layer may not sit inside a Group.
TEST(MorvelDocument, TopLevelRule)
{
    struct Case
    {
        const char* text;
        ResultCode result;
        int32_t topLevelCount;
    };
    const Case cases[] = {
        {"Line {float[2] {{0, 0}, {1, 1}}}", kResultOkay, 1},
        {"Canvas {} Layer {} Group {} Object {} Instance {} Rect {} Circle {Radius {float {1}}} Polygon {} Path {}",
         kResultOkay, 9},
        {"canvas {Range {float[2] {{0, 1}, {0, 1}}}} Group {}", kResultOkay, 1},
        {"Fill {}", kResultInvalidStructure, 0},
        {"float {1}", kResultInvalidStructure, 0},
        {"Color {float[3] {{1, 0, 0}}}", kResultInvalidStructure, 0},
        {"Group {Layer {}}", kResultInvalidStructure, 0},
    };
    for (const Case& c : cases)
    {
        MorvelDocument document;
        EXPECT_EQ(document.ParseText(c.text), c.result) << c.text;
        EXPECT_EQ(document.root.CountChildren(), c.topLevelCount) << c.text;
    }
}

// The scale is one over the larger extent, and each offset is the axis's first bound plus half of
// its extent minus the larger one. Example: {{0, 200}, {0, 100}} gives 1/200 = 0.005, x offset 0
// and y offset (100 - 200) / 2 = -50; {{100, 0}, {0, 50}} has x extent -100, so 50 is larger,
// scale 0.02 and x offset 100 + (-100 - 50) / 2 = 25. Pairs after the second are ignored.
TEST(MorvelDocument, CanvasMapping)
{
    struct Case
    {
        const char* range;
        ResultCode result;
        int32_t errorLine; // the Range's line for its own errors, the Canvas's for the mapping
        float offsetX, offsetY, scale;
    };
    const Case cases[] = {
        {"{{0, 200}, {0, 100}}", kResultOkay, 0, 0.0f, -50.0f, 0.005f},
        {"{{0, 100}, {0, 200}}", kResultOkay, 0, -50.0f, 0.0f, 0.005f},
        {"{{10, 30}, {5, 25}, {1, 2}}", kResultOkay, 0, 10.0f, 5.0f, 0.05f},
        {"{{100, 0}, {0, 50}}", kResultOkay, 0, 25.0f, 0.0f, 0.02f}, // the height is the larger extent
        // No extent: refused rather than an infinite scale.
        {"{{10, 10}, {5, 5}}", kResultInvalidCanvasRange, 1, 0.0f, 0.0f, 1.0f},
        {"{{10, 0}, {5, 0}}", kResultInvalidCanvasRange, 1, 0.0f, 0.0f, 1.0f},
        {"{{0, 0x7F800000}, {0, 1}}", kResultInvalidCanvasRange, 1, 0.0f, 0.0f, 1.0f},
        {"{{0, 0x7FC00000}, {0, 0x7FC00000}}", kResultInvalidCanvasRange, 1, 0.0f, 0.0f, 1.0f},
        {"{{0, 200}}", kResultInvalidDataFormat, 3, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        std::string text = std::string("Canvas\n{\n\tRange {float[2] ") + c.range + "}\n}\n";
        MorvelDocument document;
        ResultCode result = document.ParseText(text.c_str());
        EXPECT_EQ(result, c.result) << c.range;
        // Refused ranges leave the defaults, offset 0 and scale 1.
        EXPECT_EQ(document.canvasOffset[0], c.offsetX) << c.range;
        EXPECT_EQ(document.canvasOffset[1], c.offsetY) << c.range;
        EXPECT_FLOAT_EQ(document.canvasScale, c.scale) << c.range;
        EXPECT_EQ(document.errorLine, c.errorLine) << c.range;
    }

    MorvelDocument none;
    ASSERT_EQ(none.ParseText("Group {}"), kResultOkay);
    EXPECT_EQ(none.canvasScale, 1.0f);
    EXPECT_EQ(none.canvasOffset[0], 0.0f);
    EXPECT_EQ(none.canvasOffset[1], 0.0f);

    // The last Canvas wins; the rectangle keeps the intervals as given.
    MorvelDocument two;
    // Only the second Canvas counts: extents -2 and 8 give scale 1/8, and canvasRect keeps x0, y0,
    // x1, y1 as written, 4, 0, 2, 8, without ordering them.
    ASSERT_EQ(two.ParseText("Canvas {Range {float[2] {{0, 1}, {0, 1}}}} Canvas {Range {float[2] {{4, 2}, {0, 8}}}}"),
              kResultOkay);
    EXPECT_EQ(two.canvasRect[0], 4.0f);
    EXPECT_EQ(two.canvasRect[1], 0.0f);
    EXPECT_EQ(two.canvasRect[2], 2.0f);
    EXPECT_EQ(two.canvasRect[3], 8.0f);
    EXPECT_EQ(two.canvasScale, 0.125f);
}

// The world matrix of each geometry applied to a point, against products worked out by hand
// (exact in double; float rounding of the rotation tables allows 1e-5).
TEST(MorvelDocument, WorldMatricesComposeOuterToInner)
{
    struct Case
    {
        const char* text;
        float x, y;         // a point in the geometry's coordinates
        double wx, wy;      // where its world matrix puts it
    };
    // Worked examples: the second case rotates (1, 0) by 90 to (0, 1), then translates it to (10,
    // 1); the third applies the Line's y translation to get (1, 5), the inner group's translation
    // to get (2, 6), then the outer scale to get (4, 18). In the Instance case no Instance
    // encloses the Line, so its matrix is the identity.
    const Case cases[] = {
        // Group translation times the Line's own x scale.
        {"Group {Translation {float[2] {{10, 0}}} Line {Scale (kind = \"x\") {float {2}} float[2] {{0, 0}, {1, 0}}}}",
         1.0f, 0.0f, 12.0, 0.0},
        // Translation then Rotation: the rotation acts first.
        {"Group {Translation {float[2] {{10, 0}}} Rotation {float {90}} Line {float[2] {{0, 0}, {1, 0}}}}",
         1.0f, 0.0f, 10.0, 1.0},
        // Outer group, inner group, own transforms.
        {"Group {Scale {float[2] {{2, 3}}} Group {Translation {float[2] {{1, 1}}} "
         "Line {Translation (kind = \"y\") {float {5}} float[2] {{0, 0}, {1, 0}}}}}",
         1.0f, 0.0f, 4.0, 18.0},
        // A Layer or an Object contributes nothing.
        {"Layer {Line {Translation {float[2] {{3, 4}}} float[2] {{0, 0}, {1, 0}}}}", 1.0f, 0.0f, 4.0, 4.0},
        {"Object {Group {Scale (kind = \"y\") {float {-1}} Line {float[2] {{0, 0}, {1, 0}}}}}", 2.0f, 3.0f, 2.0, -3.0},
        // Transform by columns: a y flip with translation 100.
        {"Line {Transform {float[6] {{1, 0, 0, -1, 0, 100}}} float[2] {{0, 0}, {1, 0}}}", 7.0f, 30.0f, 7.0, 70.0},
        // Instance is a node like Group.
        {"Group {Translation {float[2] {{0, 5}}} Instance {Rotation {float {180}}}} "
         "Group {Instance {Translation {float[2] {{1, 2}}}} Line {float[2] {{0, 0}, {1, 0}}}}",
         1.0f, 1.0f, 1.0, 1.0},
    };
    for (const Case& c : cases)
    {
        MorvelDocument document;
        ASSERT_EQ(document.ParseText(c.text), kResultOkay) << c.text;
        GeometryStructureBase* line = static_cast<GeometryStructureBase*>(FindStructure(document, 'line'));
        ASSERT_NE(line, nullptr);
        Point2 p = line->worldMatrix * Point2(c.x, c.y);
        EXPECT_NEAR(p.x, c.wx, 1e-5) << c.text;
        EXPECT_NEAR(p.y, c.wy, 1e-5) << c.text;
        // The curves were moved by the same matrix.
        ASSERT_GE(line->curves.count, 1);
        Point2 start = line->worldMatrix * Point2(0.0f, 0.0f);
        EXPECT_EQ(line->curves[0].p0.x, start.x);
        EXPECT_EQ(line->curves[0].p0.y, start.y);
    }

    MorvelDocument nested;
    // The Instance's own matrix: 180 degrees turns (1, 0) into (-1, 0), and the Group's
    // translation moves it to (-1, 5).
    ASSERT_EQ(nested.ParseText("Group {Translation {float[2] {{0, 5}}} Instance {Rotation {float {180}}}}"), kResultOkay);
    const NodeStructureBase* instance = static_cast<const NodeStructureBase*>(FindStructure(nested, 'inst'));
    Point2 q = instance->worldMatrix * Point2(1.0f, 0.0f);
    EXPECT_NEAR(q.x, -1.0, 1e-5);
    EXPECT_NEAR(q.y, 5.0, 1e-5);
}

TEST(MorvelDocument, FailedResolveTransformsNothing)
{
    MorvelDocument document;
    const char* text = "Line {Translation {float[2] {{5, 0}}} float[2] {{0, 0}, {1, 0}}}\n"
                       "Rect {float[2] {{0, 0}, {1, 1}, {2, 2}}}\n";
    EXPECT_EQ(document.ParseText(text), kResultInvalidDataFormat);
    EXPECT_EQ(document.errorLine, 2);
    const GeometryStructureBase* line = static_cast<const GeometryStructureBase*>(FindStructure(document, 'line'));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->curves.count, 1);
    EXPECT_EQ(line->curves[0].p0.x, 0.0f); // still in its own coordinates
}

// Running the whole resolve again gives the same curves, styles and matrices, not twice
// transformed ones or a complaint about data seen before.
TEST(MorvelDocument, ResolvingTwiceGivesTheSameResult)
{
    const char* text =
        "Canvas {Range {float[2] {{0, 10}, {0, 20}}}}\n"
        "Group\n{\n\tTranslation {float[2] {{10, 0}}}\n"
        "\tPath\n\t{\n\t\tFill {Gradient {float[3] {{1, 0, 0}} Color {float[3] {{0, 0, 0}, {1, 1, 1}}}}}\n"
        "\t\tStroke {Color {uint8[3] {{255, 0, 0}}} Dash {Offset {float {1}} float[2] {{4, 2}}}}\n"
        "\t\tScale {float[2] {{2, 2}}}\n"
        "\t\tfloat[2]* {M{0, 0}, C{0, 1}, {1, 1}, {1, 0}}\n\t}\n}\n";
    MorvelDocument document;
    ASSERT_EQ(document.ParseText(text), kResultOkay);
    // The text, curves, fill style and canvas scale are captured after the first resolve so they
    // can be compared after the second.
    std::string first = WriteMorvelText(document);
    const GeometryStructureBase* path = static_cast<const GeometryStructureBase*>(FindStructure(document, 'path'));
    ASSERT_NE(path, nullptr);
    std::vector<QuadraticBezier2> curves(path->curves.begin(), path->curves.end());
    FillStyle fill = path->fillStructure->fillStyle;
    float scale = document.canvasScale;

    ASSERT_EQ(document.Resolve(), kResultOkay);
    ASSERT_EQ(static_cast<int32_t>(curves.size()), path->curves.count);
    for (int32_t i = 0; i < path->curves.count; ++i)
    {
        EXPECT_TRUE(curves[i].p0 == path->curves[i].p0 && curves[i].p1 == path->curves[i].p1 &&
                    curves[i].p2 == path->curves[i].p2) << i;
    }
    // FillStyle is compared byte by byte, so a change in any field shows.
    EXPECT_EQ(std::memcmp(&fill, &path->fillStructure->fillStyle, sizeof(FillStyle)), 0);
    EXPECT_EQ(document.canvasScale, scale);
    EXPECT_EQ(WriteMorvelText(document), first);
}

// The tree is built with MakeNode and AppendChild rather than parsed, so only Resolve's depth
// check is exercised: kMaxStructureDepth groups above the Line still resolve, and one more fails.
TEST(MorvelDocument, GroupNestingIsBounded)
{
    for (int32_t depth : {kMaxStructureDepth, kMaxStructureDepth + 1, 5000})
    {
        MorvelDocument document;
        StructureNode* parent = &document.root;
        for (int32_t i = 0; i < depth; ++i)
        {
            StructureNode* group = document.MakeNode(InlineString("Group"));
            parent->AppendChild(group);
            parent = group;
        }
        StructureNode* line = document.MakeNode(InlineString("Line"));
        parent->AppendChild(line);
        ResultCode expected = depth <= kMaxStructureDepth ? kResultOkay : kResultNestingTooDeep;
        EXPECT_EQ(document.Resolve(), expected) << depth;
        if (expected != kResultOkay)
        {
            ASSERT_NE(document.errorNode, nullptr);
            // The error node sits at depth kMaxStructureDepth + 1 whether the chain is one group
            // too deep or 5000 groups deep.
            EXPECT_EQ(document.errorNode->GetDepth(), kMaxStructureDepth + 1) << depth;
        }
    }
}

} // namespace
} // namespace Vorn
