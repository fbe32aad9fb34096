#include "vector/StrokePath.h"

#include "renderer/geometry/GeometryBuilderTable.h"
#include "vector/StrokeFrame.h"
#include "vector/VectorWriters.h"

#include <algorithm>
#include <cmath>

namespace Vorn
{
namespace
{

DashWorkspace defaultDashWorkspace;

constexpr float kLengthStep = 1.0f / 16.0f;

// Arc length as the sum of 16 pieces of 1/16 of the parameter each.
float CalcArcLength(const QuadraticBezier2& curve)
{
    float a = 0.0f;
    float total = 0.0f;
    for (int i = 0; i < 16; ++i)
    {
        const float b = a + kLengthStep;
        total += curve.CalcLength(a, b);
        a = b;
    }
    return total;
}

// ParamAtLength's walk over the sixteen pieces of one curve, resumable: asked for lengths that
// never decrease, it continues from the piece where the last answer lay, computing each piece's
// length at most once, with the same sums as a fresh walk.
struct ArcLengthScan
{
    const QuadraticBezier2& curve;
    float a = 0.0f;     // start parameter of the current piece
    float total = 0.0f; // arc length up to a
    float next = 0.0f;  // arc length up to the current piece's end, once measured
    bool measured = false;

    float ParamAt(float length)
    {
        for (; a < 1.0f; a += kLengthStep)
        {
            const float b = a + kLengthStep;
            if (!measured)
            {
                next = total + curve.CalcLength(a, b);
                measured = true;
            }
            if (next > length)
                return (length - total) / (next - total) * (b - a) + a;
            total = next;
            measured = false;
        }
        return 1.0f;
    }
};

// The pattern period when the style's dash pattern can be walked: 1 to kMaxDashCount finite,
// non-negative entries with a positive finite sum. Any other pattern draws the stroke solid.
bool ReadDashPeriod(const StrokeStyle& style, float* period)
{
    if (style.dashCount <= 0 || style.dashCount > kMaxDashCount || !style.dashArray)
        return false;
    float sum = 0.0f;
    for (int32_t i = 0; i < style.dashCount; ++i)
    {
        const float d = style.dashArray[i];
        if (!(d >= 0.0f) || !std::isfinite(d))
            return false;
        sum += d;
    }
    if (!(sum > 0.0f) || !std::isfinite(sum))
        return false;
    *period = sum;
    return true;
}

// The walk's position in the pattern: the current entry, the pattern positions where it began
// and ends, and the arc length from the current curve's start to that end. Positions restart at
// 0 at each wrap of the pattern. The setup pass and the drawing pass advance it with the same
// arithmetic, so both find the same entries on every curve.
struct DashCursor
{
    int32_t entry;
    float entryStart;
    float entryEnd;
    float toEntryEnd;
};

DashCursor StartDashCursor(const float* dashes, int32_t entry, float entryStart, float position)
{
    DashCursor cursor;
    cursor.entry = entry;
    cursor.entryStart = entryStart;
    cursor.entryEnd = entryStart + dashes[entry];
    cursor.toEntryEnd = cursor.entryEnd - position;
    return cursor;
}

void AdvanceDashCursor(const float* dashes, int32_t dashCount, DashCursor& cursor)
{
    float begin = cursor.entryEnd;
    if (++cursor.entry == dashCount)
    {
        cursor.entry = 0;
        begin = 0.0f;
    }
    cursor.entryStart = begin;
    cursor.entryEnd = begin + dashes[cursor.entry];
    cursor.toEntryEnd += cursor.entryEnd - begin;
}

// Fills the workspace with each curve's arc length and the pattern state at each curve start
// and at the end. False when the walk cannot be bounded: a curve of non-finite length, or
// more than kMaxDashBoundaries entries crossed.
bool SetUpDashes(const StrokeStyle& style, float period, int32_t n, const QuadraticBezier2* curves,
    DashWorkspace* w)
{
    for (int32_t k = 0; k < n; ++k)
    {
        w->arcLength[k] = CalcArcLength(curves[k]);
        if (!std::isfinite(w->arcLength[k]))
            return false;
    }
    const float* dashes = style.dashArray;
    const int32_t dashCount = style.dashCount;
    // A negative offset wraps to the equivalent positive phase; an offset too large for a
    // fractional part (or NaN) starts the pattern at 0.
    const float x = style.dashOffset * (1.0f / period);
    const float phase = std::fabs(x) <= 8388608.0f ? (x - std::floor(x)) * period : 0.0f;
    int32_t entry = dashCount - 1;
    float entryStart = 0.0f;
    float accumulated = 0.0f;
    bool found = false;
    for (int32_t i = 0; i < dashCount && !found; ++i)
    {
        if (accumulated + dashes[i] >= phase)
        {
            entry = i;
            entryStart = accumulated;
            found = true;
        }
        else
        {
            accumulated += dashes[i];
        }
    }
    if (!found)
        entryStart = accumulated;

    float position = phase;
    int32_t boundaries = 0;
    for (int32_t k = 0; k <= n; ++k)
    {
        w->entryIndex[k] = uint8_t(entry);
        w->patternPosition[k] = position;
        w->entryStart[k] = entryStart;
        if (k == n)
            break;
        const float length = w->arcLength[k];
        DashCursor cursor = StartDashCursor(dashes, entry, entryStart, position);
        while (cursor.toEntryEnd < length)
        {
            if (++boundaries > kMaxDashBoundaries)
                return false;
            AdvanceDashCursor(dashes, dashCount, cursor);
        }
        entry = cursor.entry;
        entryStart = cursor.entryStart;
        position = cursor.entryEnd - (cursor.toEntryEnd - length);
    }
    return true;
}

// The three frames of the walk: previous, current and next curve.
struct FrameRing
{
    StrokeFrame frames[3];
    int32_t previous = 0;
    int32_t current = 1;
    int32_t next = 2;

    // After a curve: a degenerate current frame is replaced by the next one and the previous
    // stays, so the curve after it joins the curve before it.
    void Advance()
    {
        if (frames[current].degenerate)
        {
            frames[current] = frames[next];
            return;
        }
        previous = current;
        current = next;
        next = next == 2 ? 0 : next + 1;
    }
};

// What every segment call of one subpath shares.
struct SegmentCall
{
    StrokeSegmentBuilder build;
    float halfWidth;
    const float* color;
    uint32_t joinType;
    float miterLimit;
    GeometryBuffer* geometry;
    TextureBuffer* curveTexture;
    bool write;
};

void DrawSolid(const SegmentCall& call, int32_t n, const QuadraticBezier2* curves, uint32_t openCap, FrameRing& ring)
{
    for (int32_t j = 0; j < n; ++j)
    {
        PrepareStrokeCurve(curves[j + 1 < n ? j + 1 : 0], call.halfWidth, &ring.frames[ring.next]);
        call.build(curves[j], ring.frames[ring.current], ring.frames[ring.previous], ring.frames[ring.next],
            call.halfWidth, call.color, j == 0 ? openCap : 0, j == n - 1 ? openCap : 0, call.joinType,
            call.miterLimit, call.geometry, call.curveTexture, call.write, 0);
        ring.Advance();
    }
}

// The dash pieces of curve k in order, as parameter ranges with their caps: visit(tStart, tEnd,
// startCap, endCap) is called for each until it returns false. budget bounds the entries
// crossed over all calls that share it.
template <typename Visit>
void VisitDashPieces(const StrokeStyle& style, const QuadraticBezier2& curve, int32_t k, int32_t n, bool closed,
    const DashWorkspace& w, int32_t* budget, Visit visit)
{
    const float* dashes = style.dashArray;
    const uint32_t cap = style.capType;
    const float length = w.arcLength[k];
    ArcLengthScan scan{curve};
    DashCursor cursor = StartDashCursor(dashes, w.entryIndex[k], w.entryStart[k], w.patternPosition[k]);
    // The first entry of the curve begins here only when it began exactly at the curve start;
    // otherwise it runs on from the previous curve and joins it.
    bool beginsHere = w.entryStart[k] == w.patternPosition[k];
    float tStart = 0.0f;
    for (int32_t pieceIndex = 0;; ++pieceIndex)
    {
        if (cursor.entry & 1)
        {
            if (cursor.toEntryEnd >= length)
                return;
            tStart = scan.ParamAt(cursor.toEntryEnd);
        }
        else
        {
            uint32_t startCap = beginsHere || (k == 0 && !closed) ? cap : 0;
            if (k == 0 && pieceIndex == 0 && closed)
                startCap = 0; // joins the last curve over the start point
            const bool endsHere = cursor.toEntryEnd < length;
            const float tEnd = endsHere ? scan.ParamAt(cursor.toEntryEnd) : 1.0f;
            const uint32_t endCap = endsHere || (k == n - 1 && !closed) ? cap : 0;
            if (!visit(tStart, tEnd, startCap, endCap) || !endsHere)
                return;
            tStart = tEnd;
        }
        // The setup pass crossed the same entries, so the budget only guards the bound.
        if (--*budget < 0)
            return;
        AdvanceDashCursor(dashes, style.dashCount, cursor);
        beginsHere = true;
    }
}

// The frame of curve k's first dash piece (first true) or its last one. Only called where that
// piece joins a neighbouring curve, so the curve has one.
StrokeFrame FindDashPieceFrame(const StrokeStyle& style, const QuadraticBezier2& curve, int32_t k, int32_t n,
    bool closed, const DashWorkspace& w, float halfWidth, bool first)
{
    QuadraticBezier2 piece = curve;
    int32_t budget = kMaxDashBoundaries;
    VisitDashPieces(style, curve, k, n, closed, w, &budget, [&](float tStart, float tEnd, uint32_t, uint32_t) {
        piece = curve.GetSubcurve(tStart, tEnd);
        return !first;
    });
    StrokeFrame frame;
    PrepareStrokeCurve(piece, halfWidth, &frame);
    return frame;
}

// The neighbour frame a dash piece is given: the neighbouring curve's frame, whose end (before
// the piece) or start (after it) the joins follow as in a solid stroke, with the rest of the
// record from the dash piece actually drawn there, which the segment builder measures when it
// decides how two straight pieces meet. The piece before has already been drawn and its frame
// holds what the segment builder left in it.
StrokeFrame WithDashPiece(const StrokeFrame& curveFrame, const StrokeFrame& piece, bool before)
{
    StrokeFrame frame = curveFrame;
    if (before)
        frame.start = piece.start;
    else
        frame.end = piece.end;
    frame.control = piece.control;
    frame.degenerate = piece.degenerate;
    return frame;
}

void DrawDashes(const SegmentCall& call, const StrokeStyle& style, int32_t n, const QuadraticBezier2* curves,
    bool closed, const DashWorkspace& w, FrameRing& ring)
{
    int32_t budget = kMaxDashBoundaries;
    // The last piece drawn on the curve before the current one (the frame of the curve before a
    // degenerate one stays, as in the ring); over the start of a closed subpath the last curve's
    // last piece, found ahead.
    StrokeFrame pieceBefore;
    if (closed)
        pieceBefore = FindDashPieceFrame(style, curves[n - 1], n - 1, n, closed, w, call.halfWidth, false);
    for (int32_t k = 0; k < n; ++k)
    {
        const int32_t nextIndex = k + 1 < n ? k + 1 : 0;
        PrepareStrokeCurve(curves[nextIndex], call.halfWidth, &ring.frames[ring.next]);
        const QuadraticBezier2& curve = curves[k];
        StrokeFrame lastPiece = pieceBefore;
        VisitDashPieces(style, curve, k, n, closed, w, &budget,
            [&](float tStart, float tEnd, uint32_t startCap, uint32_t endCap) {
                const QuadraticBezier2 piece = curve.GetSubcurve(tStart, tEnd);
                StrokeFrame frame;
                PrepareStrokeCurve(piece, call.halfWidth, &frame);
                const StrokeFrame& curveBefore = ring.frames[ring.previous];
                const StrokeFrame& curveAfter = ring.frames[ring.next];
                const StrokeFrame before = startCap == 0 ? WithDashPiece(curveBefore, pieceBefore, true) : curveBefore;
                const StrokeFrame after = endCap == 0 ? WithDashPiece(curveAfter,
                    FindDashPieceFrame(style, curves[nextIndex], nextIndex, n, closed, w, call.halfWidth, true), false)
                                                      : curveAfter;
                call.build(piece, frame, before, after, call.halfWidth, call.color, startCap, endCap, call.joinType,
                    call.miterLimit, call.geometry, call.curveTexture, call.write, 0);
                lastPiece = frame;
                return true;
            });
        if (!ring.frames[ring.current].degenerate)
            pieceBefore = lastPiece;
        ring.Advance();
    }
}

// How many curves at the front of the subpath (or at its back) have degenerate frames, when a
// curve with a direction lies beyond them; 0 when none does, so that a subpath of only such
// curves is drawn as it stands.
int32_t CountShortEndCurves(int32_t n, const QuadraticBezier2* curves, float halfWidth, bool fromBack)
{
    for (int32_t k = 0; k < n; ++k)
    {
        StrokeFrame frame;
        PrepareStrokeCurve(curves[fromBack ? n - 1 - k : k], halfWidth, &frame);
        if (!frame.degenerate)
            return k;
    }
    return 0;
}

} // namespace

TrimmedSubpath TrimStrokeSubpath(int32_t curveCount, const QuadraticBezier2* curves)
{
    int32_t first = 0;
    int32_t last = curveCount;
    while (first < last && curves[first].p2 == curves[first].p0)
        ++first;
    while (last > first && curves[last - 1].p2 == curves[last - 1].p0)
        --last;
    return TrimmedSubpath{first, last - first};
}

int32_t FindStrokeSubpath(int32_t curveCount, const QuadraticBezier2* curves)
{
    const Point2 start = curves[0].p0;
    for (int32_t i = 0; i < curveCount; ++i)
        if (curves[i].p2 == start)
            return i + 1;
    return curveCount;
}

float ParamAtLength(const QuadraticBezier2& curve, float length)
{
    ArcLengthScan scan{curve};
    return scan.ParamAt(length);
}

void BuildStrokePath(const StrokeStyle& style, uint32_t flags, int32_t curveCount, const QuadraticBezier2* curves,
    TextureBuffer* curveTexture, GeometryBuffer* geometry, DashWorkspace* dashWorkspace, bool write)
{
    if (curveCount <= 0 || !curves)
        return;
    const TrimmedSubpath trimmed = TrimStrokeSubpath(curveCount, curves);
    if (trimmed.count == 0)
        return;
    const float halfWidth = style.width * 0.5f;
    if (!(halfWidth > 0.0f) || !std::isfinite(halfWidth))
        return; // a stroke of no width draws nothing
    EnsureVectorWriters();
    const QuadraticBezier2* path = curves + trimmed.first;

    SegmentCall call;
    call.build = geometryBuilderTable.strokeSegment[StrokeVariant(curveTexture->format, geometry)];
    call.halfWidth = halfWidth;
    call.color = style.color;
    call.joinType = style.joinType;
    call.miterLimit = style.miterLimit < 0.0f ? 0.0f : style.miterLimit;
    call.geometry = geometry;
    call.curveTexture = curveTexture;
    call.write = write;

    int32_t n = std::min(trimmed.count, kMaxStrokeCurves);
    bool closed = (flags & kStrokeClosed) != 0 && path[0].p0 == path[n - 1].p2;

    // An open subpath runs from where it first moves to where it last moves: pieces too short to
    // give a direction draw nothing, so the caps go on the first and last pieces that have one.
    // (Left in, the first would take no cap and the next piece would join the frame standing
    // before the subpath, which is its last curve's; the last would leave its cap pointing
    // nowhere.) The dash pattern still starts at the subpath's start.
    StrokeStyle patternStyle = style;
    if (!closed)
    {
        const int32_t skipped = CountShortEndCurves(n, path, halfWidth, false);
        for (int32_t k = 0; k < skipped; ++k)
            patternStyle.dashOffset += CalcArcLength(path[k]);
        path += skipped;
        n -= skipped;
        n -= CountShortEndCurves(n, path, halfWidth, true);
    }

    FrameRing ring;
    PrepareStrokeCurve(path[n - 1], halfWidth, &ring.frames[0]);
    PrepareStrokeCurve(path[0], halfWidth, &ring.frames[1]);

    float period = 0.0f;
    DashWorkspace* w = dashWorkspace ? dashWorkspace : &defaultDashWorkspace;
    if (ReadDashPeriod(patternStyle, &period) && SetUpDashes(patternStyle, period, n, path, w))
    {
        // A closed subpath stays joined over its start only when it begins and ends in a dash.
        closed = closed && (w->entryIndex[0] & 1) == 0 && (w->entryIndex[n] & 1) == 0;
        DrawDashes(call, patternStyle, n, path, closed, *w, ring);
        return;
    }
    DrawSolid(call, n, path, closed ? 0 : style.capType, ring);
}

} // namespace Vorn
