/*
 * Checks the hex text form of colours: formatting writes uppercase digit pairs for sRGB-encoded
 * RGB bytes and a plain alpha byte, and parsing decodes them back through the decoding table.
 * Channels with no digits come out as 1, and any input, however malformed, yields finite values
 * with alpha in [0, 1].
 */
#include "base/color/ColorHex.h"

#include "base/color/ColorConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace Vorn
{
namespace
{

TEST(ColorHex, ListedTexts)
{
    char rgb[7];
    // Buffers hold six or eight digits plus the terminating zero.
    FormatColorHex(ColorRgb{1, 0, 0}, rgb);
    EXPECT_STREQ(rgb, "FF0000");
    char rgba[9];
    FormatColorHex(ColorRgba{0, 0, 0, 0.5f}, rgba);
    EXPECT_STREQ(rgba, "00000080");

    ColorRgb red = ColorRgbFromHex("FF0000");
    EXPECT_EQ(red.red, 1);
    EXPECT_EQ(red.green, 0);
    EXPECT_EQ(red.blue, 0);
    ColorRgb short80 = ColorRgbFromHex("80");
    // Only red is given, byte 0x80 = 128, so red is table entry 128 and the missing channels are
    // 1.
    EXPECT_EQ(short80.red, 0.2158604f);
    EXPECT_EQ(short80.green, 1);
    EXPECT_EQ(short80.blue, 1);
    EXPECT_EQ(ColorRgbaFromHex("FFFFFF").alpha, 1);
    ColorRgba empty = ColorRgbaFromHex("");
    EXPECT_EQ(empty.red, 1);
    EXPECT_EQ(empty.alpha, 1);
}

TEST(ColorHex, EveryByteRoundTrips)
{
    for (int i = 0; i < 256; ++i)
    {
        // Every channel is the exact decoding of a known byte, so formatting must give those bytes
        // back and parsing must return the same floats.
        ColorRgba color{srgbToLinearTable[i], srgbToLinearTable[255 - i],
            srgbToLinearTable[(i * 7) & 255], i / 255.0f};
        char text[9];
        FormatColorHex(color, text);
        char expected[9];
        std::snprintf(expected, sizeof expected, "%02X%02X%02X%02X", i, 255 - i, (i * 7) & 255, i);
        ASSERT_STREQ(text, expected);
        ColorRgba back = ColorRgbaFromHex(text);
        EXPECT_EQ(back.red, color.red);
        EXPECT_EQ(back.green, color.green);
        EXPECT_EQ(back.blue, color.blue);
        EXPECT_FLOAT_EQ(back.alpha, color.alpha);
    }
}

TEST(ColorHex, ChannelsOutsideTheUnitRangeAreClamped)
{
    char text[9];
    // Channels clamp before encoding: 2 and 1e30 become FF, -1 and NaN become 00.
    FormatColorHex(ColorRgba{2.0f, -1.0f, NAN, 1e30f}, text);
    EXPECT_STREQ(text, "FF0000FF");
    char rgb[7];
    FormatColorHex(ColorRgb{-INFINITY, INFINITY, 1.5f}, rgb);
    EXPECT_STREQ(rgb, "00FFFF");
}

TEST(ColorHex, AnyTextGivesAColour)
{
    // Characters outside 0-9 and A-F have no defined value, but reading them is safe.
    const char* texts[] = {"ffffff", "zz", "\x80\xff\x7f\x01", "#12345678", " 9:AG"};
    for (const char* text : texts)
    {
        ColorRgba color = ColorRgbaFromHex(text);
        EXPECT_TRUE(std::isfinite(color.red) && std::isfinite(color.alpha)) << text;
        EXPECT_GE(color.alpha, 0);
        EXPECT_LE(color.alpha, 1);
    }
    // Digits beyond the first eight are not read.
    EXPECT_EQ(ColorRgbaFromHex("0000000000").alpha, 0);
    // The RGB parser reads six digits, so the FF in digits seven and eight is ignored and blue
    // stays 0.
    EXPECT_EQ(ColorRgbFromHex("000000FF").blue, 0);
}

} // namespace
} // namespace Vorn
