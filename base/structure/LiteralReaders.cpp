/*
 * Reads literals of the structure text format from NUL-terminated text. The low-level readers take
 * a text pointer and report the bytes used through length. The cursor readers advance a char**
 * past the literal and the whitespace and comments after it, and their output pointer may be null,
 * which only checks and passes the literal. Every integer type goes through LexUnsigned, which
 * chooses among a radix prefix, a quoted character constant and decimal digits; LexInteger then
 * applies the sign and the range. Decimal floats go through LexDecimalFloat to a double and are
 * narrowed to float or half, while a radix literal gives the raw bit pattern instead. After an
 * error the cursor stays put, except that a sign already read stays passed.
 */
#include "base/structure/LiteralReaders.h"

#include "base/math/Half.h"
#include "base/structure/LexerTables.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>

namespace Vorn
{

namespace
{

// One spelling of a type name; the stored length lets a match compare counts before bytes.
struct TypeNameEntry
{
    const char* name;
    int32_t length;
    ValueType type;
};

// Matched only against the whole run of identifier bytes, so "f" matches the entry "f" and never
// the start of "float". The longest spelling has 14 bytes, which LexTypeName uses as its bound.
constexpr TypeNameEntry kTypeNames[] = {
    {"b", 1, kValueBool},
    {"bool", 4, kValueBool},
    {"i8", 2, kValueInt8},
    {"int8", 4, kValueInt8},
    {"i16", 3, kValueInt16},
    {"int16", 5, kValueInt16},
    {"i32", 3, kValueInt32},
    {"int32", 5, kValueInt32},
    {"i64", 3, kValueInt64},
    {"int64", 5, kValueInt64},
    {"u8", 2, kValueUInt8},
    {"uint8", 5, kValueUInt8},
    {"unsigned_int8", 13, kValueUInt8},
    {"u16", 3, kValueUInt16},
    {"uint16", 6, kValueUInt16},
    {"unsigned_int16", 14, kValueUInt16},
    {"u32", 3, kValueUInt32},
    {"uint32", 6, kValueUInt32},
    {"unsigned_int32", 14, kValueUInt32},
    {"u64", 3, kValueUInt64},
    {"uint64", 6, kValueUInt64},
    {"unsigned_int64", 14, kValueUInt64},
    {"h", 1, kValueHalf},
    {"half", 4, kValueHalf},
    {"f16", 3, kValueHalf},
    {"float16", 7, kValueHalf},
    {"f", 1, kValueFloat},
    {"float", 5, kValueFloat},
    {"f32", 3, kValueFloat},
    {"float32", 7, kValueFloat},
    {"d", 1, kValueDouble},
    {"double", 6, kValueDouble},
    {"f64", 3, kValueDouble},
    {"float64", 7, kValueDouble},
    {"s", 1, kValueString},
    {"string", 6, kValueString},
    {"r", 1, kValueReference},
    {"ref", 3, kValueReference},
    {"t", 1, kValueType},
    {"type", 4, kValueType},
    {"z", 1, kValueBase64},
    {"base64", 6, kValueBase64},
};

// Digits of one radix after a two-byte prefix, with "_" only between two digits.
// bitsPerDigit is 4, 3 or 1; a value whose top bitsPerDigit bits are in use cannot take
// another digit ('INOV').
ResultCode LexRadixDigits(const char* text, int32_t bitsPerDigit, int32_t* length, uint64_t* value)
{
    // 16, 8 or 2.
    const uint32_t radix = 1u << bitsPerDigit;
    // Skips the prefix, for example "0x".
    const char* start = text + 2;
    const char* p = start;
    uint64_t result = 0;
    for (;;)
    {
        // HexDigitValue also accepts digits at or above the radix, so the test against radix ends
        // the run. For example, in "0o79" the 9 stops the read after 7, and the caller sees what
        // follows.
        uint32_t digit = HexDigitValue(*p);
        if (digit < radix)
        {
            // For hex: after 16 digits the value fills 64 bits, so a 17th digit overflows unless
            // the leading digits were zero. "0x0" followed by 16 digits still fits.
            if ((result >> (64 - bitsPerDigit)) != 0)
                return kResultIntegerOverflow;
            result = (result << bitsPerDigit) | digit;
            ++p;
        }
        else if (*p == '_')
        {
            // A "_" must follow a digit and precede one, so "0x_1", "0x1__2" and "0x1_" are syntax
            // errors.
            if (p == start || HexDigitValue(p[1]) >= radix)
                return kResultSyntaxError;
            ++p;
        }
        else
        {
            break;
        }
    }
    // A prefix with no digits, such as "0x" or "0b", is a syntax error.
    if (p == start)
        return kResultSyntaxError;
    *length = int32_t(p - text);
    *value = result;
    return kResultOkay;
}

// True when text starts with "0x", "0o" or "0b" (either case of the letter); the letter is
// returned in lower case.
char RadixPrefix(const char* text)
{
    if (text[0] != '0')
        return 0;
    // Setting bit 0x20 lowers the case; only 'X' and 'x' map to 'x', and likewise for 'o' and 'b'.
    char letter = char(text[1] | 0x20);
    return letter == 'x' || letter == 'o' || letter == 'b' ? letter : 0;
}

ResultCode LexRadixLiteral(const char* text, char letter, int32_t* length, uint64_t* value)
{
    return LexRadixDigits(text, letter == 'x' ? 4 : letter == 'o' ? 3 : 1, length, value);
}

// Leaves the cursor at the next token, so consecutive readers need no separate whitespace step.
void PassLiteral(char** cursor, int32_t length)
{
    *cursor += length;
    *cursor += LexSpaceLength(*cursor);
}

// An optional sign and an unsigned literal. Signed types take the magnitude within their range
// ('INOV' beyond); unsigned ones negate the 64-bit value for "-" and keep its low bits.
template <typename T>
ResultCode LexInteger(char** cursor, T* value)
{
    // Whitespace or comments may come between the sign and the digits, so "- 5" reads as -5.
    bool negative = LexSign(cursor);
    int32_t length = 0;
    uint64_t magnitude = 0;
    VORN_RETURN_IF_ERROR(LexUnsigned(*cursor, &length, &magnitude));
    if constexpr (std::is_signed_v<T>)
    {
        constexpr uint64_t kMaximum = uint64_t(std::numeric_limits<T>::max());
        // Negative values may reach one past the maximum: for int8, "-128" is accepted and "128"
        // fails.
        if (magnitude > kMaximum + (negative ? 1 : 0))
            return kResultIntegerOverflow;
    }
    if (value)
        *value = T(negative ? 0 - magnitude : magnitude);
    PassLiteral(cursor, length);
    return kResultOkay;
}

// An optional sign and an unsigned float literal read as its bit pattern; "-" flips the top bit.
template <typename Bits>
ResultCode LexSignedBits(char** cursor, ResultCode (*reader)(const char*, int32_t*, Bits*), Bits* bits)
{
    bool negative = LexSign(cursor);
    int32_t length = 0;
    Bits result = 0;
    VORN_RETURN_IF_ERROR(reader(*cursor, &length, &result));
    // 0x8000 for half, 0x80000000 for float and the top bit of 64 for double.
    constexpr Bits kSignBit = Bits(Bits(1) << (sizeof(Bits) * 8 - 1));
    *bits = negative ? Bits(result ^ kSignBit) : result;
    PassLiteral(cursor, length);
    return kResultOkay;
}

// Passes a run of decimal digits in which a "_" stands only right after a digit and before
// another. False for a misplaced "_".
bool PassDigitRun(const char*& p, bool& underscore)
{
    const char* start = p;
    for (;;)
    {
        if (IsDigit(*p))
        {
            ++p;
        }
        else if (*p == '_')
        {
            // A "_" at the start, at the end, or doubled ends the literal as invalid rather than
            // stopping the run.
            if (p == start || !IsDigit(p[1]))
                return false;
            underscore = true;
            ++p;
        }
        else
        {
            return true;
        }
    }
}

// For a valid literal [p, end) beyond the double range: true when its magnitude is at least 1
// (it overflows), false when it underflows.
bool DecimalOverflows(const char* p, const char* end)
{
    // Called only after from_chars reported out of range. Example: "123.4e5" counts 3 integer
    // digits and adds exponent 5, giving 8 > 0, so it overflows. "0.0001e-400" counts three
    // leading fraction zeros (-3) and adds -400, so it underflows.
    int64_t magnitude = 0; // decimal place of the first nonzero digit: 1 for the units
    bool nonzero = false;
    for (; IsDigit(*p) || *p == '_'; ++p)
    {
        nonzero |= *p != '0' && *p != '_';
        magnitude += nonzero && *p != '_';
    }
    if (!nonzero && *p == '.')
    {
        for (++p; *p == '0' || *p == '_'; ++p)
            magnitude -= *p == '0';
    }
    // Skips the remaining digits and fraction up to the exponent letter, if there is one.
    while (p < end && (*p | 0x20) != 'e')
        ++p;
    int64_t exponent = 0;
    if (p < end)
    {
        ++p;
        bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        for (; p < end; ++p)
        {
            // Stops growing at a billion, so a very long exponent cannot overflow int64, while the
            // sign of the sum is still decided.
            if (*p != '_' && exponent < 1000000000)
                exponent = exponent * 10 + (*p - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    return magnitude + exponent > 0;
}

// Converts the decimal literal [text, end) with its "_" separators left out.
std::errc ConvertWithoutSeparators(const char* text, const char* end, double* result)
{
    // Dropping separators never lengthens the text, so literals of up to 128 bytes fit the stack
    // buffer; longer ones use a heap buffer that is freed before returning.
    char localBuffer[128] = {};
    size_t size = size_t(end - text);
    char* buffer = size <= sizeof(localBuffer) ? localBuffer : new char[size];
    char* out = buffer;
    for (const char* p = text; p < end; ++p)
    {
        if (*p != '_')
            *out++ = *p;
    }
    std::errc error = std::from_chars(buffer, out, *result).ec;
    if (buffer != localBuffer)
        delete[] buffer;
    return error;
}

// A decimal float literal without sign: digits, optionally "." and digits, optionally "e" or
// "E", a sign and digits; at least one digit before the exponent. The value is the double
// nearest to the decimal number (beyond the double range: +infinity or 0).
ResultCode LexDecimalFloat(const char* text, int32_t* length, double* value)
{
    const char* p = text;
    bool underscore = false;
    if (!PassDigitRun(p, underscore))
        return kResultFloatInvalid;
    // ".5" and "5." are valid, while "." and ".e1" fail.
    bool digits = p != text;
    if (*p == '.')
    {
        const char* fraction = ++p;
        if (!PassDigitRun(p, underscore))
            return kResultFloatInvalid;
        digits |= p != fraction;
    }
    if (!digits)
        return kResultFloatInvalid;
    if ((*p | 0x20) == 'e')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        const char* exponent = p;
        // The exponent needs at least one digit, so "1e" and "1e+" are invalid.
        if (!PassDigitRun(p, underscore) || p == exponent)
            return kResultFloatInvalid;
    }

    // The literal is valid; the standard conversion reads it without the separators.
    const char* end = p;
    double result = 0.0;
    // The sign was already taken by the caller, so from_chars sees only the unsigned text.
    std::errc error = underscore ? ConvertWithoutSeparators(text, end, &result)
                                 : std::from_chars(text, end, result).ec;
    // from_chars leaves the result untouched when the value is out of range, so the direction is
    // worked out from the text: "1e400" gives infinity and "1e-400" gives 0.
    if (error == std::errc::result_out_of_range)
        result = DecimalOverflows(text, end) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (error != std::errc())
        return kResultFloatInvalid;

    *length = int32_t(end - text);
    *value = result;
    return kResultOkay;
}

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

} // namespace

int32_t LexSpaceLength(const char* text)
{
    const char* p = text;
    for (;;)
    {
        // Bytes 0x01 to 0x20 are whitespace. NUL minus 1 wraps to a large value, so the end of the
        // text stops the scan.
        if (uint8_t(*p) - 1u < 0x20u)
        {
            ++p;
        }
        else if (p[0] == '/' && p[1] == '/')
        {
            p += 2;
            // A line comment ends after its newline, or at the end of the text.
            while (*p && *p != '\n')
                ++p;
            if (*p)
                ++p;
        }
        else if (p[0] == '/' && p[1] == '*')
        {
            // The closing "*/" is searched from the byte after the opening "*", so "/*/" stays open.
            p += 2;
            // An unclosed block comment runs to the end of the text.
            while (*p && !(p[0] == '*' && p[1] == '/'))
                ++p;
            if (*p)
                p += 2;
        }
        else
        {
            return int32_t(p - text);
        }
    }
}

// Rejects a leading digit, and rejects a byte of 0x7F or above either at the start or right after
// the run, instead of ending the identifier there.
ResultCode LexIdentifierLength(const char* text, int32_t* length)
{
    uint8_t first = CharClass(text[0]);
    if (first == 0)
        return kResultIdentifierEmpty;
    if (first == 2 || IsDigit(text[0]))
        return kResultIdentifierIllegalChar;
    const char* p = text + 1;
    while (CharClass(*p) == 1)
        ++p;
    if (CharClass(*p) == 2)
        return kResultIdentifierIllegalChar;
    *length = int32_t(p - text);
    return kResultOkay;
}

// buffer must hold length + 1 bytes; nothing here checks its size.
ResultCode LexIdentifier(const char* text, int32_t* length, char* buffer)
{
    VORN_RETURN_IF_ERROR(LexIdentifierLength(text, length));
    std::memcpy(buffer, text, size_t(*length));
    buffer[*length] = 0;
    return kResultOkay;
}

ResultCode LexTypeName(const char* text, int32_t* length, ValueType* type)
{
    const char* p = text;
    while (CharClass(*p) == 1)
        ++p;
    int32_t runLength = int32_t(p - text);
    // A run longer than the longest spelling, or one ending in a high byte, cannot match any
    // entry. The match is case-sensitive, so "Float" fails.
    if (runLength == 0 || runLength > 14 || CharClass(*p) == 2)
        return kResultTypeInvalid;
    for (const TypeNameEntry& entry : kTypeNames)
    {
        if (entry.length == runLength && std::memcmp(entry.name, text, size_t(runLength)) == 0)
        {
            *length = runLength;
            *type = entry.type;
            return kResultOkay;
        }
    }
    return kResultTypeInvalid;
}

// The word must not be followed by an identifier byte, so "10", "truex" and "false_" are all
// invalid.
ResultCode LexBoolValue(const char* text, int32_t* length, bool* value)
{
    int32_t size = 0;
    bool result = false;
    if (text[0] == '0' || text[0] == '1')
    {
        size = 1;
        result = text[0] == '1';
    }
    else if (std::strncmp(text, "false", 5) == 0)
    {
        size = 5;
    }
    else if (std::strncmp(text, "true", 4) == 0)
    {
        size = 4;
        result = true;
    }
    if (size == 0 || CharClass(text[size]) != 0)
        return kResultBoolInvalid;
    *length = size;
    *value = result;
    return kResultOkay;
}

ResultCode LexDecimal(const char* text, int32_t* length, uint64_t* value)
{
    const char* p = text;
    uint64_t result = 0;
    for (;;)
    {
        if (IsDigit(*p))
        {
            uint64_t digit = uint64_t(*p - '0');
            // Tests before multiplying. Example: at 1844674407370955161, digit 5 gives
            // 18446744073709551615 (the maximum), while digit 6 overflows.
            if (result > (UINT64_MAX - digit) / 10)
                return kResultIntegerOverflow;
            result = result * 10 + digit;
            ++p;
        }
        else if (*p == '_')
        {
            if (p == text || !IsDigit(p[1]))
                return kResultSyntaxError;
            ++p;
        }
        else
        {
            break;
        }
    }
    if (p == text)
        return kResultSyntaxError;
    *length = int32_t(p - text);
    *value = result;
    return kResultOkay;
}

ResultCode LexHexLiteral(const char* text, int32_t* length, uint64_t* value)
{
    return LexRadixDigits(text, 4, length, value);
}

ResultCode LexOctalLiteral(const char* text, int32_t* length, uint64_t* value)
{
    return LexRadixDigits(text, 3, length, value);
}

ResultCode LexBinaryLiteral(const char* text, int32_t* length, uint64_t* value)
{
    return LexRadixDigits(text, 1, length, value);
}

// Packs bytes in reading order, first byte highest: 'ab' gives 0x6162, and an empty body gives 0.
// It stops at a quote or at NUL.
ResultCode LexCharacterBody(const char* text, int32_t* length, uint64_t* value)
{
    const char* p = text;
    uint64_t result = 0;
    while (*p && *p != '\'')
    {
        uint8_t byte = uint8_t(*p);
        // Tested before escapes, so raw control or high bytes fail, while "\x" can still give any
        // byte value.
        if (byte < 0x20 || byte > 0x7E)
            return kResultCharIllegalChar;
        if (byte == '\\')
        {
            int32_t consumed = LexEscape(p + 1, &byte);
            if (consumed == 0)
                return kResultCharIllegalEscape;
            p += 1 + consumed;
        }
        else
        {
            ++p;
        }
        // More than eight bytes whose leading byte is not zero do not fit.
        if (result >= uint64_t(1) << 56)
            return kResultIntegerOverflow;
        result = (result << 8) | byte;
    }
    *length = int32_t(p - text);
    *value = result;
    return kResultOkay;
}

// The prefix check comes first; otherwise decimal reading would take the "0" of "0x1F" and stop.
ResultCode LexUnsigned(const char* text, int32_t* length, uint64_t* value)
{
    if (char letter = RadixPrefix(text))
        return LexRadixLiteral(text, letter, length, value);
    if (text[0] == '\'')
    {
        int32_t bodyLength = 0;
        VORN_RETURN_IF_ERROR(LexCharacterBody(text + 1, &bodyLength, value));
        // The body stopped at NUL instead of a closing quote. On success the length counts both
        // quotes.
        if (text[1 + bodyLength] != '\'')
            return kResultCharEndOfFile;
        *length = bodyLength + 2;
        return kResultOkay;
    }
    return LexDecimal(text, length, value);
}

ResultCode LexDoubleValue(const char* text, int32_t* length, uint64_t* bits)
{
    // A radix literal gives the bits directly, so "0x3FF0000000000000" is 1.0. All 64 bits fit, so
    // no range check is needed.
    if (char letter = RadixPrefix(text))
        return LexRadixLiteral(text, letter, length, bits);
    double value = 0.0;
    VORN_RETURN_IF_ERROR(LexDecimalFloat(text, length, &value));
    std::memcpy(bits, &value, 8);
    return kResultOkay;
}

ResultCode LexFloatValue(const char* text, int32_t* length, uint32_t* bits)
{
    if (char letter = RadixPrefix(text))
    {
        uint64_t raw = 0;
        VORN_RETURN_IF_ERROR(LexRadixLiteral(text, letter, length, &raw));
        // More than 32 bits cannot be a float pattern.
        if (raw > 0xFFFFFFFFu)
            return kResultFloatOverflow;
        *bits = uint32_t(raw);
        return kResultOkay;
    }
    double value = 0.0;
    VORN_RETURN_IF_ERROR(LexDecimalFloat(text, length, &value));
    *bits = FloatBits(float(value));
    return kResultOkay;
}

ResultCode LexHalfValue(const char* text, int32_t* length, uint16_t* bits)
{
    if (char letter = RadixPrefix(text))
    {
        uint64_t raw = 0;
        VORN_RETURN_IF_ERROR(LexRadixLiteral(text, letter, length, &raw));
        if (raw > 0xFFFFu)
            return kResultFloatOverflow;
        *bits = uint16_t(raw);
        return kResultOkay;
    }
    double value = 0.0;
    VORN_RETURN_IF_ERROR(LexDecimalFloat(text, length, &value));
    Half half;
    // The decimal value reaches half only through float.
    FloatToHalf(half, float(value));
    *bits = half.bits;
    return kResultOkay;
}

// Returns the number of bytes after the backslash (1, or 3 for "\x"), or 0 for an unknown escape.
// "\x" takes exactly two hex digits, and there are no octal escapes, so "\0" fails.
int32_t LexEscape(const char* text, uint8_t* value)
{
    switch (text[0])
    {
    case '"':
    case '\'':
    case '?':
    case '\\':
        *value = uint8_t(text[0]);
        return 1;
    case 'a':
        *value = 0x07;
        return 1;
    case 'b':
        *value = 0x08;
        return 1;
    case 'f':
        *value = 0x0C;
        return 1;
    case 'n':
        *value = 0x0A;
        return 1;
    case 'r':
        *value = 0x0D;
        return 1;
    case 't':
        *value = 0x09;
        return 1;
    case 'v':
        *value = 0x0B;
        return 1;
    case 'x':
    {
        uint32_t high = HexDigitValue(text[1]);
        if (high > 15)
            return 0;
        uint32_t low = HexDigitValue(text[2]);
        if (low > 15)
            return 0;
        *value = uint8_t(high << 4 | low);
        return 3;
    }
    default:
        return 0;
    }
}

bool LexSign(char** cursor)
{
    char sign = **cursor;
    if (sign != '-' && sign != '+')
        return false;
    // Also passes whitespace and comments after the sign.
    ++*cursor;
    *cursor += LexSpaceLength(*cursor);
    return sign == '-';
}

ResultCode LexBool(char** cursor, bool* value)
{
    int32_t length = 0;
    bool result = false;
    VORN_RETURN_IF_ERROR(LexBoolValue(*cursor, &length, &result));
    if (value)
        *value = result;
    PassLiteral(cursor, length);
    return kResultOkay;
}

ResultCode LexInt8(char** cursor, int8_t* value)
{
    return LexInteger(cursor, value);
}

ResultCode LexInt16(char** cursor, int16_t* value)
{
    return LexInteger(cursor, value);
}

ResultCode LexInt32(char** cursor, int32_t* value)
{
    return LexInteger(cursor, value);
}

ResultCode LexInt64(char** cursor, int64_t* value)
{
    return LexInteger(cursor, value);
}

ResultCode LexUInt8(char** cursor, uint8_t* value)
{
    return LexInteger(cursor, value);
}

ResultCode LexUInt16(char** cursor, uint16_t* value)
{
    return LexInteger(cursor, value);
}

ResultCode LexUInt32(char** cursor, uint32_t* value)
{
    return LexInteger(cursor, value);
}

ResultCode LexUInt64(char** cursor, uint64_t* value)
{
    return LexInteger(cursor, value);
}

ResultCode LexHalf(char** cursor, Half* value)
{
    uint16_t bits = 0;
    VORN_RETURN_IF_ERROR(LexSignedBits(cursor, LexHalfValue, &bits));
    if (value)
        value->bits = bits;
    return kResultOkay;
}

ResultCode LexFloat(char** cursor, float* value)
{
    uint32_t bits = 0;
    VORN_RETURN_IF_ERROR(LexSignedBits(cursor, LexFloatValue, &bits));
    if (value)
        std::memcpy(value, &bits, 4);
    return kResultOkay;
}

ResultCode LexDouble(char** cursor, double* value)
{
    uint64_t bits = 0;
    VORN_RETURN_IF_ERROR(LexSignedBits(cursor, LexDoubleValue, &bits));
    if (value)
        std::memcpy(value, &bits, 8);
    return kResultOkay;
}

ResultCode LexTypeLiteral(char** cursor, ValueType* value)
{
    int32_t length = 0;
    ValueType type = 0;
    VORN_RETURN_IF_ERROR(LexTypeName(*cursor, &length, &type));
    if (value)
        *value = type;
    PassLiteral(cursor, length);
    return kResultOkay;
}

// Both an error and the text "0" give 0. Text after a valid number is ignored, so "12abc" gives
// 12. The cursor only reads the text.
int32_t TextToInt32(const char* text)
{
    char* cursor = const_cast<char*>(text);
    int32_t value = 0;
    return LexInt32(&cursor, &value) == kResultOkay ? value : 0;
}

// Same rules as TextToInt32; "-1.5" gives -1.5f.
float TextToFloat(const char* text)
{
    char* cursor = const_cast<char*>(text);
    float value = 0.0f;
    return LexFloat(&cursor, &value) == kResultOkay ? value : 0.0f;
}

} // namespace Vorn
