#pragma once
// The sRGB transfer function, byte packing of float colours and the RGB9E5 shared-exponent
// format.
#include "base/color/Color.h"

#include <cstdint>

namespace Vorn
{

// Linear value of each sRGB-encoded byte i (that is of i / 255). Stored colour bytes are
// decoded through this table, never through SrgbToLinear.
extern const float srgbToLinearTable[256];

// sRGB-encoded channel to linear: x / 12.92 up to 0.04045, else ((x + 0.055) / 1.055)^2.4.
float SrgbToLinear(float x);
// Linear channel to sRGB: 12.92 x below 0.0031308, else 1.055 x^(1/2.4) - 0.055.
float LinearToSrgb(float x);

ColorRgb SrgbToLinear(const ColorRgb& color);
ColorRgb LinearToSrgb(const ColorRgb& color);
// Red, green and blue converted; alpha copied.
ColorRgba SrgbToLinear(const ColorRgba& color);
ColorRgba LinearToSrgb(const ColorRgba& color);

// int(c * 255 + 0.5) of a channel clamped to [0, 1]; NaN packs as 0. Inline, since the
// geometry writers pack every vertex colour with it.
inline uint8_t PackColorChannel(float c)
{
    // NaN fails the first test and becomes 0.
    const float clamped = c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f;
    return static_cast<uint8_t>(static_cast<int>(clamped * 255.0f + 0.5f));
}
// All four channels packed as they are (vertex colours).
ColorRgba8 PackColorRgba8(const ColorRgba& color);
// Red, green and blue sRGB-encoded first, alpha as it is (colours stored as data).
ColorRgba8 PackColorRgba8Srgb(const ColorRgba& color);
// Inverse of PackColorRgba8Srgb: rgb through srgbToLinearTable, alpha byte / 255.
ColorRgba UnpackColorRgba8Srgb(const ColorRgba8& color);

// Red in bits 0-8, green 9-17, blue 18-26 (9-bit mantissas), shared exponent with bias 15 in
// bits 27-31; a channel is mantissa * 2^(exponent - 24). Channels are clamped to
// [0, 65408] (NaN to 0).
uint32_t PackRgb9E5(const ColorRgb& color);

} // namespace Vorn
