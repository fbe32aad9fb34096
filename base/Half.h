#pragma once
// Half: the bits of an IEEE binary16 number (bit 15 sign, bits 10-14 exponent with bias 15,
// bits 0-9 fraction), kept as a plain 16-bit field with no arithmetic of its own.
// Conversion from float rounds to nearest with ties away from zero, flushes magnitudes below
// 2^-14 to signed zero and turns overflow, infinity and NaN into signed infinity. Conversion to
// float reads subnormal halves as signed zero and every exponent-31 half as signed infinity.
#include <bit>
#include <cstdint>

namespace Vorn
{

struct Half
{
    uint16_t bits;
};
static_assert(sizeof(Half) == 2);

// Float bits for each half sign and exponent (the half's bits 10-15): signed zero for exponent 0,
// signed infinity for 31, else the rebiased exponent with every fraction bit set.
struct HalfExponentTable
{
    uint32_t entries[64];
};

constexpr HalfExponentTable MakeHalfExponentTable()
{
    HalfExponentTable t{};
    for (uint32_t k = 0; k < 64; ++k)
    {
        uint32_t sign = (k >> 5) << 31;
        uint32_t e = k & 31;
        t.entries[k] = e == 0 ? sign : e == 31 ? sign | 0x7F800000u : sign | ((e + 112) << 23) | 0x007FFFFFu;
    }
    return t;
}

inline constexpr HalfExponentTable halfExponentTable = MakeHalfExponentTable();

inline float HalfToFloat(const Half& h)
{
    uint32_t fractionMask = 0xFF800000u | (uint32_t(h.bits & 0x3FF) << 13);
    return std::bit_cast<float>(halfExponentTable.entries[h.bits >> 10] & fractionMask);
}

inline void FloatToHalf(Half& destination, float f)
{
    uint32_t b = std::bit_cast<uint32_t>(f);
    uint32_t sign = (b >> 16) & 0x8000u;
    int32_t e = int32_t((b >> 23) & 255) - 127;
    if (e < -14)
    {
        destination.bits = uint16_t(sign);
        return;
    }
    // The 11 highest fraction bits plus one at the highest dropped bit: round half away from zero.
    uint32_t m = ((b >> 12) & 0x7FF) + 1;
    e += int32_t(m >> 11);
    if (e > 15)
    {
        destination.bits = uint16_t(sign | 0x7C00u);
        return;
    }
    destination.bits = uint16_t(sign | (uint32_t(e + 15) << 10) | ((m >> 1) & 0x3FF));
}

} // namespace Vorn
