/*
 * Checks how style structures resolve their data. The values covered are Range, Radius and
 * Opacity, Color data between linear floats and sRGB bytes, Fill and Stroke attributes turned into
 * FillStyle and StrokeStyle, dash checking and scaling, and gradients carried through world
 * matrices and unit-square normalisation. Find wraps FindStructure to fetch the skip-th structure
 * of a four-character type code, cast to the wanted class. Most tests resolve through ParseText.
 * ColorConversions calls Resolve itself after ParseTextOnly, and ColorCountsWholeSubarrays builds
 * its nodes by hand. Two double-precision sRGB helpers give the reference values.
 */
#include "compiler/morvel/MorvelTestSupport.h"

#include "compiler/structures/FillStructure.h"
#include "compiler/morvel/MorvelData.h"
#include "compiler/structures/GeometryStructure.h"
#include "compiler/structures/StrokeStructure.h"
#include "compiler/structures/StyleStructures.h"
#include "compiler/structures/TransformStructures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// The sRGB decoding by its formula, in double.
double SrgbToLinearExact(int byte)
{
    double c = byte / 255.0;
    // Bytes up to 10 (0.04045 × 255 ≈ 10.3) use the linear part. Byte 1 gives 1/255/12.92 ≈
    // 0.00030353.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int SrgbByteExact(double linear)
{
    // The inverse formula, with linear values up to 0.0031308 on the straight part.
    double c = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
    // Rounds to nearest by adding 0.5 and truncating, which holds for the non-negative inputs used
    // here.
    return int(c * 255.0 + 0.5);
}

template <typename T>
T* Find(MorvelDocument& document, uint32_t type, int32_t skip = 0)
{
    // The cast is a static_cast, so each caller must pair the type code with the class that code
    // builds; skip counts earlier matches of the same type.
    return static_cast<T*>(FindStructure(document, type, skip));
}

TEST(StyleStructures, ValuesAfterResolve)
{
    MorvelDocument document;
    // The first Canvas gives three ranges and the second two; one Rect has a single Radius value
    // and the other a pair.
    ASSERT_EQ(document.ParseText("Canvas {Range {float[2] {{1, 2}, {3, 4}, {5, 6}}}}\n"
                                 "Rect {Radius {float {3}} float[2] {{0, 0}, {9, 9}}}\n"
                                 "Rect {Radius {float[2] {{3, 4}}} Opacity {float {0.25}} float[2] {{0, 0}, {9, 9}}}\n"
                                 "Canvas {Range {float[2] {{-1, 2}, {3, 4}}}}"),
              kResultOkay);
    const RangeStructure* three = Find<RangeStructure>(document, 'rang');
    // Three pairs fill the x, y and z intervals in that order.
    EXPECT_EQ(three->xInterval[0], 1.0f);
    EXPECT_EQ(three->xInterval[1], 2.0f);
    EXPECT_EQ(three->yInterval[0], 3.0f);
    EXPECT_EQ(three->yInterval[1], 4.0f);
    EXPECT_EQ(three->zInterval[0], 5.0f);
    EXPECT_EQ(three->zInterval[1], 6.0f);
    const RangeStructure* two = Find<RangeStructure>(document, 'rang', 1);
    EXPECT_EQ(two->xInterval[0], -1.0f);
    // With only two pairs, z stays at zero; the negative x bound is kept as given.
    EXPECT_EQ(two->zInterval[0], 0.0f);
    EXPECT_EQ(two->zInterval[1], 0.0f);
    const RadiusStructure* one = Find<RadiusStructure>(document, 'radi');
    // A single radius value sets both rx and ry.
    EXPECT_EQ(one->rx, 3.0f);
    EXPECT_EQ(one->ry, 3.0f);
    const RadiusStructure* pair = Find<RadiusStructure>(document, 'radi', 1);
    EXPECT_EQ(pair->rx, 3.0f);
    EXPECT_EQ(pair->ry, 4.0f);
    EXPECT_EQ(Find<OpacityStructure>(document, 'opac')->value, 0.25f);
}

TEST(StyleStructures, ColorConversions)
{
    struct Case
    {
        const char* data;
        int32_t count;
        // Expected linear values of colour 0. Byte alpha is only divided by 255, so 51 gives 0.2.
        double r, g, b, a;   // linear colour 0
        // Expected bytes of colour 0. Alpha is scaled linearly, so float 0.5 gives 127.5, which
        // rounds up to 128. Three-component data gets alpha 255.
        int r8, g8, b8, a8;  // sRGB bytes of colour 0
    };
    const Case cases[] = {
        {"uint8[3] {{255, 0, 0}}", 1, 1.0, 0.0, 0.0, 1.0, 255, 0, 0, 255},
        {"uint8[4] {{128, 64, 1, 51}, {0, 0, 0, 0}}", 2, SrgbToLinearExact(128), SrgbToLinearExact(64),
         SrgbToLinearExact(1), 0.2, 128, 64, 1, 51},
        {"float[4] {{0.5, 0.5, 0.5, 0.5}}", 1, 0.5, 0.5, 0.5, 0.5, SrgbByteExact(0.5), SrgbByteExact(0.5),
         SrgbByteExact(0.5), 128},
        {"float[3] {{0.25, 1, 0}, {1, 1, 1}}", 2, 0.25, 1.0, 0.0, 1.0, SrgbByteExact(0.25), 255, 0, 255},
    };
    // Pins the reference itself: 0.5 encodes to about 0.7354, and × 255 ≈ 187.53 rounds to 188.
    EXPECT_EQ(SrgbByteExact(0.5), 188);
    for (const Case& c : cases)
    {
        std::string text = std::string("Line {Fill {Color {") + c.data + "}}}";
        MorvelDocument document;
        // Parses without resolving, so the Color's own Resolve result can be asserted next.
        ASSERT_EQ(document.ParseTextOnly(text.c_str()), kResultOkay) << c.data;
        ColorStructure* color = Find<ColorStructure>(document, 'colr');
        ASSERT_EQ(color->Resolve(&document), kResultOkay) << c.data;
        // colorCount is the number of subarrays, so two tuples give 2 whatever their values.
        EXPECT_EQ(color->colorCount, c.count) << c.data;
        ColorRgba linear = color->GetColor(0);
        // Float data is used as it stands; byte data through the decoding table, whose entries
        // keep five significant digits (byte 1 decodes to 0.0003 for 0.00030353).
        EXPECT_NEAR(linear.red, c.r, 5e-6) << c.data;
        EXPECT_NEAR(linear.green, c.g, 5e-6) << c.data;
        EXPECT_NEAR(linear.blue, c.b, 5e-6) << c.data;
        EXPECT_NEAR(linear.alpha, c.a, 1e-6) << c.data;
        ColorRgba8 bytes = color->GetColorRgba8(0);
        EXPECT_EQ(bytes.red, c.r8) << c.data;
        EXPECT_EQ(bytes.green, c.g8) << c.data;
        EXPECT_EQ(bytes.blue, c.b8) << c.data;
        EXPECT_EQ(bytes.alpha, c.a8) << c.data;
    }
}

// Six values in subarrays of four (which the parser would refuse, but a builder may make): one
// whole colour.
TEST(StyleStructures, ColorCountsWholeSubarrays)
{
    MorvelDocument document;
    ColorStructure* color = static_cast<ColorStructure*>(document.MakeNode(InlineString("Color")));
    document.root.AppendChild(color);
    // Subarray size 4 with six values: only the first four make a whole colour, and the last two
    // are not counted.
    FloatNode* data = new FloatNode(4);
    for (float v : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f})
        data->values.Append(v);
    color->AppendChild(data);
    ASSERT_EQ(color->Resolve(&document), kResultOkay);
    EXPECT_EQ(color->colorCount, 1);
    // The fourth value of the first subarray is the alpha.
    EXPECT_EQ(color->GetColor(0).alpha, 0.4f);

    // Fewer values than one colour: refused, so no reader looks past the values.
    FloatNode* partial = new FloatNode(3);
    partial->values.Append(1.0f);
    partial->values.Append(0.5f);
    ColorStructure* partialColor = static_cast<ColorStructure*>(document.MakeNode(InlineString("Color")));
    document.root.AppendChild(partialColor);
    partialColor->AppendChild(partial);
    EXPECT_EQ(partialColor->Resolve(&document), kResultInvalidDataFormat);
}

TEST(StyleStructures, FillStyles)
{
    // rule and gradientType are four-character codes, with 0 for the default. color is the plain
    // fill colour, and gradient0 the first gradient stop's colour.
    struct Case
    {
        const char* fill;
        uint32_t rule;
        float color[4];
        uint32_t gradientType;
        float gradient0[4];
    };
    // An empty Fill gives opaque black with rule 0. Rule names must match exactly: "EvenOdd" falls
    // back to 0 while parsing still succeeds. A Gradient with no Color turns the plain colour
    // white, but an explicit Color is kept. A Gradient without kind is linear. Three-component
    // stops get alpha 1.
    const Case cases[] = {
        {"Fill {}", 0, {0, 0, 0, 1}, 0, {0, 0, 0, 1}},
        {"Fill (rule = \"evenodd\") {Color {float[4] {{0.5, 0.25, 1, 0.75}}}}", 'EVOD', {0.5f, 0.25f, 1, 0.75f}, 0, {0, 0, 0, 1}},
        {"Fill (rule = \"EvenOdd\") {}", 0, {0, 0, 0, 1}, 0, {0, 0, 0, 1}},
        {"Fill (rule = \"nonzero\") {Gradient {float[3] {{1, 0, 0}} Color {float[3] {{0.5, 0, 0}, {0, 0, 1}}}}}", 0,
         {1, 1, 1, 1}, 'LINR', {0.5f, 0, 0, 1}},
        {"Fill {Color {float[3] {{0, 1, 0}}} Gradient (kind = \"radial\") {float[2] {{1, 2}} Radius {float {3}} "
         "Color {float[3] {{0.5, 0, 0}, {0, 0, 1}}}}}",
         0, {0, 1, 0, 1}, 'RADL', {0.5f, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        std::string text = std::string("Line {") + c.fill + " float[2] {{0, 0}, {1, 1}}}";
        MorvelDocument document;
        ASSERT_EQ(document.ParseText(text.c_str()), kResultOkay) << c.fill;
        // The first fill structure holds the resolved style, read after ParseText has resolved the
        // document.
        const FillStyle& style = Find<FillStructure>(document, 'fill')->fillStyle;
        EXPECT_EQ(style.fillRule, c.rule) << c.fill;
        EXPECT_EQ(style.gradientType, c.gradientType) << c.fill;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(style.color[i], c.color[i]) << c.fill;
            EXPECT_EQ(style.gradientColor[0][i], c.gradient0[i]) << c.fill;
        }
    }
}

// Each stroke text and the style it resolves to.
TEST(StyleStructures, StrokeStyles)
{
    // width is what the stroke resolves to, and dashes and dashOffset are what StrokeStyle
    // carries.
    struct Case
    {
        const char* stroke;
        float width;
        uint32_t cap, join;
        float miter;
        std::vector<float> dashes; // what the dash walk will get; empty = solid
        float dashOffset;
    };
    // The defaults are width 1, cap 'FLAT', join 'BEVL' and miter 4. Of two width floats, the
    // later (2.5) wins. join = "miter" still gives 'BEVL', and a capitalised "Round" is ignored.
    // Dash pairs are flattened in order across several float[2] children. A dropped pattern keeps
    // its offset (2). A pair of 3e38 lengths, whose sum is beyond the float range, is dropped too.
    const Case cases[] = {
        {"Stroke {}", 1.0f, 'FLAT', 'BEVL', 4.0f, {}, 0.0f},
        {"Stroke (cap = \"triangle\", join = \"round\", miter = 2) {float {3}}", 3.0f, 'TRIA', 'ROND', 2.0f, {}, 0.0f},
        {"Stroke (cap = \"square\", join = \"miter\") {float {1} float {2.5}}", 2.5f, 'SQUA', 'BEVL', 4.0f, {}, 0.0f},
        {"Stroke (cap = \"Round\") {}", 1.0f, 'FLAT', 'BEVL', 4.0f, {}, 0.0f},
        {"Stroke (cap = \"round\") {Dash {Offset {float {5}} float[2] {{4, 2}}}}", 1.0f, 'ROND', 'BEVL', 4.0f, {4, 2}, 5.0f},
        {"Stroke {Dash {float[2] {{4, 2}} float[2] {{1, 0}, {3, 0.5}}}}", 1.0f, 'FLAT', 'BEVL', 4.0f, {1, 0, 3, 0.5f}, 0.0f},
        // Patterns the dash walk cannot follow are dropped: the stroke is solid.
        {"Stroke {Dash {float[2] {{4, -1}}}}", 1.0f, 'FLAT', 'BEVL', 4.0f, {}, 0.0f},
        {"Stroke {Dash {float[2] {{0, 0}, {0, 0}}}}", 1.0f, 'FLAT', 'BEVL', 4.0f, {}, 0.0f},
        {"Stroke {Dash {Offset {float {2}} float[2] {{0x7FC00000, 1}}}}", 1.0f, 'FLAT', 'BEVL', 4.0f, {}, 2.0f},
        {"Stroke {Dash {float[2] {{0x7F800000, 1}}}}", 1.0f, 'FLAT', 'BEVL', 4.0f, {}, 0.0f},
        {"Stroke {Dash {float[2] {{3e38, 3e38}}}}", 1.0f, 'FLAT', 'BEVL', 4.0f, {}, 0.0f},
    };
    for (const Case& c : cases)
    {
        std::string text = std::string("Line {") + c.stroke + " float[2] {{0, 0}, {1, 1}}}";
        MorvelDocument document;
        ASSERT_EQ(document.ParseText(text.c_str()), kResultOkay) << c.stroke;
        const StrokeStructure* stroke = Find<StrokeStructure>(document, 'strk');
        const StrokeStyle& style = stroke->strokeStyle;
        // The parsed width lives on the structure, while the style's width waits for ScaleStroke.
        EXPECT_EQ(stroke->width, c.width) << c.stroke;
        EXPECT_EQ(style.width, 1.0f) << c.stroke; // until the outline is scaled
        EXPECT_EQ(style.capType, c.cap) << c.stroke;
        EXPECT_EQ(style.joinType, c.join) << c.stroke;
        EXPECT_EQ(style.miterLimit, c.miter) << c.stroke;
        EXPECT_EQ(style.dashOffset, c.dashOffset) << c.stroke;
        ASSERT_EQ(style.dashCount, int32_t(c.dashes.size())) << c.stroke;
        for (int32_t i = 0; i < style.dashCount; ++i)
            EXPECT_EQ(style.dashArray[i], c.dashes[size_t(i)]) << c.stroke;
    }
}

TEST(StyleStructures, DashPatternLengthLimit)
{
    // 1 and 128 pairs fit within 256 dash values. 129 pairs, or 258 values, and 600 pairs are
    // dropped whole rather than cut short.
    for (int32_t pairs : {1, 128, 129, 600})
    {
        std::string text = "Line {Stroke {Dash {float[2] {";
        for (int32_t i = 0; i < pairs; ++i)
            text += i == 0 ? "{1, 1}" : ", {1, 1}";
        text += "}}} float[2] {{0, 0}, {1, 1}}}";
        MorvelDocument document;
        // An over-long pattern is not a parse error; only the dash count shows it was refused.
        ASSERT_EQ(document.ParseText(text.c_str()), kResultOkay);
        const StrokeStyle& style = Find<StrokeStructure>(document, 'strk')->strokeStyle;
        EXPECT_EQ(style.dashCount, 2 * pairs <= 256 ? 2 * pairs : 0) << pairs;
    }
}

TEST(StyleStructures, ScaleStroke)
{
    MorvelDocument document;
    ASSERT_EQ(document.ParseText("Line {Stroke {float {3} Dash {Offset {float {5}} float[2] {{4, 2}, {6, 8}, {1, 1}, "
                                 "{1, 1}, {1, 1}}}} float[2] {{0, 0}, {1, 0}}}"),
              kResultOkay);
    StrokeStructure* stroke = Find<StrokeStructure>(document, 'strk');
    // Scales width, offset and every dash length by the same factor: width 3 becomes 0.03 and
    // offset 5 becomes 0.05.
    stroke->ScaleStroke(0.01f);
    const StrokeStyle& style = stroke->strokeStyle;
    EXPECT_EQ(style.width, 0.01f * 3.0f);
    EXPECT_EQ(style.dashOffset, 0.01f * 5.0f);
    const float expected[10] = {4, 2, 6, 8, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(style.dashCount, 10);
    // The style's dashArray points at the structure's own dashLengths storage, so the structure
    // must outlive any use of the style.
    EXPECT_EQ(style.dashArray, stroke->dashLengths.items);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(style.dashArray[i], 0.01f * expected[i]);

    // A pattern that vanishes in the scaling is dropped rather than handed to the dash walk.
    MorvelDocument tiny;
    ASSERT_EQ(tiny.ParseText("Line {Stroke {Dash {float[2] {{0.25, 0.25}}}} float[2] {{0, 0}, {1, 0}}}"), kResultOkay);
    StrokeStructure* vanishing = Find<StrokeStructure>(tiny, 'strk');
    ASSERT_EQ(vanishing->strokeStyle.dashCount, 2);
    vanishing->ScaleStroke(1e-45f); // 0.25 times the smallest subnormal rounds to 0
    // The scaled pattern is dropped, and the stroke draws solid.
    EXPECT_EQ(vanishing->strokeStyle.dashCount, 0);
}

// A gradient carried by a matrix keeps its value at corresponding points: the new line at
// M p equals the old line at p; a radial centre moves with M and its radius grows by the
// larger column length.
TEST(StyleStructures, GradientsFollowTheGeometry)
{
    struct Case
    {
        const char* transforms;
        bool radial;
    };
    // Three linear cases, with a pure shift, a composed rotation and scale, and a raw 2x3 matrix.
    // The last case is radial under the composed transform.
    const Case cases[] = {
        {"Translation {float[2] {{10, 0}}}", false},
        {"Translation {float[2] {{10, -4}}} Rotation {float {30}} Scale {float[2] {{2, 0.5}}}", false},
        {"Transform {float[6] {{1, 2, -0.5, 3, 7, 8}}}", false},
        {"Translation {float[2] {{10, -4}}} Rotation {float {30}} Scale {float[2] {{2, 0.5}}}", true},
    };
    for (const Case& c : cases)
    {
        std::string text = std::string("Line {") + c.transforms +
                           (c.radial ? " Fill {Gradient (kind = \"radial\") {float[2] {{1, 2}} Radius {float {3}} "
                                     : " Fill {Gradient {float[3] {{0.5, -0.25, 2}} ") +
                           "Color {float[3] {{0, 0, 0}, {1, 1, 1}}}}} float[2] {{0, 0}, {4, 1}, {-2, 3}}}";
        MorvelDocument document;
        ASSERT_EQ(document.ParseText(text.c_str()), kResultOkay) << text;
        GeometryStructureBase* line = Find<GeometryStructureBase>(document, 'line');
        // fillStyle is read after resolve, so its gradient is already in world coordinates.
        const FillStyle& style = line->fillStructure->fillStyle;
        const Affine3& m = line->worldMatrix;
        if (c.radial)
        {
            Point2 center = m * Point2(1.0f, 2.0f);
            EXPECT_FLOAT_EQ(style.gradientCenter[0], center.x);
            EXPECT_FLOAT_EQ(style.gradientCenter[1], center.y);
            // Rotation keeps lengths, so the radius is 3 times the scale factor 2.
            EXPECT_NEAR(style.gradientRadius, 3.0 * 2.0, 1e-5); // the x column has length 2
            continue;
        }
        for (Point2 p : {Point2(0, 0), Point2(1, 0), Point2(-3, 5), Point2(2.5f, -1)})
        {
            Point2 q = m * p;
            // The authored gradient line (0.5, -0.25, 2) evaluated at the untransformed point p.
            double before = 0.5 * p.x - 0.25 * p.y + 2.0;
            double after = double(style.gradientLine[0]) * q.x + double(style.gradientLine[1]) * q.y + style.gradientLine[2];
            EXPECT_NEAR(after, before, 1e-4) << c.transforms;
        }
        // The unit square of the outline: values at normalised points stay the same too.
        Box2 box = line->boundingBox;
        // A copy of the world-space style, taken before NormalizeToUnitSquare rewrites the fill's
        // gradient in place.
        FillStyle world = style;
        ASSERT_TRUE(line->NormalizeToUnitSquare());
        double side = std::max(double(box.max.x) - box.min.x, double(box.max.y) - box.min.y);
        // Two box corners and the midpoint of the bottom edge, each compared with its normalised
        // point (u, v).
        for (Point2 q : {box.min, box.max, Point2(0.5f * (box.min.x + box.max.x), box.min.y)})
        {
            double u = (q.x - box.min.x) / side, v = (q.y - box.min.y) / side;
            double before = double(world.gradientLine[0]) * q.x + double(world.gradientLine[1]) * q.y + world.gradientLine[2];
            double after = double(style.gradientLine[0]) * u + double(style.gradientLine[1]) * v + style.gradientLine[2];
            EXPECT_NEAR(after, before, 1e-4) << c.transforms;
        }
    }
}

// Object units: (u, v) in the unit square of the geometry's own box, then its world matrix.
TEST(StyleStructures, ObjectUnitGradientsUseTheOwnBox)
{
    struct Case
    {
        // The gradient data; "object" marks its coordinates as units of the geometry's own box.
        const char* fill;
        const char* transforms;
    };
    const Case cases[] = {
        {"Gradient (object) {float[3] {{1, 0, 0}} ", ""},
        {"Gradient (object) {float[3] {{1, 0, 0}} ", "Translation {float[2] {{10, 20}}} Scale (kind = \"y\") {float {-1}}"},
        {"Gradient (kind = \"radial\", object) {float[2] {{0.5, 0.5}} Radius {float {0.5}} ",
         "Translation {float[2] {{10, 20}}} Scale (kind = \"y\") {float {-1}}"},
    };
    for (const Case& c : cases)
    {
        // The rect spans (2,1)-(6,3), so u = 1 is x = 6 and v = 1 is y = 3, before the Translation
        // and the y flip.
        std::string text = std::string("Rect {") + c.transforms + " Fill {" + c.fill +
                           "Color {float[3] {{0, 0, 0}, {1, 1, 1}}}}} float[2] {{2, 1}, {6, 3}}}";
        MorvelDocument document;
        ASSERT_EQ(document.ParseText(text.c_str()), kResultOkay) << text;
        GeometryStructureBase* rect = Find<GeometryStructureBase>(document, 'rect');
        const FillStyle& style = rect->fillStructure->fillStyle;
        // Maps object units to the world: x = 2 + 4u, y = 1 + 2v, then the rect's world matrix.
        auto world = [&](double u, double v) { return rect->worldMatrix * Point2(float(2 + 4 * u), float(1 + 2 * v)); };
        if (style.gradientType == kGradientRadial)
        {
            Point2 center = world(0.5, 0.5);
            EXPECT_FLOAT_EQ(style.gradientCenter[0], center.x);
            EXPECT_FLOAT_EQ(style.gradientCenter[1], center.y);
            // The radius 0.5 in object units scales by the box width 4 to 2; the y flip leaves the
            // length unchanged.
            EXPECT_FLOAT_EQ(style.gradientRadius, 0.5f * 4.0f);
            continue;
        }
        // The line (1, 0, 0) means the value equals u. At v = 0.7, the value must still be u at
        // both ends and at a quarter, even with the flip and shift.
        for (double u : {0.0, 0.25, 1.0})
        {
            Point2 q = world(u, 0.7);
            double t = double(style.gradientLine[0]) * q.x + double(style.gradientLine[1]) * q.y + style.gradientLine[2];
            EXPECT_NEAR(t, u, 1e-5) << c.transforms;
        }
    }
}

} // namespace
} // namespace Vorn
