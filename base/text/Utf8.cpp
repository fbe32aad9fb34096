/*
 * Validates, decodes, encodes and measures UTF-8, and converts it to and from NUL-terminated
 * UTF-16. DecodeUtf8 relies on ValidateUtf8 and gives kReplacementCharacter and one byte for any
 * bad sequence, while the counting and stepping helpers trust the size a lead byte announces.
 * Utf8Size picks the byte count for every encoder, and NextUtf16 feeds code points to both UTF-16
 * readers.
 */
#include "base/text/Utf8.h"

namespace Vorn
{

namespace
{

inline uint32_t Byte(const char* p, int32_t i)
{
    return uint8_t(p[i]);
}

inline bool IsContinuation(uint32_t b)
{
    return (b & 0xC0) == 0x80;
}

// Size the lead byte announces: 0xC0-0xDF two, 0xE0-0xEF three, 0xF0-0xF7 four, else one.
inline int32_t LeadSize(uint32_t b)
{
    if (b < 0xC0 || b > 0xF7)
        return 1;
    return b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

// Steps over one character by its lead byte without passing the NUL or maxBytes.
inline int32_t StepCharacter(const char* p, int32_t maxBytes)
{
    int32_t size = LeadSize(Byte(p, 0));
    int32_t n = 1;
    // A stray continuation byte or bad lead counts as one character; a cut sequence stops at the
    // NUL or at maxBytes.
    while (n < size && n < maxBytes && p[n])
        ++n;
    return n;
}

// Code points of a UTF-16 text, pairs combined and unpaired surrogates dropped; 0 at its end.
inline uint32_t NextUtf16(const uint16_t*& text)
{
    for (;;)
    {
        uint32_t u = *text;
        if (u == 0)
            return 0;
        ++text;
        // Unsigned wrap-around makes one range test: any unit outside 0xD800 to 0xDFFF passes
        // through.
        if (u - 0xD800 >= 0x800)
            return u;
        // A high and a low surrogate combine: 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600. A lone surrogate is skipped; a unit after an unpaired high one is left for
        // the next round.
        if (u < 0xDC00 && *text - 0xDC00u < 0x400)
        {
            uint32_t low = *text++;
            return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        }
    }
}

} // namespace

int32_t ValidateUtf8(const char* p)
{
    uint32_t b0 = Byte(p, 0);
    if (b0 < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 exceed
    // 0x10FFFF.
    if (b0 < 0xC2 || b0 > 0xF4)
        return 0;
    // Each byte is tested as a continuation before the next is read, and a NUL never is one, so a
    // short sequence stops at the terminator.
    if (!IsContinuation(Byte(p, 1)))
        return 0;
    if (b0 < 0xE0)
        return 2;
    uint32_t b1 = Byte(p, 1);
    if (!IsContinuation(Byte(p, 2)))
        return 0;
    if (b0 < 0xF0)
        return b0 == 0xE0 && b1 < 0xA0 ? 0 : 3;
    if (!IsContinuation(Byte(p, 3)))
        return 0;
    // Rejects overlong four-byte forms and values past 0x10FFFF; the three-byte test above rejects
    // overlong 0xE0 forms the same way.
    if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))
        return 0;
    return 4;
}

int32_t DecodeUtf8(const char* p, uint32_t& codePoint)
{
    int32_t size = ValidateUtf8(p);
    uint32_t b0 = Byte(p, 0);
    switch (size)
    {
    case 1:
        codePoint = b0;
        return 1;
    case 2:
        codePoint = (b0 & 0x1F) << 6 | (Byte(p, 1) & 0x3F);
        return 2;
    case 3:
        // "\xE2\x82\xAC" gives 0x2 << 12 | 0x02 << 6 | 0x2C = 0x20AC.
        codePoint = (b0 & 0x0F) << 12 | (Byte(p, 1) & 0x3F) << 6 | (Byte(p, 2) & 0x3F);
        return 3;
    case 4:
        codePoint = (b0 & 0x07) << 18 | (Byte(p, 1) & 0x3F) << 12 | (Byte(p, 2) & 0x3F) << 6 |
            (Byte(p, 3) & 0x3F);
        return 4;
    default:
        // Taking one byte lets decoding resume at the next byte.
        codePoint = kReplacementCharacter;
        return 1;
    }
}

int32_t EncodeUtf8(char* buffer, uint32_t codePoint)
{
    int32_t size = Utf8Size(codePoint);
    switch (size)
    {
    case 1:
        buffer[0] = char(codePoint);
        break;
    case 2:
        buffer[0] = char(0xC0 | codePoint >> 6);
        buffer[1] = char(0x80 | (codePoint & 0x3F));
        break;
    case 3:
        buffer[0] = char(0xE0 | codePoint >> 12);
        buffer[1] = char(0x80 | (codePoint >> 6 & 0x3F));
        buffer[2] = char(0x80 | (codePoint & 0x3F));
        break;
    case 4:
        buffer[0] = char(0xF0 | codePoint >> 18);
        buffer[1] = char(0x80 | (codePoint >> 12 & 0x3F));
        buffer[2] = char(0x80 | (codePoint >> 6 & 0x3F));
        buffer[3] = char(0x80 | (codePoint & 0x3F));
        break;
    // Code points from 0x110000 up write nothing and return 0; no NUL is written in any case.
    default:
        break;
    }
    return size;
}

int32_t Utf8Size(uint32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    return codePoint < 0x110000 ? 4 : 0;
}

int32_t CountUtf8Characters(const char* text)
{
    return CountUtf8CharactersN(text, 0x7FFFFFFF);
}

int32_t CountUtf8CharactersN(const char* text, int32_t maxBytes)
{
    int32_t count = 0;
    int32_t i = 0;
    while (i < maxBytes && text[i])
    {
        i += StepCharacter(text + i, maxBytes - i);
        ++count;
    }
    return count;
}

int32_t Utf8PrefixBytes(const char* text, int32_t count)
{
    int32_t i = 0;
    for (int32_t k = 0; k < count && text[i]; ++k)
        i += StepCharacter(text + i, 0x7FFFFFFF - i);
    return i;
}

int32_t DecodeUtf8Within(const char* p, int32_t remaining, uint32_t& codePoint)
{
    // With remaining 0 or less this branch always applies, giving the replacement and 1.
    if (LeadSize(Byte(p, 0)) > remaining)
    {
        codePoint = kReplacementCharacter;
        return 1;
    }
    return DecodeUtf8(p, codePoint);
}

int32_t Utf8SequenceSize(const char* p, int32_t remaining)
{
    if (remaining <= 0)
        return remaining;
    int32_t size = LeadSize(Byte(p, 0));
    return size < remaining ? size : remaining;
}

int32_t FindPrevUtf8Start(const char* p, int32_t maxBack)
{
    int32_t n = 0;
    while (n < maxBack)
    {
        ++n;
        // After "\xE2\x82\xAC" this returns 3; when every byte looked at is a continuation, it
        // returns maxBack.
        if (!IsContinuation(uint8_t(p[-n])))
            break;
    }
    return n;
}

int32_t Utf16ToUtf8Length(const uint16_t* text)
{
    int32_t bytes = 0;
    while (uint32_t c = NextUtf16(text))
        bytes += Utf8Size(c);
    return bytes;
}

int32_t Utf16ToUtf8(const uint16_t* text, char* out, int32_t maxBytes)
{
    int32_t n = 0;
    while (uint32_t c = NextUtf16(text))
    {
        // A character that would not fit whole ends the output, so no partial sequence is written;
        // out needs maxBytes + 1 bytes.
        if (Utf8Size(c) > maxBytes - n)
            break;
        n += EncodeUtf8(out + n, c);
    }
    out[n] = 0;
    return n;
}

int32_t Utf8ToUtf16Length(const char* text)
{
    int32_t units = 0;
    uint32_t c;
    for (int32_t i = 0; text[i];)
    {
        i += DecodeUtf8(text + i, c);
        units += c >= 0x10000 ? 2 : 1;
    }
    return units;
}

int32_t Utf8ToUtf16(const char* text, uint16_t* out, int32_t maxUnits)
{
    int32_t n = 0;
    uint32_t c;
    for (int32_t i = 0; text[i];)
    {
        i += DecodeUtf8(text + i, c);
        if (c >= 0x10000)
        {
            // A pair is written whole or not at all; out needs maxUnits + 1 units for the NUL.
            if (maxUnits - n < 2)
                break;
            out[n++] = uint16_t(0xD800 + ((c - 0x10000) >> 10));
            // c & 0x3FF equals (c - 0x10000) & 0x3FF since 0x10000 is a multiple of 0x400; 0x1F600
            // gives 0xD83D, 0xDE00.
            out[n++] = uint16_t(0xDC00 + (c & 0x3FF));
        }
        else
        {
            if (maxUnits - n < 1)
                break;
            out[n++] = uint16_t(c);
        }
    }
    out[n] = 0;
    return n;
}

} // namespace Vorn
