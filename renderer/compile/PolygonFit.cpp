#include "renderer/compile/PolygonFit.h"

#include "base/math/ScalarMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <emmintrin.h>
#include <immintrin.h>

namespace Vorn
{
namespace
{

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int32_t kDirectionCount = 128; // support lines, one per pi/64
constexpr int32_t kFullTurn = 256;       // direction codes per turn
constexpr int32_t kMaxEdges = 6;
constexpr int32_t kMaxReach = 56; // candidate positions within the widest turn (112) of the fine list

// (cos k pi/128, sin k pi/128) for k = 0..255: the same rule as the trigonometry table.
const float (&supportDirectionTable)[256][2] = cosSinTable.entries;

// Corner of two lines c x + s y = -d: by Cramer's rule.
Point2 IntersectLines(const SupportLine& a, const SupportLine& b)
{
    float det = a.cosine * b.sine - a.sine * b.cosine;
    return Point2((a.sine * b.support - a.support * b.sine) / det,
        (a.support * b.cosine - a.cosine * b.support) / det);
}

// The largest magnitude of a curve's coordinates: the scale of its rounding errors.
float LargestCoordinate(const QuadraticBezier2& c)
{
    return std::max(std::max(std::fabs(c.p0.x), std::fabs(c.p0.y)),
        std::max(std::max(std::fabs(c.p1.x), std::fabs(c.p1.y)), std::max(std::fabs(c.p2.x), std::fabs(c.p2.y))));
}

// The largest of the curves' LargestCoordinate, curve by curve (NaN values are passed over).
float LargestCoordinate(int32_t glyphCount, const int32_t* curveCounts, const QuadraticBezier2* const* curveLists)
{
    float largest = 0.0f;
    for (int32_t g = 0; g < glyphCount; ++g)
        for (int32_t i = 0; i < curveCounts[g]; ++i)
            largest = std::max(largest, LargestCoordinate(curveLists[g][i]));
    return largest;
}

// Whether the processor (and the system) has the 256-bit registers; asked once. The build
// assumes only the 128-bit ones, so code that uses more is chosen at run time.
bool HasWideRegisters()
{
    static const bool wide = __builtin_cpu_supports("avx");
    return wide;
}

struct PointD
{
    double x, y;
};

// The float arithmetic of the searches' own area loses up to a few units of 2^-24 of the
// squared coordinates; bounds leave room for that.
double RoundingSlack(double extent)
{
    return 1e-5 * extent * extent;
}

// A polygon whose exact score is above this can neither beat nor tie the best score once the
// searches' float rounding is allowed for.
double ScoreCeiling(float bestScore, double slack)
{
    double best = bestScore;
    return best + std::fabs(best) * 1e-4 + slack;
}

// The corner in double precision, for bounds only (its rounding is far below their room): one
// division.
PointD IntersectLinesD(const SupportLine& a, const SupportLine& b)
{
    double inverse = 1.0 / (double(a.cosine) * b.sine - double(a.sine) * b.cosine);
    return {(double(a.sine) * b.support - double(a.support) * b.sine) * inverse,
        (double(a.support) * b.cosine - double(a.cosine) * b.support) * inverse};
}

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

// Caps: every polygon whose edges lie on candidate lines contains the polygon G of all the
// candidate lines (sorted by direction), and its area is G's area plus, for each pair of
// consecutive edges a, b, the cap between their corner and G. Caps are computed in double
// precision about G's centre and kept for reuse.
class CapTable
{
public:
    // False when two neighbouring candidates (the last and the first included) are more than
    // turnMax apart: every polygon would have to turn through that gap with one corner.
    // withMinWidth: work out MinWidth (only the quadrilaterals use it).
    bool Init(int32_t lineCount, const SupportLine* lines, const uint8_t* codes, int32_t turnMin, int32_t turnMax,
        bool withMinWidth)
    {
        count_ = lineCount;
        if (lineCount < 3 || codes[0] + kFullTurn - codes[lineCount - 1] > turnMax)
            return false;
        PointD raw[kDirectionCount];
        double cx = 0.0, cy = 0.0, extent = 0.0;
        for (int32_t k = 0; k < lineCount; ++k)
        {
            if (k > 0 && codes[k] - codes[k - 1] > turnMax)
                return false;
            raw[k] = IntersectLinesD(lines[k == 0 ? lineCount - 1 : k - 1], lines[k]);
            cx += raw[k].x;
            cy += raw[k].y;
            extent = std::max(extent, std::max(std::fabs(raw[k].x), std::fabs(raw[k].y)));
        }
        cx /= lineCount;
        cy /= lineCount;
        // Every array runs twice round the list, so that windows past the last line need no
        // wrapping.
        for (int32_t k = 0; k < lineCount; ++k)
        {
            double x = raw[k].x - cx, y = raw[k].y - cy, c = lines[k].cosine, s = lines[k].sine;
            cornerX_[k] = cornerX_[k + lineCount] = x;
            cornerY_[k] = cornerY_[k + lineCount] = y;
            cosine_[k] = cosine_[k + lineCount] = c;
            sine_[k] = sine_[k + lineCount] = s;
            code_[k] = codes[k];
            code_[k + lineCount] = codes[k] + kFullTurn;
        }
        // prefix_[k]: twice the area swept about G's centre from corner 0 to corner k; past a
        // whole turn, the whole turn's plus the rest's.
        prefix_[0] = 0.0;
        for (int32_t k = 0; k < lineCount; ++k)
            prefix_[k + 1] = prefix_[k] + (cornerX_[k] * cornerY_[k + 1] - cornerY_[k] * cornerX_[k + 1]);
        for (int32_t k = lineCount + 1; k < 2 * lineCount; ++k)
            prefix_[k] = prefix_[lineCount] + prefix_[k - lineCount];
        for (double* array : {cornerX_, cornerY_, cosine_, sine_, prefix_})
            array[2 * lineCount] = array[2 * lineCount + 1] = 0.0;
        area_ = 0.5 * prefix_[lineCount];
        minWidth_ = withMinWidth ? CalcMinWidth() : 0.0;
        extent_ = extent;
        slack_ = RoundingSlack(extent);
        if (!std::isfinite(area_) || !std::isfinite(slack_))
            return false;
        // Each row's window [begin, stop) of lines whose turn from it lies in [turnMin, turnMax];
        // both ends only move forward from row to row. The lines a whose window holds b form
        // one run [holderFirst_[b], holderLast_[b]], set as the ends pass b.
        int32_t begin = 0, stop = 0;
        const bool wide = HasWideRegisters();
        for (int32_t a = 0; a < lineCount; ++a)
        {
            int32_t end = a + std::min(lineCount, kMaxReach + 1);
            int32_t low = code_[a] + turnMin, high = code_[a] + turnMax;
            for (; begin < end && (begin <= a || code_[begin] < low); ++begin)
                holderLast_[begin] = a - 1;
            // Lines that begin passes before stop reaches them have no holder at all.
            for (; stop < begin; ++stop)
                holderFirst_[stop] = a;
            for (; stop < end && code_[stop] <= high; ++stop)
                holderFirst_[stop] = a;
            if (wide)
                FillRowWide(a, begin, stop);
            else
                FillRow(a, begin, stop);
            begin_[a] = begin;
            stop_[a] = stop;
        }
        std::fill(holderLast_ + begin, holderLast_ + 2 * lineCount, lineCount - 1);
        std::fill(holderFirst_ + stop, holderFirst_ + 2 * lineCount, lineCount);
        return true;
    }

    double Area() const { return area_; }
    double Slack() const { return slack_; }
    // The largest coordinate of G's corners: the scale of rounding errors in positions.
    double Extent() const { return extent_; }
    // The least width of G: a quadrilateral that contains G has both diagonals at least this
    // long, since its width across one diagonal is spanned by the other.
    double MinWidth() const { return minWidth_; }

    // The cap of lines a and b (list positions, b taken modulo the count), 0 < b - a <= kMaxReach.
    float Get(int32_t a, int32_t b) const { return caps_[a][b - a - 1]; }
    // The least cap of line a with any line of its window (infinite when there is none).
    float RowLeast(int32_t a) const { return rowLeast_[a]; }
    // The least cap of the lines c in [lo, hi] with line b (infinite when there is none); b
    // must be in every c's window.
    float ColumnLeast(int32_t b, int32_t lo, int32_t hi) const
    {
        int32_t count = hi - lo + 1;
        if (count < 4)
        {
            float least = kInfinity;
            for (int32_t c = lo; c <= hi; ++c)
                least = std::min(least, columns_[b][c - b + kMaxReach]);
            return least;
        }
        const float* column = &columns_[b][lo - b + kMaxReach];
        // The last four overlap the ones before them, which the least does not mind.
        __m128 least4 = _mm_loadu_ps(column + count - 4);
        for (int32_t i = 0; i + 4 < count; i += 4)
            least4 = _mm_min_ps(least4, _mm_loadu_ps(column + i));
        least4 = _mm_min_ps(least4, _mm_movehl_ps(least4, least4));
        return _mm_cvtss_f32(_mm_min_ss(least4, _mm_shuffle_ps(least4, least4, 1)));
    }
    // Whether b (a list position past a, below a + the count) is in line a's window.
    bool InWindow(int32_t a, int32_t b) const { return b >= begin_[a] && b < stop_[a]; }
    // The lines c with c in a's window and b in c's, as [first, last] (empty when first > last).
    void Middle(int32_t a, int32_t b, int32_t& first, int32_t& last) const
    {
        first = std::max(begin_[a], holderFirst_[b]);
        last = std::min(stop_[a] - 1, holderLast_[b]);
    }
    // The least of cap(a, c) + cap(c, b) over the lines c in [lo, hi] (infinite when empty);
    // every c must have b in its window and be in a's. Four lines at a time, from the rows
    // and from the columns kept apart so that both run along c.
    float LeastThrough(int32_t a, int32_t b, int32_t lo, int32_t hi) const
    {
        if (lo > hi)
            return kInfinity;
        const float* fromA = &caps_[a][lo - a - 1];
        const float* toB = &columns_[b][lo - b + kMaxReach];
        int32_t count = hi - lo + 1;
        if (count < 4)
        {
            float least = fromA[0] + toB[0];
            for (int32_t i = 1; i < count; ++i)
                least = std::min(least, fromA[i] + toB[i]);
            return least;
        }
        // The last four overlap the ones before them, which the least does not mind.
        __m128 least4 = _mm_add_ps(_mm_loadu_ps(fromA + count - 4), _mm_loadu_ps(toB + count - 4));
        for (int32_t i = 0; i + 4 < count; i += 4)
            least4 = _mm_min_ps(least4, _mm_add_ps(_mm_loadu_ps(fromA + i), _mm_loadu_ps(toB + i)));
        least4 = _mm_min_ps(least4, _mm_movehl_ps(least4, least4));
        least4 = _mm_min_ss(least4, _mm_shuffle_ps(least4, least4, 1));
        float least = _mm_cvtss_f32(least4);
        return least;
    }

    // LeastThrough(a, b, Middle(a, b)) for every a in [lo, hi] into least[a - lo], with hi
    // below the count: column by column of the lines c that hold b in their window, leaving
    // out those for which skip(cap(c, b)) holds.
    template <typename Skip>
    void LeastInto(int32_t b, int32_t lo, int32_t hi, float* least, Skip skip) const
    {
        std::fill(least, least + (hi - lo + 1), kInfinity);
        for (int32_t c = holderFirst_[b]; c <= holderLast_[b]; ++c)
        {
            int32_t first = std::max(holderFirst_[c], lo), last = std::min(holderLast_[c], hi);
            if (first <= last && !skip(Get(c, b)))
                Lower(least + (first - lo), &columns_[c][first - c + kMaxReach], Get(c, b), last - first + 1);
        }
    }

    // Of the lines lo + i for i < count (1 <= count <= kMaxReach; each in a's window and with
    // b in its own), a mask (bit i) of those for which opening + cap(a, c) + cap(c, b) (in
    // float) plus extra is not above ceiling, four lines at a time. The float sums are held
    // against a float a little above ceiling - extra (more than its roundings to double and
    // to float): a sum above that is above it in exact arithmetic too.
    uint64_t KeepThrough(int32_t a, int32_t b, int32_t lo, int32_t count, float opening, double extra, double ceiling) const
    {
        const float* fromA = &caps_[a][lo - a - 1];
        const float* toB = &columns_[b][lo - b + kMaxReach];
        float limit = float(ceiling - extra);
        limit += std::fabs(limit) * 0x1p-22f + 1e-37f;
        if (count < 4)
        {
            uint64_t keep = 0;
            for (int32_t i = 0; i < count; ++i)
                keep |= uint64_t(!(opening + fromA[i] + toB[i] > limit)) << i;
            return keep;
        }
        const __m128 open4 = _mm_set1_ps(opening), limit4 = _mm_set1_ps(limit);
        auto above = [&](int32_t i) {
            __m128 sum = _mm_add_ps(_mm_add_ps(open4, _mm_loadu_ps(fromA + i)), _mm_loadu_ps(toB + i));
            return uint64_t(_mm_movemask_ps(_mm_cmpgt_ps(sum, limit4))) << i;
        };
        // The last four overlap the ones before them, which gives the same bits again.
        uint64_t aboveMask = above(count - 4);
        for (int32_t i = 0; i + 4 < count; i += 4)
            aboveMask |= above(i);
        return ~aboveMask & (~uint64_t(0) >> (64 - count));
    }

private:
    // least[i] = min(least[i], add + caps[i]) for i < count, four at a time and the rest one
    // by one (no load straddles what a store just wrote).
    static void Lower(float* least, const float* caps, float add, int32_t count)
    {
        const __m128 add4 = _mm_set1_ps(add);
        int32_t i = 0;
        for (; i + 4 <= count; i += 4)
            _mm_storeu_ps(least + i, _mm_min_ps(_mm_loadu_ps(least + i), _mm_add_ps(add4, _mm_loadu_ps(caps + i))));
        for (; i < count; ++i)
            least[i] = std::min(least[i], add + caps[i]);
    }

    // What Caps2 takes from line a (set apart, as the stores of caps could hold any type for
    // all the compiler knows).
    // What the caps of line a take from it, in registers of type V (set apart, as the stores of
    // caps could hold any type for all the compiler knows).
    template <typename V>
    struct RowTerms
    {
        V cA, sA, fX, fY, base;
    };
    // The register types without the attributes of __m128d and __m256d, which a template
    // argument would drop.
    typedef double Doubles2 __attribute__((vector_size(16)));
    typedef double Doubles4 __attribute__((vector_size(32)));
    using Row = RowTerms<Doubles2>;
    using WideRow = RowTerms<Doubles4>;
    Row RowOf(int32_t a) const
    {
        return {_mm_set1_pd(cosine_[a]), _mm_set1_pd(sine_[a]), _mm_set1_pd(cornerX_[a + 1]), _mm_set1_pd(cornerY_[a + 1]),
            _mm_set1_pd(prefix_[a + 1])};
    }

    // Twice the caps of line a (row) with lines b (their corner cX, cY, normal cB, sB and
    // prefix_), negated, lane by lane (out, as a return of the wider registers would change
    // the calling convention where they are not known).
    //
    // The cap is the triangle F V C less G's part F ... C of it, where F is the corner of lines
    // a and a + 1, C that of b - 1 and b, and V that of a and b. With D = C - F and n the
    // lines' normals: as F is on line a, V = F + t (-n_a.y, n_a.x), and as C is on line b,
    // t = (n_b . D) / det with det = n_a x n_b; twice the triangle is -t (n_a . D). In double
    // precision about G's centre every term is off by a few units of 2^-53 of the squared
    // extent over det (at least the sine of the least turn), which RoundingSlack dwarfs. The
    // operations are the same in every register width (and none fuses a multiply with an
    // add), so all give the same caps bit for bit.
    template <typename V>
    [[gnu::always_inline]] static void TwiceCaps(const RowTerms<V>& row, const V& cX, const V& cY, const V& cB,
        const V& sB, const V& prefixB, V& out)
    {
        V dx = cX - row.fX, dy = cY - row.fY;
        V hA = row.cA * dx + row.sA * dy;
        V hB = cB * dx + sB * dy;
        V det = row.cA * sB - row.sA * cB;
        // Twice the area of F ... C.
        V part = (prefixB - row.base) + (dx * row.fY - dy * row.fX);
        out = hA * hB / det + part;
    }
    [[gnu::always_inline]] __m128d Caps2(const Row& row, int32_t b) const
    {
        Doubles2 twice;
        TwiceCaps<Doubles2>(row, _mm_loadu_pd(cornerX_ + b), _mm_loadu_pd(cornerY_ + b), _mm_loadu_pd(cosine_ + b),
            _mm_loadu_pd(sine_ + b), _mm_loadu_pd(prefix_ + b), twice);
        return twice;
    }
    // The caps of line a with the lines b to b + 3 in float; negative (or NaN) caps become 0.
    [[gnu::always_inline]] __m128 Caps4(const Row& row, int32_t b) const
    {
        const __m128d minusHalf = _mm_set1_pd(-0.5);
        __m128 low = _mm_cvtpd_ps(_mm_mul_pd(minusHalf, Caps2(row, b)));
        __m128 high = _mm_cvtpd_ps(_mm_mul_pd(minusHalf, Caps2(row, b + 2)));
        return _mm_max_ps(_mm_movelh_ps(low, high), _mm_setzero_ps());
    }
    // Caps4 in 256-bit registers.
    [[gnu::target("avx"), gnu::always_inline]] __m128 WideCaps4(const WideRow& row, int32_t b) const
    {
        Doubles4 twice;
        TwiceCaps<Doubles4>(row, _mm256_loadu_pd(cornerX_ + b), _mm256_loadu_pd(cornerY_ + b), _mm256_loadu_pd(cosine_ + b),
            _mm256_loadu_pd(sine_ + b), _mm256_loadu_pd(prefix_ + b), twice);
        return _mm_max_ps(_mm256_cvtpd_ps(_mm256_mul_pd(_mm256_set1_pd(-0.5), twice)), _mm_setzero_ps());
    }

    // cap(a, b) also goes to columns_[b][a - b + kMaxReach]: a step of kMaxReach - 1 per b
    // (all within the array, as b is at most a + kMaxReach + 1).
    static constexpr int32_t kStep = kMaxReach - 1;

    // Caps (a, b) to (a, b + 3) into the row and the columns (column at b's entry); returns
    // the least of least and them.
    [[gnu::always_inline]] __m128 StoreCaps4(int32_t a, int32_t b, float* column, __m128 caps, __m128 least)
    {
        _mm_storeu_ps(caps_[a] + (b - a - 1), caps);
        _mm_store_ss(column, caps);
        _mm_store_ss(column + kStep, _mm_shuffle_ps(caps, caps, 1));
        _mm_store_ss(column + 2 * kStep, _mm_movehl_ps(caps, caps));
        _mm_store_ss(column + 3 * kStep, _mm_shuffle_ps(caps, caps, 3));
        return _mm_min_ps(least, caps);
    }

    // The caps of line a with the lines b in [begin, last), four lines at a time, and rowLeast_.
    void FillRow(int32_t a, int32_t begin, int32_t last)
    {
        const Row row = RowOf(a);
        float* column = &columns_[begin][a - begin + kMaxReach];
        __m128 least = _mm_set1_ps(kInfinity);
        int32_t b = begin;
        for (; b + 4 <= last; b += 4, column += 4 * kStep)
            least = StoreCaps4(a, b, column, Caps4(row, b), least);
        // The rest, two or four at a time (up to line last at most, which the arrays hold as last
        // is at most a + count_).
        __m128 rest = _mm_setzero_ps();
        if (b < last)
            rest = b + 2 < last ? Caps4(row, b)
                                : _mm_max_ps(_mm_cvtpd_ps(_mm_mul_pd(_mm_set1_pd(-0.5), Caps2(row, b))), _mm_setzero_ps());
        FinishRow(a, b, last, column, least, rest);
    }
    // FillRow for processors with 256-bit registers.
    [[gnu::target("avx")]] void FillRowWide(int32_t a, int32_t begin, int32_t last)
    {
        const WideRow row = {_mm256_set1_pd(cosine_[a]), _mm256_set1_pd(sine_[a]), _mm256_set1_pd(cornerX_[a + 1]),
            _mm256_set1_pd(cornerY_[a + 1]), _mm256_set1_pd(prefix_[a + 1])};
        float* column = &columns_[begin][a - begin + kMaxReach];
        __m128 least = _mm_set1_ps(kInfinity);
        int32_t b = begin;
        for (; b + 4 <= last; b += 4, column += 4 * kStep)
            least = StoreCaps4(a, b, column, WideCaps4(row, b), least);
        // The rest, four at a time (up to line last + 2 at most, which the arrays hold).
        __m128 rest = _mm_setzero_ps();
        if (b < last)
            rest = WideCaps4(row, b);
        FinishRow(a, b, last, column, least, rest);
    }
    // The caps of line a with the lines from b on (fewer than four; rest holds them and lines
    // past last, which are not kept) and rowLeast_, with the least of the others.
    [[gnu::always_inline]] void FinishRow(int32_t a, int32_t b, int32_t last, float* column, __m128 least, __m128 caps)
    {
        least = _mm_min_ps(least, _mm_movehl_ps(least, least));
        least = _mm_min_ss(least, _mm_shuffle_ps(least, least, 1));
        float rowLeast = _mm_cvtss_f32(least);
        if (b < last)
        {
            alignas(16) float rest[4];
            _mm_store_ps(rest, caps);
            float* row = caps_[a];
            for (int32_t i = 0; b + i < last; ++i, column += kStep)
            {
                row[b + i - a - 1] = rest[i];
                *column = rest[i];
                rowLeast = std::min(rowLeast, rest[i]);
            }
        }
        rowLeast_[a] = rowLeast;
    }

    // Each line's width of G: the height over it of G's farthest corner, the one between the
    // lines whose directions hold the line's opposite (the first line at least half a turn on
    // and the one before it). Every edge of G lies on a line of the list and the width across
    // any direction is at least the least width, so the least over the lines is G's.
    double CalcMinWidth() const
    {
        // Squared, with one square root at the end; a corner that is not in front of a line
        // leaves no width.
        double squaredWidth = std::numeric_limits<double>::infinity();
        int32_t far = 1; // stops by 2 count_ - 1, whose code is at least half a turn past any line's
        for (int32_t i = 0; i < count_; ++i)
        {
            while (code_[far] < code_[i] + kFullTurn / 2)
                ++far;
            double c = cosine_[i], s = sine_[i];
            double height = c * (cornerX_[i] - cornerX_[far]) + s * (cornerY_[i] - cornerY_[far]);
            if (!(height > 0.0))
                return 0.0;
            squaredWidth = std::min(squaredWidth, height * height / (c * c + s * s));
        }
        double width = std::sqrt(squaredWidth);
        return std::isfinite(width) ? width : 0.0;
    }

    int32_t count_ = 0;
    double area_ = 0.0;
    double slack_ = 0.0;
    double extent_ = 0.0;
    double minWidth_ = 0.0;
    // Two entries past the second turn, for the last four caps of a row (set to 0 by Init).
    double cornerX_[2 * kDirectionCount + 2], cornerY_[2 * kDirectionCount + 2];
    double cosine_[2 * kDirectionCount + 2], sine_[2 * kDirectionCount + 2];
    double prefix_[2 * kDirectionCount + 2];
    int32_t code_[2 * kDirectionCount];
    float caps_[kDirectionCount][kMaxReach];
    float rowLeast_[kDirectionCount];
    int32_t begin_[kDirectionCount], stop_[kDirectionCount]; // the windows, as in Init
    int32_t holderFirst_[2 * kDirectionCount], holderLast_[2 * kDirectionCount];
    // cap(a, b) at [b][a - b + kMaxReach]; b is at most kMaxReach past the last line a, and
    // LeastThrough reads only columns that some window reaches.
    float columns_[kDirectionCount + kMaxReach][kMaxReach];
};

// The n-edge polygons over the candidate lines: n lines at increasing list positions whose
// turns (the closing one included) lie in the shape's window, scored by area plus the weighted
// diagonals. The result is the polygon with the lowest score below the best score, the first in
// lexicographic order of positions among equal scores: the result of trying every polygon in
// that order and keeping each that beats the best so far. The search reaches it by branch and
// bound: per first line, a table of the least caps that close the polygon from each line with
// a given number of edges still to come bounds every partial polygon's area from below, and a
// partial polygon whose bound exceeds the best score cannot hold the result.
class PolygonSearch
{
public:
    // acceptEqual: the best score came from a search that an equal score of this one displaces.
    PolygonSearch(const SearchShape& shape, int32_t lineCount, const SupportLine* lines,
        const uint8_t* codes, float diagonalWeight, Point2* vertices, float* bestScore, bool acceptEqual)
        : shape_(shape), lineCount_(lineCount), lines_(lines), codes_(codes), weight_(diagonalWeight),
          out_(vertices), bestScore_(bestScore), acceptEqual_(acceptEqual)
    {
    }

    uint16_t Run()
    {
        if (lineCount_ < shape_.edgeCount ||
            !caps_.Init(lineCount_, lines_, codes_, shape_.turnMin, shape_.turnMax, shape_.edgeCount == 4))
            return 0;
        IndexCodes();
        UpdateCeiling();
        SetOffsets();
        diagonalFloor_ = shape_.edgeCount == 4 ? weight_ * caps_.MinWidth() * (1.0 - 1e-6) : 0.0;
        if (shape_.edgeCount == 4)
            SetUpQuadrilaterals();
        for (int32_t i = 0; i < lineCount_ && codes_[i] <= shape_.turnMax; ++i)
        {
            pick_[0] = i;
            PrepareStart(i);
            // The first corner's cap is at least the least of the first line's row, and the
            // closing corner's at least closingLeast_.
            if (Excluded(double(caps_.RowLeast(i)) + closingLeast_))
                continue;
            if (shape_.edgeCount == 4)
                SearchQuadrilaterals();
            else
                Descend(1, 0.0);
        }
        return result_;
    }

private:
    static constexpr float kNone = std::numeric_limits<float>::infinity();
    static constexpr float kUnknown = -1.0f; // caps are never negative

    // firstAtLeast_[c]: the first position whose code is at least c << codeShift_ (lineCount_
    // when none), for codes up to 2 turns; the windows of every line follow from it. The codes
    // of a list share their low zero bits (every second or fourth code), which the index drops.
    void IndexCodes()
    {
        int32_t common = 4;
        for (int32_t q = 0; q < lineCount_; ++q)
            common |= codes_[q];
        codeShift_ = common & 1 ? 0 : common & 2 ? 1 : 2;
        // Four entries at a time: the ones written past a line's last entry are written again
        // by the next line (or the fill), whose first four start there.
        int32_t c = 0;
        for (int32_t q = 0; q < lineCount_; ++q)
        {
            const __m128i value = _mm_set1_epi32(q);
            int32_t top = (codes_[q] >> codeShift_) + 1, i = c;
            do
            {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(firstAtLeast_ + i), value);
                i += 4;
            } while (i < top);
            c = std::max(c, top);
        }
        const __m128i none = _mm_set1_epi32(lineCount_);
        for (int32_t end = (2 * kFullTurn >> codeShift_) + 1; c < end; c += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(firstAtLeast_ + c), none);
    }

    // The first position whose code is at least c, for 0 <= c <= 2 turns.
    int32_t FirstAtLeast(int32_t c) const { return firstAtLeast_[(c + (1 << codeShift_) - 1) >> codeShift_]; }

    // Positions q with low <= code(q) <= high, as [first, last] (empty when first > last).
    void CodeRange(int32_t low, int32_t high, int32_t& first, int32_t& last) const
    {
        first = FirstAtLeast(std::clamp(low, 0, 2 * kFullTurn));
        last = high < 0 ? -1 : firstAtLeast_[std::min((high >> codeShift_) + 1, 2 * kFullTurn >> codeShift_)] - 1;
    }

    // Least(k, q): the least sum of caps from line q back to the first line with k more edges
    // between them (kNone when no such chain fits the windows), worked out when first asked.
    void PrepareStart(int32_t first)
    {
        int32_t n = shape_.edgeCount;
        first_ = first;
        int32_t code = codes_[first];
        for (int32_t k = 0; k + 1 < n; ++k)
        {
            // Both codes lie in [0, 2 turns): no clamping (CodeRange).
            int32_t lo = std::max(FirstAtLeast(code + lowOffset_[k]), first + 1);
            int32_t hi = firstAtLeast_[((code + highOffset_[k]) >> codeShift_) + 1] - 1;
            feasibleFirst_[k] = lo;
            feasibleLast_[k] = hi;
            // Least reads its table only there. Quadrilaterals keep no closing table
            // (SearchQuadrilaterals).
            if (n != 4)
                std::fill(least_[k] + lo, least_[k] + std::max(lo, hi + 1), kUnknown);
        }
        closingLeast_ = caps_.ColumnLeast(first + lineCount_, feasibleFirst_[0], feasibleLast_[0]);
    }

    // The codes that a line k edges before the closing one (and so n - 1 - k after the first)
    // can have lie in [lowOffset_[k], highOffset_[k]] past the first line's code. Offsets
    // are taken into [0, 1 turn], which changes no range, as codes lie in [0, 1 turn): a low
    // end past a turn and a high end below the first line's code both leave none.
    void SetOffsets()
    {
        int32_t n = shape_.edgeCount;
        for (int32_t k = 0; k + 1 < n; ++k)
        {
            int32_t depth = n - 1 - k;
            lowOffset_[k] = std::clamp(std::max(depth * shape_.turnMin, kFullTurn - (k + 1) * shape_.turnMax), 0, kFullTurn);
            highOffset_[k] = std::clamp(std::min(depth * shape_.turnMax, kFullTurn - (k + 1) * shape_.turnMin), 0, kFullTurn);
        }
    }

    float Least(int32_t k, int32_t q)
    {
        if (q < feasibleFirst_[k] || q > feasibleLast_[k])
            return kNone;
        float& entry = least_[k][q];
        if (entry == kUnknown)
        {
            if (k == 0)
                entry = caps_.Get(q, first_ + lineCount_);
            else
                entry = k == 1 ? LeastOneEdge(q) : LeastByScan(q, k);
        }
        return entry;
    }

    // The window of lines after q: [lo, hi] in positions (only positions below the count).
    void Window(int32_t q, int32_t& lo, int32_t& hi) const
    {
        CodeRange(codes_[q] + shape_.turnMin, codes_[q] + shape_.turnMax, lo, hi);
        hi = std::min(hi, lineCount_ - 1);
    }

    float LeastByScan(int32_t q, int32_t k)
    {
        int32_t lo, hi;
        Window(q, lo, hi);
        lo = std::max(lo, feasibleFirst_[k - 1]);
        hi = std::min(hi, feasibleLast_[k - 1]);
        float best = kNone;
        for (int32_t c = lo; c <= hi; ++c)
        {
            float rest = Least(k - 1, c);
            if (rest != kNone)
                best = std::min(best, caps_.Get(q, c) + rest);
        }
        return best;
    }

    // The least of cap(a, c) + cap(c, b) over the lines c in [lo, hi] (kNone when empty). The
    // sum is not convex in c's direction where the candidates skip the corners of G, so every
    // line is tried.
    float LeastMiddle(int32_t a, int32_t b, int32_t lo, int32_t hi) const { return caps_.LeastThrough(a, b, lo, hi); }

    // One edge c between q and the first line.
    float LeastOneEdge(int32_t q) const
    {
        int32_t lo, hi;
        Window(q, lo, hi);
        return LeastMiddle(q, first_ + lineCount_, std::max(lo, feasibleFirst_[0]), std::min(hi, feasibleLast_[0]));
    }

    // Quadrilaterals first, j, k, l of the current first line, taken by their third line k:
    // cap(first, j) + cap(j, k) is at least the least such sum over j, and cap(k, l) +
    // cap(l, first) at least the least over l, so one sum of two bounds settles each k before
    // any of its polygons is formed. The third lines go in order of that bound.
    void SearchQuadrilaterals()
    {
        int32_t f = first_;
        int32_t closing = f + lineCount_;
        struct Third
        {
            int32_t position;
            float opening; // least cap(f, j) + cap(j, k)
            float closing; // least cap(k, l) + cap(l, f)
        };
        Third thirds[kDirectionCount];
        int32_t thirdCount = 0;
        int32_t kLo = feasibleFirst_[1], kHi = feasibleLast_[1];
        if (kLo > kHi)
            return;
        // The closing sums of every third line at once, then the opening sums of the third
        // lines between the first and the last whose closing sum is not excluded on its own.
        // Every opening sum is at least the least cap from the first line: a last line whose
        // cap to the first one is excluded after that is left out of the closing sums, which
        // changes only sums that are excluded either way, as caps are never negative. (The
        // opening sums go line by line: rows added into a running least would load across
        // the stores just made.)
        float openings[kDirectionCount], closings[kDirectionCount];
        float leastFromFirst = caps_.RowLeast(f);
        caps_.LeastInto(closing, kLo, kHi, closings, [&](float cap) { return Excluded(leastFromFirst + cap); });
        int32_t kBase = kLo;
        while (kLo <= kHi && Excluded(leastFromFirst + closings[kLo - kBase]))
            ++kLo;
        while (kLo <= kHi && Excluded(leastFromFirst + closings[kHi - kBase]))
            --kHi;
        if (kLo > kHi)
            return;
        for (int32_t k = kLo; k <= kHi; ++k)
        {
            int32_t lo, hi;
            caps_.Middle(f, k, lo, hi);
            openings[k - kLo] = caps_.LeastThrough(f, k, lo, hi);
        }
        for (int32_t k = kLo; k <= kHi; ++k)
        {
            float opening = openings[k - kLo], closingCaps = closings[k - kBase];
            if (Excluded(opening + closingCaps))
                continue;
            // No line may fit between (while no best score bounds anything).
            int32_t lo, hi, lastLo, lastHi;
            caps_.Middle(f, k, lo, hi);
            caps_.Middle(k, closing, lastLo, lastHi);
            if (lo > hi || lastLo > lastHi)
                continue;
            int32_t t = thirdCount++;
            while (t > 0 && thirds[t - 1].opening + thirds[t - 1].closing > opening + closingCaps)
            {
                thirds[t] = thirds[t - 1];
                --t;
            }
            thirds[t] = {k, opening, closingCaps};
        }
        // The first and third lines do not change along the loop over second lines: their
        // distance rules are set up once (a product for the division; the bound leaves room).
        const LineReach reachF(lines_[f]);
        for (int32_t t = 0; t < thirdCount; ++t)
        {
            const Third& third = thirds[t];
            if (Excluded(third.opening + third.closing))
                break;
            int32_t k = third.position;
            const LineReach reachK(lines_[k]);
            int32_t lo, hi, lastLo, lastHi;
            caps_.Middle(f, k, lo, hi);
            caps_.Middle(k, closing, lastLo, lastHi);
            pick_[2] = k;
            uint32_t preparedGroups = 0; // groups of four last lines that PrepareLastLines has done
            uint64_t seconds = caps_.KeepThrough(f, k, lo, hi - lo + 1, third.closing, diagonalFloor_, capCeiling_);
            for (; seconds != 0; seconds &= seconds - 1)
            {
                int32_t j = lo + __builtin_ctzll(seconds);
                float opening = caps_.Get(f, j) + caps_.Get(j, k);
                pick_[1] = j;
                vertices_[0] = IntersectLines(lines_[f], lines_[j]);
                vertices_[1] = IntersectLines(lines_[j], lines_[k]);
                // The diagonal from vertex 0 ends on line k and the one from vertex 1 on the
                // first line, so the shorter is at least as long as the nearer of the two
                // (less what rounding may move the far vertices off their lines).
                double diagonalTerm = diagonalFloor_;
                if (weight_ > 0.0f)
                {
                    double nearer = std::min(reachK.Distance(vertices_[0]), reachF.Distance(vertices_[1]));
                    diagonalTerm = std::max(diagonalTerm, weight_ * (nearer * (1.0 - 1e-5) - 1e-5 * caps_.Extent()));
                }
                if (ExcludedWith(opening + third.closing, diagonalTerm))
                    continue;
                EvaluateLastLines(lastLo, lastHi - lastLo + 1, opening, opening + third.closing, diagonalTerm, preparedGroups);
            }
        }
    }

    // True when polygons with caps of at least this sum cannot reach the best score: their
    // score is at least G's area plus the caps, plus the least diagonal term.
    bool Excluded(double caps) const { return ExcludedWith(caps, diagonalFloor_); }

    // The same with a known least diagonal term.
    bool ExcludedWith(double caps, double diagonalTerm) const { return caps + diagonalTerm > capCeiling_; }

    // The score ceiling less G's area, whenever the best score changes.
    void UpdateCeiling() { capCeiling_ = ScoreCeiling(*bestScore_, caps_.Slack()) - caps_.Area(); }

    // Distance from a point to a line.
    struct LineReach
    {
        explicit LineReach(const SupportLine& line)
            : c(line.cosine), s(line.sine), d(line.support), inverseNorm(1.0 / std::sqrt(c * c + s * s))
        {
        }
        double Distance(const Point2& p) const { return std::fabs(c * p.x + s * p.y + d) * inverseNorm; }
        double c, s, d, inverseNorm;
    };

    void Descend(int32_t depth, double caps)
    {
        int32_t n = shape_.edgeCount;
        if (depth >= n || depth >= kMaxEdges)
            return;
        int32_t previous = pick_[depth - 1];
        int32_t lo, hi;
        Window(previous, lo, hi);
        // Children in order of their bound, so that good polygons come first and tighten it.
        struct Child
        {
            int32_t position;
            float bound;
        };
        Child children[kMaxReach];
        int32_t childCount = 0;
        int32_t rest = n - 1 - depth;
        lo = std::max(lo, feasibleFirst_[rest]);
        hi = std::min(hi, feasibleLast_[rest]);
        for (int32_t q = lo; q <= hi; ++q)
        {
            float partial = float(caps) + caps_.Get(previous, q);
            if (Excluded(partial))
                continue;
            // A chain back to the first line starts with an edge from q and ends with a
            // closing edge: each costs at least its least cap.
            if (rest > 0 && Excluded(partial + std::max(caps_.RowLeast(q), closingLeast_)))
                continue;
            float least = Least(rest, q);
            if (least == kNone)
                continue;
            float bound = partial + least;
            if (Excluded(bound))
                continue;
            int32_t k = childCount++;
            while (k > 0 && children[k - 1].bound > bound)
            {
                children[k] = children[k - 1];
                --k;
            }
            children[k] = {q, bound};
        }
        for (int32_t i = 0; i < childCount; ++i)
        {
            if (Excluded(children[i].bound))
                break;
            pick_[depth] = children[i].position;
            vertices_[depth - 1] = IntersectLines(lines_[previous], lines_[children[i].position]);
            if (depth + 1 < n)
                Descend(depth + 1, caps + caps_.Get(previous, children[i].position));
            else
                Evaluate();
        }
    }

    // The lines' components side by side for the four-at-a-time corners of PrepareLastLines,
    // then TryBoxes.
    void SetUpQuadrilaterals()
    {
        for (int32_t q = 0; q < lineCount_ + 3; ++q)
        {
            const SupportLine& line = lines_[std::min(q, lineCount_ - 1)]; // padding for the last four
            lineCosine_[q] = line.cosine, lineSine_[q] = line.sine, lineSupport_[q] = line.support;
        }
        TryBoxes();
    }

    // Edge a to b of a polygon given by positions below the count in cyclic order, b unwrapped
    // past a: whether the enumeration allows it, and its cap.
    bool EdgeAllowed(int32_t a, int32_t b) const
    {
        return a < lineCount_ ? caps_.InWindow(a, b) : caps_.InWindow(a - lineCount_, b - lineCount_);
    }
    float EdgeCap(int32_t a, int32_t b) const
    {
        return a < lineCount_ ? caps_.Get(a, b) : caps_.Get(a - lineCount_, b - lineCount_);
    }

    // From the box start, moves one line at a time to the line near it (within kReach
    // positions, between its neighbours) that least sums its two caps while that lowers the
    // sum, then tries the polygon it ends at when the search forms it, else the box. The caps
    // make up the area, so this is most often close to the best polygon: one good polygon
    // tried first costs less than trying several boxes. A polygon tried early only lowers the
    // ceiling sooner: the result stays the least score, the first in enumeration order among
    // equals.
    void TryLoweredBox(const int32_t* start)
    {
        constexpr int32_t kReach = 2; // farther moves cost more than the earlier ceiling saves
        int32_t n = lineCount_;
        int32_t q[4] = {start[0], start[1], start[2], start[3]};
        bool moved = false;
        for (int32_t pass = 0, still = 0; still < 4 && pass < 16; ++pass)
        {
            int32_t m = pass & 3;
            int32_t a = q[(m + 3) & 3], c = q[m], b = q[(m + 1) & 3];
            if (c < a)
                c += n;
            if (b < c)
                b += n;
            float least = EdgeCap(a, c) + EdgeCap(c, b);
            int32_t at = c;
            for (int32_t x = std::max(a + 1, c - kReach), end = std::min(b, c + kReach + 1); x < end; ++x)
            {
                if (!EdgeAllowed(a, x) || !EdgeAllowed(x, b))
                    continue;
                float sum = EdgeCap(a, x) + EdgeCap(x, b);
                if (sum < least)
                    least = sum, at = x;
            }
            if (at == c)
                ++still;
            else
            {
                still = 1;
                moved = true;
                q[m] = at >= n ? at - n : at;
            }
        }
        if (moved)
        {
            int32_t r = 0;
            for (int32_t m = 1; m < 4; ++m)
                if (q[m] < q[r])
                    r = m;
            for (int32_t m = 0; m < 4; ++m)
                pick_[m] = q[(r + m) & 3];
            if (PickEnumerated())
            {
                EvaluatePick();
                return;
            }
        }
        std::copy(start, start + 4, pick_);
        EvaluatePick();
    }

    // Whether the quadrilateral of pick_ is one that the search forms: the first line among
    // those Run starts from, every edge in its window, the third line where the first one's
    // turns allow it (as in PrepareStart).
    bool PickEnumerated() const
    {
        int32_t f = pick_[0], code = codes_[f];
        if (code > shape_.turnMax)
            return false;
        for (int32_t m = 0; m < 4; ++m)
            if (!caps_.InWindow(pick_[m], m < 3 ? pick_[m + 1] : f + lineCount_))
                return false;
        int32_t kLo = std::max(FirstAtLeast(code + lowOffset_[1]), f + 1);
        int32_t kHi = firstAtLeast_[((code + highOffset_[1]) >> codeShift_) + 1] - 1;
        return pick_[2] >= kLo && pick_[2] <= kHi;
    }

    // The rectangles of four candidate lines a quarter turn apart, at every rotation the list
    // has: the one with the least caps is close to the best for most glyphs (round ones
    // included), so trying it, lowered further, first lets the bounds prune from the start.
    void TryBoxes()
    {
        int32_t box[4], least[4];
        float leastCaps = kInfinity;
        for (int32_t rotation = 0; rotation < kFullTurn / 4; rotation += 1 << codeShift_)
        {
            int32_t m = 0;
            for (; m < 4; ++m)
            {
                int32_t code = rotation + m * kFullTurn / 4;
                int32_t q = FirstAtLeast(code);
                if (q >= lineCount_ || codes_[q] != code)
                    break;
                box[m] = q;
            }
            if (m < 4)
                continue;
            float caps = 0.0f;
            for (m = 0; m < 4; ++m)
            {
                int32_t b = m < 3 ? box[m + 1] : box[0] + lineCount_;
                if (!caps_.InWindow(box[m], b))
                    break;
                caps += caps_.Get(box[m], b);
            }
            if (m == 4 && caps < leastCaps)
                leastCaps = caps, std::copy(box, box + 4, least);
        }
        if (leastCaps == kInfinity)
            return;
        TryLoweredBox(least);
    }

    // Evaluate for the quadrilateral of pick_, its first three corners worked out here.
    void EvaluatePick()
    {
        for (int32_t m = 0; m < 3; ++m)
            vertices_[m] = IntersectLines(lines_[pick_[m]], lines_[pick_[m + 1]]);
        Evaluate();
    }

    // The corners of the current first and third lines with the four last lines from
    // position lastLo + g on, by IntersectLines' arithmetic: vertex 2 (third and last line) and
    // vertex 3 (last and first line), and of the side between them the cross product and the
    // squared length. They do not depend on the second line.
    void PrepareLastLines(int32_t lastLo, int32_t g)
    {
        const SupportLine& f = lines_[pick_[0]];
        const SupportLine& k = lines_[pick_[2]];
        const __m128 fc = _mm_set1_ps(f.cosine), fs = _mm_set1_ps(f.sine), fd = _mm_set1_ps(f.support);
        const __m128 kc = _mm_set1_ps(k.cosine), ks = _mm_set1_ps(k.sine), kd = _mm_set1_ps(k.support);
        __m128 c = _mm_loadu_ps(lineCosine_ + lastLo + g), sn = _mm_loadu_ps(lineSine_ + lastLo + g);
        __m128 d = _mm_loadu_ps(lineSupport_ + lastLo + g);
        __m128 det2 = _mm_sub_ps(_mm_mul_ps(kc, sn), _mm_mul_ps(ks, c));
        __m128 x2 = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(ks, d), _mm_mul_ps(kd, sn)), det2);
        __m128 y2 = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(kd, c), _mm_mul_ps(kc, d)), det2);
        __m128 det3 = _mm_sub_ps(_mm_mul_ps(c, fs), _mm_mul_ps(sn, fc));
        __m128 x3 = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(sn, fd), _mm_mul_ps(d, fs)), det3);
        __m128 y3 = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(d, fc), _mm_mul_ps(c, fd)), det3);
        _mm_store_ps(lastX2_ + g, x2), _mm_store_ps(lastY2_ + g, y2);
        _mm_store_ps(lastX3_ + g, x3), _mm_store_ps(lastY3_ + g, y3);
        _mm_store_ps(lastCross_ + g, Cross4(x2, y2, x3, y3));
        _mm_store_ps(lastSide_ + g, SquaredDist4(x2, y2, x3, y3));
    }

    static __m128 Cross4(__m128 ax, __m128 ay, __m128 bx, __m128 by)
    {
        return _mm_sub_ps(_mm_mul_ps(ax, by), _mm_mul_ps(bx, ay));
    }

    static __m128 SquaredDist4(__m128 ax, __m128 ay, __m128 bx, __m128 by)
    {
        __m128 dx = _mm_sub_ps(ax, bx), dy = _mm_sub_ps(ay, by);
        return _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
    }

    // Evaluate for the quadrilaterals of the current first three lines and each of the count
    // last lines from lastLo on, in order: the area, sides and diagonals of four at a time by
    // Evaluate's own arithmetic, operation for operation; each polygon then meets the best score
    // as it stands. Groups of four whose caps (after the opening ones) with the least diagonal
    // term all exceed the ceiling are skipped; the corners of the others come from
    // PrepareLastLines, once per third line.
    void EvaluateLastLines(int32_t lastLo, int32_t count, float opening, float capsFloor, double diagonalTerm,
        uint32_t& preparedGroups)
    {
        const Point2 v0 = vertices_[0], v1 = vertices_[1];
        uint64_t keep = caps_.KeepThrough(pick_[2], pick_[0] + lineCount_, lastLo, count, opening, diagonalTerm, capCeiling_);
        if (keep == 0)
            return;
        auto prepare = [&](int32_t g) {
            if (!(preparedGroups >> (g >> 2) & 1))
                PrepareLastLines(lastLo, g);
            preparedGroups |= 1u << (g >> 2);
        };
        int32_t firstKept = __builtin_ctzll(keep), lastKept = 63 - __builtin_clzll(keep);
        prepare(firstKept & ~3);
        prepare(lastKept & ~3);
        if (weight_ > 0.0f)
        {
            // As the last line turns on, vertex 2 moves forward along the third line and vertex
            // 3 along the first, so the vertices of the kept last lines lie on the segments
            // between those of the first and last kept ones, and each diagonal is at least as
            // long as the distance from its other end to its segment, less what rounding may
            // move the vertices: at most a few units of 2^-24 of coordinates that stay within a
            // few times the extent of G. The caps are at least capsFloor, so when both distances
            // exceed reach the diagonal term alone exceeds the room the ceiling leaves.
            double reach = ((capCeiling_ - capsFloor) / weight_ + 1e-4 * caps_.Extent()) * (1.0 + 2e-5);
            double squaredReach = reach * reach;
            // Squared, and times the segment's squared length: no division or square root.
            auto beyond = [squaredReach](const Point2& p, float ax, float ay, float bx, float by) {
                double ux = double(bx) - ax, uy = double(by) - ay, vx = double(p.x) - ax, vy = double(p.y) - ay;
                double along = ux * vx + uy * vy, squaredLength = ux * ux + uy * uy, squared = vx * vx + vy * vy;
                if (along <= 0.0)
                    return squared > squaredReach;
                if (along >= squaredLength)
                    return (double(p.x) - bx) * (double(p.x) - bx) + (double(p.y) - by) * (double(p.y) - by) > squaredReach;
                return squared * squaredLength - along * along > squaredReach * squaredLength;
            };
            if (reach < 0.0 ||
                (beyond(v0, lastX2_[firstKept], lastY2_[firstKept], lastX2_[lastKept], lastY2_[lastKept]) &&
                    beyond(v1, lastX3_[firstKept], lastY3_[firstKept], lastX3_[lastKept], lastY3_[lastKept])))
                return;
        }
        const __m128 x0 = _mm_set1_ps(v0.x), y0 = _mm_set1_ps(v0.y), x1 = _mm_set1_ps(v1.x), y1 = _mm_set1_ps(v1.y);
        const __m128 cross01 = _mm_add_ps(_mm_setzero_ps(), Cross4(x0, y0, x1, y1));
        const __m128 side01 = SquaredDist4(x0, y0, x1, y1);
        for (; keep != 0; keep &= ~(uint64_t(15) << (__builtin_ctzll(keep) & ~3)))
        {
            int32_t g = __builtin_ctzll(keep) & ~3;
            prepare(g);
            __m128 x2 = _mm_load_ps(lastX2_ + g), y2 = _mm_load_ps(lastY2_ + g);
            __m128 x3 = _mm_load_ps(lastX3_ + g), y3 = _mm_load_ps(lastY3_ + g);
            __m128 shoelace = _mm_add_ps(cross01, Cross4(x1, y1, x2, y2));
            shoelace = _mm_add_ps(shoelace, _mm_load_ps(lastCross_ + g));
            shoelace = _mm_add_ps(shoelace, Cross4(x3, y3, x0, y0));
            alignas(16) float area[4], side[4][4], d02[4], d13[4];
            __m128 area4 = _mm_mul_ps(_mm_set1_ps(0.5f), shoelace);
            __m128 side4[4] = {side01, SquaredDist4(x1, y1, x2, y2), _mm_load_ps(lastSide_ + g), SquaredDist4(x3, y3, x0, y0)};
            __m128 d02v = Sqrt4(SquaredDist4(x0, y0, x2, y2)), d13v = Sqrt4(SquaredDist4(x1, y1, x3, y3));
            // The polygons that may pass the tests below against the best score as it stands
            // (which only falls), by the same float operations: the rest are not looked at.
            const __m128 best4 = _mm_set1_ps(*bestScore_);
            __m128 shortest4 = _mm_mul_ps(area4, _mm_set1_ps(shape_.sideFactor));
            shortest4 = _mm_mul_ps(shortest4, shortest4);
            __m128 longer = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(side4[0], shortest4), _mm_cmpgt_ps(side4[1], shortest4)),
                _mm_and_ps(_mm_cmpgt_ps(side4[2], shortest4), _mm_cmpgt_ps(side4[3], shortest4)));
            __m128 firstShorter = _mm_cmpge_ps(d13v, d02v);
            __m128 diagonals4 = _mm_or_ps(_mm_and_ps(firstShorter, d02v), _mm_andnot_ps(firstShorter, d13v));
            __m128 score4 = _mm_add_ps(area4, _mm_mul_ps(_mm_set1_ps(weight_), diagonals4));
            int open = _mm_movemask_ps(_mm_and_ps(_mm_and_ps(_mm_cmpnlt_ps(best4, area4), longer), _mm_cmpnlt_ps(best4, score4)));
            open &= (1 << std::min(4, count - g)) - 1;
            if (open == 0)
                continue;
            _mm_store_ps(area, area4);
            for (int32_t m = 0; m < 4; ++m)
                _mm_store_ps(side[m], side4[m]);
            _mm_store_ps(d02, d02v);
            _mm_store_ps(d13, d13v);
            for (; open != 0; open &= open - 1)
            {
                int32_t i = __builtin_ctz(unsigned(open));
                pick_[3] = lastLo + g + i;
                float best = *bestScore_;
                if (!(best > area[i] || (best == area[i] && EqualWins())))
                    continue;
                float shortest = area[i] * shape_.sideFactor;
                shortest *= shortest;
                if (!(side[0][i] > shortest && side[1][i] > shortest && side[2][i] > shortest && side[3][i] > shortest))
                    continue;
                float diagonals = d13[i] >= d02[i] ? d02[i] : d13[i];
                float score = area[i] + weight_ * diagonals;
                if (!(best > score || (best == score && EqualWins())))
                    continue;
                vertices_[2] = Point2(lastX2_[g + i], lastY2_[g + i]);
                vertices_[3] = Point2(lastX3_[g + i], lastY3_[g + i]);
                Accept(score, uint16_t(d13[i] >= d02[i] ? 1 : 2));
            }
        }
    }

    // Whether an equal score displaces the best: the earlier polygon in lexicographic order
    // wins among this search's own, and this search wins over the one the best came from when
    // acceptEqual says so.
    bool EqualWins() const
    {
        if (!found_)
            return acceptEqual_;
        return std::lexicographical_compare(pick_, pick_ + shape_.edgeCount, bestPick_, bestPick_ + shape_.edgeCount);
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
        float best = *bestScore_;
        if (!(best > area || (best == area && EqualWins())))
            return;
        float shortest = area * shape_.sideFactor;
        shortest *= shortest;
        for (int32_t m = 0; m < n; ++m)
            if (!(SquaredDist(v[m], v[m + 1 < n ? m + 1 : 0]) > shortest))
                return;
        float diagonals;
        uint16_t row = shape_.diagonalRule(v, &diagonals);
        float score = area + weight_ * diagonals;
        if (!(best > score || (best == score && EqualWins())))
            return;
        Accept(score, row);
    }

    // The polygon of pick_ and vertices_ becomes the best with this score and row.
    void Accept(float score, uint16_t row)
    {
        int32_t n = shape_.edgeCount;
        *bestScore_ = score;
        UpdateCeiling();
        std::copy(vertices_, vertices_ + n, out_);
        std::copy(pick_, pick_ + n, bestPick_);
        found_ = true;
        result_ = uint16_t(n | row << 8);
    }

    const SearchShape& shape_;
    int32_t lineCount_;
    const SupportLine* lines_;
    const uint8_t* codes_;
    float weight_;
    Point2* out_;
    float* bestScore_;
    bool acceptEqual_;
    bool found_ = false;
    uint16_t result_ = 0;
    int32_t pick_[kMaxEdges];
    int32_t bestPick_[kMaxEdges];
    Point2 vertices_[kMaxEdges]; // vertex m: corner of the lines of edges m and m + 1
    // The lines' components (quadrilaterals only), three more at the end for four at a time.
    alignas(16) float lineCosine_[kDirectionCount + 3], lineSine_[kDirectionCount + 3], lineSupport_[kDirectionCount + 3];
    // PrepareLastLines' corners and sides, by last line from the window's start; the windows
    // hold at most kMaxReach lines, in whole groups of four.
    static_assert(kMaxReach % 4 == 0 && kMaxReach / 4 <= 32);
    alignas(16) float lastX2_[kMaxReach], lastY2_[kMaxReach], lastX3_[kMaxReach], lastY3_[kMaxReach];
    alignas(16) float lastCross_[kMaxReach], lastSide_[kMaxReach];
    float least_[kMaxEdges - 1][kDirectionCount];
    int32_t codeShift_ = 0;
    int32_t firstAtLeast_[2 * kFullTurn + 4]; // 2 turns and 3 more written by IndexCodes
    double diagonalFloor_ = 0.0;
    double capCeiling_ = 0.0; // caps plus diagonal term above this are excluded
    int32_t first_ = 0;
    float closingLeast_ = 0.0f; // the least cap of a closing edge of the current first line
    int32_t feasibleFirst_[kMaxEdges - 1];
    int32_t feasibleLast_[kMaxEdges - 1];
    int32_t lowOffset_[kMaxEdges - 1], highOffset_[kMaxEdges - 1];
    CapTable caps_;
};

uint16_t RunSearch(const SearchShape& shape, int32_t lineCount, const SupportLine* lines,
    const uint8_t* codes, float diagonalWeight, Point2* vertices, float* bestScore, bool acceptEqual = false)
{
    PolygonSearch search(shape, lineCount, lines, codes, diagonalWeight, vertices, bestScore, acceptEqual);
    return search.Run();
}

// A convex polygon of start points of the outline, for the curves that cannot set a support:
// each point of a curve is a weighted mean of its three points, so when all three lie deep
// inside the polygon (by far more than the float rounding of projections), every value the
// support rule computes for the curve stays below the polygon's own corners in every
// direction, and the supports come out the same without it.
class InnerPolygon
{
public:
    // False when the outline gives no such polygon (or has non-finite points).
    bool Init(int32_t glyphCount, const int32_t* curveCounts, const QuadraticBezier2* const* curveLists)
    {
        // The start points extreme along x, x + y, y, y - x and their opposites: corners of
        // the outline's hull in counter-clockwise order. Four axes to a vector, each value
        // taken as axis . p0 in float; the first curve wins ties. A value along an opposite
        // axis is the negated value, bit for bit, so the opposite extremes are the least values.
        const __m128 axisX = _mm_setr_ps(1, 1, 0, -1), axisY = _mm_setr_ps(0, 1, 1, 1);
        __m128 high = _mm_set1_ps(-kInfinity), low = _mm_set1_ps(kInfinity);
        __m128 which[2] = {_mm_setzero_ps(), _mm_setzero_ps()}; // the winning curves' indices, as bits
        const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        __m128 largest4 = _mm_setzero_ps(), unordered = _mm_setzero_ps();
        int32_t index = 0;
        for (int32_t g = 0; g < glyphCount; ++g)
        {
            for (int32_t i = 0; i < curveCounts[g]; ++i, ++index)
            {
                const QuadraticBezier2& c = curveLists[g][i];
                __m128 first = _mm_and_ps(_mm_loadu_ps(&c.p0.x), absMask);
                __m128 last = _mm_and_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&c.p2.x)), absMask);
                largest4 = _mm_max_ps(largest4, _mm_max_ps(first, last));
                unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(first, last));
                __m128 value = _mm_add_ps(_mm_mul_ps(axisX, _mm_set1_ps(c.p0.x)), _mm_mul_ps(axisY, _mm_set1_ps(c.p0.y)));
                __m128 up = _mm_cmpgt_ps(value, high), down = _mm_cmplt_ps(value, low);
                const __m128 tag = _mm_castsi128_ps(_mm_set1_epi32(index));
                high = _mm_max_ps(value, high);
                low = _mm_min_ps(value, low);
                which[0] = _mm_or_ps(_mm_and_ps(up, tag), _mm_andnot_ps(up, which[0]));
                which[1] = _mm_or_ps(_mm_and_ps(down, tag), _mm_andnot_ps(down, which[1]));
            }
        }
        // Without NaN coordinates the largest is the same whichever way the maxima are taken;
        // with them, the curve by curve rule decides which values count.
        float largest = 0.0f;
        if (_mm_movemask_ps(unordered) == 0)
        {
            largest4 = _mm_max_ps(largest4, _mm_movehl_ps(largest4, largest4));
            largest = _mm_cvtss_f32(_mm_max_ss(largest4, _mm_shuffle_ps(largest4, largest4, 1)));
        }
        else
        {
            largest = LargestCoordinate(glyphCount, curveCounts, curveLists);
        }
        largest_ = largest;
        // A curve that sets one extreme (all values NaN or none) sets all eight.
        if (!std::isfinite(largest) || !(_mm_cvtss_f32(high) > -kInfinity))
            return false;
        alignas(16) int32_t winner[kCorners];
        _mm_store_si128(reinterpret_cast<__m128i*>(winner), _mm_castps_si128(which[0]));
        _mm_store_si128(reinterpret_cast<__m128i*>(winner + 4), _mm_castps_si128(which[1]));
        Point2 corner[kCorners];
        for (int32_t k = 0; k < kCorners; ++k)
        {
            int32_t g = 0, i = winner[k];
            while (i >= curveCounts[g])
                i -= curveCounts[g++];
            corner[k] = curveLists[g][i].p0;
        }
        std::copy(corner, corner + kCorners, corner_);
        // Each edge's inward unit normal and offset: n . q - offset is q's depth behind it,
        // less the margin. The depths are taken in float, whose rounding (a few units of 2^-24
        // of the largest coordinate) the margin dwarfs. Edges of no length stand in front of
        // every point.
        float margin = 1e-4f * largest;
        int32_t edgeCount = 0;
        for (int32_t k = 0; k < kCorners; ++k)
        {
            const Point2& u = corner[k];
            const Point2& w = corner[(k + 1) % kCorners];
            double dx = double(w.x) - u.x, dy = double(w.y) - u.y;
            double length = std::sqrt(dx * dx + dy * dy);
            nx_[k] = length > 0.0 ? float(-dy / length) : 0.0f;
            ny_[k] = length > 0.0 ? float(dx / length) : 0.0f;
            offset_[k] = length > 0.0 ? nx_[k] * u.x + ny_[k] * u.y + margin : -kInfinity;
            edgeCount += length > 0.0;
        }
        return edgeCount >= 3;
    }

    // The largest coordinate of the curves' points (also when Init fails).
    float Largest() const { return largest_; }
    static constexpr int32_t kCorners = 8;
    const Point2& Corner(int32_t k) const { return corner_[k]; }

    // True when the curve's three points are all deep inside.
    bool Holds(const QuadraticBezier2& c) const { return Deep(c.p1) && Deep(c.p0) && Deep(c.p2); }

private:
    bool Deep(const Point2& q) const
    {
        const __m128 x = _mm_set1_ps(q.x), y = _mm_set1_ps(q.y);
        __m128 front = _mm_cmpgt_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(nx_), x), _mm_mul_ps(_mm_load_ps(ny_), y)),
            _mm_load_ps(offset_));
        __m128 back = _mm_cmpgt_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(nx_ + 4), x), _mm_mul_ps(_mm_load_ps(ny_ + 4), y)),
            _mm_load_ps(offset_ + 4));
        return _mm_movemask_ps(_mm_and_ps(front, back)) == 15;
    }

    alignas(16) float nx_[8], ny_[8], offset_[8];
    float largest_ = 0.0f;
    Point2 corner_[kCorners];
};

// The support directions as columns for four-at-a-time work: line k of the list of every line at
// [k + 1] and of the list of every second line at [k / 2 + 1], each list's last line also at [0]
// so that line k - 1 sits right before line k. Line e has direction table entry 2e.
struct DirectionColumns
{
    alignas(16) float cosine[kDirectionCount + 4], sine[kDirectionCount + 4];
    alignas(16) float coarseCosine[kDirectionCount / 2 + 4], coarseSine[kDirectionCount / 2 + 4];
};

const DirectionColumns& Directions()
{
    static const DirectionColumns columns = [] {
        DirectionColumns c{};
        for (int32_t k = -1; k < kDirectionCount; ++k)
        {
            int32_t line = k < 0 ? kDirectionCount - 1 : k;
            c.cosine[k + 1] = supportDirectionTable[2 * line][0];
            c.sine[k + 1] = supportDirectionTable[2 * line][1];
            if (line % 2 == 0 || k < 0)
            {
                int32_t at = k < 0 ? 0 : k / 2 + 1;
                c.coarseCosine[at] = supportDirectionTable[2 * (line & ~1)][0];
                c.coarseSine[at] = supportDirectionTable[2 * (line & ~1)][1];
            }
        }
        return c;
    }();
    return columns;
}

// The supports of the 128 directions over every curve, as a column in the layout of
// DirectionColumns: line e + 64 has the direction opposite line e, and each support is the
// smallest -(n . p) over the end points and the interior extremum of every curve. Returns the
// curves' largest coordinate.
float CalcSupportLines(int32_t glyphCount, const int32_t* curveCounts,
    const QuadraticBezier2* const* curveLists, float support[kDirectionCount + 4])
{
    constexpr int32_t kHalf = kDirectionCount / 2;
    const float* cosine = Directions().cosine + 1;
    const float* sine = Directions().sine + 1;
    alignas(16) float low[kHalf], high[kHalf];
    std::fill(low, low + kHalf, kInfinity);
    std::fill(high, high + kHalf, -kInfinity);
    // Four directions at a time; each step is the scalar rule below, operation for operation.
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 smallest = _mm_set1_ps(kFloatMin);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    InnerPolygon inner;
    bool cull = inner.Init(glyphCount, curveCounts, curveLists);
    // Curves whose values all stay clearly inside those of the inner polygon's corners (start
    // points of curves, taken by the same rule below) change no support: the corners' curves
    // reach at least as far. The margin is far above the float rounding of a weighted mean of
    // projections, which are at most sqrt(2) times the largest coordinate. Without the inner
    // polygon the bounds stay infinite and nothing is skipped.
    // Corner k is extreme along the axis at k pi/4 and the corners run counter-clockwise, so
    // between two neighbouring axes the corners reach farthest at one of those two axes' own
    // corners: the bounds take those two. (Any corner gives a valid bound; taking fewer only
    // skips less.) Direction e lies between axes e / 16 and e / 16 + 1, its opposite between
    // the axes four further on.
    alignas(16) float skipLow[kHalf], skipHigh[kHalf];
    std::fill(skipLow, skipLow + kHalf, kInfinity);
    std::fill(skipHigh, skipHigh + kHalf, -kInfinity);
    const __m128 margin = _mm_set1_ps(1e-4f * inner.Largest());
    for (int32_t e = 0; cull && e < kHalf; e += 4)
    {
        const __m128 cs = _mm_loadu_ps(cosine + e), sn = _mm_loadu_ps(sine + e);
        auto value = [&](int32_t k) {
            const Point2& q = inner.Corner(k % InnerPolygon::kCorners);
            return _mm_add_ps(_mm_mul_ps(cs, _mm_set1_ps(q.x)), _mm_mul_ps(sn, _mm_set1_ps(q.y)));
        };
        int32_t k = e / 16;
        _mm_store_ps(skipHigh + e, _mm_sub_ps(_mm_max_ps(value(k), value(k + 1)), margin));
        _mm_store_ps(skipLow + e, _mm_add_ps(_mm_min_ps(value(k + 4), value(k + 5)), margin));
    }
    for (int32_t g = 0; g < glyphCount; ++g)
    {
        for (int32_t i = 0; i < curveCounts[g]; ++i)
        {
            const QuadraticBezier2& c = curveLists[g][i];
            if (cull && inner.Holds(c))
                continue;
            const __m128 x0 = _mm_set1_ps(c.p0.x), y0 = _mm_set1_ps(c.p0.y);
            const __m128 x2 = _mm_set1_ps(c.p2.x), y2 = _mm_set1_ps(c.p2.y);
            // The rule for four directions.
            auto apply = [&](int32_t e, __m128 h0, __m128 h1, __m128 h2) {
                // Interior extremum of h(t) = (1-t)^2 h0 + 2t(1-t) h1 + t^2 h2 at t = (h0 - h1) / a.
                __m128 a = _mm_add_ps(_mm_sub_ps(h0, _mm_mul_ps(two, h1)), h2);
                __m128 t = _mm_div_ps(_mm_sub_ps(h0, h1), a);
                __m128 inside = _mm_and_ps(_mm_cmpgt_ps(_mm_and_ps(a, absMask), smallest),
                    _mm_and_ps(_mm_cmpgt_ps(t, zero), _mm_cmplt_ps(t, one)));
                __m128 u = _mm_sub_ps(one, t);
                __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(u, u), h0),
                                          _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(two, t), u), h1)),
                    _mm_mul_ps(_mm_mul_ps(t, t), h2));
                __m128 lo = _mm_min_ps(h2, h0);
                __m128 hi = _mm_max_ps(h2, h0);
                lo = _mm_or_ps(_mm_and_ps(inside, _mm_min_ps(v, lo)), _mm_andnot_ps(inside, lo));
                hi = _mm_or_ps(_mm_and_ps(inside, _mm_max_ps(v, hi)), _mm_andnot_ps(inside, hi));
                _mm_storeu_ps(low + e, _mm_min_ps(lo, _mm_loadu_ps(low + e)));
                _mm_storeu_ps(high + e, _mm_max_ps(hi, _mm_loadu_ps(high + e)));
            };
            // Every value the rule takes is a weighted mean of h0, h1 and h2 up to a few units
            // of rounding of their size: when all three stay within the skip bounds, the curve
            // changes none of the four directions. A straight curve's control point is its end
            // point, bit for bit, so the two share one value.
            if (std::memcmp(&c.p1, &c.p2, sizeof(Point2)) == 0)
            {
                for (int32_t e = 0; e < kHalf; e += 4)
                {
                    __m128 cs = _mm_loadu_ps(cosine + e), sn = _mm_loadu_ps(sine + e);
                    __m128 h0 = _mm_add_ps(_mm_mul_ps(cs, x0), _mm_mul_ps(sn, y0));
                    __m128 h2 = _mm_add_ps(_mm_mul_ps(cs, x2), _mm_mul_ps(sn, y2));
                    __m128 within = _mm_and_ps(_mm_cmplt_ps(_mm_max_ps(h0, h2), _mm_loadu_ps(skipHigh + e)),
                        _mm_cmpgt_ps(_mm_min_ps(h0, h2), _mm_loadu_ps(skipLow + e)));
                    if (_mm_movemask_ps(within) != 15)
                        apply(e, h0, h2, h2);
                }
                continue;
            }
            const __m128 x1 = _mm_set1_ps(c.p1.x), y1 = _mm_set1_ps(c.p1.y);
            for (int32_t e = 0; e < kHalf; e += 4)
            {
                __m128 cs = _mm_loadu_ps(cosine + e), sn = _mm_loadu_ps(sine + e);
                __m128 h0 = _mm_add_ps(_mm_mul_ps(cs, x0), _mm_mul_ps(sn, y0));
                __m128 h1 = _mm_add_ps(_mm_mul_ps(cs, x1), _mm_mul_ps(sn, y1));
                __m128 h2 = _mm_add_ps(_mm_mul_ps(cs, x2), _mm_mul_ps(sn, y2));
                __m128 within = _mm_and_ps(_mm_cmplt_ps(_mm_max_ps(_mm_max_ps(h0, h1), h2), _mm_loadu_ps(skipHigh + e)),
                    _mm_cmpgt_ps(_mm_min_ps(_mm_min_ps(h0, h1), h2), _mm_loadu_ps(skipLow + e)));
                if (_mm_movemask_ps(within) != 15)
                    apply(e, h0, h1, h2);
            }
        }
    }
    const __m128 signMask = _mm_castsi128_ps(_mm_set1_epi32(int32_t(0x80000000u)));
    for (int32_t e = 0; e < kHalf; e += 4)
    {
        _mm_storeu_ps(support + 1 + e, _mm_xor_ps(_mm_load_ps(high + e), signMask));
        _mm_storeu_ps(support + 1 + kHalf + e, _mm_load_ps(low + e));
    }
    support[0] = support[kDirectionCount];
    return inner.Largest();
}

// Candidate lines: those whose edge between the corners with the previous and the next line
// of the list (every line, or every second one) is longer than 1e-3. The support column is in
// the layout of DirectionColumns. The candidates of every line go to columns, those of every
// second line to candidates (the step is fixed at compile time: the loop that writes them out
// runs for each candidate).
struct LineColumns
{
    alignas(16) float cosine[kDirectionCount + 4], sine[kDirectionCount + 4], support[kDirectionCount + 4];
};

template <int32_t step>
int32_t SelectCandidates(const float fineSupport[kDirectionCount + 4], SupportLine* candidates,
    uint8_t* codes, LineColumns* columns)
{
    static_assert(step == 1 || step == 2);
    int32_t count = kDirectionCount / step;
    const DirectionColumns& directions = Directions();
    const float* cosine = step == 1 ? directions.cosine : directions.coarseCosine;
    const float* sine = step == 1 ? directions.sine : directions.coarseSine;
    const float* support = fineSupport;
    alignas(16) float coarseSupport[kDirectionCount / 2 + 4];
    if constexpr (step != 1)
    {
        for (int32_t k = 0; k < count; k += 4)
            _mm_storeu_ps(coarseSupport + 1 + k,
                _mm_shuffle_ps(_mm_loadu_ps(fineSupport + 1 + 2 * k), _mm_loadu_ps(fineSupport + 5 + 2 * k), _MM_SHUFFLE(2, 0, 2, 0)));
        coarseSupport[0] = coarseSupport[count];
        support = coarseSupport;
    }
    // Corner k of lines k - 1 and k, four at a time by the rule of IntersectLines.
    alignas(16) float cornerX[kDirectionCount + 4], cornerY[kDirectionCount + 4];
    for (int32_t k = 0; k < count; k += 4)
    {
        __m128 ac = _mm_loadu_ps(cosine + k), as = _mm_loadu_ps(sine + k), ad = _mm_loadu_ps(support + k);
        __m128 bc = _mm_loadu_ps(cosine + k + 1), bs = _mm_loadu_ps(sine + k + 1), bd = _mm_loadu_ps(support + k + 1);
        __m128 det = _mm_sub_ps(_mm_mul_ps(ac, bs), _mm_mul_ps(as, bc));
        _mm_store_ps(cornerX + k, _mm_div_ps(_mm_sub_ps(_mm_mul_ps(as, bd), _mm_mul_ps(ad, bs)), det));
        _mm_store_ps(cornerY + k, _mm_div_ps(_mm_sub_ps(_mm_mul_ps(ad, bc), _mm_mul_ps(ac, bd)), det));
    }
    cornerX[count] = cornerX[0];
    cornerY[count] = cornerY[0];
    int32_t candidateCount = 0;
    for (int32_t k = 0; k < count; k += 4)
    {
        __m128 dx = _mm_sub_ps(_mm_loadu_ps(cornerX + k + 1), _mm_load_ps(cornerX + k));
        __m128 dy = _mm_sub_ps(_mm_loadu_ps(cornerY + k + 1), _mm_load_ps(cornerY + k));
        __m128 squared = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        for (int mask = _mm_movemask_ps(_mm_cmpgt_ps(squared, _mm_set1_ps(1e-6f))); mask != 0; mask &= mask - 1)
        {
            int32_t i = k + 1 + __builtin_ctz(unsigned(mask));
            codes[candidateCount] = uint8_t(2 * (i - 1) * step);
            if constexpr (step == 1)
            {
                columns->cosine[candidateCount] = cosine[i];
                columns->sine[candidateCount] = sine[i];
                columns->support[candidateCount] = support[i];
            }
            else
            {
                candidates[candidateCount] = {cosine[i], sine[i], support[i]};
            }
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

// Largest value over a curve of a projection whose values at the curve's points are a, b and
// d, in double precision: end points and the interior extremum.
double MaxProjection(double a, double b, double d)
{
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
// largest: the curves' largest coordinate, the scale of the float prefilter's rounding.
bool StoreContainingPolygon(int32_t n, const Point2* polygon, int32_t glyphCount,
    const int32_t* curveCounts, const QuadraticBezier2* const* curveLists, double largest, Half* out)
{
    constexpr int32_t kAttempts = 8;
    // Neighbour indices round the polygon, without a division each time.
    int32_t next[6], previous[6];
    for (int32_t i = 0; i < n; ++i)
    {
        next[i] = i + 1 < n ? i + 1 : 0;
        previous[i] = i > 0 ? i - 1 : n - 1;
    }
    double nx[6], ny[6], offset[6];
    PointD corner[6];
    double extent = 0.0;
    for (int32_t i = 0; i < n; ++i)
    {
        const Point2& a = polygon[i];
        const Point2& b = polygon[next[i]];
        double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        double length = std::sqrt(dx * dx + dy * dy);
        nx[i] = dy / length;
        ny[i] = -dx / length;
        offset[i] = nx[i] * a.x + ny[i] * a.y;
        corner[i] = {a.x, a.y};
        extent = std::max(extent, std::max(std::fabs(double(a.x)), std::fabs(double(a.y))));
    }
    // The spacing of half floats around the polygon's largest coordinate: 2^(e - 11) for
    // extent = m 2^e, 1/2 <= m < 1 (e = 0 for zero and infinity). The extent is zero, infinite
    // or a normal double (the magnitude of a float), so its exponent field gives e directly.
    uint64_t extentBits = 0;
    std::memcpy(&extentBits, &extent, sizeof extentBits);
    int32_t field = int32_t(extentBits >> 52);
    int32_t exponent = field == 0 || field == 0x7FF ? 0 : field - 1022;
    uint64_t stepBits = uint64_t(exponent - 11 + 1023) << 52;
    double step = 0.0;
    std::memcpy(&step, &stepBits, sizeof step);
    for (int32_t attempt = 0; attempt < kAttempts; ++attempt)
    {
        // Four coordinates at a time (out has room for six corners).
        float rounded[12] = {};
        for (int32_t i = 0; i < n; ++i)
        {
            rounded[2 * i] = float(corner[i].x);
            rounded[2 * i + 1] = float(corner[i].y);
        }
        for (int32_t j = 0; j < 2 * n; j += 4)
            FloatsToHalves(out + j, rounded[j], rounded[j + 1], rounded[j + 2], rounded[j + 3]);
        Point2 h[6];
        for (int32_t i = 0; i < n; ++i)
        {
            h[i] = Point2(HalfToFloat(out[2 * i]), HalfToFloat(out[2 * i + 1]));
            if (!std::isfinite(h[i].x) || !std::isfinite(h[i].y))
                return false;
        }
        double twiceArea = 0.0;
        for (int32_t i = 0; i < n; ++i)
        {
            const Point2& a = h[i];
            const Point2& b = h[next[i]];
            const Point2& c = h[next[next[i]]];
            if (Orientation(a, b, c) < 0)
                return false;
            twiceArea += double(a.x) * b.y - double(b.x) * a.y;
        }
        if (!(twiceArea > 0.0))
            return false;
        // Each edge's outward normal m (not of unit length), the limit m . q <= limit of its
        // inside, and the largest excess of a curve over it.
        double mx[6], my[6], limit[6], length[6], excess[6];
        // The same in float, four edges to a vector, with the limit lowered by more than the
        // float rounding of the projections and the margin below: a curve whose points all
        // project below it in float passes the double test below too, and is skipped at once.
        alignas(16) float fx[8], fy[8], low[8];
        for (int32_t i = 0; i < 8; ++i)
        {
            fx[i] = 0.0f, fy[i] = 0.0f, low[i] = kInfinity;
        }
        for (int32_t i = 0; i < n; ++i)
        {
            const Point2& a = h[i];
            const Point2& b = h[next[i]];
            mx[i] = double(b.y) - a.y, my[i] = -(double(b.x) - a.x);
            length[i] = std::sqrt(mx[i] * mx[i] + my[i] * my[i]);
            limit[i] = mx[i] * a.x + my[i] * a.y;
            excess[i] = -std::numeric_limits<double>::infinity();
            if (!(length[i] > 0.0))
                continue; // a zero edge: its neighbours bound the polygon
            double scale = (std::fabs(mx[i]) + std::fabs(my[i])) * largest;
            fx[i] = float(mx[i]), fy[i] = float(my[i]);
            low[i] = float(limit[i] - 1e-6 * scale - 1e-6 * std::fabs(limit[i]));
        }
        int32_t edgeMask = (1 << n) - 1;
        const __m128 ex[2] = {_mm_load_ps(fx), _mm_load_ps(fx + 4)};
        const __m128 ey[2] = {_mm_load_ps(fy), _mm_load_ps(fy + 4)};
        const __m128 el[2] = {_mm_load_ps(low), _mm_load_ps(low + 4)};
        for (int32_t g = 0; g < glyphCount; ++g)
        {
            for (int32_t k = 0; k < curveCounts[g]; ++k)
            {
                const QuadraticBezier2& c = curveLists[g][k];
                const __m128 x0 = _mm_set1_ps(c.p0.x), y0 = _mm_set1_ps(c.p0.y);
                const __m128 x1 = _mm_set1_ps(c.p1.x), y1 = _mm_set1_ps(c.p1.y);
                const __m128 x2 = _mm_set1_ps(c.p2.x), y2 = _mm_set1_ps(c.p2.y);
                auto inside4 = [&](int32_t h) {
                    auto below = [&](__m128 x, __m128 y) {
                        return _mm_cmplt_ps(_mm_add_ps(_mm_mul_ps(ex[h], x), _mm_mul_ps(ey[h], y)), el[h]);
                    };
                    return _mm_movemask_ps(_mm_and_ps(_mm_and_ps(below(x0, y0), below(x1, y1)), below(x2, y2)));
                };
                int32_t inside = inside4(0);
                if (n > 4)
                    inside |= inside4(1) << 4;
                for (int32_t rest = edgeMask & ~inside; rest != 0; rest &= rest - 1)
                {
                    int32_t i = __builtin_ctz(unsigned(rest));
                    if (!(length[i] > 0.0))
                        continue;
                    double p0 = mx[i] * c.p0.x + my[i] * c.p0.y;
                    double p1 = mx[i] * c.p1.x + my[i] * c.p1.y;
                    double p2 = mx[i] * c.p2.x + my[i] * c.p2.y;
                    // The curve's projections are weighted means of these three, so a curve
                    // whose points all project clearly inside the edge cannot pass it; only
                    // an excess above zero is used.
                    double margin = 1e-9 * (std::fabs(p0) + std::fabs(p1) + std::fabs(p2));
                    if (p0 + margin < limit[i] && p1 + margin < limit[i] && p2 + margin < limit[i])
                        continue;
                    excess[i] = std::max(excess[i], MaxProjection(p0, p1, p2) - limit[i]);
                }
            }
        }
        bool contained = true;
        for (int32_t i = 0; i < n; ++i)
        {
            if (excess[i] > 0.0)
            {
                offset[i] += excess[i] / length[i] + step;
                contained = false;
            }
        }
        if (contained)
            return true;
        for (int32_t i = 0; i < n; ++i)
        {
            int32_t p = previous[i];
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

// The sum of four floats, in double.
double Sum(__m128 v)
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, v);
    return (double(lanes[0]) + lanes[1]) + (double(lanes[2]) + lanes[3]);
}

// The least of a column of floats and the first place that holds it, count when none does (a
// NaN); count is a multiple of 4.
float LeastOf(const float* values, int32_t count, int32_t* at)
{
    __m128 least = _mm_load_ps(values);
    for (int32_t k = 4; k < count; k += 4)
        least = _mm_min_ps(least, _mm_load_ps(values + k));
    least = _mm_min_ps(least, _mm_movehl_ps(least, least));
    float value = _mm_cvtss_f32(_mm_min_ss(least, _mm_shuffle_ps(least, least, 1)));
    *at = 0;
    while (*at < count && !(values[*at] == value))
        ++*at;
    return value;
}

// A centre for the ellipse of shape L = [1 0; shear thin] that lets it grow further than from
// the given one. With each line scaled by its width b = |L^T n| along the ellipse, the ellipse
// centre + t L u stays inside line k while t <= rho_k - m_k . centre, so the best centre solves
// a linear programme in the centre and t: a few steps of the simplex walk, each moving the
// centre away from the lines it touches (one, then two at once, then two of three) until
// another line stops it.
// The steps are taken in float with no care for rounding: the growth test decides t for
// wherever the centre ends. The columns hold lineCount lines and repeat line 0 after them.
void MoveCentre(int32_t lineCount, const LineColumns& lines, float shear, float thin, float& centreX, float& centreY)
{
    int32_t padded = (lineCount + 3) & ~3;
    alignas(16) float mx[kDirectionCount + 4], my[kDirectionCount + 4], rho[kDirectionCount + 4];
    alignas(16) float values[kDirectionCount + 4];
    const __m128 shear4 = _mm_set1_ps(shear), thin4 = _mm_set1_ps(thin), one = _mm_set1_ps(1.0f);
    for (int32_t k = 0; k < padded; k += 4)
    {
        __m128 c = _mm_load_ps(lines.cosine + k), s = _mm_load_ps(lines.sine + k);
        __m128 u = _mm_add_ps(c, _mm_mul_ps(shear4, s)), v = _mm_mul_ps(thin4, s);
        __m128 inverse = _mm_div_ps(one, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(u, u), _mm_mul_ps(v, v))));
        _mm_store_ps(mx + k, _mm_mul_ps(c, inverse));
        _mm_store_ps(my + k, _mm_mul_ps(s, inverse));
        _mm_store_ps(rho + k, _mm_mul_ps(_mm_sub_ps(_mm_setzero_ps(), _mm_load_ps(lines.support + k)), inverse));
    }
    float x = centreX, y = centreY;
    int32_t touching[3];
    int32_t touchCount = 0;
    for (int32_t step = 0; step < 4; ++step)
    {
        const __m128 x4 = _mm_set1_ps(x), y4 = _mm_set1_ps(y);
        for (int32_t k = 0; k < padded; k += 4)
            _mm_store_ps(values + k, _mm_sub_ps(_mm_load_ps(rho + k),
                _mm_add_ps(_mm_mul_ps(_mm_load_ps(mx + k), x4), _mm_mul_ps(_mm_load_ps(my + k), y4))));
        int32_t first = 0;
        float t = LeastOf(values, padded, &first);
        if (first == padded)
            break;
        if (touchCount == 0)
            touching[touchCount++] = first;
        // The direction in which the touching lines' t all grow at rate 1: away from one line,
        // or along the bisector of two; at three, one is let go when the other two's direction
        // moves away from it too (else the centre is the best one).
        float ux = 0.0f, uy = 0.0f;
        auto along = [&](int32_t a, int32_t b) {
            float det = mx[a] * my[b] - my[a] * mx[b];
            ux = (my[a] - my[b]) / det;
            uy = (mx[b] - mx[a]) / det;
            return std::isfinite(ux) && std::isfinite(uy);
        };
        if (touchCount == 1)
        {
            float squared = mx[touching[0]] * mx[touching[0]] + my[touching[0]] * my[touching[0]];
            ux = -mx[touching[0]] / squared;
            uy = -my[touching[0]] / squared;
        }
        else if (touchCount == 2)
        {
            if (!along(touching[0], touching[1]))
                break;
        }
        else
        {
            int32_t dropped = 0;
            for (; dropped < 3; ++dropped)
            {
                int32_t a = touching[(dropped + 1) % 3], b = touching[(dropped + 2) % 3];
                int32_t d = touching[dropped];
                if (along(a, b) && -(mx[d] * ux + my[d] * uy) >= 1.0f)
                    break;
            }
            if (dropped == 3)
                break;
            touching[dropped] = touching[2];
            touchCount = 2;
        }
        // How far the centre can go before another line's t, growing at its own rate, meets
        // the touching lines'.
        const __m128 ux4 = _mm_set1_ps(ux), uy4 = _mm_set1_ps(uy), t4 = _mm_set1_ps(t);
        const __m128 never = _mm_set1_ps(kInfinity);
        for (int32_t k = 0; k < padded; k += 4)
        {
            __m128 rate = _mm_sub_ps(_mm_setzero_ps(), _mm_add_ps(_mm_mul_ps(_mm_load_ps(mx + k), ux4), _mm_mul_ps(_mm_load_ps(my + k), uy4)));
            __m128 slower = _mm_cmplt_ps(rate, one);
            __m128 reach = _mm_div_ps(_mm_sub_ps(_mm_load_ps(values + k), t4), _mm_sub_ps(one, rate));
            _mm_store_ps(values + k, _mm_or_ps(_mm_and_ps(slower, reach), _mm_andnot_ps(slower, never)));
        }
        for (int32_t i = 0; i < touchCount; ++i)
            values[touching[i]] = kInfinity;
        // Line 0's copies after the last line meet it at the same place.
        for (int32_t k = lineCount; k < padded; ++k)
            values[k] = values[0];
        int32_t next = 0;
        float distance = LeastOf(values, padded, &next);
        if (next == padded || !(distance > 0.0f) || !(distance < kInfinity))
            break;
        float nextX = x + distance * ux, nextY = y + distance * uy;
        if (!std::isfinite(nextX) || !std::isfinite(nextY))
            break;
        x = nextX;
        y = nextY;
        touching[touchCount++] = next;
    }
    centreX = x;
    centreY = y;
}

// 3 sqrt(3) times the area of the largest ellipse centre + t L u (L = [1 0; shear thin], |u| <= 1)
// inside every line, or less: the least area of a triangle around it. The columns hold
// lineCount lines and repeat line 0 after them.
double GrowEllipse(int32_t lineCount, const LineColumns& lines, float shear, float thin, float centreX, float centreY)
{
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    // The largest t for which the ellipse's support along each line's normal n,
    // n . centre + t |L^T n|, stays within the line: t^2 = room^2 / |L^T n|^2 at most. The
    // room is lowered and |L^T n| raised by more than their float rounding (a few units of
    // 2^-24 of the terms' sizes, |n| being 1), so t only comes out smaller. A line the centre
    // is not clearly inside of leaves no ellipse.
    const __m128 cX = _mm_set1_ps(centreX), cY = _mm_set1_ps(centreY), centreSize = _mm_set1_ps(std::fabs(centreX) + std::fabs(centreY));
    const __m128 shear4 = _mm_set1_ps(shear), thin4 = _mm_set1_ps(thin), zero = _mm_setzero_ps();
    const __m128 roomError = _mm_set1_ps(1e-6f), widthError = _mm_set1_ps(1.0f + 2e-6f), tiny = _mm_set1_ps(1e-30f);
    const __m128 shearError = _mm_set1_ps(1e-6f * (1.0f + std::fabs(shear)));
    __m128 squaredT = _mm_set1_ps(kInfinity);
    int clear = 15;
    for (int32_t k = 0; k < lineCount; k += 4)
    {
        __m128 c = _mm_load_ps(lines.cosine + k), s = _mm_load_ps(lines.sine + k), d = _mm_load_ps(lines.support + k);
        __m128 room = _mm_sub_ps(_mm_sub_ps(zero, d), _mm_add_ps(_mm_mul_ps(c, cX), _mm_mul_ps(s, cY)));
        room = _mm_sub_ps(room, _mm_add_ps(_mm_mul_ps(roomError, _mm_add_ps(_mm_and_ps(d, absMask), centreSize)), tiny));
        clear &= _mm_movemask_ps(_mm_cmpgt_ps(room, zero));
        __m128 u = _mm_add_ps(_mm_and_ps(_mm_add_ps(c, _mm_mul_ps(shear4, s)), absMask), shearError);
        __m128 v = _mm_mul_ps(thin4, s);
        __m128 width = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(u, u), _mm_mul_ps(v, v)), widthError), tiny);
        squaredT = _mm_min_ps(squaredT, _mm_div_ps(_mm_mul_ps(room, room), width));
    }
    if (clear != 15)
        return 0.0;
    squaredT = _mm_min_ps(squaredT, _mm_movehl_ps(squaredT, squaredT));
    squaredT = _mm_min_ss(squaredT, _mm_shuffle_ps(squaredT, squaredT, 1));
    double floor = 3.0 * std::sqrt(3.0) * double(_mm_cvtss_f32(squaredT)) * (1.0 - 1e-5) * thin;
    return std::isfinite(floor) ? floor : 0.0;
}

// A floor under the area of every triangle whose edges lie on the candidate lines (0 when it
// finds none), and the largest corner coordinate of G, the polygon of all the lines. Each
// such triangle contains G and so every ellipse inside G, and the least triangle around an
// ellipse has 3 sqrt(3) / pi times its area. The ellipse is G's inertia ellipse about its
// centroid, grown until it touches a line: the largest inside a triangle or a parallelogram,
// and close to it for the round and box-like hulls of most glyphs. Any centre and shape serve,
// as only the growth has to keep the ellipse inside every line: so the moments are taken in
// float, and the growth step in float with room for its rounding. When that floor does not
// pass the best score's ceiling, the centre is moved to let the ellipse grow further. The
// columns hold lineCount lines and have four free places after them.
double TriangleAreaFloor(int32_t lineCount, LineColumns& lines, float bestScore, double* extent)
{
    *extent = 0.0;
    if (lineCount < 3)
        return 0.0;
    // Line lineCount and the ones after it repeat line 0, so that the last corner closes G and
    // the lanes past the end repeat a line that is already there.
    for (int32_t k = lineCount; k < lineCount + 4; ++k)
    {
        lines.cosine[k] = lines.cosine[0];
        lines.sine[k] = lines.sine[0];
        lines.support[k] = lines.support[0];
    }
    // Corner k of lines k and k + 1, by the rule of IntersectLines; the places past the last
    // corner repeat corner 0, which adds nothing to G's moments below.
    alignas(16) float cornerX[kDirectionCount + 8], cornerY[kDirectionCount + 8];
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    for (int32_t k = 0; k < lineCount; k += 4)
    {
        __m128 ac = _mm_load_ps(lines.cosine + k), as = _mm_load_ps(lines.sine + k), ad = _mm_load_ps(lines.support + k);
        __m128 bc = _mm_loadu_ps(lines.cosine + k + 1), bs = _mm_loadu_ps(lines.sine + k + 1);
        __m128 bd = _mm_loadu_ps(lines.support + k + 1);
        __m128 det = _mm_sub_ps(_mm_mul_ps(ac, bs), _mm_mul_ps(as, bc));
        _mm_store_ps(cornerX + k, _mm_div_ps(_mm_sub_ps(_mm_mul_ps(as, bd), _mm_mul_ps(ad, bs)), det));
        _mm_store_ps(cornerY + k, _mm_div_ps(_mm_sub_ps(_mm_mul_ps(ad, bc), _mm_mul_ps(ac, bd)), det));
    }
    for (int32_t k = lineCount; k < lineCount + 8; ++k)
    {
        cornerX[k] = cornerX[0];
        cornerY[k] = cornerY[0];
    }
    int32_t padded = (lineCount + 3) & ~3;
    __m128 sumX = _mm_setzero_ps(), sumY = _mm_setzero_ps(), largest = _mm_setzero_ps();
    for (int32_t k = 0; k < padded; k += 4)
    {
        __m128 x = _mm_load_ps(cornerX + k), y = _mm_load_ps(cornerY + k);
        sumX = _mm_add_ps(sumX, x);
        sumY = _mm_add_ps(sumY, y);
        largest = _mm_max_ps(_mm_max_ps(_mm_and_ps(x, absMask), _mm_and_ps(y, absMask)), largest);
    }
    // NaN coordinates are passed over here; the moments below turn NaN then.
    largest = _mm_max_ps(largest, _mm_movehl_ps(largest, largest));
    *extent = _mm_cvtss_f32(_mm_max_ss(largest, _mm_shuffle_ps(largest, largest, 1)));
    // Twice G's area and its first and second area moments (times 6, 12, 12 and 24), about
    // the corners' mean to keep the sums well conditioned.
    const __m128 mx = _mm_set1_ps(float(Sum(sumX) / padded)), my = _mm_set1_ps(float(Sum(sumY) / padded));
    __m128 a2 = _mm_setzero_ps(), sx = a2, sy = a2, sxx = a2, syy = a2, sxy = a2;
    for (int32_t k = 0; k < padded; k += 4)
    {
        __m128 x0 = _mm_sub_ps(_mm_load_ps(cornerX + k), mx), y0 = _mm_sub_ps(_mm_load_ps(cornerY + k), my);
        __m128 x1 = _mm_sub_ps(_mm_loadu_ps(cornerX + k + 1), mx), y1 = _mm_sub_ps(_mm_loadu_ps(cornerY + k + 1), my);
        __m128 cross = _mm_sub_ps(_mm_mul_ps(x0, y1), _mm_mul_ps(x1, y0));
        a2 = _mm_add_ps(a2, cross);
        sx = _mm_add_ps(sx, _mm_mul_ps(_mm_add_ps(x0, x1), cross));
        sy = _mm_add_ps(sy, _mm_mul_ps(_mm_add_ps(y0, y1), cross));
        sxx = _mm_add_ps(sxx, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(x0, _mm_add_ps(x0, x1)), _mm_mul_ps(x1, x1)), cross));
        syy = _mm_add_ps(syy, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(y0, _mm_add_ps(y0, y1)), _mm_mul_ps(y1, y1)), cross));
        sxy = _mm_add_ps(sxy, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(x0, _mm_add_ps(_mm_add_ps(y0, y0), y1)),
            _mm_mul_ps(x1, _mm_add_ps(_mm_add_ps(y1, y1), y0))), cross));
    }
    double area2 = Sum(a2);
    if (!(area2 > 0.0))
        return 0.0;
    double cx = Sum(sx) / (3.0 * area2), cy = Sum(sy) / (3.0 * area2);
    double vxx = Sum(sxx) / (6.0 * area2) - cx * cx;
    double vyy = Sum(syy) / (6.0 * area2) - cy * cy;
    double vxy = Sum(sxy) / (12.0 * area2) - cx * cy;
    // The ellipse is centre + t L u over |u| <= 1, L the Cholesky factor of the covariance
    // scaled to l00 = 1 (the scale goes into t).
    if (!(vxx > 0.0))
        return 0.0;
    double l00 = std::sqrt(vxx), l10 = vxy / l00;
    double rest = vyy - l10 * l10;
    if (!(rest > 0.0))
        return 0.0;
    const float shear = float(l10 / l00), thin = float(std::sqrt(rest) / l00);
    float centreX = float(cx + _mm_cvtss_f32(mx)), centreY = float(cy + _mm_cvtss_f32(my));
    if (!(thin > 0.0f) || !std::isfinite(shear) || !std::isfinite(centreX) || !std::isfinite(centreY))
        return 0.0;
    // The walk only matters when the floor from the centroid does not already pass the best
    // score.
    double floor = GrowEllipse(lineCount, lines, shear, thin, centreX, centreY);
    if (floor > ScoreCeiling(bestScore, RoundingSlack(*extent)))
        return floor;
    MoveCentre(lineCount, lines, shear, thin, centreX, centreY);
    return std::max(floor, GrowEllipse(lineCount, lines, shear, thin, centreX, centreY));
}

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
            if (exact ||
                StoreContainingPolygon(n, polygon, glyphCount, curveCounts, curveLists,
                    LargestCoordinate(glyphCount, curveCounts, curveLists), vertices))
                return code;
        }
    }

    alignas(16) float support[kDirectionCount + 4];
    float largest = CalcSupportLines(glyphCount, curveCounts, curveLists, support);
    SupportLine fine[kDirectionCount], coarse[kDirectionCount / 2];
    uint8_t fineCodes[kDirectionCount], coarseCodes[kDirectionCount / 2];
    LineColumns fineColumns;
    int32_t fineCount = SelectCandidates<1>(support, nullptr, fineCodes, &fineColumns);
    int32_t coarseCount = SelectCandidates<2>(support, coarse, coarseCodes, nullptr);

    // The searches in the order triangle, quadrilateral, pentagon, hexagon, each replacing the
    // result only with a lower score. The quadrilaterals run first because their best score
    // lets most triangles be skipped, and the whole triangle search when its area floor is
    // above it; the triangle search then takes over equal scores.
    float bestScore = kInfinity;
    float weight = edgeFactor * kPolygonEdgeScale;
    Point2 found[6];
    uint16_t code = RunSearch(kQuadrilateralShape, coarseCount, coarse, coarseCodes, weight, polygon, &bestScore);
    double extent = 0.0;
    double triangleFloor = TriangleAreaFloor(fineCount, fineColumns, bestScore, &extent);
    uint16_t better = 0;
    if (!(triangleFloor > ScoreCeiling(bestScore, RoundingSlack(extent))))
    {
        for (int32_t k = 0; k < fineCount; ++k)
            fine[k] = {fineColumns.cosine[k], fineColumns.sine[k], fineColumns.support[k]};
        better = RunSearch(kTriangleShape, fineCount, fine, fineCodes, 0.0f, found, &bestScore, code != 0);
    }
    if (better != 0)
    {
        code = better;
        std::copy(found, found + 3, polygon);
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
    if (code == 0 ||
        !StoreContainingPolygon(code & 15, polygon, glyphCount, curveCounts, curveLists, largest, vertices))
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
