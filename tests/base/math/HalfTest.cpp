// Half conversions against the processor's F16C instructions where both must agree (normal
// halves; float inputs that are not rounding ties), and a table for the deliberate differences:
// ties round away from zero, magnitudes below 2^-14 flush to zero, NaN becomes infinity.
#include "base/math/Half.h"

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include <immintrin.h>

namespace Vorn
{
namespace
{

uint16_t HardwareHalf(float f) { return uint16_t(_cvtss_sh(f, _MM_FROUND_TO_NEAREST_INT)); }

uint16_t ToHalfBits(float f)
{
    Half h;
    FloatToHalf(h, f);
    return h.bits;
}

TEST(Half, ToFloatOfEveryHalf)
{
    for (uint32_t bits = 0; bits < 0x10000; ++bits)
    {
        float f = HalfToFloat(Half{uint16_t(bits)});
        bool negative = bits & 0x8000;
        uint32_t exponent = (bits >> 10) & 31;
        if (exponent == 0)
        {
            // Zero and subnormal halves read as signed zero.
            ASSERT_EQ(f, 0.0f) << std::hex << bits;
            ASSERT_EQ(std::signbit(f), negative) << std::hex << bits;
        }
        else if (exponent == 31)
        {
            // Infinity and every NaN read as signed infinity.
            ASSERT_EQ(f, negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity())
                << std::hex << bits;
        }
        else
            ASSERT_EQ(f, _cvtsh_ss(uint16_t(bits))) << std::hex << bits;
    }
}

TEST(Half, NormalHalvesRoundTrip)
{
    for (uint32_t bits = 0; bits < 0x10000; ++bits)
    {
        uint32_t exponent = (bits >> 10) & 31;
        if (exponent == 0 || exponent == 31)
            continue;
        ASSERT_EQ(ToHalfBits(HalfToFloat(Half{uint16_t(bits)})), bits) << std::hex << bits;
    }
}

TEST(Half, FromFloatMatchesHardwareAwayFromTies)
{
    // Around every normal half, floats whose 13 dropped bits are anything but the tie pattern
    // 0x1000, plus the largest floats below the flush limit's neighbours.
    const uint32_t lowPatterns[] = {0x0000, 0x0001, 0x0800, 0x0FFF, 0x1001, 0x17FF, 0x1FFF};
    std::mt19937 rng(99);
    int compared = 0;
    for (uint32_t sign = 0; sign < 2; ++sign)
        for (uint32_t exponent = 127 - 14; exponent <= 127 + 15; ++exponent)
            for (uint32_t fraction = 0; fraction < 1024; ++fraction)
            {
                uint32_t base = sign << 31 | exponent << 23 | fraction << 13;
                uint32_t randomLow = rng() & 0x1FFF;
                for (uint32_t low : lowPatterns)
                {
                    for (uint32_t candidate : {base | low, base | randomLow})
                    {
                        if ((candidate & 0x1FFF) == 0x1000)
                            continue;
                        float f = std::bit_cast<float>(candidate);
                        ASSERT_EQ(ToHalfBits(f), HardwareHalf(f)) << std::hexfloat << f;
                        ++compared;
                    }
                }
            }
    EXPECT_GT(compared, 800000);
}

TEST(Half, FromFloatTiesFlushAndOverflow)
{
    struct Case
    {
        float value;
        uint16_t bits;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65519.0f, 0x7BFF},          // below the halfway point to 65536
        {65520.0f, 0x7C00},          // the tie above the largest half rounds up into infinity
        {1e6f, 0x7C00},
        {-1e6f, 0xFC00},
        {1.0f + 0x1p-11f, 0x3C01},   // tie: away from zero (F16C would give 0x3C00)
        {-(1.0f + 0x1p-11f), 0xBC01},
        {1.0f + 0x1.8p-10f, 0x3C02}, // tie between 0x3C01 and 0x3C02: up, as to even
        {2047.0f + 0.5f, 0x6800},    // tie at the top of a binade carries into the exponent
        {0x1p-14f, 0x0400},          // smallest normal half
        {0x1.ffep-15f, 0x0000},      // rounds to 2^-14 in hardware, but is below the flush limit
        {0x1p-15f, 0x0000},          // would be subnormal: flushed
        {-0x1p-15f, 0x8000},
        {0x1p-24f, 0x0000},
        {0x1p-140f, 0x0000},         // float subnormal
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {infinity, 0x7C00},
        {-infinity, 0xFC00},
        {std::numeric_limits<float>::quiet_NaN(), 0x7C00},
        {-std::numeric_limits<float>::quiet_NaN(), 0xFC00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToHalfBits(c.value), c.bits) << std::hexfloat << c.value;
}

TEST(Half, ToFloatTable)
{
    struct Case
    {
        uint16_t bits;
        float value;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0x3C00, 1.0f}, {0x0001, 0.0f}, {0x03FF, 0.0f}, {0x0400, 0x1p-14f},
        {0x7E00, infinity}, {0xFC00, -infinity}, {0x7BFF, 65504.0f}, {0xC000, -2.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HalfToFloat(Half{c.bits}), c.value) << std::hex << c.bits;
}

// The four-at-once conversion gives the bits of FloatToHalf for every float: the result depends
// only on float bits 12-31 (sign, exponent, the fraction bits kept plus the rounding bit), and
// every pattern of those is tried, with the low bits varied.
TEST(Half, FourAtOnceMatchesOneAtATime)
{
    const uint32_t lowBits[4] = {0x000u, 0xFFFu, 0x801u, 0x7FEu};
    for (uint32_t high = 0; high < (1u << 20); high += 4)
    {
        float f[4];
        for (uint32_t k = 0; k < 4; ++k)
            f[k] = std::bit_cast<float>((high + k) << 12 | lowBits[k]);
        Half halves[4];
        FloatsToHalves(halves, f[0], f[1], f[2], f[3]);
        for (uint32_t k = 0; k < 4; ++k)
            ASSERT_EQ(halves[k].bits, ToHalfBits(f[k])) << std::hex << std::bit_cast<uint32_t>(f[k]);
    }
}

} // namespace
} // namespace Vorn
