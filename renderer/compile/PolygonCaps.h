#pragma once
// The cap table of the polygon searches: the caps of every pair of candidate lines that one
// edge of a polygon can join, with the least caps by row and column that bound the searches.
#include "renderer/compile/PolygonFitInternal.h"

#include <algorithm>

#include <emmintrin.h>
#include <immintrin.h>

namespace Vorn::PolygonFitDetail
{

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
        bool withMinWidth);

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
    Row RowOf(int32_t a) const;

    // Twice the caps of line a (row) with lines b (their corner cX, cY, normal cB, sB and
    // prefix_), negated, lane by lane (out, as a return of the wider registers would change
    // the calling convention where they are not known).
    // The operations are the same in every register width, so all give the same caps bit for
    // bit.
    template <typename V>
    [[gnu::always_inline]] static void TwiceCaps(const RowTerms<V>& row, const V& cX, const V& cY, const V& cB,
        const V& sB, const V& prefixB, V& out);
    [[gnu::always_inline]] __m128d Caps2(const Row& row, int32_t b) const;
    // The caps of line a with the lines b to b + 3 in float; negative (or NaN) caps become 0.
    [[gnu::always_inline]] __m128 Caps4(const Row& row, int32_t b) const;
    // Caps4 in 256-bit registers.
    [[gnu::target("avx"), gnu::always_inline]] __m128 WideCaps4(const WideRow& row, int32_t b) const;

    // cap(a, b) also goes to columns_[b][a - b + kMaxReach]: a step of kMaxReach - 1 per b
    // (all within the array, as b is at most a + kMaxReach + 1).
    static constexpr int32_t kStep = kMaxReach - 1;

    // Caps (a, b) to (a, b + 3) into the row and the columns (column at b's entry); returns
    // the least of least and them.
    [[gnu::always_inline]] __m128 StoreCaps4(int32_t a, int32_t b, float* column, __m128 caps, __m128 least);

    // The caps of line a with the lines b in [begin, last), four lines at a time, and rowLeast_.
    void FillRow(int32_t a, int32_t begin, int32_t last);
    // FillRow for processors with 256-bit registers.
    [[gnu::target("avx")]] void FillRowWide(int32_t a, int32_t begin, int32_t last);
    // The caps of line a with the lines from b on (fewer than four; rest holds them and lines
    // past last, which are not kept) and rowLeast_, with the least of the others.
    [[gnu::always_inline]] void FinishRow(int32_t a, int32_t b, int32_t last, float* column, __m128 least, __m128 caps);

    // Each line's width of G: the height over it of G's farthest corner, the one between the
    // lines whose directions hold the line's opposite (the first line at least half a turn on
    // and the one before it). Every edge of G lies on a line of the list and the width across
    // any direction is at least the least width, so the least over the lines is G's.
    double CalcMinWidth() const;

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

} // namespace Vorn::PolygonFitDetail
