#pragma once
// What the stages of the bounding polygon fit share: the sizes of the support line lists, the
// line geometry, the search shapes and each stage's entry. Not for use outside the fit.
#include "renderer/compile/PolygonFit.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Vorn::PolygonFitDetail
{

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int32_t kDirectionCount = 128; // support lines, one per pi/64
constexpr int32_t kFullTurn = 256;       // direction codes per turn
constexpr int32_t kMaxEdges = 6;
constexpr int32_t kMaxReach = 56; // candidate positions within the widest turn (112) of the fine list

struct PointD
{
    double x, y;
};

// Corner of two lines c x + s y = -d: by Cramer's rule.
inline Point2 IntersectLines(const SupportLine& a, const SupportLine& b)
{
    float det = a.cosine * b.sine - a.sine * b.cosine;
    return Point2((a.sine * b.support - a.support * b.sine) / det,
        (a.support * b.cosine - a.cosine * b.support) / det);
}

// The corner in double precision, for bounds only (its rounding is far below their room): one
// division.
inline PointD IntersectLinesD(const SupportLine& a, const SupportLine& b)
{
    double inverse = 1.0 / (double(a.cosine) * b.sine - double(a.sine) * b.cosine);
    return {(double(a.sine) * b.support - double(a.support) * b.sine) * inverse,
        (double(a.support) * b.cosine - double(a.cosine) * b.support) * inverse};
}

// Sign of the turn o -> a -> b in double precision: the orientation test of segment crossing.
inline int Orientation(const Point2& o, const Point2& a, const Point2& b)
{
    double value = (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
    return (value > 0.0) - (value < 0.0);
}

// The float arithmetic of the searches' own area loses up to a few units of 2^-24 of the
// squared coordinates; bounds leave room for that.
inline double RoundingSlack(double extent)
{
    return 1e-5 * extent * extent;
}

// A polygon whose exact score is above this can neither beat nor tie the best score once the
// searches' float rounding is allowed for.
inline double ScoreCeiling(float bestScore, double slack)
{
    double best = bestScore;
    return best + std::fabs(best) * 1e-4 + slack;
}

// The largest magnitude of the curves' coordinates, curve by curve (NaN values are passed
// over): the scale of their rounding errors.
float LargestCoordinate(int32_t glyphCount, const int32_t* curveCounts, const QuadraticBezier2* const* curveLists);

// Support lines and candidates (PolygonSupports.cpp).

// The candidate lines of the list of every direction as columns, for four-at-a-time work.
struct LineColumns
{
    alignas(16) float cosine[kDirectionCount + 4], sine[kDirectionCount + 4], support[kDirectionCount + 4];
};

// The supports of the 128 directions over every curve, as a column: line k at [k + 1] and the
// last line also at [0], so that line k - 1 sits right before line k. Line e + 64 has the
// direction opposite line e, and each support is the smallest -(n . p) over the end points and
// the interior extremum of every curve. Returns the curves' largest coordinate.
float CalcSupportLines(int32_t glyphCount, const int32_t* curveCounts,
    const QuadraticBezier2* const* curveLists, float support[kDirectionCount + 4]);

// Candidate lines: those whose edge between the corners with the previous and the next line
// of the list (every line, or every second one) is longer than 1e-3. The support column is
// CalcSupportLines'. The candidates of every line go to columns, those of every second line
// to candidates (the step is fixed at compile time: the loop that writes them out runs for
// each candidate). Writes each candidate's direction code and returns their number.
template <int32_t step>
int32_t SelectCandidates(const float fineSupport[kDirectionCount + 4], SupportLine* candidates,
    uint8_t* codes, LineColumns* columns);
extern template int32_t SelectCandidates<1>(const float*, SupportLine*, uint8_t*, LineColumns*);
extern template int32_t SelectCandidates<2>(const float*, SupportLine*, uint8_t*, LineColumns*);

// The searches (PolygonSearch.cpp).

// The diagonal term D of a polygon and the triangulation row that realises it.
using DiagonalRule = uint16_t (*)(const Point2* v, float* diagonals);

struct SearchShape
{
    int32_t edgeCount;
    int32_t turnMin; // allowed turn between consecutive edges, units of pi/128
    int32_t turnMax;
    float sideFactor; // every side must be longer than area * sideFactor
    DiagonalRule diagonalRule;
};

extern const SearchShape kTriangleShape;
extern const SearchShape kQuadrilateralShape;
extern const SearchShape kPentagonShape;
extern const SearchShape kHexagonShape;

// The n-edge polygon of the shape over the candidate lines (in increasing direction code)
// with the lowest score below *bestScore, as the public searches in PolygonFit.h describe.
// acceptEqual: the best score came from a search that an equal score of this one displaces.
uint16_t RunSearch(const SearchShape& shape, int32_t lineCount, const SupportLine* lines,
    const uint8_t* codes, float diagonalWeight, Point2* vertices, float* bestScore, bool acceptEqual = false);

// The triangle floor (PolygonTriangleFloor.cpp).

// A floor under the area of every triangle whose edges lie on the candidate lines (0 when it
// finds none), and in *extent the largest corner coordinate of G, the polygon of all the
// lines. The columns hold lineCount lines and have four free places after them, which it
// fills.
double TriangleAreaFloor(int32_t lineCount, LineColumns& lines, float bestScore, double* extent);

// The straight outline (PolygonStraightOutline.cpp).

// The outline itself as the polygon, for 3 or 4 straight curves forming one closed contour
// that does not cross itself and encloses some area. Returns the code, or 0 when the outline
// does not qualify.
uint16_t FitStraightOutline(int32_t count, const QuadraticBezier2* curves, Point2* v);

// The store step (PolygonStore.cpp).

// The value rounded to a half float (into half) and back.
float RoundTrip(float value, Half& half);

// Stores a convex counter-clockwise polygon as half floats so that it still contains every
// curve. False when the polygon does not become a convex one that contains the curves.
// largest: the curves' largest coordinate, the scale of the float prefilter's rounding.
bool StoreContainingPolygon(int32_t n, const Point2* polygon, int32_t glyphCount,
    const int32_t* curveCounts, const QuadraticBezier2* const* curveLists, double largest, Half* out);

} // namespace Vorn::PolygonFitDetail
