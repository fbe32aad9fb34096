#include "renderer/compile/CurveTexels.h"

#include "base/math/Half.h"
#include "support/RandomOutlines.h"
#include "support/TexelReadback.h"

#include <gtest/gtest.h>
#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace Vorn
{
namespace
{

class CurveTexelsTest : public ::testing::Test
{
protected:
    std::unique_ptr<CurveWorkspace> workspace = std::make_unique<CurveWorkspace>();
};

std::vector<QuadraticBezier2> Triangle()
{
    return Testing::MakePolygonOutline({Point2(0, 0), Point2(1, 0), Point2(0, 1)});
}

TEST_F(CurveTexelsTest, ClosedContourSharesEndPoints)
{
    std::vector<float> texels(4 * 16 * 2, -1.0f);
    std::vector<QuadraticBezier2> curves = Triangle();
    int32_t size[2] = {16, 2};
    int32_t cursor[2] = {0, 1};
    ASSERT_TRUE(WriteCurveTexels(3, curves.data(), texels.data(), kTexelFormatFloat, size, cursor, workspace.get()));
    EXPECT_EQ(cursor[0], 4);
    EXPECT_EQ(cursor[1], 1);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(workspace->curveLocations[i][0], i);
        EXPECT_EQ(workspace->curveLocations[i][1], 1);
        QuadraticBezier2 back = Testing::ReadCurve(texels.data(), kTexelFormatFloat, 16, i, 1);
        EXPECT_EQ(back.p0.x, curves[i].p0.x);
        EXPECT_EQ(back.p1.y, curves[i].p1.y);
        EXPECT_EQ(back.p2.x, curves[i].p2.x);
        EXPECT_EQ(back.p2.y, curves[i].p2.y);
    }
    EXPECT_EQ(texels[4 * (16 + 3) + 2], 0.0f); // the last B texel's unused half
    EXPECT_EQ(texels[4 * (16 + 4)], -1.0f);    // nothing beyond
}

TEST_F(CurveTexelsTest, RowEnds)
{
    const int32_t width = 6;
    // The first curve fills the row exactly; a shared second curve takes two fresh texels.
    // An unshared curve with one texel left zeroes that texel and starts the next row.
    struct RowCase
    {
        int32_t startX;
        bool shared;
        int32_t secondX;
        int32_t secondRow;
        bool zeroed;
    };
    for (const RowCase& c : {RowCase{4, true, 0, 1, false}, RowCase{3, false, 0, 1, true}, RowCase{2, true, 3, 0, false},
             RowCase{2, false, 4, 0, false}})
    {
        std::vector<float> texels(4 * width * 2, -1.0f);
        QuadraticBezier2 first = {Point2(0, 0), Point2(1, 1), Point2(2, 0)};
        QuadraticBezier2 second = {c.shared ? first.p2 : Point2(5, 5), Point2(3, 1), Point2(4, 0)};
        QuadraticBezier2 curves[2] = {first, second};
        int32_t size[2] = {width, 2};
        int32_t cursor[2] = {c.startX, 0};
        ASSERT_TRUE(WriteCurveTexels(2, curves, texels.data(), kTexelFormatFloat, size, cursor, workspace.get()));
        EXPECT_EQ(workspace->curveLocations[1][0], c.secondX) << c.startX;
        EXPECT_EQ(workspace->curveLocations[1][1], c.secondRow) << c.startX;
        EXPECT_EQ(texels[4 * (width - 1)] == 0.0f, c.zeroed) << c.startX;
        QuadraticBezier2 back = Testing::ReadCurve(texels.data(), kTexelFormatFloat, width, c.secondX, c.secondRow);
        EXPECT_EQ(back.p0.x, second.p0.x);
        EXPECT_EQ(back.p2.x, second.p2.x);
    }
}

TEST_F(CurveTexelsTest, FullTextureFailsAtTheLastRow)
{
    std::vector<QuadraticBezier2> curves = Triangle();
    std::vector<uint16_t> texels(4 * 4, 0xABCD);
    int32_t size[2] = {4, 1};
    int32_t cursor[2] = {3, 0};
    EXPECT_FALSE(WriteCurveTexels(3, curves.data(), texels.data(), kTexelFormatHalf, size, cursor, workspace.get()));
    EXPECT_EQ(cursor[1], 1);
    // A cursor left at the texture's height, or outside it, writes nothing.
    std::vector<uint16_t> before = texels;
    for (auto start : {std::pair{0, 1}, std::pair{-1, 0}, std::pair{5, 0}})
    {
        int32_t bad[2] = {start.first, start.second};
        EXPECT_FALSE(WriteCurveTexels(3, curves.data(), texels.data(), kTexelFormatHalf, size, bad, workspace.get()));
        EXPECT_EQ(texels, before);
    }
    // A row of one texel cannot hold a curve.
    int32_t narrow[2] = {1, 8};
    int32_t origin[2] = {0, 0};
    EXPECT_FALSE(WriteCurveTexels(3, curves.data(), texels.data(), kTexelFormatHalf, narrow, origin, workspace.get()));
    EXPECT_EQ(texels, before);
    // The workspace holds at most 8192 curve locations.
    std::vector<QuadraticBezier2> many(kMaxWorkspaceCurves + 1, curves[0]);
    int32_t large[2] = {4096, 8};
    EXPECT_FALSE(WriteCurveTexels(int32_t(many.size()), many.data(), nullptr, kTexelFormatHalf, large, origin, workspace.get()));
}

// Random outlines written as half texels read back through the font reader's curve extraction
// as the input within half rounding, and a counting pass moves the cursor and fills the
// locations exactly as the writing pass.
TEST_F(CurveTexelsTest, HalfTexelsReadBackWithinRounding)
{
    std::mt19937 random(77);
    for (int trial = 0; trial < 100; ++trial)
    {
        Testing::OutlineOptions options;
        options.grid = 0;
        options.contourCount = 1 + trial % 5;
        options.scale = 3.0f;
        options.origin[0] = -1.5f;
        std::vector<QuadraticBezier2> curves = Testing::MakeRandomOutline(random, options);
        int32_t count = int32_t(curves.size());
        const int32_t width = 7 + trial % 23;
        int32_t size[2] = {width, 64};
        std::vector<uint16_t> texels(size_t(4) * width * size[1], 0);
        int32_t start = int32_t(random() % unsigned(width));
        int32_t counted[2] = {start, 3};
        ASSERT_TRUE(WriteCurveTexels(count, curves.data(), nullptr, kTexelFormatHalf, size, counted, workspace.get()));
        std::vector<uint32_t> countedLocations;
        for (int32_t i = 0; i < count; ++i)
            countedLocations.push_back(PackTexelLocation(workspace->curveLocations[i][0], workspace->curveLocations[i][1]));
        int32_t cursor[2] = {start, 3};
        ASSERT_TRUE(WriteCurveTexels(count, curves.data(), texels.data(), kTexelFormatHalf, size, cursor, workspace.get()));
        EXPECT_EQ(cursor[0], counted[0]);
        EXPECT_EQ(cursor[1], counted[1]);
        for (int32_t i = 0; i < count; ++i)
            ASSERT_EQ(PackTexelLocation(workspace->curveLocations[i][0], workspace->curveLocations[i][1]), countedLocations[i]);
        std::vector<QuadraticBezier2> extracted = Testing::ExtractCurves(texels.data(), width, size[1], countedLocations);
        ASSERT_EQ(int32_t(extracted.size()), count);
        for (int32_t i = 0; i < count; ++i)
        {
            const QuadraticBezier2& back = extracted[i];
            const float got[6] = {back.p0.x, back.p0.y, back.p1.x, back.p1.y, back.p2.x, back.p2.y};
            const float want[6] = {curves[i].p0.x, curves[i].p0.y, curves[i].p1.x, curves[i].p1.y, curves[i].p2.x, curves[i].p2.y};
            for (int k = 0; k < 6; ++k)
            {
                // Half precision keeps 11 significant bits (error at most 2^-11 relative); values
                // below 2^-14 flush to zero. F16C's conversion is the independent reference; it
                // rounds ties to even, so it may differ by one half step (2^-10 relative).
                float reference = _cvtsh_ss(_cvtss_sh(want[k], 0));
                float tolerance = std::max(std::fabs(want[k]) * 0x1p-11f, 0x1p-14f);
                ASSERT_NEAR(got[k], want[k], tolerance) << "curve " << i;
                ASSERT_NEAR(got[k], reference, 2.0f * tolerance);
            }
        }
    }
}

// Every half texel holds exactly the conversion of its own four values, A = (p0, p1) and
// B = (p2, 0, 0), although the writer converts a shared start only once: random outlines
// (closed contours, so nearly every start is shared), a start that equals the previous end
// only up to the sign of zero, and curves that do not share at all.
TEST_F(CurveTexelsTest, HalfTexelsHoldEachCurvesOwnHalves)
{
    std::mt19937 random(5);
    std::vector<std::vector<QuadraticBezier2>> outlines;
    for (int trial = 0; trial < 40; ++trial)
    {
        Testing::OutlineOptions options;
        options.grid = trial % 2 ? 16 : 0;
        options.contourCount = 1 + trial % 4;
        options.scale = trial % 3 ? 1.0f : 70000.0f; // beyond the largest half
        options.origin[0] = -0.5f * options.scale;
        outlines.push_back(Testing::MakeRandomOutline(random, options));
    }
    const float z = 0.0f;
    outlines.push_back({{{1, 1}, {z, 2}, {z, z}}, {{-z, -z}, {3, -z}, {z, -z}}, {{z, -z}, {z, 5}, {1, 1}},
        {{1, 1}, {1e-9f, 2}, {2, 2}}});
    for (const std::vector<QuadraticBezier2>& curves : outlines)
    {
        int32_t count = int32_t(curves.size());
        int32_t size[2] = {64, 64};
        int32_t cursor[2] = {61, 0};
        std::vector<uint64_t> texels(size_t(size[0]) * size[1], 0);
        ASSERT_TRUE(WriteCurveTexels(count, curves.data(), texels.data(), kTexelFormatHalf, size, cursor, workspace.get()));
        // Each value converted on its own, by the one-value rule.
        auto halves = [](float a, float b, float c, float d) {
            Half converted[4];
            FloatToHalf(converted[0], a);
            FloatToHalf(converted[1], b);
            FloatToHalf(converted[2], c);
            FloatToHalf(converted[3], d);
            uint64_t bits;
            std::memcpy(&bits, converted, sizeof(bits));
            return bits;
        };
        for (int32_t i = 0; i < count; ++i)
        {
            const QuadraticBezier2& c = curves[i];
            size_t at = size_t(workspace->curveLocations[i][1]) * size_t(size[0]) + workspace->curveLocations[i][0];
            ASSERT_EQ(texels[at], halves(c.p0.x, c.p0.y, c.p1.x, c.p1.y)) << "curve " << i;
            bool overwritten = i + 1 < count && workspace->curveLocations[i + 1][0] == workspace->curveLocations[i][0] + 1 &&
                workspace->curveLocations[i + 1][1] == workspace->curveLocations[i][1];
            if (!overwritten)
            {
                ASSERT_EQ(texels[at + 1], halves(c.p2.x, c.p2.y, 0.0f, 0.0f)) << "curve " << i;
            }
        }
    }
}

} // namespace
} // namespace Vorn
