#include "base/geometry/Bezier.h"

#include "base/math/ScalarMath.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace Vorn
{

namespace
{

// The same formulas serve floats (one coordinate), Point2 and Point3.
template <class P>
P QuadraticPoint(const P& p0, const P& p1, const P& p2, float t)
{
    // (1 - t)^2 p0 + 2t(1 - t) p1 + t^2 p2, in that term order.
    float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * t * u) + p2 * (t * t);
}

template <class P>
P CubicPoint(const P& p0, const P& p1, const P& p2, const P& p3, float t)
{
    float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

// Range of a quadratic coordinate with values a, b, c at p0, p1, p2. The stationary parameter
// (a - b) / (a - 2b + c) counts only strictly inside (0, 1). Without the guard a zero
// denominator gives an infinite or NaN parameter, which the range test skips as well.
Interval QuadraticExtent(float a, float b, float c, bool guardDenominator)
{
    Interval extent{std::min(a, c), std::max(a, c)};
    float d = a - 2.0f * b + c;
    if (guardDenominator && !(std::fabs(d) > kFloatMin))
        return extent;
    float t = (a - b) / d;
    if (t > 0.0f && t < 1.0f)
    {
        float v = QuadraticPoint(a, b, c, t);
        extent.min = std::min(extent.min, v);
        extent.max = std::max(extent.max, v);
    }
    return extent;
}

// Widens [lo, hi] by the interior extrema of a cubic coordinate with values a, b, c, d.
void WidenByCubicExtrema(float a, float b, float c, float d, float& lo, float& hi)
{
    // The derivative divided by 3 vanishes where f t^2 - 2g t + (b - a) = 0.
    float f = 3.0f * (b - c) + (d - a);
    float g = 2.0f * b - a - c;
    float candidates[2];
    int count = 0;
    if (std::fabs(f) > kFloatMin)
    {
        float r = Sqrt(g * g - f * (b - a));
        candidates[count++] = (g - r) / f;
        candidates[count++] = (g + r) / f;
    }
    else if (std::fabs(g) > kFloatMin)
    {
        candidates[count++] = (b - a) / g * 0.5f;
    }
    for (int i = 0; i < count; ++i)
    {
        float t = candidates[i];
        if (t > 0.0f && t < 1.0f)
        {
            float v = CubicPoint(a, b, c, d, t);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
}

template <class Curve>
Curve QuadraticSubcurve(const Curve& curve, float t0, float t1)
{
    using Vector = decltype(curve.p0 - curve.p0);
    auto start = QuadraticPoint(curve.p0, curve.p1, curve.p2, t0);
    // Half the derivative at t0: (t0 - 1) p0 + (1 - 2 t0) p1 + t0 p2.
    Vector halfDerivative(curve.p0 * (t0 - 1.0f) + curve.p1 * (1.0f - 2.0f * t0) + curve.p2 * t0);
    return {start, start + halfDerivative * (t1 - t0), QuadraticPoint(curve.p0, curve.p1, curve.p2, t1)};
}

template <class Curve>
Curve CubicSubcurve(const Curve& curve, float t0, float t1)
{
    using Vector = decltype(curve.p0 - curve.p0);
    // The derivative divided by 3:
    // T(t) = -(1 - t)^2 p0 + (1 - 4t + 3t^2) p1 + (2t - 3t^2) p2 + t^2 p3.
    auto thirdDerivative = [&curve](float t) {
        float u = 1.0f - t;
        return Vector(curve.p0 * -(u * u) + curve.p1 * (1.0f - 4.0f * t + 3.0f * t * t)
            + curve.p2 * (2.0f * t - 3.0f * t * t) + curve.p3 * (t * t));
    };
    auto start = CubicPoint(curve.p0, curve.p1, curve.p2, curve.p3, t0);
    auto end = CubicPoint(curve.p0, curve.p1, curve.p2, curve.p3, t1);
    float span = t1 - t0;
    return {start, start + thirdDerivative(t0) * span, end - thirdDerivative(t1) * span, end};
}

} // namespace

Point2 QuadraticBezier2::CalcPoint(float t) const
{
    return QuadraticPoint(p0, p1, p2, t);
}

Interval QuadraticBezier2::CalcExtentX() const
{
    return QuadraticExtent(p0.x, p1.x, p2.x, true);
}

Interval QuadraticBezier2::CalcExtentY() const
{
    return QuadraticExtent(p0.y, p1.y, p2.y, true);
}

Interval QuadraticBezier2::CalcExtent(const Vector2& direction) const
{
    return QuadraticExtent(Dot(Vector2(p0), direction), Dot(Vector2(p1), direction),
        Dot(Vector2(p2), direction), true);
}

Box2 QuadraticBezier2::CalcBounds() const
{
    Interval x = CalcExtentX();
    Interval y = CalcExtentY();
    return {x.min, y.min, x.max, y.max};
}

namespace
{

// The x and y coordinates of two points in four lanes: (a.x, a.y, b.x, b.y).
__m128 LoadPoints(const Point2& a, const Point2& b)
{
    return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&a)),
        reinterpret_cast<const __m64*>(&b));
}

__m128 Select(__m128 mask, __m128 chosen, __m128 other)
{
    return _mm_or_ps(_mm_and_ps(mask, chosen), _mm_andnot_ps(mask, other));
}

// QuadraticExtent with the guard, in each lane: lanes of values a, b, c at p0, p1, p2. The
// operands of every operation are those of the scalar form, so each lane gets its bits; min and
// max take their operands swapped because std::min(x, y) is y < x ? y : x, and _mm_min_ps(y, x)
// is that.
void QuadraticExtents(__m128 a, __m128 b, __m128 c, __m128& low, __m128& high)
{
    low = _mm_min_ps(c, a);
    high = _mm_max_ps(c, a);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 two = _mm_set1_ps(2.0f);
    __m128 d = _mm_add_ps(_mm_sub_ps(a, _mm_mul_ps(two, b)), c);
    __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), d);
    __m128 t = _mm_div_ps(_mm_sub_ps(a, b), d);
    __m128 inside = _mm_and_ps(_mm_cmpgt_ps(magnitude, _mm_set1_ps(kFloatMin)),
        _mm_and_ps(_mm_cmpgt_ps(t, _mm_setzero_ps()), _mm_cmplt_ps(t, one)));
    __m128 u = _mm_sub_ps(one, t);
    __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, _mm_mul_ps(u, u)), _mm_mul_ps(b, _mm_mul_ps(_mm_mul_ps(two, t), u))),
        _mm_mul_ps(c, _mm_mul_ps(t, t)));
    low = Select(inside, _mm_min_ps(v, low), low);
    high = Select(inside, _mm_max_ps(v, high), high);
}

} // namespace

void CalcQuadraticBounds(int32_t count, const QuadraticBezier2* curves, Box2* bounds)
{
    static_assert(sizeof(Box2) == 4 * sizeof(float) && sizeof(Point2) == 2 * sizeof(float));
    for (int32_t i = 0; i < count; i += 2)
    {
        // An odd last curve fills both halves.
        const QuadraticBezier2& first = curves[i];
        const QuadraticBezier2& second = curves[i + 1 < count ? i + 1 : i];
        __m128 low, high;
        QuadraticExtents(LoadPoints(first.p0, second.p0), LoadPoints(first.p1, second.p1),
            LoadPoints(first.p2, second.p2), low, high);
        // Box2 is (min.x, min.y, max.x, max.y).
        _mm_storeu_ps(&bounds[i].min.x, _mm_movelh_ps(low, high));
        if (i + 1 < count)
            _mm_storeu_ps(&bounds[i + 1].min.x, _mm_movehl_ps(high, low));
    }
}

QuadraticBezier2 QuadraticBezier2::GetSubcurve(float t0, float t1) const
{
    return QuadraticSubcurve(*this, t0, t1);
}

float QuadraticBezier2::CalcSpeed(float t) const
{
    // |Q'(t)| = 2 |(1 - t)(p1 - p0) + t(p2 - p1)|
    return 2.0f * Sqrt(SquaredMag((p1 - p0) * (1.0f - t) + (p2 - p1) * t));
}

float QuadraticBezier2::CalcLength(float t0, float t1) const
{
    constexpr float kGaussNode = 0.57735026f; // 1 / sqrt(3)
    float center = (t0 + t1) * 0.5f;
    float half = (t1 - t0) * 0.5f;
    return (CalcSpeed(center - half * kGaussNode) + CalcSpeed(center + half * kGaussNode)) * half;
}

Point2 QuadraticBezier2::CalcExtremePoint(const Vector2& direction) const
{
    float d0 = Dot(Vector2(p0), direction);
    float d1 = Dot(Vector2(p1), direction);
    float d2 = Dot(Vector2(p2), direction);
    return CalcPoint((d0 - d1) / (d0 - 2.0f * d1 + d2));
}

Point3 QuadraticBezier3::CalcPoint(float t) const
{
    return QuadraticPoint(p0, p1, p2, t);
}

Box3 QuadraticBezier3::CalcBounds() const
{
    Interval x = QuadraticExtent(p0.x, p1.x, p2.x, false);
    Interval y = QuadraticExtent(p0.y, p1.y, p2.y, false);
    Interval z = QuadraticExtent(p0.z, p1.z, p2.z, false);
    return {{x.min, y.min, z.min}, {x.max, y.max, z.max}};
}

QuadraticBezier3 QuadraticBezier3::GetSubcurve(float t0, float t1) const
{
    return QuadraticSubcurve(*this, t0, t1);
}

Point2 CubicBezier2::CalcPoint(float t) const
{
    return CubicPoint(p0, p1, p2, p3, t);
}

Box2 CubicBezier2::CalcBounds() const
{
    Box2 box(p0, p0);
    box.Include(p3);
    WidenByCubicExtrema(p0.x, p1.x, p2.x, p3.x, box.min.x, box.max.x);
    WidenByCubicExtrema(p0.y, p1.y, p2.y, p3.y, box.min.y, box.max.y);
    return box;
}

CubicBezier2 CubicBezier2::GetSubcurve(float t0, float t1) const
{
    return CubicSubcurve(*this, t0, t1);
}

Point3 CubicBezier3::CalcPoint(float t) const
{
    return CubicPoint(p0, p1, p2, p3, t);
}

Box3 CubicBezier3::CalcBounds() const
{
    Box3 box(p0, p0);
    box.Include(p3);
    WidenByCubicExtrema(p0.x, p1.x, p2.x, p3.x, box.min.x, box.max.x);
    WidenByCubicExtrema(p0.y, p1.y, p2.y, p3.y, box.min.y, box.max.y);
    WidenByCubicExtrema(p0.z, p1.z, p2.z, p3.z, box.min.z, box.max.z);
    return box;
}

CubicBezier3 CubicBezier3::GetSubcurve(float t0, float t1) const
{
    return CubicSubcurve(*this, t0, t1);
}

} // namespace Vorn
