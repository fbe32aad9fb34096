#pragma once
// The number readers of the SVG reader. A blank is any byte from 1 to 32; the terminating NUL
// is never one and ends every scan.
#include <cstdint>

namespace Vorn
{

inline bool IsSvgBlank(char c)
{
    return uint8_t(c) >= 1 && uint8_t(c) <= 32;
}

// Number of blanks at the start of text.
int32_t CountBlanks(const char* text);

// Reads a number at the start of text: an optional sign, digits, an optional "." and fraction
// digits, an optional exponent. Blanks are not skipped and units are not consumed. Returns the
// bytes consumed, 0 when text starts with none of a sign, a digit, "." or an exponent letter; a
// lone sign, "." or exponent letter reads as 0. Exponents of 16 and above give 1e16, those of
// -16 and below give 0. Digits past the float's precision are consumed without effect, and a
// value that is not finite (more than 38 integer digits) is refused: 0 is stored and 0 bytes
// are reported, as for no number.
int32_t ParseSvgNumber(const char* text, float* value);

// An optional sign and decimal digits; the value saturates at +-2147483647. Returns the bytes
// consumed, sign included.
int32_t ParseSvgInteger(const char* text, int32_t* value);

} // namespace Vorn
