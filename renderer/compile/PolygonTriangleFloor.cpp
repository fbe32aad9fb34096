#include "renderer/compile/PolygonFitInternal.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace Vorn::PolygonFitDetail
{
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

} // namespace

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

} // namespace Vorn::PolygonFitDetail
