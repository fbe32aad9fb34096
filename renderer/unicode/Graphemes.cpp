/*
 * Measures graphemes in UTF-8 text by decoding code points and counting a base code point together
 * with the following ones whose properties carry kCharExtend.
 */
#include "renderer/unicode/Graphemes.h"

#include "base/text/Utf8.h"
#include "renderer/unicode/UnicodeTables.h"

namespace Vorn
{
namespace
{

bool IsExtending(uint32_t codePoint)
{
    return (GetUnicodeProperties(codePoint) & kCharExtend) != 0;
}

} // namespace

int32_t GetNextGraphemeLength(const char* position)
{
    uint32_t codePoint;
    int32_t length = DecodeUtf8(position, codePoint);
    if (codePoint == 0)
        return 1;
    for (;;)
    {
        const int32_t size = DecodeUtf8(position + length, codePoint);
        if (codePoint == 0 || !IsExtending(codePoint))
            return length;
        length += size;
    }
}

int32_t GetPreviousGraphemeLength(const char* position, int32_t maxBack)
{
    int32_t length = 0;
    // Extending code points are added until a non-extending one, the base, is taken; an e followed
    // by U+0301 measures 1 + 2 = 3 bytes both forward and back.
    while (length < maxBack)
    {
        const int32_t size = FindPrevUtf8Start(position - length, maxBack - length);
        length += size;
        uint32_t codePoint;
        DecodeUtf8(position - length, codePoint);
        if (!IsExtending(codePoint))
            break;
    }
    return length;
}

} // namespace Vorn
