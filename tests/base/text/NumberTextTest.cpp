/*
 * Checks the decimal, hexadecimal and four-character-code formatters. FormatInt64 and FormatInt32
 * are compared with std::to_chars at every cut length from 0 to 22. The hex formatters are checked
 * against fixed texts and printf's "%08X". Four-character codes are checked both ways: from text
 * to a packed word and back.
 */
#include "base/text/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <random>
#include <string>

namespace Vorn
{
namespace
{

// Returns the exact std::to_chars text of an integer. 32 bytes leaves room for the 20 characters
// of LLONG_MIN, so the call cannot run short.
template <typename T>
std::string ToChars(T value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// Full texts and every cut length against std::to_chars.
TEST(NumberText, IntegersAgreeWithToChars)
{
    std::mt19937_64 rng(5);
    std::vector<int64_t> values = {0, 1, -1, 9, 10, -10, INT_MAX, INT_MIN, LLONG_MAX, LLONG_MIN};
    for (int i = 0; i < 2000; ++i)
    {
        // Shifting a random 64-bit word right by 0 to 63 places keeps its sign and spreads values
        // over every magnitude, from 0 and -1 up to full width.
        int shift = int(rng() % 64);
        values.push_back(int64_t(rng()) >> shift);
    }
    char buffer[40];
    for (int64_t v : values)
    {
        std::string expected = ToChars(v);
        // Cut lengths up to 22 run past the 20-character LLONG_MIN. The last few lengths therefore
        // check that a cut longer than the text returns the whole text. The result must be
        // terminated, since std::string(buffer) reads up to a NUL.
        for (int maxLength = 0; maxLength <= 22; ++maxLength)
        {
            std::string cut = expected.substr(0, size_t(maxLength));
            ASSERT_EQ(FormatInt64(v, buffer, maxLength), int32_t(cut.size()));
            ASSERT_EQ(std::string(buffer), cut);
            if (v >= INT_MIN && v <= INT_MAX)
            {
                ASSERT_EQ(FormatInt32(int32_t(v), buffer, maxLength), int32_t(cut.size()));
                ASSERT_EQ(std::string(buffer), cut);
            }
        }
    }
    EXPECT_EQ(FormatInt32(12345, buffer, 3), 3);
    EXPECT_STREQ(buffer, "123");
    EXPECT_EQ(FormatInt32(-12345, buffer, 3), 3);
    EXPECT_STREQ(buffer, "-12");
    // A negative cut length is treated like zero: nothing but the terminator is written.
    EXPECT_EQ(FormatInt32(5, buffer, -4), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(NumberText, Hex)
{
    char buffer[17];
    EXPECT_STREQ(FormatHex64(buffer, 0x0123456789ABCDEFull), "0123456789ABCDEF");
    EXPECT_STREQ(FormatHex32(buffer, 0xDEADBEEF), "DEADBEEF");
    // Only the low 24 bits are printed, so 0xFFABCDEF gives "ABCDEF". FormatHex16 and FormatHex8
    // likewise drop the higher digits.
    EXPECT_STREQ(FormatHex24(buffer, 0xFFABCDEF), "ABCDEF");
    EXPECT_STREQ(FormatHex16(buffer, 0x12345), "2345");
    EXPECT_STREQ(FormatHex8(buffer, 0x1F0), "F0");
    std::mt19937 rng(3);
    for (int i = 0; i < 1000; ++i)
    {
        uint32_t v = rng();
        char expected[16];
        std::snprintf(expected, sizeof(expected), "%08X", v);
        EXPECT_STREQ(FormatHex32(buffer, v), expected);
    }
}

TEST(NumberText, FourCharacterCodes)
{
    EXPECT_EQ(FourCharCodeFromText("QUAD"), uint32_t('QUAD'));
    EXPECT_EQ(FourCharCodeFromText("QUADS"), uint32_t('QUAD'));
    EXPECT_EQ(FourCharCodeFromText("ab"), uint32_t('a') << 24 | uint32_t('b') << 16);
    EXPECT_EQ(FourCharCodeFromText(""), 0u);
    EXPECT_EQ(FourCharCodeFromText("\xFF"), 0xFF000000u);
    char buffer[32];
    EXPECT_STREQ(FourCharCodeToText(buffer, 'RECT'), "RECT");
    EXPECT_STREQ(FourCharCodeToText(buffer, 'ABC'), "ABC");
    EXPECT_STREQ(FormatFourCharCode(buffer, 'RECT'), "0x52454354 'RECT'");
    EXPECT_STREQ(FormatFourCharCode(buffer, 'ABC'), "0x00414243 'ABC'");
}

} // namespace
} // namespace Vorn
