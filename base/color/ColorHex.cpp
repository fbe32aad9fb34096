#include "base/color/ColorHex.h"

#include "base/color/ColorConversions.h"

#include <cstdint>

namespace Vorn
{

namespace
{

const char kHexDigits[] = "0123456789ABCDEF";

// Writes count bytes of the colour (r, g, b, a order) as digit pairs, then a NUL.
void FormatBytes(const ColorRgba8& bytes, int count, char* out)
{
    const uint8_t values[4] = {bytes.red, bytes.green, bytes.blue, bytes.alpha};
    for (int i = 0; i < count; ++i)
    {
        out[2 * i] = kHexDigits[values[i] >> 4];
        out[2 * i + 1] = kHexDigits[values[i] & 15];
    }
    out[2 * count] = 0;
}

// Reads count digits into bytes (two digits each); digits after the text's end read as F.
void ReadHexBytes(const char* text, int count, uint8_t* bytes)
{
    uint32_t digits[8];
    bool ended = false;
    for (int i = 0; i < count; ++i)
    {
        uint32_t c = ended ? 0 : static_cast<unsigned char>(text[i]);
        ended = ended || c == 0;
        // Unsigned arithmetic: characters that are not digits wrap, and the byte below keeps
        // eight bits of whatever they give.
        digits[i] = ended ? 15u : (c <= '9' ? c - '0' : c - 55u);
    }
    for (int i = 0; i < count / 2; ++i)
        bytes[i] = static_cast<uint8_t>((digits[2 * i] << 4 | digits[2 * i + 1]) & 255u);
}

} // namespace

void FormatColorHex(const ColorRgb& color, char out[7])
{
    FormatBytes(PackColorRgba8Srgb({color.red, color.green, color.blue, 0.0f}), 3, out);
}

void FormatColorHex(const ColorRgba& color, char out[9])
{
    FormatBytes(PackColorRgba8Srgb(color), 4, out);
}

ColorRgb ColorRgbFromHex(const char* text)
{
    uint8_t bytes[3];
    ReadHexBytes(text, 6, bytes);
    return {srgbToLinearTable[bytes[0]], srgbToLinearTable[bytes[1]], srgbToLinearTable[bytes[2]]};
}

ColorRgba ColorRgbaFromHex(const char* text)
{
    uint8_t bytes[4];
    ReadHexBytes(text, 8, bytes);
    return UnpackColorRgba8Srgb({bytes[0], bytes[1], bytes[2], bytes[3]});
}

} // namespace Vorn
