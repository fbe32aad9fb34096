#pragma once
// Hexadecimal colour text: RRGGBB or RRGGBBAA, upper-case digits, rgb as sRGB-encoded bytes and
// alpha as the linear alpha byte.
#include "base/color/Color.h"

namespace Vorn
{

// Writes six digits and a NUL. Channels outside [0, 1] are clamped.
void FormatColorHex(const ColorRgb& color, char out[7]);
// Writes eight digits and a NUL. Channels outside [0, 1] are clamped.
void FormatColorHex(const ColorRgba& color, char out[9]);

// Reads up to six digits, stopping at a NUL; a digit the text does not reach reads as F, so
// an empty text is white. Characters other than 0-9 and A-F give some colour, never a fault.
ColorRgb ColorRgbFromHex(const char* text);
// Reads up to eight digits as above; six digits give alpha 1.
ColorRgba ColorRgbaFromHex(const char* text);

} // namespace Vorn
