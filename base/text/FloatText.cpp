/*
 * Writes a float as short decimal text by reading its bits. Zero, subnormals, INF and NAN get
 * fixed text. Other values are scaled to a mantissa with a decimal exponent; the integer part is
 * written from the shifted significand, then the fraction digits one by one, which are then
 * rounded or trimmed. FloatWriter drops characters past maxLength and Finish puts the NUL at index
 * n, so the buffer needs maxLength + 1 bytes.
 */
#include "base/text/FloatText.h"

#include "base/text/NumberText.h"
#include "base/math/ScalarMath.h"

#include <cstring>

namespace Vorn
{

namespace
{

constexpr float kLog10OfE = 0.4342945f;
constexpr float kLn10 = 2.3025851f;

// Appends text while it fits.
struct FloatWriter
{
    char* buffer;
    int32_t maxLength;
    int32_t n = 0;

    int32_t Room() const { return maxLength - n; }
    void Put(char c)
    {
        if (n < maxLength)
            buffer[n++] = c;
    }
    int32_t Finish()
    {
        buffer[n] = 0;
        return n;
    }
};

} // namespace

int32_t FormatFloat(float value, char* buffer, int32_t maxLength)
{
    if (maxLength < 1)
    {
        buffer[0] = 0;
        return 0;
    }
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    bool negative = (bits >> 31) != 0;
    uint32_t exponentField = (bits >> 23) & 255;
    FloatWriter w{buffer, maxLength};
    // -0.0 and negative subnormals also give "0.0", with no sign; with maxLength below 3 the
    // result is only "0".
    if (exponentField == 0)
    {
        w.Put('0');
        if (maxLength >= 3)
        {
            w.Put('.');
            w.Put('0');
        }
        return w.Finish();
    }
    if (exponentField == 255)
    {
        // With less than 4 characters of room only the NUL is written, as "-INF" needs four.
        if (maxLength < 4)
            return w.Finish();
        if (negative)
            w.Put('-');
        const char* word = (bits & 0x7FFFFF) ? "NAN" : "INF";
        for (int i = 0; i < 3; ++i)
            w.Put(word[i]);
        return w.Finish();
    }

    // Bring m near [1, 10) with a decimal exponent k.
    float m = negative ? -value : value;
    int32_t k = 0;
    if (m < 0.0001f || m >= 100000.0f)
    {
        float l = Log(m) * kLog10OfE;
        // int32_t truncates toward zero, so a negative l is stepped down to its floor: l = -6.3
        // gives k = -7.
        k = int32_t(l);
        if (float(k) > l)
            --k;
        if (k < -37)
        {
            // 10^k underflows below 1e-37: scale by 10^20 first so the divisor stays normal.
            m = m / Exp(-20.0f * kLn10);
            m = m / Exp(float(k + 20) * kLn10);
        }
        else
            m = m / Exp(float(k) * kLn10);
    }

    if (negative)
        w.Put('-');
    std::memcpy(&bits, &m, 4);
    int32_t e = int32_t((bits >> 23) & 255) - 127;
    uint32_t s = (bits & 0x7FFFFF) | 0x800000;
    uint32_t f;
    // With unbiased exponent e, the 24-bit significand shifted right by 23 - e is the integer
    // part, and the rest in 2^-23 units is the fraction. Example: 2.0 has e = 1, s >> 22 = 2 and f
    // = 0, giving "2.0".
    if (e >= 0)
    {
        w.n += FormatInt32(int32_t(s >> (23 - e)), buffer + w.n, w.Room());
        w.Put('.');
        f = (s << e) & 0x7FFFFF;
    }
    else
    {
        w.Put('0');
        w.Put('.');
        f = s >> -e;
    }
    if (w.Room() == 0)
        return w.Finish();

    // Fraction digits: f counts units of 2^-23.
    int32_t fractionStart = w.n;
    int32_t digits = 0;
    int32_t zeros = 0;
    int32_t nines = 0;
    for (;;)
    {
        f *= 10;
        uint32_t digit = f >> 23;
        f &= 0x7FFFFF;
        w.Put(char('0' + digit));
        ++digits;
        bool run = false;
        if (digit == 0)
            run = ++zeros == 4;
        else if (digit == 9)
            run = ++nines == 4;
        // Stops at seven digits, a full buffer, or a fraction too small to add more. It also stops
        // at the fourth 0 or fourth 9, counted over all digits and not only in a row, once five
        // digits are out.
        if (w.Room() == 0 || f < 2 || digits == 7 || (run && digits >= 5))
            break;
    }

    // A final run of 9s rounds up into the digit before it; otherwise trailing zeros go.
    if (w.n - fractionStart >= 2 && buffer[w.n - 1] == '9' && buffer[w.n - 2] == '9')
    {
        int32_t start = w.n;
        while (start > fractionStart && buffer[start - 1] == '9')
            --start;
        if (start > fractionStart)
        {
            ++buffer[start - 1];
            w.n = start;
        }
    }
    else
    {
        while (w.n > fractionStart && buffer[w.n - 1] == '0')
            --w.n;
        // Trimming every digit of "2.000" leaves one 0 behind, so the text keeps "2.0".
        if (w.n == fractionStart)
            w.Put('0');
    }

    if (k != 0 && w.Room() > 0)
    {
        w.Put('e');
        w.n += FormatInt32(k, buffer + w.n, w.Room());
    }
    return w.Finish();
}

} // namespace Vorn
