#include "renderer/compile/PolygonCaps.h"

#include "base/math/ScalarMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <emmintrin.h>
#include <immintrin.h>

namespace Vorn::PolygonFitDetail
{
namespace
{

// The diagonal rules of the shapes.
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

} // namespace

constexpr SearchShape kTriangleShape = {3, 32, 112, 1.0f / 16.0f, TriangleDiagonals};
constexpr SearchShape kQuadrilateralShape = {4, 8, 112, 1.0f / 16.0f, QuadrilateralDiagonals};
constexpr SearchShape kPentagonShape = {5, 20, 80, 1.0f / 8.0f, PentagonDiagonals};
constexpr SearchShape kHexagonShape = {6, 20, 64, 3.0f / 8.0f, HexagonDiagonals};

uint16_t RunSearch(const SearchShape& shape, int32_t lineCount, const SupportLine* lines,
    const uint8_t* codes, float diagonalWeight, Point2* vertices, float* bestScore, bool acceptEqual)
{
    PolygonSearch search(shape, lineCount, lines, codes, diagonalWeight, vertices, bestScore, acceptEqual);
    return search.Run();
}

} // namespace Vorn::PolygonFitDetail
