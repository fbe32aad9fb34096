#include "base/lz/LzBlock.h"

#include <cstring>
#include <memory>
#include <new>

namespace Vorn
{

namespace
{

constexpr uint32_t kWindowSize = 32768; // chain nodes; the match window
constexpr uint32_t kKeyCount = 4096;    // chain heads
constexpr uint32_t kChainWalkLimit = 256;
constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr uint8_t kPadding = 0xE0;

// One chain node per window slot; the slot of position p is p mod 32768.
struct MatchNode
{
    uint32_t previous; // node index, kNone at the head of its chain
    uint32_t next;     // node index, kNone at the end
    uint32_t position; // kNone while the node is empty
};

// The compressor's work state: chains of positions with the same key, newest first. Slot
// p mod 32768 of a position p below the input length is below the length too, so an input
// shorter than the window needs only one node per byte: a small block does not pay for
// setting up the whole window.
struct MatchTables
{
    explicit MatchTables(uint32_t length)
        : nodeCount(length < kWindowSize ? length : kWindowSize), nodes(new (std::nothrow) MatchNode[nodeCount]),
          heads(new (std::nothrow) uint32_t[kKeyCount])
    {
        if (!nodes || !heads)
            return;
        for (uint32_t i = 0; i < nodeCount; ++i)
            nodes[i] = {kNone, kNone, kNone};
        for (uint32_t i = 0; i < kKeyCount; ++i)
            heads[i] = kNone;
    }

    // False when the memory could not be had.
    [[nodiscard]] bool Ready() const { return nodes && heads; }

    uint32_t nodeCount;
    std::unique_ptr<MatchNode[]> nodes;
    std::unique_ptr<uint32_t[]> heads;
};

// The first byte and the high four bits of the second.
inline uint32_t MatchKey(const uint8_t* input, uint32_t position)
{
    return uint32_t(input[position]) << 4 | input[position + 1] >> 4;
}

// Links the position's node at the head of its key's chain, first taking the node out of the
// chain of the older position that held the slot.
void InsertMatchNode(MatchTables& tables, const uint8_t* input, uint32_t position)
{
    uint32_t index = position & (kWindowSize - 1);
    MatchNode& node = tables.nodes[index];
    if (node.position != kNone)
    {
        if (node.previous == kNone)
            tables.heads[MatchKey(input, node.position)] = node.next;
        else
            tables.nodes[node.previous].next = node.next;
        if (node.next != kNone)
            tables.nodes[node.next].previous = node.previous;
    }
    uint32_t key = MatchKey(input, position);
    uint32_t head = tables.heads[key];
    node.position = position;
    node.previous = kNone;
    node.next = head;
    if (head != kNone)
        tables.nodes[head].previous = index;
    tables.heads[key] = index;
}

// Leading bytes on which positions a and b agree, at most limit; 0 below 4.
inline uint32_t CountMatchLength(const uint8_t* input, uint32_t a, uint32_t b, uint32_t limit)
{
    const uint8_t* p = input + a;
    const uint8_t* q = input + b;
    uint32_t n = 0;
    while (n + 8 <= limit)
    {
        uint64_t x, y;
        std::memcpy(&x, p + n, 8);
        std::memcpy(&y, q + n, 8);
        if (x != y)
        {
            n += uint32_t(__builtin_ctzll(x ^ y)) >> 3;
            return n >= 4 ? n : 0;
        }
        n += 8;
    }
    while (n < limit && p[n] == q[n])
        ++n;
    return n >= 4 ? n : 0;
}

// The extra length bytes a match of length n takes.
inline int32_t MatchCost(uint32_t n)
{
    return int32_t(n > 35) + int32_t(n > 291);
}

// One match item of length 4 to 65827; 0 when it does not fit.
size_t EmitMatchItem(size_t length, size_t distance, uint8_t* out, size_t capacity)
{
    size_t d = distance - 1;
    bool nearDistance = distance <= 256;
    size_t lengthBytes = length <= 35 ? 0 : length <= 291 ? 1 : 2;
    size_t size = 1 + lengthBytes + (nearDistance ? 1 : 2);
    if (size > capacity)
        return 0;
    uint8_t base = nearDistance ? 0x40 : 0x80;
    size_t o = 0;
    if (lengthBytes == 0)
        out[o++] = uint8_t(base | (length - 4));
    else if (lengthBytes == 1)
    {
        out[o++] = uint8_t(base + 0x20);
        out[o++] = uint8_t(length - 36);
    }
    else
    {
        out[o++] = uint8_t(base + 0x21);
        out[o++] = uint8_t((length - 292) >> 8);
        out[o++] = uint8_t((length - 292) & 0xFF);
    }
    if (!nearDistance)
        out[o++] = uint8_t(d >> 8);
    out[o++] = uint8_t(d & 0xFF);
    return o;
}

// Copies n bytes in steps of Step bytes, so it may run up to Step - 1 bytes past the end in
// both buffers. from may lie before to, as long as it lies at least Step bytes before it.
template <size_t Step>
inline void CopyWide(uint8_t* to, const uint8_t* from, size_t n)
{
    uint8_t* end = to + n;
    do
    {
        std::memcpy(to, from, Step);
        to += Step;
        from += Step;
    } while (to < end);
}

constexpr ResultCode kDamaged = kResultCompressedBlockDamaged;

// How each code byte reads: the item kind, the field bytes after the code, and where the
// length and distance sit in those bytes read as one big-endian 32-bit word.
struct ItemForm
{
    enum Kind : uint8_t
    {
        kLiteral,
        kMatch,
        kEnd,
    };
    Kind kind;
    uint8_t fieldBytes;
    uint8_t lengthShift;
    uint8_t distanceShift;
    uint32_t lengthMask;
    uint32_t distanceMask;
    uint32_t lengthBase;
};

struct ItemFormTable
{
    ItemForm forms[256];

    constexpr ItemFormTable() : forms()
    {
        for (uint32_t code = 0; code < 256; ++code)
        {
            ItemForm f = {ItemForm::kEnd, 0, 0, 0, 0, 0, 0};
            uint32_t low = code & 0x3F;
            // Length: in the code (low five bits), in one field byte, or in two.
            uint32_t lengthBytes = low < 0x20 ? 0 : low == 0x20 ? 1 : 2;
            if (code < 0x40)
            {
                f.kind = ItemForm::kLiteral;
                f.fieldBytes = uint8_t(lengthBytes);
                f.lengthBase = lengthBytes == 0 ? code + 1 : lengthBytes == 1 ? 33 : 289;
            }
            else if (code < 0xC0)
            {
                uint32_t distanceBytes = code < 0x80 ? 1 : 2;
                f.kind = ItemForm::kMatch;
                f.fieldBytes = uint8_t(lengthBytes + distanceBytes);
                f.lengthBase = lengthBytes == 0 ? (code & 31) + 4 : lengthBytes == 1 ? 36 : 292;
                f.distanceShift = uint8_t(32 - 8 * (lengthBytes + distanceBytes));
                f.distanceMask = distanceBytes == 1 ? 0xFF : 0xFFFF;
            }
            if (lengthBytes != 0)
            {
                f.lengthShift = uint8_t(32 - 8 * lengthBytes);
                f.lengthMask = lengthBytes == 1 ? 0xFF : 0xFFFF;
            }
            forms[code] = f;
        }
    }
};

constexpr ItemFormTable kItemForms;

} // namespace

size_t EmitLiteralRun(const uint8_t* data, size_t count, uint8_t* out, size_t capacity)
{
    size_t o = 0;
    while (count > kLzMaxLiteralRun)
    {
        if (capacity - o < kLzMaxLiteralRun + 3)
            return 0;
        out[o++] = 0x21;
        out[o++] = 0xFF;
        out[o++] = 0xFF;
        std::memcpy(out + o, data, kLzMaxLiteralRun);
        o += kLzMaxLiteralRun;
        data += kLzMaxLiteralRun;
        count -= kLzMaxLiteralRun;
    }
    if (count == 0)
        return o;
    size_t header = count <= 32 ? 1 : count <= 288 ? 2 : 3;
    if (capacity - o < count + header)
        return 0;
    if (header == 1)
        out[o++] = uint8_t(count - 1);
    else if (header == 2)
    {
        out[o++] = 0x20;
        out[o++] = uint8_t(count - 33);
    }
    else
    {
        out[o++] = 0x21;
        out[o++] = uint8_t((count - 289) >> 8);
        out[o++] = uint8_t((count - 289) & 0xFF);
    }
    std::memcpy(out + o, data, count);
    return o + count;
}

size_t EmitMatch(size_t length, size_t distance, uint8_t* out, size_t capacity)
{
    size_t o = 0;
    // No item is shorter than 4: a rest of 65828 to 65830 bytes is split as (rest - 4) and 4.
    while (length > kLzMaxMatch)
    {
        size_t item = length > kLzMaxMatch + 3 ? kLzMaxMatch : length - 4;
        size_t written = EmitMatchItem(item, distance, out + o, capacity - o);
        if (written == 0)
            return 0;
        o += written;
        length -= item;
    }
    size_t written = EmitMatchItem(length, distance, out + o, capacity - o);
    return written ? o + written : 0;
}

uint32_t CompressBlock(const uint8_t* input, uint32_t length, uint8_t* output)
{
    if (length <= 3)
        return 0;
    MatchTables tables(length);
    if (!tables.Ready())
        return 0;
    InsertMatchNode(tables, input, 0);

    uint32_t b = 1;
    uint32_t c = 0;
    size_t o = 0;
    while (length - b > 4)
    {
        uint32_t r = length - b;
        // The run candidate: the match at distance 1.
        uint32_t run = 0;
        while (run < r && input[b + run] == input[b + run - 1])
            ++run;
        uint32_t best = run >= 4 ? run : 0;
        uint32_t bestDistance = 1;
        if (run != r)
        {
            uint32_t node = tables.heads[MatchKey(input, b)];
            for (uint32_t walked = 0; node != kNone && walked < kChainWalkLimit; ++walked)
            {
                const MatchNode& n = tables.nodes[node];
                node = n.next;
                // Worth (length less its length bytes) never falls as the length grows, so
                // only a candidate longer than the best can replace it: one that differs at
                // the best's length cannot.
                if (best >= 4 && input[n.position + best] != input[b + best])
                    continue;
                uint32_t m = CountMatchLength(input, n.position, b, r);
                // A tie keeps the nearer candidate.
                if (int32_t(m) - MatchCost(m) > int32_t(best) - MatchCost(best))
                {
                    best = m;
                    bestDistance = b - n.position;
                    if (m == r)
                        break;
                }
            }
        }
        if (best >= 4)
        {
            if (c < b)
            {
                size_t written = EmitLiteralRun(input + c, b - c, output + o, length - o);
                if (written == 0)
                    return 0;
                o += written;
            }
            size_t written = EmitMatch(best, bestDistance, output + o, length - o);
            if (written == 0)
                return 0;
            o += written;
            uint32_t inserted = best < r - 4 ? best : r - 4;
            for (uint32_t i = 0; i < inserted; ++i)
                InsertMatchNode(tables, input, b + i);
            b += best;
            c = b;
        }
        else
        {
            InsertMatchNode(tables, input, b);
            ++b;
        }
    }
    if (c < length)
    {
        size_t written = EmitLiteralRun(input + c, length - c, output + o, length - o);
        if (written == 0)
            return 0;
        o += written;
    }
    while (o & 3)
        output[o++] = kPadding;
    return uint32_t(o);
}

ResultCode DecompressBlock(
    const uint8_t* data, uint32_t compressedSize, uint8_t* output, uint32_t outputSize)
{
    const uint8_t* in = data;
    const uint8_t* inEnd = data + compressedSize;
    uint8_t* out = output;
    uint8_t* outEnd = output + outputSize;
    while (in < inEnd)
    {
        const ItemForm& form = kItemForms.forms[*in++];
        if (form.kind == ItemForm::kEnd)
            break;
        // The up to four field bytes after the code as one big-endian word.
        size_t available = size_t(inEnd - in);
        if (available < form.fieldBytes)
            return kDamaged;
        uint32_t word = 0;
        if (available >= 4)
        {
            std::memcpy(&word, in, 4);
            word = __builtin_bswap32(word);
        }
        else
        {
            for (size_t i = 0; i < available; ++i)
                word |= uint32_t(in[i]) << (24 - 8 * i);
        }
        in += form.fieldBytes;
        size_t length = form.lengthBase + ((word >> form.lengthShift) & form.lengthMask);
        size_t distance = ((word >> form.distanceShift) & form.distanceMask) + 1;
        size_t room = size_t(outEnd - out);
        available = size_t(inEnd - in);
        bool literal = form.kind == ItemForm::kLiteral;
        // The common items, copied in fixed steps with 32 bytes of room in both buffers: up to
        // 32 bytes from the input or from at least 16 bytes back as two 16-byte copies (the
        // second may read what the first wrote), up to 16 bytes from 4 to 15 bytes back as
        // four 4-byte copies, each reading only bytes already written.
        bool nearMatch = distance < 16;
        bool sourceFits = literal ? available >= 32
                                  : (distance >= 4) & (distance <= size_t(out - output)) &
                (!nearMatch | (length <= 16));
        if ((length <= 32) & (room >= 32) & sourceFits)
        {
            uintptr_t source = literal ? uintptr_t(in) : uintptr_t(out) - distance;
            const uint8_t* from = reinterpret_cast<const uint8_t*>(source);
            if (literal | !nearMatch)
            {
                std::memcpy(out, from, 16);
                std::memcpy(out + 16, from + 16, 16);
            }
            else
            {
                std::memcpy(out, from, 4);
                std::memcpy(out + 4, from + 4, 4);
                std::memcpy(out + 8, from + 8, 4);
                std::memcpy(out + 12, from + 12, 4);
            }
            in += literal ? length : 0;
            out += length;
            continue;
        }
        if (literal)
        {
            if (available < length || room < length)
                return kDamaged;
            std::memcpy(out, in, length);
            in += length;
            out += length;
            continue;
        }
        if (distance > size_t(out - output) || room < length)
            return kDamaged;
        const uint8_t* from = out - distance;
        // Each wide step reads only bytes already written, since it starts a distance back.
        if (distance >= 16 && room >= length + 16)
            CopyWide<16>(out, from, length);
        else if (distance >= 8 && room >= length + 8)
            CopyWide<8>(out, from, length);
        else if (distance == 1)
            std::memset(out, *from, length);
        else if (room >= length + 8)
        {
            // A period of 2 to 7 bytes: four bytes one by one, then each copy reads from a
            // whole number of periods back that is at least as long as the copy: 4 bytes from
            // ceil(4 / d) periods back, then 8-byte steps from ceil(8 / d) periods back.
            out[0] = from[0];
            out[1] = from[1];
            out[2] = from[2];
            out[3] = from[3];
            std::memcpy(out + 4, out + 4 - distance * ((3 + distance) / distance), 4);
            size_t step = distance * ((7 + distance) / distance);
            for (size_t i = 8; i < length; i += 8)
                std::memcpy(out + i, out + i - step, 8);
        }
        else
        {
            for (size_t i = 0; i < length; ++i)
                out[i] = from[i];
        }
        out += length;
    }
    return out == outEnd ? kResultOkay : kDamaged;
}

} // namespace Vorn
