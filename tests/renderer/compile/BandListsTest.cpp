/*
 * Checks the band compile steps against brute-force versions written out here: CalcCurveBounds
 * fills the workspace's tight and hull box per curve and returns their union, ChooseBandCounts
 * picks a band count per axis, and BuildBandLists writes per-band counts, offsets and curve
 * indices into the workspace. BuildBandLists takes no curve array, so each test that calls it runs
 * CalcCurveBounds on the same workspace first. Vertical bands split x, horizontal bands split y.
 */
#include "renderer/compile/BandLists.h"

#include "support/RandomOutlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace Vorn
{
namespace
{

// Membership by the plain definition: band i of n along one axis spans
// [origin + i w - 2^-10, origin + (i + 1) w + 2^-10]; a curve belongs when its tight extent meets
// the span and its control points do not all share the coordinate.
bool IsMember(const QuadraticBezier2& curve, int axis, float origin, float w, int band)
{
    Box2 tight = curve.CalcBounds();
    float tmin = axis == 0 ? tight.min.x : tight.min.y;
    float tmax = axis == 0 ? tight.max.x : tight.max.y;
    float c0 = axis == 0 ? curve.p0.x : curve.p0.y;
    float c1 = axis == 0 ? curve.p1.x : curve.p1.y;
    float c2 = axis == 0 ? curve.p2.x : curve.p2.y;
    // A curve whose three control coordinates are equal on this axis is flat along it and joins
    // none of these bands; a rectangle's bottom side, all y = 0, is left out of every horizontal
    // band.
    if (std::min({c0, c1, c2}) == std::max({c0, c1, c2}))
        return false;
    // Each band widens by 2^-10 on both sides: with origin 0 and w = 1, band 2 spans [2 - 2^-10, 3
    // + 2^-10], so neighbouring bands overlap and a curve touching an edge joins both.
    float low = (origin + float(band) * w) - 1.0f / 1024.0f;
    float high = (origin + float(band + 1) * w) + 1.0f / 1024.0f;
    // Closed overlap test; a NaN bound makes every comparison false, so the curve is left out.
    return tmax >= low && high >= tmin;
}

std::vector<int> BruteForceList(const std::vector<QuadraticBezier2>& curves, int axis, float origin, float w, int band)
{
    std::vector<int> list;
    for (size_t i = 0; i < curves.size(); ++i)
        if (IsMember(curves[i], axis, origin, w, band))
            list.push_back(int(i));
    return list;
}

// The count rule: candidates 1-8, 10, 12, 14, 16, 20, ..., 32 up to the limit, slice
// (1/n) * extent, cost the largest band load, strictly lower cost replaces.
int BruteForceCount(const std::vector<QuadraticBezier2>& curves, int axis, float origin, float extent, int maxBandCount)
{
    int limit = std::min(maxBandCount, 32);
    // A limit of zero or less still yields one band.
    if (limit < 1)
        return 1;
    int best = 1;
    // Only a strictly lower worst-band load replaces, so equal costs keep the smaller count.
    size_t bestCost = curves.size();
    // Steps of 1 up to 8, then 2 up to 16, then 4: n runs 1 to 8, 10, 12, 14, 16, 20, 24, 28, 32,
    // stopping at the limit, so a limit of 9 ends at 8.
    for (int n = 1; n <= limit; n += n < 8 ? 1 : n < 16 ? 2 : 4)
    {
        float w = (1.0f / float(n)) * extent;
        size_t cost = 0;
        for (int band = 0; band < n; ++band)
            cost = std::max(cost, BruteForceList(curves, axis, origin, w, band).size());
        if (cost < bestCost)
        {
            best = n;
            bestCost = cost;
        }
    }
    return best;
}

// Copies one band's slice of the shared bandLists array, taking that band's count and offset for
// the chosen direction.
std::vector<int> WorkspaceList(const CurveWorkspace& workspace, bool horizontal, int band)
{
    int count = horizontal ? workspace.hbandCounts[band] : workspace.vbandCounts[band];
    int offset = horizontal ? workspace.hbandOffsets[band] : workspace.vbandOffsets[band];
    return std::vector<int>(workspace.bandLists + offset, workspace.bandLists + offset + count);
}

class BandListsTest : public ::testing::Test
{
protected:
    std::unique_ptr<CurveWorkspace> workspace = std::make_unique<CurveWorkspace>();
};

TEST_F(BandListsTest, RandomOutlinesMatchBruteForce)
{
    std::mt19937 random(1234);
    for (int trial = 0; trial < 300; ++trial)
    {
        Testing::OutlineOptions options;
        // Every 60th outline has hundreds of curves.
        options.contourCount = trial % 60 == 59 ? 100 : 1 + trial % 4;
        // Grid cycles 16, 32, 0 with trial % 3; scale 3.5 every fifth trial and x origin -2 every
        // seventh move and resize the box.
        options.grid = trial % 3 == 2 ? 0 : 16 << (trial % 3);
        options.scale = trial % 5 == 0 ? 3.5f : 1.0f;
        options.origin[0] = trial % 7 == 0 ? -2.0f : 0.0f;
        std::vector<QuadraticBezier2> curves = Testing::MakeRandomOutline(random, options);
        int count = int(curves.size());
        Box2 box = CalcCurveBounds(count, curves.data(), workspace.get());

        // The expected union folds every tight box into the first one, which the first pass leaves
        // unchanged.
        Box2 expectedBox = curves[0].CalcBounds();
        for (int i = 0; i < count; ++i)
        {
            const QuadraticBezier2& c = curves[i];
            Box2 tight = c.CalcBounds();
            EXPECT_EQ(workspace->tightBounds[i].min.x, tight.min.x);
            EXPECT_EQ(workspace->tightBounds[i].max.y, tight.max.y);
            EXPECT_EQ(workspace->hullBounds[i].min.x, std::min({c.p0.x, c.p1.x, c.p2.x}));
            EXPECT_EQ(workspace->hullBounds[i].min.y, std::min({c.p0.y, c.p1.y, c.p2.y}));
            EXPECT_EQ(workspace->hullBounds[i].max.x, std::max({c.p0.x, c.p1.x, c.p2.x}));
            EXPECT_EQ(workspace->hullBounds[i].max.y, std::max({c.p0.y, c.p1.y, c.p2.y}));
            expectedBox.Union(tight);
        }
        ASSERT_EQ(box.min.x, expectedBox.min.x);
        ASSERT_EQ(box.min.y, expectedBox.min.y);
        ASSERT_EQ(box.max.x, expectedBox.max.x);
        ASSERT_EQ(box.max.y, expectedBox.max.y);

        // Limits cycle 1 to 40, so those above 32 check the cap at 32.
        int maxBandCount = 1 + trial % 40;
        BandCounts counts = ChooseBandCounts(count, box, maxBandCount, workspace.get());
        EXPECT_EQ(counts.vertical, BruteForceCount(curves, 0, box.min.x, box.max.x - box.min.x, maxBandCount));
        EXPECT_EQ(counts.horizontal, BruteForceCount(curves, 1, box.min.y, box.max.y - box.min.y, maxBandCount));

        BuildBandLists(count, box, counts, workspace.get());
        int next = 0;
        for (int direction = 0; direction < 2; ++direction)
        {
            // Direction 0 is horizontal so the walk follows storage order, and next tracks where
            // the following non-empty list must start.
            bool horizontal = direction == 0;
            int axis = horizontal ? 1 : 0;
            int n = horizontal ? counts.horizontal : counts.vertical;
            float origin = horizontal ? box.min.y : box.min.x;
            float extent = horizontal ? box.max.y - box.min.y : box.max.x - box.min.x;
            for (int band = 0; band < n; ++band)
            {
                std::vector<int> expected = BruteForceList(curves, axis, origin, extent / float(n), band);
                ASSERT_EQ(WorkspaceList(*workspace, horizontal, band), expected) << "trial " << trial;
                int offset = horizontal ? workspace->hbandOffsets[band] : workspace->vbandOffsets[band];
                // Lists lie back to back, horizontal bands first; empty bands have offset 0.
                EXPECT_EQ(offset, expected.empty() ? 0 : next);
                next += int(expected.size());
            }
        }
    }
}

TEST_F(BandListsTest, EmptyListAndBandLimits)
{
    // With no curves the union box is all zeros and both counts are 0.
    Box2 box = CalcCurveBounds(0, nullptr, workspace.get());
    EXPECT_EQ(box.min.x, 0.0f);
    EXPECT_EQ(box.min.y, 0.0f);
    EXPECT_EQ(box.max.x, 0.0f);
    EXPECT_EQ(box.max.y, 0.0f);
    BandCounts none = ChooseBandCounts(0, box, 16, workspace.get());
    EXPECT_EQ(none.vertical, 0);
    EXPECT_EQ(none.horizontal, 0);

    // Many thin separate diamonds along both axes want as many bands as allowed.
    std::vector<QuadraticBezier2> curves;
    // Diamond i is centred at i + 0.5 with half-width 0.25, so neighbours are 0.5 apart on both
    // axes and the box spans 0.25 to 63.75.
    for (int i = 0; i < 64; ++i)
    {
        float c = float(i) + 0.5f;
        std::vector<QuadraticBezier2> diamond = Testing::MakePolygonOutline(
            {Point2(c, c - 0.25f), Point2(c + 0.25f, c), Point2(c, c + 0.25f), Point2(c - 0.25f, c)});
        curves.insert(curves.end(), diamond.begin(), diamond.end());
    }
    box = CalcCurveBounds(int(curves.size()), curves.data(), workspace.get());
    struct Case
    {
        int maxBandCount;
        int expected;
    };
    // Expected counts follow the candidate steps: 0 and -5 give 1, 9 gives 8 because 9 is no
    // candidate, and 100 is capped at 32.
    for (Case c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{9, 8}, Case{100, 32}, Case{32, 32}})
    {
        BandCounts counts = ChooseBandCounts(int(curves.size()), box, c.maxBandCount, workspace.get());
        EXPECT_EQ(counts.vertical, c.expected) << c.maxBandCount;
        EXPECT_EQ(counts.horizontal, c.expected) << c.maxBandCount;
    }
}

TEST_F(BandListsTest, RectangleListsOnlyCrossingSides)
{
    // Counter-clockwise: bottom, right, top, left.
    std::vector<QuadraticBezier2> curves =
        Testing::MakePolygonOutline({Point2(0, 0), Point2(2, 0), Point2(2, 1), Point2(0, 1)});
    // Box (0, 0)-(2, 1) in two bands per axis: the left and right sides span every horizontal
    // band, the bottom and top every vertical band, and sides flat along an axis stay out of its
    // bands.
    Box2 box = CalcCurveBounds(4, curves.data(), workspace.get());
    BuildBandLists(4, box, BandCounts{2, 2}, workspace.get());
    for (int band = 0; band < 2; ++band)
    {
        EXPECT_EQ(WorkspaceList(*workspace, true, band), (std::vector<int>{1, 3}));
        EXPECT_EQ(WorkspaceList(*workspace, false, band), (std::vector<int>{0, 2}));
    }
}

TEST_F(BandListsTest, CurvesNearSliceEdgesJoinBothBands)
{
    // Four bands over y in [0, 4]: slice edges at 1, 2 and 3. Each vertical segment ends at or
    // near the edge y = 2 from below or from above.
    struct Case
    {
        float bottom;
        float top;
        std::vector<int> bands;
    };
    const float margin = 1.0f / 1024.0f;
    for (const Case& c : {Case{1.5f, 2.0f, {1, 2}}, Case{1.5f, 2.0f - margin, {1, 2}},
             Case{1.5f, 2.0f - 2.0f * margin, {1}}, Case{2.0f + margin, 2.5f, {1, 2}},
             Case{2.0f + 2.0f * margin, 2.5f, {2}}, Case{1.5f, 2.5f, {1, 2}}})
    {
        std::vector<QuadraticBezier2> curves = {
            {Point2(0, 0), Point2(0, 4), Point2(0, 4)}, // spans the box
            {Point2(1, c.bottom), Point2(1, c.top), Point2(1, c.top)}, // the segment under test
        };
        // Curve 0 fixes y at 0 to 4, so bands are 1 wide and band 2 starts at 2 - 2^-10: a top at
        // 2 - margin reaches it, a top at 2 - 2 margin does not, and a bottom at 2 + margin still
        // meets band 1's upper edge.
        Box2 box = CalcCurveBounds(2, curves.data(), workspace.get());
        BuildBandLists(2, box, BandCounts{1, 4}, workspace.get());
        std::vector<int> bands;
        for (int band = 0; band < 4; ++band)
        {
            std::vector<int> list = WorkspaceList(*workspace, true, band);
            if (std::find(list.begin(), list.end(), 1) != list.end())
                bands.push_back(band);
        }
        EXPECT_EQ(bands, c.bands) << c.bottom << " " << c.top;
    }
}

TEST_F(BandListsTest, EqualCostsChooseTheSmallerCount)
{
    // Two separated vertical strokes: 2 bands split them (cost 2 per band: a stroke's two long
    // sides); more bands cannot do better, so 2 wins over 3, 4, ...
    std::vector<QuadraticBezier2> curves =
        Testing::MakePolygonOutline({Point2(0, 0), Point2(1, 0), Point2(1, 4), Point2(0, 4)});
    std::vector<QuadraticBezier2> right =
        Testing::MakePolygonOutline({Point2(3, 0), Point2(4, 0), Point2(4, 4), Point2(3, 4)});
    curves.insert(curves.end(), right.begin(), right.end());
    Box2 box = CalcCurveBounds(8, curves.data(), workspace.get());
    BandCounts counts = ChooseBandCounts(8, box, 32, workspace.get());
    // Vertical bands hold the horizontal sides: with 2 bands each holds one stroke's bottom and
    // top, cost 2, and any band touching a stroke holds both, so no count does better.
    EXPECT_EQ(counts.vertical, 2);
    // Every horizontal band holds all four long sides, cost 4 at any count, so nothing beats 1.
    EXPECT_EQ(counts.horizontal, 1);
}

TEST_F(BandListsTest, BandsNoCurveReachesAreEmpty)
{
    std::vector<QuadraticBezier2> curves =
        Testing::MakePolygonOutline({Point2(0, 0), Point2(1, 0), Point2(1, 1), Point2(0, 1)});
    // A band box much larger than the curves: the upper bands stay empty.
    Box2 box(0.0f, 0.0f, 8.0f, 8.0f);
    CalcCurveBounds(4, curves.data(), workspace.get());
    BuildBandLists(4, box, BandCounts{4, 4}, workspace.get());
    for (int band = 1; band < 4; ++band)
    {
        EXPECT_EQ(workspace->hbandCounts[band], 0);
        EXPECT_EQ(workspace->hbandOffsets[band], 0);
        EXPECT_EQ(workspace->vbandCounts[band], 0);
        EXPECT_EQ(workspace->vbandOffsets[band], 0);
    }
    EXPECT_EQ(workspace->hbandCounts[0], 2);
    // Vertical band 0 starts after the two entries of horizontal band 0, the only non-empty
    // horizontal list.
    EXPECT_EQ(workspace->vbandOffsets[0], 2);
}

TEST_F(BandListsTest, NanBandBoxListsNothing)
{
    std::vector<QuadraticBezier2> curves = {
        {Point2(0, 0), Point2(0.5f, 1), Point2(1, 0)},
        {Point2(1, 0), Point2(0.5f, 0.5f), Point2(0, 0)},
    };
    CalcCurveBounds(2, curves.data(), workspace.get());
    // NaN as min.x makes every x overlap comparison false, while the y range 0 to 1 still works.
    Box2 nanBox(NAN, 0.0f, 1.0f, 1.0f);
    BuildBandLists(2, nanBox, BandCounts{3, 3}, workspace.get());
    for (int band = 0; band < 3; ++band)
        EXPECT_EQ(workspace->vbandCounts[band], 0);
    EXPECT_EQ(workspace->hbandCounts[0], 2); // the y bands are unaffected
}

// Curves with a NaN or an infinity in any coordinate: the hull boxes and the union box hold
// exactly what the plain formulas give (std::min and std::max of p0 and p1, then p2; the union
// by Box2::Union from the first tight box on), bit for bit.
TEST_F(BandListsTest, BoundsOfSpecialValuesFollowThePlainFormulas)
{
    const float special[] = {NAN, INFINITY, -INFINITY, -0.0f};
    std::vector<QuadraticBezier2> base = {
        {Point2(0, 0), Point2(0.5f, 1), Point2(1, 0)},
        {Point2(1, 0), Point2(2, -1), Point2(0, 3)},
        {Point2(0, 3), Point2(-1, 1), Point2(0, 0)},
    };
    // Raw bits make NaN equal to the same NaN and tell -0 from +0, which float comparison cannot.
    auto bits = [](const Box2& box) {
        std::array<uint32_t, 4> b;
        std::memcpy(b.data(), &box, sizeof(b));
        return b;
    };
    // Treats the three curves as 18 consecutive floats and replaces each coordinate in turn with
    // each special value.
    for (int32_t value = 0; value < 18; ++value)
        for (float bad : special)
        {
            std::vector<QuadraticBezier2> curves = base;
            (&curves[0].p0.x)[value] = bad;
            Box2 box = CalcCurveBounds(3, curves.data(), workspace.get());
            Box2 expected = workspace->tightBounds[0];
            for (int32_t i = 0; i < 3; ++i)
            {
                const QuadraticBezier2& c = curves[i];
                // Nesting order matters with NaN: std::min(a, b) returns a unless b < a, so
                // min(min(NaN, 1), 2) is NaN but min(min(1, NaN), 2) is 1.
                Box2 hull(std::min(std::min(c.p0.x, c.p1.x), c.p2.x), std::min(std::min(c.p0.y, c.p1.y), c.p2.y),
                    std::max(std::max(c.p0.x, c.p1.x), c.p2.x), std::max(std::max(c.p0.y, c.p1.y), c.p2.y));
                EXPECT_EQ(bits(workspace->hullBounds[i]), bits(hull)) << "value " << value << " curve " << i;
                expected.Union(workspace->tightBounds[i]);
            }
            EXPECT_EQ(bits(box), bits(expected)) << "value " << value;
        }
}

} // namespace
} // namespace Vorn
