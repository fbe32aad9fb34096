/*
 * Tests InlineString, a NUL-terminated string that keeps short text in an inline buffer of
 * kInlineSize bytes and longer text in a heap block sized in steps of 64. ExpectSound states the
 * invariants and is run after edits. The tests pin the exact capacity each operation leaves:
 * construction, Set, append, Remove, copy, move, number forms, UTF-16 input and escaping. They end
 * with self-referencing edits and random edits checked against std::string. GetLength counts the
 * terminating NUL and GetTextLength does not.
 */
#include "base/text/InlineString.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <utility>

namespace Vorn
{
namespace
{

// The invariants every string keeps: NUL at length - 1, length within capacity, capacity 16
// exactly when inline, heap blocks at least 64 bytes.
void ExpectSound(const InlineString& s)
{
    // Because the NUL is counted, even an empty string has length 1.
    ASSERT_GE(s.GetLength(), 1);
    ASSERT_LE(s.GetLength(), s.GetCapacity());
    ASSERT_EQ(s.GetText()[s.GetLength() - 1], 0);
    ASSERT_EQ(s.IsInline(), s.GetCapacity() == InlineString::kInlineSize);
    if (!s.IsInline())
    {
        ASSERT_GE(s.GetCapacity(), 64);
    }
}

std::string Repeat(char c, int n)
{
    return std::string(size_t(n), c);
}

TEST(InlineString, ExactSizeRule)
{
    struct Case
    {
        int characters;
        int capacity;
    };
    // Text up to 15 characters stays inline. Past that, the capacity is the smallest multiple of
    // 64 holding the length plus 4: 59 characters (length 60) give 64, 60 characters give 128, 123
    // give 128 and 124 give 192.
    const Case cases[] = {{0, 16}, {15, 16}, {16, 64}, {59, 64}, {60, 128}, {61, 128}, {123, 128}, {124, 192}};
    for (const Case& c : cases)
    {
        std::string text = Repeat('x', c.characters);
        InlineString s(text.c_str());
        EXPECT_EQ(s.GetLength(), c.characters + 1) << c.characters;
        EXPECT_EQ(s.GetCapacity(), c.capacity) << c.characters;
        EXPECT_EQ(std::string(s.GetText()), text);
        ExpectSound(s);
    }
}

TEST(InlineString, KeepRuleOnSet)
{
    // Each Set lands on the exact-size capacity for its new text: 69 characters stay at 128, 39
    // move to 64, and 5 return inline. A maximum of 0 copies nothing.
    InlineString s(Repeat('a', 100).c_str());
    ASSERT_EQ(s.GetCapacity(), 128);
    std::string seventy = Repeat('b', 69);
    s.Set(seventy.c_str(), 1000);
    EXPECT_EQ(s.GetCapacity(), 128);
    EXPECT_EQ(std::string(s.GetText()), seventy);
    std::string forty = Repeat('c', 39);
    s.Set(forty.c_str(), 1000);
    EXPECT_EQ(s.GetCapacity(), 64);
    EXPECT_EQ(std::string(s.GetText()), forty);
    s.Set("hello world", 5);
    EXPECT_TRUE(s.IsInline());
    EXPECT_EQ(s, "hello");
    s.Set("abc", 0);
    EXPECT_TRUE(s.IsEmpty());
    ExpectSound(s);
}

TEST(InlineString, GrowthRuleOnAppend)
{
    // Appending the 16th character leaves the inline buffer. An append that exactly fills a block
    // keeps it. One more character grows 64 to 128 and 256 to 384, more than the exact rule's 320
    // for length 257.
    InlineString s(Repeat('a', 15).c_str());
    s += 'b';
    EXPECT_EQ(s.GetCapacity(), 64);
    s += Repeat('a', 47).c_str(); // length 64 fills the 64-byte block
    ASSERT_EQ(s.GetCapacity(), 64);
    s += 'b';
    EXPECT_EQ(s.GetCapacity(), 128);
    InlineString big(Repeat('a', 200).c_str()); // 256-byte block
    ASSERT_EQ(big.GetCapacity(), 256);
    big += Repeat('b', 55).c_str(); // length 256 fills it
    ASSERT_EQ(big.GetCapacity(), 256);
    big += 'c';
    EXPECT_EQ(big.GetCapacity(), 384);
    EXPECT_EQ(std::string(big.GetText()), Repeat('a', 200) + Repeat('b', 55) + "c");
    ExpectSound(big);
}

TEST(InlineString, RemoveReturnsInline)
{
    InlineString s(Repeat('a', 100).c_str());
    s.Remove(10, 20);
    EXPECT_EQ(s.GetCapacity(), 128);
    EXPECT_EQ(s.GetTextLength(), 80);
    // 80 - 65 leaves 15 characters, which fit inline, so the block is released. A count past the
    // end is clamped.
    s.Remove(5, 65);
    EXPECT_TRUE(s.IsInline());
    EXPECT_EQ(s, Repeat('a', 15).c_str());
    s.Remove(3, 1000);
    EXPECT_EQ(s, "aaa");
    // A position at the end of the text, or a negative one, changes nothing.
    s.Remove(3, 5);
    s.Remove(-1, 2);
    EXPECT_EQ(s, "aaa");
}

TEST(InlineString, CopyAndMove)
{
    InlineString empty;
    InlineString copyOfEmpty(empty);
    EXPECT_TRUE(copyOfEmpty.IsInline());

    InlineString shortText("abc");
    InlineString copy(shortText);
    EXPECT_EQ(copy.GetCapacity(), 64); // a copy takes a heap block even when it would fit
    EXPECT_EQ(copy, "abc");

    InlineString moved(std::move(shortText));
    EXPECT_TRUE(moved.IsInline());
    EXPECT_EQ(moved, "abc");

    InlineString longText(Repeat('z', 40).c_str());
    const char* block = longText.GetText();
    // Moving a heap string hands over its block pointer and leaves the source empty, inline and
    // still usable. A moved inline string is copied into the target's inline buffer.
    InlineString taken(std::move(longText));
    EXPECT_EQ(taken.GetText(), block);
    EXPECT_TRUE(longText.IsEmpty());
    EXPECT_TRUE(longText.IsInline());
    longText += "usable";
    EXPECT_EQ(longText, "usable");

    InlineString target("x");
    target = std::move(taken);
    EXPECT_EQ(target.GetText(), block);
    // Self-move assignment must keep the text and the block.
    target = std::move(target);
    EXPECT_EQ(target, Repeat('z', 40).c_str());
    ExpectSound(target);
}

TEST(InlineString, Numbers)
{
    // The 11 characters of INT_MIN fit inline. The 20 of LLONG_MIN take a 64-byte block.
    InlineString minimum(INT_MIN);
    EXPECT_EQ(minimum, "-2147483648");
    EXPECT_TRUE(minimum.IsInline());
    InlineString wide(LLONG_MIN);
    EXPECT_EQ(wide, "-9223372036854775808");
    EXPECT_EQ(wide.GetCapacity(), 64);

    InlineString labelled(42, "count ");
    EXPECT_EQ(labelled, "count 42");
    EXPECT_EQ(labelled.GetCapacity(), (6 + 131) & ~63);

    InlineString s;
    // Assigning a number leaves capacity 128 whatever the string held before: the inline default,
    // a 300-character block, or a 100-character block.
    s = 7;
    EXPECT_EQ(s, "7");
    EXPECT_EQ(s.GetCapacity(), 128);
    InlineString large(Repeat('q', 300).c_str());
    large = -5LL;
    EXPECT_EQ(large, "-5");
    EXPECT_EQ(large.GetCapacity(), 128);
    InlineString mid(Repeat('q', 100).c_str());
    mid = 12;
    EXPECT_EQ(mid.GetCapacity(), 128);

    s = "n=";
    s += -12;
    s += 123456789012LL;
    EXPECT_EQ(s, "n=-12123456789012");
    ExpectSound(s);
}

TEST(InlineString, FromUtf16)
{
    // The unpaired low surrogate 0xDC00 is dropped and the surrogate pair becomes one code point.
    // A lone high surrogate with nothing after it gives an empty string.
    const uint16_t text[] = {'A', 0xDC00, 0x00E9, 0xD83D, 0xDE00, 0};
    InlineString s(text);
    EXPECT_EQ(s, "A\xC3\xA9\xF0\x9F\x98\x80");
    const uint16_t lone[] = {0xD800, 0};
    InlineString empty(lone);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(InlineString, Escape)
{
    InlineString quote("a\"b");
    // Mode 0 escapes quotes, backslashes and control bytes. Mode 1 also escapes ' and ? with a
    // backslash, and & - < > as hex. Bytes above 0x7F pass unchanged in both modes.
    quote.Escape(0);
    EXPECT_EQ(quote, "a\\\"b");
    EXPECT_EQ(quote.GetLength(), 5);

    InlineString control("\t\x01");
    control.Escape(0);
    EXPECT_EQ(control, "\\t\\x01");

    InlineString character("'?&-<>\x7F\r\xE9");
    character.Escape(1);
    EXPECT_EQ(character, "\\'\\?\\x26\\x2D\\x3C\\x3E\\x7F\\r\xE9");
    InlineString sameInMode0("'?&-<>");
    sameInMode0.Escape(0);
    EXPECT_EQ(sameInMode0, "'?&-<>");

    // A text that grows from the inline buffer into a heap block, and one that stays inline.
    InlineString grows(Repeat('\x02', 10).c_str());
    // Each control byte becomes a four-character hex escape, 40 in all. Length 41 plus 4 needs the
    // 64-byte block. Three backslashes double to 6 and stay inline.
    grows.Escape(0);
    EXPECT_EQ(grows.GetTextLength(), 40);
    EXPECT_EQ(grows.GetCapacity(), 64);
    InlineString staysInline("\\\\\\");
    staysInline.Escape(0);
    EXPECT_EQ(staysInline, "\\\\\\\\\\\\");
    EXPECT_TRUE(staysInline.IsInline());
    ExpectSound(grows);
}

// Reading the string's own text while it changes buffers: run under the sanitizers these
// catch any read of a freed block.
TEST(InlineString, OwnTextAsSource)
{
    // The sizes sit at the inline limit (15/16) and a block edge (63/64), where a self-append must
    // reallocate while still reading the old buffer.
    for (int n : {3, 15, 16, 40, 63, 64, 200})
    {
        std::string text = Repeat('k', n);
        InlineString s(text.c_str());
        s = s;
        EXPECT_EQ(std::string(s.GetText()), text);
        s += s;
        EXPECT_EQ(std::string(s.GetText()), text + text) << n;
        s = s.GetText() + 1;
        EXPECT_EQ(std::string(s.GetText()), (text + text).substr(1));
        InlineString t(text.c_str());
        t += t.GetText() + 1;
        EXPECT_EQ(std::string(t.GetText()), text + text.substr(1));
        t.Set(t.GetText() + 2, 5);
        EXPECT_EQ(std::string(t.GetText()), (text + text.substr(1)).substr(2, 5));
        InlineString u(text.c_str());
        u.Append(u.GetText(), 1000);
        EXPECT_EQ(std::string(u.GetText()), text + text);
        ExpectSound(s);
        ExpectSound(t);
        ExpectSound(u);
    }
}

// Random edits against std::string, checking the text and the invariants after each one.
TEST(InlineString, RandomEditsMatchStdString)
{
    std::mt19937 rng(12345);
    InlineString s;
    std::string oracle;
    for (int step = 0; step < 20000; ++step)
    {
        // Operation 8 purges only once in eight tries, so the text can grow long between purges.
        int op = int(rng() % 9);
        int n = int(rng() % 90);
        std::string piece(size_t(n), char('a' + rng() % 26));
        switch (op)
        {
        case 0:
            s = piece.c_str();
            oracle = piece;
            break;
        case 1:
            s += piece.c_str();
            oracle += piece;
            break;
        case 2:
        {
            // The position ranges from 0 to the text length inclusive, so inserting at the end is
            // covered.
            int position = int(rng() % (oracle.size() + 1));
            s.Insert(position, piece.c_str(), n);
            oracle.insert(size_t(position), piece);
            break;
        }
        case 3:
        {
            int position = int(rng() % (oracle.size() + 1));
            // The count may run past the end; erase clamps it the same way Remove does.
            s.Remove(position, n);
            oracle.erase(size_t(position), size_t(n));
            break;
        }
        case 4:
        {
            // The new length may exceed the text by one, so SetLength is also tested when it
            // grows.
            int keep = int(rng() % (oracle.size() + 2));
            s.SetLength(keep);
            if (keep <= int(oracle.size()))
                oracle.resize(size_t(keep));
            else
            {
                // The new bytes are not initialised: give both the same.
                for (int i = int(oracle.size()); i < keep; ++i)
                    s.GetData()[i] = '#';
                oracle.resize(size_t(keep), '#');
            }
            break;
        }
        case 5:
            s.Append(piece.c_str(), n / 2);
            oracle += piece.substr(0, size_t(n / 2));
            break;
        case 6:
            s += char('0' + n % 10);
            oracle += char('0' + n % 10);
            break;
        case 7:
        {
            // Copying and assigning back goes through the copy constructor, which takes a heap
            // block, and then through assignment, so capacity changes while the text must not.
            InlineString copy(s);
            s = copy;
            break;
        }
        default:
            if (rng() % 8 == 0)
            {
                s.Purge();
                oracle.clear();
            }
            break;
        }
        ASSERT_EQ(std::string(s.GetText()), oracle) << "step " << step << " op " << op;
        ExpectSound(s);
    }
}

TEST(InlineString, CaseAndReplace)
{
    InlineString s("Hello, World_[z]");
    s.ToUpper();
    EXPECT_EQ(s, "HELLO, WORLD_[Z]");
    s.ToLower();
    EXPECT_EQ(s, "hello, world_[z]");
    s.ReplaceChar('l', 'L');
    EXPECT_EQ(s, "heLLo, worLd_[z]");
    InlineString two("ab", "cd");
    EXPECT_EQ(two, "abcd");
    // The count limits how much is copied, and a negative count gives an empty string.
    InlineString cut("abcdef", 3);
    EXPECT_EQ(cut, "abc");
    InlineString negative("abcdef", -2);
    EXPECT_TRUE(negative.IsEmpty());
}

} // namespace
} // namespace Vorn
