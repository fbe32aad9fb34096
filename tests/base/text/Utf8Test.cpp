/*
 * Checks the UTF-8 and UTF-16 routines against the C library's iconv. Every scalar value is
 * encoded, validated and decoded. Every pair of first and second bytes, with edge third and fourth
 * bytes, is validated. Random valid texts go through both conversion directions. Fixed examples
 * pin down how overlong, surrogate, truncated and stray bytes are handled.
 */
#include "base/text/Utf8.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <random>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// Converts bytes with the C library's iconv; false when it rejects the input.
bool Iconv(const char* to, const char* from, const std::string& input, std::string& output)
{
    // The output buffer allows four bytes per input byte plus slack, and is trimmed afterwards to
    // what iconv wrote. The result is true only when the call succeeded and every input byte was
    // consumed.
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    output.assign(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    output.resize(output.size() - outLeft);
    return result != size_t(-1) && inLeft == 0;
}

// Splits each unit into low byte then high byte, which is the UTF-16LE layout iconv expects.
std::string Utf16Bytes(const std::vector<uint16_t>& units)
{
    std::string bytes;
    for (uint16_t u : units)
    {
        bytes += char(u & 0xFF);
        bytes += char(u >> 8);
    }
    return bytes;
}

// Every scalar value, encoded one by one, against iconv's UTF-32 to UTF-8 conversion of all
// of them at once; each decodes back to itself.
TEST(Utf8, EncodeAndDecodeEveryScalarValueAgainstIconv)
{
    std::string utf32;
    std::string ours;
    // The loop starts at 1 because 0 would end the C strings. Surrogates are skipped because iconv
    // refuses them in UTF-32.
    for (uint32_t c = 1; c < 0x110000; ++c)
    {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        // Appends the value as four little-endian bytes, the UTF-32LE layout.
        for (int k = 0; k < 4; ++k)
            utf32 += char(c >> (8 * k));
        // The zeroed buffer leaves a NUL right after the encoding. ValidateUtf8 and DecodeUtf8
        // rely on it to stop.
        char buffer[5] = {};
        int32_t size = EncodeUtf8(buffer, c);
        ASSERT_EQ(size, Utf8Size(c));
        ours.append(buffer, size_t(size));
        ASSERT_EQ(ValidateUtf8(buffer), size) << c;
        uint32_t decoded = 0;
        ASSERT_EQ(DecodeUtf8(buffer, decoded), size);
        ASSERT_EQ(decoded, c);
    }
    std::string expected;
    ASSERT_TRUE(Iconv("UTF-8", "UTF-32LE", utf32, expected));
    // A plain boolean keeps a failure from printing both strings, which run to several megabytes.
    EXPECT_TRUE(expected == ours);
    EXPECT_EQ(Utf8Size(0x110000), 0);
    // A 4-byte buffer suffices because a value above 0x10FFFF encodes to nothing.
    char buffer[4];
    EXPECT_EQ(EncodeUtf8(buffer, 0x110000), 0);
}

// Every first and second byte with a few third and fourth bytes: the accepted size must be
// the one iconv decodes as a single character. Surrogate code points are the one difference
// on purpose: they pass here, iconv refuses them.
TEST(Utf8, ValidationAgreesWithIconvOnEveryLeadPair)
{
    // These tails sit at the edges of the continuation range 0x80 to 0xBF and of its narrower
    // halves, which some lead bytes require. The set also includes bytes outside that range and
    // the terminator.
    const uint8_t tails[] = {0x00, 0x41, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    ASSERT_NE(cd, iconv_t(-1));
    // Bytes that iconv turns into exactly one character when given the first k of them.
    auto iconvSize = [cd](const char* p) {
        for (int k = 1; k <= 4; ++k)
        {
            char* in = const_cast<char*>(p);
            size_t inLeft = size_t(k);
            char out[16];
            char* o = out;
            size_t outLeft = sizeof(out);
            // Resetting the conversion state before each try keeps an earlier incomplete sequence
            // from carrying over.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
            // Success means exactly one 4-byte UTF-32 character came out of the first k bytes.
            if (r != size_t(-1) && inLeft == 0 && outLeft == sizeof(out) - 4)
                return k;
            // Stops at the terminator so iconv is never fed bytes past it.
            if (!p[k])
                return 0;
        }
        return 0;
    };
    // Starting at 1 skips the empty text. With 255 × 256 × 64 cases, this covers about 4.2 million
    // inputs.
    for (uint32_t b0 = 0x01; b0 < 0x100; ++b0)
    {
        for (uint32_t b1 = 0; b1 < 0x100; ++b1)
        {
            for (uint8_t b2 : tails)
            {
                for (uint8_t b3 : tails)
                {
                    const char p[5] = {char(b0), char(b1), char(b2), char(b3), 0};
                    int32_t expected = iconvSize(p);
                    // ED followed by A0 to BF and a continuation byte encodes U+D800 to U+DFFF.
                    bool surrogate = b0 == 0xED && b1 >= 0xA0 && b1 <= 0xBF && (b2 & 0xC0) == 0x80;
                    if (surrogate)
                        expected = 3;
                    ASSERT_EQ(ValidateUtf8(p), expected) << std::hex << b0 << " " << b1 << " " << int(b2) << " " << int(b3);
                    uint32_t c = 0;
                    int32_t size = DecodeUtf8(p, c);
                    // An invalid start always decodes as one byte giving the replacement
                    // character, so the caller can move past it.
                    if (expected == 0)
                    {
                        ASSERT_EQ(size, 1);
                        ASSERT_EQ(c, kReplacementCharacter);
                    }
                    else
                        ASSERT_EQ(size, expected);
                }
            }
        }
    }
    iconv_close(cd);
}

TEST(Utf8, DecodePolicyExamples)
{
    uint32_t c = 0;
    // An overlong form is refused at its first byte. The second byte, taken alone, is a stray
    // continuation byte.
    const char overlong[] = "\xC0\x80";
    EXPECT_EQ(DecodeUtf8(overlong, c), 1);
    EXPECT_EQ(c, kReplacementCharacter);
    EXPECT_EQ(DecodeUtf8(overlong + 1, c), 1);
    EXPECT_EQ(c, kReplacementCharacter);
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80", c), 3);
    EXPECT_EQ(c, 0xD800u);
    // F4 90 would start a value above 0x10FFFF, so only one byte is taken.
    EXPECT_EQ(DecodeUtf8("\xF4\x90\x80\x80", c), 1);
    EXPECT_EQ(c, kReplacementCharacter);
    // The terminator decodes to 0 and still counts as one byte.
    EXPECT_EQ(DecodeUtf8("", c), 1);
    EXPECT_EQ(c, 0u);
    EXPECT_EQ(DecodeUtf8("\xE2\x82", c), 1); // cut short by the NUL
    EXPECT_EQ(c, kReplacementCharacter);
}

TEST(Utf8, CountingAndStepping)
{
    // a, e-acute (2), euro (3), emoji (4), a lone continuation, a lone F8.
    const char text[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80\xF8";
    EXPECT_EQ(CountUtf8Characters(text), 6);
    // The limit counts bytes. 'a' and the 2-byte e-acute fill exactly 3, giving 2 characters.
    EXPECT_EQ(CountUtf8CharactersN(text, 3), 2);
    EXPECT_EQ(CountUtf8CharactersN(text, 2), 2); // the last step is clipped
    EXPECT_EQ(CountUtf8Characters("\xF0\x9F"), 1); // a step stops at the NUL
    EXPECT_EQ(Utf8PrefixBytes(text, 0), 0);
    // Three characters take 1 + 2 + 3 = 6 bytes. A count beyond the text stops at the full 12.
    EXPECT_EQ(Utf8PrefixBytes(text, 3), 6);
    EXPECT_EQ(Utf8PrefixBytes(text, 100), 12);
    EXPECT_EQ(Utf8PrefixBytes("\xE2\x82", 1), 2);
    // The size is the lesser of the sequence length and the limit, so 10 gives 4, 2 gives 2, and a
    // limit of 0 or less comes back unchanged. A stray F8 or continuation byte counts as 1.
    EXPECT_EQ(Utf8SequenceSize(text + 6, 10), 4);
    EXPECT_EQ(Utf8SequenceSize(text + 6, 2), 2);
    EXPECT_EQ(Utf8SequenceSize(text + 6, 0), 0);
    EXPECT_EQ(Utf8SequenceSize(text + 6, -3), -3);
    EXPECT_EQ(Utf8SequenceSize("\xF8", 9), 1);
    EXPECT_EQ(Utf8SequenceSize("\x80", 9), 1);
    // The result is the distance back to the previous lead byte. From the stray 0x80 at offset 10,
    // it steps back over 80, 98 and 9F to F0 at offset 6, giving 4. The limit caps it, so 2 gives
    // 2.
    EXPECT_EQ(FindPrevUtf8Start(text + 10, 10), 4);
    EXPECT_EQ(FindPrevUtf8Start(text + 10, 2), 2);
    EXPECT_EQ(FindPrevUtf8Start(text + 1, 5), 1);
    EXPECT_EQ(FindPrevUtf8Start(text + 1, 0), 0);
}

// Random valid texts through both directions against iconv.
TEST(Utf16, ConversionsAgreeWithIconv)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round)
    {
        std::string utf8;
        int n = int(rng() % 40);
        for (int k = 0; k < n; ++k)
        {
            uint32_t ranges[] = {0x7F, 0x7FF, 0xFFFF, 0x10FFFF};
            // A range is drawn first, so 1-, 2-, 3- and 4-byte characters appear about equally
            // often. Surrogates become 'x' because they have no valid encoding.
            uint32_t c = 1 + rng() % ranges[rng() % 4];
            if (c >= 0xD800 && c < 0xE000)
                c = 'x';
            char buffer[4];
            utf8.append(buffer, size_t(EncodeUtf8(buffer, c)));
        }
        std::string utf16Bytes;
        ASSERT_TRUE(Iconv("UTF-16LE", "UTF-8", utf8, utf16Bytes));
        std::vector<uint16_t> expectedUnits;
        for (size_t i = 0; i + 1 < utf16Bytes.size(); i += 2)
            expectedUnits.push_back(uint16_t(uint8_t(utf16Bytes[i]) | uint8_t(utf16Bytes[i + 1]) << 8));

        ASSERT_EQ(Utf8ToUtf16Length(utf8.c_str()), int32_t(expectedUnits.size()));
        // The extra slot, prefilled with 0xAAAA, must come back as the terminator written after
        // the last unit.
        std::vector<uint16_t> units(expectedUnits.size() + 1, 0xAAAA);
        ASSERT_EQ(Utf8ToUtf16(utf8.c_str(), units.data(), int32_t(expectedUnits.size())),
            int32_t(expectedUnits.size()));
        EXPECT_EQ(units.back(), 0);
        units.pop_back();
        EXPECT_EQ(units, expectedUnits);

        std::vector<uint16_t> terminated = expectedUnits;
        terminated.push_back(0);
        ASSERT_EQ(Utf16ToUtf8Length(terminated.data()), int32_t(utf8.size()));
        // The '#' fill shows that the terminator lands right after the last byte, and that nothing
        // beyond it is written.
        std::string back(utf8.size() + 1, '#');
        ASSERT_EQ(Utf16ToUtf8(terminated.data(), back.data(), int32_t(utf8.size())), int32_t(utf8.size()));
        EXPECT_EQ(back[utf8.size()], 0);
        back.pop_back();
        EXPECT_EQ(back, utf8);
        std::string roundTrip;
        ASSERT_TRUE(Iconv("UTF-8", "UTF-16LE", Utf16Bytes(expectedUnits), roundTrip));
        EXPECT_EQ(roundTrip, utf8);
    }
}

TEST(Utf16, BadInputPolicy)
{
    // A low surrogate without a high one before it is dropped, leaving only 'A'.
    const uint16_t loneLow[] = {0xDC00, 'A', 0};
    EXPECT_EQ(Utf16ToUtf8Length(loneLow), 1);
    // D800 followed by another high surrogate is dropped. D801 DC37 pairs to U+10437, which takes
    // 4 bytes. The lone DFFF and the final D800 before the terminator are dropped. That leaves 4 +
    // 1 = 5 bytes.
    const uint16_t mixed[] = {0xD800, 0xD801, 0xDC37, 0xDFFF, 'z', 0xD800, 0};
    char out[16];
    EXPECT_EQ(Utf16ToUtf8Length(mixed), 5);
    EXPECT_EQ(Utf16ToUtf8(mixed, out, 15), 5);
    EXPECT_STREQ(out, "\xF0\x90\x90\xB7z");
    // Only whole characters are written.
    EXPECT_EQ(Utf16ToUtf8(mixed, out, 3), 0);
    EXPECT_STREQ(out, "");

    // 'a' gives one unit, the stray FF gives U+FFFD, and the emoji gives the surrogate pair D83D
    // DE00, for 4 units in total.
    const char bad[] = "a\xFF\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf8ToUtf16Length(bad), 4);
    uint16_t units[8];
    EXPECT_EQ(Utf8ToUtf16(bad, units, 7), 4);
    const uint16_t expected[] = {'a', 0xFFFD, 0xD83D, 0xDE00, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(units[i], expected[i]);
    // With room for 3 units, the pair does not fit, so output stops after 2 and the terminator
    // goes at index 2.
    EXPECT_EQ(Utf8ToUtf16(bad, units, 3), 2);
    EXPECT_EQ(units[2], 0);
}

} // namespace
} // namespace Vorn
