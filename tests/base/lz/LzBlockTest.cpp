/*
 * Tests the LZ block codec: CompressBlock, DecompressBlock and the item emitters EmitLiteralRun
 * and EmitMatch. Every expansion goes through Expand, which surrounds the output with guard bytes
 * and checks that they stay untouched. ReferenceCompress re-implements the match search with lists
 * and a fixed window, and its stream must equal CompressBlock's byte for byte. The other tests pin
 * down the exact item bytes, decode hand-built streams and refuse damaged ones.
 */
#include "base/lz/LzBlock.h"

#include "support/TexelBlocks.h"

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

using Bytes = std::vector<uint8_t>;

Bytes Compress(const Bytes& input)
{
    // The output holds the input length rounded up to a multiple of 4 (for example 5 becomes 8),
    // the same bound the round-trip test checks stream sizes against.
    Bytes out((input.size() + 3) & ~size_t(3), 0x55);
    uint32_t size = CompressBlock(input.data(), uint32_t(input.size()), out.data());
    // A zero result (input too short or not compressible) leaves an empty vector, which
    // ReferenceCompress also returns in those cases, so the two compare equal.
    out.resize(size);
    return out;
}

// Expands into a buffer with guard bytes on both sides and checks that they stay untouched.
ResultCode Expand(const Bytes& stream, Bytes& out, size_t outputSize)
{
    constexpr size_t kGuard = 64;
    Bytes buffer(outputSize + 2 * kGuard, 0xA5);
    // The decoder gets its own copy of the stream, exactly the stream's length, so any read past
    // the end is a read past the buffer.
    Bytes data(stream);
    ResultCode result = DecompressBlock(data.data(), uint32_t(data.size()), buffer.data() + kGuard,
        uint32_t(outputSize));
    for (size_t i = 0; i < kGuard; ++i)
    {
        EXPECT_EQ(buffer[i], 0xA5);
        EXPECT_EQ(buffer[kGuard + outputSize + i], 0xA5);
    }
    out.assign(buffer.begin() + kGuard, buffer.begin() + ptrdiff_t(kGuard + outputSize));
    return result;
}

// A second compressor written from the same rules with plain containers: per key a list of
// positions, newest first, and per window slot the position that holds it. Its streams must
// match CompressBlock's byte for byte.
Bytes ReferenceCompress(const Bytes& input)
{
    const uint32_t length = uint32_t(input.size());
    // For inputs of 3 bytes or fewer there is nothing to compress; a 4-byte input also gives {}
    // further down, because one literal item needs 5 bytes and the output holds only 4.
    if (length <= 3)
        return {};
    // Chains are keyed by 12 bits, so 4096 lists; the window has 32768 slots, each remembering the
    // position it holds and that position's node in its chain.
    std::vector<std::list<uint32_t>> chains(4096);
    std::vector<std::list<uint32_t>::iterator> where(32768);
    std::vector<int64_t> slot(32768, -1);
    // The key is the first byte plus the high nibble of the next: bytes 0xAB, 0xCD give 0xABC.
    auto key = [&](uint32_t p) { return uint32_t(input[p]) << 4 | input[p + 1] >> 4; };
    auto insert = [&](uint32_t p) {
        // When a slot is reused, the position it held 32768 bytes earlier is unlinked from its
        // chain first, so chains never hold positions outside the window.
        uint32_t s = p % 32768;
        if (slot[s] >= 0)
            chains[key(uint32_t(slot[s]))].erase(where[s]);
        slot[s] = p;
        chains[key(p)].push_front(p);
        where[s] = chains[key(p)].begin();
    };
    // This counts the extra length bytes a match needs beyond the 2-byte short form: 0 up to 35, 1
    // for 36 to 291, 2 above 291, so cost(36) is 1.
    auto cost = [](uint32_t n) { return int(n > 35) + int(n > 291); };
    // The capacity is the input length, so any stream that would grow past the input makes an
    // emitter return 0 and the whole result empty.
    Bytes out(length, 0);
    size_t o = 0;
    auto literals = [&](uint32_t from, uint32_t to) {
        size_t w = EmitLiteralRun(input.data() + from, to - from, out.data() + o, length - o);
        o += w;
        return w != 0;
    };
    insert(0);
    // b is the position being coded and c the start of literals not yet emitted; position 0 can
    // never start a match.
    uint32_t b = 1, c = 0;
    // The loop stops with 4 or fewer bytes left; those bytes end up in the final literal run
    // unless a match already reached the end.
    while (length - b > 4)
    {
        uint32_t r = length - b;
        uint32_t run = 0;
        // A run of bytes equal to the previous byte is a match at distance 1, taken as the
        // starting best when it is at least 4 long.
        while (run < r && input[b + run] == input[b + run - 1])
            ++run;
        uint32_t best = run >= 4 ? run : 0, distance = 1;
        // A run that reaches the end of the input cannot be beaten, so the chain is not searched.
        if (run != r)
        {
            int walked = 0;
            for (uint32_t s : chains[key(b)])
            {
                // At most 256 chain entries are compared, newest first.
                if (walked++ == 256)
                    break;
                uint32_t m = 0;
                while (m < r && input[s + m] == input[b + m])
                    ++m;
                m = m >= 4 ? m : 0;
                // Gain is length minus extra length bytes, and only a strictly larger gain wins,
                // so on a tie the nearer (newer) candidate stays.
                if (int(m) - cost(m) > int(best) - cost(best))
                {
                    best = m;
                    distance = b - s;
                    if (m == r)
                        break;
                }
            }
        }
        if (best >= 4)
        {
            if (c < b && !literals(c, b))
                return {};
            size_t w = EmitMatch(best, distance, out.data() + o, length - o);
            if (w == 0)
                return {};
            o += w;
            // Only positions the main loop itself could have reached are inserted, none inside the
            // last four bytes.
            for (uint32_t i = 0; i < std::min(best, r - 4); ++i)
                insert(b + i);
            b += best;
            c = b;
        }
        else
        {
            insert(b);
            ++b;
        }
    }
    if (c < length && !literals(c, length))
        return {};
    out.resize(o);
    // The stream is padded to a multiple of 4 with 0xE0, an end code the decoder stops at.
    while (out.size() % 4)
        out.push_back(0xE0);
    return out;
}

// Inputs of 0 to 4 bytes give no stream.
TEST(LzBlock, ShortInputsGiveZero)
{
    Bytes out(8);
    const uint8_t input[4] = {1, 2, 3, 4};
    for (uint32_t n = 0; n <= 4; ++n)
        EXPECT_EQ(CompressBlock(input, n, out.data()), 0u) << n;
}

TEST(LzBlock, HundredZeros)
{
    Bytes zeros(100, 0);
    Bytes stream = Compress(zeros);
    // The stream is one literal item (0x00 then byte 0), then 0x60 0x3F 0x00: length 0x3F + 36 =
    // 99 at distance 0 + 1 = 1, together 100 bytes, then padding.
    EXPECT_EQ(stream, (Bytes{0x00, 0x00, 0x60, 0x3F, 0x00, 0xE0, 0xE0, 0xE0}));
    Bytes back;
    EXPECT_EQ(Expand(stream, back, 100), kResultOkay);
    EXPECT_EQ(back, zeros);
}

TEST(LzBlock, LiteralRunForms)
{
    struct Case
    {
        size_t count;
        Bytes header;
    };
    // Headers are count - 1 for 1 to 32, 0x20 with count - 33 for up to 288, and 0x21 with a
    // 16-bit count - 289 for up to 65824.
    const Case cases[] = {
        {1, {0x00}}, {32, {0x1F}}, {33, {0x20, 0x00}}, {288, {0x20, 0xFF}},
        {289, {0x21, 0x00, 0x00}}, {65824, {0x21, 0xFF, 0xFF}},
    };
    Bytes data(70000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + 3);
    for (const Case& c : cases)
    {
        Bytes out(c.count + 3);
        size_t size = c.header.size() + c.count;
        ASSERT_EQ(EmitLiteralRun(data.data(), c.count, out.data(), size), size) << c.count;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + ptrdiff_t(c.header.size())), c.header);
        // One byte less room than the item needs makes the emitter write nothing and return 0.
        EXPECT_EQ(EmitLiteralRun(data.data(), c.count, out.data(), size - 1), 0u);
    }
    // Longer than one item: full items of 65824 bytes first, then the rest.
    Bytes out(70010);
    // 65825 bytes become a full 3-byte-header item of 65824 plus a 1-byte item holding the last
    // byte: 65824 + 3 + 1 + 1.
    ASSERT_EQ(EmitLiteralRun(data.data(), 65825, out.data(), out.size()), 65827u + 2u);
    EXPECT_EQ(out[65827], 0x00);
    EXPECT_EQ(out[65828], data[65824]);
    EXPECT_EQ(EmitLiteralRun(data.data(), 65825, out.data(), 65828), 0u);
    Bytes back;
    out.resize(65829);
    // The stream is cut to the two items and closed with an end code.
    out.push_back(0xE0);
    EXPECT_EQ(Expand(out, back, 65825), kResultOkay);
    EXPECT_EQ(back, Bytes(data.begin(), data.begin() + 65825));
}

TEST(LzBlock, MatchForms)
{
    struct Case
    {
        size_t length;
        size_t distance;
        Bytes items;
    };
    // The forms are: 0x40 | (length - 4) with one distance byte; 0x60 with length - 36; 0x61 with
    // a 16-bit length - 292. The 0x80 forms carry a 16-bit distance - 1, for example 1000 becomes
    // 0x03E7.
    const Case cases[] = {
        {4, 1, {0x40, 0x00}},
        {35, 256, {0x5F, 0xFF}},
        {36, 2, {0x60, 0x00, 0x01}},
        {291, 256, {0x60, 0xFF, 0xFF}},
        {292, 1, {0x61, 0x00, 0x00, 0x00}},
        {65827, 3, {0x61, 0xFF, 0xFF, 0x02}},
        {4, 257, {0x80, 0x01, 0x00}},
        {35, 65536, {0x9F, 0xFF, 0xFF}},
        {100, 1000, {0xA0, 64, 0x03, 0xE7}},
        {1000, 300, {0xA1, 0x02, 0xC4, 0x01, 0x2B}},
        // Longer than one item: 65827 and 4, or (rest - 4) and 4 so no item is under 4.
        {65831, 1, {0x61, 0xFF, 0xFF, 0x00, 0x40, 0x00}},
        {65829, 1, {0x61, 0xFF, 0xFD, 0x00, 0x40, 0x00}},
        {65828, 1, {0x61, 0xFF, 0xFC, 0x00, 0x40, 0x00}},
        {65827 * 2 + 10, 500, {0xA1, 0xFF, 0xFF, 0x01, 0xF3, 0xA1, 0xFF, 0xFF, 0x01, 0xF3, 0x86, 0x01, 0xF3}},
    };
    for (const Case& c : cases)
    {
        Bytes out(32, 0);
        ASSERT_EQ(EmitMatch(c.length, c.distance, out.data(), c.items.size()), c.items.size()) << c.length;
        out.resize(c.items.size());
        EXPECT_EQ(out, c.items) << c.length << " " << c.distance;
        EXPECT_EQ(EmitMatch(c.length, c.distance, out.data(), c.items.size() - 1), 0u);
    }
}

// Streams assembled by hand, one per code range, with their outputs written out from the
// meaning of each item: literals copy, a match repeats from distance bytes back, byte by byte.
TEST(LzBlock, HandAssembledStreams)
{
    // Copying one byte at a time lets a distance shorter than the length repeat bytes just
    // written.
    auto repeat = [](Bytes out, size_t distance, size_t length) {
        for (size_t i = 0; i < length; ++i)
            out.push_back(out[out.size() - distance]);
        return out;
    };
    Bytes abc = {'a', 'b', 'c'};
    Bytes many(300);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = uint8_t(i);
    struct Case
    {
        const char* name;
        Bytes stream;
        Bytes expected;
    };
    std::vector<Case> cases;
    cases.push_back({"short literal", {0x02, 'a', 'b', 'c'}, abc});
    {
        Bytes s = {0x20, 1};
        s.insert(s.end(), many.begin(), many.begin() + 34);
        cases.push_back({"0x20 literal", s, Bytes(many.begin(), many.begin() + 34)});
    }
    for (uint8_t code : {0x21, 0x22, 0x3F})
    {
        Bytes s = {code, 0x00, 0x0B};
        s.insert(s.end(), many.begin(), many.begin() + 300);
        cases.push_back({"long literal", s, many});
    }
    // 0x41 0x02 is length 5 at distance 3, which reads bytes the same match writes.
    cases.push_back({"short match overlapping", {0x02, 'a', 'b', 'c', 0x41, 0x02}, repeat(abc, 3, 5)});
    cases.push_back({"run", {0x00, 'z', 0x5F, 0x00}, Bytes(36, 'z')});
    cases.push_back({"0x60 match", {0x02, 'a', 'b', 'c', 0x60, 0x05, 0x01}, repeat(abc, 2, 41)});
    for (uint8_t code : {0x61, 0x62, 0x7F})
        cases.push_back({"long match", {0x02, 'a', 'b', 'c', code, 0x01, 0x00, 0x02}, repeat(abc, 3, 548)});
    {
        Bytes s = {0x21, 0x00, 0x0B};
        s.insert(s.end(), many.begin(), many.begin() + 300);
        // The items are: length 9 at distance 0x0103 + 1 = 260; 0xA0 with length 36 at distance
        // 300; 0xA1 with length 1 + 292 = 293 at distance 10.
        Bytes far = {0x85, 0x01, 0x03, 0xA0, 0x00, 0x01, 0x2B, 0xA1, 0x00, 0x01, 0x00, 0x09};
        s.insert(s.end(), far.begin(), far.end());
        Bytes e = repeat(repeat(repeat(many, 260, 9), 300, 36), 10, 293);
        cases.push_back({"two-byte distances", s, e});
        for (uint8_t code : {0xA2, 0xBF})
        {
            Bytes t = s;
            // Five bytes from the end is the 0xA1 code, which is replaced by other codes of the
            // same form.
            t[t.size() - 5] = code;
            cases.push_back({"two-byte distance, long length", t, e});
        }
    }
    // Each end code stops decoding, so the bytes after it are never read.
    for (uint8_t end : {0xC0, 0xE0, 0xFF})
        cases.push_back({"end code", {0x02, 'a', 'b', 'c', end, 0x00, 'x'}, abc});
    for (const Case& c : cases)
    {
        Bytes out;
        EXPECT_EQ(Expand(c.stream, out, c.expected.size()), kResultOkay) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

// Every short distance with lengths around the copy steps, against byte-by-byte repetition.
TEST(LzBlock, MatchesOfEveryShortDistance)
{
    for (size_t distance = 1; distance <= 40; ++distance)
    {
        for (size_t length : {4u, 5u, 7u, 8u, 9u, 12u, 15u, 16u, 17u, 23u, 31u, 33u, 35u, 36u, 100u, 291u})
        {
            Bytes expected;
            for (size_t i = 0; i < distance; ++i)
                expected.push_back(uint8_t(i * 37 + 11));
            // The distance bytes are written as one literal item of at most 3 header bytes.
            Bytes stream(distance + 3);
            stream.resize(EmitLiteralRun(expected.data(), distance, stream.data(), stream.size()));
            Bytes item(8);
            item.resize(EmitMatch(length, distance, item.data(), item.size()));
            stream.insert(stream.end(), item.begin(), item.end());
            for (size_t i = 0; i < length; ++i)
                expected.push_back(expected[expected.size() - distance]);
            // With the output exactly full and with room to spare after it.
            Bytes out;
            EXPECT_EQ(Expand(stream, out, expected.size()), kResultOkay);
            EXPECT_EQ(out, expected) << distance << " " << length;
            // A 32-byte literal item (0x1F) is appended, so the match no longer ends at the end of
            // the output.
            stream.push_back(uint8_t(0x1F));
            stream.insert(stream.end(), 32, 0x77);
            expected.insert(expected.end(), 32, 0x77);
            EXPECT_EQ(Expand(stream, out, expected.size()), kResultOkay);
            EXPECT_EQ(out, expected) << distance << " " << length;
        }
    }
}

// Damaged streams are refused, and nothing outside the output is touched (guard bytes).
TEST(LzBlock, DamagedStreamsFail)
{
    struct Case
    {
        const char* name;
        Bytes stream;
        size_t outputSize;
    };
    // Each stream either ends inside an item, refers to bytes before the output start, writes past
    // outputSize, or stops before the output is full.
    const Case cases[] = {
        {"literal bytes missing", {0x05, 'a', 'b'}, 6},
        {"length byte missing", {0x20}, 40},
        {"two length bytes missing", {0x21, 0x00}, 300},
        {"distance missing", {0x00, 'a', 0x40}, 5},
        {"two-byte distance cut", {0x00, 'a', 0x80, 0x00}, 5},
        {"distance before the start", {0x00, 'a', 0x40, 0x01}, 5},
        {"match at the very start", {0x40, 0x00}, 4},
        {"literal past the output", {0x05, 'a', 'b', 'c', 'd', 'e', 'f'}, 4},
        {"match past the output", {0x00, 'a', 0x45, 0x00}, 6},
        {"item after a full output", {0x00, 'a', 0x40, 0x00, 0x00, 'b'}, 5},
        {"stream too short", {0x00, 'a', 0xE0, 0xE0}, 5},
        {"empty stream", {}, 1},
    };
    for (const Case& c : cases)
    {
        Bytes out;
        EXPECT_EQ(Expand(c.stream, out, c.outputSize), kResultCompressedBlockDamaged) << c.name;
    }
    Bytes out;
    // An empty stream is valid only for an empty output.
    EXPECT_EQ(Expand({}, out, 0), kResultOkay);
}

TEST(LzBlock, CostRuleKeepsTheNearerShorterMatch)
{
    // At the position being coded, the nearer earlier copy agrees for 35 bytes and the farther
    // one for 36: 36 - 1 length byte does not beat 35, so the nearer match wins.
    std::mt19937 rng(4);
    Bytes pattern(40);
    for (uint8_t& v : pattern)
        v = uint8_t(rng());
    Bytes input;
    // Layout: the farther copy is at 0, the nearer one at 37, and the coded position at 73, so the
    // nearer distance is 36.
    input.insert(input.end(), pattern.begin(), pattern.begin() + 36); // farther: 36 agree
    input.push_back(uint8_t(pattern[36] ^ 0x5A));
    input.insert(input.end(), pattern.begin(), pattern.begin() + 35); // nearer: 35 agree
    input.push_back(uint8_t(pattern[35] ^ 0x33));
    size_t start = input.size();
    input.insert(input.end(), pattern.begin(), pattern.begin() + 36);
    input.push_back(0xFE);
    input.insert(input.end(), 8, 0x11);
    Bytes stream = Compress(input);
    ASSERT_FALSE(stream.empty());
    // Walk the items to the one that starts at the coded position.
    size_t in = 0, at = 0;
    while (at < start && in < stream.size())
    {
        uint8_t code = stream[in];
        // Only literal and short-match items can occur before the coded position; the header of
        // each advances the output count and the stream index by its own size.
        if (code < 0x20)
        {
            at += code + 1u;
            in += code + 2u;
        }
        else if (code == 0x20)
        {
            at += stream[in + 1] + 33u;
            in += stream[in + 1] + 35u;
        }
        else if (code >= 0x40 && code < 0x60)
        {
            at += (code & 31u) + 4;
            in += 2;
        }
        else
            FAIL() << "unexpected item " << int(code);
    }
    ASSERT_EQ(at, start);
    // Expected: length 35 as 0x40 | 31 with distance byte 36 - 1, since 36 - cost(36) = 35 only
    // ties 35 - cost(35).
    EXPECT_EQ(stream[in], 0x40 | (35 - 4));
    EXPECT_EQ(stream[in + 1], 36 - 1);
    Bytes back;
    EXPECT_EQ(Expand(stream, back, input.size()), kResultOkay);
    EXPECT_EQ(back, input);
}

TEST(LzBlock, IncompressibleInputGivesZero)
{
    std::mt19937 rng(8);
    Bytes noise(5000);
    for (uint8_t& v : noise)
        v = uint8_t(rng());
    Bytes out((noise.size() + 3) & ~size_t(3));
    // Random bytes have almost no 4-byte repeats, so the stream would outgrow the input and the
    // result is 0.
    EXPECT_EQ(CompressBlock(noise.data(), uint32_t(noise.size()), out.data()), 0u);
}

// Texel-like blocks of many sizes: streams equal the reference compressor's, are multiples of
// 4 no longer than the input, and expand back exactly. The larger blocks pass the 32768-byte
// window, so chain nodes are taken over.
TEST(LzBlock, TexelBlocksRoundTripAndMatchTheReference)
{
    std::vector<Bytes> blocks;
    for (size_t size : {5u, 17u, 64u, 1000u, 4099u, 70000u, 200000u})
    {
        blocks.push_back(TestSupport::MakeCurveTexelBlock(uint32_t(size), size));
        blocks.push_back(TestSupport::MakeBandTexelBlock(uint32_t(size), size));
    }
    // Bands of zeros (a third of each 97-byte period) alternate with a value that changes every
    // 1000 bytes.
    Bytes runs(90000);
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i] = uint8_t((i / 97) % 3 == 0 ? 0 : i / 1000);
    blocks.push_back(runs);
    Bytes longRun(140000, 7);
    // After one differing first byte, the rest is a single distance-1 run longer than a single
    // match item can hold.
    longRun[0] = 1;
    blocks.push_back(longRun);
    for (const Bytes& block : blocks)
    {
        Bytes stream = Compress(block);
        Bytes reference = ReferenceCompress(block);
        EXPECT_EQ(stream, reference) << block.size();
        if (stream.empty())
            continue;
        EXPECT_EQ(stream.size() % 4, 0u);
        EXPECT_LE(stream.size(), (block.size() + 3) & ~size_t(3));
        Bytes back;
        EXPECT_EQ(Expand(stream, back, block.size()), kResultOkay) << block.size();
        EXPECT_TRUE(back == block) << block.size();
        // One byte too few or too many for the output is refused.
        EXPECT_EQ(Expand(stream, back, block.size() - 1), kResultCompressedBlockDamaged);
        EXPECT_EQ(Expand(stream, back, block.size() + 1), kResultCompressedBlockDamaged);
    }
}

} // namespace
} // namespace Vorn
