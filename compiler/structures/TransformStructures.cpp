/*
 * Builds the 4×4 matrix of Transform, Translation, Rotation and Scale from each structure's single
 * float child, and writes the structures back as Morvel text. Each Resolve first sets the matrix
 * to identity and requires exactly one child. For the kind-based structures it maps the kind text
 * to axes before checking the data shape those axes need. The writers share WriteStart, which
 * keeps consecutive transforms together, and WriteMatrixData, which writes at most one subarray of
 * the first child.
 */
#include "compiler/structures/TransformStructures.h"

#include "base/math/Matrix4.h"
#include "compiler/morvel/MorvelData.h"
#include "compiler/morvel/MorvelTextBuffer.h"

#include <cstring>

namespace Vorn
{

namespace
{

// Pi / 180: Rotation angles are given in degrees.
constexpr float kDegreesToRadians = 0.017453292f;

// The only child as a float node of the given array size and element count; 'IVDF' when the
// shape differs.
ResultCode GetFloatValues(const StructureNode* structure, int32_t arraySize, int32_t count, const float** values)
{
    StructureNode* child = nullptr;
    VORN_RETURN_IF_ERROR(GetOnlyChild(structure, &child));
    const FloatNode* data = AsFloatNode(child);
    // Example: kind "xy" asks for array size 2 and count 2, so float[2] {{1, 2}} passes and float
    // {1, 2} fails.
    if (!data || data->arraySize != arraySize || data->values.count != count)
        return kResultInvalidDataFormat;
    *values = data->values.items;
    return kResultOkay;
}

// Which axes a kind names: 1 x, 2 y, 4 z, 3 xy, 7 xyz; 0 for any other text.
uint32_t KindAxes(const InlineString& kind)
{
    // One bit per axis: x 1, y 2, z 4, so "xy" is 1 | 2 = 3 and "xyz" is 7.
    if (kind == "x")
        return 1;
    if (kind == "y")
        return 2;
    if (kind == "z")
        return 4;
    if (kind == "xy")
        return 3;
    if (kind == "xyz")
        return 7;
    return 0;
}

// The values a kind takes: one for a single axis, else one per axis in float[n].
int32_t KindArraySize(uint32_t axes)
{
    // A single axis takes a flat list, of array size 0, holding one value.
    return axes == 3 ? 2 : axes == 7 ? 3 : 0;
}

int32_t KindValueCount(uint32_t axes)
{
    return axes == 3 ? 2 : axes == 7 ? 3 : 1;
}

bool AcceptFloatArraySizes(const StructureNode* child, std::initializer_list<int32_t> sizes)
{
    const FloatNode* data = AsFloatNode(child);
    if (!data)
        return false;
    for (int32_t size : sizes)
    {
        if (data->arraySize == size)
            return true;
    }
    return false;
}

} // namespace

TransformStructureBase::TransformStructureBase(uint32_t typeCode) : MorvelStructure(typeCode)
{
    // baseType lets WriteStart recognise a transform written just before this one.
    baseType = kBaseTypeTransform;
    matrix.SetIdentity();
}

void TransformStructureBase::WriteStart(MorvelTextBuffer& buffer) const
{
    const StructureNode* before = buffer.previousStructure;
    // A blank line comes before a transform only when the previous structure was not one, so a run
    // of transforms stays together.
    bool blankLine = buffer.FollowsContent() && !(before && before->baseType == kBaseTypeTransform);
    buffer.WriteLine("", 0, blankLine);
}

void TransformStructureBase::WriteMatrixData(MorvelTextBuffer& buffer) const
{
    // Only the first child is written, and only when it is float data.
    const FloatNode* data = firstChild ? AsFloatNode(GetFirstChild()) : nullptr;
    if (!data || data->values.count == 0)
        return;
    if (data->arraySize == 0)
    {
        buffer.WriteText("float {");
        buffer.PutFloat(data->values[0]);
        buffer.PutChar('}');
        return;
    }
    buffer.WriteText("float[");
    buffer.PutInt32(data->arraySize);
    buffer.WriteText("] {{");
    // At most one subarray is written. Example: float[16] with 16 values writes 16; with fewer
    // values it writes only those.
    int32_t count = data->arraySize < data->values.count ? data->arraySize : data->values.count;
    buffer.PutFloatList(data->values.items, count);
    buffer.WriteText("}}");
}

bool TransformStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return AcceptFloatArraySizes(child, {16, 12, 9, 6, 4});
}

ResultCode TransformStructure::Resolve(StructureDocument*)
{
    matrix.SetIdentity();
    StructureNode* child = nullptr;
    VORN_RETURN_IF_ERROR(GetOnlyChild(this, &child));
    const FloatNode* data = AsFloatNode(child);
    // A flat list is refused, and the values must fill exactly one subarray, for example 12 values
    // for float[12].
    if (!data || data->arraySize == 0 || data->values.count != data->arraySize)
        return kResultInvalidDataFormat;
    const float* e = data->values.items;
    switch (data->arraySize)
    {
    case 16:
        // Sixteen values are copied in their stored order.
        std::memcpy(matrix.m, e, sizeof(matrix.m));
        break;
    case 12:
        // Each argument group of Set takes every third value, so values 9 to 11 end the three
        // groups.
        matrix.Set(e[0], e[3], e[6], e[9], e[1], e[4], e[7], e[10], e[2], e[5], e[8], e[11]);
        break;
    case 9:
        matrix.Set(e[0], e[3], e[6], 0.0f, e[1], e[4], e[7], 0.0f, e[2], e[5], e[8], 0.0f);
        break;
    case 6:
        // Six values: 0 to 3 go in the same interleaved order and 4 and 5 end the first two
        // groups; the third group is 0, 0, 1, 0.
        matrix.Set(e[0], e[2], 0.0f, e[4], e[1], e[3], 0.0f, e[5], 0.0f, 0.0f, 1.0f, 0.0f);
        break;
    case 4:
        // Four values: as for six, but the last entries of the first two groups are 0.
        matrix.Set(e[0], e[2], 0.0f, 0.0f, e[1], e[3], 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
        break;
    default:
        // Array sizes other than these, which AcceptChild also refuses, fail here.
        return kResultInvalidDataFormat;
    }
    return kResultOkay;
}

void TransformStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    WriteStart(buffer);
    buffer.WriteText("Transform {");
    WriteMatrixData(buffer);
    buffer.WriteText("}\n");
}

KindTransformStructure::KindTransformStructure(uint32_t typeCode, const char* defaultKindIn)
    : TransformStructureBase(typeCode), kind(defaultKindIn), defaultKind(defaultKindIn)
{
}

bool KindTransformStructure::LookupProperty(StructureDocument*, const InlineString& identifier, uint32_t* type,
                                            void** value)
{
    if (!(identifier == "kind"))
        return false;
    *type = kValueString;
    *value = &kind;
    return true;
}

void KindTransformStructure::WriteMorvel(MorvelDocument*, MorvelTextBuffer& buffer) const
{
    WriteStart(buffer);
    // The keyword comes from the type code, and the kind is written only when it differs from the
    // default the constructor was given.
    buffer.WriteText(type == 'xslt' ? "Translation " : type == 'rota' ? "Rotation " : "Scale ");
    if (!(kind == defaultKind))
    {
        buffer.WriteText("(kind = ");
        buffer.PutQuotedString(kind.GetText());
        buffer.WriteText(") ");
    }
    buffer.PutChar('{');
    WriteMatrixData(buffer);
    buffer.WriteText("}\n");
}

bool TranslationStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return AcceptFloatArraySizes(child, {0, 2, 3});
}

ResultCode TranslationStructure::Resolve(StructureDocument*)
{
    matrix.SetIdentity();
    StructureNode* child = nullptr;
    VORN_RETURN_IF_ERROR(GetOnlyChild(this, &child));
    // Checked after the child count, so a missing child is reported before a bad kind.
    uint32_t axes = KindAxes(kind);
    if (axes == 0)
        return kResultInvalidTranslationKind;
    const float* e = nullptr;
    VORN_RETURN_IF_ERROR(GetFloatValues(this, KindArraySize(axes), KindValueCount(axes), &e));
    Point3 t(0.0f, 0.0f, 0.0f);
    // Example: kind "z" with float {5} gives a translation of (0, 0, 5); for "xy" z stays 0.
    if (axes == 1)
        t.x = e[0];
    else if (axes == 2)
        t.y = e[0];
    else if (axes == 4)
        t.z = e[0];
    else
        t = Point3(e[0], e[1], axes == 7 ? e[2] : 0.0f);
    matrix.SetTranslation(t);
    return kResultOkay;
}

bool RotationStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return AcceptFloatArraySizes(child, {0, 4});
}

ResultCode RotationStructure::Resolve(StructureDocument*)
{
    matrix.SetIdentity();
    StructureNode* child = nullptr;
    VORN_RETURN_IF_ERROR(GetOnlyChild(this, &child));
    const float* e = nullptr;
    // Kind "axis" takes float[4] {{angle, x, y, z}}, with the angle in degrees.
    if (kind == "axis")
    {
        VORN_RETURN_IF_ERROR(GetFloatValues(this, 4, 4, &e));
        Vector3 axis(e[1], e[2], e[3]);
        float lengthSquared = SquaredMag(axis);
        // A zero (or non-finite) axis names no rotation.
        if (!(lengthSquared >= kFloatMin && lengthSquared <= FLT_MAX))
            return kResultInvalidDataFormat;
        // The axis is normalised with InvSqrt of its squared length. Example: axis (0, 0, 2)
        // becomes (0, 0, 1).
        matrix.MakeRotationAxis(e[0] * kDegreesToRadians, axis * InvSqrt(lengthSquared));
        return kResultOkay;
    }
    uint32_t axes = KindAxes(kind);
    // Only a single axis rotates by one angle; "xy", "xyz" and unknown text are invalid kinds.
    if (axes != 1 && axes != 2 && axes != 4)
        return kResultInvalidRotationKind;
    VORN_RETURN_IF_ERROR(GetFloatValues(this, 0, 1, &e));
    // Example: 90 degrees gives about 1.5708 radians.
    float angle = e[0] * kDegreesToRadians;
    if (axes == 1)
        matrix.MakeRotationX(angle);
    else if (axes == 2)
        matrix.MakeRotationY(angle);
    else
        matrix.MakeRotationZ(angle);
    return kResultOkay;
}

bool ScaleStructure::AcceptChild(StructureDocument*, StructureNode* child)
{
    return AcceptFloatArraySizes(child, {0, 2, 3});
}

ResultCode ScaleStructure::Resolve(StructureDocument*)
{
    matrix.SetIdentity();
    StructureNode* child = nullptr;
    VORN_RETURN_IF_ERROR(GetOnlyChild(this, &child));
    uint32_t axes = KindAxes(kind);
    if (axes == 0)
        return kResultInvalidScaleKind;
    const float* e = nullptr;
    VORN_RETURN_IF_ERROR(GetFloatValues(this, KindArraySize(axes), KindValueCount(axes), &e));
    // For "xy" the z factor passed is 1. Example: float[2] {{2, 3}} passes (2, 3, 1) to MakeScale.
    if (axes == 1)
        matrix.MakeScaleX(e[0]);
    else if (axes == 2)
        matrix.MakeScaleY(e[0]);
    else if (axes == 4)
        matrix.MakeScaleZ(e[0]);
    else
        matrix.MakeScale(e[0], e[1], axes == 7 ? e[2] : 1.0f);
    return kResultOkay;
}

} // namespace Vorn
