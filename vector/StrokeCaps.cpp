#include "vector/StrokePieces.h"
#include "vector/StrokeStyle.h"

namespace Vorn
{

bool MakeCapShape(const StrokeEnd& end, float halfWidth, uint32_t capType, bool write, StrokePieceShape* shape)
{
    int32_t curveCount;
    switch (capType)
    {
    case kCapTriangle: curveCount = 3; break;
    case kCapSquare: curveCount = 4; break;
    case kCapRound: curveCount = 5; break;
    default: return false;
    }
    shape->curveCount = curveCount;
    shape->vertexCount = 4;
    shape->triangleCount = 2;
    if (!write)
        return true;

    const float w = halfWidth;
    const Vector2 t = end.tangent;
    const Vector2 n = Perpendicular(t);
    const Point2 left = end.left;
    const Point2 right = end.right;
    const Point2 farLeft = left + t * w;
    const Point2 farRight = right + t * w;
    const Point2 tip = end.point + t * w;
    // The first curve runs from left to right bulging half a width back into the stroke body,
    // behind the cap's quad, so that only the cap's own edge is seen.
    const Point2 back = end.point - t * w;

    SetPieceVertex(shape, 0, left, n);
    SetPieceVertex(shape, 1, right, -n);
    SetPieceVertex(shape, 2, farLeft, n + t);
    SetPieceVertex(shape, 3, farRight, -n + t);
    SetPieceTriangles(shape, 0, {0, 3, 1, 0, 2, 3});

    if (capType == kCapTriangle)
    {
        SetPieceOutline(shape, {left, back, right, tip, tip, left, left});
    }
    else if (capType == kCapSquare)
    {
        SetPieceOutline(shape, {left, back, right, farRight, farRight, farLeft, farLeft, left, left});
    }
    else
    {
        // Four 45-degree arcs of radius w round the end point; each control point sits on the
        // tangent line at the arc's end on the axis, k2 w from it.
        constexpr float k1 = 0.70710677f;
        constexpr float k2 = 0.38268343f;
        const Point2 q1 = end.point + (t - n) * (k1 * w);
        const Point2 q2 = end.point + (t + n) * (k1 * w);
        SetPieceOutline(shape, {left, back, right, right + t * (k2 * w), q1, tip - n * (k2 * w), tip,
            tip + n * (k2 * w), q2, left + t * (k2 * w), left});
    }
    return true;
}

template <typename Format>
void BuildStrokeCap(const StrokeEnd& end, float scale, const float offset[2], float halfWidth, const float color[4],
    uint32_t capType, GeometryBuffer* geometry, TextureBuffer* curveTexture, bool write)
{
    StrokePieceShape shape;
    if (!MakeCapShape(end, halfWidth, capType, write, &shape))
        return;
    const StrokeSpace space{scale, {offset[0], offset[1]}};
    EmitStrokePiece<Format>(shape, space, color, geometry, curveTexture, write);
}

using BuildStrokeCapFunction = void(const StrokeEnd&, float, const float[2], float, const float[4], uint32_t,
    GeometryBuffer*, TextureBuffer*, bool);
VORN_INSTANTIATE_STROKE_BUILDER(BuildStrokeCap, BuildStrokeCapFunction);

} // namespace Vorn
