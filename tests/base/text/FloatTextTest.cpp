#include "base/text/FloatText.h"
#include "base/text/InlineString.h"

#include <gtest/gtest.h>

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

std::string Format(float value, int maxLength = 31)
{
    char buffer[64];
    std::memset(buffer, '#', sizeof(buffer));
    int32_t n = FormatFloat(value, buffer, maxLength);
    EXPECT_EQ(buffer[n], 0);
    EXPECT_EQ(int32_t(std::strlen(buffer)), n);
    EXPECT_LE(n, maxLength < 0 ? 0 : maxLength);
    return buffer;
}

TEST(FloatText, Examples)
{
    EXPECT_EQ(Format(2.0f), "2.0");
    EXPECT_EQ(Format(0.7f), "0.7");
    EXPECT_EQ(Format(3.14159f), "3.1415901");
    EXPECT_EQ(Format(123.456f), "123.4560012");
    EXPECT_EQ(Format(1.0f / 3.0f), "0.3333332");
    EXPECT_EQ(Format(65535.0f), "65535.0");
    EXPECT_EQ(Format(-0.0f), "0.0");
    EXPECT_EQ(Format(0.0f), "0.0");
    EXPECT_EQ(Format(1e-40f), "0.0"); // subnormal
    EXPECT_EQ(Format(0.0f, 2), "0");
    EXPECT_EQ(Format(-std::numeric_limits<float>::infinity(), 3), "");
    EXPECT_EQ(Format(-std::numeric_limits<float>::infinity()), "-INF");
    EXPECT_EQ(Format(std::numeric_limits<float>::infinity(), 4), "INF");
    EXPECT_EQ(Format(std::numeric_limits<float>::quiet_NaN()), "NAN");
    EXPECT_EQ(Format(1.5f, 0), "");
    EXPECT_EQ(Format(-1.5f), "-1.5");
    EXPECT_EQ(Format(0.5f), "0.5");
    EXPECT_EQ(Format(12345.5f, 3), "123");
    EXPECT_EQ(Format(12345.5f, 6), "12345.");
}

// Every text reads back (strtof) close to its value. The text keeps at most seven fraction
// digits of m (the value scaled into [1, 10) by a power of ten outside [0.0001, 100000)) and
// stops early after four 0 or 9 digits, so m may be off by up to 1e-5; the scaling by
// e^(k ln 10) in float adds a relative error of up to about 90 ulp of the exponent, 6e-6. Covers the smallest normal floats, where the power of ten
// underflows when taken in one step.
TEST(FloatText, ReadsBackCloseToTheValue)
{
    std::mt19937 rng(11);
    std::vector<float> values = {1e-37f, 1.5e-38f, std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(), 1e-5f, 99999.99f, 100000.0f, 0.0001f, 9.999999e-5f};
    for (int i = 0; i < 20000; ++i)
    {
        uint32_t bits = rng() & 0x7FFFFFFF;
        float v;
        std::memcpy(&v, &bits, 4);
        if (std::isfinite(v) && v >= std::numeric_limits<float>::min())
            values.push_back(rng() & 1 ? -v : v);
    }
    for (float v : values)
    {
        std::string text = Format(v, 40);
        double back = std::strtod(text.c_str(), nullptr);
        double magnitude = std::fabs(double(v));
        double tolerance = 1.1e-5 + 2e-6 * magnitude;
        if (magnitude < double(0.0001f) || magnitude >= 100000.0)
            tolerance = 1.1e-5 * std::pow(10.0, std::floor(std::log10(magnitude))) + 1e-5 * magnitude;
        ASSERT_NEAR(back, double(v), tolerance) << text;
    }
    EXPECT_EQ(Format(1.5e-38f).substr(0, 3), "1.5");
    EXPECT_EQ(Format(1.5e-38f).substr(Format(1.5e-38f).size() - 4), "e-38");
}

TEST(FloatText, InlineStringForms)
{
    InlineString s(0.7f);
    EXPECT_EQ(s, "0.7");
    EXPECT_EQ(s.GetCapacity(), 64);
    InlineString t;
    t = 65535.0f;
    EXPECT_EQ(t, "65535.0");
    EXPECT_EQ(t.GetCapacity(), 128);
}

} // namespace
} // namespace Vorn
