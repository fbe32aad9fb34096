// Strokes that turn almost straight back: every join and cap, turns from 170 to 180 degrees,
// legs from a fraction of the width to many widths, straight and bent pieces and a cubic cut
// into quadratics, drawn at pixel size and at 1/256 of it (where the frames' fixed nearness
// limits come into play), solid and with dash ends next to the corner. cairo strokes the same
// path; no pixel our pieces cover may lie more than one pixel from cairo's ink, and the two
// coverages must agree along the edges.
#include "vector/Stroke.h"

#include "base/geometry/CubicToQuadratics.h"
#include "support/CairoStroke.h"
#include "support/CoverageStats.h"
#include "support/StrokeCoverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Vorn
{
namespace
{

constexpr double kPiDouble = 3.14159265358979323846;
constexpr float kHalfWidth = 3.0f; // pixels

QuadraticBezier2 Line(Point2 a, Point2 b)
{
    return QuadraticBezier2{a, b, b};
}

Point2 Along(Point2 p, double angle, double length)
{
    return Point2(float(p.x + length * std::cos(angle)), float(p.y + length * std::sin(angle)));
}

enum class Legs
{
    kLineLine,   // two straight legs
    kLineCurve,  // a straight leg, then a curve that leaves along the way back and bends away
    kCurveLine,  // the mirror image
    kLineCubic,  // a straight leg, then a cubic cut into quadratics, the first of them short
    kFlagCubic,  // the line and cubic of a flag's outline where a sliver was seen, turned
};

const char* LegsName(Legs legs)
{
    switch (legs)
    {
    case Legs::kLineLine: return "line, line";
    case Legs::kLineCurve: return "line, curve";
    case Legs::kCurveLine: return "curve, line";
    case Legs::kLineCubic: return "line, cubic";
    default: return "flag's line and cubic";
    }
}

// The path from start: the first leg heads along heading, the second leaves the corner turned
// by turn radians (positive: to the left, y down); both legs are length long.
std::vector<QuadraticBezier2> MakeTurn(Legs legs, Point2 start, double heading, double turn, double length)
{
    const Point2 corner = Along(start, heading, length);
    const double back = heading + turn;
    std::vector<QuadraticBezier2> path;
    switch (legs)
    {
    case Legs::kLineLine:
        path = {Line(start, corner), Line(corner, Along(corner, back, length))};
        break;
    case Legs::kLineCurve:
    {
        const Point2 control = Along(corner, back, 0.5 * length);
        path = {Line(start, corner), QuadraticBezier2{corner, control, Along(control, back + 0.4, 0.5 * length)}};
        break;
    }
    case Legs::kCurveLine:
    {
        const Point2 control = Along(corner, heading + kPiDouble, 0.5 * length);
        const Point2 from = Along(control, heading + kPiDouble + 0.4, 0.5 * length);
        path = {QuadraticBezier2{from, control, corner}, Line(corner, Along(corner, back, length))};
        break;
    }
    case Legs::kLineCubic:
    {
        // The shape of a flag's outline: a cubic that leaves the corner almost back along the
        // line and bends slowly, whose first quadratic is a short, nearly straight piece.
        const CubicBezier2 cubic{corner, Along(corner, back, 0.24 * length),
            Along(corner, back - 0.02, 0.85 * length), Along(corner, back - 0.14, 1.1 * length)};
        QuadraticBezier2 pieces[kMaxCubicQuadratics];
        const int count = CubicToQuadratics(cubic, 1.0f / 1024.0f, pieces);
        path = {Line(start, corner)};
        path.insert(path.end(), pieces, pieces + count);
        break;
    }
    case Legs::kFlagCubic:
    {
        // "l5.32 5.18 c-1.82-1.73 -6.46-5.88 -8.51-7.34": the cubic, turned about the corner so
        // that it leaves at the turn asked for, and scaled with the line to the leg length.
        const double scale = length / std::hypot(5.32, 5.18);
        const double rotation = back - std::atan2(-1.73, -1.82);
        auto place = [&](double x, double y) {
            const double c = std::cos(rotation), s = std::sin(rotation);
            return Point2(float(corner.x + scale * (c * x - s * y)), float(corner.y + scale * (s * x + c * y)));
        };
        const CubicBezier2 cubic{corner, place(-1.82, -1.73), place(-6.46, -5.88), place(-8.51, -7.34)};
        QuadraticBezier2 pieces[kMaxCubicQuadratics];
        const int count = CubicToQuadratics(cubic, 1.0f / 1024.0f, pieces);
        path = {Line(start, corner)};
        path.insert(path.end(), pieces, pieces + count);
        break;
    }
    }
    return path;
}

std::vector<QuadraticBezier2> Scaled(const std::vector<QuadraticBezier2>& path, float scale)
{
    std::vector<QuadraticBezier2> out = path;
    for (QuadraticBezier2& c : out)
        for (Point2* p : {&c.p0, &c.p1, &c.p2})
            *p = Point2(p->x * scale, p->y * scale);
    return out;
}

struct JoinCase
{
    const char* name;
    uint32_t join;
    float miterLimit;
};

struct CapCase
{
    const char* name;
    uint32_t cap;
};

struct Result
{
    int strokePixels = 0;
    int strayPixels = 0;    // inked by us more than a pixel from cairo's ink
    int offPixels = 0;      // differing by more than a quarter
    double sum = 0.0;       // of absolute differences
    std::string firstStray;
};

// Compares our coverage (path drawn at scale, sampled 4 x 4 per pixel) with cairo's image.
Result Compare(const Testing::StrokeCoverage& ours, const Testing::CairoImage& theirs, float scale)
{
    const int width = theirs.width, height = theirs.height;
    const std::vector<bool> near = Test::NearInk(theirs.coverage, width, height);
    Result r;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const double a = ours.PixelCoverage(x, y, 0.0, 0.0, double(scale), 4);
            const double b = theirs.coverage[size_t(y) * size_t(width) + size_t(x)];
            if (a == 0.0 && b == 0.0)
                continue;
            ++r.strokePixels;
            r.sum += std::fabs(a - b);
            r.offPixels += std::fabs(a - b) > 0.25;
            if (a > 0.0 && !near[size_t(y) * size_t(width) + size_t(x)])
            {
                if (r.strayPixels++ == 0)
                    r.firstStray = "(" + std::to_string(x) + ", " + std::to_string(y) + ") coverage " +
                        std::to_string(a);
            }
        }
    }
    return r;
}

// The tolerance of the cairo comparison (tests/vector/StrokeCairoTest.cpp): a pixel may differ
// by up to a quarter where an edge crosses it, and 1.5% of the stroke's pixels (and two more,
// for strokes of a few dozen pixels) may differ by more. A stray pixel is never allowed.
void ExpectAgreement(const Result& r, const std::string& what)
{
    EXPECT_EQ(r.strayPixels, 0) << what << ": first stray pixel " << r.firstStray;
    EXPECT_LE(double(r.offPixels), 0.015 * r.strokePixels + 2.0) << what << ": " << r.offPixels << " of "
                                                                  << r.strokePixels;
}

TEST(StrokeReversal, AgreesWithCairoFrom170To180Degrees)
{
    const double turns[] = {170.0, 172.0, 174.0, 176.0, 177.5, 178.5, 179.0, 179.3, 179.6, 179.8, 179.9, 179.97,
        179.995};
    const double lengths[] = {0.6, 3.0, 12.0}; // in half widths
    const float scales[] = {1.0f, 1.0f / 256.0f, 1.0f / 1024.0f};
    const JoinCase joins[] = {
        {"bevel", kJoinBevel, 1.0f},
        {"round", kJoinRound, 1.0f},
        {"miter limit 4", kJoinBevel, 4.0f},
        {"miter limit 30", kJoinBevel, 30.0f},
    };
    // cairo has no triangle cap; a triangle lies inside the square cap, which cairo draws, so
    // there only stray pixels are looked for.
    const CapCase caps[] = {{"flat", kCapFlat}, {"square", kCapSquare}, {"round", kCapRound}, {"triangle", kCapTriangle}};
    const Legs allLegs[] = {Legs::kLineLine, Legs::kLineCurve, Legs::kCurveLine, Legs::kLineCubic, Legs::kFlagCubic};

    int cases = 0;
    int strokePixels = 0;
    double differences = 0.0;
    for (Legs legs : allLegs)
    {
        for (size_t li = 0; li < std::size(lengths); ++li)
        {
            for (size_t t = 0; t < std::size(turns); ++t)
            {
                // Both turn directions, and a heading that is no axis.
                const double turn = (t % 2 ? -1.0 : 1.0) * turns[t] * kPiDouble / 180.0;
                const double heading = 0.3 + 0.1 * double(t);
                const double legLength = lengths[li] * kHalfWidth;
                for (size_t ji = 0; ji < std::size(joins); ++ji)
                {
                    const JoinCase& join = joins[ji];
                    // A miter of 30 half widths turns from tip to bevel between 176 and 177
                    // degrees, so a hundredth of a degree moves its tip by a pixel. cairo takes a
                    // curve's end direction from control points held to 1/256 pixel, too coarse
                    // for that beside the short control arms of curved legs, so the long miter is
                    // checked where two straight legs meet.
                    if (join.miterLimit > 4.0f && legs != Legs::kLineLine)
                        continue;
                    // Caps and dashes take turns, so that every join meets every cap and dash
                    // pattern at many turns and leg lengths.
                    const CapCase& cap = caps[(t + li + ji) % std::size(caps)];
                    const int dash = int((t + 2 * li + ji) % 3);
                    // Room for the legs and a miter round the corner.
                    const double reach = std::max(double(join.miterLimit), 2.0) * kHalfWidth + 2.0 * legLength + 8.0;
                    const int size = int(2.0 * reach);
                    const Point2 start = Along(Point2(float(reach), float(reach)), heading + kPiDouble, legLength);
                    const std::vector<QuadraticBezier2> path = MakeTurn(legs, start, heading, turn, legLength);
                    // Solid; a dash that ends just past the corner; one that begins just before
                    // it (the pattern starts in a gap).
                    const float before = float(legLength) - 0.4f * kHalfWidth;
                    const float past = float(legLength) + 0.4f * kHalfWidth;
                    const float longest = 8.0f * float(legLength);
                    const float pattern[3][2] = {{0.0f, 0.0f}, {past, longest}, {longest, std::max(before, 0.1f) + 1.0f}};
                    const float offsets[3] = {0.0f, 0.0f, longest + 1.0f};
                    for (float scale : scales)
                    {
                        // Pieces within 2^-11 of a point count as one (the frames' nearness
                        // limit), half a pixel at the smallest scale: legs of a few pixels are
                        // left to the larger scales there.
                        if (scale < 1.0f / 512.0f && lengths[li] < 1.0)
                            continue;
                        StrokeStyle style;
                        InitStrokeStyle(&style);
                        style.capType = cap.cap;
                        style.joinType = join.join;
                        style.miterLimit = join.miterLimit;
                        style.dashCount = dash == 0 ? 0 : 2;
                        style.dashArray = pattern[dash];
                        style.dashOffset = offsets[dash];
                        style.width = 2.0f * kHalfWidth;
                        char what[200];
                        std::snprintf(what, sizeof what,
                            "%s, legs of %g half widths, turn %g, %s join, %s cap, dash %d, scale %g", LegsName(legs),
                            lengths[li], turn * 180.0 / kPiDouble, join.name, cap.name, dash, double(scale));
                        SCOPED_TRACE(what);
                        StrokeStyle reference = style;
                        if (cap.cap == kCapTriangle)
                            reference.capType = kCapSquare;
                        const Testing::CairoImage theirs =
                            Testing::StrokeWithCairo(reference, false, path, size, size, 4);

                        StrokeStyle scaled = style;
                        const float scaledPattern[2] = {pattern[dash][0] * scale, pattern[dash][1] * scale};
                        scaled.dashArray = scaledPattern;
                        scaled.dashOffset = offsets[dash] * scale;
                        scaled.width = style.width * scale;
                        const Testing::BuiltStroke built = Testing::BuildStrokeInMemory(scaled, 0, Scaled(path, scale),
                            Testing::StrokeFormatOfVariant(4));
                        ASSERT_EQ(built.buildResult, kResultOkay);
                        const Testing::StrokeCoverage ours(built);
                        const Result result = Compare(ours, theirs, scale);
                        if (cap.cap == kCapTriangle)
                        {
                            EXPECT_EQ(result.strayPixels, 0) << what << ": first stray pixel " << result.firstStray;
                        }
                        else
                        {
                            ExpectAgreement(result, what);
                            strokePixels += result.strokePixels;
                            differences += result.sum;
                        }
                        ++cases;
                    }
                }
            }
        }
    }
    EXPECT_GT(cases, 1000);
    // Over all strokes the mean difference stays as small as along long strokes.
    EXPECT_LT(differences / strokePixels, 0.02);
}

} // namespace
} // namespace Vorn
