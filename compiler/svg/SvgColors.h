#pragma once
// Colours of the SVG reader: "#rgb", "#rrggbb", "rgb(r, g, b)" with integers or percentages,
// and the 147 colour keywords.
#include "base/color/Color.h"

#include <cstdint>

namespace Vorn
{

struct SvgColorName
{
    char name[21]; // lower case, NUL-terminated
    uint8_t red;   // sRGB-encoded
    uint8_t green;
    uint8_t blue;
};

constexpr int32_t kSvgColorNameCount = 147;

// The colour keywords in alphabetical order, "aliceblue" to "yellowgreen".
extern const SvgColorName svgColorNameTable[kSvgColorNameCount];

// Reads a colour text and an opacity text into a linear colour with straight alpha. An empty
// colour text is black; the alpha is 1 for an empty or unreadable opacity text, else the
// opacity clamped to [0, 1]. False, and nothing written, when the colour text is no colour
// (currentColor, transparent, rgba(), hsl() and "#" with other than 3 or 6 hex digits).
[[nodiscard]] bool ParseSvgColor(const char* colorText, const char* opacityText, ColorRgba* color);

} // namespace Vorn
