/*
 * Builds the quadratic outline that every geometry structure shares. Resolve links the single Fill
 * and Stroke children and empties the curve and contour arrays, which the concrete shapes then
 * fill through AppendLine and AppendContour. UpdateWorldMatrix must run before TransformCurves,
 * which moves the curves into world space and records their bounds. NormalizeToUnitSquare rescales
 * from that boundingBox, so it must follow TransformCurves. The Fill's gradient and the Stroke's
 * lengths are updated in step with each change to the curves.
 */
#include "compiler/structures/GeometryStructure.h"

#include "compiler/structures/FillStructure.h"
#include "compiler/morvel/MorvelData.h"
#include "compiler/morvel/MorvelTextBuffer.h"
#include "compiler/structures/NodeStructures.h"
#include "compiler/structures/StrokeStructure.h"

#include <cfloat>

namespace Vorn
{

namespace
{

constexpr float kInfinity = __builtin_huge_valf();

Box2 EmptyBox()
{
    // An inverted box, with min at +infinity and max at -infinity, so the first Union gives
    // exactly the united box. An array without curves keeps it, and NormalizeToUnitSquare rejects
    // it.
    return Box2(kInfinity, kInfinity, -kInfinity, -kInfinity);
}

Box2 CurveBounds(const InlineArray<QuadraticBezier2, 0>& curves)
{
    Box2 box = EmptyBox();
    for (const QuadraticBezier2& curve : curves)
        box.Union(curve.CalcBounds());
    return box;
}

} // namespace

// The box starts empty and the matrix starts as identity until the resolve pass sets them.
GeometryStructureBase::GeometryStructureBase(uint32_t typeCode) : MorvelStructure(typeCode), boundingBox(EmptyBox())
{
    baseType = kBaseTypeGeometry;
    worldMatrix.SetIdentity();
}

bool GeometryStructureBase::AcceptChild(StructureDocument*, StructureNode* child)
{
    return IsFloatNode(child, 2) || IsGeometryStyleChild(child);
}

bool IsGeometryStyleChild(const StructureNode* child)
{
    switch (child->type)
    {
    case 'fill':
    case 'opac':
    case 'strk':
        return true;
    default:
        return child->baseType == kBaseTypeTransform;
    }
}

ResultCode GeometryStructureBase::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(StructureNode::Resolve(document));
    // The links are cleared first so that a repeated Resolve does not keep a stale child. The
    // casts rely on the type codes 'fill' and 'strk'.
    fillStructure = nullptr;
    strokeStructure = nullptr;
    for (StructureNode* child = GetFirstChild(); child; child = child->GetNextSibling())
    {
        if (child->type == 'fill')
        {
            if (fillStructure)
                return kResultExtraStructure;
            fillStructure = static_cast<FillStructure*>(child);
        }
        else if (child->type == 'strk')
        {
            if (strokeStructure)
                return kResultExtraStructure;
            strokeStructure = static_cast<StrokeStructure*>(child);
        }
    }
    // Emptied after the children resolve, so each derived Resolve appends its curves to fresh
    // arrays.
    curves.SetCount(0);
    contours.SetCount(0);
    return kResultOkay;
}

void GeometryStructureBase::UpdateWorldMatrix()
{
    worldMatrix = ComputeWorldMatrix(this);
}

void GeometryStructureBase::TransformCurves()
{
    // Object-unit gradients need the box from before the matrix, so it is taken before the loop
    // changes the curves. Otherwise an empty box is passed.
    Box2 localBox = fillStructure && fillStructure->objectUnits ? CurveBounds(curves) : EmptyBox();
    for (QuadraticBezier2& curve : curves)
    {
        curve.p0 = worldMatrix * curve.p0;
        curve.p1 = worldMatrix * curve.p1;
        curve.p2 = worldMatrix * curve.p2;
    }
    boundingBox = CurveBounds(curves);
    if (fillStructure)
        fillStructure->TransformGradient(worldMatrix, localBox);
}

bool GeometryStructureBase::NormalizeToUnitSquare()
{
    float width = boundingBox.max.x - boundingBox.min.x;
    float height = boundingBox.max.y - boundingBox.min.y;
    float side = width > height ? width : height;
    // Box (10, 20)-(30, 25): side 20, scale 0.05 and offset (-0.5, -1), so (30, 25) maps to (1,
    // 0.25).
    float scale = 1.0f / side;
    // An empty box, a single point or a non-finite extent has no unit square to map into.
    if (!(side > 0.0f && side <= FLT_MAX && scale <= FLT_MAX))
        return false;
    Vector2 offset(-scale * boundingBox.min.x, -scale * boundingBox.min.y);
    for (QuadraticBezier2& curve : curves)
    {
        curve.p0 = curve.p0 * scale + offset;
        curve.p1 = curve.p1 * scale + offset;
        curve.p2 = curve.p2 * scale + offset;
    }
    if (fillStructure)
        fillStructure->ScaleGradient(scale, offset);
    if (strokeStructure)
        strokeStructure->ScaleStroke(scale);
    return true;
}

void GeometryStructureBase::AppendContour(int32_t firstCurve, bool closed, bool implicitClose)
{
    // The count is the number of curves added since firstCurve, so the caller records curves.count
    // before appending.
    contours.Append({curves.count - firstCurve, closed, implicitClose});
}

void GeometryStructureBase::AppendLine(const Point2& from, const Point2& to)
{
    // A straight segment, stored as a quadratic whose control point equals its end.
    curves.Append({from, to, to});
}

void GeometryStructureBase::WritePoints(MorvelTextBuffer& buffer, bool blankLine) const
{
    const FloatNode* data = FindFirstFloatChild(this);
    if (!data || data->values.count < 2)
        return;
    buffer.WriteLine("float[2]\n", 1, blankLine);
    buffer.WriteLine("{\n", 1, false);
    buffer.WriteLine("", 2, false);
    buffer.PutPairList(data->values.items, data->values.count);
    buffer.PutChar('\n');
    buffer.WriteLine("}\n", 1, false);
}

void GeometryStructureBase::WriteGeometryBlock(const char* identifier, MorvelDocument* document,
                                               MorvelTextBuffer& buffer) const
{
    buffer.WriteLine(identifier, 0, buffer.FollowsContent());
    buffer.PutChar('\n');
    buffer.OpenBlock();
    bool wroteChildren = WriteChildren(this, document, buffer);
    // A blank line separates the points from the child structures only when some children were
    // written.
    WritePoints(buffer, wroteChildren);
    buffer.CloseBlock();
}

} // namespace Vorn
