// The lexer's whitespace, identifier, type-name, bool, integer and float readers.
#include "base/math/Half.h"
#include "base/structure/LiteralReaders.h"

#include "support/CursorReaders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace Vorn
{
namespace
{

TEST(LiteralReaders, WhitespaceAndComments)
{
    // Each case gives the number of leading bytes that LexSpaceLength counts as blanks or
    // comments. A length of 0 means the text starts with something else.
    struct Case
    {
        const char* text;
        int32_t length;
    } cases[] = {
        {"", 0},
        {"x", 0},
        {" \t\r\n\x01x", 5},
        {"/ x", 0},          // a lone slash is no whitespace
        {"// note\nx", 8},   // a line comment includes its line feed
        {"// note", 7},      // and ends at the NUL without one
        {"/* a */ x", 8},
        {"/* open", 7},      // runs to the end of the text
        {"/*/ x", 5},        // "/*/" does not close
        {"/**/x", 4},
        {"/* a */// b\n /**/y", 17},
        {"\x80", 0},         // bytes 0x80-0xFF are never whitespace
    };
    // The text is printed with a failing case so the broken input can be seen.
    for (const Case& c : cases)
        EXPECT_EQ(LexSpaceLength(c.text), c.length) << c.text;
}

TEST(LiteralReaders, Identifiers)
{
    // A result of 0 carries the identifier's length. Other results are the code for why nothing
    // was read. A high byte directly after letters fails the whole identifier, while a byte such
    // as '{' only ends it.
    struct Case
    {
        const char* text;
        ResultCode result;
        int32_t length;
    } cases[] = {
        {"_a1", 0, 3},
        {"a_1 b", 0, 3},
        {"Path{", 0, 4},
        {"x", 0, 1},
        {"1a", 'IDIC', 0},
        {"a\xC3\xA9", 'IDIC', 0}, // a byte 0x7F-0xFF right after the letters
        {"\xC3\xA9", 'IDIC', 0},
        {"a\x7F", 'IDIC', 0},
        {",", 'IDEM', 0},
        {"", 'IDEM', 0},
        {"$a", 'IDEM', 0},
    };
    for (const Case& c : cases)
    {
        // The length starts at -1 so that a reader which reports success without writing it shows
        // up as a mismatch.
        int32_t length = -1;
        EXPECT_EQ(LexIdentifierLength(c.text, &length), c.result) << c.text;
        if (c.result == 0)
        {
            EXPECT_EQ(length, c.length) << c.text;
            // LexIdentifier copies the identifier into the buffer with a terminating NUL. The
            // buffer needs no more than the longest identifier here, three bytes.
            char buffer[16];
            ASSERT_EQ(LexIdentifier(c.text, &length, buffer), kResultOkay);
            EXPECT_EQ(std::string(buffer), std::string(c.text, size_t(c.length)));
        }
    }
}

TEST(LiteralReaders, TypeNames)
{
    // Every short and long spelling maps to one four-byte type code. Names are case-sensitive and
    // must end at a byte that cannot continue an identifier, so "floaty" fails while "float {"
    // passes.
    struct Case
    {
        const char* text;
        ResultCode result;
        ValueType type;
    } cases[] = {
        {"b", 0, 'BOOL'}, {"bool", 0, 'BOOL'},
        {"i8", 0, 'INT8'}, {"int8", 0, 'INT8'},
        {"i16", 0, 'IN16'}, {"int16", 0, 'IN16'},
        {"i32", 0, 'IN32'}, {"int32", 0, 'IN32'},
        {"i64", 0, 'IN64'}, {"int64", 0, 'IN64'},
        {"u8", 0, 'UIN8'}, {"uint8", 0, 'UIN8'}, {"unsigned_int8", 0, 'UIN8'},
        {"u16", 0, 'UI16'}, {"uint16", 0, 'UI16'}, {"unsigned_int16", 0, 'UI16'},
        {"u32", 0, 'UI32'}, {"uint32", 0, 'UI32'}, {"unsigned_int32", 0, 'UI32'},
        {"u64", 0, 'UI64'}, {"uint64", 0, 'UI64'}, {"unsigned_int64", 0, 'UI64'},
        {"h", 0, 'HALF'}, {"half", 0, 'HALF'}, {"f16", 0, 'HALF'}, {"float16", 0, 'HALF'},
        {"f", 0, 'FLOT'}, {"float", 0, 'FLOT'}, {"f32", 0, 'FLOT'}, {"float32", 0, 'FLOT'},
        {"d", 0, 'DOUB'}, {"double", 0, 'DOUB'}, {"f64", 0, 'DOUB'}, {"float64", 0, 'DOUB'},
        {"s", 0, 'STRG'}, {"string", 0, 'STRG'},
        {"r", 0, 'RFNC'}, {"ref", 0, 'RFNC'},
        {"t", 0, 'TYPE'}, {"type", 0, 'TYPE'},
        {"z", 0, 'BS64'}, {"base64", 0, 'BS64'},
        {"float {", 0, 'FLOT'},
        {"uint", 'TYIV', 0}, {"unsigned_int", 'TYIV', 0}, {"floaty", 'TYIV', 0},
        {"int7", 'TYIV', 0}, {"Float", 'TYIV', 0}, {"", 'TYIV', 0}, {"f\xC3", 'TYIV', 0},
        {"unsigned_int128", 'TYIV', 0},
    };
    for (const Case& c : cases)
    {
        int32_t length = 0;
        ValueType type = 0;
        EXPECT_EQ(LexTypeName(c.text, &length, &type), c.result) << c.text;
        if (c.result == 0)
        {
            EXPECT_EQ(type, c.type) << c.text;
            // The reported length is the name alone, the bytes before the first space or brace.
            EXPECT_EQ(length, int32_t(std::strcspn(c.text, " {"))) << c.text;
        }
    }
    ValueType type = 0;
    int32_t consumed = 0;
    EXPECT_EQ(RunCursorReader(LexTypeLiteral, "u16 /* c */ ,", &type, &consumed), kResultOkay);
    EXPECT_EQ(type, ValueType('UI16'));
    EXPECT_EQ(consumed, 12);
}

TEST(LiteralReaders, Bools)
{
    // A bool is the word true or false or a single digit 0 or 1. A second digit or an identifier
    // byte after it fails ("10", "truex"), while "." or ")" only ends it, so "1.5" reads as true
    // with length 1.
    struct Case
    {
        const char* text;
        ResultCode result;
        bool value;
        int32_t length;
    } cases[] = {
        {"true", 0, true, 4}, {"false", 0, false, 5}, {"1", 0, true, 1}, {"0", 0, false, 1},
        {"1.5", 0, true, 1}, {"true)", 0, true, 4},
        {"truex", 'BLIV', false, 0}, {"10", 'BLIV', false, 0}, {"True", 'BLIV', false, 0},
        {"tru", 'BLIV', false, 0}, {"", 'BLIV', false, 0}, {"false\xC3", 'BLIV', false, 0},
    };
    for (const Case& c : cases)
    {
        int32_t length = 0;
        // The value starts as the opposite of the expected one so that an untouched output fails
        // the check.
        bool value = !c.value;
        EXPECT_EQ(LexBoolValue(c.text, &length, &value), c.result) << c.text;
        if (c.result == 0)
        {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(length, c.length) << c.text;
        }
    }
}

// Every radix against the C library: random values written with random "_" separators.
TEST(LiteralReaders, UnsignedIntegersAgreeWithStrtoull)
{
    // A fixed seed keeps the 20000 generated literals the same on every run.
    std::mt19937_64 random(12345);
    struct Radix
    {
        const char* prefix;
        int base;
    } radixes[] = {{"", 10}, {"0x", 16}, {"0X", 16}, {"0o", 8}, {"0O", 8}, {"0b", 2}, {"0B", 2}};
    for (int i = 0; i < 20000; ++i)
    {
        // The seven radixes take turns, including the upper-case prefixes.
        const Radix& radix = radixes[i % 7];
        // Bits runs from 1 to 64, so the shift below runs from 63 down to 0 and never reaches the
        // undefined shift by 64; bits = 1 yields 0 or 1.
        int bits = int(random() % 64) + 1;
        uint64_t v = random() >> (64 - bits);
        // Digits by the C library's own formatting where it has one.
        std::string digits;
        if (radix.base == 2)
        {
            // printf has no binary conversion, so the bits are written by hand. Leading zero bits
            // are skipped but bit 0 is always written, so v = 0 gives "0".
            for (int b = 63; b >= 0; --b)
            {
                if ((v >> b) || b == 0)
                    digits += char('0' + ((v >> b) & 1));
            }
        }
        else
        {
            char buffer[32];
            std::snprintf(buffer, sizeof(buffer), radix.base == 10 ? "%llu" : radix.base == 16 ? "%llX" : "%llo",
                          (unsigned long long)v);
            digits = buffer;
        }
        // Up to two extra leading zeros check that they neither change the value nor count toward
        // overflow.
        if (random() % 4 == 0)
            digits.insert(0, std::string(size_t(random() % 3), '0'));
        // An appended decimal digit can push the value past 2^64 - 1. For octal or binary it may
        // not be a valid digit, and such texts are skipped below.
        if (random() % 8 == 0)
            digits += std::to_string(random() % 10); // may push past 64 bits
        std::string plain = digits;
        std::string text = radix.prefix;
        for (size_t k = 0; k < digits.size(); ++k)
        {
            text += digits[k];
            // A separator goes only between two digits: never right after the prefix, at the end,
            // or twice in a row.
            if (k + 1 < digits.size() && random() % 5 == 0)
                text += '_';
        }
        // The trailing " ," shows that the reader stops before the blank, so the expected length
        // is the text without those two bytes.
        text += " ,";

        // strtoull sets errno only on overflow, so it must be cleared first.
        errno = 0;
        char* end = nullptr;
        // The plain digits carry no prefix or separators, and the base is passed explicitly, so
        // strtoull reads exactly the same number.
        unsigned long long expected = std::strtoull(plain.c_str(), &end, radix.base);
        if (*end != 0)
            continue; // a decimal digit appended to octal or binary digits
        // ERANGE means the digits exceed 2^64 - 1, and LexUnsigned must then report overflow.
        bool expectedOverflow = errno == ERANGE;
        int32_t length = 0;
        uint64_t value = 0;
        ResultCode result = LexUnsigned(text.c_str(), &length, &value);
        if (expectedOverflow)
        {
            EXPECT_EQ(result, kResultIntegerOverflow) << text;
        }
        else
        {
            ASSERT_EQ(result, kResultOkay) << text;
            EXPECT_EQ(value, expected) << text;
            EXPECT_EQ(length, int32_t(text.size() - 2)) << text;
        }
    }
}

TEST(LiteralReaders, IntegerForms)
{
    // The cases cover three rules. Digits that do not fit the radix end the literal ("0o78" reads
    // 7 in 3 bytes). Leading zeros never cause overflow (22 hex bytes read 1). A quoted literal
    // packs its bytes first-to-high, so 'AB' is 0x4142, at most eight significant bytes.
    struct Case
    {
        const char* text;
        ResultCode result;
        uint64_t value;
        int32_t length;
    } cases[] = {
        {"18446744073709551615", 0, 18446744073709551615ull, 20},
        {"18446744073709551616", 'INOV', 0, 0},
        {"1_000", 0, 1000, 5},
        {"0123", 0, 123, 4},
        {"1__0", 'SYNT', 0, 0},
        {"_1", 'SYNT', 0, 0},
        {"1_", 'SYNT', 0, 0},
        {"", 'SYNT', 0, 0},
        {"x", 'SYNT', 0, 0},
        {"12ab", 0, 12, 2},
        {"0x", 'SYNT', 0, 0},
        {"0x_1", 'SYNT', 0, 0},
        {"0xFFFF_FFFF_FFFF_FFFF", 0, 0xFFFFFFFFFFFFFFFFull, 21},
        {"0x00000000000000000001", 0, 1, 22},
        {"0x10000000000000000", 'INOV', 0, 0},
        {"0o777", 0, 0777, 5},
        {"0o78", 0, 7, 3},
        {"0o1777777777777777777777", 0, 0xFFFFFFFFFFFFFFFFull, 24},
        {"0o2000000000000000000000", 'INOV', 0, 0},
        {"0b1010", 0, 10, 6},
        {"0b12", 0, 1, 3},
        {"0b", 'SYNT', 0, 0},
        {"'AB'", 0, 0x4142, 4},
        {"'ABCDEFGH'", 0, 0x4142434445464748ull, 10},
        {"'ABCDEFGHI'", 'INOV', 0, 0},
        {"'\\x00ABCDEFGH'", 0, 0x4142434445464748ull, 14},
        {"'\\x01ABCDEFGH'", 'INOV', 0, 0},
        {"'\\x00\\x00ABCDEFG'", 0, 0x41424344454647ull, 17}, // leading zero bytes do not count
        {"'\\x41'", 0, 0x41, 6},
        {"'A\\xFF'", 0, 0x41FF, 7},
        {"'\\''", 0, 0x27, 4},
        {"'\\n'", 0, 0x0A, 4},
        {"''", 0, 0, 2},
        {"'liga'", 0, 'liga', 6},
        {"'\t'", 'CHIC', 0, 0},
        {"'\x80'", 'CHIC', 0, 0},
        {"'\\q'", 'CHIE', 0, 0},
        {"'\\x4'", 'CHIE', 0, 0},
        {"'AB", 'CHEF', 0, 0},
        {"'", 'CHEF', 0, 0},
        {"'\\", 'CHIE', 0, 0},
    };
    // A failing case checks only the code, since value and length are unspecified then.
    for (const Case& c : cases)
    {
        int32_t length = 0;
        uint64_t value = 0;
        EXPECT_EQ(LexUnsigned(c.text, &length, &value), c.result) << c.text;
        if (c.result == 0)
        {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(length, c.length) << c.text;
        }
    }
}

TEST(LiteralReaders, SignedAndWrappedWidths)
{
    // The int8 reader must reject anything outside -128..127. The uint8 reader always succeeds and
    // keeps the value modulo 256: 300 gives 44, -129 gives 127, -1 gives 255 and 256 gives 0.
    struct Case
    {
        const char* text;
        ResultCode int8Result;
        int8_t int8Value;
        uint8_t uint8Value;
    } cases[] = {
        {"-128", 0, -128, 128},
        {"127", 0, 127, 127},
        {"128", 'INOV', 0, 128},
        {"-129", 'INOV', 0, 127},
        {"-0x80", 0, -128, 128},
        {"+5", 0, 5, 5},
        {"- /* gap */ 7", 0, -7, 249},
        {"-1", 0, -1, 255},
        {"300", 'INOV', 0, 44},
        {"0x1FF", 'INOV', 0, 255},
        {"256", 'INOV', 0, 0},
        {"'A'", 0, 65, 65},
    };
    for (const Case& c : cases)
    {
        int8_t signedValue = 0;
        EXPECT_EQ(RunCursorReader(LexInt8, c.text, &signedValue), c.int8Result) << c.text;
        if (c.int8Result == 0)
        {
            EXPECT_EQ(signedValue, c.int8Value) << c.text;
        }
        uint8_t unsignedValue = 0;
        // Every text here is a valid uint8 literal, because the unsigned readers wrap instead of
        // failing.
        EXPECT_EQ(RunCursorReader(LexUInt8, c.text, &unsignedValue), kResultOkay) << c.text;
        EXPECT_EQ(unsignedValue, c.uint8Value) << c.text;
    }

    // Each signed width accepts its minimum and rejects its maximum plus one.
    int16_t i16 = 0;
    EXPECT_EQ(RunCursorReader(LexInt16, "-32768", &i16), kResultOkay);
    EXPECT_EQ(i16, -32768);
    EXPECT_EQ(RunCursorReader(LexInt16, "32768", &i16), kResultIntegerOverflow);
    int32_t i32 = 0;
    EXPECT_EQ(RunCursorReader(LexInt32, "-2147483648", &i32), kResultOkay);
    EXPECT_EQ(i32, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(RunCursorReader(LexInt32, "2147483648", &i32), kResultIntegerOverflow);
    int64_t i64 = 0;
    EXPECT_EQ(RunCursorReader(LexInt64, "-9223372036854775808", &i64), kResultOkay);
    EXPECT_EQ(i64, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(RunCursorReader(LexInt64, "9223372036854775808", &i64), kResultIntegerOverflow);
    uint16_t u16 = 0;
    EXPECT_EQ(RunCursorReader(LexUInt16, "-1", &u16), kResultOkay);
    EXPECT_EQ(u16, 0xFFFF);
    uint32_t u32 = 0;
    // 0x1_0000_0001 is 2^32 + 1, which wraps to 1 in 32 bits.
    EXPECT_EQ(RunCursorReader(LexUInt32, "0x1_0000_0001", &u32), kResultOkay);
    EXPECT_EQ(u32, 1u);
    uint64_t u64 = 0;
    // Negating 2^64 - 1 modulo 2^64 gives 1. Wrapping applies only to values that fit 64 bits, so
    // 2^64 itself still overflows.
    EXPECT_EQ(RunCursorReader(LexUInt64, "-18446744073709551615", &u64), kResultOkay);
    EXPECT_EQ(u64, 1u);
    EXPECT_EQ(RunCursorReader(LexUInt64, "18446744073709551616", &u64), kResultIntegerOverflow);

    // Success passes the literal and the whitespace and comments after it; a failure leaves the
    // cursor after the sign; the output stays untouched.
    int32_t consumed = 0;
    i32 = 99;
    EXPECT_EQ(RunCursorReader(LexInt32, "- 12 // c\n,", &i32, &consumed), kResultOkay);
    EXPECT_EQ(i32, -12);
    // "- 12 // c\n" is 10 bytes: the sign, the blank, the digits and the trailing comment with its
    // line feed. Reading stops at the comma.
    EXPECT_EQ(consumed, 10);
    i32 = 99;
    EXPECT_EQ(RunCursorReader(LexInt32, "-  x", &i32, &consumed), kResultSyntaxError);
    // The sign and its two blanks make 3 bytes, and the cursor stops before the x.
    EXPECT_EQ(consumed, 3);
    EXPECT_EQ(i32, 99);
    // A null output is allowed; the literal is read and consumed without being stored.
    EXPECT_EQ(RunCursorReader(LexInt32, "12", static_cast<int32_t*>(nullptr), &consumed), kResultOkay);
    EXPECT_EQ(consumed, 2);
}

// Maps both bit patterns onto one ordered integer line and returns how many doubles lie between
// them. Negative values have the sign bit set, so their patterns read as negative integers.
// INT64_MIN minus the pattern turns a magnitude m into -m, so -0.0 and +0.0 both land on 0 and are
// 0 apart.
int64_t UlpDistance(double a, double b)
{
    int64_t ia, ib;
    std::memcpy(&ia, &a, 8);
    std::memcpy(&ib, &b, 8);
    if (ia < 0)
        ia = std::numeric_limits<int64_t>::min() - ia;
    if (ib < 0)
        ib = std::numeric_limits<int64_t>::min() - ib;
    return ia > ib ? ia - ib : ib - ia;
}

// The float form of the same mapping. The difference is taken in 64 bits so values of opposite
// sign cannot overflow it.
int64_t UlpDistance(float a, float b)
{
    int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    if (ia < 0)
        ia = std::numeric_limits<int32_t>::min() - ia;
    if (ib < 0)
        ib = std::numeric_limits<int32_t>::min() - ib;
    return ia > ib ? int64_t(ia) - ib : int64_t(ib) - ia;
}

// Random decimal literals of every shape, within one unit in the last place of the C library's
// conversions (strtod for doubles, strtof for floats). The double is correctly rounded; the
// float is rounded from it, so a tie case may differ from strtof by one unit.
TEST(LiteralReaders, DecimalFloatsAgreeWithTheCLibrary)
{
    // The fixed seed keeps the 30000 literals the same on every run.
    std::mt19937_64 random(777);
    auto digits = [&](int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += char('0' + random() % 10);
        return s;
    };
    for (int i = 0; i < 30000; ++i)
    {
        // The integer part has 0 to 11 digits. The fraction has 0 to 19 digits in two of three
        // cases and is absent otherwise.
        std::string integer = digits(int(random() % 12));
        std::string fraction = random() % 3 ? digits(int(random() % 20)) : "";
        std::string text = integer;
        // A point may appear with an empty fraction, as in "5.". A text with neither integer nor
        // fraction digits (such as ".") is replaced by "0".
        if (!fraction.empty() || random() % 4 == 0)
            text += "." + fraction;
        if (integer.empty() && fraction.empty())
            text = "0";
        if (random() % 2)
        {
            // Exponents from -350 to 349 reach past both ends of the double range, testing
            // overflow to infinity and underflow to zero.
            int exponent = int(random() % 700) - 350;
            text += (random() % 2 ? "e" : "E") + std::to_string(exponent);
            // The plus sign goes in front of the exponent digits, and only for a non-negative
            // exponent.
            if (exponent >= 0 && random() % 2)
                text.insert(text.size() - std::to_string(exponent).size(), "+");
        }
        double expectedDouble = std::strtod(text.c_str(), nullptr);
        float expectedFloat = std::strtof(text.c_str(), nullptr);

        double gotDouble = 0;
        int32_t consumed = 0;
        ASSERT_EQ(RunCursorReader(LexDouble, text.c_str(), &gotDouble, &consumed), kResultOkay) << text;
        // These texts end with the literal, so the whole text must be consumed.
        EXPECT_EQ(consumed, int32_t(text.size())) << text;
        EXPECT_LE(UlpDistance(gotDouble, expectedDouble), 1) << text;
        float gotFloat = 0;
        ASSERT_EQ(RunCursorReader(LexFloat, text.c_str(), &gotFloat), kResultOkay) << text;
        EXPECT_LE(UlpDistance(gotFloat, expectedFloat), 1) << text;

        // The same literal with separators and a sign reads the same, negated.
        std::string separated;
        for (size_t k = 0; k < text.size(); ++k)
        {
            separated += text[k];
            // Separators go only between two digits, which includes the exponent digits but never
            // next to the point, the exponent letter or a sign.
            if (k + 1 < text.size() && std::isdigit(uint8_t(text[k])) && std::isdigit(uint8_t(text[k + 1])) &&
                random() % 3 == 0)
                separated += '_';
        }
        double negative = 0;
        ASSERT_EQ(RunCursorReader(LexDouble, ("-" + separated).c_str(), &negative), kResultOkay) << separated;
        // Zero units apart means the negation must be exact, sign included.
        EXPECT_EQ(UlpDistance(-negative, gotDouble), 0) << separated;
    }
}

TEST(LiteralReaders, FloatForms)
{
    // Hex and binary literals give the float's bit pattern, not a number. A leading minus flips
    // the sign bit, and patterns over 32 bits fail with 'FLOV', over 64 with 'INOV'. Decimal
    // exponents out of range saturate to infinity or zero, even with 20 exponent digits.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* text;
        ResultCode result;
        float value;
    } cases[] = {
        {"1.5e3", 0, 1500.0f},
        {"1e400", 0, inf},
        {"1e-400", 0, 0.0f},
        {"0e400", 0, 0.0f},
        {"1e99999999999999999999", 0, inf},
        {"-1e99999999999999999999", 0, -inf},
        {"0x7F800000", 0, inf},
        {"0x3F80_0000", 0, 1.0f},
        {"-0x3F800000", 0, -1.0f},
        {"0b0", 0, 0.0f},
        {"0x100000000", 'FLOV', 0},
        {"0x", 'SYNT', 0},
        {"0x10000000000000000", 'INOV', 0},
        {"5.", 0, 5.0f},
        {".5", 0, 0.5f},
        {"1_000.000_5", 0, 1000.0005f},
        {"1E+2", 0, 100.0f},
        {"2.5e-1_0", 0, 2.5e-10f},
        {".", 'FLIV', 0},
        {"", 'FLIV', 0},
        {"e5", 'FLIV', 0},
        {"1e", 'FLIV', 0},
        {"1e+", 'FLIV', 0},
        {"1._5", 'FLIV', 0},
        {"1_.5", 'FLIV', 0},
        {"_1", 'FLIV', 0},
        {"1_", 'FLIV', 0},
        {"1__2", 'FLIV', 0},
        {"1e_5", 'FLIV', 0},
        {"- .25", 0, -0.25f},
    };
    for (const Case& c : cases)
    {
        // A sentinel value shows whether a successful read really wrote the result.
        float value = -12345.0f;
        EXPECT_EQ(RunCursorReader(LexFloat, c.text, &value), c.result) << c.text;
        if (c.result == 0)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    float negativeZero = 1.0f;
    // Negating a decimal zero keeps the sign, giving -0.0 rather than +0.0.
    ASSERT_EQ(RunCursorReader(LexFloat, "-0", &negativeZero), kResultOkay);
    EXPECT_TRUE(negativeZero == 0.0f && std::signbit(negativeZero));

    // A decimal literal stops at the first byte that cannot continue it.
    int32_t length = 0;
    uint32_t bits = 0;
    // The second point cannot continue the literal, so "2.5" is read in 3 bytes.
    ASSERT_EQ(LexFloatValue("2.5.3", &length, &bits), kResultOkay);
    EXPECT_EQ(length, 3);
    // Values too small for a double by any margin become 0, too large ones infinity, also with
    // many digits on the other side of the point.
    std::string tiny = "0." + std::string(400, '0') + "1e70";
    std::string large = std::string(400, '9') + ".5e-80";
    double d = 1;
    ASSERT_EQ(RunCursorReader(LexDouble, tiny.c_str(), &d), kResultOkay);
    EXPECT_EQ(d, 0.0);
    ASSERT_EQ(RunCursorReader(LexDouble, large.c_str(), &d), kResultOkay);
    EXPECT_EQ(d, std::numeric_limits<double>::infinity());
    // A 64-bit pattern is taken as the double's bits as they stand.
    ASSERT_EQ(RunCursorReader(LexDouble, "0xFFF0000000000000", &d), kResultOkay);
    EXPECT_EQ(d, -std::numeric_limits<double>::infinity());
    // The pattern has only the sign bit set, and the minus flips that bit, so the result is
    // positive zero.
    ASSERT_EQ(RunCursorReader(LexDouble, "-0x8000000000000000", &d), kResultOkay);
    EXPECT_TRUE(d == 0.0 && !std::signbit(d));
}

TEST(LiteralReaders, HalfFloats)
{
    // Decimal text is rounded to the nearest half: 65504 stays 0x7BFF while 65520 becomes 0x7C00.
    // Hex gives the 16-bit pattern directly and fails with 'FLOV' past 16 bits.
    struct Case
    {
        const char* text;
        ResultCode result;
        uint16_t bits;
    } cases[] = {
        {"1", 0, 0x3C00},
        {"-1", 0, 0xBC00},
        {"65504", 0, 0x7BFF},
        {"65520", 0, 0x7C00},
        {"0.5", 0, 0x3800},
        {"0x3C00", 0, 0x3C00},
        {"-0x3C00", 0, 0xBC00},
        {"0xFFFF", 0, 0xFFFF},
        {"0x10000", 'FLOV', 0},
        {"x", 'FLIV', 0},
    };
    for (const Case& c : cases)
    {
        // The output starts with an unrelated bit pattern so that an unwritten result is caught.
        Half half{0x1234};
        EXPECT_EQ(RunCursorReader(LexHalf, c.text, &half), c.result) << c.text;
        if (c.result == 0)
        {
            EXPECT_EQ(half.bits, c.bits) << c.text;
        }
    }
}

TEST(LiteralReaders, WholeTextConversions)
{
    // These read a number at the start of the text and ignore what follows. Blanks after the sign
    // are skipped, but blanks before it are not. They return 0 when nothing is read or the value
    // overflows.
    EXPECT_EQ(TextToInt32("42px"), 42);
    EXPECT_EQ(TextToInt32("- 42"), -42);
    EXPECT_EQ(TextToInt32("+0x10"), 16);
    EXPECT_EQ(TextToInt32("2147483647"), 2147483647);
    EXPECT_EQ(TextToInt32("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(TextToInt32("2147483648"), 0);
    EXPECT_EQ(TextToInt32(" 5"), 0); // leading blanks are not skipped
    EXPECT_EQ(TextToInt32("abc"), 0);
    EXPECT_EQ(TextToFloat("3px"), 3.0f);
    EXPECT_EQ(TextToFloat("-2.5e1,"), -25.0f);
    EXPECT_EQ(TextToFloat("+.5"), 0.5f);
    EXPECT_EQ(TextToFloat("px"), 0.0f);
    EXPECT_EQ(TextToFloat("1e"), 0.0f);
}

} // namespace
} // namespace Vorn
