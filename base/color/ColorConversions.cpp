/*
 * Converts colour channels between sRGB encoding and linear values, packs float colours into bytes
 * and packs RGB into the RGB9E5 shared-exponent word. Float conversions evaluate the piecewise
 * sRGB formulas with Exp and Log from ScalarMath. Stored bytes decode through the 256-entry table
 * instead. Byte packing clamps each channel to [0, 1] and rounds to nearest. RGB9E5 packing clamps
 * channels to [0, 65408], takes the exponent from the largest channel and rounds every mantissa at
 * that shared scale.
 */
#include "base/color/ColorConversions.h"

#include "base/math/ScalarMath.h"

#include <algorithm>
#include <array>
#include <bit>

namespace Vorn
{

// Entries hold at most seven decimals; each is within 1e-5 of SrgbToLinear(i / 255).
const float srgbToLinearTable[256] = {
    0.0f, 0.0003f, 0.0006f, 0.00091f, 0.001214f, 0.0015176f, 0.0018212f, 0.0021247f,
    0.0024282f, 0.0027317f, 0.0030353f, 0.0033465f, 0.0036765f, 0.0040247f, 0.0043914f, 0.004777f,
    0.0051815f, 0.0056054f, 0.0060488f, 0.0065121f, 0.0069954f, 0.007499f, 0.0080232f, 0.0085681f,
    0.0091341f, 0.0097212f, 0.0103298f, 0.0109601f, 0.0116122f, 0.0122865f, 0.012983f, 0.0137021f,
    0.0144438f, 0.0152085f, 0.0159963f, 0.0168074f, 0.017642f, 0.0185002f, 0.0193824f, 0.0202886f,
    0.021219f, 0.0221739f, 0.0231534f, 0.0241576f, 0.0251869f, 0.0262412f, 0.0273209f, 0.028426f,
    0.0295568f, 0.0307134f, 0.031896f, 0.0331048f, 0.0343398f, 0.0356013f, 0.0368895f, 0.0382044f,
    0.0395462f, 0.0409152f, 0.0423114f, 0.043735f, 0.0451862f, 0.0466651f, 0.0481718f, 0.0497066f,
    0.0512695f, 0.0528606f, 0.0544803f, 0.0561285f, 0.0578054f, 0.0595112f, 0.0612461f, 0.06301f,
    0.0648033f, 0.0666259f, 0.0684782f, 0.0703601f, 0.0722719f, 0.0742136f, 0.0761854f, 0.0781874f,
    0.0802198f, 0.0822827f, 0.0843762f, 0.0865005f, 0.0886556f, 0.0908417f, 0.093059f, 0.0953075f,
    0.0975873f, 0.0998987f, 0.1022417f, 0.1046165f, 0.1070231f, 0.1094617f, 0.1119324f, 0.1144354f,
    0.1169707f, 0.1195384f, 0.1221388f, 0.1247718f, 0.1274377f, 0.1301365f, 0.1328683f, 0.1356333f,
    0.1384316f, 0.1412633f, 0.1441285f, 0.1470273f, 0.1499598f, 0.1529262f, 0.1559265f, 0.1589608f,
    0.1620294f, 0.1651322f, 0.1682694f, 0.1714411f, 0.1746474f, 0.1778884f, 0.1811642f, 0.184475f,
    0.1878208f, 0.1912017f, 0.1946178f, 0.1980693f, 0.2015563f, 0.2050787f, 0.2086369f, 0.2122308f,
    0.2158604f, 0.2195262f, 0.223228f, 0.2269659f, 0.23074f, 0.2345506f, 0.2383976f, 0.2422811f,
    0.2462013f, 0.2501583f, 0.2541521f, 0.2581829f, 0.2622507f, 0.2663556f, 0.2704978f, 0.2746773f,
    0.2788943f, 0.2831487f, 0.2874408f, 0.2917706f, 0.2961383f, 0.3005438f, 0.3049873f, 0.3094689f,
    0.3139887f, 0.3185468f, 0.3231432f, 0.3277781f, 0.3324515f, 0.3371636f, 0.3419144f, 0.3467041f,
    0.3515326f, 0.3564001f, 0.3613068f, 0.3662526f, 0.3712377f, 0.3762621f, 0.381326f, 0.3864294f,
    0.3915725f, 0.3967552f, 0.4019778f, 0.4072402f, 0.4125426f, 0.4178851f, 0.4232677f, 0.4286905f,
    0.4341536f, 0.4396572f, 0.4452012f, 0.4507858f, 0.456411f, 0.462077f, 0.4677838f, 0.4735315f,
    0.4793202f, 0.4851499f, 0.4910208f, 0.496933f, 0.5028865f, 0.5088813f, 0.5149177f, 0.5209956f,
    0.5271151f, 0.5332764f, 0.5394795f, 0.5457245f, 0.5520114f, 0.5583404f, 0.5647115f, 0.5711248f,
    0.5775804f, 0.5840784f, 0.5906188f, 0.5972018f, 0.6038273f, 0.6104956f, 0.6172066f, 0.6239604f,
    0.6307571f, 0.6375969f, 0.6444797f, 0.6514056f, 0.6583748f, 0.6653873f, 0.6724432f, 0.6795425f,
    0.6866853f, 0.6938718f, 0.7011019f, 0.7083758f, 0.7156935f, 0.7230551f, 0.7304607f, 0.7379104f,
    0.7454042f, 0.7529422f, 0.7605245f, 0.7681511f, 0.7758222f, 0.7835378f, 0.7912979f, 0.7991027f,
    0.8069523f, 0.8148466f, 0.8227858f, 0.8307699f, 0.838799f, 0.8468732f, 0.8549926f, 0.8631572f,
    0.8713671f, 0.8796224f, 0.8879231f, 0.8962694f, 0.9046612f, 0.9130987f, 0.9215819f, 0.9301109f,
    0.9386857f, 0.9473065f, 0.9559734f, 0.9646862f, 0.9734453f, 0.9822506f, 0.9911019f, 1.0f,
};

float SrgbToLinear(float x)
{
    // 0.07739938 is 1/12.92 and 0.94786733 is 1/1.055. Every negative input takes the linear
    // branch, so Log only receives positive arguments.
    if (x <= 0.04045f)
        return x * 0.07739938f;
    // ((x + 0.055) / 1.055)^2.4
    return Exp(Log((x + 0.055f) * 0.94786733f) * 2.4f);
}

float LinearToSrgb(float x)
{
    // Zero and negative inputs stay on the linear branch, so Log sees only x of at least
    // 0.0031308; 0.41666666 is 1/2.4.
    if (x < 0.0031308f)
        return x * 12.92f;
    // 1.055 x^(1/2.4) - 0.055
    return Exp(Log(x) * 0.41666666f) * 1.055f - 0.055f;
}

ColorRgb SrgbToLinear(const ColorRgb& color)
{
    return {SrgbToLinear(color.red), SrgbToLinear(color.green), SrgbToLinear(color.blue)};
}

ColorRgb LinearToSrgb(const ColorRgb& color)
{
    return {LinearToSrgb(color.red), LinearToSrgb(color.green), LinearToSrgb(color.blue)};
}

ColorRgba SrgbToLinear(const ColorRgba& color)
{
    return {SrgbToLinear(color.red), SrgbToLinear(color.green), SrgbToLinear(color.blue),
        color.alpha};
}

ColorRgba LinearToSrgb(const ColorRgba& color)
{
    return {LinearToSrgb(color.red), LinearToSrgb(color.green), LinearToSrgb(color.blue),
        color.alpha};
}

namespace
{

// c clamped to [0, 1]; written so that NaN fails the first test and becomes 0.
float SaturateChannel(float c)
{
    return c > 0.0f ? std::min(c, 1.0f) : 0.0f;
}

} // namespace

// Example: a channel of 0.5 gives int(127.5 + 0.5) = 128.
ColorRgba8 PackColorRgba8(const ColorRgba& color)
{
    return {PackColorChannel(color.red), PackColorChannel(color.green),
        PackColorChannel(color.blue), PackColorChannel(color.alpha)};
}

ColorRgba8 PackColorRgba8Srgb(const ColorRgba& color)
{
    // Clamped before encoding, which gives the same bytes as clamping after (the transfer
    // function rises monotonically from 0 to 1) except that NaN packs as 0.
    return {PackColorChannel(LinearToSrgb(SaturateChannel(color.red))),
        PackColorChannel(LinearToSrgb(SaturateChannel(color.green))),
        PackColorChannel(LinearToSrgb(SaturateChannel(color.blue))), PackColorChannel(color.alpha)};
}

// 0.003921569 is 1/255, so alpha byte 255 reads as 1.
ColorRgba UnpackColorRgba8Srgb(const ColorRgba8& color)
{
    return {srgbToLinearTable[color.red], srgbToLinearTable[color.green],
        srgbToLinearTable[color.blue], color.alpha * 0.003921569f};
}

namespace
{

constexpr std::array<float, 32> MakeRgb9E5ScaleTable()
{
    // Entry e is 2^(24 - e).
    std::array<float, 32> table{};
    // 2^24; each halving is exact in float, so entry 31 is exactly 2^-7.
    float scale = 16777216.0f;
    for (float& entry : table)
    {
        entry = scale;
        scale *= 0.5f;
    }
    return table;
}

constexpr std::array<float, 32> rgb9E5ScaleTable = MakeRgb9E5ScaleTable();

constexpr float kRgb9E5Max = 65408.0f; // 511 * 2^7

// Same NaN handling as SaturateChannel; the upper limit is mantissa 511 at the top exponent 31,
// 511 × 2^(31 - 24).
float ClampRgb9E5(float c)
{
    return c > 0.0f ? std::min(c, kRgb9E5Max) : 0.0f;
}

} // namespace

uint32_t PackRgb9E5(const ColorRgb& color)
{
    float r = ClampRgb9E5(color.red);
    float g = ClampRgb9E5(color.green);
    float b = ClampRgb9E5(color.blue);
    // The largest channel alone fixes the shared exponent; smaller channels lose low bits at that
    // scale.
    float m = std::max(std::max(r, g), b);
    // floor(log2 m) + 16 from the biased exponent field (127 - 16 = 111), at least 0.
    int e = static_cast<int>(std::bit_cast<uint32_t>(m) >> 23) - 111;
    // m = 0, and subnormal m, give a negative value here, which clamps to exponent 0.
    e = std::max(e, 0);
    // The clamp keeps m * scale below 511.5 at e = 31, so e never leaves the table.
    if (static_cast<int>(m * rgb9E5ScaleTable[e] + 0.5f) >= 512)
        e += 1;
    // Example m = 1: biased exponent 127 gives e = 16, scale 2^8, and 256.5 truncates to 256, so e
    // stays. For m = 1.999 the rounded value 512 overflows 9 bits, so e becomes 17 and the
    // mantissa is 256.
    float scale = rgb9E5ScaleTable[e];
    // Adding 0.5 before truncation rounds each non-negative channel to nearest. No channel exceeds
    // m, so each fits in 9 bits.
    uint32_t red = static_cast<uint32_t>(r * scale + 0.5f);
    uint32_t green = static_cast<uint32_t>(g * scale + 0.5f);
    uint32_t blue = static_cast<uint32_t>(b * scale + 0.5f);
    return static_cast<uint32_t>(e) << 27 | blue << 18 | green << 9 | red;
}

} // namespace Vorn
