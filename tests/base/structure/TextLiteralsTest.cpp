// The lexer's string, escape, reference and base64 readers.
#include "base/containers/ByteBuffer.h"
#include "base/text/InlineString.h"
#include "base/structure/LiteralReaders.h"
#include "base/structure/NodeReference.h"

#include "support/CursorReaders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

TEST(TextLiterals, Escapes)
{
    struct Case
    {
        const char* text; // after the backslash
        int32_t consumed;
        uint8_t byte;
    } cases[] = {
        {"\"", 1, 0x22}, {"'", 1, 0x27}, {"?", 1, 0x3F}, {"\\", 1, 0x5C}, {"a", 1, 0x07},
        {"b", 1, 0x08}, {"f", 1, 0x0C}, {"n", 1, 0x0A}, {"r", 1, 0x0D}, {"t", 1, 0x09},
        {"v", 1, 0x0B}, {"x41", 3, 0x41}, {"xfF", 3, 0xFF}, {"x00", 3, 0x00},
        {"x4", 0, 0}, {"x4g", 0, 0}, {"x", 0, 0}, {"q", 0, 0}, {"0", 0, 0}, {"", 0, 0}, {"u0041", 0, 0},
    };
    for (const Case& c : cases)
    {
        // The sentinel 0xAA shows whether an accepted escape really wrote its byte. What a
        // rejected call leaves in the byte is never checked.
        uint8_t byte = 0xAA;
        EXPECT_EQ(LexEscape(c.text, &byte), c.consumed) << c.text;
        if (c.consumed)
        {
            EXPECT_EQ(byte, c.byte) << c.text;
        }
    }
}

TEST(TextLiterals, Strings)
{
    // The codes in result are compared as they stand. On a failure, consumed 1 leaves the cursor
    // just after the opening quote. The unterminated cases stop where scanning ran out: 4 at the
    // end of "\"abc", 6 inside a second piece. An escape error in a second piece reports 5, just
    // after that piece's quote. The joined case shows literals separated by a comment and a
    // newline read as one value, with 26 stopping before the trailing x.
    struct Case
    {
        std::string text;
        ResultCode result;
        std::string value;
        int32_t consumed; // where the cursor ends, also after a failure
    } cases[] = {
        {"\"abc\" ,", 0, "abc", 6},
        {"\"\"", 0, "", 2},
        {"\"a\" /* joined */ \"b\"\n  \"c\"x", 0, "abc", 26},
        {"\"\\t\\n\\\\\\\"\\x41\"", 0, "\t\n\\\"A", 14},
        {"\"\\u00E9\\u20AC\"", 0, "\xC3\xA9\xE2\x82\xAC", 14},
        {"\"\\U01F600\\UABCDEF\"", 'STIE', "", 1},
        {"\"\\U01F600\"", 0, "\xF0\x9F\x98\x80", 10},
        {"\"\\uD800\"", 0, "\xED\xA0\x80", 8}, // surrogates are encoded like any other value
        {"\"\xC3\xA9\xF0\x9F\x98\x80\"", 0, "\xC3\xA9\xF0\x9F\x98\x80", 8},
        {"\"a\\u0000b\"", 'STIE', "", 1},
        {"\"a\\x00b\"", 'STIE', "", 1}, // a NUL would cut the string short
        {"\"\\U000000\"", 'STIE', "", 1},
        {"\"\\U110000\"", 'STIE', "", 1},
        {"\"\\u12G4\"", 'STIE', "", 1},
        {"\"\\q\"", 'STIE', "", 1},
        {"\"a\tb\"", 'STIC', "", 1},
        {"\"\x7F\"", 'STIC', "", 1},
        {"\"\x80\"", 'STIC', "", 1},
        {"\"\xC3\"", 'STIC', "", 1},
        {"\"\xED\xA0\x80\"", 0, "\xED\xA0\x80", 5}, // surrogate code points pass as UTF-8
        {"\"\xC0\x80\"", 'STIC', "", 1},
        {"x", 'STIV', "", 0},
        {"\"abc", 'STIV', "", 4},
        {"\"a\" \"b", 'STIV', "", 6},
        {"\"a\" \"\\q\"", 'STIE', "", 5},
    };
    for (const Case& c : cases)
    {
        // The old value is long enough for a heap block, so any leftover text after a read would
        // show. Setting consumed to -1 proves that every call, failing or not, writes a position.
        InlineString value("previous text that is long enough for a heap block");
        int32_t consumed = -1;
        EXPECT_EQ(RunCursorReader(LexString, c.text, &value, &consumed), c.result) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
        if (c.result == 0)
        {
            EXPECT_EQ(std::string(value.GetText(), size_t(value.GetTextLength())), c.value) << c.text;
            // Without an output the reader only checks and moves.
            EXPECT_EQ(RunCursorReader(LexString, c.text, static_cast<InlineString*>(nullptr), &consumed), kResultOkay);
            // With a null output the cursor must still move exactly as far as with a real one.
            EXPECT_EQ(consumed, c.consumed) << c.text;
        }
    }

    // Long pieces and many of them.
    std::string text;
    // Fifty literals on separate lines, the i-th holding i*7 copies of one letter plus an escaped
    // newline. Piece 0 is empty and piece 49 has 343 letters. The joined value is 7*1225 = 8575
    // letters plus 50 newlines, 8625 bytes in all, far past inline storage.
    std::string expected;
    for (int i = 0; i < 50; ++i)
    {
        std::string piece(size_t(i * 7), char('a' + i % 26));
        text += "\"" + piece + "\\n\"\n";
        expected += piece + "\n";
    }
    InlineString value;
    ASSERT_EQ(RunCursorReader(LexString, text, &value), kResultOkay);
    EXPECT_EQ(std::string(value.GetText()), expected);
    // Comparing GetText as a C string and GetTextLength separately confirms that the length leaves
    // out the NUL.
    EXPECT_EQ(value.GetTextLength(), int32_t(expected.size()));
}

// Copies each name's text out of the reference so a whole list compares as one vector and prints
// readably on a mismatch.
std::vector<std::string> Names(const NodeReference& reference)
{
    std::vector<std::string> names;
    for (const InlineString& name : reference.names)
        names.push_back(name.GetText());
    return names;
}

TEST(TextLiterals, References)
{
    // "$" and "&" give a global reference and "%" a local one. "null" gives a global reference
    // with no names. Trailing whitespace is consumed: 5 for "null }", 9 for "$a%b%c_1 ,". A bad
    // keyword or a missing sigil reports 0. Name errors report the position just after the sigil.
    struct Case
    {
        const char* text;
        ResultCode result;
        bool global;
        std::vector<std::string> names;
        int32_t consumed;
    } cases[] = {
        {"null", 0, true, {}, 4},
        {"null }", 0, true, {}, 5},
        {"$a", 0, true, {"a"}, 2},
        {"&a", 0, true, {"a"}, 2},
        {"%a", 0, false, {"a"}, 2},
        {"$a %b", 0, true, {"a", "b"}, 5},
        {"$a%b%c_1 ,", 0, true, {"a", "b", "c_1"}, 9},
        {"%a /* c */ %b", 0, false, {"a", "b"}, 13},
        {"nullx", 'RFIV', true, {}, 0},
        {"nul", 'RFIV', true, {}, 0},
        {"a", 'RFIV', true, {}, 0},
        {"$ a", 'IDEM', true, {}, 1},
        {"$1a", 'IDIC', true, {}, 1},
        {"$a% b", 'IDEM', true, {}, 3},
    };
    for (const Case& c : cases)
    {
        // The value starts local with a leftover name "old", so each success must set the flag and
        // replace the list rather than append to it.
        NodeReference value(false);
        value.names.Append()->Set("old", 3);
        int32_t consumed = -1;
        EXPECT_EQ(RunCursorReader(LexReference, c.text, &value, &consumed), c.result) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
        if (c.result == 0)
        {
            EXPECT_EQ(value.global, c.global) << c.text;
            EXPECT_EQ(Names(value), c.names) << c.text;
        }
    }

    NodeReference dollar;
    NodeReference ampersand;
    ASSERT_EQ(RunCursorReader(LexReference, "$a", &dollar), kResultOkay);
    ASSERT_EQ(RunCursorReader(LexReference, "&a", &ampersand), kResultOkay);
    // Reading "$a" and "&a" gives equal references, so the sigil chosen is not part of what
    // equality compares.
    EXPECT_TRUE(dollar == ampersand);
}

// Base64 texts of byte buffers by the system's coreutils encoder, one shell run for all.
std::vector<std::string> EncodeWithCoreutils(const std::vector<std::vector<uint8_t>>& buffers)
{
    // mkdtemp replaces the X characters in place and creates the directory, so the name must be a
    // writable array. On failure an empty result makes the caller's size assertion fail.
    char directory[] = "/tmp/vorn-base64-XXXXXX";
    if (!mkdtemp(directory))
        return {};
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        std::string path = std::string(directory) + "/" + std::to_string(i);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return {};
        // An empty buffer leaves a zero-length file, which encodes to an empty line.
        if (!buffers[i].empty())
            std::fwrite(buffers[i].data(), 1, buffers[i].size(), file);
        std::fclose(file);
    }
    // One shell run encodes files 0 to n-1 in order. "-w 0" turns off line wrapping and echo ends
    // each encoding with a newline, so output line i is the encoding of buffer i.
    std::string command = std::string("cd ") + directory + " && for i in $(seq 0 " +
                          std::to_string(int(buffers.size()) - 1) + "); do base64 -w 0 $i; echo; done";
    std::vector<std::string> encoded;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::string line;
        int c;
        // Lines are split on newline only; echo guarantees one after every encoding, the last
        // included.
        while ((c = std::fgetc(pipe)) != EOF)
        {
            if (c == '\n')
            {
                encoded.push_back(line);
                line.clear();
            }
            else
            {
                line += char(c);
            }
        }
        pclose(pipe);
    }
    std::system((std::string("rm -rf ") + directory).c_str());
    return encoded;
}

TEST(TextLiterals, Base64AgainstCoreutils)
{
    // A fixed seed keeps the buffers and the whitespace placement the same on every run.
    std::mt19937 random(99);
    // Every remainder of the size modulo 3, short and long.
    const int sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 31, 32, 33, 1000, 4097};
    std::vector<std::vector<uint8_t>> buffers;
    for (int size : sizes)
    {
        buffers.emplace_back(static_cast<size_t>(size), uint8_t(0));
        for (uint8_t& b : buffers.back())
            b = uint8_t(random());
    }
    std::vector<std::string> encodings = EncodeWithCoreutils(buffers);
    ASSERT_EQ(encodings.size(), buffers.size());
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        const std::vector<uint8_t>& bytes = buffers[i];
        const std::string& encoded = encodings[i];
        int size = int(bytes.size());
        // Padded base64 writes 4 characters per started 3-byte group. For example, 4097 bytes give
        // (4099 / 3) * 4 = 1366 * 4 = 5464.
        ASSERT_EQ(encoded.size(), size_t((size + 2) / 3 * 4)) << encoded;

        // Padded as the encoder writes it, unpadded, and broken by whitespace.
        std::string unpadded = encoded.substr(0, encoded.find('='));
        // After about one character in five, including padding, a newline with indent or a tab is
        // inserted, so whitespace is accepted anywhere.
        std::string spaced;
        for (char c : encoded)
        {
            spaced += c;
            if (random() % 5 == 0)
                spaced += random() % 2 ? "\n  " : "\t";
        }
        for (const std::string& text : {encoded, unpadded, spaced})
        {
            ByteBuffer buffer;
            int32_t consumed = 0;
            // The appended "}" must stop the reader. Consumed equal to the text size shows that
            // whitespace inside the text is taken and the brace is not.
            ASSERT_EQ(RunCursorReader(LexBase64, text + "}", &buffer, &consumed), kResultOkay) << text;
            EXPECT_EQ(consumed, int32_t(text.size())) << text;
            ASSERT_EQ(buffer.size, int64_t(size)) << text;
            // For size 0 only the buffer size is checked.
            EXPECT_TRUE(size == 0 || std::equal(bytes.begin(), bytes.end(), buffer.data)) << text;
        }
    }
}

TEST(TextLiterals, Base64Forms)
{
    struct Case
    {
        const char* text;
        ResultCode result;
        std::vector<uint8_t> bytes;
        int32_t consumed;
    } cases[] = {
        {"QQ==", 0, {0x41}, 4},
        {"QQ=", 0, {0x41}, 3},
        {"QQ", 0, {0x41}, 2},
        {"QUI=", 0, {0x41, 0x42}, 4},
        {"QUJD", 0, {0x41, 0x42, 0x43}, 4},
        {"QQ = = ,", 0, {0x41}, 7},
        {"", 0, {}, 0},
        {"  }", 0, {}, 2},
        {"Q", 'BSIV', {}, 0},
        {"QUJD=", 'BSIV', {}, 0},
        {"QUI==", 'BSIV', {}, 0},
        {"QUJDR", 'BSIV', {}, 0},
        {"QR==", 0, {0x41}, 4}, // leftover low bits are dropped unchecked
        {"QQ==/* not a comment", 0, {0x41}, 4},
    };
    for (const Case& c : cases)
    {
        ByteBuffer buffer;
        int32_t consumed = -1;
        EXPECT_EQ(RunCursorReader(LexBase64, c.text, &buffer, &consumed), c.result) << c.text;
        if (c.result == 0)
        {
            EXPECT_EQ(consumed, c.consumed) << c.text;
            EXPECT_EQ(std::vector<uint8_t>(buffer.data, buffer.data + buffer.size), c.bytes) << c.text;
        }
        else
        {
            // Every failure leaves the cursor where it started.
            EXPECT_EQ(consumed, 0) << c.text;
        }
    }
    // A buffer of the same size is reused; another size replaces it.
    ByteBuffer buffer;
    ASSERT_EQ(RunCursorReader(LexBase64, "QUJD", &buffer), kResultOkay);
    // Two 3-byte decodes in a row must share the block. The 'X' check confirms that the second one
    // overwrote it. A 1-byte decode then resizes.
    uint8_t* block = buffer.data;
    ASSERT_EQ(RunCursorReader(LexBase64, "WFla", &buffer), kResultOkay);
    EXPECT_EQ(buffer.data, block);
    EXPECT_EQ(buffer.data[0], 'X');
    ASSERT_EQ(RunCursorReader(LexBase64, "QQ", &buffer), kResultOkay);
    EXPECT_EQ(buffer.size, 1);
}

} // namespace
} // namespace Vorn
