#include "renderer/PolygonFit.h"

#include "base/ScalarMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vorn
{
namespace
{

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int32_t kDirectionCount = 128; // support lines, one per pi/64
constexpr int32_t kFullTurn = 256;       // direction codes per turn
constexpr int32_t kMaxEdges = 6;

// (cos k pi/128, sin k pi/128) for k = 0..255: the same rule as the trigonometry table.
const float (&supportDirectionTable)[256][2] = cosSinTable.entries;

// Corner of two lines c x + s y = -d: by Cramer's rule.
Point2 IntersectLines(const SupportLine& a, const SupportLine& b)
{
    float det = a.cosine * b.sine - a.sine * b.cosine;
    return Point2((a.sine * b.support - a.support * b.sine) / det,
        (a.support * b.cosine - a.cosine * b.support) / det);
}

struct PointD
{
    double x, y;
};

PointD IntersectLinesD(const SupportLine& a, const SupportLine& b)
{
    double det = double(a.cosine) * b.sine - double(a.sine) * b.cosine;
    return {(double(a.sine) * b.support - double(a.support) * b.sine) / det,
        (double(a.support) * b.cosine - double(a.cosine) * b.support) / det};
}

double Cross(const PointD& a, const PointD& b)
{
    return a.x * b.y - a.y * b.x;
}

// A lower bound of the area of every polygon whose edges lie on lines of a candidate list. Each
// such polygon contains the polygon G of all listed lines (lines sorted by direction, gaps below
// half a turn); its area is G's area plus, for each pair of consecutive edges a, b, the cap
// between their corner and G. The searches skip a partial choice whose caps already lift the
// bound above the best score, which changes no result: those polygons would not be accepted.
class AreaBound
{
public:
    AreaBound(int32_t lineCount, const SupportLine* lines, const uint8_t* codes)
        : count_(lineCount), lines_(lines)
    {
        usable_ = lineCount >= 3 && lineCount <= kDirectionCount &&
            codes[0] + kFullTurn - codes[lineCount - 1] < kFullTurn / 2;
        for (int32_t k = 1; usable_ && k < lineCount; ++k)
            usable_ = codes[k] - codes[k - 1] < kFullTurn / 2;
        if (!usable_)
            return;
        for (int32_t k = 0; k < lineCount; ++k)
            corners_[k] = IntersectLinesD(lines[(k + lineCount - 1) % lineCount], lines[k]);
        prefix_[0] = 0.0;
        for (int32_t k = 0; k < lineCount; ++k)
            prefix_[k + 1] = prefix_[k] + Cross(corners_[k], corners_[(k + 1) % lineCount]);
        double extent = 0.0;
        for (int32_t k = 0; k < lineCount; ++k)
            extent = std::max(extent, std::max(std::fabs(corners_[k].x), std::fabs(corners_[k].y)));
        area_ = 0.5 * prefix_[lineCount];
        slack_ = 1e-5 * extent * extent;
        usable_ = std::isfinite(area_) && std::isfinite(slack_) && area_ >= 0.0;
    }

    bool IsUsable() const { return usable_; }
    double Area() const { return area_; }

    // The area between G and the corner of lines a and b, a < b < a + count (b taken modulo
    // count): the polygon C(a+1), corner, C(b), C(b-1), ..., C(a+2).
    double Cap(int32_t a, int32_t b) const
    {
        PointD v = IntersectLinesD(lines_[a], lines_[b % count_]);
        const PointD& first = corners_[(a + 1) % count_];
        const PointD& last = corners_[b % count_];
        double chain = Chain(b) - Chain(a + 1);
        return 0.5 * (Cross(first, v) + Cross(v, last) - chain);
    }

    // True when a polygon of at least this area cannot beat the best score, allowing for the
    // float rounding of the searches' own area.
    bool Excludes(double areaBound, float bestScore) const
    {
        return areaBound > double(bestScore) * (1.0 + 1e-4) + slack_;
    }

private:
    double Chain(int32_t k) const
    {
        return k < count_ ? prefix_[k] : prefix_[k - count_] + prefix_[count_];
    }

    int32_t count_;
    const SupportLine* lines_;
    bool usable_;
    double area_ = 0.0;
    double slack_ = 0.0;
    PointD corners_[kDirectionCount];
    double prefix_[kDirectionCount + 1];
};

// The diagonal term D of a polygon and the triangulation row that realises it.
using DiagonalRule = uint16_t (*)(const Point2* v, float* diagonals);

uint16_t TriangleDiagonals(const Point2*, float* diagonals)
{
    *diagonals = 0.0f;
    return 0;
}

uint16_t QuadrilateralDiagonals(const Point2* v, float* diagonals)
{
    float d02 = Distance(v[0], v[2]);
    float d13 = Distance(v[1], v[3]);
    *diagonals = d13 >= d02 ? d02 : d13;
    return d13 >= d02 ? 1 : 2;
}

// Fan from the vertex whose two diagonals are shortest together, the lowest vertex on ties.
uint16_t PentagonDiagonals(const Point2* v, float* diagonals)
{
    float d[5];
    for (int i = 0; i < 5; ++i)
        d[i] = Distance(v[i], v[(i + 2) % 5]);
    int best = 0;
    float bestSum = d[0] + d[3];
    for (int i = 1; i < 5; ++i)
    {
        float sum = d[i] + d[(i + 3) % 5];
        if (sum < bestSum)
        {
            best = i;
            bestSum = sum;
        }
    }
    *diagonals = bestSum;
    return uint16_t(3 + best);
}

// The hexagon triangulation rows 8-15 with the shortest three diagonals, the lowest on ties.
uint16_t HexagonDiagonals(const Point2* v, float* diagonals)
{
    float s[6], l[3];
    for (int i = 0; i < 6; ++i)
        s[i] = Distance(v[i], v[(i + 2) % 6]);
    for (int i = 0; i < 3; ++i)
        l[i] = Distance(v[i], v[i + 3]);
    const float sums[8] = {s[0] + s[2] + s[4], s[1] + s[3] + s[5], s[0] + l[0] + s[3],
        s[0] + l[2] + s[3], s[1] + l[1] + s[4], s[1] + l[0] + s[4], s[2] + l[2] + s[5],
        s[2] + l[1] + s[5]};
    int best = 0;
    for (int r = 1; r < 8; ++r)
        if (sums[r] < sums[best])
            best = r;
    *diagonals = sums[best];
    return uint16_t(8 + best);
}

struct SearchShape
{
    int32_t edgeCount;
    int32_t turnMin; // allowed turn between consecutive edges, units of pi/128
    int32_t turnMax;
    float sideFactor; // every side must be longer than area * sideFactor
    DiagonalRule diagonalRule;
};

constexpr SearchShape kTriangleShape = {3, 32, 112, 1.0f / 16.0f, TriangleDiagonals};
constexpr SearchShape kQuadrilateralShape = {4, 8, 112, 1.0f / 16.0f, QuadrilateralDiagonals};
constexpr SearchShape kPentagonShape = {5, 20, 80, 1.0f / 8.0f, PentagonDiagonals};
constexpr SearchShape kHexagonShape = {6, 20, 64, 3.0f / 8.0f, HexagonDiagonals};

// Exhaustive search of the n-edge polygons over the candidate lines, in lexicographic order of
// list positions, each turn (and the closing turn) inside the shape's window.
class PolygonSearch
{
public:
    PolygonSearch(const SearchShape& shape, int32_t lineCount, const SupportLine* lines,
        const uint8_t* codes, float diagonalWeight, Point2* vertices, float* bestScore)
        : shape_(shape), lineCount_(lineCount), lines_(lines), codes_(codes),
          weight_(diagonalWeight), out_(vertices), bestScore_(bestScore),
          bound_(lineCount, lines, codes)
    {
    }

    uint16_t Run()
    {
        if (lineCount_ < shape_.edgeCount)
            return 0;
        for (int32_t i = 0; i < lineCount_ && codes_[i] <= shape_.turnMax; ++i)
        {
            pick_[0] = i;
            Choose(1, 0.0);
        }
        return result_;
    }

private:
    void Choose(int32_t depth, double caps)
    {
        int32_t n = shape_.edgeCount;
        if (depth >= n || depth >= kMaxEdges)
            return;
        int32_t previous = codes_[pick_[depth - 1]];
        int32_t first = codes_[pick_[0]];
        int32_t remaining = n - depth; // turns still to come after this edge, the closing one included
        int32_t lowest = std::max(previous + shape_.turnMin, first + kFullTurn - remaining * shape_.turnMax);
        int32_t highest = std::min(previous + shape_.turnMax, first + kFullTurn - remaining * shape_.turnMin);
        for (int32_t i = pick_[depth - 1] + 1; i < lineCount_; ++i)
        {
            int32_t code = codes_[i];
            if (code < lowest)
                continue;
            if (code > highest)
                break;
            double bound = caps;
            if (bound_.IsUsable())
            {
                bound += bound_.Cap(pick_[depth - 1], i);
                double closed = depth + 1 == n ? bound + bound_.Cap(i, pick_[0] + lineCount_) : bound;
                if (bound_.Excludes(bound_.Area() + closed, *bestScore_))
                    continue;
            }
            pick_[depth] = i;
            vertices_[depth - 1] = IntersectLines(lines_[pick_[depth - 1]], lines_[i]);
            if (depth + 1 < n)
                Choose(depth + 1, bound);
            else
                Evaluate();
        }
    }

    void Evaluate()
    {
        int32_t n = shape_.edgeCount;
        Point2* v = vertices_;
        v[n - 1] = IntersectLines(lines_[pick_[n - 1]], lines_[pick_[0]]);
        float shoelace = 0.0f;
        for (int32_t m = 0; m < n; ++m)
        {
            const Point2& a = v[m];
            const Point2& b = v[m + 1 < n ? m + 1 : 0];
            shoelace += a.x * b.y - b.x * a.y;
        }
        float area = 0.5f * shoelace;
        if (!(*bestScore_ > area))
            return;
        float shortest = area * shape_.sideFactor;
        shortest *= shortest;
        for (int32_t m = 0; m < n; ++m)
            if (!(SquaredDist(v[m], v[m + 1 < n ? m + 1 : 0]) > shortest))
                return;
        float diagonals;
        uint16_t row = shape_.diagonalRule(v, &diagonals);
        float score = area + weight_ * diagonals;
        if (!(*bestScore_ > score))
            return;
        *bestScore_ = score;
        std::copy(v, v + n, out_);
        result_ = uint16_t(n | row << 8);
    }

    const SearchShape& shape_;
    int32_t lineCount_;
    const SupportLine* lines_;
    const uint8_t* codes_;
    float weight_;
    Point2* out_;
    float* bestScore_;
    AreaBound bound_;
    uint16_t result_ = 0;
    int32_t pick_[kMaxEdges];
    Point2 vertices_[kMaxEdges];
};

uint16_t RunSearch(const SearchShape& shape, int32_t lineCount, const SupportLine* lines,
    const uint8_t* codes, float diagonalWeight, Point2* vertices, float* bestScore)
{
    PolygonSearch search(shape, lineCount, lines, codes, diagonalWeight, vertices, bestScore);
    return search.Run();
}

// The supports of the 128 directions over every curve: line e has direction table entry 2e,
// and line e + 64 the opposite direction; each support is the smallest -(n . p) over the
// end points and the interior extremum of every curve.
void CalcSupportLines(int32_t glyphCount, const int32_t* curveCounts,
    const QuadraticBezier2* const* curveLists, SupportLine lines[kDirectionCount])
{
    constexpr int32_t kHalf = kDirectionCount / 2;
    float cosine[kHalf], sine[kHalf], low[kHalf], high[kHalf];
    for (int32_t e = 0; e < kHalf; ++e)
    {
        cosine[e] = supportDirectionTable[2 * e][0];
        sine[e] = supportDirectionTable[2 * e][1];
        low[e] = kInfinity;
        high[e] = -kInfinity;
    }
    for (int32_t g = 0; g < glyphCount; ++g)
    {
        for (int32_t i = 0; i < curveCounts[g]; ++i)
        {
            const QuadraticBezier2& c = curveLists[g][i];
            for (int32_t e = 0; e < kHalf; ++e)
            {
                float h0 = cosine[e] * c.p0.x + sine[e] * c.p0.y;
                float h1 = cosine[e] * c.p1.x + sine[e] * c.p1.y;
                float h2 = cosine[e] * c.p2.x + sine[e] * c.p2.y;
                // Interior extremum of h(t) = (1-t)^2 h0 + 2t(1-t) h1 + t^2 h2 at t = (h0 - h1) / a.
                float a = h0 - 2.0f * h1 + h2;
                float t = (h0 - h1) / a;
                bool inside = std::fabs(a) > kFloatMin && t > 0.0f && t < 1.0f;
                float u = 1.0f - t;
                float v = u * u * h0 + 2.0f * t * u * h1 + t * t * h2;
                float lo = std::min(h0, h2);
                float hi = std::max(h0, h2);
                lo = inside ? std::min(lo, v) : lo;
                hi = inside ? std::max(hi, v) : hi;
                low[e] = std::min(low[e], lo);
                high[e] = std::max(high[e], hi);
            }
        }
    }
    for (int32_t e = 0; e < kHalf; ++e)
    {
        lines[e] = {cosine[e], sine[e], -high[e]};
        lines[e + kHalf] = {supportDirectionTable[2 * (e + kHalf)][0],
            supportDirectionTable[2 * (e + kHalf)][1], low[e]};
    }
}

// Candidate lines: those whose edge between the corners with the previous and the next line
// of the list (every line, or every second one) is longer than 1e-3.
int32_t SelectCandidates(const SupportLine lines[kDirectionCount], int32_t step,
    SupportLine* candidates, uint8_t* codes)
{
    int32_t count = kDirectionCount / step;
    Point2 corners[kDirectionCount];
    for (int32_t k = 0; k < count; ++k)
        corners[k] = IntersectLines(lines[((k + count - 1) % count) * step], lines[k * step]);
    int32_t candidateCount = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        if (SquaredDist(corners[(k + 1) % count], corners[k]) > 1e-6f)
        {
            candidates[candidateCount] = lines[k * step];
            codes[candidateCount] = uint8_t(2 * k * step);
            ++candidateCount;
        }
    }
    return candidateCount;
}

// cross(b - a, c - b): the turn at b of the path a, b, c.
float Turn(const Point2& a, const Point2& b, const Point2& c)
{
    float ux = b.x - a.x, uy = b.y - a.y;
    float wx = c.x - b.x, wy = c.y - b.y;
    return ux * wy - uy * wx;
}

bool IsStraight(const QuadraticBezier2& c)
{
    return c.p1.x == c.p2.x && c.p1.y == c.p2.y;
}

bool SamePoint(const Point2& a, const Point2& b)
{
    return a.x == b.x && a.y == b.y;
}

// Sign of the turn o -> a -> b in double precision: the orientation test of segment crossing.
int Orientation(const Point2& o, const Point2& a, const Point2& b)
{
    double value = (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
    return (value > 0.0) - (value < 0.0);
}

bool InSpan(const Point2& p, const Point2& q, const Point2& r)
{
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
        r.y <= std::max(p.y, q.y);
}

// True when segments ab and cd share a point (touching counts).
bool SegmentsMeet(const Point2& a, const Point2& b, const Point2& c, const Point2& d)
{
    int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d);
    int o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    return (o1 == 0 && InSpan(a, b, c)) || (o2 == 0 && InSpan(a, b, d)) ||
        (o3 == 0 && InSpan(c, d, a)) || (o4 == 0 && InSpan(c, d, b));
}

// The outline itself as the polygon, for 3 or 4 straight curves forming one closed contour
// that does not cross itself and encloses some area. Returns the code, or 0 when the outline
// does not qualify.
uint16_t FitStraightOutline(int32_t count, const QuadraticBezier2* curves, Point2* v)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (!IsStraight(curves[i]) || !SamePoint(curves[i].p0, curves[(i + count - 1) % count].p2))
            return 0;
    }
    Point2 e[4];
    for (int32_t i = 0; i < count; ++i)
        e[i] = curves[i].p2;
    float t[4];
    for (int32_t i = 0; i < count; ++i)
        t[i] = Turn(e[(i + count - 1) % count], e[i], e[(i + 1) % count]);
    if (count == 3)
    {
        if (t[1] == 0.0f)
            return 0;
        v[0] = t[1] > 0.0f ? e[0] : e[2];
        v[1] = e[1];
        v[2] = t[1] > 0.0f ? e[2] : e[0];
        return 3;
    }
    // Edges E3-E0 and E1-E2, or E0-E1 and E2-E3, that meet make a bow-tie.
    if (SegmentsMeet(e[3], e[0], e[1], e[2]) || SegmentsMeet(e[0], e[1], e[2], e[3]))
        return 0;
    float twiceArea = t[1] + t[3];
    uint16_t row;
    if (twiceArea > 0.0f)
    {
        v[0] = e[0], v[1] = e[1], v[2] = e[2], v[3] = e[3];
        if (t[0] < 0.0f || t[2] < 0.0f)
            row = 1;
        else if (t[1] < 0.0f || t[3] < 0.0f)
            row = 2;
        else
            row = SquaredDist(e[1], e[3]) >= SquaredDist(e[0], e[2]) ? 1 : 2;
    }
    else if (twiceArea < 0.0f)
    {
        v[0] = e[3], v[1] = e[2], v[2] = e[1], v[3] = e[0];
        if (t[1] > 0.0f || t[3] > 0.0f)
            row = 1;
        else if (t[0] > 0.0f || t[2] > 0.0f)
            row = 2;
        else
            row = SquaredDist(e[0], e[2]) >= SquaredDist(e[3], e[1]) ? 1 : 2;
    }
    else
    {
        return 0;
    }
    return uint16_t(4 | row << 8);
}

// Largest value of m . p over a curve, in double precision: end points and the interior
// extremum of the projection.
double MaxProjection(const QuadraticBezier2& c, double mx, double my)
{
    double a = mx * c.p0.x + my * c.p0.y;
    double b = mx * c.p1.x + my * c.p1.y;
    double d = mx * c.p2.x + my * c.p2.y;
    double result = std::max(a, d);
    double denominator = a - 2.0 * b + d;
    if (denominator != 0.0)
    {
        double t = (a - b) / denominator;
        if (t > 0.0 && t < 1.0)
            result = std::max(result, (1 - t) * (1 - t) * a + 2 * t * (1 - t) * b + t * t * d);
    }
    return result;
}

float RoundTrip(float value, Half& half)
{
    FloatToHalf(half, value);
    return HalfToFloat(half);
}

// Stores a convex counter-clockwise polygon as half floats so that it still contains every
// curve: after rounding, each edge is checked against the curves, and edges that some curve
// passes are moved outward by the excess plus a rounding step, their corners recomputed and
// rounded again. False when the polygon does not become a convex one that contains the curves.
bool StoreContainingPolygon(int32_t n, const Point2* polygon, int32_t glyphCount,
    const int32_t* curveCounts, const QuadraticBezier2* const* curveLists, Half* out)
{
    constexpr int32_t kAttempts = 8;
    double nx[6], ny[6], offset[6];
    PointD corner[6];
    double extent = 0.0;
    for (int32_t i = 0; i < n; ++i)
    {
        const Point2& a = polygon[i];
        const Point2& b = polygon[(i + 1) % n];
        double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        double length = std::sqrt(dx * dx + dy * dy);
        nx[i] = dy / length;
        ny[i] = -dx / length;
        offset[i] = nx[i] * a.x + ny[i] * a.y;
        corner[i] = {a.x, a.y};
        extent = std::max(extent, std::max(std::fabs(double(a.x)), std::fabs(double(a.y))));
    }
    // The spacing of half floats around the polygon's largest coordinate.
    int exponent = 0;
    std::frexp(extent, &exponent);
    double step = std::ldexp(1.0, exponent - 11);
    for (int32_t attempt = 0; attempt < kAttempts; ++attempt)
    {
        Point2 h[6];
        for (int32_t i = 0; i < n; ++i)
        {
            h[i] = Point2(RoundTrip(float(corner[i].x), out[2 * i]), RoundTrip(float(corner[i].y), out[2 * i + 1]));
            if (!std::isfinite(h[i].x) || !std::isfinite(h[i].y))
                return false;
        }
        double twiceArea = 0.0;
        for (int32_t i = 0; i < n; ++i)
        {
            const Point2& a = h[i];
            const Point2& b = h[(i + 1) % n];
            const Point2& c = h[(i + 2) % n];
            if (Orientation(a, b, c) < 0)
                return false;
            twiceArea += double(a.x) * b.y - double(b.x) * a.y;
        }
        if (!(twiceArea > 0.0))
            return false;
        bool contained = true;
        for (int32_t i = 0; i < n; ++i)
        {
            const Point2& a = h[i];
            const Point2& b = h[(i + 1) % n];
            double mx = double(b.y) - a.y, my = -(double(b.x) - a.x);
            double length = std::sqrt(mx * mx + my * my);
            if (!(length > 0.0))
                continue; // a zero edge: its neighbours bound the polygon
            double limit = mx * a.x + my * a.y;
            double excess = -std::numeric_limits<double>::infinity();
            for (int32_t g = 0; g < glyphCount; ++g)
                for (int32_t k = 0; k < curveCounts[g]; ++k)
                    excess = std::max(excess, MaxProjection(curveLists[g][k], mx, my) - limit);
            if (excess > 0.0)
            {
                offset[i] += excess / length + step;
                contained = false;
            }
        }
        if (contained)
            return true;
        for (int32_t i = 0; i < n; ++i)
        {
            int32_t p = (i + n - 1) % n;
            double det = nx[p] * ny[i] - ny[p] * nx[i];
            corner[i] = {(offset[p] * ny[i] - ny[p] * offset[i]) / det, (nx[p] * offset[i] - offset[p] * nx[i]) / det};
        }
        step *= 2.0;
    }
    return false;
}

} // namespace

uint16_t FitTriangle(int32_t lineCount, const SupportLine* lines, const uint8_t* directionCodes,
    Point2* vertices, float* bestScore)
{
    return RunSearch(kTriangleShape, lineCount, lines, directionCodes, 0.0f, vertices, bestScore);
}

uint16_t FitQuadrilateral(int32_t lineCount, const SupportLine* lines,
    const uint8_t* directionCodes, float diagonalWeight, Point2* vertices, float* bestScore)
{
    return RunSearch(kQuadrilateralShape, lineCount, lines, directionCodes, diagonalWeight, vertices, bestScore);
}

uint16_t FitPentagon(int32_t lineCount, const SupportLine* lines, const uint8_t* directionCodes,
    float diagonalWeight, Point2* vertices, float* bestScore)
{
    return RunSearch(kPentagonShape, lineCount, lines, directionCodes, diagonalWeight, vertices, bestScore);
}

uint16_t FitHexagon(int32_t lineCount, const SupportLine* lines, const uint8_t* directionCodes,
    float diagonalWeight, Point2* vertices, float* bestScore)
{
    return RunSearch(kHexagonShape, lineCount, lines, directionCodes, diagonalWeight, vertices, bestScore);
}

namespace
{

// FitGlyphPolygon into a scratch vertex array.
uint16_t FitPolygon(int32_t glyphCount, const int32_t* curveCounts,
    const QuadraticBezier2* const* curveLists, Half vertices[12], int32_t maxVertexCount,
    float edgeFactor)
{
    if (maxVertexCount == 0 || glyphCount <= 0 || (glyphCount == 1 && curveCounts[0] < 3))
        return 0;
    Point2 polygon[6];
    if (glyphCount == 1 && curveCounts[0] <= 4)
    {
        uint16_t code = FitStraightOutline(curveCounts[0], curveLists[0], polygon);
        int32_t n = code & 15;
        if (code != 0)
        {
            bool exact = true;
            for (int32_t i = 0; i < n; ++i)
                exact = exact && RoundTrip(polygon[i].x, vertices[2 * i]) == polygon[i].x &&
                    RoundTrip(polygon[i].y, vertices[2 * i + 1]) == polygon[i].y;
            if (exact || StoreContainingPolygon(n, polygon, glyphCount, curveCounts, curveLists, vertices))
                return code;
        }
    }

    SupportLine lines[kDirectionCount];
    CalcSupportLines(glyphCount, curveCounts, curveLists, lines);
    SupportLine fine[kDirectionCount], coarse[kDirectionCount / 2];
    uint8_t fineCodes[kDirectionCount], coarseCodes[kDirectionCount / 2];
    int32_t fineCount = SelectCandidates(lines, 1, fine, fineCodes);
    int32_t coarseCount = SelectCandidates(lines, 2, coarse, coarseCodes);

    float bestScore = kInfinity;
    float weight = edgeFactor * kPolygonEdgeScale;
    Point2 found[6];
    uint16_t code = FitTriangle(fineCount, fine, fineCodes, polygon, &bestScore);
    uint16_t better = FitQuadrilateral(coarseCount, coarse, coarseCodes, weight, found, &bestScore);
    if (better != 0)
    {
        code = better;
        std::copy(found, found + 4, polygon);
    }
    if (maxVertexCount >= 5 && (better = FitPentagon(coarseCount, coarse, coarseCodes, weight, found, &bestScore)) != 0)
    {
        code = better;
        std::copy(found, found + 5, polygon);
    }
    if (maxVertexCount >= 6 && (better = FitHexagon(coarseCount, coarse, coarseCodes, weight, found, &bestScore)) != 0)
    {
        code = better;
        std::copy(found, found + 6, polygon);
    }
    if (code == 0 || !StoreContainingPolygon(code & 15, polygon, glyphCount, curveCounts, curveLists, vertices))
        return 0;
    return code;
}

} // namespace

uint16_t FitGlyphPolygon(int32_t glyphCount, const int32_t* curveCounts,
    const QuadraticBezier2* const* curveLists, Half vertices[12], int32_t maxVertexCount,
    float edgeFactor)
{
    Half stored[12];
    uint16_t code = FitPolygon(glyphCount, curveCounts, curveLists, stored, maxVertexCount, edgeFactor);
    std::copy(stored, stored + 2 * (code & 15), vertices);
    return code;
}

} // namespace Vorn
