// The file records are read in place, so their byte layout is part of the file format; the
// headers pin it with static_asserts, and these tests pin the packed words.
#include "renderer/data/AlbumRecords.h"
#include "renderer/data/DataFileHeader.h"
#include "renderer/data/FontRecords.h"
#include "renderer/data/LayerRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vorn
{
namespace
{

TEST(RecordLayout, CurveRunFieldsRoundTrip)
{
    const uint32_t run = MakeCurveRun(4095, 8191, 128);
    EXPECT_EQ(CurveRunX(run), 4095u);
    EXPECT_EQ(CurveRunRow(run), 8191u);
    EXPECT_EQ(CurveRunCount(run), 128u);
    EXPECT_EQ(MakeCurveRun(3, 2, 1), 3u | 2u << 12);
}

TEST(RecordLayout, ListWords)
{
    EXPECT_EQ(ListCount24(MakeList24(255, 0xFFFFFF)), 255u);
    EXPECT_EQ(ListFirst24(MakeList24(255, 0xFFFFFF)), 0xFFFFFFu);
    EXPECT_EQ(ListCount20(MakeList20(4095, 0xFFFFF)), 4095u);
    EXPECT_EQ(ListFirst20(MakeList20(4095, 0xFFFFF)), 0xFFFFFu);
}

TEST(RecordLayout, FourCharacterCodesStandReversedInTheFile)
{
    DataFileHeader header = {};
    header.curveDescriptor.format = kTexelFormatHalf;
    unsigned char bytes[sizeof header];
    std::memcpy(bytes, &header, sizeof header);
    EXPECT_EQ(std::memcmp(bytes + 32, "4FLH", 4), 0);
}

TEST(RecordLayout, BandScaleOfAFlatLayerIsZero)
{
    EXPECT_EQ(CalcBandScale(4, 2.0f), 2.0f);
    EXPECT_EQ(CalcBandScale(4, 0.0f), 0.0f);
    EXPECT_EQ(CalcBandScale(4, -1.0f), 0.0f);
}

} // namespace
} // namespace Vorn
