/*
 * Checks the C-string helpers and the token readers. Lengths, copies, searches, quote-aware search
 * and hashing come first. Byte and case-folded comparisons, with and without length limits, are
 * run over every pair of a fixed set of texts. Natural ordering is checked by examples and then
 * for the strict-weak-order rules on random texts. File-name scanning is covered, and the integer,
 * float, text and character-code tokens are checked for bytes consumed against bytes copied.
 */
#include "base/text/Text.h"
#include "base/text/TextTokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

TEST(Text, LengthsAndCopies)
{
    EXPECT_EQ(TextLength(""), 0);
    // Length counts bytes, so a high byte such as 0xFF counts like any other.
    EXPECT_EQ(TextLength("abc\xFF"), 4);
    // The buffer starts full of '#', so a missing terminator would show up as extra characters in
    // the STREQ checks.
    char buffer[8] = "#######";
    EXPECT_EQ(CopyText("hey", buffer), 3);
    EXPECT_STREQ(buffer, "hey");
    EXPECT_EQ(CopyTextN("abcdef", buffer, 4), 4);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(CopyTextN("ab", buffer, 4), 2);
    EXPECT_STREQ(buffer, "ab");
    // Even with a limit of zero, the terminator is written, which empties the buffer.
    EXPECT_EQ(CopyTextN("ab", buffer, 0), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(Text, Searches)
{
    EXPECT_EQ(FindChar("hello", 'l'), 2);
    EXPECT_EQ(FindChar("hello", 'z'), -1);
    // The search finds 0xE9 whether it is passed as int or as a sign-extended char. The match is
    // therefore made on the byte value.
    EXPECT_EQ(FindChar("a\xE9", 0xE9), 1);
    EXPECT_EQ(FindChar("a\xE9", char(0xE9)), 1);
    // The limit counts bytes, so with 4 the 'o' at index 4 is outside the range.
    EXPECT_EQ(FindCharN("hello", 'o', 4), -1);
    EXPECT_EQ(FindCharN("hello", 'o', 5), 4);
    EXPECT_EQ(CountCharN("banana", 'a', 4), 2);
    EXPECT_EQ(CountCharN("banana", 'a', 100), 3);

    struct QuoteCase
    {
        const char* text;
        int expected;
    };
    // A backslash inside quotes escapes the next character. In "a\"=b"=c the escaped quote at 3
    // does not close the quote, so the '=' at 4 is skipped and the one at 7 is found. In "a\\"=c
    // the pair of backslashes is one escaped backslash, so the quote at 4 closes and the answer is
    // 5.
    const QuoteCase quoteCases[] = {
        {"a=b", 1},
        {"\"a=b\"=c", 5},
        {"\"a\\\"=b\"=c", 7},
        {"\"a\\\\\"=c", 5},
        {"\"a=b", -1},
        {"\"\\", -1}, // a backslash right before the end stays inside the text
        {"x\"\\", -1},
    };
    for (const QuoteCase& c : quoteCases)
        EXPECT_EQ(FindCharOutsideQuotes(c.text, '='), c.expected) << c.text;

    EXPECT_EQ(FindText("abcabd", "abd"), 3);
    EXPECT_EQ(FindText("abcab", "abd"), -1);
    // An empty needle is never found.
    EXPECT_EQ(FindText("abc", ""), -1);
    EXPECT_EQ(FindText("", "a"), -1);
    // The partial match "aa" at index 0 fails on 'a' against 'b'. The search must restart at 1,
    // not at 2, to find "aab".
    EXPECT_EQ(FindText("aaab", "aab"), 1);
    EXPECT_EQ(FindTextCaseless("say hello", "HELLO"), 4);
    EXPECT_EQ(FindTextCaseless("say hello", "hELLO"), 4);
    EXPECT_EQ(FindTextCaseless("say hell", "HELLO"), -1);
}

TEST(Text, Hash)
{
    // h = (h ^ b) * 0x6B84DF47 + 1, evaluated here in 64 bits and reduced.
    const char* texts[] = {"", "a", "Glyph", "\xFF\x80 mixed bytes"};
    for (const char* text : texts)
    {
        // Taking the result modulo 2^32 after each byte matches the wrap-around of 32-bit unsigned
        // arithmetic.
        uint64_t h = 0;
        for (const char* p = text; *p; ++p)
            h = ((h ^ uint8_t(*p)) * 0x6B84DF47ull + 1) % 4294967296ull;
        EXPECT_EQ(TextHash(text), uint32_t(h)) << text;
    }
}

// Every comparison against std::string's byte order (or its folded copies) over a set of
// texts that includes prefixes, high bytes and the bytes between 'Z' and 'a'.
TEST(Text, ComparisonsAgreeWithFoldedStdStrings)
{
    // '_' and '[' lie between 'Z' and 'a'. Folding to upper case or to lower case therefore orders
    // them differently against letters, and the caseless order is pinned down to upper-case
    // folding.
    const char* texts[] = {"", "a", "A", "ab", "aB", "Ab", "abc", "_", "a_", "aa", "[", "z",
        "Z", "\xE9", "\x7F", "abd", "ABD"};
    auto lower = [](std::string s) {
        for (char& c : s)
            c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
        return s;
    };
    auto upper = [](std::string s) {
        for (char& c : s)
            c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        return s;
    };
    // Comparing as uint8_t vectors makes high bytes such as 0xE9 sort above ASCII, whether or not
    // char is signed.
    auto bytes = [](const std::string& s) {
        return std::vector<uint8_t>(s.begin(), s.end());
    };
    for (const char* a : texts)
    {
        for (const char* b : texts)
        {
            std::string sa = a, sb = b;
            EXPECT_EQ(TextEqual(a, b), sa == sb);
            EXPECT_EQ(TextLess(a, b), bytes(sa) < bytes(sb)) << a << " " << b;
            EXPECT_EQ(TextLessEqual(a, b), bytes(sa) <= bytes(sb));
            EXPECT_EQ(TextEqualCaseless(a, b), lower(sa) == lower(sb));
            EXPECT_EQ(TextLessCaseless(a, b), bytes(upper(sa)) < bytes(upper(sb))) << a << " " << b;
            EXPECT_EQ(TextLessEqualCaseless(a, b), bytes(upper(sa)) <= bytes(upper(sb)));
            // Cuts of 0 to 3 bytes are shorter than, equal to or longer than the texts in the set,
            // so each N variant meets every case.
            for (int n = 0; n < 4; ++n)
            {
                std::string pa = sa.substr(0, size_t(n)), pb = sb.substr(0, size_t(n));
                EXPECT_EQ(TextEqualN(a, b, n), pa == pb);
                EXPECT_EQ(TextLessN(a, b, n), bytes(pa) < bytes(pb));
                EXPECT_EQ(TextLessEqualN(a, b, n), bytes(pa) <= bytes(pb));
                EXPECT_EQ(TextEqualCaselessN(a, b, n), lower(pa) == lower(pb));
                EXPECT_EQ(TextLessCaselessN(a, b, n), bytes(upper(pa)) < bytes(upper(pb)));
                EXPECT_EQ(TextLessEqualCaselessN(a, b, n), bytes(upper(pa)) <= bytes(upper(pb)));
            }
        }
    }
    // Folded to upper case, 'a' becomes 0x41, which is below '_' (0x5F). So "a" sorts first even
    // though it differs from "_" and 0x61 is above 0x5F.
    EXPECT_TRUE(TextLessCaseless("a", "_"));
    EXPECT_FALSE(TextEqualCaseless("a", "_"));
    EXPECT_TRUE(TextEqualCaseless("A", "a"));
}

TEST(Text, NaturalOrderExamples)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool less;
    };
    // Digit runs compare by value. When the values are equal, the shorter run comes first, so "a7"
    // < "a007". That decision holds even if later characters would say otherwise. Runs of 2^32 and
    // of 20 nines, which exceed 64 bits, still order by value. A prefix sorts before a longer
    // text.
    const Case cases[] = {
        {"a2", "a10", true},
        {"a10", "a2", false},
        {"a7", "a007", true},
        {"a007", "a7", false},
        {"a007a", "a7b", false}, // equal value, longer run: decided by the runs alone
        {"a7b", "a007a", true},
        {"a7", "a7", false},
        {"x4294967296", "x1", false}, // 2^32 does not wrap to 0
        {"x1", "x4294967296", true},
        {"x99999999999999999999", "x99999999999999999998", false},
        {"x99999999999999999998", "x99999999999999999999", true},
        {"file", "file1", true},
        {"b", "a1", false},
        {"", "", false},
        {"1", "", false},
        {"", "1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
    EXPECT_TRUE(NaturalLessCaseless("abc2", "ABC10"));
    EXPECT_TRUE(NaturalLessCaseless("a", "_"));
    // Texts that differ only in case are equivalent for the caseless order: neither is less than
    // the other.
    EXPECT_FALSE(NaturalLessCaseless("ABC", "abc"));
    EXPECT_FALSE(NaturalLessCaseless("abc", "ABC"));
}

// A comparator for std::sort must be a strict weak order: irreflexive, asymmetric,
// transitive, and with transitive incomparability.
TEST(Text, NaturalOrderIsStrictWeak)
{
    std::mt19937 rng(7);
    // '0' appears twice so zero runs are common, which gives many leading-zero cases. sizeof minus
    // one leaves out the terminator.
    const char alphabet[] = "0019aAbB_.";
    std::vector<std::string> texts;
    for (int i = 0; i < 120; ++i)
    {
        std::string s;
        int n = int(rng() % 7);
        for (int k = 0; k < n; ++k)
            s += alphabet[rng() % (sizeof(alphabet) - 1)];
        texts.push_back(s);
    }
    // Thirty nines overflow any integer type. Twelve zeros before a 5 give a long run whose value
    // is small.
    texts.push_back("x" + std::string(30, '9'));
    texts.push_back("x" + std::string(12, '0') + "5");
    // Both comparators are plain function pointers of the same type, so they can go into one
    // initializer list.
    for (auto less : {NaturalLess, NaturalLessCaseless})
    {
        for (const std::string& a : texts)
        {
            // Irreflexive: nothing is less than itself.
            EXPECT_FALSE(less(a.c_str(), a.c_str()));
            for (const std::string& b : texts)
            {
                bool ab = less(a.c_str(), b.c_str());
                bool ba = less(b.c_str(), a.c_str());
                // Asymmetric: a < b and b < a never hold together.
                ASSERT_FALSE(ab && ba) << a << " " << b;
                for (const std::string& c : texts)
                {
                    bool bc = less(b.c_str(), c.c_str());
                    bool ac = less(a.c_str(), c.c_str());
                    // Transitive: a < b and b < c must give a < c. With 122 texts this is about
                    // 1.8 million triples per comparator.
                    if (ab && bc)
                    {
                        ASSERT_TRUE(ac) << a << " " << b << " " << c;
                    }
                    // Equivalence, meaning neither is less than the other, must be transitive too.
                    // Otherwise std::sort may misbehave on such keys.
                    bool equivalentAb = !ab && !ba;
                    bool equivalentBc = !bc && !less(c.c_str(), b.c_str());
                    if (equivalentAb && equivalentBc)
                    {
                        ASSERT_FALSE(ac || less(c.c_str(), a.c_str())) << a << " " << b << " " << c;
                    }
                }
            }
        }
    }
}

TEST(Text, FileNames)
{
    // FindExtension returns the index of the last dot in the final path component, or the length
    // when there is none. "a/b.c/d" gives 7 because the dot lies in a directory name. A leading
    // dot counts, so "dir/.hidden" gives 4.
    EXPECT_EQ(FindExtension("a/b.c/d"), 7);
    EXPECT_EQ(FindExtension("x.tar.gz"), 5);
    EXPECT_EQ(FindExtension("noext"), 5);
    EXPECT_EQ(FindExtension("dir/.hidden"), 4);
    // FindFileName returns the index just past the last slash. For "dir/" that is the length, 4.
    EXPECT_EQ(FindFileName("a/b/c.txt"), 4);
    EXPECT_EQ(FindFileName("c.txt"), 0);
    EXPECT_EQ(FindFileName("dir/"), 4);
}

TEST(TextTokens, Integers)
{
    char out[8];
    // Only a leading '-' is taken as a sign, so "12-3" stops at the second '-'. The return value
    // counts the bytes consumed, while out gets at most the given count.
    EXPECT_EQ(ReadIntegerText("-123x", out, 7), 4);
    EXPECT_STREQ(out, "-123");
    EXPECT_EQ(ReadIntegerText("12-3", out, 7), 2);
    EXPECT_STREQ(out, "12");
    EXPECT_EQ(ReadIntegerText("x", out, 7), 0);
    EXPECT_STREQ(out, "");
    // Copying is clipped to 3 bytes, but all 9 digits are still consumed.
    EXPECT_EQ(ReadIntegerText("123456789", out, 3), 9);
    EXPECT_STREQ(out, "123");
}

TEST(TextTokens, Floats)
{
    struct Case
    {
        const char* source;
        const char* copied;
        int consumed;
    };
    // An exponent sign is accepted only right after the 'e'. A second '.' or 'e' ends the number.
    // Reading stops at the first character that cannot continue, so "1e--2" keeps "1e-" and "--1"
    // keeps "-".
    const Case cases[] = {
        {"1.5e-3x", "1.5e-3", 6},
        {"1.5e3-2", "1.5e3", 5},
        {"-0.25,", "-0.25", 5},
        {"1.2.3", "1.2", 3},
        {"2E5e6", "2E5", 3},
        {"1e--2", "1e-", 3},
        {"--1", "-", 1},
        {"abc", "", 0},
    };
    char out[16];
    for (const Case& c : cases)
    {
        EXPECT_EQ(ReadFloatText(c.source, out, 15), c.consumed) << c.source;
        EXPECT_STREQ(out, c.copied) << c.source;
    }
}

TEST(TextTokens, TextTokens)
{
    struct Case
    {
        const char* source;
        const char* copied;
        int consumed;
    };
    // An unquoted token ends at whitespace or at "//", while a single '/' stays in it. A quoted
    // token consumes both quotes and copies the text with its escapes resolved. An unclosed quote
    // runs to the terminator. Bytes of 0x80 and above are part of the token.
    const Case cases[] = {
        {"word rest", "word", 4},
        {"word//comment", "word", 4},
        {"a/b c", "a/b", 3},
        {"tab\there", "tab", 3},
        {"\"quoted text\" rest", "quoted text", 13},
        {"\"a\\\"b\\\\c\"", "a\"b\\c", 9},
        {"\"open", "open", 5},
        {"\"end\\", "end", 5}, // the backslash before the NUL does not step past it
        {"caf\xC3\xA9 x", "caf\xC3\xA9", 5},
    };
    char out[32];
    for (const Case& c : cases)
    {
        EXPECT_EQ(ReadTextToken(c.source, out, 31), c.consumed) << c.source;
        EXPECT_STREQ(out, c.copied) << c.source;
    }
    // The copy is clipped to 3 bytes, but the whole quoted token, 8 bytes, is consumed.
    EXPECT_EQ(ReadTextToken("\"abcdef\"", out, 3), 8);
    EXPECT_STREQ(out, "abc");
}

TEST(TextTokens, CharacterCodes)
{
    struct Case
    {
        const char* source;
        uint32_t code;
        int consumed;
    };
    // The characters between single quotes are packed like a multi-character literal. Past four
    // characters only the last four are kept. A backslash escapes the next character. Text that
    // does not start with a quote consumes nothing and sets the code to 0.
    const Case cases[] = {
        {"'QUAD' x", 'QUAD', 6},
        {"'ab'", 'ab', 4},
        {"'\\''", '\'', 4},
        {"'ABCDEF'", 'CDEF', 8},
        {"'AB\\", 'AB', 4},
        {"QUAD", 0, 0},
    };
    for (const Case& c : cases)
    {
        // Starting from 12345 shows that the code is overwritten in every case, including the
        // refused one.
        uint32_t code = 12345;
        EXPECT_EQ(ReadCharacterCode(c.source, code), c.consumed) << c.source;
        EXPECT_EQ(code, c.code) << c.source;
    }
}

} // namespace
} // namespace Vorn
