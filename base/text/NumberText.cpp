/*
 * Writes integers as decimal or fixed-width uppercase hexadecimal text and packs four-character
 * codes, first character in the top byte, to and from 32-bit values.
 */
#include "base/text/NumberText.h"

namespace Vorn
{

namespace
{

// Writes "-" for a negative value and the decimal digits of its magnitude, cut after
// maxLength characters.
int32_t FormatDecimal(bool negative, uint64_t magnitude, char* buffer, int32_t maxLength)
{
    // Twenty places hold any uint64_t; digits gather lowest first and are copied out reversed, so
    // a cut keeps the leading ones: -12345 with maxLength 3 gives "-12" and returns 3.
    char digits[20];
    int32_t count = 0;
    do
    {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    int32_t n = 0;
    if (negative && n < maxLength)
        buffer[n++] = '-';
    while (count > 0 && n < maxLength)
        buffer[n++] = digits[--count];
    buffer[n > 0 ? n : 0] = 0;
    return n;
}

char* FormatHex(char* buffer, uint64_t value, int32_t digits)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (int32_t i = digits - 1; i >= 0; --i)
    {
        // The low nibble goes rightmost and higher bits are dropped: FormatHex8 of 0x1AB gives
        // "AB".
        buffer[i] = kHex[value & 15];
        value >>= 4;
    }
    buffer[digits] = 0;
    return buffer;
}

} // namespace

int32_t FormatInt32(int32_t value, char* buffer, int32_t maxLength)
{
    return FormatInt64(value, buffer, maxLength);
}

int32_t FormatInt64(int64_t value, char* buffer, int32_t maxLength)
{
    // Negating as unsigned also gives the magnitude of the most negative int64_t without signed
    // overflow.
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    return FormatDecimal(value < 0, magnitude, buffer, maxLength);
}

char* FormatHex64(char* buffer, uint64_t value)
{
    return FormatHex(buffer, value, 16);
}

char* FormatHex32(char* buffer, uint32_t value)
{
    return FormatHex(buffer, value, 8);
}

char* FormatHex24(char* buffer, uint32_t value)
{
    return FormatHex(buffer, value, 6);
}

char* FormatHex16(char* buffer, uint32_t value)
{
    return FormatHex(buffer, value, 4);
}

char* FormatHex8(char* buffer, uint32_t value)
{
    return FormatHex(buffer, value, 2);
}

uint32_t FourCharCodeFromText(const char* text)
{
    uint32_t code = 0;
    // Stops at the NUL, so "AB" gives 0x41420000.
    for (int32_t i = 0; i < 4 && text[i]; ++i)
        code |= uint32_t(uint8_t(text[i])) << (24 - 8 * i);
    return code;
}

char* FourCharCodeToText(char* buffer, uint32_t code)
{
    int32_t n = 0;
    for (int32_t shift = code >> 24 ? 24 : 16; shift >= 0; shift -= 8)
        buffer[n++] = char(code >> shift);
    buffer[n] = 0;
    return buffer;
}

char* FormatFourCharCode(char* buffer, uint32_t code)
{
    buffer[0] = '0';
    buffer[1] = 'x';
    // Hex digits fill bytes 2 to 9, a space and a quote take 10 and 11, the code text starts at
    // 12, and the closing quote goes where its NUL was found.
    FormatHex32(buffer + 2, code);
    buffer[10] = ' ';
    buffer[11] = '\'';
    FourCharCodeToText(buffer + 12, code);
    int32_t n = 12;
    while (buffer[n])
        ++n;
    buffer[n] = '\'';
    buffer[n + 1] = 0;
    return buffer;
}

} // namespace Vorn
