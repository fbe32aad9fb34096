// Strokes against an independent stroker: cairo strokes the same path (each quadratic raised
// exactly to a cubic) with the same width, caps, joins, miter limit and dashes into an A8 image,
// and the coverage of our written pieces, evaluated on the CPU, must match it pixel by pixel.
#include "vector/Stroke.h"

#include "support/CairoStroke.h"
#include "support/StrokeCoverage.h"
#include "support/StrokePaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace Vorn
{
namespace
{

struct Case
{
    const char* name;
    uint32_t cap;
    uint32_t join;
    float miterLimit;
    std::vector<float> dashes;
    float dashOffset;
    bool closed;
};

const Case kCases[] = {
    {"flat caps, bevel joins", kCapFlat, kJoinBevel, 1.0f, {}, 0.0f, false},
    {"round caps, round joins", kCapRound, kJoinRound, 1.0f, {}, 0.0f, false},
    {"square caps, miter joins", kCapSquare, kJoinBevel, 4.0f, {}, 0.0f, false},
    {"closed, miter limit 2", kCapFlat, kJoinBevel, 2.0f, {}, 0.0f, true},
    {"dashes, round", kCapRound, kJoinRound, 1.0f, {14.0f, 6.0f}, 3.0f, false},
    {"dashes, flat, three entries", kCapFlat, kJoinBevel, 1.0f, {9.0f, 4.0f, 5.0f}, -2.0f, false},
    {"dashes, square, mitred", kCapSquare, kJoinBevel, 3.0f, {20.0f, 7.0f}, 0.0f, false},
};

// Both rasters cover the same pixels. Our side is sampled 4 x 4 per pixel (steps of 1/16); the
// pieces approximate offset curves, round joins and caps by quadratics (within about 3% of the
// half width), and dash ends come from arc lengths interpolated inside sixteenths of the curve
// parameter (a fraction of a pixel here). So a pixel may differ by up to 0.25 where an edge
// crosses it; the tolerance allows 1.5% of the stroke's pixels beyond that and 0.02 on average.
void ExpectCoverageMatches(const Case& c, int trial, std::vector<QuadraticBezier2> path)
{
    const Point2 far = Testing::PlacePath(path, 16.0f);
    const int width = int(far.x) + 16, height = int(far.y) + 16;
    StrokeStyle style;
    InitStrokeStyle(&style);
    style.width = 5.0f + float(trial) * 2.0f;
    style.capType = c.cap;
    style.joinType = c.join;
    style.miterLimit = c.miterLimit;
    style.dashArray = c.dashes.data();
    style.dashCount = int32_t(c.dashes.size());
    style.dashOffset = c.dashOffset;

    const Testing::BuiltStroke built =
        Testing::BuildStrokeInMemory(style, c.closed ? kStrokeClosed : 0, path, Testing::StrokeFormatOfVariant(5));
    ASSERT_EQ(built.buildResult, kResultOkay);
    const Testing::StrokeCoverage ours(built);
    const Testing::CairoImage theirs = Testing::StrokeWithCairo(style, c.closed, path, width, height);

    int strokePixels = 0, offPixels = 0;
    double sum = 0.0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const double a = ours.PixelCoverage(x, y, 0.0, 0.0, 1.0, 4);
            const double b = theirs.coverage[size_t(y) * size_t(width) + size_t(x)];
            if (a == 0.0 && b == 0.0)
                continue;
            ++strokePixels;
            sum += std::fabs(a - b);
            offPixels += std::fabs(a - b) > 0.25;
        }
    }
    ASSERT_GT(strokePixels, 500);
    EXPECT_LT(double(offPixels), 0.015 * strokePixels) << offPixels << " of " << strokePixels;
    EXPECT_LT(sum / strokePixels, 0.02);
}

TEST(StrokeAgainstCairo, CoverageMatches)
{
    std::mt19937 random(2024);
    for (const Case& c : kCases)
    {
        for (int trial = 0; trial < 3; ++trial)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", path " << trial);
            std::vector<QuadraticBezier2> path = Testing::MakeWanderingPath(random, 10, 24.0f, 0.25f, 0.8f, 2.4f, 3);
            if (c.closed)
                path.push_back(QuadraticBezier2{path.back().p2, path.front().p0, path.front().p0});
            ExpectCoverageMatches(c, trial, std::move(path));
        }
    }
}

// End pieces too short for the stroker to give a direction (both of their other points within
// 2^-11 of their start, here half of that or less) are passed over: the stroke starts and ends
// with the caps the style asks for at the pieces next to them, as cairo's does (the short pieces
// run the way their neighbours do there, so both orient the caps alike), and nothing joins the
// start to the path's far end. A closed path keeps its short first piece as the one the last
// piece joins over the start. The second path's short pieces are quadratics whose control points
// lie beyond their ends (as the first piece of a cubic with a short first arm).
TEST(StrokeAgainstCairo, ShortEndPiecesTakeTheCaps)
{
    constexpr float kShort = 1.0f / 4096.0f;
    std::mt19937 random(2026);
    for (const Case& c : kCases)
    {
        for (int trial = 0; trial < 2; ++trial)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", path " << trial);
            std::vector<QuadraticBezier2> path = Testing::MakeWanderingPath(random, 10, 24.0f, 0.25f, 0.8f, 2.4f, 3);
            const QuadraticBezier2& first = path.front();
            const Vector2 direction = Normalize(first.p1 - first.p0);
            const Point2 start = first.p0 - direction * kShort;
            const Point2 control = trial == 0 ? Midpoint(start, first.p0) : first.p0 + direction * (kShort * 0.5f);
            path.insert(path.begin(), QuadraticBezier2{start, control, first.p0});
            const QuadraticBezier2 last = path.back();
            if (c.closed)
            {
                path.push_back(QuadraticBezier2{last.p2, start, start});
            }
            else
            {
                const Vector2 out = Normalize(last.p2 - (last.p1 == last.p2 ? last.p0 : last.p1));
                const Point2 end = last.p2 + out * kShort;
                const Point2 tailControl = trial == 0 ? Midpoint(last.p2, end) : end + out * (kShort * 0.5f);
                path.push_back(QuadraticBezier2{last.p2, tailControl, end});
            }
            ExpectCoverageMatches(c, trial, std::move(path));
        }
    }
}

} // namespace
} // namespace Vorn
