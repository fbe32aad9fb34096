/*
 * Reads SVG numbers and integers from NUL-terminated text and returns how many characters were
 * read, so callers can advance their cursor by that count. ParseSvgNumber reads an optional sign,
 * integer digits, a fraction and an exponent. It builds the digits into one float, divides by a
 * power of ten for the fraction, and scales by a table entry for the exponent. An infinite result
 * is reported as no number at all.
 */
#include "compiler/svg/SvgNumbers.h"

#include <cmath>

namespace Vorn
{

namespace
{

// Both tables are indexed by an exponent below kExponentLimit.
const float kPowersOfTen[16] = {1e0f, 1e1f, 1e2f,  1e3f,  1e4f,  1e5f,  1e6f,  1e7f,
                                1e8f, 1e9f, 1e10f, 1e11f, 1e12f, 1e13f, 1e14f, 1e15f};
const float kInversePowersOfTen[16] = {1e-0f, 1e-1f, 1e-2f,  1e-3f,  1e-4f,  1e-5f,  1e-6f,  1e-7f,
                                       1e-8f, 1e-9f, 1e-10f, 1e-11f, 1e-12f, 1e-13f, 1e-14f, 1e-15f};

// Fraction digits stop counting once the digits read reach this value: a float holds fewer
// significant digits, and value and divisor can then never both overflow into inf / inf.
constexpr float kSignificantLimit = 1e9f;

constexpr int32_t kExponentLimit = 16;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int32_t CountBlanks(const char* text)
{
    int32_t count = 0;
    while (IsSvgBlank(text[count]))
        ++count;
    return count;
}

int32_t ParseSvgNumber(const char* text, float* value)
{
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (*p++ == '-');

    float result = 0.0f;
    while (IsDigit(*p))
        result = result * 10.0f + float(*p++ - '0');

    if (*p == '.')
    {
        ++p;
        float divisor = 1.0f;
        while (IsDigit(*p))
        {
            // Digits past the limit are still consumed but dropped; for "1234567890.5" the integer
            // part already exceeds 1e9, so the result stays 1234567890.
            if (result < kSignificantLimit)
            {
                result = result * 10.0f + float(*p - '0');
                divisor *= 10.0f;
            }
            ++p;
        }
        // For example, "2.50" builds 250 with a divisor of 100, giving 2.5.
        result /= divisor;
    }

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        bool negativeExponent = false;
        if (*p == '-' || *p == '+')
            negativeExponent = (*p++ == '-');
        int32_t exponent = 0;
        while (IsDigit(*p))
        {
            // Every digit is consumed after the limit too, so the returned length covers the whole
            // exponent.
            if (exponent < kExponentLimit)
                exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        // Large exponents are clamped: "1e20" gives 1e16 rather than inf, and "1e-20" gives 0.
        if (exponent >= kExponentLimit)
            result = negativeExponent ? 0.0f : 1e16f;
        else if (negativeExponent)
            result *= kInversePowersOfTen[exponent];
        else
            result *= kPowersOfTen[exponent];
    }

    // A very long integer part, or one scaled by a large table power, can still reach inf;
    // returning 0 makes the caller treat it as no number.
    if (!std::isfinite(result))
    {
        *value = 0.0f;
        return 0;
    }
    *value = negative ? -result : result;
    return int32_t(p - text);
}

int32_t ParseSvgInteger(const char* text, int32_t* value)
{
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (*p++ == '-');
    int32_t result = 0;
    while (IsDigit(*p))
    {
        int32_t digit = *p++ - '0';
        // The test comes before the multiplication, so the result saturates at INT32_MAX instead
        // of overflowing, and a negative one ends at -INT32_MAX.
        result = result > (INT32_MAX - digit) / 10 ? INT32_MAX : result * 10 + digit;
    }
    *value = negative ? -result : result;
    return int32_t(p - text);
}

} // namespace Vorn
