/*
 * Compares HalfToFloat with the hardware conversion on every 16-bit pattern except those with
 * exponent 0 (zeros, subnormals) or 31 (infinities, NaNs).
 */
#include "base/Half.h"

#include <gtest/gtest.h>
#include <immintrin.h>

namespace Vorn
{
namespace
{

TEST(Half, ToFloatMatchesHardwareOnNormalHalves)
{
    for (uint32_t bits = 0; bits < 0x10000; ++bits)
    {
        uint32_t exponent = (bits >> 10) & 31;
        if (exponent == 0 || exponent == 31)
            continue;
        float expected = _cvtsh_ss(uint16_t(bits));
        ASSERT_EQ(HalfToFloat(Half{uint16_t(bits)}), expected) << std::hex << bits;
    }
}

} // namespace
} // namespace Vorn
