// The scalar functions against glibc's double-precision libm. Each bound states where the error
// comes from; the figures are a little above the worst error measured over the sampled range.
#include "base/math/ScalarMath.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace Vorn
{
namespace
{

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Floats spread over every binade from 2^minExponent to 2^maxExponent, both signs if asked.
std::vector<float> SpreadFloats(int minExponent, int maxExponent, int perBinade, bool bothSigns)
{
    std::mt19937 rng(12345);
    std::vector<float> values;
    for (int e = minExponent; e <= maxExponent; ++e)
        for (int i = 0; i < perBinade; ++i)
        {
            float x = std::ldexp(1.0f + float(rng() & 0x7FFFFF) * 0x1p-23f, e);
            values.push_back(bothSigns && (i & 1) ? -x : x);
        }
    return values;
}

TEST(ScalarMath, TablesFollowTheirRules)
{
    // Each entry is the double-precision value rounded once to float: within half an ulp
    // (2^-25 absolute for the sine and cosine entries, which lie in [-1, 1]).
    for (int k = 0; k < 256; ++k)
    {
        double theta = 2.0 * M_PI * k / 256.0;
        EXPECT_NEAR(cosSinTable.entries[k][0], std::cos(theta), 0x1p-25) << k;
        EXPECT_NEAR(cosSinTable.entries[k][1], std::sin(theta), 0x1p-25) << k;
    }
    for (int k = 0; k <= 64; ++k)
        EXPECT_EQ(atanTable.entries[k], float(std::atan(k / 64.0))) << k;
    EXPECT_EQ(atanTable.entries[64], float(M_PI / 4.0));
    EXPECT_EQ(expTable.entries[0], 0.0f);
    for (int k = 1; k <= 176; ++k)
    {
        double expected = std::exp(double(k - 88));
        EXPECT_NEAR(expTable.entries[k], expected, expected * 0x1p-24) << k;
    }
    EXPECT_EQ(expTable.entries[177], kInfinity);
}

TEST(ScalarMath, SqrtAndInvSqrtWithinRelativeBound)
{
    // One Newton step on a 12-bit estimate leaves about 3 * 2^-24 relative error, plus rounding.
    const double kRelative = 4e-7;
    for (float x : SpreadFloats(-126, 127, 400, false))
    {
        double root = std::sqrt(double(x));
        ASSERT_NEAR(Sqrt(x), root, root * kRelative) << x;
        ASSERT_NEAR(InvSqrt(x), 1.0 / root, kRelative / root) << x;
    }
}

TEST(ScalarMath, SqrtSpecialCases)
{
    struct Case
    {
        float x, sqrtResult, invSqrtResult;
    };
    const Case cases[] = {
        {0.0f, 0.0f, kInfinity},
        {-0.0f, -0.0f, kInfinity},
        {0x1p-130f, 0.0f, kInfinity}, // subnormal
        {-4.0f, -0.0f, kInfinity},
        {-1.0f, -0.0f, kInfinity},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Sqrt(c.x), c.sqrtResult) << c.x;
        EXPECT_EQ(std::signbit(Sqrt(c.x)), std::signbit(c.sqrtResult)) << c.x;
        EXPECT_EQ(InvSqrt(c.x), c.invSqrtResult) << c.x;
    }
    EXPECT_GT(Sqrt(kFloatMin), 0.0f);
    EXPECT_NEAR(Sqrt(4.0f), 2.0f, 2.0f * 4e-7f);
}

TEST(ScalarMath, InvSqrt4TakesEachLaneAlone)
{
    // Lanes below 2^-126 give +infinity whatever their neighbours hold; the others keep the
    // bound above and equal InvSqrt of the lane bit for bit, so packed and scalar callers agree.
    const double kRelative = 4e-7;
    const float rows[][4] = {
        {4.0f, 0.25f, 1e10f, 3.0f},
        {0.0f, 2.0f, 5.0f, 7.0f},
        {9.0f, -1.0f, 0x1p-130f, 1e-30f},
        {-0.0f, 0x1p-126f, 123.0f, -5.0f},
        {0.0f, -0.0f, -2.0f, 0x1p-140f},
    };
    for (const auto& row : rows)
    {
        float out[4];
        _mm_storeu_ps(out, InvSqrt4(_mm_loadu_ps(row)));
        for (int lane = 0; lane < 4; ++lane)
        {
            const float x = row[lane];
            uint32_t packed, scalar;
            const float one = InvSqrt(x);
            std::memcpy(&packed, &out[lane], 4);
            std::memcpy(&scalar, &one, 4);
            EXPECT_EQ(packed, scalar) << x;
            if (x < kFloatMin)
            {
                EXPECT_EQ(out[lane], kInfinity) << x;
            }
            else
            {
                const double root = std::sqrt(double(x));
                EXPECT_NEAR(out[lane], 1.0 / root, kRelative / root) << x;
            }
        }
    }
}

TEST(ScalarMath, SineCosineTangentWithinBound)
{
    // Scaling the angle into table units rounds it to float (relative 2^-24, so about
    // 6e-8 |x| in the angle), and the table lookup and polynomials add a few half-ulps.
    for (int i = 0; i <= 400000; ++i)
    {
        float x = -100.0f + 200.0f * float(i) / 400000.0f;
        double bound = 2e-7 + 1.2e-7 * std::fabs(x);
        double s = std::sin(double(x)), c = std::cos(double(x));
        ASSERT_NEAR(Sin(x), s, bound) << x;
        ASSERT_NEAR(Cos(x), c, bound) << x;
        float cosOut, sinOut;
        CosAndSin(x, cosOut, sinOut);
        ASSERT_EQ(cosOut, Cos(x)) << x;
        ASSERT_EQ(sinOut, Sin(x)) << x;
        if (std::fabs(c) > 0.1)
        {
            // d(tan)/dx = 1 + tan^2 carries the angle error.
            double t = s / c;
            ASSERT_NEAR(Tan(x), t, bound * (1.0 + t * t) * 1.1) << x;
        }
    }
}

TEST(ScalarMath, SineCosineSymmetryAndExactZero)
{
    float c, s;
    CosAndSin(0.0f, c, s);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(s, 0.0f);
    for (float angle : {0.3f, 1.0f, 2.5f, 7.0f, 100.0f})
    {
        float cp, sp, cn, sn;
        CosAndSin(angle, cp, sp);
        CosAndSin(-angle, cn, sn);
        EXPECT_EQ(cn, cp);
        EXPECT_EQ(sn, -sp);
        EXPECT_EQ(Tan(-angle), -Tan(angle));
    }
}

TEST(ScalarMath, HugeAnglesGiveFiniteResults)
{
    // Far beyond the int32 range in table units; every such float is a whole number of turns of
    // the table (a multiple of 256 units), so the result is the angle-zero entry.
    for (float x : {1e9f, 5.3e7f, 6e7f, 3e9f, 1e10f, 1e20f, 1e30f, std::numeric_limits<float>::max()})
    {
        for (float angle : {x, -x})
        {
            float c, s;
            CosAndSin(angle, c, s);
            ASSERT_TRUE(std::isfinite(c) && std::isfinite(s)) << angle;
            EXPECT_NEAR(c * c + s * s, 1.0f, 1e-6f) << angle;
            EXPECT_TRUE(std::isfinite(Sin(angle)) && std::isfinite(Cos(angle)) && std::isfinite(Tan(angle)));
            if (std::fabs(angle) * kAngleToTableUnits >= 0x1p31f)
            {
                EXPECT_EQ(c, 1.0f) << angle;
                EXPECT_EQ(s, 0.0f) << angle;
            }
        }
    }
    // From 2^23 table units on the scaled angle is an integer number of units, so the result
    // is the table entry of that integer mod 256.
    for (float a = 0x1p23f; a < 0x1p31f; a *= 1.0137f)
    {
        float angle = a * kTableUnitsToAngle;
        double units = std::fmod(double(angle * kAngleToTableUnits), 256.0);
        float c, s;
        CosAndSin(angle, c, s);
        ASSERT_NEAR(c, std::cos(2.0 * M_PI * units / 256.0), 0x1p-24) << angle;
        ASSERT_NEAR(s, std::sin(2.0 * M_PI * units / 256.0), 0x1p-24) << angle;
    }
    for (float angle : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        float c, s;
        CosAndSin(angle, c, s);
        EXPECT_EQ(c, 1.0f);
        EXPECT_EQ(s, 0.0f);
    }
}

TEST(ScalarMath, InverseTrigonometryWithinBound)
{
    // The table and a 7th-order series leave about one ulp of pi/2.
    for (float x : SpreadFloats(-30, 30, 2000, true))
        ASSERT_NEAR(Atan(x), std::atan(double(x)), 2.5e-7) << x;
    for (int i = 0; i <= 200000; ++i)
    {
        float x = -1.0f + 2.0f * float(i) / 200000.0f;
        // 1 - x^2 loses bits as |x| nears 1 (error grows like the slope 1/sqrt(1 - x^2)).
        double bound = std::fabs(x) <= 0.99f ? 4e-7 : 1.2e-6;
        ASSERT_NEAR(Asin(x), std::asin(double(x)), bound) << x;
        ASSERT_NEAR(Acos(x), std::acos(double(x)), bound) << x;
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    for (int i = 0; i < 200000; ++i)
    {
        float y = std::ldexp(mantissa(rng), int(rng() % 40) - 20);
        float x = std::ldexp(mantissa(rng), int(rng() % 40) - 20);
        ASSERT_NEAR(Atan2(y, x), std::atan2(double(y), double(x)), 4e-7) << y << " " << x;
    }
}

TEST(ScalarMath, InverseTrigonometrySpecialCases)
{
    EXPECT_EQ(Atan(1.0f), atanTable.entries[64]);
    EXPECT_EQ(Atan(kInfinity), kHalfPi);
    EXPECT_EQ(Atan(-kInfinity), -kHalfPi);
    EXPECT_EQ(Atan2(0.0f, -1.0f), kPi);
    EXPECT_EQ(Atan2(0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Atan2(1.0f, 0.0f), kHalfPi);
    EXPECT_EQ(Atan2(-1.0f, 0.0f), -kHalfPi);
    EXPECT_NEAR(Atan2(1.0f, -1.0f), 3.0 * M_PI / 4.0, 2.5e-7);
    EXPECT_NEAR(Atan2(-1.0f, -1.0f), -3.0 * M_PI / 4.0, 2.5e-7);
    EXPECT_EQ(Asin(1.0f), kHalfPi);
    EXPECT_EQ(Asin(2.0f), kHalfPi);
    EXPECT_EQ(Asin(-2.0f), -kHalfPi);
    EXPECT_EQ(Acos(-1.0f), kPi);
    EXPECT_EQ(Acos(2.0f), 0.0f);
    EXPECT_EQ(Acos(1.0f), 0.0f);
    EXPECT_EQ(Acos(0.0f), kHalfPi);
    EXPECT_EQ(Acos(-0.0f), kHalfPi);
    EXPECT_TRUE(std::isnan(Atan(std::numeric_limits<float>::quiet_NaN())));
}

TEST(ScalarMath, ExpWithinBoundAndLimits)
{
    // Table entry (half an ulp), degree-9 Taylor polynomial and two roundings.
    for (int i = 0; i <= 400000; ++i)
    {
        float x = -86.9f + 174.8f * float(i) / 400000.0f;
        double expected = std::exp(double(x));
        ASSERT_NEAR(Exp(x), expected, expected * 4e-7) << x;
    }
    EXPECT_EQ(Exp(0.0f), 1.0f);
    EXPECT_EQ(Exp(-87.5f), 0.0f);
    EXPECT_NEAR(Exp(-87.0f), std::exp(-87.0), std::exp(-87.0) * 4e-7);
    EXPECT_TRUE(std::isfinite(Exp(88.5f)));
    EXPECT_NEAR(Exp(88.5f), std::exp(88.5), std::exp(88.5) * 4e-7);
    EXPECT_EQ(Exp(88.9f), kInfinity);
    EXPECT_EQ(Exp(89.0f), kInfinity);
    EXPECT_EQ(Exp(1000.0f), kInfinity);
    EXPECT_EQ(Exp(kInfinity), kInfinity);
    EXPECT_EQ(Exp(-kInfinity), 0.0f);
    EXPECT_EQ(Exp(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(ScalarMath, LogWithinBoundAndLimits)
{
    // The series leaves about 1e-7 near 1; e ln 2 with ln 2 rounded to float adds about
    // 3e-9 |e|, and the result is rounded once more.
    for (float x : SpreadFloats(-125, 127, 2000, false))
    {
        double expected = std::log(double(x));
        ASSERT_NEAR(Log(x), expected, 2e-7 + 1.2e-7 * std::fabs(expected)) << x;
    }
    EXPECT_EQ(Log(1.0f), 0.0f);
    EXPECT_EQ(Log(2.0f), 0.6931472f);
    EXPECT_EQ(Log(0.0f), -kInfinity);
    EXPECT_EQ(Log(-0.0f), -kInfinity);
    EXPECT_TRUE(std::isnan(Log(-1.0f)));
    EXPECT_EQ(std::bit_cast<uint32_t>(Log(-1.0f)), 0x7FFFFFFFu);
}

} // namespace
} // namespace Vorn
