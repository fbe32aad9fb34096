#include "renderer/compile/BandTexels.h"

#include "renderer/compile/BandLists.h"
#include "renderer/compile/CurveTexels.h"
#include "support/RandomOutlines.h"
#include "support/TexelReadback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace Vorn
{
namespace
{

using BandTexel = uint16_t[2];

class BandTexelsTest : public ::testing::Test
{
protected:
    std::unique_ptr<CurveWorkspace> workspace = std::make_unique<CurveWorkspace>();

    // Sets the band lists by hand: horizontal lists, then vertical ones, back to back.
    void SetLists(const std::vector<std::vector<uint16_t>>& horizontal, const std::vector<std::vector<uint16_t>>& vertical)
    {
        int32_t next = 0;
        auto store = [&](const std::vector<std::vector<uint16_t>>& lists, uint16_t* counts, int32_t* offsets) {
            for (size_t band = 0; band < lists.size(); ++band)
            {
                counts[band] = uint16_t(lists[band].size());
                offsets[band] = lists[band].empty() ? 0 : next;
                std::copy(lists[band].begin(), lists[band].end(), workspace->bandLists + next);
                next += int32_t(lists[band].size());
            }
        };
        store(horizontal, workspace->hbandCounts, workspace->hbandOffsets);
        store(vertical, workspace->vbandCounts, workspace->vbandOffsets);
    }
};

// Random outlines banded and written into a 4096-wide texture starting near a row end: every
// list decoded as the shader addresses it holds the band's curves sorted by their largest
// control point coordinate, largest first, equal keys in curve order; headers are shared
// exactly when neighbouring lists are equal.
TEST_F(BandTexelsTest, ListsDecodeSortedAndSharedOnlyWhenEqual)
{
    std::mt19937 random(99);
    const int32_t width = int32_t(kBandTextureRowWidth);
    const int32_t height = 3;
    std::vector<uint32_t> storage(size_t(width) * height);
    BandTexel* texels = reinterpret_cast<BandTexel*>(storage.data());
    for (int trial = 0; trial < 200; ++trial)
    {
        Testing::OutlineOptions options;
        // Every 50th outline is banded once per direction into lists of well over 100 curves.
        bool longLists = trial % 50 == 49;
        options.contourCount = longLists ? 30 : 1 + trial % 6;
        options.grid = trial % 2 ? 8 : 0;
        std::vector<QuadraticBezier2> curves = Testing::MakeRandomOutline(random, options);
        int32_t count = int32_t(curves.size());
        int32_t curveSize[2] = {64, 64};
        int32_t curveCursor[2] = {0, 0};
        ASSERT_TRUE(WriteCurveTexels(count, curves.data(), nullptr, kTexelFormatHalf, curveSize, curveCursor, workspace.get()));
        std::map<uint32_t, int> curveAt;
        for (int32_t i = 0; i < count; ++i)
            curveAt[PackTexelLocation(workspace->curveLocations[i][0], workspace->curveLocations[i][1])] = i;
        Box2 box = CalcCurveBounds(count, curves.data(), workspace.get());
        BandCounts counts = ChooseBandCounts(count, box, longLists ? 1 : 1 + trial % 32, workspace.get());
        BuildBandLists(count, box, counts, workspace.get());

        std::fill(storage.begin(), storage.end(), 0xDEADBEEFu);
        const int32_t size[2] = {width, height};
        int32_t start[2] = {width - int32_t(random() % 200), 0};
        int32_t counted[2] = {start[0], start[1]};
        int32_t countedLocation[2];
        ASSERT_TRUE(WriteBandTexels(counts, nullptr, size, counted, nullptr, countedLocation, workspace.get()));
        int32_t cursor[2] = {start[0], start[1]};
        int32_t location[2];
        ASSERT_TRUE(WriteBandTexels(counts, texels, size, cursor, nullptr, location, workspace.get()));
        EXPECT_EQ(cursor[0], counted[0]);
        EXPECT_EQ(cursor[1], counted[1]);
        EXPECT_EQ(location[0], countedLocation[0]);
        EXPECT_EQ(location[1], countedLocation[1]);

        Testing::BandImage image = {width, texels};
        for (int direction = 0; direction < 2; ++direction)
        {
            bool horizontal = direction == 0;
            int32_t n = horizontal ? counts.horizontal : counts.vertical;
            std::vector<uint16_t> previous;
            for (int32_t band = 0; band < n; ++band)
            {
                int32_t header = horizontal ? band : counts.horizontal + band;
                int32_t offset = horizontal ? workspace->hbandOffsets[band] : workspace->vbandOffsets[band];
                int32_t listCount = horizontal ? workspace->hbandCounts[band] : workspace->vbandCounts[band];
                std::vector<uint16_t> list(workspace->bandLists + offset, workspace->bandLists + offset + listCount);
                std::vector<uint16_t> sorted = list;
                std::stable_sort(sorted.begin(), sorted.end(), [&](uint16_t a, uint16_t b) {
                    const Box2& ha = workspace->hullBounds[a];
                    const Box2& hb = workspace->hullBounds[b];
                    return horizontal ? ha.max.x > hb.max.x : ha.max.y > hb.max.y;
                });
                std::vector<uint16_t> decoded;
                for (uint32_t texel : Testing::ReadBandList(image, location, header))
                    decoded.push_back(uint16_t(curveAt.at(texel)));
                ASSERT_EQ(decoded, sorted) << "trial " << trial << " band " << header;
                if (band > 0)
                {
                    const uint16_t* mine = image.At(location[0] + header, location[1]);
                    const uint16_t* before = image.At(location[0] + header - 1, location[1]);
                    bool sharedHeader = mine[0] == before[0] && mine[1] == before[1];
                    EXPECT_EQ(sharedHeader, list == previous) << "trial " << trial << " band " << header;
                }
                previous = list;
            }
        }
    }
}

TEST_F(BandTexelsTest, GradientLocationPrecedesHeaders)
{
    SetLists({{0, 1}, {1}}, {{2}});
    for (int i = 0; i < 3; ++i)
    {
        workspace->curveLocations[i][0] = uint16_t(10 + 2 * i);
        workspace->curveLocations[i][1] = 7;
        workspace->hullBounds[i] = Box2(0.0f, 0.0f, float(i), float(i));
    }
    std::vector<uint32_t> storage(64, 0xFFFFFFFFu);
    BandTexel* texels = reinterpret_cast<BandTexel*>(storage.data());
    const int32_t size[2] = {64, 1};
    int32_t cursor[2] = {5, 0};
    const int32_t gradient[2] = {33, 2};
    int32_t location[2];
    ASSERT_TRUE(WriteBandTexels(BandCounts{1, 2}, texels, size, cursor, gradient, location, workspace.get()));
    EXPECT_EQ(location[0], 6);
    EXPECT_EQ(texels[5][0], 33);
    EXPECT_EQ(texels[5][1], 2);
    // Headers at 6, 7, 8; the first list right after them, sorted by largest x (curve 1 first).
    EXPECT_EQ(texels[6][0], 2);
    EXPECT_EQ(texels[6][1], 3);
    EXPECT_EQ(texels[9][0], 12);
    EXPECT_EQ(texels[10][0], 10);
    EXPECT_EQ(texels[11][0], 12); // horizontal band 1
    EXPECT_EQ(texels[12][0], 14); // vertical band 0
    EXPECT_EQ(cursor[0], 13);
}

TEST_F(BandTexelsTest, NeighbouringEqualListsShareOneList)
{
    // The last horizontal band and vertical band 0 hold the same list but are never merged;
    // vertical bands 3 and 4 are equal and share; two empty bands in a row share too.
    SetLists({{0}, {0, 1}}, {{0, 1}, {}, {}, {1, 2}, {1, 2}, {2}});
    std::vector<uint32_t> storage(64, 0);
    BandTexel* texels = reinterpret_cast<BandTexel*>(storage.data());
    const int32_t size[2] = {64, 1};
    int32_t cursor[2] = {0, 0};
    int32_t location[2];
    ASSERT_TRUE(WriteBandTexels(BandCounts{6, 2}, texels, size, cursor, nullptr, location, workspace.get()));
    auto header = [&](int i) { return std::pair<int, int>(texels[i][0], texels[i][1]); };
    EXPECT_NE(header(1).second, header(2).second);
    EXPECT_EQ(header(3), header(4));
    EXPECT_EQ(header(5), header(6));
    EXPECT_NE(header(6), header(7));
    // 8 headers, then lists of 1 + 2 + 2 + 0 + 2 + 1 texels.
    EXPECT_EQ(cursor[0], 8 + 8);
}

TEST_F(BandTexelsTest, ListOffsetsUpTo0xFFFF)
{
    // Seventeen horizontal bands with headers at x0 = 100: bands 0-14 fill rows 1-15 with 4096
    // entries each, band 15 takes the first x0 - 1 + extra texels of row 16 and band 16 then
    // starts at offset 16 * 4096 - 100 + 99 + extra.
    for (int extra : {0, 1})
    {
        std::vector<std::vector<uint16_t>> lists;
        for (int band = 0; band < 15; ++band)
        {
            std::vector<uint16_t> list(kBandTextureRowWidth);
            for (int j = 0; j < int32_t(kBandTextureRowWidth); ++j)
                list[j] = uint16_t(band + j);
            lists.push_back(list);
        }
        lists.push_back(std::vector<uint16_t>(99 + extra, 0));
        lists.push_back({1});
        SetLists(lists, {});
        const int32_t size[2] = {int32_t(kBandTextureRowWidth), 17};
        int32_t cursor[2] = {100, 0};
        int32_t location[2];
        bool written = WriteBandTexels(BandCounts{0, 17}, nullptr, size, cursor, nullptr, location, workspace.get());
        EXPECT_EQ(written, extra == 0) << extra;
    }
}

TEST_F(BandTexelsTest, RowChangesNeedTheShaderRowWidth)
{
    SetLists({{0, 1, 2}}, {{0, 1, 2}});
    for (int i = 0; i < 3; ++i)
        workspace->hullBounds[i] = Box2(0.0f, 0.0f, 1.0f, 1.0f);
    struct Case
    {
        int32_t width;
        int32_t height;
        int32_t startX;
        bool fits;
    };
    // The header block (2 texels) fits at x = width - 3; the first list does not, so it must
    // start the next row, which only a 4096-wide texture allows. Wider textures are refused.
    for (const Case& c : {Case{64, 4, 61, false}, Case{int32_t(kBandTextureRowWidth), 4, int32_t(kBandTextureRowWidth) - 3, true},
             Case{int32_t(kBandTextureRowWidth), 1, int32_t(kBandTextureRowWidth) - 3, false}, Case{64, 1, 0, true},
             Case{2 * int32_t(kBandTextureRowWidth), 1, 0, false}})
    {
        std::vector<uint32_t> storage(size_t(c.width) * c.height, 0x12345678u);
        BandTexel* texels = reinterpret_cast<BandTexel*>(storage.data());
        const int32_t size[2] = {c.width, c.height};
        int32_t cursor[2] = {c.startX, 0};
        int32_t location[2];
        EXPECT_EQ(WriteBandTexels(BandCounts{1, 1}, texels, size, cursor, nullptr, location, workspace.get()), c.fits)
            << c.width << " " << c.height;
    }
    // A cursor at the texture height writes nothing.
    std::vector<uint32_t> storage(64, 0x12345678u);
    const int32_t size[2] = {64, 1};
    int32_t cursor[2] = {0, 1};
    int32_t location[2];
    EXPECT_FALSE(WriteBandTexels(BandCounts{1, 1}, reinterpret_cast<BandTexel*>(storage.data()), size, cursor,
        nullptr, location, workspace.get()));
    EXPECT_EQ(std::count(storage.begin(), storage.end(), 0x12345678u), 64);
}

} // namespace
} // namespace Vorn
