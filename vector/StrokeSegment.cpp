#include "vector/StrokePieces.h"
#include "vector/StrokeStyle.h"

#include <algorithm>
#include <cmath>

namespace Vorn
{
namespace
{

// Halves of a curve that turns by more than 60 degrees. A bent curve is cut at t = 1/2, where
// the halves share their tangent. A nearly straight curve that runs back on itself is cut at
// its turning point into two straight curves that meet head-on.
// Whether the segment builder cuts a piece with this frame in two: it turns by more than 60
// degrees. A straight one then runs back on itself.
bool SplitsInTwo(const StrokeFrame& frame)
{
    return !frame.degenerate && Dot(frame.start.tangent, frame.end.tangent) < 0.5f;
}

// The turning point of a straight curve that runs back on itself, where it is cut in two.
Point2 StraightTurningPoint(const QuadraticBezier2& curve)
{
    const Vector2 back = curve.p0 - curve.p1;
    const Vector2 u = Normalize(back);
    // The projection onto u, dot(u, (1 - t)^2 p0 + 2t(1 - t) p1 + t^2 p2), is stationary at
    // t = dot(u, p0 - p1) / dot(u, p0 - 2 p1 + p2).
    const Vector2 second = back + (curve.p2 - curve.p1);
    float t = Dot(u, back) / Dot(u, second);
    t = t > 0.0f ? std::min(t, 1.0f) : 0.0f; // NaN gives 0
    return curve.CalcPoint(t);
}

void SplitStrokeCurve(const QuadraticBezier2& curve, const StrokeFrame& frame, QuadraticBezier2 halves[2])
{
    if (std::fabs(frame.bend) > kStrokeParallelLimit)
    {
        halves[0] = curve.GetSubcurve(0.0f, 0.5f);
        halves[1] = curve.GetSubcurve(0.5f, 1.0f);
        return;
    }
    const Point2 q = StraightTurningPoint(curve);
    halves[0] = QuadraticBezier2{curve.p0, q, q};
    halves[1] = QuadraticBezier2{q, curve.p2, curve.p2};
}

// Length of the straight piece that a straight frame gives at its start (atEnd false) or at its
// end: its chord, or for a frame that runs back on itself the part before or after its turning
// point, which is what the piece there is cut to. Computed as the piece's own frame gives it
// (end point minus start point), so both pieces at a corner find the same lengths.
float StraightPieceLength(const StrokeFrame& frame, bool atEnd)
{
    if (!SplitsInTwo(frame))
        return Distance(frame.end.point, frame.start.point);
    const Point2 q = StraightTurningPoint(QuadraticBezier2{frame.start.point, frame.control, frame.end.point});
    return atEnd ? Distance(frame.end.point, q) : Distance(q, frame.start.point);
}

// Whether two straight pieces meeting at a corner are drawn tiled: the pieces and the line join
// between them share the point where their inner offset lines cross, which lies
// w (1 - a.b) / |a x b| back along the incoming piece and as far along the outgoing one. Near a
// reversal, or after or before a short piece, that point leaves a piece, and the join's
// outline would reach out of the stroke to it in a long sliver; such a corner is drawn as at a
// bent piece, with square seams and the curve join over them. The caller has |a x b| > 2^-14.
bool LineJoinFits(const Vector2& incoming, const Vector2& outgoing, float halfWidth, float incomingLength,
    float outgoingLength)
{
    const float reach = halfWidth * (1.0f - Dot(incoming, outgoing)) / std::fabs(Cross(incoming, outgoing));
    return reach <= incomingLength && reach <= outgoingLength;
}

// The pair of vertices where a piece meets a straight neighbour at a line join: the inner point
// where the two inner offset lines cross, and the piece's own outer offset point. Joins and
// pieces share the inner point, so their polygons tile the corner. incoming runs into the
// corner, outgoing out of it; the pair is written as (left, right) of the piece.
void SetLineJoinedPair(StrokePieceShape* shape, int32_t leftIndex, const Point2& corner, const Vector2& incoming,
    const Vector2& outgoing, float halfWidth, const StrokeEnd& own, const Vector2& ownNormal)
{
    const float c = Cross(incoming, outgoing);
    // The same arithmetic as the join piece's inner point, so that both meet bit for bit.
    const Vector2 m = (outgoing - incoming) * (1.0f / c) * halfWidth;
    const Vector2 innerDilation = Perpendicular(incoming) + Perpendicular(outgoing);
    if (c > 0.0f)
    {
        SetPieceVertex(shape, leftIndex, corner + m, innerDilation);
        SetPieceVertex(shape, leftIndex + 1, own.right, -ownNormal);
    }
    else
    {
        SetPieceVertex(shape, leftIndex, own.left, ownNormal);
        SetPieceVertex(shape, leftIndex + 1, corner - m, -innerDilation);
    }
}

// Vertices and triangles of a bent piece: a polygon that follows the convex side through the
// crossings of tangent lines at the marked points and the concave side through chords.
// Vertices 0 and 1 (the start pair) are set; returns the number of the end pair's left vertex.
int32_t SetBentHull(StrokePieceShape* shape, const QuadraticBezier2& curve, const StrokeFrame& frame,
    const uint8_t marks[5], float w)
{
    Point2 previousLeft = frame.start.left;
    Point2 previousRight = frame.start.right;
    Vector2 previousTangent = frame.start.tangent;
    int32_t leftIndex = 0;
    int32_t rightIndex = 1;
    int32_t x = 2;
    int32_t triangle = 0;
    const Vector2 d0 = curve.p1 - curve.p0;
    const Vector2 d1 = curve.p2 - curve.p1;
    for (int32_t k = 1; k <= 4; ++k)
    {
        if (!marks[k])
            continue;
        const float t = float(k) * 0.25f;
        const float s = 1.0f - t;
        const Point2 q = curve.p0 * (s * s) + curve.p1 * (2.0f * t * s) + curve.p2 * (t * t);
        const Vector2 tangent = Normalize(d0 * s + d1 * t);
        const Vector2 n = Perpendicular(tangent);
        const Point2 lp = q + n * w;
        const Point2 rp = q - n * w;
        const float d = Cross(previousTangent, tangent);
        const uint8_t il = uint8_t(leftIndex);
        const uint8_t ir = uint8_t(rightIndex);
        const uint8_t vx = uint8_t(x);
        SetPieceTriangles(shape, triangle, {il, vx, ir, uint8_t(x + 1), uint8_t(x + 2), vx});
        if (frame.bend > 0.0f)
        {
            // Bending left: the right side is convex; its hull point is where the right tangent
            // lines cross.
            const Point2 hull = rp - tangent * (Cross(previousRight - rp, previousTangent) / d);
            SetPieceVertex(shape, x, hull, -(Perpendicular(previousTangent) + n));
            SetPieceTriangles(shape, triangle + 2, {il, uint8_t(x + 1), vx});
        }
        else
        {
            const Point2 hull = previousLeft + previousTangent * (Cross(lp - previousLeft, tangent) / d);
            SetPieceVertex(shape, x, hull, Perpendicular(previousTangent) + n);
            SetPieceTriangles(shape, triangle + 2, {ir, vx, uint8_t(x + 2)});
        }
        triangle += 3;
        if (k == 4)
            return x + 1;
        SetPieceVertex(shape, x + 1, lp, n);
        SetPieceVertex(shape, x + 2, rp, -n);
        previousLeft = lp;
        previousRight = rp;
        previousTangent = tangent;
        leftIndex = x + 1;
        rightIndex = x + 2;
        x += 3;
    }
    return x; // not reached: marks[4] is always set
}

} // namespace

template <typename Format>
void BuildStrokeSegment(const QuadraticBezier2& curve, StrokeFrame& frame, const StrokeFrame& previous,
    const StrokeFrame& next, float halfWidth, const float color[4], uint32_t startCap, uint32_t endCap,
    uint32_t joinType, float miterLimit, GeometryBuffer* geometry, TextureBuffer* curveTexture, bool write,
    int32_t depth)
{
    const float w = halfWidth;
    if (SplitsInTwo(frame) && depth <= 1)
    {
        QuadraticBezier2 halves[2];
        SplitStrokeCurve(curve, frame, halves);
        StrokeFrame first;
        StrokeFrame second;
        PrepareStrokeCurve(halves[0], w, &first);
        PrepareStrokeCurve(halves[1], w, &second);
        BuildStrokeSegment<Format>(halves[0], first, previous, second, w, color, startCap, 0, joinType, miterLimit,
            geometry, curveTexture, write, depth + 1);
        BuildStrokeSegment<Format>(halves[1], second, first, next, w, color, 0, endCap, joinType, miterLimit,
            geometry, curveTexture, write, depth + 1);
        return;
    }

    // The piece's glyph space, from the centre line's extent.
    const Interval extentX = curve.CalcExtentX();
    const Interval extentY = curve.CalcExtentY();
    const float scale = 1.0f / std::max(std::max(extentX.max - extentX.min, extentY.max - extentY.min), w);
    const StrokeSpace space{scale, {-extentX.min * scale, -extentY.min * scale}};

    uint32_t capStart = startCap;
    uint32_t capEnd = endCap;
    bool lineJoinedStart = false;
    const bool straight = !(std::fabs(frame.bend) > kStrokeParallelLimit);
    if (capStart == 0)
    {
        const StrokeEnd& before = previous.end;
        if (std::fabs(Cross(before.tangent, frame.start.tangent)) > kStrokeParallelLimit)
        {
            // A corner: the join piece goes before this piece.
            if (straight && !(std::fabs(previous.bend) > kStrokeParallelLimit) &&
                LineJoinFits(before.tangent, frame.start.tangent, w, StraightPieceLength(previous, true),
                    StraightPieceLength(frame, false)))
            {
                BuildLineJoin<Format>(before, frame, space.scale, space.offset, w, color, joinType, miterLimit,
                    geometry, curveTexture, write);
                lineJoinedStart = true;
            }
            else
            {
                BuildCurveJoin<Format>(before, frame.start, space.scale, space.offset, w, color, joinType,
                    miterLimit, geometry, curveTexture, write);
            }
        }
        else if (Dot(frame.start.tangent, before.tangent) > 0.0f)
        {
            frame.start = before; // runs straight on: the seam is shared bit for bit
        }
        else
        {
            // Turns back on itself: the start becomes an end of the stroke.
            frame.start = StrokeEnd{before.point, -before.tangent, before.right, before.left};
            capStart = joinType == kJoinRound ? kCapRound : kCapFlat;
        }
    }
    const bool lineJoinedEnd = capEnd == 0 &&
        std::fabs(Cross(frame.end.tangent, next.start.tangent)) > kStrokeParallelLimit && straight &&
        !(std::fabs(next.bend) > kStrokeParallelLimit) &&
        LineJoinFits(frame.end.tangent, next.start.tangent, w, StraightPieceLength(frame, true),
            StraightPieceLength(next, false));

    // The ends of the piece as drawn. Square caps lengthen a straight piece here and not in the
    // frame, whose ends the neighbouring pieces measure.
    StrokeEnd s = frame.start;
    StrokeEnd e = frame.end;
    // Controls of the offset curves: for a bent piece where the tangent lines of each side
    // cross; a straight piece's offset curves are straight.
    Point2 leftControl = s.left;
    Point2 rightControl = e.right;
    if (!straight)
    {
        leftControl = s.left + s.tangent * (Cross(e.left - s.left, e.tangent) / frame.bend);
        rightControl = e.right - e.tangent * (Cross(s.right - e.right, s.tangent) / frame.bend);
    }
    else
    {
        if (capStart == kCapSquare)
        {
            const Vector2 back = s.tangent * w;
            s.point -= back;
            s.left -= back;
            s.right -= back;
            capStart = kCapFlat;
        }
        if (capEnd == kCapSquare)
        {
            const Vector2 ahead = e.tangent * w;
            e.point += ahead;
            e.left += ahead;
            e.right += ahead;
            capEnd = kCapFlat;
        }
        leftControl = s.left;
        rightControl = e.right;
    }

    if (!frame.degenerate)
    {
        StrokePieceShape shape;
        shape.curveCount = 4;
        uint8_t marks[5] = {1, 0, 0, 0, 1};
        int32_t hullPoints = 0;
        if (!straight)
            hullPoints = ClassifyStrokeCurve(curve, marks) - 2;
        shape.vertexCount = straight ? 4 : 5 + 3 * hullPoints;
        shape.triangleCount = straight ? 2 : 3 * (1 + hullPoints);
        if (write)
        {
            // A true end edge is straight; a seam edge bulges half a width past the seam so the
            // polygon, not the outline, bounds the piece there.
            const Point2 endEdge = capEnd == kCapFlat ? e.left : e.point + e.tangent * w;
            const Point2 startEdge = capStart == kCapFlat ? s.right : s.point - s.tangent * w;
            SetPieceOutline(&shape, {s.right, rightControl, e.right, endEdge, e.left, leftControl, s.left, startEdge,
                s.right});

            const Vector2 ns = Perpendicular(s.tangent);
            if (lineJoinedStart)
            {
                SetLineJoinedPair(&shape, 0, previous.end.point, previous.end.tangent, s.tangent, w, s, ns);
            }
            else
            {
                // A true end pushes its vertices outward along the stroke for antialiasing.
                const Vector2 push = capStart == kCapFlat ? -s.tangent : Vector2(0.0f, 0.0f);
                SetPieceVertex(&shape, 0, s.left, ns + push);
                SetPieceVertex(&shape, 1, s.right, -ns + push);
            }
            int32_t endLeft = 2;
            if (straight)
                SetPieceTriangles(&shape, 0, {0, 3, 1, 0, 2, 3});
            else
                endLeft = SetBentHull(&shape, curve, frame, marks, w);
            const Vector2 ne = Perpendicular(e.tangent);
            if (lineJoinedEnd)
            {
                SetLineJoinedPair(&shape, endLeft, next.start.point, e.tangent, next.start.tangent, w, e, ne);
            }
            else
            {
                const Vector2 push = capEnd == kCapFlat ? e.tangent : Vector2(0.0f, 0.0f);
                SetPieceVertex(&shape, endLeft, e.left, ne + push);
                SetPieceVertex(&shape, endLeft + 1, e.right, -ne + push);
            }
        }
        EmitStrokePiece<Format>(shape, space, color, geometry, curveTexture, write);
    }

    if (capStart != 0)
    {
        const StrokeEnd outward{s.point, -s.tangent, s.right, s.left};
        BuildStrokeCap<Format>(outward, space.scale, space.offset, w, color, capStart, geometry, curveTexture, write);
    }
    if (capEnd != 0)
        BuildStrokeCap<Format>(e, space.scale, space.offset, w, color, capEnd, geometry, curveTexture, write);
}

VORN_INSTANTIATE_STROKE_BUILDER(BuildStrokeSegment, StrokeSegmentFunction);

} // namespace Vorn
