#pragma once
// GeometryStructureBase: the drawable outlines (Line, Rect, Circle, Polygon, Path). Resolve
// turns the float data into quadratic curves grouped in contours; the document's resolve pass
// moves them into world space; the album compile maps them into the unit square of their box.
#include "base/math/Affine3.h"
#include "base/geometry/Bezier.h"
#include "base/geometry/Box.h"
#include "base/containers/InlineArray.h"
#include "compiler/morvel/MorvelStructure.h"

namespace Vorn
{

class FillStructure;
class StrokeStructure;

struct GeometryContour
{
    int32_t curveCount;  // consecutive curves of this contour
    bool closed;         // a stroke joins the last curve to the first instead of capping both
    bool implicitClose;  // the last curve returns to the start for filling only; strokes leave it out
};

class GeometryStructureBase : public MorvelStructure
{
public:
    Affine3 worldMatrix;                         // set by UpdateWorldMatrix
    FillStructure* fillStructure = nullptr;      // the own Fill child; set by Resolve
    StrokeStructure* strokeStructure = nullptr;  // the own Stroke child; set by Resolve
    InlineArray<GeometryContour, 4> contours;    // in order
    InlineArray<QuadraticBezier2, 0> curves;     // all curves, contour after contour
    Box2 boundingBox;                            // world-space bounds; set by TransformCurves

    explicit GeometryStructureBase(uint32_t typeCode);

    // Float data of array size 2, Fill, Opacity, Stroke and transforms.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // The shared first half of every geometry's resolve: the children, the Fill and Stroke links
    // ('EXSB' for a second one), and empty curves and contours.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;

    // The product of the own transforms, under the parent's world matrix when the parent is a
    // Group or Instance.
    void UpdateWorldMatrix();
    // Maps every curve by worldMatrix, rebuilds boundingBox and carries the Fill's gradient.
    void TransformCurves();
    // Maps the curves into the unit square of boundingBox: the box's min corner to (0, 0), its
    // longer side to 1; the Fill's gradient and the Stroke's lengths follow. boundingBox keeps
    // its world value. False, and nothing changed, when the box has no extent (no curves, or
    // every point the same): the caller skips the geometry.
    [[nodiscard]] bool NormalizeToUnitSquare();
    // The first float child's points on one line, as parsed; nothing without two values.
    void WritePoints(MorvelTextBuffer& buffer, bool blankLine) const;

protected:
    // Appends a contour of the curves appended since firstCurve.
    void AppendContour(int32_t firstCurve, bool closed, bool implicitClose);
    void AppendLine(const Point2& from, const Point2& to);
    // The block of Line, Rect, Circle and Polygon: child structures, then the points.
    void WriteGeometryBlock(const char* identifier, MorvelDocument* document, MorvelTextBuffer& buffer) const;
};

// Whether a child is one that every geometry takes: a Fill, an Opacity, a Stroke or a transform.
bool IsGeometryStyleChild(const StructureNode* child);

} // namespace Vorn
