// The readers of quoted strings, references and base64 data.
#include "base/containers/ByteBuffer.h"
#include "base/text/InlineString.h"
#include "base/structure/LexerTables.h"
#include "base/structure/LiteralReaders.h"
#include "base/structure/NodeReference.h"
#include "base/text/Utf8.h"

#include <cstring>

namespace Vorn
{

namespace
{

// The value of exactly `count` hex digits at text; false when one of them is no hex digit.
bool ReadHexDigits(const char* text, int32_t count, uint32_t* value)
{
    uint32_t result = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Any value above 15 marks a byte that is no hex digit, and reading stops there.
        uint32_t digit = HexDigitValue(text[i]);
        if (digit > 15)
            return false;
        // Digits accumulate most significant first; for example "1F" gives 0x1, then 0x1 << 4 |
        // 0xF = 31.
        result = result << 4 | digit;
    }
    *value = result;
    return true;
}

} // namespace

int32_t LexStringEscape(const char* text, int32_t* byteCount, char* output)
{
    uint32_t codePoint = 0;
    int32_t consumed = 0;
    if (text[0] == 'u')
    {
        if (!ReadHexDigits(text + 1, 4, &codePoint))
            return 0;
        consumed = 5;
    }
    else if (text[0] == 'U')
    {
        // "\U" takes exactly six hex digits and is capped at 0x10FFFF; "\U01F600" gives 0x1F600
        // and reports 7 bytes consumed.
        if (!ReadHexDigits(text + 1, 6, &codePoint) || codePoint > 0x10FFFF)
            return 0;
        consumed = 7;
    }
    else
    {
        uint8_t byte = 0;
        consumed = LexEscape(text, &byte);
        // "\x00" would end the text at the NUL, as "\u0000" would.
        if (consumed == 0 || byte == 0)
            return 0;
        if (output)
            output[0] = char(byte);
        *byteCount = 1;
        return consumed;
    }
    if (codePoint == 0)
        return 0;
    char encoded[4];
    // EncodeUtf8 writes 1 to 4 bytes into the local buffer, for example 2 bytes for 0xE9.
    // byteCount is set whether or not output is given, so a measuring pass and a writing pass
    // agree.
    int32_t size = EncodeUtf8(encoded, codePoint);
    if (output)
        std::memcpy(output, encoded, size_t(size));
    *byteCount = size;
    return consumed;
}

ResultCode LexStringBody(const char* text, int32_t* length, int32_t* byteCount, char* output)
{
    const char* p = text;
    int32_t count = 0;
    for (;;)
    {
        uint8_t byte = uint8_t(*p);
        // A quote and the NUL both end the loop without error; the caller tells them apart by the
        // byte at text + length.
        if (byte == '"' || byte == 0)
            break;
        // Control bytes and DEL must be written as escapes, so a raw line feed inside a string
        // fails here.
        if (byte < 0x20 || byte == 0x7F)
            return kResultStringIllegalChar;
        if (byte == '\\')
        {
            int32_t size = 0;
            // The escape writes at the current decoded position, which is output + count, not the
            // source offset.
            int32_t consumed = LexStringEscape(p + 1, &size, output ? output + count : nullptr);
            if (consumed == 0)
                return kResultStringIllegalEscape;
            p += 1 + consumed;
            count += size;
        }
        else if (byte >= 0x80)
        {
            // A byte of 0x80 or above must start a valid multi-byte sequence, so any size below 2
            // is rejected.
            int32_t size = ValidateUtf8(p);
            if (size < 2)
                return kResultStringIllegalChar;
            if (output)
                std::memcpy(output + count, p, size_t(size));
            p += size;
            count += size;
        }
        else
        {
            if (output)
                output[count] = char(byte);
            ++p;
            ++count;
        }
    }
    *length = int32_t(p - text);
    *byteCount = count;
    return kResultOkay;
}

ResultCode LexString(char** cursor, InlineString* value)
{
    char* p = *cursor;
    if (*p != '"')
        return kResultStringInvalid;
    int32_t total = 0;
    do
    {
        ++p;
        *cursor = p;
        int32_t length = 0;
        int32_t count = 0;
        // The first pass has a null output, so it only validates the piece and measures it.
        VORN_RETURN_IF_ERROR(LexStringBody(p, &length, &count, nullptr));
        // The piece ran into the NUL: the cursor goes to the end of the text.
        if (p[length] != '"')
        {
            *cursor = p + length;
            return kResultStringInvalid;
        }
        if (value)
        {
            // Measured first, so the string grows once per piece.
            value->SetLength(total + count);
            if (count > 0)
                (void)LexStringBody(p, &length, &count, value->GetData() + total);
        }
        total += count;
        p += length + 1;
        p += LexSpaceLength(p);
    } while (*p == '"');
    *cursor = p;
    return kResultOkay;
}

ResultCode LexReference(char** cursor, NodeReference* value)
{
    char* p = *cursor;
    // The reset comes before the sigil check, so the output is emptied even when the reader fails.
    // The flag is false only for "%"; "$", "&" and "null" leave it true.
    if (value)
        value->Reset(*p != '%');
    if (*p != '$' && *p != '%' && *p != '&')
    {
        // "null" followed by an identifier byte, as in "nullx", is refused. A null reference keeps
        // its names empty.
        if (std::strncmp(p, "null", 4) != 0 || CharClass(p[4]) != 0)
            return kResultReferenceInvalid;
        *cursor = p + 4 + LexSpaceLength(p + 4);
        return kResultOkay;
    }
    do
    {
        // No whitespace may stand between a sigil and its identifier.
        ++p;
        *cursor = p;
        int32_t length = 0;
        VORN_RETURN_IF_ERROR(LexIdentifierLength(p, &length));
        if (value)
            value->names.Append()->Set(p, length);
        p += length;
        // Whitespace may stand before the next "%" but not after it, so "$a %b" gives the names a
        // and b.
        p += LexSpaceLength(p);
    } while (*p == '%');
    *cursor = p;
    return kResultOkay;
}

ResultCode LexBase64(char** cursor, ByteBuffer* value)
{
    const char* start = *cursor;
    const char* p = start;
    int64_t count = 0;
    for (;; ++p)
    {
        // Codes below 64 are data characters, and kBase64Skip marks bytes that are stepped over.
        // Any other code ends the data.
        uint8_t code = base64DecodeTable[uint8_t(*p)];
        if (code < 64)
            ++count;
        else if (code != kBase64Skip)
            break;
    }
    int64_t remainder = count % 4;
    // A single leftover character carries only 6 bits, which is too few for a byte.
    if (remainder == 1)
        return kResultBase64Invalid;
    // Padding is optional. One "=" is allowed after 2 or 3 leftover characters, and a second only
    // after 2. So "QQ==" and "QUI=" pass, but "QUI==" fails.
    if (*p == '=')
    {
        if (remainder == 0)
            return kResultBase64Invalid;
        for (++p; base64DecodeTable[uint8_t(*p)] == kBase64Skip; ++p)
        {
        }
        if (*p == '=')
        {
            if (remainder == 3)
                return kResultBase64Invalid;
            for (++p; base64DecodeTable[uint8_t(*p)] == kBase64Skip; ++p)
            {
            }
        }
    }
    *cursor = const_cast<char*>(p);
    if (!value)
        return kResultOkay;

    // Each character carries 6 bits; for example 7 characters give 42 / 8 = 5 bytes, one full
    // group of 3 and 2 more.
    value->Resize(count * 6 / 8);
    uint8_t* out = value->data;
    uint32_t group = 0;
    int32_t filled = 0;
    // The second pass rescans from the start and skips non-data bytes. It stops once every counted
    // character is used, so it never reaches the padding.
    for (const char* q = start; count > 0; ++q)
    {
        uint8_t code = base64DecodeTable[uint8_t(*q)];
        if (code >= 64)
            continue;
        --count;
        group = group << 6 | code;
        // Four 6-bit codes fill 24 bits, which are written as three bytes, most significant first.
        if (++filled == 4)
        {
            out[0] = uint8_t(group >> 16);
            out[1] = uint8_t(group >> 8);
            out[2] = uint8_t(group);
            out += 3;
            group = 0;
            filled = 0;
        }
    }
    // A final group of three characters holds two bytes in its 18 bits, one of two holds one
    // byte in its 12 bits; the low bits left over are dropped unchecked.
    if (filled == 3)
    {
        out[0] = uint8_t(group >> 10);
        out[1] = uint8_t(group >> 2);
    }
    else if (filled == 2)
    {
        out[0] = uint8_t(group >> 4);
    }
    return kResultOkay;
}

} // namespace Vorn
