/*
 * Runs Morvel texts through a full parse and resolve and checks what comes back when a structure
 * is refused. The first test checks both the result code and the line stored in errorLine. The
 * second checks only the code, and that a refusal leaves the document root empty. Each case builds
 * its own MorvelDocument, so no error line or partial tree carries over from one case to the next.
 */
#include "compiler/morvel/MorvelTestSupport.h"

#include "base/errors/ResultCode.h"

#include <gtest/gtest.h>

namespace Vorn
{
namespace
{

// What a user sees for a text whose resolve fails: the code and the line of the structure
// that failed (the deepest one whose own check failed).
TEST(MorvelResolve, ErrorsCarryCodeAndLine)
{
    struct Case
    {
        const char* text;
        ResultCode code;
        int32_t line;
    };
    const Case cases[] = {
        // Transforms.
        {"Line\n{\n\tTranslation (kind = \"xy\") {float {5}}\n}", kResultInvalidDataFormat, 3},
        {"Line\n{\n\tTranslation (kind = \"w\") {float {5}}\n}", kResultInvalidTranslationKind, 3},
        {"Line\n{\n\tTranslation {}\n}", kResultMissingStructure, 3},
        {"Line\n{\n\tTranslation (kind = \"w\") {float[2] {{1, 2}} float[2] {{1, 2}}}\n}", kResultExtraStructure, 3},
        {"Line {\n\nRotation (kind = \"q\") {float {5}}}", kResultInvalidRotationKind, 3},
        {"Line {Rotation (kind = \"axis\") {float {5}}}", kResultInvalidDataFormat, 1},
        {"Line {Rotation (kind = \"axis\") {float[4] {{90, 0, 0, 0}}}}", kResultInvalidDataFormat, 1},
        {"Line {Scale (kind = \"yx\") {float {5}}}", kResultInvalidScaleKind, 1},
        {"Line {Scale (kind = \"xyz\") {float[2] {{1, 2}}}}", kResultInvalidDataFormat, 1},
        {"Line {Transform {float[6] {{1, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0}}}}", kResultInvalidDataFormat, 1},
        {"Group\n{\n\tTransform {float[4] {{1, 0, 0, 1}} float[4] {{1, 0, 0, 1}}}\n}", kResultExtraStructure, 3},
        // Style values.
        {"Canvas\n{\n\tRange {float[2] {{0, 1}}}\n}", kResultInvalidDataFormat, 3},
        {"Canvas\n{\n\tRange {}\n}", kResultMissingStructure, 3},
        {"Canvas {Range {float[2] {{0, 0}, {0, 0}}}}", kResultInvalidCanvasRange, 1},
        {"Rect\n{\n\tRadius {float[2] {{3, 4}, {5, 6}}}\n\tfloat[2] {{0, 0}, {1, 1}}\n}", kResultInvalidDataFormat, 3},
        {"Group\n{\n\tOpacity {}\n}", kResultMissingStructure, 3},
        {"Group\n{\n\tOpacity {float {0.5, 0.25}}\n}", kResultInvalidDataFormat, 3},
        {"Line\n{\n\tFill\n\t{\n\t\tColor {float[3] {{1, 0, 0}} uint8[3] {{1, 2, 3}}}\n\t}\n}", kResultExtraStructure, 5},
        {"Line {Fill {Color {float[4] {}}}}", kResultInvalidDataFormat, 1},
        {"Line {Fill {Color (palette = 2) {}}}", kResultMissingStructure, 1},
        {"Line\n{\n\tFill\n\t{\n\t\tGradient (kind = \"radial\")\n\t\t{\n\t\t\tfloat[2] {{0, 0}}\n"
         "\t\t\tColor {float[3] {{0, 0, 0}, {1, 1, 1}}}\n\t\t}\n\t}\n}",
         kResultMissingStructure, 5},
        {"Line {Fill {\nGradient (kind = \"conic\") {float[2] {{0, 0}} Color {float[3] {{0, 0, 0}, {1, 1, 1}}}}}}",
         kResultInvalidGradientKind, 2},
        {"Line {Fill {\nGradient (kind = \"conic\") {float[2] {{0, 0}}}}}", kResultMissingStructure, 2},
        {"Line {Fill {\nGradient {float[3] {{1, 0, 0}} Color {float[3] {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}}}}}}",
         kResultInvalidDataFormat, 2},
        {"Line {Fill {\nGradient {float[2] {{1, 0}} Color {float[3] {{0, 0, 0}, {1, 1, 1}}}}}}", kResultInvalidDataFormat, 2},
        {"Line {Fill {\nGradient {float {1, 0, 0} float {1, 0, 0} Color {float[3] {{0, 0, 0}, {1, 1, 1}}}}}}",
         kResultExtraStructure, 2},
        {"Line {Stroke {\nDash {\nOffset {float {1, 2}} float[2] {{1, 1}}}}}", kResultInvalidDataFormat, 3},
        // Fill and Stroke.
        {"Line\n{\n\tFill {Color {float[3] {{1, 0, 0}}} Color {float[3] {{1, 0, 0}}}}\n}", kResultExtraStructure, 3},
        {"Line\n{\n\tStroke {float {2, 3}}\n}", kResultInvalidDataFormat, 3},
        {"Line\n{\n\tStroke {Dash {} Dash {}}\n}", kResultExtraStructure, 3},
        // Geometry.
        {"Group\n{\n\tLine {Fill {} Stroke {} Fill {}}\n}", kResultExtraStructure, 3},
        {"Group\n{\n\tLine {Stroke {} Stroke {}}\n}", kResultExtraStructure, 3},
        {"\nRect {float[2] {{0, 0}, {1, 1}, {2, 2}}}", kResultInvalidDataFormat, 2},
        {"\n\nCircle {}", kResultMissingStructure, 3},
        {"Circle {Radius {float {1}} float[2] {{0, 0}, {1, 1}}}", kResultInvalidDataFormat, 1},
        // Path commands.
        {"Path\n{\n\tfloat[2]* {M{0, 0}, M{1, 1}}\n}", kResultInvalidDataFormat, 1},
        {"Path {float[2]* {M{0, 0}, L{1, 1}, Q{2, 2}}}", kResultInvalidDataFormat, 1},
        {"Path {float[2]* {C{0, 0}, {1, 1}}}", kResultInvalidDataFormat, 1},
        {"Path {float[2]* {L{0, 0}, S{1, 1}}}", kResultInvalidDataFormat, 1},
        {"Path {float[2]* {L{0, 0}, Z{1, 1}}}", kResultInvalidDataFormat, 1},
    };
    for (const Case& c : cases)
    {
        // A fresh document per case, so errorLine comes from this text's parse alone.
        MorvelDocument document;
        // Streaming the text makes a failing case name itself in the test output.
        EXPECT_EQ(document.ParseText(c.text), c.code) << c.text;
        EXPECT_EQ(document.errorLine, c.line) << c.text;
    }
}

// Refusals that the parser reports for the structures: children a structure does not take
// and command letters a Path does not know.
TEST(MorvelResolve, RefusedChildrenAndStates)
{
    struct Case
    {
        const char* text;
        // Only the code here; no line is checked for these refusals.
        ResultCode code;
    };
    // Every case but one expects kResultInvalidStructure. The lowercase m, a command letter a Path
    // does not know, is refused with kResultSubarrayInvalidState instead.
    const Case cases[] = {
        {"Line {Radius {float {1}}}", kResultInvalidStructure},
        {"Line {float[3] {{0, 0, 0}}}", kResultInvalidStructure},
        {"Path {float[2] {{0, 0}}}", kResultInvalidStructure},
        {"Path {float[2]* {m{0, 0}}}", kResultSubarrayInvalidState},
        {"Polygon {Color {float[3] {{0, 0, 0}}}}", kResultInvalidStructure},
        {"Layer {Layer {}}", kResultInvalidStructure},
        {"Object {Fill {}}", kResultInvalidStructure},
        {"Instance {Line {}}", kResultInvalidStructure},
        {"Group {Color {float[3] {{1, 1, 1}}}}", kResultInvalidStructure},
        {"Canvas {Radius {float {1}}}", kResultInvalidStructure},
        {"Line {Transform {float[5] {{1, 2, 3, 4, 5}}}}", kResultInvalidStructure},
        {"Line {Translation {float[4] {{1, 2, 3, 4}}}}", kResultInvalidStructure},
        {"Line {Rotation {float[2] {{1, 2}}}}", kResultInvalidStructure},
        {"Line {Fill {Color {float[2] {{1, 2}}}}}", kResultInvalidStructure},
        {"Line {Fill {Dash {}}}", kResultInvalidStructure},
        {"Line {Stroke {Gradient {}}}", kResultInvalidStructure},
        {"Line {Stroke {Dash {float {1, 2}}}}", kResultInvalidStructure},
        {"Line {Fill {Gradient {Opacity {}}}}", kResultInvalidStructure},
    };
    for (const Case& c : cases)
    {
        MorvelDocument document;
        EXPECT_EQ(document.ParseText(c.text), c.code) << c.text;
        // After the refusal the root must have no first child: nothing from the refused text stays
        // in the tree.
        EXPECT_FALSE(document.root.firstChild) << c.text;
    }
}

} // namespace
} // namespace Vorn
