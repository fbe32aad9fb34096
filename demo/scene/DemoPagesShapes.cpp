// Page 5: strokes with their caps, joins and dashes, and fills with gradients, built at run time.
#include "demo/scene/SceneBuilder.h"
#include "vector/FillStyle.h"
#include "vector/StrokeStyle.h"

namespace Vorn
{
namespace
{

// All shapes here go into the page-5 lists.
constexpr int32_t kPage = 5;

// A straight curve: its control point on its end point.
constexpr QuadraticBezier2 Line(float x0, float y0, float x1, float y1)
{
    // With the control point on the end, the curve is the straight segment from start to end.
    return QuadraticBezier2{{x0, y0}, {x1, y1}, {x1, y1}};
}

constexpr QuadraticBezier2 Curve(float x0, float y0, float cx, float cy, float x1, float y1)
{
    return QuadraticBezier2{{x0, y0}, {cx, cy}, {x1, y1}};
}

// A horizontal run from x 0 to 50, so each cap shows at both ends.
const QuadraticBezier2 kCapPath[1] = {Line(0.0f, 0.0f, 50.0f, 0.0f)};
// Two segments meeting at a right angle at (15, -15).
const QuadraticBezier2 kJoinPath[2] = {Line(0.0f, 0.0f, 15.0f, -15.0f), Line(15.0f, -15.0f, 30.0f, 0.0f)};
// Each segment starts where the one before ends, closing a hexagon 60 wide and 50 high.
const QuadraticBezier2 kHexagonPath[6] = {
    Line(0.0f, 25.0f, 15.0f, 50.0f),  Line(15.0f, 50.0f, 45.0f, 50.0f), Line(45.0f, 50.0f, 60.0f, 25.0f),
    Line(60.0f, 25.0f, 45.0f, 0.0f),  Line(45.0f, 0.0f, 15.0f, 0.0f),   Line(15.0f, 0.0f, 0.0f, 25.0f),
};
// A 60 x 50 rectangle with corners of radius 20.
const QuadraticBezier2 kRoundedRectPath[8] = {
    Line(20.0f, 0.0f, 40.0f, 0.0f),
    Curve(40.0f, 0.0f, 60.0f, 0.0f, 60.0f, 20.0f),
    Line(60.0f, 20.0f, 60.0f, 30.0f),
    Curve(60.0f, 30.0f, 60.0f, 50.0f, 40.0f, 50.0f),
    Line(40.0f, 50.0f, 20.0f, 50.0f),
    Curve(20.0f, 50.0f, 0.0f, 50.0f, 0.0f, 30.0f),
    Line(0.0f, 30.0f, 0.0f, 20.0f),
    Curve(0.0f, 20.0f, 0.0f, 0.0f, 20.0f, 0.0f),
};

// The hexagon's pattern repeats every 8.5 units, and the rounded rectangle's every 13.
const float kHexagonDashes[2] = {5.1f, 3.4f};
const float kRoundedRectDashes[4] = {4.0f, 4.0f, 1.0f, 4.0f};

struct CapSample
{
    uint32_t cap;
    float y;
    float labelY;
    const char* label;
};

// The cap strokes sit 10 apart, and each label sits 1.5 below its stroke's y.
const CapSample kCapSamples[4] = {
    {kCapFlat, -50.0f, -48.5f, "{#size(5);color(61,160,226)}flat"},
    {kCapSquare, -40.0f, -38.5f, "{#size(5);color(61,160,226)}square"},
    {kCapRound, -30.0f, -28.5f, "{#size(5);color(61,160,226)}round"},
    {kCapTriangle, -20.0f, -18.5f, "{#size(5);color(61,160,226)}triangle"},
};

struct JoinSample
{
    uint32_t join;
    float miterLimit;
    float x;
    float labelX;
    const char* label;
};

// Each join path spans x to x + 30. A label at labelX, centred in its 100-unit width, is centred
// over its path: -20 + 50 = 15 + 15 = 30.
const JoinSample kJoinSamples[3] = {
    {kJoinBevel, 4.0f, 15.0f, -20.0f, "{#size(5);color(61,160,226)}miter"},
    {kJoinBevel, 0.0f, 55.0f, 20.0f, "{#size(5);color(61,160,226)}bevel"},
    {kJoinRound, 4.0f, 95.0f, 60.0f, "{#size(5);color(61,160,226)}round"},
};

constexpr float kCapX = 30.0f;
// The cap path ends at 30 + 50 = 80, so the labels start 11 to its right.
constexpr float kCapLabelX = 91.0f;
constexpr float kJoinY = 20.0f;
constexpr float kJoinLabelY = -3.0f;
constexpr float kJoinLabelWidth = 100.0f;

// sRGB (255, 255, 192) and (255, 64, 0) in linear form.
constexpr float kLinear192 = 0.527115f;
// Used for the radial gradient's (255, 255, 192) centre and (255, 64, 0) rim.
constexpr float kLinear64 = 0.0512694f;

void AddStroke(SceneBuilder& builder, const StrokeStyle& stroke, uint32_t strokeFlags, uint32_t curveCount,
               const QuadraticBezier2* curves, float x, float y)
{
    // Each shape is allocated here and owned by the scene, whose destructor deletes it. It takes
    // the render flags in force at the time of the call.
    builder.scene.pageStrokes[kPage].Append(
        new VectorShape(stroke, strokeFlags, curveCount, curves, x, y, builder.format.renderFlags));
}

void AddFill(SceneBuilder& builder, const FillStyle& fill, uint32_t curveCount, const QuadraticBezier2* curves, float x,
             float y)
{
    // DrawPage draws a page's fills before its strokes, so every stroke lies over the fill it
    // outlines.
    builder.scene.pageFills[kPage].Append(new VectorShape(fill, curveCount, curves, x, y, builder.format.renderFlags));
}

} // namespace

void BuildShapesPage(SceneBuilder& builder)
{
    builder.AddHeader(kPage);
    builder.AddRowTitle(kPage, -41.0f);
    builder.AddRowTitle(kPage, 5.0f);
    builder.AddRowTitle(kPage, 50.0f);
    builder.AddRowTitle(kPage, 80.0f);

    // Caps.
    StrokeStyle stroke;
    // Only the cap type changes between the cap rows. The width of 4 carries on into the join
    // samples.
    InitStrokeStyle(&stroke);
    stroke.width = 4.0f;
    for (const CapSample& sample : kCapSamples)
    {
        stroke.capType = sample.cap;
        AddStroke(builder, stroke, 0, 1, kCapPath, kCapX, sample.y);
        builder.AddText(kPage, kFontBook, sample.label, kCapLabelX, sample.labelY);
    }

    // Joins: the right-angle corner is mitred under limit 4 and bevelled under limit 0.
    stroke.capType = kCapFlat;
    // The centred alignment stays in the builder's format after this function returns.
    builder.format.alignment = kAlignCenter;
    for (const JoinSample& sample : kJoinSamples)
    {
        stroke.joinType = sample.join;
        stroke.miterLimit = sample.miterLimit;
        AddStroke(builder, stroke, 0, 2, kJoinPath, sample.x, kJoinY);
        builder.AddText(kPage, kFontBook, sample.label, sample.labelX, kJoinLabelY, kLayoutWrapped, kJoinLabelWidth);
    }

    // Dashes around a hexagon filled with a linear gradient across its 60-unit width.
    InitStrokeStyle(&stroke);
    stroke.capType = kCapFlat;
    stroke.joinType = kJoinBevel;
    stroke.miterLimit = 4.0f;
    stroke.dashCount = 2;
    stroke.dashOffset = 0.0f;
    stroke.dashArray = kHexagonDashes;
    FillStyle fill;
    InitFillStyle(&fill);
    SetColor(fill.color, 1.0f, 1.0f, 1.0f, 1.0f);
    fill.gradientType = kGradientLinear;
    // The line's three terms run from 0 at the hexagon's left edge to 1 at its right: x = 30 gives
    // 30/60 + 0 = 0.5.
    fill.gradientLine[0] = 1.0f / 60.0f;
    fill.gradientLine[1] = 0.0f;
    fill.gradientLine[2] = 0.0f;
    SetColor(fill.gradientColor[0], 1.0f, 0.0f, 0.0f, 1.0f);
    SetColor(fill.gradientColor[1], 1.0f, 1.0f, 0.0f, 1.0f);
    // The fill and the stroke share the path and the offset (0, 40), so the dashes trace the
    // fill's edge.
    AddFill(builder, fill, 6, kHexagonPath, 0.0f, 40.0f);
    AddStroke(builder, stroke, kStrokeClosed, 6, kHexagonPath, 0.0f, 40.0f);

    // Round dashes around a rounded rectangle filled with a radial gradient.
    stroke.capType = kCapRound;
    stroke.joinType = kJoinRound;
    stroke.dashCount = 4;
    stroke.dashOffset = 1.0f;
    stroke.dashArray = kRoundedRectDashes;
    fill.gradientType = kGradientRadial;
    // The centre (30, 25) is the middle of the 60 x 50 rectangle, and the radius of 30 reaches its
    // left and right sides.
    fill.gradientCenter[0] = 30.0f;
    fill.gradientCenter[1] = 25.0f;
    fill.gradientRadius = 30.0f;
    SetColor(fill.gradientColor[0], 1.0f, 1.0f, kLinear192, 1.0f);
    SetColor(fill.gradientColor[1], 1.0f, kLinear64, 0.0f, 1.0f);
    // The rectangle sits 80 to the right of the hexagon at the same y of 40.
    AddFill(builder, fill, 8, kRoundedRectPath, 80.0f, 40.0f);
    AddStroke(builder, stroke, kStrokeClosed, 8, kRoundedRectPath, 80.0f, 40.0f);
}

} // namespace Vorn
