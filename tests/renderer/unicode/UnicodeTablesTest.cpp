/*
 * Checks the Unicode property and mirror tables in four ways. Fixed rows pin chosen code points to
 * known property words and mirror buckets. A scan of mirrorPairTable checks the bucket layout that
 * FindMirror relies on. Every code point below U+30000 is compared bit by bit with properties
 * derived from ICU. Last, the committed table source is compared with fresh output of the
 * generator script.
 */
#include "renderer/unicode/UnicodeTables.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace Vorn
{
namespace
{

TEST(UnicodeTables, TellingRows)
{
    // Spot rows across scripts, including code points above U+30000 and the last code point
    // U+10FFFF, whose expected word is 0.
    static const struct
    {
        uint32_t codePoint;
        uint16_t properties;
    } kRows[] = {
        {0x0009, 0x1}, {0x0020, 0}, {0x0030, 0x4}, {0x0041, 0x4}, {0x0028, 0x10}, {0x00AD, 0x1},
        {0x0300, 0x82}, {0x05D0, 0x8}, {0x0627, 0x48}, {0x0628, 0x68}, {0x0640, 0x68},
        {0x064B, 0x82}, {0x0660, 0x4}, {0x0903, 0x6}, {0x200D, 0x61}, {0x3001, 0x100},
        {0x30FC, 0x4}, {0x4E00, 0x104}, {0xA872, 0x24}, {0xFE00, 0x83}, {0x1F600, 0x100},
        {0x30000, 0}, {0x10FFFF, 0},
    };
    // The failing code point is printed in hex.
    for (const auto& row : kRows)
        EXPECT_EQ(GetUnicodeProperties(row.codePoint), row.properties) << std::hex << row.codePoint;
}

TEST(UnicodeTables, MirrorRows)
{
    EXPECT_EQ(MirrorBucket(0x28), 58);
    EXPECT_EQ(MirrorBucket(0x29), 77);
    EXPECT_EQ(MirrorBucket(0x5B), 38);
    EXPECT_EQ(MirrorBucket(0x7B), 72);
    EXPECT_EQ(MirrorBucket(0xAB), 123);
    // Mirroring is symmetric, and a code point without a pair gives 0.
    EXPECT_EQ(FindMirror(0x28), 0x29u);
    EXPECT_EQ(FindMirror(0x29), 0x28u);
    EXPECT_EQ(FindMirror(0x2201), 0u); // mirrored, but without a pair
    // Bucket 0's exact contents, in ascending code point order.
    const uint32_t bucket0[][2] = {{0x0F3C, 0x0F3D}, {0x2215, 0x29F5}, {0x226E, 0x226F},
                                   {0x22D1, 0x22D0}, {0x27E5, 0x27E4}, {0x2992, 0x2991}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(mirrorPairTable[0][i].codePoint, bucket0[i][0]);
        EXPECT_EQ(mirrorPairTable[0][i].mirror, bucket0[i][1]);
    }
}

// Bucket invariants: filled slots come before empty ones, each sits in the bucket MirrorBucket
// gives, and they ascend. Empty slots hold 0 in both fields. Every stored pair is found by
// FindMirror.
TEST(UnicodeTables, MirrorBucketsAreSortedAndEveryPairIsFound)
{
    int count = 0;
    for (int b = 0; b < kMirrorBucketCount; ++b)
    {
        // Once an empty slot is seen in a bucket, any later filled slot is a failure.
        bool empty = false;
        for (int s = 0; s < kMirrorBucketSlots; ++s)
        {
            const MirrorPair& pair = mirrorPairTable[b][s];
            if (pair.codePoint == 0)
            {
                EXPECT_EQ(pair.mirror, 0u);
                empty = true;
                continue;
            }
            EXPECT_FALSE(empty) << "filled slot after an empty one in bucket " << b;
            EXPECT_EQ(MirrorBucket(pair.codePoint), b);
            // Only neighbouring filled slots are compared; because empties come last, this covers
            // the whole run.
            if (s > 0 && mirrorPairTable[b][s - 1].codePoint != 0)
            {
                EXPECT_LT(mirrorPairTable[b][s - 1].codePoint, pair.codePoint);
            }
            EXPECT_EQ(FindMirror(pair.codePoint), pair.mirror);
            ++count;
        }
    }
    // Guards against a table of empty buckets passing every check above.
    EXPECT_GT(count, 400);
}

// Every property bit of every code point below U+30000 against ICU's own copy of the database.
TEST(UnicodeTables, EveryCodePointAgreesWithIcu)
{
    int mismatches = 0;
    for (UChar32 c = 0; c < 0x30000; ++c)
    {
        uint16_t expected = 0;
        int8_t type = u_charType(c);
        // The control bit takes three ICU categories plus the range U+FE00..U+FE0F, which is added
        // by code point.
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_SURROGATE || (c >= 0xFE00 && c <= 0xFE0F))
            expected |= kCharControl;
        // Spacing combining marks set the extend bit but not the mark bit.
        if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK)
            expected |= kCharExtend;
        if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK)
            expected |= kCharMark;
        UCharDirection direction = u_charDirection(c);
        // European and Arabic numbers count as left to right here.
        if (direction == U_LEFT_TO_RIGHT || direction == U_EUROPEAN_NUMBER || direction == U_ARABIC_NUMBER)
            expected |= kCharLeftToRight;
        if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC)
            expected |= kCharRightToLeft;
        if (u_isMirrored(c))
            expected |= kCharMirrored;
        int joining = u_getIntPropertyValue(c, UCHAR_JOINING_TYPE);
        // Join causing sets both join bits, dual joining sets both, and left or right joining sets
        // one each.
        if (joining == U_JT_DUAL_JOINING || joining == U_JT_LEFT_JOINING || joining == U_JT_JOIN_CAUSING)
            expected |= kCharJoinNext;
        if (joining == U_JT_DUAL_JOINING || joining == U_JT_RIGHT_JOINING || joining == U_JT_JOIN_CAUSING)
            expected |= kCharJoinPrevious;
        int vertical = u_getIntPropertyValue(c, UCHAR_VERTICAL_ORIENTATION);
        if (vertical == U_VO_UPRIGHT || vertical == U_VO_TRANSFORMED_UPRIGHT)
            expected |= kCharUpright;
        uint16_t actual = GetUnicodeProperties(uint32_t(c));
        // Every mismatch is counted, but only the first 20 are reported to keep the output short.
        if (actual != expected && ++mismatches <= 20)
            ADD_FAILURE() << std::hex << "U+" << c << ": table 0x" << actual << ", ICU 0x" << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

// The committed table is what the generator makes from the installed database.
TEST(UnicodeTables, CommittedOutputMatchesGenerator)
{
    // The generator reads this database, so the test stops at once when it is absent.
    std::ifstream probe("/usr/share/unicode/UnicodeData.txt");
    ASSERT_TRUE(probe) << "unicode-data is not installed (tools/install-deps.sh installs it)";
    // stderr is discarded; only stdout, the generated source, is compared.
    std::string command = "python3 " VORN_SOURCE_DIR "/tools/gen_unicode_tables.py /usr/share/unicode 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string generated;
    char chunk[65536];
    size_t n;
    // Reads the whole pipe in 64 KiB chunks until fread returns 0.
    while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        generated.append(chunk, n);
    // A nonzero exit status from the script fails the test before any comparison.
    ASSERT_EQ(pclose(pipe), 0);
    std::ifstream committed(VORN_SOURCE_DIR "/renderer/unicode/UnicodeTables.cpp");
    std::stringstream text;
    text << committed.rdbuf();
    // Compared as whole texts, so any difference in output fails.
    EXPECT_TRUE(generated == text.str()) << "renderer/UnicodeTables.cpp is stale: rerun the generator";
}

} // namespace
} // namespace Vorn
