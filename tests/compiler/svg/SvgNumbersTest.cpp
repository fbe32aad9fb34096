// The SVG number readers against the C library's conversions, and their limits: no overflow,
// no NaN, no non-finite value, whatever the digits.
#include "compiler/svg/SvgNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace Vorn
{
namespace
{

TEST(SvgNumbers, ReadsNumbersAndStopsAtUnits)
{
    struct Case
    {
        const char* text;
        float value;
        int32_t consumed;
    };
    const Case cases[] = {
        {"12.5e-1", 1.25f, 7}, {"3e2px", 300.0f, 3}, {"2e20", 1e16f, 4},   {"1e-20", 0.0f, 5},
        {"100%", 100.0f, 3},   {"abc", 0.0f, 0},     {"-.5", -0.5f, 3},    {"+7", 7.0f, 2},
        {"1.5.5", 1.5f, 3},    {"10-5", 10.0f, 2},   {"5e", 5.0f, 2},      {".", 0.0f, 1},
        {"e", 0.0f, 1},        {"", 0.0f, 0},        {" 5", 0.0f, 0},      {"1e123456789", 1e16f, 11},
        {"7E-999", 0.0f, 6},   {"0.25e+2", 25.0f, 7}, {"-0", -0.0f, 2},
    };
    for (const Case& c : cases)
    {
        float value = 123.0f;
        EXPECT_EQ(ParseSvgNumber(c.text, &value), c.consumed) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    float value = 1.0f;
    EXPECT_EQ(ParseSvgNumber("-", &value), 1);
    EXPECT_TRUE(value == 0.0f && std::signbit(value));
}

// Decimals of up to seven significant digits with exponents within the tables read within two
// float rounding steps of the correctly rounded value, and consume what strtod consumes.
TEST(SvgNumbers, AgreesWithStrtodWithinRounding)
{
    std::mt19937 random(7);
    for (int32_t i = 0; i < 20000; ++i)
    {
        std::string text;
        if (random() % 4 == 0)
            text += "-";
        uint32_t digits = random() % 10000000;
        std::string mantissa = std::to_string(digits);
        int32_t point = int32_t(random() % (mantissa.size() + 1));
        text += mantissa.substr(0, point) + "." + mantissa.substr(point);
        if (random() % 2)
            text += "e" + std::to_string(int32_t(random() % 31) - 15);
        char* end = nullptr;
        double exact = std::strtod(text.c_str(), &end);
        float value = 0.0f;
        ASSERT_EQ(ParseSvgNumber(text.c_str(), &value), end - text.c_str()) << text;
        float expected = float(exact);
        // Two roundings (the division, the power of ten) of half an ulp each, plus the table's.
        EXPECT_LE(std::fabs(double(value) - double(expected)), 3.0 * std::ldexp(std::fabs(expected), -24)) << text;
    }
}

// Long digit runs never overflow into NaN: a value beyond the float range is refused, anything
// else reads close to the correctly rounded value.
TEST(SvgNumbers, LongDigitRunsStayFinite)
{
    std::mt19937 random(11);
    for (int32_t i = 0; i < 5000; ++i)
    {
        int32_t length = 1 + int32_t(random() % 90);
        std::string text;
        for (int32_t k = 0; k < length; ++k)
            text += char('0' + random() % 10);
        switch (random() % 3)
        {
        case 0:
            text.insert(random() % (text.size() + 1), ".");
            break;
        case 1:
            text.insert(0, "0.00000000000000000000000000000000000000000");
            break;
        default:
            break;
        }
        double exact = std::strtod(text.c_str(), nullptr);
        float value = -1.0f;
        int32_t consumed = ParseSvgNumber(text.c_str(), &value);
        ASSERT_TRUE(std::isfinite(value)) << text;
        // Near the largest float the digit-by-digit rounding decides; either outcome is sound.
        if (exact > 3.3e38 && exact < 3.5e38)
            continue;
        if (exact >= 3.5e38)
        {
            EXPECT_EQ(consumed, 0) << text;
            EXPECT_EQ(value, 0.0f) << text;
            continue;
        }
        EXPECT_EQ(consumed, int32_t(text.size())) << text;
        if (exact < 1e-30)
            EXPECT_LE(value, 1e-30f) << text;
        else
            EXPECT_NEAR(value / exact, 1.0, 1e-6) << text;
    }
    std::string huge(60, '9');
    float value = 1.0f;
    EXPECT_EQ(ParseSvgNumber(huge.c_str(), &value), 0);
    EXPECT_EQ(value, 0.0f);
    // A finite mantissa times a table power beyond the float range is refused too.
    EXPECT_EQ(ParseSvgNumber("1e30e15", &value), 4);
    EXPECT_EQ(ParseSvgNumber((std::string(31, '9') + "e15").c_str(), &value), 0);
}

TEST(SvgNumbers, IntegersSaturate)
{
    struct Case
    {
        const char* text;
        int32_t value;
        int32_t consumed;
    };
    const Case cases[] = {
        {"255", 255, 3},
        {"-17,", -17, 3},
        {"+4%", 4, 2},
        {"2147483647", INT32_MAX, 10},
        {"2147483648", INT32_MAX, 10},
        {"99999999999999999999999999", INT32_MAX, 26},
        {"-99999999999999999999999999", -INT32_MAX, 27},
        {"x", 0, 0},
        {"-", 0, 1},
        {"1.5", 1, 1},
    };
    for (const Case& c : cases)
    {
        int32_t value = 77;
        EXPECT_EQ(ParseSvgInteger(c.text, &value), c.consumed) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    std::mt19937 random(3);
    for (int32_t i = 0; i < 2000; ++i)
    {
        int32_t expected = int32_t(random() % 2000000000) - 1000000000;
        std::string text = std::to_string(expected);
        int32_t value = 0;
        EXPECT_EQ(ParseSvgInteger(text.c_str(), &value), int32_t(text.size()));
        EXPECT_EQ(value, expected);
    }
}

TEST(SvgNumbers, BlanksAreBytesOneTo32)
{
    for (int32_t c = 0; c < 256; ++c)
        EXPECT_EQ(IsSvgBlank(char(c)), c >= 1 && c <= 32) << c;
    EXPECT_EQ(CountBlanks(" \t\r\n\x01x "), 5);
    EXPECT_EQ(CountBlanks(""), 0);
}

} // namespace
} // namespace Vorn
