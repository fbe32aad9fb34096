/*
 * Tests MorvelTextBuffer through a Sink that records every chunk the buffer hands to its callback.
 * The cases cover how four-byte codes, strings and floats are written, and how indentation follows
 * depth. They also cover when pending bytes are handed over: when the 65535-byte block would
 * overflow, when a write is large, and when the buffer is destroyed. A refusing callback shows
 * which bytes are kept and which are dropped.
 */
#include "compiler/morvel/MorvelTextBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

// Records every callback call; refuses while `refuse` is set.
struct Sink
{
    // One entry per accepted callback call, so tests can check how the output was split.
    std::vector<std::string> calls;
    bool refuse = false;

    // A refusal records nothing and returns false to the buffer.
    static bool Take(const void* data, uint32_t count, void* userData)
    {
        Sink* sink = static_cast<Sink*>(userData);
        if (sink->refuse)
            return false;
        sink->calls.emplace_back(static_cast<const char*>(data), count);
        return true;
    }

    std::string All() const
    {
        std::string text;
        for (const std::string& call : calls)
            text += call;
        return text;
    }
};

// Runs write on a fresh buffer and returns everything that reached the sink once the buffer is
// gone.
std::string Written(void (*write)(MorvelTextBuffer&))
{
    Sink sink;
    {
        MorvelTextBuffer buffer(Sink::Take, &sink);
        write(buffer);
    }
    return sink.All();
}

TEST(MorvelTextBuffer, CodesAreQuotedWhenPrintableElseDecimal)
{
    struct Case
    {
        uint32_t code;
        const char* text;
    };
    // 0x7F is not printable, so that code is written as a number. A set top bit comes out as a
    // negative decimal, as with 0x80414243.
    const Case cases[] = {
        {'fill', "'fill'"},
        {'A b~', "'A b~'"},
        {0x102, "258"},
        {0x80414243, "-2143206845"},
        {0x20202020, "'    '"},
        {0x7F414243, "2134983235"},
        // A quote or backslash inside would end or escape the literal: written as a number.
        {0x41274243, "1093091907"},
        {0x415C4243, "1096565315"},
        {0, "0"},
    };
    for (const Case& c : cases)
    {
        Sink sink;
        {
            MorvelTextBuffer buffer(Sink::Take, &sink);
            buffer.WriteCode(c.code);
        }
        EXPECT_EQ(sink.All(), c.text) << std::hex << c.code;
    }
}

TEST(MorvelTextBuffer, IndentsByDepthAndExtraDepth)
{
    for (int32_t depth : {0, 1, 3, 15, 16, 17, 20, 40})
    {
        Sink sink;
        {
            MorvelTextBuffer buffer(Sink::Take, &sink);
            buffer.depth = depth;
            // With true, WriteLine first writes an empty line, and the extra depth of 1 adds one
            // tab over depth, as the expected text shows.
            buffer.WriteLine("Group\n", 0, false);
            buffer.WriteLine("{\n", 1, true);
        }
        std::string expected = std::string(size_t(depth), '\t') + "Group\n\n" + std::string(size_t(depth + 1), '\t') + "{\n";
        EXPECT_EQ(sink.All(), expected) << depth;
    }
}

TEST(MorvelTextBuffer, LargeWriteGoesStraightToTheCallbackAfterThePendingBytes)
{
    Sink sink;
    std::string big(65536, 'x');
    {
        MorvelTextBuffer buffer(Sink::Take, &sink);
        ASSERT_TRUE(buffer.Write("0123456789", 10));
        ASSERT_TRUE(buffer.Write(big.data(), uint32_t(big.size())));
        // The ten pending bytes go out first as their own call, then the big block directly, so
        // nothing stays pending and the destructor adds no call.
        EXPECT_EQ(buffer.length, 0u);
        ASSERT_EQ(sink.calls.size(), 2u);
        EXPECT_EQ(sink.calls[0], "0123456789");
        EXPECT_EQ(sink.calls[1], big);
    }
    EXPECT_EQ(sink.calls.size(), 2u);
}

TEST(MorvelTextBuffer, FullBlockIsHandedOverAndTheNewByteKept)
{
    Sink sink;
    std::string fill(65535, 'a');
    {
        MorvelTextBuffer buffer(Sink::Take, &sink);
        ASSERT_TRUE(buffer.Write(fill.data(), 65534));
        buffer.PutChar('a');
        // 65535 bytes fit without a call; the next byte hands over the full block and is kept as
        // the only pending byte.
        EXPECT_EQ(buffer.length, 65535u);
        EXPECT_TRUE(sink.calls.empty());
        buffer.PutChar('b');
        ASSERT_EQ(sink.calls.size(), 1u);
        EXPECT_EQ(sink.calls[0], fill);
        EXPECT_EQ(buffer.length, 1u);
        EXPECT_EQ(buffer.bytes[0], 'b');

        // The same boundary through Write: pending plus new would reach 65536.
        ASSERT_TRUE(buffer.Write(fill.data(), 65534));
        ASSERT_TRUE(buffer.Write("cd", 2));
        ASSERT_EQ(sink.calls.size(), 2u);
        // Pending 1 + 65534 is exactly 65535 and is still held; adding "cd" would reach 65537, so
        // the 65535 bytes go out and "cd" stays until the destructor.
        EXPECT_EQ(sink.calls[1], "b" + fill.substr(0, 65534));
        EXPECT_EQ(buffer.length, 2u);
    }
    ASSERT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls[2], "cd");
}

TEST(MorvelTextBuffer, RefusedCallbackDropsTheNewDataAndKeepsThePending)
{
    Sink sink;
    std::string fill(65530, 'a');
    {
        MorvelTextBuffer buffer(Sink::Take, &sink);
        ASSERT_TRUE(buffer.Write(fill.data(), uint32_t(fill.size())));
        sink.refuse = true;
        // 65530 + 10 does not fit and the hand-over is refused, so Write returns false, drops the
        // new bytes and keeps the pending ones.
        EXPECT_FALSE(buffer.Write("0123456789", 10));
        EXPECT_EQ(buffer.length, 65530u);
        buffer.PutChar('z');
        buffer.PutChar('z');
        buffer.PutChar('z');
        buffer.PutChar('z');
        buffer.PutChar('z');
        buffer.PutChar('q'); // no room and refused: dropped
        EXPECT_EQ(buffer.length, 65535u);
        std::string big(70000, 'y');
        EXPECT_FALSE(buffer.Write(big.data(), uint32_t(big.size())));
        sink.refuse = false;
        // Accepted again: the 65535 pending bytes go out as one call, and "ok" goes out at
        // destruction.
        ASSERT_TRUE(buffer.Write("ok", 2));
    }
    ASSERT_EQ(sink.calls.size(), 2u);
    EXPECT_EQ(sink.calls[0], fill + "zzzzz");
    EXPECT_EQ(sink.calls[1], "ok");
}

TEST(MorvelTextBuffer, StringsAreQuotedWithEscapes)
{
    struct Case
    {
        const char* text;
        const char* written;
    };
    // Quote, backslash, tab and newline get their short escapes, and other control bytes get \x
    // with two upper-case hex digits. Valid UTF-8 passes raw, while a lone lead byte or an
    // overlong pair is escaped byte by byte.
    const Case cases[] = {
        {"", "\"\""},
        {"plain text", "\"plain text\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"tab\there\nline", "\"tab\\there\\nline\""},
        {"\x01\x7F", "\"\\x01\\x7F\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        // Bytes that start no valid UTF-8 sequence, which the string reader refuses raw.
        {"\xA1", "\"\\xA1\""},
        {"a\xC3" "b\xF0\x9F\x98\x80", "\"a\\xC3b\xF0\x9F\x98\x80\""},
        {"\xC0\x80\"", "\"\\xC0\\x80\\\"\""},
    };
    for (const Case& c : cases)
    {
        Sink sink;
        {
            MorvelTextBuffer buffer(Sink::Take, &sink);
            buffer.PutQuotedString(c.text);
        }
        EXPECT_EQ(sink.All(), c.written) << c.text;
    }
}

TEST(MorvelTextBuffer, NonFiniteFloatsAreWrittenAsBitPatterns)
{
    struct Case
    {
        float value;
        const char* text;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Finite values get a decimal point even when whole, so 2 is written as 2.0; infinities and
    // NaN are written as their 32-bit patterns in hex.
    const Case cases[] = {
        {2.0f, "2.0"},
        {-0.5f, "-0.5"},
        {inf, "0x7F800000"},
        {-inf, "0xFF800000"},
        {std::numeric_limits<float>::quiet_NaN(), "0x7FC00000"},
    };
    for (const Case& c : cases)
    {
        char text[16];
        int32_t n = FormatMorvelFloat(c.value, text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(n, int32_t(std::strlen(c.text)));
    }
    // The lambda captures nothing, so it converts to the function pointer Written takes.
    EXPECT_EQ(Written([](MorvelTextBuffer& b) { b.PutFloat(1.5f); b.PutChar(' '); b.PutInt32(-42); }), "1.5 -42");
}

} // namespace
} // namespace Vorn
