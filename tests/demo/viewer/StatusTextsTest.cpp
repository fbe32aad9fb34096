/*
 * Checks the status-text formatters that write into fixed char buffers. The integer formatter
 * writes at most the given number of leading digits plus a terminator. The GPU time text turns
 * microseconds into milliseconds with three decimals. The resolution text fits width and height
 * into 32 bytes.
 */
#include "demo/viewer/StatusTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace Vorn
{
namespace
{

TEST(FormatUnsigned, DigitsMostSignificantFirstWithinTheCapacity)
{
    struct Case
    {
        uint32_t value;
        int32_t capacity;
    };
    // The capacity keeps the leading digits: 4294967295 in 3 gives "429", and 5 in 0 gives an
    // empty string with 0 written.
    const Case cases[] = {{0, 5}, {4294967295u, 3}, {4294967295u, 10}, {4294967295u, 19}, {7, 1},
                          {100, 2}, {12345, 5}, {12345, 4}, {99999, 21}, {10, 1}, {5, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.capacity));
        const std::string all = std::to_string(c.value);
        const std::string expected = all.substr(0, size_t(c.capacity));
        char out[40];
        // Filling with '#' shows any byte written past the terminator at out[capacity].
        std::memset(out, '#', sizeof out);
        const int32_t written = FormatUnsigned(c.value, out, c.capacity);
        EXPECT_EQ(written, int32_t(expected.size()));
        EXPECT_EQ(std::string(out), expected);
        // Nothing past out[capacity].
        for (size_t k = size_t(c.capacity) + 1; k < sizeof out; ++k)
            EXPECT_EQ(out[k], '#') << k;
    }
}

// Formats into a 32-byte buffer and returns the text as a string.
std::string GpuTimeText(int32_t microseconds)
{
    char text[32];
    FormatGpuTimeText(microseconds, text);
    return text;
}

TEST(GpuTimeText, MillisecondsWithThreeDecimals)
{
    for (int32_t microseconds : {0, 5, 875, 1000, 12345, 99999, 100000, 1000000, 2147483647})
    {
        SCOPED_TRACE(microseconds);
        // Values clamp at 99999 µs, so 1000000 reads "99.999 ms". 12345 reads "12.345 ms".
        const int32_t shown = microseconds < 99999 ? microseconds : 99999;
        char expected[64];
        std::snprintf(expected, sizeof expected, "GPU Time: %d.%03d ms", shown / 1000, shown % 1000);
        char text[32];
        std::memset(text, '#', sizeof text);
        const int32_t length = FormatGpuTimeText(microseconds, text);
        EXPECT_STREQ(text, expected);
        EXPECT_EQ(length, int32_t(std::strlen(expected)));
        // The longest text, "GPU Time: 99.999 ms", is 19 characters.
        EXPECT_LE(length, 19);
    }
    EXPECT_EQ(GpuTimeText(875), "GPU Time: 0.875 ms");
    EXPECT_EQ(GpuTimeText(5), "GPU Time: 0.005 ms");
    EXPECT_EQ(GpuTimeText(1000000), "GPU Time: 99.999 ms");
    // Every negative value, down to the int32 minimum, yields the 10-character prefix alone.
    for (int32_t negative : {-1, -1000, -2147483647 - 1})
    {
        char text[32];
        EXPECT_EQ(FormatGpuTimeText(negative, text), 10);
        EXPECT_STREQ(text, "GPU Time: ");
    }
}

TEST(ResolutionText, WidthTimesHeight)
{
    struct Case
    {
        int32_t width, height;
    };
    for (const Case& c : {Case{3840, 2160}, Case{1920, 1080}, Case{7, 5}, Case{65536, 100000}})
    {
        char expected[64];
        std::snprintf(expected, sizeof expected, "Resolution: %d \xC3\x97 %d", c.width, c.height);
        char text[32];
        const int32_t length = FormatResolutionText(c.width, c.height, text);
        EXPECT_STREQ(text, expected);
        EXPECT_EQ(length, int32_t(std::strlen(expected)));
    }
    // The prefix (12), 3840, a space, the two bytes of the sign, a space, 2160.
    char text[32];
    // 12 + 4 + 1 + 2 + 1 + 4 = 24.
    EXPECT_EQ(FormatResolutionText(3840, 2160, text), 24);
    // The largest numbers still end inside the 32 bytes, the height cut to what is left.
    EXPECT_EQ(FormatResolutionText(-1, -1, text), 31);
    EXPECT_STREQ(text, "Resolution: 4294967295 \xC3\x97 42949");
}

} // namespace
} // namespace Vorn
