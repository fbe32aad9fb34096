/*
 * Checks the data children of the style structures when they are resolved and writes the
 * structures back as Morvel text. Offset, Opacity, Range and Radius each need exactly one float
 * child of a set shape. Color keeps a pointer to its one colour child, and Gradient keeps pointers
 * to its float, Radius and Color children, so GetColor and GetValues can be used only after a
 * successful Resolve. Several writers search for the first child with enough values and write
 * nothing when there is none.
 */
#include "compiler/structures/StyleStructures.h"

#include "base/color/ColorConversions.h"
#include "compiler/morvel/MorvelData.h"
#include "compiler/morvel/MorvelTextBuffer.h"

namespace Vorn
{

namespace
{

// Null when the first float child has fewer than minimumCount values, even if a later one has
// more; the writers use this so they never print past the values there are.
const FloatNode* FirstFloatWithValues(const StructureNode* structure, int32_t minimumCount)
{
    const FloatNode* data = FindFirstFloatChild(structure);
    return data && data->values.count >= minimumCount ? data : nullptr;
}

} // namespace

bool SingleFloatStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return IsFloatNode(child, 0);
}

ResultCode SingleFloatStructure::Resolve(StructureDocument*)
{
    StructureNode* child = nullptr;
    // GetOnlyChild fails for zero or several children before the data is looked at.
    VORN_RETURN_IF_ERROR(GetOnlyChild(this, &child));
    const FloatNode* data = AsFloatNode(child);
    if (!data || data->values.count != 1)
        return kResultInvalidDataFormat;
    value = data->values[0];
    return kResultOkay;
}

void SingleFloatStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    // Nothing is written when there is no float child holding a value.
    const FloatNode* data = FirstFloatWithValues(this, 1);
    if (!data)
        return;
    buffer.WriteLine(identifier, 0, buffer.FollowsContent());
    buffer.WriteText(" {float {");
    buffer.PutFloat(data->values[0]);
    buffer.WriteText("}}\n");
}

bool RangeStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return IsFloatNode(child, 2);
}

ResultCode RangeStructure::Resolve(StructureDocument*)
{
    StructureNode* child = nullptr;
    VORN_RETURN_IF_ERROR(GetOnlyChild(this, &child));
    const FloatNode* data = AsFloatNode(child);
    // Example: float[2] {{0, 1}, {2, 3}} gives x [0, 1], y [2, 3] and z (0, 0); a third pair fills
    // z.
    if (!data || (data->values.count != 4 && data->values.count != 6))
        return kResultInvalidDataFormat;
    const float* e = data->values.items;
    xInterval[0] = e[0];
    xInterval[1] = e[1];
    yInterval[0] = e[2];
    yInterval[1] = e[3];
    zInterval[0] = data->values.count == 6 ? e[4] : 0.0f;
    zInterval[1] = data->values.count == 6 ? e[5] : 0.0f;
    return kResultOkay;
}

void RangeStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    const FloatNode* data = FirstFloatWithValues(this, 4);
    if (!data)
        return;
    buffer.WriteLine("Range\n", 0, buffer.FollowsContent());
    buffer.OpenBlock();
    buffer.WriteLine("float[2] {", 1, false);
    // Only four or six values are written, so a list of five values writes its first two pairs.
    buffer.PutPairList(data->values.items, data->values.count >= 6 ? 6 : 4);
    buffer.WriteText("}\n");
    buffer.CloseBlock();
}

bool RadiusStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return IsFloatNode(child, 0) || IsFloatNode(child, 2);
}

ResultCode RadiusStructure::Resolve(StructureDocument*)
{
    StructureNode* child = nullptr;
    VORN_RETURN_IF_ERROR(GetOnlyChild(this, &child));
    const FloatNode* data = AsFloatNode(child);
    // Both shapes need an exact count. float[2] {{3, 5}} gives rx 3 and ry 5, float {4} gives 4
    // for both, and float {4, 5} fails.
    if (data && data->arraySize == 2 && data->values.count == 2)
    {
        rx = data->values[0];
        ry = data->values[1];
        return kResultOkay;
    }
    if (data && data->arraySize == 0 && data->values.count == 1)
    {
        rx = ry = data->values[0];
        return kResultOkay;
    }
    return kResultInvalidDataFormat;
}

void RadiusStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    const FloatNode* data = FirstFloatWithValues(this, 1);
    if (!data)
        return;
    buffer.WriteLine("Radius ", 0, buffer.FollowsContent());
    // A float[2] list writes only its first pair; any other shape writes only its first value.
    if (data->arraySize == 2 && data->values.count >= 2)
    {
        buffer.WriteText("{float[2] {{");
        buffer.PutFloatList(data->values.items, 2);
        buffer.WriteText("}}}\n");
        return;
    }
    buffer.WriteText("{float {");
    buffer.PutFloat(data->values[0]);
    buffer.WriteText("}}\n");
}

bool ColorStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type,
                                    void** value)
{
    if (!(identifier == "palette"))
        return false;
    *type = kValueUInt32;
    *value = &palette;
    return true;
}

namespace
{

bool IsColorData(const StructureNode* node)
{
    // Float or uint8 data whose subarrays hold 3 or 4 components; flat lists, of size 0, are
    // refused.
    if (node->type != kValueFloat && node->type != kValueUInt8)
        return false;
    int32_t size = static_cast<const ValueNode*>(node)->arraySize;
    return size == 3 || size == 4;
}

// The number of scalars, whichever of the two element types the node holds.
int32_t ElementCount(const ValueNode* data)
{
    return data->type == kValueFloat ? static_cast<const FloatNode*>(data)->values.count
                                     : static_cast<const ByteNode*>(data)->values.count;
}

} // namespace

bool ColorStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return IsColorData(child);
}

ResultCode ColorStructure::Resolve(StructureDocument*)
{
    // Cleared first so a failed Resolve leaves no pointer to earlier data.
    colorData = nullptr;
    colorCount = 0;
    for (const StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        // Once a child has been accepted, any further child is an extra structure, whatever its
        // type.
        if (colorData)
            return kResultExtraStructure;
        if (!IsColorData(child))
            return kResultInvalidDataFormat;
        const ValueNode* data = static_cast<const ValueNode*>(child);
        // Not even one whole colour (no values, or fewer than one subarray from a builder
        // other than the parser) leaves nothing for GetColor(0) to read.
        colorCount = ElementCount(data) / data->arraySize;
        // Example: float[4] data with 8 values holds 2 colours; with 7 values it holds 1 and the
        // partial subarray is ignored.
        if (colorCount == 0)
            return kResultInvalidDataFormat;
        colorData = data;
    }
    // No child at all is a missing structure.
    return colorData ? kResultOkay : kResultMissingStructure;
}

ColorRgba ColorStructure::GetColor(int32_t index) const
{
    // index is not checked: it must lie in 0 to colorCount - 1, and Resolve must have set
    // colorData. Example: index 1 of float[3] data starts at value 3.
    int32_t size = colorData->arraySize;
    int32_t first = index * size;
    if (colorData->type == kValueFloat)
    {
        const float* c = static_cast<const FloatNode*>(colorData)->values.items + first;
        return {c[0], c[1], c[2], size == 4 ? c[3] : 1.0f};
    }
    const uint8_t* c = static_cast<const ByteNode*>(colorData)->values.items + first;
    // Byte red, green and blue go through srgbToLinearTable to linear values. Alpha is scaled by
    // about 1/255, so 255 gives 1.0; three components mean opaque.
    return {srgbToLinearTable[c[0]], srgbToLinearTable[c[1]], srgbToLinearTable[c[2]],
            size == 4 ? float(c[3]) * 0.003921569f : 1.0f};
}

ColorRgba8 ColorStructure::GetColorRgba8(int32_t index) const
{
    int32_t size = colorData->arraySize;
    int32_t first = index * size;
    if (colorData->type == kValueFloat)
        return PackColorRgba8Srgb(GetColor(index));
    const uint8_t* c = static_cast<const ByteNode*>(colorData)->values.items + first;
    return {c[0], c[1], c[2], size == 4 ? c[3] : uint8_t(255)};
}

void ColorStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    const ValueNode* data = nullptr;
    for (const StructureNode* child = GetFirstChild(); child && !data; child = child->GetNextSibling())
    {
        if (IsColorData(child))
            data = static_cast<const ValueNode*>(child);
    }
    if (!data)
        return;
    const StructureNode* before = buffer.previousStructure;
    // No blank line between consecutive Colors or inside a 'comp' parent, so these stay grouped.
    bool blankLine = buffer.FollowsContent() && !(before && before->type == 'colr') &&
                     !(parent && GetParent()->type == 'comp');
    buffer.WriteLine("Color", 0, blankLine);
    if (palette != 0)
    {
        buffer.WriteText(" (palette = ");
        buffer.PutInt32(int32_t(palette));
        buffer.PutChar(')');
    }
    bool isFloat = data->type == kValueFloat;
    buffer.WriteText(isFloat ? " {float[" : " {uint8[");
    buffer.PutInt32(data->arraySize);
    buffer.WriteText("] {");
    int32_t size = data->arraySize;
    // Only whole colours are written. Example: uint8[3] with 6 values writes {r, g, b}, {r, g, b}.
    int32_t colors = ElementCount(data) / size;
    for (int32_t k = 0; k < colors; ++k)
    {
        buffer.WriteText(k == 0 ? "{" : ", {");
        for (int32_t i = 0; i < size; ++i)
        {
            if (i != 0)
                buffer.WriteText(", ");
            if (isFloat)
                buffer.PutFloat(static_cast<const FloatNode*>(data)->values[k * size + i]);
            else
                buffer.PutInt32(static_cast<const ByteNode*>(data)->values[k * size + i]);
        }
        buffer.PutChar('}');
    }
    buffer.WriteText("}}\n");
}

bool GradientStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type,
                                       void** value)
{
    if (identifier == "kind")
    {
        *type = kValueString;
        *value = &kind;
        return true;
    }
    if (identifier == "object")
    {
        *type = kValueBool;
        *value = &object;
        return true;
    }
    return false;
}

bool GradientStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return child->type == kValueFloat || child->type == 'colr' || child->type == 'radi';
}

ResultCode GradientStructure::Resolve(StructureDocument* document)
{
    // Cleared first so a failed Resolve leaves no stale pointers for GetValues or the readers of
    // the gradient.
    gradientData = nullptr;
    radiusStructure = nullptr;
    colorStructure = nullptr;
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    for (const StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->type == kValueFloat)
        {
            if (gradientData)
                return kResultExtraStructure;
            gradientData = child;
        }
        else if (child->type == 'radi')
        {
            if (radiusStructure)
                return kResultExtraStructure;
            radiusStructure = static_cast<const RadiusStructure*>(child);
        }
        else if (child->type == 'colr')
        {
            if (colorStructure)
                return kResultExtraStructure;
            colorStructure = static_cast<const ColorStructure*>(child);
            // Reads the colorCount the Color's own Resolve sets; a gradient blends exactly two
            // colours.
            if (colorStructure->colorCount != 2)
                return kResultInvalidDataFormat;
        }
    }
    // A missing float or Color child is reported before the value count is checked.
    if (!gradientData || !colorStructure)
        return kResultMissingStructure;
    // Example: kind "linear" with float[3] {{1, 0, -2}} resolves. A radial gradient needs exactly
    // two values, and its Radius is checked only after that.
    int32_t count = static_cast<const FloatNode*>(gradientData)->values.count;
    if (kind == "linear")
        return count == 3 ? kResultOkay : kResultInvalidDataFormat;
    if (kind == "radial")
    {
        if (count != 2)
            return kResultInvalidDataFormat;
        return radiusStructure ? kResultOkay : kResultMissingStructure;
    }
    // Any other kind text fails here, after all the children have been checked.
    return kResultInvalidGradientKind;
}

const float* GradientStructure::GetValues() const
{
    // Needs a successful Resolve, since gradientData is null before one.
    return static_cast<const FloatNode*>(gradientData)->values.items;
}

void GradientStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    bool linear = kind == "linear";
    buffer.WriteLine("Gradient", 0, buffer.FollowsContent());
    // The kind is written only when it is not "linear", the default; object follows as a bare
    // flag.
    if (!linear)
    {
        buffer.WriteText(" (kind = ");
        buffer.PutQuotedString(kind.GetText());
        if (object)
            buffer.WriteText(", object");
        buffer.PutChar(')');
    }
    else if (object)
    {
        buffer.WriteText(" (object)");
    }
    buffer.PutChar('\n');
    buffer.OpenBlock();
    // Writes exactly the 3 or 2 values the kind needs; a shorter list is left out.
    const FloatNode* data = FirstFloatWithValues(this, linear ? 3 : 2);
    if (data)
    {
        buffer.WriteLine(linear ? "float[3] {{" : "float[2] {{", 1, false);
        buffer.PutFloatList(data->values.items, linear ? 3 : 2);
        buffer.WriteText("}}\n");
    }
    WriteChildren(this, document, buffer);
    buffer.CloseBlock();
}

bool DashStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return IsFloatNode(child, 2) || child->type == 'ofst';
}

void DashStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    buffer.WriteLine("Dash\n", 0, buffer.FollowsContent());
    buffer.OpenBlock();
    // When WriteChildren returns true, a blank line separates what it wrote from the pattern.
    bool wroteOffset = WriteChildren(this, document, buffer);
    const FloatNode* data = FindFirstFloatChild(this);
    // A pattern of fewer than two values is not written.
    if (data && data->values.count > 1)
    {
        buffer.WriteLine("float[2] {", 1, wroteOffset);
        buffer.PutPairList(data->values.items, data->values.count);
        buffer.WriteText("}\n");
    }
    buffer.CloseBlock();
}

} // namespace Vorn
