/*
 * Turns the presentation properties in effect for a shape into Fill and Stroke structures, and
 * also makes colour, opacity and dash data. Every property is read through FindInheritedProperty,
 * so the innermost open element that sets it wins. A paint is either a url(#id) reference, looked
 * up in the reader's gradient map when the shape is read, or colour text handed to ParseSvgColor.
 * Stroke widths, dash lengths and the dash offset are multiplied by the caller's lengthScale, so
 * they are in document units.
 */
#include "compiler/svg/SvgStyles.h"

#include "base/structure/LiteralReaders.h"
#include "base/structure/StructureNode.h"
#include "base/text/Text.h"
#include "compiler/structures/FillStructure.h"
#include "compiler/structures/StrokeStructure.h"
#include "compiler/structures/StyleStructures.h"
#include "compiler/svg/SvgColors.h"
#include "compiler/svg/SvgNumbers.h"
#include "compiler/svg/SvgReader.h"
#include "compiler/svg/SvgStructures.h"

#include <cmath>

namespace Vorn
{

namespace
{

// The value of a property read as a float literal; false when the text is empty or the value
// not finite.
bool ReadFiniteFloat(const InlineString& text, float* value)
{
    if (text.IsEmpty())
        return false;
    *value = TextToFloat(text.GetText());
    return std::isfinite(*value);
}

// Appends the Fill's paint for a url(#id) reference: a Gradient, the single colour of a
// gradient without extent, or nothing (opaque black) for an unknown id or fewer than two stops.
void AddGradientPaint(SvgReader* reader, const char* reference, FillStructure* fill)
{
    // FindChar gives the offset of ')' from the id's start; 0 is the empty id of url(#), and
    // values below 0 also stop.
    int32_t close = FindChar(reference, ')');
    if (close <= 0)
        return;
    SvgGradient* gradient = reader->FindGradient(reference, close);
    // The caller appended the Fill before this runs, so every early return still leaves a Fill
    // with no colour child.
    if (!gradient || gradient->stopCount < 2)
        return;
    if (gradient->singleColor)
    {
        AppendColor(gradient->color1, fill);
        return;
    }

    bool linear = gradient->kind == 'LINR';
    GradientStructure* structure = new GradientStructure(linear ? "linear" : "radial");
    structure->object = gradient->objectUnits;
    fill->AppendChild(structure);
    const float line[3] = {gradient->a, gradient->b, gradient->c};
    // A linear gradient takes all of a, b and c; a radial one takes only the centre a, b, with its
    // radius c going into a Radius child.
    AppendFloatData(structure, 0, line, linear ? 3 : 2);
    if (!linear)
    {
        RadiusStructure* radius = new RadiusStructure;
        AppendFloatData(radius, 0, &gradient->c, 1);
        structure->AppendChild(radius);
    }
    const ColorRgba& c0 = gradient->color0;
    const ColorRgba& c1 = gradient->color1;
    // Two RGBA entries, first stop then last, stored as rows of four by the array size 4.
    const float colors[8] = {c0.red, c0.green, c0.blue, c0.alpha, c1.red, c1.green, c1.blue, c1.alpha};
    ColorStructure* color = new ColorStructure(0);
    AppendFloatData(color, 4, colors, 8);
    structure->AppendChild(color);
}

void AddFill(SvgReader* reader, StructureNode* shape)
{
    const InlineString& paint = reader->FindInheritedProperty(kSvgFill);
    // An absent fill is not none, so a shape with no fill anywhere still gets a Fill; AddStroke,
    // by contrast, also skips an empty stroke.
    if (TextEqualCaseless(paint.GetText(), "none"))
        return;
    FillStructure* fill = new FillStructure;
    shape->AppendChild(fill);
    if (TextEqualCaseless(reader->FindInheritedProperty(kSvgFillRule).GetText(), "evenodd"))
        fill->rule = "evenodd";
    // url(# is matched caselessly and the id read from the bytes after it; for any other text, a
    // colour that fails to parse still leaves the Fill, since the result is dropped.
    if (TextEqualCaselessN(paint.GetText(), "url(#", 5))
        AddGradientPaint(reader, paint.GetText() + 5, fill);
    else
        (void)AddColorStructure(paint.GetText(), reader->FindInheritedProperty(kSvgFillOpacity).GetText(), fill);
}

// A user-space length in the document's coordinates (unchanged by a scale of 1).
float ScaleLength(float length, double lengthScale)
{
    // Width 2 at a lengthScale of 0.5 gives 1; a product beyond float range becomes infinite.
    return float(double(length) * lengthScale);
}

void AddStroke(SvgReader* reader, StructureNode* shape, double lengthScale)
{
    const InlineString& paint = reader->FindInheritedProperty(kSvgStroke);
    if (paint.IsEmpty() || TextEqualCaseless(paint.GetText(), "none"))
        return;
    const InlineString& widthText = reader->FindInheritedProperty(kSvgStrokeWidth);
    float width = 1.0f;
    // No stroke-width anywhere keeps 1; text that is no finite number drops the whole stroke
    // instead of falling back to 1.
    if (!widthText.IsEmpty() && !ReadFiniteFloat(widthText, &width))
        return;
    if (!(width > 0.0f))
        return;
    // A transform that collapses the shape, or one too large for float lengths, leaves no
    // stroke to draw.
    width = ScaleLength(width, lengthScale);
    // Width 1e30 under a lengthScale of 1e20 becomes infinite, and a scale of 0 gives 0; either
    // drops the stroke.
    if (!(width > 0.0f) || !std::isfinite(width))
        return;

    const char* cap = reader->FindInheritedProperty(kSvgStrokeLinecap).GetText();
    const char* join = reader->FindInheritedProperty(kSvgStrokeLinejoin).GetText();
    StrokeStructure* stroke = new StrokeStructure;
    shape->AppendChild(stroke);
    // Any other cap keeps the structure's own cap.
    if (TextEqualCaseless(cap, "square"))
        stroke->cap = "square";
    else if (TextEqualCaseless(cap, "round"))
        stroke->cap = "round";

    // A miter join is a bevel join with a miter limit, a bevel join one whose limit is 1.
    float miter = 1.0f;
    // An absent or miter join uses limit 4, or stroke-miterlimit when it parses, raised to at
    // least 1 (0.5 gives 1); bevel and any unknown join keep limit 1.
    if (join[0] == 0 || TextEqualCaseless(join, "miter"))
    {
        miter = 4.0f;
        float limit = 0.0f;
        if (ReadFiniteFloat(reader->FindInheritedProperty(kSvgStrokeMiterlimit), &limit))
            miter = limit > 1.0f ? limit : 1.0f;
    }
    else if (TextEqualCaseless(join, "round"))
    {
        stroke->join = "round";
    }
    stroke->miter = miter;
    // Only a width other than 1 gets a data child.
    if (width != 1.0f)
        AppendFloatData(stroke, 0, &width, 1);

    (void)AddColorStructure(paint.GetText(), reader->FindInheritedProperty(kSvgStrokeOpacity).GetText(), stroke);

    float lengths[StrokeStructure::kMaxDashCount];
    int32_t dashCount = ReadDashArray(reader->FindInheritedProperty(kSvgStrokeDasharray).GetText(), lengths,
                                      StrokeStructure::kMaxDashCount);
    // An invalid, empty or none list makes no Dash, since ReadDashArray then returns 0.
    if (dashCount == 0)
        return;
    for (int32_t i = 0; i < dashCount; ++i)
        lengths[i] = ScaleLength(lengths[i], lengthScale);
    DashStructure* dash = new DashStructure;
    stroke->AppendChild(dash);
    float offset = 0.0f;
    // An offset that does not parse leaves 0, and a zero offset gets no child; negative offsets
    // are kept.
    ParseSvgNumber(reader->FindInheritedProperty(kSvgStrokeDashoffset).GetText(), &offset);
    offset = ScaleLength(offset, lengthScale);
    if (offset != 0.0f)
    {
        OffsetStructure* offsetStructure = new OffsetStructure;
        AppendFloatData(offsetStructure, 0, &offset, 1);
        dash->AppendChild(offsetStructure);
    }
    // Array size 2 stores the lengths as dash and gap pairs; ReadDashArray always returns an even
    // count.
    AppendFloatData(dash, 2, lengths, dashCount);
}

} // namespace

void AppendColor(const ColorRgba& color, StructureNode* structure)
{
    // Opaque black is the default colour, so it adds nothing.
    if (color.red == 0.0f && color.green == 0.0f && color.blue == 0.0f && color.alpha == 1.0f)
        return;
    const float values[4] = {color.red, color.green, color.blue, color.alpha};
    // An opaque colour stores three floats, any other four: (1, 0, 0, 0.5) keeps its alpha.
    int32_t count = color.alpha == 1.0f ? 3 : 4;
    ColorStructure* colorStructure = new ColorStructure(0);
    AppendFloatData(colorStructure, count, values, count);
    structure->AppendChild(colorStructure);
}

bool AddColorStructure(const char* colorText, const char* opacityText, StructureNode* structure)
{
    ColorRgba color;
    if (!ParseSvgColor(colorText, opacityText, &color))
        return false;
    AppendColor(color, structure);
    return true;
}

void AddOpacityStructure(const char* opacityText, StructureNode* structure)
{
    if (opacityText[0] == 0)
        return;
    float value = TextToFloat(opacityText);
    // Values of 1 and above, and values that are not finite, add nothing: 1.2 leaves the structure
    // opaque, while -3 is clamped to 0.
    if (!std::isfinite(value) || !(value < 1.0f))
        return;
    if (value < 0.0f)
        value = 0.0f;
    OpacityStructure* opacity = new OpacityStructure;
    AppendFloatData(opacity, 0, &value, 1);
    structure->AppendChild(opacity);
}

void AddFillAndStroke(SvgReader* reader, StructureNode* shape, double lengthScale)
{
    AddFill(reader, shape);
    AddStroke(reader, shape, lengthScale);
}

int32_t ReadDashArray(const char* text, float* lengths, int32_t maxCount)
{
    int32_t count = 0;
    float sum = 0.0f;
    const char* p = text;
    while (*p)
    {
        float length = 0.0f;
        // ParseSvgNumber skips no blanks, so the list must start with a number; none reads nothing
        // and gives 0.
        int32_t read = ParseSvgNumber(p, &length);
        // Anything but a list of numbers, and negative lengths, make the list invalid.
        if (read == 0 || length < 0.0f || count >= maxCount)
            return 0;
        lengths[count++] = length;
        sum += length;
        p += read;
        p += CountBlanks(p);
        if (*p == ',')
        {
            ++p;
            p += CountBlanks(p);
        }
    }
    // Lengths that sum to zero, such as 0 0, are refused like an invalid list.
    if (!(sum > 0.0f) || !std::isfinite(sum))
        return 0;
    // An odd list is repeated to make it even: 5 2 1 becomes 5 2 1 5 2 1, and it is refused when
    // the doubled list would exceed maxCount.
    if (count % 2 == 1)
    {
        if (2 * count > maxCount)
            return 0;
        for (int32_t i = 0; i < count; ++i)
            lengths[count + i] = lengths[i];
        count *= 2;
    }
    return count;
}

} // namespace Vorn
