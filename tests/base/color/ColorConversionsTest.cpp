/*
 * Checks the sRGB transfer curves against double-precision formulas, the 256-entry decoding table,
 * rounding and clamping of channels to bytes, sRGB-encoded byte colours, and the shared-exponent
 * RGB9E5 packing. Each reference, such as DecodeRgb9E5, is computed here apart from the code under
 * test. Each tolerance is set by the float precision the tested code can reach.
 */
#include "base/color/ColorConversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Vorn
{
namespace
{

// The IEC 61966-2-1 transfer functions in double precision.
double IecSrgbToLinear(double x)
{
    // The threshold value itself takes the division branch, which BranchesMeetAtTheirThresholds
    // also expects of the float version.
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

double IecLinearToSrgb(double x)
{
    return x <= 0.0031308 ? x * 12.92 : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
}

// Exp and Log carry a few float ulps of relative error each, and the power multiplies the
// logarithm's error by the exponent: 1e-6 relative plus float rounding of the offsets.
constexpr double kTransferTolerance = 1e-6;

TEST(ColorConversions, TransferFunctionsFollowTheStandard)
{
    constexpr int kSteps = 1 << 16;
    for (int i = 0; i <= kSteps; ++i)
    {
        // 65537 evenly spaced inputs from 0 to 1 inclusive; i / 65536 is exact in float because
        // the divisor is a power of two.
        float x = static_cast<float>(i) / kSteps;
        double toLinear = IecSrgbToLinear(x);
        double toSrgb = IecLinearToSrgb(x);
        // The tolerance is relative to the expected value, plus 1e-9 absolute so that x = 0, where
        // the expected value is 0, still passes.
        ASSERT_NEAR(SrgbToLinear(x), toLinear, kTransferTolerance * toLinear + 1e-9) << x;
        ASSERT_NEAR(LinearToSrgb(x), toSrgb, kTransferTolerance * toSrgb + 1e-9) << x;
    }
}

TEST(ColorConversions, BranchesMeetAtTheirThresholds)
{
    // 0.04045 itself still takes the linear branch.
    EXPECT_EQ(SrgbToLinear(0.04045f), 0.04045f * 0.07739938f);
    // The next float above the threshold takes the power branch, which must land within 1e-7 of
    // the line, so the curve has no step there.
    EXPECT_NEAR(SrgbToLinear(std::nextafter(0.04045f, 1.0f)), 0.04045 / 12.92, 1e-7);
    // 0.0031308 takes the power branch, which meets the line there.
    EXPECT_NEAR(LinearToSrgb(0.0031308f), 0.0031308 * 12.92, 1e-7);
    // Just below the threshold the linear branch approaches the same value from the other side.
    EXPECT_NEAR(LinearToSrgb(std::nextafter(0.0031308f, 0.0f)), 0.0031308 * 12.92, 1e-7);
    // Both curves map 1 to 1 within about two float steps.
    EXPECT_NEAR(SrgbToLinear(1.0f), 1.0f, 2e-7f);
    EXPECT_NEAR(LinearToSrgb(1.0f), 1.0f, 2e-7f);
}

TEST(ColorConversions, ColorFormsConvertRgbAndCopyAlpha)
{
    // Each RGB channel goes through the scalar conversion while alpha is expected back unchanged.
    ColorRgba linear = SrgbToLinear(ColorRgba{0.2f, 0.5f, 0.9f, 0.25f});
    EXPECT_EQ(linear.red, SrgbToLinear(0.2f));
    EXPECT_EQ(linear.green, SrgbToLinear(0.5f));
    EXPECT_EQ(linear.blue, SrgbToLinear(0.9f));
    EXPECT_EQ(linear.alpha, 0.25f);
    ColorRgba encoded = LinearToSrgb(ColorRgba{0.2f, 0.5f, 0.9f, 0.75f});
    EXPECT_EQ(encoded.red, LinearToSrgb(0.2f));
    EXPECT_EQ(encoded.blue, LinearToSrgb(0.9f));
    EXPECT_EQ(encoded.alpha, 0.75f);
    ColorRgb rgb = LinearToSrgb(ColorRgb{0.2f, 0.5f, 0.9f});
    EXPECT_EQ(rgb.green, LinearToSrgb(0.5f));
}

TEST(ColorConversions, DecodingTableMatchesTheStandard)
{
    struct Listed
    {
        int index;
        float value;
    };
    // Exact comparisons pin these entries to the floats nearest the listed seven-decimal literals.
    const Listed listed[] = {{0, 0.0f}, {1, 0.0003f}, {2, 0.0006f}, {3, 0.00091f},
        {4, 0.001214f}, {128, 0.2158604f}, {254, 0.9911019f}, {255, 1.0f}};
    for (const Listed& entry : listed)
        EXPECT_EQ(srgbToLinearTable[entry.index], entry.value) << entry.index;

    for (int i = 0; i < 256; ++i)
    {
        float value = srgbToLinearTable[i];
        // Each entry lies within 1e-5 of the standard decoding of byte i / 255.
        EXPECT_NEAR(value, IecSrgbToLinear(i / 255.0), 1e-5) << i;
        // At most seven decimals.
        EXPECT_EQ(static_cast<float>(std::round(value * 1e7) / 1e7), value) << i;
        // Strictly increasing entries mean distinct bytes decode to distinct values, which the
        // round trip below needs.
        if (i > 0)
        {
                EXPECT_GT(value, srgbToLinearTable[i - 1]) << i;
        }
        // Every byte survives decoding and encoding again.
        EXPECT_EQ(PackColorChannel(LinearToSrgb(value)), i) << i;
    }
}

TEST(ColorConversions, ChannelPackingRoundsAndClamps)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float channel;
        int byte;
    };
    // 0.5 × 255 = 127.5 rounds up to 128 and 0.25 × 255 = 63.75 to 64; 1.5 / 255 scales to 1.5 and
    // rounds to 2, while 1.49 / 255 gives 1. Negatives, -inf and NaN go to 0, anything above 1 to
    // 255.
    const Case cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {0.25f, 64}, {1.5f / 255, 2},
        {1.49f / 255, 1}, {-0.5f, 0}, {-inf, 0}, {1.0001f, 255}, {1e30f, 255}, {inf, 255},
        {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PackColorChannel(c.channel), c.byte) << c.channel;

    // All four channels, alpha included, get the same rounding and clamping with no sRGB encoding.
    ColorRgba8 vertex = PackColorRgba8({0.5f, 2.0f, -1.0f, 0.5f});
    EXPECT_EQ(vertex.red, 128);
    EXPECT_EQ(vertex.green, 255);
    EXPECT_EQ(vertex.blue, 0);
    EXPECT_EQ(vertex.alpha, 128);
}

TEST(ColorConversions, StoredColoursEncodeRgbOnly)
{
    // Linear 0.5 is the sRGB byte 188; alpha 0.5 stays the byte 128.
    ColorRgba8 stored = PackColorRgba8Srgb({0.5f, 0.5f, 1.0f, 0.5f});
    EXPECT_EQ(stored.red, 188);
    EXPECT_EQ(stored.green, 188);
    EXPECT_EQ(stored.blue, 255);
    EXPECT_EQ(stored.alpha, 128);
    // Red must come back exactly as table entry 188, and alpha near 128 / 255.
    ColorRgba decoded = UnpackColorRgba8Srgb(stored);
    EXPECT_EQ(decoded.red, srgbToLinearTable[188]);
    EXPECT_EQ(decoded.blue, 1.0f);
    EXPECT_FLOAT_EQ(decoded.alpha, 128.0f / 255.0f);
}

// Value of one RGB9E5 channel, decoded independently of the packer.
double DecodeRgb9E5(uint32_t packed, int shift)
{
    // Bits 0-8, 9-17 and 18-26 hold the three 9-bit mantissas and bits 27-31 the exponent; value =
    // mantissa × 2^(exponent − 24), so exponent 16 with mantissa 256 is 256 × 2^-8 = 1.
    return std::ldexp(static_cast<double>((packed >> shift) & 511), static_cast<int>(packed >> 27) - 24);
}

TEST(ColorConversions, Rgb9E5ListedValues)
{
    EXPECT_EQ(PackRgb9E5({0.0f, 0.0f, 0.0f}), 0u);
    // 65408 = 511 × 2^7 is the largest code: exponent 31 gives steps of 2^(31 − 24) = 128 and
    // mantissa 511.
    uint32_t top = PackRgb9E5({65408.0f, 0.0f, 0.0f});
    EXPECT_EQ(top >> 27, 31u);
    EXPECT_EQ(top & 511, 511u);
    // Larger finite values and infinity clamp to that same top code.
    EXPECT_EQ(PackRgb9E5({1e9f, 0.0f, 0.0f}), top);
    EXPECT_EQ(PackRgb9E5({std::numeric_limits<float>::infinity(), 0.0f, 0.0f}), top);
    // Negative and NaN channels become 0, and with all channels 0 the whole word is 0.
    EXPECT_EQ(PackRgb9E5({-5.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f}), 0u);
    uint32_t one = PackRgb9E5({1.0f, 1.0f, 1.0f});
    EXPECT_EQ(one >> 27, 16u);
    EXPECT_EQ(one & 511, 256u);
    EXPECT_EQ((one >> 9) & 511, 256u);
    EXPECT_EQ((one >> 18) & 511, 256u);
}

TEST(ColorConversions, Rgb9E5KeepsChannelsWithinHalfAStep)
{
    // A fixed-seed linear congruential generator keeps the run repeatable; next() scales the top
    // 24 bits of the state into [0, 1).
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 20000; ++i)
    {
        // Magnitudes from 2^-20 to 2^15.
        float scale = std::ldexp(1.0f, static_cast<int>(next() * 35.0f) - 20);
        float c[3] = {next() * scale, next() * scale, next() * scale};
        uint32_t packed = PackRgb9E5({c[0], c[1], c[2]});
        // One mantissa step at the chosen exponent; each channel must decode to within half a
        // step, with a tiny slack for the comparison in double.
        double step = std::ldexp(1.0, static_cast<int>(packed >> 27) - 24);
        for (int k = 0; k < 3; ++k)
            ASSERT_LE(std::fabs(DecodeRgb9E5(packed, 9 * k) - c[k]), step * 0.5 + 1e-12 * step)
                << c[0] << " " << c[1] << " " << c[2];
        // The largest channel uses the mantissa's top bit unless the exponent is at its floor.
        uint32_t largest = std::max({packed & 511, (packed >> 9) & 511, (packed >> 18) & 511});
        if ((packed >> 27) > 0)
        {
                ASSERT_GE(largest, 256u) << c[0] << " " << c[1] << " " << c[2];
        }
    }
}

} // namespace
} // namespace Vorn
