#include "vector/StrokePieces.h"
#include "vector/StrokeStyle.h"

#include <algorithm>
#include <cmath>

namespace Vorn
{
namespace
{

// The corner between incoming direction a and outgoing direction b. m = (b - a) / c with
// c = a x b: P + w m and P - w m are where the offset lines of the two sides cross, |m| is the
// distance from the corner to either point in half widths. Kind 0 stands for the miter.
struct JoinCorner
{
    float c;
    Vector2 m;
    uint32_t kind;
    bool bevel;
    bool round;
    bool roundExtra; // a round join whose polygon needs the two arc controls instead of the tip
};

JoinCorner ClassifyCorner(const Vector2& a, const Vector2& b, uint32_t joinType, float miterLimit)
{
    JoinCorner corner;
    corner.c = Cross(a, b);
    corner.m = (b - a) * (1.0f / corner.c);
    const float mm = SquaredMag(corner.m);
    corner.kind = miterLimit * miterLimit > mm ? 0 : joinType;
    corner.bevel = corner.kind == kJoinBevel;
    corner.round = corner.kind == kJoinRound;
    corner.roundExtra = corner.round && mm > 1.0f;
    return corner;
}

// Control of the quadratic arc from x, leaving along direction, to the apex q where the arc's
// tangent runs along d: the crossing of the two tangent lines. For a turn so small that the
// lines are numerically parallel the arc is drawn straight.
Point2 ArcControl(const Point2& x, const Vector2& direction, const Point2& q, const Vector2& d)
{
    const Point2 control = x + direction * (Cross(q - x, d) / Cross(direction, d));
    return std::isfinite(control.x) && std::isfinite(control.y) ? control : Midpoint(x, q);
}

} // namespace

void MakeLineJoinShape(const StrokeEnd& previousEnd, const StrokeEnd& start, float halfWidth, uint32_t joinType,
    float miterLimit, bool write, StrokePieceShape* shape)
{
    const Vector2 a = previousEnd.tangent;
    const Vector2 b = start.tangent;
    const JoinCorner corner = ClassifyCorner(a, b, joinType, miterLimit);
    const bool bevel = corner.bevel;
    shape->curveCount = bevel ? 3 : 4;
    shape->vertexCount = bevel ? 3 : corner.roundExtra ? 5 : 4;
    shape->triangleCount = shape->vertexCount - 2;
    if (!write)
        return;

    const float w = halfWidth;
    const Point2 p = previousEnd.point;
    const Vector2 wm = corner.m * w;
    const bool leftTurn = corner.c > 0.0f;
    const Point2 inner = leftTurn ? p + wm : p - wm;
    const Point2 tip = leftTurn ? p - wm : p + wm;
    // Outer offset points of the previous piece (a) and of this one (b); the outer side is the
    // right one for a left turn.
    const Point2 outerA = leftTurn ? previousEnd.right : previousEnd.left;
    const Point2 outerB = leftTurn ? start.right : start.left;
    const float reach = std::max(Sqrt(SquaredMag(wm)), w);
    // The seam curves bulge beyond the seams into the neighbouring pieces.
    const Point2 seamA = Midpoint(inner, outerA) - a * reach;
    const Point2 seamB = Midpoint(inner, outerB) + b * reach;
    Point2 apex = tip;
    Point2 controlA = tip;
    Point2 controlB = tip;
    Vector2 u(0.0f, 0.0f);
    if (corner.round)
    {
        u = Normalize(p - inner);
        apex = p + u * w;
        const Vector2 chord = outerB - outerA;
        controlA = ArcControl(outerA, a, apex, chord);
        controlB = ArcControl(outerB, b, apex, chord);
    }

    // The outline runs from the inner point over the outer edge back to it; a right turn is the
    // mirror image, with the roles of the two pieces exchanged.
    const Vector2 na = Perpendicular(a);
    const Vector2 nb = Perpendicular(b);
    const float outerSign = leftTurn ? -1.0f : 1.0f;
    const Point2 x1 = leftTurn ? outerA : outerB;
    const Point2 x2 = leftTurn ? outerB : outerA;
    const Point2 s1 = leftTurn ? seamA : seamB;
    const Point2 s2 = leftTurn ? seamB : seamA;
    const Point2 c1 = leftTurn ? controlA : controlB;
    const Point2 c2 = leftTurn ? controlB : controlA;
    const Vector2 n1 = (leftTurn ? na : nb) * outerSign;
    const Vector2 n2 = (leftTurn ? nb : na) * outerSign;

    SetPieceVertex(shape, 0, inner, (na + nb) * -outerSign);
    SetPieceVertex(shape, 1, x2, n2);
    SetPieceVertex(shape, 2, x1, n1);
    SetPieceTriangles(shape, 0, {0, 1, 2});
    if (bevel)
    {
        SetPieceOutline(shape, {inner, s1, x1, x2, x2, s2, inner});
        return;
    }
    if (corner.roundExtra)
    {
        SetPieceVertex(shape, 3, c2, u + n2);
        SetPieceVertex(shape, 4, c1, u + n1);
        SetPieceTriangles(shape, 1, {1, 3, 4, 1, 4, 2});
    }
    else
    {
        SetPieceVertex(shape, 3, tip, (na + nb) * outerSign);
        SetPieceTriangles(shape, 1, {1, 3, 2});
    }
    if (corner.round)
        SetPieceOutline(shape, {inner, s1, x1, c1, apex, c2, x2, s2, inner});
    else
        SetPieceOutline(shape, {inner, s1, x1, tip, tip, x2, x2, s2, inner});
}

void MakeCurveJoinShape(const StrokeEnd& incoming, const StrokeEnd& outgoing, float halfWidth, uint32_t joinType,
    float miterLimit, bool write, StrokePieceShape* shape)
{
    const Vector2 a = incoming.tangent;
    const Vector2 b = outgoing.tangent;
    const JoinCorner corner = ClassifyCorner(a, b, joinType, miterLimit);
    const bool bevel = corner.bevel;
    shape->curveCount = bevel ? 4 : 5;
    shape->vertexCount = shape->curveCount + (corner.roundExtra ? 1 : 0);
    shape->triangleCount = shape->vertexCount - 2;
    if (!write)
        return;

    const float w = halfWidth;
    const Point2 p = incoming.point;
    const Vector2 wm = corner.m * w;
    const float wmm = SquaredMag(wm);
    // How far the inner controls reach into the two pieces, and the unit miter direction.
    const float reach = std::max(Sqrt(wmm), w);
    const Vector2 unitM = wm * InvSqrt(wmm);
    const Vector2 na = Perpendicular(a);
    const Vector2 nb = Perpendicular(b);
    const Point2 la = incoming.left;
    const Point2 ra = incoming.right;
    const Point2 lb = outgoing.left;
    const Point2 rb = outgoing.right;

    SetPieceVertex(shape, 0, la, na);
    SetPieceVertex(shape, 1, ra, -na);
    SetPieceVertex(shape, 2, lb, nb);
    SetPieceVertex(shape, 3, rb, -nb);
    if (corner.c > 0.0f)
    {
        // Left turn: the outer side is the right one.
        SetPieceTriangles(shape, 0, {0, 1, 2, 0, 3, 1});
        const Point2 c1 = Midpoint(lb, ra) - a * reach;
        const Point2 c3 = Midpoint(la, rb) + b * reach;
        const Point2 tip = p - wm;
        if (bevel)
        {
            SetPieceOutline(shape, {lb, c1, ra, rb, rb, c3, la, lb, lb});
            return;
        }
        if (!corner.round)
        {
            SetPieceOutline(shape, {lb, c1, ra, tip, tip, rb, rb, c3, la, lb, lb});
            SetPieceVertex(shape, 4, tip, -(na + nb));
            SetPieceTriangles(shape, 2, {1, 3, 4});
            return;
        }
        const Point2 apex = p - unitM * w;
        const Vector2 chord = rb - ra;
        const Point2 e1 = ArcControl(ra, a, apex, chord);
        const Point2 e2 = ArcControl(rb, b, apex, chord);
        SetPieceOutline(shape, {lb, c1, ra, e1, apex, e2, rb, c3, la, lb, lb});
        if (corner.roundExtra)
        {
            SetPieceVertex(shape, 4, e1, -unitM - na);
            SetPieceVertex(shape, 5, e2, -unitM - nb);
            SetPieceTriangles(shape, 2, {1, 3, 4, 3, 5, 4});
        }
        else
        {
            SetPieceVertex(shape, 4, tip, -(na + nb));
            SetPieceTriangles(shape, 2, {1, 3, 4});
        }
        return;
    }
    // Right turn: the outer side is the left one.
    SetPieceTriangles(shape, 0, {0, 2, 1, 0, 1, 3});
    const Point2 c1 = Midpoint(ra, lb) + b * reach;
    const Point2 c3 = Midpoint(la, rb) - a * reach;
    const Point2 tip = p + wm;
    if (bevel)
    {
        SetPieceOutline(shape, {ra, c1, lb, la, la, c3, rb, ra, ra});
        return;
    }
    if (!corner.round)
    {
        SetPieceOutline(shape, {ra, c1, lb, tip, tip, la, la, c3, rb, ra, ra});
        SetPieceVertex(shape, 4, tip, na + nb);
        SetPieceTriangles(shape, 2, {0, 4, 2});
        return;
    }
    const Point2 apex = p + unitM * w;
    const Vector2 chord = lb - la;
    const Point2 e1 = ArcControl(la, a, apex, chord);
    const Point2 e2 = ArcControl(lb, b, apex, chord);
    SetPieceOutline(shape, {ra, c1, lb, e2, apex, e1, la, c3, rb, ra, ra});
    if (corner.roundExtra)
    {
        SetPieceVertex(shape, 4, e1, unitM + na);
        SetPieceVertex(shape, 5, e2, unitM + nb);
        SetPieceTriangles(shape, 2, {0, 4, 2, 2, 4, 5});
    }
    else
    {
        SetPieceVertex(shape, 4, tip, na + nb);
        SetPieceTriangles(shape, 2, {0, 4, 2});
    }
}

template <typename Format>
void BuildLineJoin(const StrokeEnd& previousEnd, const StrokeFrame& frame, float scale, const float offset[2],
    float halfWidth, const float color[4], uint32_t joinType, float miterLimit, GeometryBuffer* geometry,
    TextureBuffer* curveTexture, bool write)
{
    StrokePieceShape shape;
    MakeLineJoinShape(previousEnd, frame.start, halfWidth, joinType, miterLimit, write, &shape);
    const StrokeSpace space{scale, {offset[0], offset[1]}};
    EmitStrokePiece<Format>(shape, space, color, geometry, curveTexture, write);
}

template <typename Format>
void BuildCurveJoin(const StrokeEnd& incoming, const StrokeEnd& outgoing, float scale, const float offset[2],
    float halfWidth, const float color[4], uint32_t joinType, float miterLimit, GeometryBuffer* geometry,
    TextureBuffer* curveTexture, bool write)
{
    StrokePieceShape shape;
    MakeCurveJoinShape(incoming, outgoing, halfWidth, joinType, miterLimit, write, &shape);
    const StrokeSpace space{scale, {offset[0], offset[1]}};
    EmitStrokePiece<Format>(shape, space, color, geometry, curveTexture, write);
}

using BuildLineJoinFunction = void(const StrokeEnd&, const StrokeFrame&, float, const float[2], float,
    const float[4], uint32_t, float, GeometryBuffer*, TextureBuffer*, bool);
using BuildCurveJoinFunction = void(const StrokeEnd&, const StrokeEnd&, float, const float[2], float,
    const float[4], uint32_t, float, GeometryBuffer*, TextureBuffer*, bool);
VORN_INSTANTIATE_STROKE_BUILDER(BuildLineJoin, BuildLineJoinFunction);
VORN_INSTANTIATE_STROKE_BUILDER(BuildCurveJoin, BuildCurveJoinFunction);

} // namespace Vorn
