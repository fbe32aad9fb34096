/*
 * Builds the curves of the fixed shapes Line, Rect, Circle and Polygon from their first float data
 * child, after the shared geometry resolve has linked Fill and Stroke and emptied the curves. Each
 * shape forms a single contour that starts at curve 0. Rect and Circle also read a Radius child.
 * They fill their curve arrays by calling the shape builder twice, once for the count and once for
 * the curves. Each shape writes itself through the shared geometry block.
 */
#include "compiler/structures/ShapeStructures.h"

#include "compiler/morvel/MorvelData.h"
#include "compiler/structures/StyleStructures.h"
#include "vector/ShapeCurves.h"

namespace Vorn
{

namespace
{

Point2 GetPoint(const FloatNode* data, int32_t index)
{
    return Point2(data->values[2 * index], data->values[2 * index + 1]);
}

bool AcceptGeometryOrRadius(GeometryStructureBase* geometry, StructureDocument* document, StructureNode* child)
{
    // The qualified call reaches the base acceptance directly instead of dispatching back to the
    // shape's own override.
    return child->type == 'radi' || geometry->GeometryStructureBase::AcceptChild(document, child);
}

} // namespace

ResultCode LineStructure::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(GeometryStructureBase::Resolve(document));
    const FloatNode* data = FindFirstFloatChild(this);
    int32_t n = data ? data->values.count / 2 : 0;
    if (n < 2)
        return kResultOkay;
    // Points (0,0), (1,0), (1,1) give two lines. Because the last point differs from the first, a
    // third line back to (0,0) is added, which only filling uses. Two points never get a closing
    // line.
    for (int32_t i = 1; i < n; ++i)
        AppendLine(GetPoint(data, i - 1), GetPoint(data, i));
    Point2 first = GetPoint(data, 0);
    Point2 last = GetPoint(data, n - 1);
    bool implicitClose = n >= 3 && !(last == first);
    if (implicitClose)
        AppendLine(last, first);
    AppendContour(0, false, implicitClose);
    return kResultOkay;
}

void LineStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    WriteGeometryBlock("Line", document, buffer);
}

bool RectStructure::AcceptChild(StructureDocument* document, StructureNode* child)
{
    return AcceptGeometryOrRadius(this, document, child);
}

ResultCode RectStructure::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(GeometryStructureBase::Resolve(document));
    Vector2 radii(0.0f, 0.0f);
    // Radius is optional here, unlike for Circle; without it the radii stay (0, 0).
    if (const RadiusStructure* radius = static_cast<const RadiusStructure*>(FindFirstChildOfType('radi')))
        radii = Vector2(radius->rx, radius->ry);
    const FloatNode* data = FindFirstFloatChild(this);
    if (!data)
        return kResultOkay;
    // Exactly two corner points are required; no data child resolves to no curves.
    if (data->values.count != 4)
        return kResultInvalidDataFormat;
    Point2 a = GetPoint(data, 0);
    Point2 b = GetPoint(data, 1);
    // The corners are ordered per axis, so the two points may be any pair of opposite corners.
    Point2 minCorner(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
    Point2 maxCorner(a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y);
    // The call with a null array gives only the count. The second call, with the same arguments,
    // writes into the sized array.
    int32_t count = MakeRoundedRectCurves(minCorner, maxCorner, radii, nullptr);
    curves.SetCount(count);
    MakeRoundedRectCurves(minCorner, maxCorner, radii, curves.items);
    AppendContour(0, true, false);
    return kResultOkay;
}

void RectStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    WriteGeometryBlock("Rect", document, buffer);
}

bool CircleStructure::AcceptChild(StructureDocument* document, StructureNode* child)
{
    return AcceptGeometryOrRadius(this, document, child);
}

ResultCode CircleStructure::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(GeometryStructureBase::Resolve(document));
    const RadiusStructure* radius = static_cast<const RadiusStructure*>(FindFirstChildOfType('radi'));
    // The Radius is required before the data is even examined; missing data then still resolves to
    // no curves.
    if (!radius)
        return kResultMissingStructure;
    const FloatNode* data = FindFirstFloatChild(this);
    if (!data)
        return kResultOkay;
    if (data->values.count != 2)
        return kResultInvalidDataFormat;
    Point2 center = GetPoint(data, 0);
    Vector2 radii(radius->rx, radius->ry);
    // Both calls take the same arguments, so the written curves match the counted ones.
    int32_t count = MakeArcCurves(center, radii, nullptr, 0, 11);
    curves.SetCount(count);
    MakeArcCurves(center, radii, curves.items, 0, 11);
    AppendContour(0, true, false);
    return kResultOkay;
}

void CircleStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    WriteGeometryBlock("Circle", document, buffer);
}

ResultCode PolygonStructure::Resolve(StructureDocument* document)
{
    VORN_RETURN_IF_ERROR(GeometryStructureBase::Resolve(document));
    const FloatNode* data = FindFirstFloatChild(this);
    int32_t n = data ? data->values.count / 2 : 0;
    if (n < 3)
        return kResultOkay;
    Point2 first = GetPoint(data, 0);
    Point2 current = first;
    for (int32_t i = 1; i < n; ++i)
    {
        Point2 p = GetPoint(data, i);
        // Repeated consecutive points are skipped, so no zero-length segment is added.
        if (p == current)
            continue;
        AppendLine(current, p);
        current = p;
    }
    // The outline returns to the first point unless the last kept point already is that point.
    // Unlike Line, the contour is marked closed.
    if (!(current == first))
        AppendLine(current, first);
    AppendContour(0, true, false);
    return kResultOkay;
}

void PolygonStructure::WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const
{
    WriteGeometryBlock("Polygon", document, buffer);
}

} // namespace Vorn
