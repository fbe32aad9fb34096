#include "renderer/compile/PolygonFitInternal.h"

#include "base/math/ScalarMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>
#include <immintrin.h>

namespace Vorn::PolygonFitDetail
{
namespace
{

// (cos k pi/128, sin k pi/128) for k = 0..255: the same rule as the trigonometry table.
const float (&supportDirectionTable)[256][2] = cosSinTable.entries;

// The largest magnitude of a curve's coordinates: the scale of its rounding errors.
float LargestCoordinate(const QuadraticBezier2& c)
{
    return std::max(std::max(std::fabs(c.p0.x), std::fabs(c.p0.y)),
        std::max(std::max(std::fabs(c.p1.x), std::fabs(c.p1.y)), std::max(std::fabs(c.p2.x), std::fabs(c.p2.y))));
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
            largest = PolygonFitDetail::LargestCoordinate(glyphCount, curveCounts, curveLists);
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

} // namespace

float LargestCoordinate(int32_t glyphCount, const int32_t* curveCounts, const QuadraticBezier2* const* curveLists)
{
    float largest = 0.0f;
    for (int32_t g = 0; g < glyphCount; ++g)
        for (int32_t i = 0; i < curveCounts[g]; ++i)
            largest = std::max(largest, LargestCoordinate(curveLists[g][i]));
    return largest;
}

// The support column is in the layout of DirectionColumns.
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

template int32_t SelectCandidates<1>(const float*, SupportLine*, uint8_t*, LineColumns*);
template int32_t SelectCandidates<2>(const float*, SupportLine*, uint8_t*, LineColumns*);

} // namespace Vorn::PolygonFitDetail
