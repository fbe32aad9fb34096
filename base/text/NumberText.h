#pragma once
// Numbers and four-character codes as text. Each writer puts a NUL after its text; maxLength
// counts characters, so the buffer needs maxLength + 1 bytes.
#include <cstdint>

namespace Vorn
{

// Decimal, "-" before negative values; cut after maxLength characters (the leading ones
// stay). Returns the characters written.
int32_t FormatInt32(int32_t value, char* buffer, int32_t maxLength);
int32_t FormatInt64(int64_t value, char* buffer, int32_t maxLength);

// 16, 8, 6, 4 or 2 uppercase hexadecimal digits of the low bits; return buffer.
char* FormatHex64(char* buffer, uint64_t value);
char* FormatHex32(char* buffer, uint32_t value);
char* FormatHex24(char* buffer, uint32_t value);
char* FormatHex16(char* buffer, uint32_t value);
char* FormatHex8(char* buffer, uint32_t value);

// The first one to four bytes, the first in the top byte; missing low bytes are 0.
uint32_t FourCharCodeFromText(const char* text);
// Four characters, or three when the top byte is 0; needs 5 bytes. Returns buffer.
char* FourCharCodeToText(char* buffer, uint32_t code);
// "0x52454354 'RECT'"; needs 32 bytes. Returns buffer.
char* FormatFourCharCode(char* buffer, uint32_t code);

} // namespace Vorn
