#pragma once
// Single-precision scalar functions: square roots from the processor's estimate, table
// trigonometry, exponential and logarithm. Results differ from correctly rounded ones in the
// last bits; every function keeps no state and reads only constant tables.
#include <cfloat>
#include <cstdint>

#include <emmintrin.h>

namespace Vorn
{

inline constexpr float kFloatMin = FLT_MIN;        // 2^-126, the smallest normal float
inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kLn2 = 0.6931472f;
inline constexpr float kAngleToTableUnits = 40.743664f; // 256 / 2pi
inline constexpr float kTableUnitsToAngle = 0.024543693f; // 2pi / 256

// One Newton step on the processor's reciprocal square root estimate r0 of x, in each lane:
// r1 = (3 - x r0 r0) (r0 0.50000006). The factor is one ulp above 0.5 to offset the step's bias.
// The scalar functions below run the same instructions on a broadcast value, so a lane of a
// packed result equals the scalar result bit for bit.
inline __m128 RefinedInvSqrt(__m128 x)
{
    __m128 r0 = _mm_rsqrt_ps(x);
    __m128 correction = _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_mul_ps(x, r0), r0));
    return _mm_mul_ps(correction, _mm_mul_ps(r0, _mm_set1_ps(0.50000006f)));
}

// InvSqrt of each lane. The mask is applied only when a lane needs it, which keeps the common
// case two steps shorter.
inline __m128 InvSqrt4(__m128 x)
{
    __m128 small = _mm_cmplt_ps(x, _mm_set1_ps(kFloatMin));
    __m128 r = RefinedInvSqrt(x);
    if (_mm_movemask_ps(small) == 0)
        return r;
    __m128 infinity = _mm_castsi128_ps(_mm_set1_epi32(0x7F800000));
    return _mm_or_ps(_mm_andnot_ps(small, r), _mm_and_ps(small, infinity));
}

// 1/sqrt(x); +infinity for x below 2^-126 (zero, subnormals, negatives), chosen by a mask.
inline float InvSqrt(float x)
{
    return _mm_cvtss_f32(InvSqrt4(_mm_set1_ps(x)));
}

// sqrt(x) as x/sqrt(x), without a division; below 2^-126 the result is 0 * x (a signed zero).
inline __m128 Sqrt4(__m128 v)
{
    __m128 small = _mm_cmplt_ps(v, _mm_set1_ps(kFloatMin));
    __m128 r = _mm_andnot_ps(small, RefinedInvSqrt(v));
    return _mm_mul_ps(r, v);
}

inline float Sqrt(float x)
{
    return _mm_cvtss_f32(Sqrt4(_mm_set1_ps(x)));
}

// Trigonometry by a 256-entry table of full-turn fractions and short remainder polynomials.
// Angles are in radians. Every angle gives a finite result: from 2^31 table units (about
// 5.3e7 radians) on, a float angle is a whole number of table turns and gives cos 1, sin 0, and
// so do infinite and NaN angles.
float Sin(float angle);
float Cos(float angle);
float Tan(float angle);
void CosAndSin(float angle, float& cosOut, float& sinOut);

// Inverse trigonometry by a 65-entry arctangent table; results in radians.
float Atan(float x);
float Asin(float x); // |x| >= 1 gives +-pi/2 with the sign of x
float Acos(float x); // x >= 1 gives 0, x <= -1 gives pi
float Atan2(float y, float x); // in [-pi, pi]; pi for y = 0 and x < 0

// e^x: 0 for x < -87 (and NaN), +infinity from 89 on.
float Exp(float x);
// Natural logarithm: -infinity for +-0, NaN for negatives.
float Log(float x);

// The constant tables behind the functions above, computed when the library is compiled.
struct CosSinTable
{
    float entries[256][2]; // (cos, sin) of 2 pi k / 256
};
struct AtanTable
{
    float entries[65]; // atan(k / 64); the last is pi/4
};
struct ExpTable
{
    float entries[178]; // [0] = 0 (never read), [k] = e^(k - 88) for 1..176, [177] = +infinity
};
extern const CosSinTable cosSinTable;
extern const AtanTable atanTable;
extern const ExpTable expTable;

} // namespace Vorn
