#include "renderer/compile/PolygonFitInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <emmintrin.h>

namespace Vorn::PolygonFitDetail
{
namespace
{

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

} // namespace

float RoundTrip(float value, Half& half)
{
    FloatToHalf(half, value);
    return HalfToFloat(half);
}

// After rounding, each edge is checked against the curves, and edges that some curve passes
// are moved outward by the excess plus a rounding step, their corners recomputed and rounded
// again.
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

} // namespace Vorn::PolygonFitDetail
