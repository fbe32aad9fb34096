#pragma once
// Small token readers. Each copies from source into out at most maxLength characters and a
// NUL (out holds maxLength + 1 bytes) and returns the source bytes the token takes; a token
// longer than maxLength is consumed whole and copied cut.
#include <cstdint>

namespace Vorn
{

// An optional "-", then decimal digits.
int32_t ReadIntegerText(const char* source, char* out, int32_t maxLength);
// An optional "-", digits, at most one ".", at most one "E" or "e", and a "-" only right after
// the exponent letter.
int32_t ReadFloatText(const char* source, char* out, int32_t maxLength);
// A double-quoted text (quotes consumed, not copied; a backslash makes the next byte literal
// and is not copied), or the bytes up to one of 0x20 or less or up to "//".
int32_t ReadTextToken(const char* source, char* out, int32_t maxLength);
// A single-quoted character code: the bytes between the quotes, backslash as above, shifted
// into code eight bits at a time (the last four remain). Returns the bytes through the closing
// quote; a source without the opening quote gives code 0 and 0.
int32_t ReadCharacterCode(const char* source, uint32_t& code);

} // namespace Vorn
