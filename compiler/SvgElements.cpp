#include "compiler/SvgElements.h"

#include "base/InlineArray.h"
#include "base/ScalarMath.h"
#include "base/Text.h"
#include "compiler/CanvasStructure.h"
#include "compiler/PathStructure.h"
#include "compiler/ShapeStructures.h"
#include "compiler/StyleStructures.h"
#include "compiler/SvgColors.h"
#include "compiler/SvgNumbers.h"
#include "compiler/SvgPathData.h"
#include "compiler/SvgReader.h"
#include "compiler/SvgStructures.h"
#include "compiler/SvgStyles.h"
#include "compiler/SvgTransforms.h"

#include <cmath>

namespace Vorn
{

namespace
{

// The number at the start of an attribute value; 0 when it does not start with one.
float NumberValue(const SvgAttribute& attribute)
{
    float value = 0.0f;
    ParseSvgNumber(attribute.value, &value);
    return value;
}

// One attribute the element reads itself, by name.
struct OwnAttribute
{
    const char* name;
    const SvgAttribute* found; // the last one read, null when missing
};

// Reads the element's attributes into a freshly pushed style record; those named in own are
// kept for the element instead (a later one replaces an earlier one).
SvgStyleRecord* ReadShapeAttributes(SvgReader* reader, const char* cursor, OwnAttribute* own, int32_t ownCount,
                                    SvgAttribute* storage)
{
    SvgStyleRecord* record = reader->PushStyle();
    SvgAttribute attribute;
    while (ReadAttribute(&cursor, &attribute))
    {
        int32_t i = 0;
        while (i < ownCount && !AttributeNameIs(attribute, own[i].name))
            ++i;
        if (i == ownCount)
        {
            SetPresentationAttribute(attribute, record, false);
            continue;
        }
        storage[i] = attribute;
        own[i].found = &storage[i];
    }
    return record;
}

float OwnNumber(const OwnAttribute& own)
{
    return own.found ? NumberValue(*own.found) : 0.0f;
}

// Appends the shape to the container with its common children: the transforms (the y flip
// first outside Groups), its Opacity, Fill and Stroke.
void AppendShape(SvgReader* reader, StructureNode* shape)
{
    const SvgStyleRecord* record = reader->GetTopStyle();
    reader->currentContainer->AppendChild(shape);
    AddTransformStructures(reader, record->values[kSvgTransform].GetText(), shape);
    AddOpacityStructure(record->values[kSvgOpacity].GetText(), shape);
    AddFillAndStroke(reader, shape);
}

void AppendRadius(StructureNode* shape, const float* radii, int32_t count)
{
    RadiusStructure* radius = new RadiusStructure;
    AppendFloatData(radius, count == 1 ? 0 : 2, radii, count);
    shape->AppendChild(radius);
}

void AppendPoints(StructureNode* shape, const float* values, int32_t count)
{
    AppendFloatData(shape, 2, values, count);
}

// An ellipse (or circle) with positive finite radii around a finite centre.
void ReadEllipse(SvgReader* reader, const char* cursor, bool circle)
{
    OwnAttribute own[4] = {{"cx", nullptr}, {"cy", nullptr}, {circle ? "r" : "rx", nullptr}, {"ry", nullptr}};
    SvgAttribute storage[4];
    ReadShapeAttributes(reader, cursor, own, circle ? 3 : 4, storage);
    float centre[2] = {OwnNumber(own[0]), OwnNumber(own[1])};
    float radii[2] = {OwnNumber(own[2]), circle ? OwnNumber(own[2]) : OwnNumber(own[3])};
    // A zero radius disables the shape.
    if (radii[0] > 0.0f && radii[1] > 0.0f)
    {
        CircleStructure* shape = new CircleStructure;
        AppendShape(reader, shape);
        AppendRadius(shape, radii, circle ? 1 : 2);
        AppendPoints(shape, centre, 2);
    }
    reader->PopStyle();
}

// The points of a polygon or polyline: pairs of numbers, a comma allowed right after each.
void ReadPoints(const char* text, InlineArray<float, 16>* values)
{
    const char* p = text;
    float pair[2];
    int32_t half = 0;
    for (;;)
    {
        p += CountBlanks(p);
        if (*p == 0)
            break;
        int32_t length = ParseSvgNumber(p, &pair[half]);
        if (length == 0)
            break;
        p += length;
        if (*p == ',')
            ++p;
        if (++half == 2)
        {
            values->Append(pair[0]);
            values->Append(pair[1]);
            half = 0;
        }
    }
}

// The value of the first attribute with this name that is not empty: points and d count
// once per element.
void KeepFirstNonEmpty(const SvgAttribute& attribute, InlineString* value)
{
    if (value->IsEmpty())
        value->Set(attribute.value, attribute.valueLength);
}

// Reads the attributes of a polygon, polyline or path: the one data attribute (dataName) is
// kept in data, the rest go to a freshly pushed record.
void ReadDataAttributes(SvgReader* reader, const char* cursor, const char* dataName, InlineString* data)
{
    SvgStyleRecord* record = reader->PushStyle();
    SvgAttribute attribute;
    while (ReadAttribute(&cursor, &attribute))
    {
        if (AttributeNameIs(attribute, dataName))
            KeepFirstNonEmpty(attribute, data);
        else
            SetPresentationAttribute(attribute, record, false);
    }
}

// Reads up to count numbers, each followed by blanks and at most one comma with blanks after
// it; those missing are 0.
void ReadNumberList(const SvgAttribute& attribute, float* values, int32_t count)
{
    InlineString text(attribute.value, attribute.valueLength);
    const char* p = text.GetText();
    for (int32_t i = 0; i < count; ++i)
    {
        values[i] = 0.0f;
        p += ParseSvgNumber(p, &values[i]);
        p += CountBlanks(p);
        if (*p == ',')
        {
            ++p;
            p += CountBlanks(p);
        }
    }
}

// A width or height of the svg element: a number, 0 when a "%" follows it.
float CanvasLength(const SvgAttribute& attribute)
{
    float value = 0.0f;
    const char* p = attribute.value;
    p += ParseSvgNumber(p, &value);
    p += CountBlanks(p);
    return *p == '%' ? 0.0f : value;
}

// The colour and opacity texts of a stop, from attributes and style declarations alike.
void SetStopProperty(const SvgAttribute& attribute, InlineString* color, InlineString* opacity)
{
    if (AttributeNameIs(attribute, "stop-color"))
        color->Set(attribute.value, attribute.valueLength);
    else if (AttributeNameIs(attribute, "stop-opacity"))
        opacity->Set(attribute.value, attribute.valueLength);
}

// The attributes both gradient elements share; false for any other.
bool ReadGradientAttribute(SvgGradient* gradient, const SvgAttribute& attribute, Matrix3* transform)
{
    if (AttributeNameIs(attribute, "id"))
        gradient->id.Set(attribute.value, attribute.valueLength);
    else if (AttributeNameIs(attribute, "gradienttransform"))
    {
        InlineString text(attribute.value, attribute.valueLength);
        transform->SetIdentity();
        (void)ParseGradientTransform(text.GetText(), transform);
    }
    else if (AttributeNameIs(attribute, "gradientunits"))
        gradient->objectUnits = !TextEqualCaselessN(attribute.value, "userSpaceOnUse", attribute.valueLength);
    else
        return false;
    return true;
}

} // namespace

bool ReadSvgElement(SvgReader* reader, const char* cursor)
{
    SvgStyleRecord* record = reader->PushStyle();
    float viewBox[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    SvgAttribute attribute;
    while (ReadAttribute(&cursor, &attribute))
    {
        if (AttributeNameIs(attribute, "viewbox"))
            ReadNumberList(attribute, viewBox, 4);
        else if (AttributeNameIs(attribute, "x"))
            x = NumberValue(attribute);
        else if (AttributeNameIs(attribute, "y"))
            y = NumberValue(attribute);
        else if (AttributeNameIs(attribute, "width"))
            width = CanvasLength(attribute);
        else if (AttributeNameIs(attribute, "height"))
            height = CanvasLength(attribute);
        else
            SetPresentationAttribute(attribute, record, false);
    }
    if (width == 0.0f || height == 0.0f)
    {
        x = viewBox[0];
        y = viewBox[1];
        width = viewBox[2];
        height = viewBox[3];
    }
    float maxX = x + width;
    float maxY = y + height;
    if (!(width > 0.0f && height > 0.0f) || !std::isfinite(maxX) || !std::isfinite(maxY))
        return false;

    reader->canvasMinX = x;
    reader->canvasMinY = y;
    reader->canvasMaxX = maxX;
    reader->canvasMaxY = maxY;
    CanvasStructure* canvas = new CanvasStructure;
    reader->currentContainer->AppendChild(canvas);
    RangeStructure* range = new RangeStructure;
    canvas->AppendChild(range);
    const float intervals[4] = {x, maxX, y, maxY};
    AppendFloatData(range, 2, intervals, 4);
    return true;
}

void ReadLineElement(SvgReader* reader, const char* cursor)
{
    OwnAttribute own[4] = {{"x1", nullptr}, {"y1", nullptr}, {"x2", nullptr}, {"y2", nullptr}};
    SvgAttribute storage[4];
    ReadShapeAttributes(reader, cursor, own, 4, storage);
    const float points[4] = {OwnNumber(own[0]), OwnNumber(own[1]), OwnNumber(own[2]), OwnNumber(own[3])};
    LineStructure* shape = new LineStructure;
    AppendShape(reader, shape);
    AppendPoints(shape, points, 4);
    reader->PopStyle();
}

void ReadRectElement(SvgReader* reader, const char* cursor)
{
    OwnAttribute own[6] = {{"x", nullptr},     {"y", nullptr},  {"width", nullptr},
                           {"height", nullptr}, {"rx", nullptr}, {"ry", nullptr}};
    SvgAttribute storage[6];
    ReadShapeAttributes(reader, cursor, own, 6, storage);
    float x = OwnNumber(own[0]);
    float y = OwnNumber(own[1]);
    float width = OwnNumber(own[2]);
    float height = OwnNumber(own[3]);
    float rx = OwnNumber(own[4]);
    float ry = OwnNumber(own[5]);
    if (own[4].found && !own[5].found)
        ry = rx;
    else if (own[5].found && !own[4].found)
        rx = ry;
    const float corners[4] = {x, y, x + width, y + height};
    // A zero width or height disables the shape; negative radii are an error.
    if (width > 0.0f && height > 0.0f && rx >= 0.0f && ry >= 0.0f && std::isfinite(corners[2]) &&
        std::isfinite(corners[3]))
    {
        RectStructure* shape = new RectStructure;
        AppendShape(reader, shape);
        if (rx > 0.0f && ry > 0.0f)
        {
            const float radii[2] = {rx, ry};
            AppendRadius(shape, radii, rx == ry ? 1 : 2);
        }
        AppendPoints(shape, corners, 4);
    }
    reader->PopStyle();
}

void ReadCircleElement(SvgReader* reader, const char* cursor)
{
    ReadEllipse(reader, cursor, true);
}

void ReadEllipseElement(SvgReader* reader, const char* cursor)
{
    ReadEllipse(reader, cursor, false);
}

void ReadPolyElement(SvgReader* reader, const char* cursor, bool polyline)
{
    InlineString pointsText;
    ReadDataAttributes(reader, cursor, "points", &pointsText);
    if (!pointsText.IsEmpty())
    {
        InlineArray<float, 16> points;
        ReadPoints(pointsText.GetText(), &points);
        GeometryStructureBase* shape = polyline ? static_cast<GeometryStructureBase*>(new LineStructure)
                                                : static_cast<GeometryStructureBase*>(new PolygonStructure);
        AppendShape(reader, shape);
        AppendPoints(shape, points.items, points.count);
    }
    reader->PopStyle();
}

void ReadPathElement(SvgReader* reader, const char* cursor)
{
    InlineString pathData;
    ReadDataAttributes(reader, cursor, "d", &pathData);
    if (!pathData.IsEmpty())
    {
        PathStructure* shape = new PathStructure;
        AppendShape(reader, shape);
        ReadSvgPathData(pathData.GetText(), shape);
    }
    reader->PopStyle();
}

void ReadLinearGradientElement(SvgReader* reader, const char* cursor)
{
    SvgGradient* gradient = reader->openGradient;
    Matrix3 transform;
    transform.SetIdentity();
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    SvgAttribute attribute;
    while (ReadAttribute(&cursor, &attribute))
    {
        if (ReadGradientAttribute(gradient, attribute, &transform))
            continue;
        if (AttributeNameIs(attribute, "x1"))
            x1 = NumberValue(attribute);
        else if (AttributeNameIs(attribute, "y1"))
            y1 = NumberValue(attribute);
        else if (AttributeNameIs(attribute, "x2"))
            x2 = NumberValue(attribute);
        else if (AttributeNameIs(attribute, "y2"))
            y2 = NumberValue(attribute);
    }
    // The line function a0 x + b0 y + c0 is 0 at (x1, y1) and 1 at (x2, y2); the gradient's
    // coefficients are it at points mapped back through the transform: (a0, b0, c0) N with
    // N the inverse transform.
    float dx = x2 - x1;
    float dy = y2 - y1;
    float k = 1.0f / (dx * dx + dy * dy);
    float a0 = k * dx;
    float b0 = k * dy;
    float c0 = -(a0 * x1 + b0 * y1);
    Matrix3 n = Inverse(transform);
    gradient->a = a0 * n(0, 0) + b0 * n(1, 0) + c0 * n(2, 0);
    gradient->b = a0 * n(0, 1) + b0 * n(1, 1) + c0 * n(2, 1);
    gradient->c = a0 * n(0, 2) + b0 * n(1, 2) + c0 * n(2, 2);
    // Coinciding end points (or a transform without inverse) leave no direction.
    gradient->singleColor =
        !(std::isfinite(gradient->a) && std::isfinite(gradient->b) && std::isfinite(gradient->c));
}

void ReadRadialGradientElement(SvgReader* reader, const char* cursor)
{
    SvgGradient* gradient = reader->openGradient;
    Matrix3 m;
    m.SetIdentity();
    float cx = 0.0f;
    float cy = 0.0f;
    float r = 0.0f;
    SvgAttribute attribute;
    while (ReadAttribute(&cursor, &attribute))
    {
        if (ReadGradientAttribute(gradient, attribute, &m))
            continue;
        if (AttributeNameIs(attribute, "cx"))
            cx = NumberValue(attribute);
        else if (AttributeNameIs(attribute, "cy"))
            cy = NumberValue(attribute);
        else if (AttributeNameIs(attribute, "r"))
            r = NumberValue(attribute);
    }
    gradient->a = m(0, 0) * cx + m(0, 1) * cy + m(0, 2);
    gradient->b = m(1, 0) * cx + m(1, 1) * cy + m(1, 2);
    float scaleX = Sqrt(m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0));
    float scaleY = Sqrt(m(0, 1) * m(0, 1) + m(1, 1) * m(1, 1));
    gradient->c = r * (scaleX > scaleY ? scaleX : scaleY);
    // A radius of 0 paints the last stop's colour.
    gradient->singleColor = !(gradient->c > 0.0f) || !std::isfinite(gradient->c) || !std::isfinite(gradient->a) ||
                            !std::isfinite(gradient->b);
}

void ReadStopElement(SvgReader* reader, const char* cursor)
{
    SvgGradient* gradient = reader->openGradient;
    InlineString color;
    InlineString opacity;
    SvgAttribute attribute;
    while (ReadAttribute(&cursor, &attribute))
    {
        if (AttributeNameIs(attribute, "style"))
        {
            InlineString style(attribute.value, attribute.valueLength);
            const char* styleCursor = style.GetText();
            SvgAttribute declaration;
            while (ReadStyleDeclaration(&styleCursor, &declaration))
                SetStopProperty(declaration, &color, &opacity);
        }
        else
        {
            SetStopProperty(attribute, &color, &opacity);
        }
    }
    ++gradient->stopCount;
    ColorRgba* target = gradient->stopCount == 1 ? &gradient->color0 : &gradient->color1;
    (void)ParseSvgColor(color.GetText(), opacity.GetText(), target);
}

} // namespace Vorn
