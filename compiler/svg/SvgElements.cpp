#include "compiler/svg/SvgElements.h"

#include "base/containers/InlineArray.h"
#include "base/math/ScalarMath.h"
#include "base/text/Text.h"
#include "compiler/structures/CanvasStructure.h"
#include "compiler/structures/PathStructure.h"
#include "compiler/structures/ShapeStructures.h"
#include "compiler/structures/StyleStructures.h"
#include "compiler/svg/SvgColors.h"
#include "compiler/svg/SvgNumbers.h"
#include "compiler/svg/SvgPathData.h"
#include "compiler/svg/SvgReader.h"
#include "compiler/svg/SvgStructures.h"
#include "compiler/svg/SvgStyles.h"
#include "compiler/svg/SvgTransforms.h"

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

// The numeric attributes an element reads itself: their names, values (0 when missing) and
// whether each was given; a later attribute replaces an earlier one.
struct NumberAttributes
{
    const char* const* names;
    int32_t count;
    float values[6];
    bool given[6];

    NumberAttributes(const char* const* namesIn, int32_t countIn) : names(namesIn), count(countIn)
    {
        for (int32_t i = 0; i < 6; ++i)
        {
            values[i] = 0.0f;
            given[i] = false;
        }
    }

    // Takes the attribute when it is one of the names; false otherwise.
    bool Take(const SvgAttribute& attribute)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            if (AttributeNameIs(attribute, names[i]))
            {
                values[i] = NumberValue(attribute);
                given[i] = true;
                return true;
            }
        }
        return false;
    }
};

// Pushes a style record and reads the element's attributes: its own numbers into numbers,
// every other attribute into the record.
void ReadShapeAttributes(SvgReader* reader, const char* cursor, NumberAttributes* numbers)
{
    SvgStyleRecord* record = reader->PushStyle();
    SvgAttribute attribute;
    while (ReadAttribute(&cursor, &attribute))
    {
        if (!numbers->Take(attribute))
            SetPresentationAttribute(attribute, record, false);
    }
}

// Appends the shape to the container with its common children: the transforms (the y flip
// first outside Groups), its Opacity, Fill and Stroke. The stroke's lengths follow the scale of
// the transforms of the shape and of its groups.
void AppendShape(SvgReader* reader, StructureNode* shape)
{
    const SvgStyleRecord* record = reader->GetTopStyle();
    reader->currentContainer->AppendChild(shape);
    const double areaScale =
        reader->GetContainerAreaScale() * AddTransformStructures(reader, record->values[kSvgTransform].GetText(), shape);
    AddOpacityStructure(record->values[kSvgOpacity].GetText(), shape);
    AddFillAndStroke(reader, shape, std::sqrt(areaScale));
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
    static const char* const kNames[4] = {"cx", "cy", "rx", "ry"};
    static const char* const kCircleNames[3] = {"cx", "cy", "r"};
    NumberAttributes numbers(circle ? kCircleNames : kNames, circle ? 3 : 4);
    ReadShapeAttributes(reader, cursor, &numbers);
    const float* v = numbers.values;
    float centre[2] = {v[0], v[1]};
    float radii[2] = {v[2], circle ? v[2] : v[3]};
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

// Reads a gradient element's attributes: id, gradientUnits and gradientTransform (the
// identity when missing or unreadable) into the gradient and transform, and its own numbers.
// Other attributes are ignored.
void ReadGradientAttributes(SvgGradient* gradient, const char* cursor, NumberAttributes* numbers, Matrix3* transform)
{
    transform->SetIdentity();
    SvgAttribute attribute;
    while (ReadAttribute(&cursor, &attribute))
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
            numbers->Take(attribute);
    }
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
    static const char* const kNames[4] = {"x1", "y1", "x2", "y2"};
    NumberAttributes numbers(kNames, 4);
    ReadShapeAttributes(reader, cursor, &numbers);
    LineStructure* shape = new LineStructure;
    AppendShape(reader, shape);
    AppendPoints(shape, numbers.values, 4);
    reader->PopStyle();
}

void ReadRectElement(SvgReader* reader, const char* cursor)
{
    static const char* const kNames[6] = {"x", "y", "width", "height", "rx", "ry"};
    NumberAttributes numbers(kNames, 6);
    ReadShapeAttributes(reader, cursor, &numbers);
    float x = numbers.values[0];
    float y = numbers.values[1];
    float width = numbers.values[2];
    float height = numbers.values[3];
    float rx = numbers.values[4];
    float ry = numbers.values[5];
    if (numbers.given[4] && !numbers.given[5])
        ry = rx;
    else if (numbers.given[5] && !numbers.given[4])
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
    static const char* const kNames[4] = {"x1", "y1", "x2", "y2"};
    NumberAttributes numbers(kNames, 4);
    Matrix3 transform;
    ReadGradientAttributes(gradient, cursor, &numbers, &transform);
    const float* v = numbers.values;
    // The line function a0 x + b0 y + c0 is 0 at (x1, y1) and 1 at (x2, y2); the gradient's
    // coefficients are it at points mapped back through the transform: (a0, b0, c0) N with
    // N the inverse transform.
    float dx = v[2] - v[0];
    float dy = v[3] - v[1];
    float k = 1.0f / (dx * dx + dy * dy);
    float a0 = k * dx;
    float b0 = k * dy;
    float c0 = -(a0 * v[0] + b0 * v[1]);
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
    static const char* const kNames[3] = {"cx", "cy", "r"};
    NumberAttributes numbers(kNames, 3);
    Matrix3 m;
    ReadGradientAttributes(gradient, cursor, &numbers, &m);
    const float* v = numbers.values;
    gradient->a = m(0, 0) * v[0] + m(0, 1) * v[1] + m(0, 2);
    gradient->b = m(1, 0) * v[0] + m(1, 1) * v[1] + m(1, 2);
    float scaleX = Sqrt(m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0));
    float scaleY = Sqrt(m(0, 1) * m(0, 1) + m(1, 1) * m(1, 1));
    gradient->c = v[2] * (scaleX > scaleY ? scaleX : scaleY);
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
