#pragma once
// Half: the bits of an IEEE binary16 number (bit 15 sign, bits 10-14 exponent with bias 15,
// bits 0-9 fraction), kept as a plain 16-bit field with no arithmetic of its own.
// Conversion from float rounds to nearest with ties away from zero, flushes magnitudes below
// 2^-14 to signed zero and turns overflow, infinity and NaN into signed infinity. Conversion to
// float reads subnormal halves as signed zero and every exponent-31 half as signed infinity.
#include <bit>
#include <cstdint>

#include <emmintrin.h>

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

// FloatToHalf of four floats at once, to the same bits, with no branch per value: texel
// writers convert whole texels.
inline void FloatsToHalves(Half destination[4], float f0, float f1, float f2, float f3)
{
    const __m128i b = _mm_castps_si128(_mm_setr_ps(f0, f1, f2, f3));
    const __m128i sign = _mm_and_si128(_mm_srli_epi32(b, 16), _mm_set1_epi32(0x8000));
    const __m128i e = _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(b, 23), _mm_set1_epi32(255)), _mm_set1_epi32(127));
    const __m128i m = _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(b, 12), _mm_set1_epi32(0x7FF)), _mm_set1_epi32(1));
    const __m128i rounded = _mm_add_epi32(e, _mm_srli_epi32(m, 11));
    __m128i bits = _mm_or_si128(sign,
        _mm_or_si128(_mm_slli_epi32(_mm_add_epi32(rounded, _mm_set1_epi32(15)), 10),
            _mm_and_si128(_mm_srli_epi32(m, 1), _mm_set1_epi32(0x3FF))));
    // Overflow gives signed infinity, magnitudes below 2^-14 signed zero.
    const __m128i overflow = _mm_cmpgt_epi32(rounded, _mm_set1_epi32(15));
    bits = _mm_or_si128(_mm_andnot_si128(overflow, bits), _mm_and_si128(overflow, _mm_or_si128(sign, _mm_set1_epi32(0x7C00))));
    const __m128i tiny = _mm_cmplt_epi32(e, _mm_set1_epi32(-14));
    bits = _mm_or_si128(_mm_andnot_si128(tiny, bits), _mm_and_si128(tiny, sign));
    // Sign-extended to 32 bits, the 16-bit results pass the saturating pack unchanged.
    bits = _mm_srai_epi32(_mm_slli_epi32(bits, 16), 16);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(destination), _mm_packs_epi32(bits, bits));
}

} // namespace Vorn
