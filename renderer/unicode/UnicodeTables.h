#pragma once
// The text engine's Unicode tables: character property bits of U+0000 to U+2FFFF and the
// Bidi_Mirroring_Glyph pairs. The data is generated (tools/gen_unicode_tables.py).
#include <cstdint>

namespace Vorn
{

// Character property bits, each from the Unicode Character Database.
enum : uint16_t
{
    kCharControl = 0x1,       // General_Category Cc, Cf, Cs, and U+FE00..U+FE0F
    kCharExtend = 0x2,        // General_Category Mn, Mc, Me
    kCharLeftToRight = 0x4,   // Bidi_Class L, EN, AN
    kCharRightToLeft = 0x8,   // Bidi_Class R, AL
    kCharMirrored = 0x10,     // Bidi_Mirrored
    kCharJoinNext = 0x20,     // Joining_Type D, L, C
    kCharJoinPrevious = 0x40, // Joining_Type D, R, C
    kCharMark = 0x80,         // General_Category Mn, Me
    kCharUpright = 0x100,     // Vertical_Orientation U, Tu
};

constexpr uint32_t kUnicodePropertyLimit = 0x30000;
constexpr int kUnicodeBlockCount = kUnicodePropertyLimit >> 5;
constexpr int kUnicodePropertyWordCount = 9425;

// properties(c) = words[blockIndex[c >> 5] + (c & 31)]; blockIndex holds word positions.
struct UnicodePropertyTable
{
    uint16_t blockIndex[kUnicodeBlockCount];
    uint16_t words[kUnicodePropertyWordCount];
};

extern const UnicodePropertyTable unicodePropertyTable;

// Property bits of a code point; 0 from U+30000 on.
inline uint16_t GetUnicodeProperties(uint32_t codePoint)
{
    if (codePoint >= kUnicodePropertyLimit)
        return 0;
    return unicodePropertyTable.words[unicodePropertyTable.blockIndex[codePoint >> 5] + (codePoint & 31)];
}

struct MirrorPair
{
    uint32_t codePoint;
    uint32_t mirror;
};

constexpr int kMirrorBucketCount = 128;
constexpr int kMirrorBucketSlots = 6;

// Buckets of pairs, each in ascending code point order, empty slots (0, 0) last.
extern const MirrorPair mirrorPairTable[kMirrorBucketCount][kMirrorBucketSlots];

inline int MirrorBucket(uint32_t c)
{
    return int((((c >> 4) & 15) * 17 + ((c >> 8) & 15) * 7 + (c & 15) * 19 + ((c >> 12) & 15)) & 127);
}

// The mirror of a code point, or 0 when it has none.
inline uint32_t FindMirror(uint32_t codePoint)
{
    const MirrorPair* bucket = mirrorPairTable[MirrorBucket(codePoint)];
    for (int i = 0; i < kMirrorBucketSlots && bucket[i].codePoint != 0; ++i)
        if (bucket[i].codePoint == codePoint)
            return bucket[i].mirror;
    return 0;
}

} // namespace Vorn
