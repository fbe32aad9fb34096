#include "base/math/ScalarMath.h"

#include <bit>
#include <limits>

namespace Vorn
{
namespace
{

// The tables are computed at compile time in double precision and rounded once to float, so
// the library needs no run-time initialisation and no platform math.
constexpr double kTwoPiDouble = 6.283185307179586476925;
constexpr double kPiDouble = 3.141592653589793238463;

constexpr double SeriesCos(double x)
{
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 40; ++n)
    {
        term *= -x * x / double((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

constexpr double SeriesSin(double x)
{
    double term = x, sum = x;
    for (int n = 1; n < 40; ++n)
    {
        term *= -x * x / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// atan for |x| <= 1: reduced by atan x = pi/4 + atan((x - 1)/(x + 1)) above tan(pi/8) so that
// the series converges quickly.
constexpr double SeriesAtan(double x)
{
    double offset = 0.0;
    if (x > 0.41421356237309503)
    {
        offset = kPiDouble / 4.0;
        x = (x - 1.0) / (x + 1.0);
    }
    double power = x, sum = 0.0;
    for (int n = 0; n < 60; ++n)
    {
        sum += (n & 1 ? -power : power) / double(2 * n + 1);
        power *= x * x;
    }
    return offset + sum;
}

// e^n for an integer n by repeated squaring of e.
constexpr double PowerOfE(int n)
{
    double base = n < 0 ? 0.36787944117144232160 : 2.71828182845904523536;
    unsigned k = unsigned(n < 0 ? -n : n);
    double result = 1.0;
    while (k)
    {
        if (k & 1)
            result *= base;
        base *= base;
        k >>= 1;
    }
    return result;
}

constexpr CosSinTable MakeCosSinTable()
{
    CosSinTable t{};
    for (int k = 0; k < 256; ++k)
    {
        // Reduce to [-pi, pi] before the series, for accuracy.
        double theta = kTwoPiDouble * k / 256.0;
        if (k > 128)
            theta -= kTwoPiDouble;
        t.entries[k][0] = float(SeriesCos(theta));
        t.entries[k][1] = float(SeriesSin(theta));
    }
    return t;
}

constexpr AtanTable MakeAtanTable()
{
    AtanTable t{};
    for (int k = 0; k <= 64; ++k)
        t.entries[k] = float(SeriesAtan(k / 64.0));
    return t;
}

constexpr ExpTable MakeExpTable()
{
    ExpTable t{};
    t.entries[0] = 0.0f;
    for (int k = 1; k <= 176; ++k)
        t.entries[k] = float(PowerOfE(k - 88));
    t.entries[177] = std::numeric_limits<float>::infinity();
    return t;
}

constexpr float k2Pow23 = 8388608.0f;

// floor(a) for 0 <= a < 2^23 without an integer conversion: (a + 2^23) - 2^23 rounds, and one
// is taken off when it rounded up.
inline float FloorNonNegative(float a)
{
    float t = (a + k2Pow23) - k2Pow23;
    return a < t ? t - 1.0f : t;
}

inline float FlipSign(float x, bool flip)
{
    return std::bit_cast<float>(std::bit_cast<uint32_t>(x) ^ (uint32_t(flip) << 31));
}

// cos and sin of |angle|; the caller applies the sign of the angle to the sine.
inline void CosAndSinOfMagnitude(float angle, float& cosOut, float& sinOut)
{
    float a = std::bit_cast<float>(std::bit_cast<uint32_t>(angle) & 0x7FFFFFFFu) * kAngleToTableUnits;
    // Every float from 2^31 on is a whole multiple of 256 units (full turns), so clamping there
    // changes no finite result; it keeps the conversion below in range and makes infinity and
    // NaN (which the comparison sends to the clamp) read as angle zero instead of NaN.
    a = a < 0x1p32f ? a : 0x1p32f;
    // From 2^23 on a float is integral, and adding 2^23 would round it to a coarser step.
    float n = a < k2Pow23 ? FloorNonNegative(a) : a;
    int32_t k = int32_t(int64_t(n) & 255); // n mod 256
    float r = (a - n) * kTableUnitsToAngle;
    float r2 = r * r;
    // cos r = 1 - r^2/2 + r^4/24, sin r = r - r^3/6 + r^5/120
    float cr = 1.0f - r2 * (0.5f - r2 * 0.041666668f);
    float sr = r - r * r2 * (0.16666667f - r2 * 0.008333334f);
    float ck = cosSinTable.entries[k][0];
    float sk = cosSinTable.entries[k][1];
    cosOut = ck * cr - sk * sr;
    sinOut = sk * cr + ck * sr;
}

// atan(a) for 0 <= a <= 1: atan b from the table at b = floor(64 a)/64, plus the series of
// u = tan(atan a - atan b) = (a - b)/(b a + 1), |u| < 1/64.
inline float AtanCore(float a)
{
    float t = FloorNonNegative(64.0f * a);
    // Only a NaN argument fails the comparison; it reads the last entry instead of converting
    // NaN to an index, and the NaN carries through u.
    int32_t k = int32_t(t < 64.0f ? t : 64.0f);
    float b = t * 0.015625f;
    float u = (a - b) / (b * a + 1.0f);
    float u2 = u * u;
    return atanTable.entries[k] + u * (1.0f - u2 * (0.33333334f - u2 * (0.2f - u2 * 0.14285715f)));
}

} // namespace

constinit const CosSinTable cosSinTable = MakeCosSinTable();
constinit const AtanTable atanTable = MakeAtanTable();
constinit const ExpTable expTable = MakeExpTable();

void CosAndSin(float angle, float& cosOut, float& sinOut)
{
    CosAndSinOfMagnitude(angle, cosOut, sinOut);
    sinOut = angle < 0.0f ? -sinOut : sinOut;
}

float Sin(float angle)
{
    float c, s;
    CosAndSinOfMagnitude(angle, c, s);
    return angle < 0.0f ? 0.0f - s : s;
}

float Cos(float angle)
{
    float c, s;
    CosAndSinOfMagnitude(angle, c, s);
    return c;
}

float Tan(float angle)
{
    float c, s;
    CosAndSinOfMagnitude(angle, c, s);
    return FlipSign(s / c, angle < 0.0f);
}

float Atan(float x)
{
    float a = std::bit_cast<float>(std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu);
    float v = a <= 1.0f ? AtanCore(a) : kHalfPi - AtanCore(1.0f / a);
    return FlipSign(v, x < 0.0f);
}

float Asin(float x)
{
    float d = 1.0f - x * x;
    return Atan(x * InvSqrt(d));
}

float Acos(float x)
{
    float d = 1.0f - x * x;
    float v = Atan(Sqrt(d) / x);
    // The sign bit rather than x < 0, so that -0 gives pi/2 like +0 (Atan(-infinity) = -pi/2).
    return std::bit_cast<uint32_t>(x) >> 31 ? v + kPi : v;
}

float Atan2(float y, float x)
{
    if (std::bit_cast<float>(std::bit_cast<uint32_t>(y) & 0x7FFFFFFFu) <= kFloatMin)
        return x < 0.0f ? kPi : 0.0f;
    if (std::bit_cast<float>(std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu) <= kFloatMin)
        return y < 0.0f ? -kHalfPi : kHalfPi;
    float v = Atan(y / x);
    if (x < 0.0f)
        v = y >= 0.0f ? v + kPi : v - kPi;
    return v;
}

float Exp(float x)
{
    float n = x;
    if (!(std::bit_cast<float>(std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu) > k2Pow23))
    {
        // Round both signs to an integer with the 2^23 device, then step down to the floor.
        float t = x - k2Pow23;
        t = t + k2Pow23;
        t = t + k2Pow23;
        t = t - k2Pow23;
        n = t > x ? t - 1.0f : t;
    }
    if (!(n > -88.0f)) // also NaN
        return 0.0f;
    if (n >= 89.0f)
        return expTable.entries[177];
    float f = x - n;
    // Taylor polynomial of e^f through f^9/9!, by Horner's rule from the highest term.
    float p = ((((((f * 2.7557319e-6f + 2.4801588e-5f) * f + 0.0001984127f) * f + 0.0013888889f) * f +
                 0.008333334f) * f + 0.041666668f) * f + 0.16666667f) * f + 0.5f;
    return (p * f * f + (f + 1.0f)) * expTable.entries[int32_t(n) + 88];
}

float Log(float x)
{
    int32_t i = std::bit_cast<int32_t>(x);
    if (i <= 0)
        return i == 0 || i == int32_t(0x80000000u) ? -std::numeric_limits<float>::infinity()
                                                     : std::bit_cast<float>(0x7FFFFFFFu);
    float m = std::bit_cast<float>((uint32_t(i) & 0x007FFFFFu) | 0x3F800000u);
    int32_t e = (i >> 23) - 127;
    float s = (m - 1.0f) / (m + 1.0f);
    float c = s * s;
    // 2s (1 + c/3 + c^2/5 + ... + c^6/13) + e ln 2
    float p = (((((c * 0.07692308f + 0.09090909f) * c + 0.11111111f) * c + 0.14285715f) * c + 0.2f) * c +
               0.33333334f) * c + 1.0f;
    return 2.0f * s * p + float(e) * kLn2;
}

} // namespace Vorn
