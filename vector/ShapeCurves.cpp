/*
 * Builds closed outlines from a constant table of 24 unit-circle arcs, which MakeUnitArcRows fills
 * at compile time by turning the three arcs of the first quarter through whole quarter turns. The
 * arc generators place table rows around a centre with a separate radius per axis. The rectangle
 * generators clamp the corner radii in MakeRectShape, then pass one OutlineWriter through the side
 * and corner helpers in outline order. The writer counts curves whether or not it has an array.
 * The reversed forms build the forward outline, then reverse both the order of the curves and the
 * direction of each one.
 */
#include "vector/ShapeCurves.h"

#include <algorithm>

namespace Vorn
{
namespace
{

// These are the arcs from 0 to 30, 30 to 60 and 60 to 90 degrees; each control point lies where
// the two end tangents meet.
constexpr QuadraticBezier2 kFirstQuarter[3] = {
    {{1.0f, 0.0f}, {1.0f, 0.26795f}, {0.866026f, 0.5f}},
    {{0.866026f, 0.5f}, {0.73205f, 0.73205f}, {0.5f, 0.866026f}},
    {{0.5f, 0.866026f}, {0.26795f, 1.0f}, {0.0f, 1.0f}},
};

// (x, y) turned by quarter turns: (x, y) becomes (-y, x) per quarter; zeros stay +0.
constexpr float Negate(float v)
{
    return v == 0.0f ? 0.0f : -v;
}

constexpr Point2 TurnQuarters(const Point2& p, int32_t quarters)
{
    switch (quarters & 3)
    {
    case 1: return {Negate(p.y), p.x};
    case 2: return {Negate(p.x), Negate(p.y)};
    case 3: return {p.y, Negate(p.x)};
    default: return p;
    }
}

struct UnitArcRows
{
    QuadraticBezier2 rows[kUnitArcRows];
};

constexpr UnitArcRows MakeUnitArcRows()
{
    // Example: row 9 is arc 0 turned three quarters, so it runs from (0, -1) to (0.5, -0.866026),
    // which is where the bottom-right corner starts. Rows 12 to 23 repeat rows 0 to 11 because k %
    // 12 wraps the quarter count.
    UnitArcRows t{};
    for (int32_t k = 0; k < kUnitArcRows; ++k)
    {
        const QuadraticBezier2& arc = kFirstQuarter[k % 3];
        const int32_t quarters = (k % 12) / 3;
        t.rows[k] = {TurnQuarters(arc.p0, quarters), TurnQuarters(arc.p1, quarters), TurnQuarters(arc.p2, quarters)};
    }
    return t;
}

constexpr UnitArcRows kUnitArcRowsValue = MakeUnitArcRows();

Point2 Place(const Point2& p, float cx, float cy, float rx, float ry)
{
    return Point2(cx + rx * p.x, cy + ry * p.y);
}

QuadraticBezier2 Reversed(const QuadraticBezier2& c)
{
    return QuadraticBezier2{c.p2, c.p1, c.p0};
}

// Appends curves to an optional array and counts them.
struct OutlineWriter
{
    QuadraticBezier2* curves;
    int32_t count = 0;

    void Add(const QuadraticBezier2& c)
    {
        // Without an array only count advances, so the same writer serves both the counting call
        // and the writing call.
        if (curves)
            curves[count] = c;
        ++count;
    }

    // A straight side, its control point on its end point.
    void Side(const Point2& a, const Point2& b) { Add(QuadraticBezier2{a, b, b}); }

    // The three arcs of the quarter starting at table row `row` round (cx, cy). The first arc's
    // start and the last arc's end lie on sides of the rectangle and take the side's coordinate
    // itself: startSide / endSide say which coordinate (0 = x, 1 = y) and value.
    void Corner(int32_t row, float cx, float cy, float rx, float ry, int32_t startAxis, float startValue,
        int32_t endAxis, float endValue)
    {
        for (int32_t k = 0; k < 3; ++k)
        {
            const QuadraticBezier2& u = kUnitArcRowsValue.rows[row + k];
            QuadraticBezier2 c{Place(u.p0, cx, cy, rx, ry), Place(u.p1, cx, cy, rx, ry), Place(u.p2, cx, cy, rx, ry)};
            // Snapping the ends to the side's value keeps the outline closed exactly. cx + rx * 1
            // need not round back to x1 when cx = x1 - rx, while the neighbouring side uses x1
            // itself.
            if (k == 0)
                (startAxis == 0 ? c.p0.x : c.p0.y) = startValue;
            if (k == 2)
                (endAxis == 0 ? c.p2.x : c.p2.y) = endValue;
            Add(c);
        }
    }
};

// The clamped corner radii of a rectangle; rounded is false when either is not above 0.
struct RectShape
{
    float x0, y0, x1, y1;
    float rx, ry;
    bool rounded;
};

RectShape MakeRectShape(const Point2& min, const Point2& max, const Vector2& radius)
{
    // Example: min (0, 0), max (10, 4) and radius (3, 3) clamp to rx 3 and ry 2. If max lies below
    // min, the half size is negative, the radius falls below 0 and the rectangle gets straight
    // sides.
    RectShape r{min.x, min.y, max.x, max.y, 0.0f, 0.0f, false};
    r.rx = std::min(radius.x, (r.x1 - r.x0) * 0.5f);
    r.ry = std::min(radius.y, (r.y1 - r.y0) * 0.5f);
    r.rounded = r.rx > 0.0f && r.ry > 0.0f;
    return r;
}

void StraightRect(const RectShape& r, OutlineWriter& out)
{
    out.Side({r.x0, r.y0}, {r.x1, r.y0});
    out.Side({r.x1, r.y0}, {r.x1, r.y1});
    out.Side({r.x1, r.y1}, {r.x0, r.y1});
    out.Side({r.x0, r.y1}, {r.x0, r.y0});
}

void BottomRight(const RectShape& r, OutlineWriter& out)
{
    // Row 9 starts at angle 270 and row 11 ends at angle 360, so this corner runs from the bottom
    // side at y0 to the right side at x1. The other corners use rows 0, 3 and 6 in the same way.
    out.Corner(9, r.x1 - r.rx, r.y0 + r.ry, r.rx, r.ry, 1, r.y0, 0, r.x1);
}

void TopRight(const RectShape& r, OutlineWriter& out)
{
    out.Corner(0, r.x1 - r.rx, r.y1 - r.ry, r.rx, r.ry, 0, r.x1, 1, r.y1);
}

void TopLeft(const RectShape& r, OutlineWriter& out)
{
    out.Corner(3, r.x0 + r.rx, r.y1 - r.ry, r.rx, r.ry, 1, r.y1, 0, r.x0);
}

void BottomLeft(const RectShape& r, OutlineWriter& out)
{
    out.Corner(6, r.x0 + r.rx, r.y0 + r.ry, r.rx, r.ry, 0, r.x0, 1, r.y0);
}

// Writes the outline of the rectangle: the four straight sides when it gets no rounding, else
// what rounded writes.
template <typename Rounded>
int32_t WriteRect(const Point2& min, const Point2& max, const Vector2& radius, QuadraticBezier2* curves,
    Rounded rounded)
{
    const RectShape r = MakeRectShape(min, max, radius);
    OutlineWriter out{curves};
    // Rounding needs positive radii on both axes; otherwise the four sides are written, giving 4
    // curves.
    if (r.rounded)
        rounded(r, out);
    else
        StraightRect(r, out);
    return out.count;
}

void RoundedRect(const RectShape& r, OutlineWriter& out)
{
    // Four sides and four corners of three arcs each make 16 curves. The outline starts on the
    // bottom side, past the bottom-left corner, and runs counter-clockwise.
    out.Side({r.x0 + r.rx, r.y0}, {r.x1 - r.rx, r.y0});
    BottomRight(r, out);
    out.Side({r.x1, r.y0 + r.ry}, {r.x1, r.y1 - r.ry});
    TopRight(r, out);
    out.Side({r.x1 - r.rx, r.y1}, {r.x0 + r.rx, r.y1});
    TopLeft(r, out);
    out.Side({r.x0, r.y1 - r.ry}, {r.x0, r.y0 + r.ry});
    BottomLeft(r, out);
}

} // namespace

// These are copies of the constexpr rows, so the exported table holds exactly the values the
// generators use.
const QuadraticBezier2 unitArcTable[kUnitArcRows] = {
    kUnitArcRowsValue.rows[0], kUnitArcRowsValue.rows[1], kUnitArcRowsValue.rows[2], kUnitArcRowsValue.rows[3],
    kUnitArcRowsValue.rows[4], kUnitArcRowsValue.rows[5], kUnitArcRowsValue.rows[6], kUnitArcRowsValue.rows[7],
    kUnitArcRowsValue.rows[8], kUnitArcRowsValue.rows[9], kUnitArcRowsValue.rows[10], kUnitArcRowsValue.rows[11],
    kUnitArcRowsValue.rows[12], kUnitArcRowsValue.rows[13], kUnitArcRowsValue.rows[14], kUnitArcRowsValue.rows[15],
    kUnitArcRowsValue.rows[16], kUnitArcRowsValue.rows[17], kUnitArcRowsValue.rows[18], kUnitArcRowsValue.rows[19],
    kUnitArcRowsValue.rows[20], kUnitArcRowsValue.rows[21], kUnitArcRowsValue.rows[22], kUnitArcRowsValue.rows[23],
};

int32_t MakeArcCurves(const Point2& center, const Vector2& radius, QuadraticBezier2* curves, int32_t first,
    int32_t last)
{
    // Rows outside the table return 0 before anything is written. Example: first 3 and last 8
    // cover angles 90 to 270, the left half, as 6 curves.
    if (first < 0 || last >= kUnitArcRows)
        return 0;
    if (curves)
    {
        for (int32_t k = first; k <= last; ++k)
        {
            const QuadraticBezier2& u = kUnitArcRowsValue.rows[k];
            curves[k - first] = {Place(u.p0, center.x, center.y, radius.x, radius.y),
                Place(u.p1, center.x, center.y, radius.x, radius.y), Place(u.p2, center.x, center.y, radius.x, radius.y)};
        }
    }
    return last - first + 1;
}

int32_t MakeArcCurvesReversed(const Point2& center, const Vector2& radius, QuadraticBezier2* curves,
    int32_t first, int32_t last)
{
    // Reversing the order and then each curve makes the run go clockwise, from the last row's end
    // to the first row's start.
    const int32_t count = MakeArcCurves(center, radius, curves, first, last);
    if (curves && count > 0)
    {
        std::reverse(curves, curves + count);
        for (int32_t j = 0; j < count; ++j)
            curves[j] = Reversed(curves[j]);
    }
    return count;
}

int32_t MakeRoundedRectCurves(const Point2& min, const Point2& max, const Vector2& radius,
    QuadraticBezier2* curves)
{
    return WriteRect(min, max, radius, curves, RoundedRect);
}

int32_t MakeRoundedRectCurvesReversed(const Point2& min, const Point2& max, const Vector2& radius,
    QuadraticBezier2* curves)
{
    // Sixteen is the largest count MakeRoundedRectCurves returns, so the forward outline fits in
    // this array.
    QuadraticBezier2 forward[16];
    const int32_t count = MakeRoundedRectCurves(min, max, radius, forward);
    if (curves)
    {
        // From the same start point the other way round: the curves in reverse order, each run
        // backwards; sides keep their control point on their new end point.
        for (int32_t j = 0; j < count; ++j)
        {
            const QuadraticBezier2& c = forward[count - 1 - j];
            // A side is recognised by a control point equal to its end point, the form Side
            // writes. {p2, p0, p0} keeps that form after the reversal.
            const bool side = c.p1 == c.p2;
            curves[j] = side ? QuadraticBezier2{c.p2, c.p0, c.p0} : Reversed(c);
        }
    }
    return count;
}

int32_t MakeLeftRoundedRectCurves(const Point2& min, const Point2& max, const Vector2& radius,
    QuadraticBezier2* curves)
{
    return WriteRect(min, max, radius, curves, [](const RectShape& r, OutlineWriter& out) {
        // Starts on the bottom side where the bottom-left arc ends and runs counter-clockwise:
        // three sides, the top-left corner, the left side and the bottom-left corner, 10 curves in
        // all.
        out.Side({r.x0 + r.rx, r.y0}, {r.x1, r.y0});
        out.Side({r.x1, r.y0}, {r.x1, r.y1});
        out.Side({r.x1, r.y1}, {r.x0 + r.rx, r.y1});
        TopLeft(r, out);
        out.Side({r.x0, r.y1 - r.ry}, {r.x0, r.y0 + r.ry});
        BottomLeft(r, out);
    });
}

int32_t MakeRightRoundedRectCurves(const Point2& min, const Point2& max, const Vector2& radius,
    QuadraticBezier2* curves)
{
    return WriteRect(min, max, radius, curves, [](const RectShape& r, OutlineWriter& out) {
        // Mirrors the left form: the bottom side from x0, the two right corners with the right
        // side between them, then the top and left sides, 10 curves in all.
        out.Side({r.x0, r.y0}, {r.x1 - r.rx, r.y0});
        BottomRight(r, out);
        out.Side({r.x1, r.y0 + r.ry}, {r.x1, r.y1 - r.ry});
        TopRight(r, out);
        out.Side({r.x1 - r.rx, r.y1}, {r.x0, r.y1});
        out.Side({r.x0, r.y1}, {r.x0, r.y0});
    });
}

} // namespace Vorn
