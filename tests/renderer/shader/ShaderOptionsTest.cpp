// Each pixel shader option drawn on Mesa's software rasteriser from hand-made texels and checked
// against the exact coverage of its outline.
#include "renderer/shader/RenderFlags.h"
#include "support/CoverageOracle.h"
#include "support/CoverageStats.h"
#include "support/GlHarness.h"
#include "support/GlyphScene.h"
#include "support/TestShapes.h"
#include "support/TexelBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace Vorn
{
namespace
{

using namespace Test;

// Every image in these tests is kWidth by kHeight pixels, row-major from the top row, so pixel (i,
// j) sits at index j * kWidth + i and, in float RGBA images, at 4 * (j * kWidth + i).
constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 80;

// Each test gets one render target in the shared GL context and may build several shader variants;
// every program built goes into programs so that TearDown releases it.
class ShaderOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_NE(SharedGlContext(&error), nullptr) << error;
        ASSERT_TRUE(target.Create(kWidth, kHeight, &error)) << error;
    }

    void TearDown() override
    {
        for (GlProgram& program : programs)
            DestroyGlProgram(&program);
    }

    // Builds a fresh program for the pixel shader that GetShaderIndices picks for renderFlags,
    // keeping it in programs for TearDown. EXPECT_TRUE rather than ASSERT_TRUE is needed because
    // gtest's ASSERT macros only compile in functions returning void. The returned reference
    // points into programs, so it holds only until the next call, whose push_back may reallocate.
    const GlProgram& Program(uint32_t renderFlags)
    {
        int32_t vertexIndex = 0;
        int32_t pixelIndex = 0;
        GetShaderIndices(renderFlags, &vertexIndex, &pixelIndex);
        GlProgram program;
        std::string log;
        EXPECT_TRUE(BuildGlProgram(pixelIndex, "", &program, &log)) << log;
        programs.push_back(program);
        return programs.back();
    }

    // Draws one em polygon with the variant of renderFlags; the pixels as RGBA floats.
    std::vector<float> Draw(uint32_t renderFlags, const TexelBuilder& builder, const std::vector<Point2>& polygon,
        const Placement& placement, const VertexWords& words)
    {
        // The order matters: textures go up before the draw that samples them, and Clear comes
        // before Draw because the same target serves several draws per test, so pixels outside the
        // new polygon would otherwise keep the previous image. kReplace writes the shader's output
        // as is, with no blending against the cleared pixels.
        const GlProgram& program = Program(renderFlags);
        target.Upload(builder.Textures());
        std::vector<GlyphVertex> vertices;
        std::vector<uint32_t> indices;
        AppendPolygon(polygon, placement, words, &vertices, &indices);
        float matrix[16];
        ViewMatrix(placement, kWidth, kHeight, matrix);
        target.Clear();
        target.Draw(program, matrix, vertices, indices, GlTarget::Blend::kReplace);
        return target.ReadPixels();
    }

    GlTarget target;
    std::vector<GlProgram> programs;
};

// Compares against the curves as the builder stores them, not the em-space input, so any rounding
// by the texel format is shared by shader and oracle and does not count as error.
std::vector<OracleCurve> ScreenCurves(const TexelBuilder& builder, const std::vector<QuadraticBezier2>& curves,
    const Placement& placement)
{
    std::vector<QuadraticBezier2> stored;
    for (const QuadraticBezier2& curve : curves)
        stored.push_back(builder.Stored(curve));
    std::vector<OracleCurve> screen;
    AppendScreenCurves(stored, placement, &screen);
    return screen;
}

// Turns the near-outline mask into the mask of pixels far from every outline.
std::vector<bool> Invert(const std::vector<bool>& mask)
{
    std::vector<bool> out(mask.size());
    for (size_t i = 0; i < mask.size(); ++i)
        out[i] = !mask[i];
    return out;
}

// Checks a coverage image against the exact one: exact far from the outline, within
// nearBound near it (mean within meanBound). Returns the near statistics.
ErrorStats CheckCoverage(const std::vector<double>& ours, const std::vector<double>& exact,
    const std::vector<OracleCurve>& screen, double meanBound, double maxBound, const char* what)
{
    // Pixels whose centre is more than 1.75 px from the outline must match the exact area exactly
    // (max 0.0); only pixels near the outline get the mean and max bounds.
    std::vector<bool> near = NearOutline(screen, kWidth, kHeight, 1.75);
    ErrorStats far = CompareCoverage(ours, exact, Invert(near));
    EXPECT_EQ(far.max, 0.0) << what << ": " << far.Text();
    ErrorStats stats = CompareCoverage(ours, exact, near);
    EXPECT_LE(stats.mean, meanBound) << what << ": " << stats.Text();
    EXPECT_LE(stats.max, maxBound) << what << ": " << stats.Text();
    std::printf("%s: %s\n", what, stats.Text().c_str());
    return stats;
}

// With kRenderWeight the alpha must be the square root of the plain alpha, e.g. plain 0.25 gives
// 0.5. Since 0 and 1 are their own square roots, at least 101 pixels with fractional coverage are
// required so the check tests more than the identity.
TEST_F(ShaderOptions, WeightIsTheSquareRootOfCoverage)
{
    std::vector<QuadraticBezier2> shape = RingAndTriangle();
    TexelBuilder builder('HLF4');
    BandedOutline outline = builder.AddOutline(shape, 2, 2);
    Placement placement = Placement::Make(45.0, 0.2, 15.3, 60.6);
    std::vector<Point2> box = BoxPolygon(0.05f, 0.05f, 1.4f, 0.95f);
    std::vector<double> plain = Channel(Draw(0, builder, box, placement, WordsOf(outline)), 3);
    std::vector<double> weighted = Channel(Draw(kRenderWeight, builder, box, placement, WordsOf(outline)), 3);
    size_t partial = 0;
    for (size_t i = 0; i < plain.size(); ++i)
    {
        ASSERT_NEAR(weighted[i], std::sqrt(plain[i]), 1e-6) << i;
        partial += plain[i] > 0.0 && plain[i] < 1.0;
    }
    EXPECT_GT(partial, 100u);
}

// At small sizes the supersampled variant comes closer to the exact area than one ray pair.
TEST_F(ShaderOptions, SupersamplingReducesTheErrorOfSmallText)
{
    // The same outline and box are drawn plainly and with kRenderSuper in six placements, and the
    // near-outline errors are pooled over all of them before comparing.
    std::vector<QuadraticBezier2> shape = RingAndTriangle();
    TexelBuilder builder('HLF4');
    BandedOutline outline = builder.AddOutline(shape, 1, 1);
    std::vector<Point2> box = BoxPolygon(0.05f, 0.05f, 1.4f, 0.95f);
    ErrorPool plainPool;
    ErrorPool superPool;
    for (double size : {6.0, 9.5, 14.0})
    {
        for (double offset : {0.0, 0.37})
        {
            // Make takes pixels per em, angle and the translation. Offset 0.37 gives a translation
            // of (10.37, 40.185), so pixel centres fall at different sub-pixel phases against the
            // outline.
            Placement placement = Placement::Make(size, 0.0, 10.0 + offset, 40.0 + offset * 0.5);
            std::vector<OracleCurve> screen = ScreenCurves(builder, shape, placement);
            std::vector<double> exact = ExactCoverage(screen, kWidth, kHeight, FillRule::kNonZero);
            std::vector<bool> near = NearOutline(screen, kWidth, kHeight, 1.75);
            std::vector<double> plain = Channel(Draw(0, builder, box, placement, WordsOf(outline)), 3);
            std::vector<double> super = Channel(Draw(kRenderSuper, builder, box, placement, WordsOf(outline)), 3);
            // Supersampling must not disturb pixels far from the outline: those still equal the
            // exact area.
            ErrorStats far = CompareCoverage(super, exact, Invert(near));
            EXPECT_EQ(far.max, 0.0) << far.Text();
            plainPool.Add(plain, exact, near);
            superPool.Add(super, exact, near);
        }
    }
    ErrorStats plain = plainPool.Stats();
    ErrorStats super = superPool.Stats();
    std::printf("one ray pair: %s\nsupersampled: %s\n", plain.Text().c_str(), super.Text().c_str());
    // Supersampling must cut the mean near-edge error by at least a fifth.
    EXPECT_LT(super.mean, plain.mean * 0.8);
    EXPECT_LE(super.max, 0.25);
}

// A straight outline drawn through the straight-segment path, with the vertex flag that takes
// it, and through the general path: both match the exact area.
TEST_F(ShaderOptions, StraightPathMatchesExactCoverage)
{
    std::vector<QuadraticBezier2> shape = Star();
    TexelBuilder builder('HLF4');
    BandedOutline outline = builder.AddOutline(shape, 3, 3);
    std::vector<Point2> box = BoxPolygon(0.0f, 0.0f, 1.0f, 1.0f);
    Placement placement = Placement::Make(60.0, 0.35, 20.4, 70.2);
    std::vector<OracleCurve> screen = ScreenCurves(builder, shape, placement);
    std::vector<double> exact = ExactCoverage(screen, kWidth, kHeight, FillRule::kNonZero);
    // Both draws carry kVertexLinear; only the first enables kRenderLinear, so the second shows
    // that the general path ignores the flag and still gets the same areas, its mean within 0.002
    // of the straight path's.
    std::vector<double> straight =
        Channel(Draw(kRenderLinear, builder, box, placement, WordsOf(outline, kVertexLinear)), 3);
    std::vector<double> general = Channel(Draw(0, builder, box, placement, WordsOf(outline, kVertexLinear)), 3);
    ErrorStats straightStats = CheckCoverage(straight, exact, screen, 0.02, 0.2, "straight path");
    ErrorStats generalStats = CheckCoverage(general, exact, screen, 0.02, 0.2, "general path, straight outline");
    EXPECT_NEAR(straightStats.mean, generalStats.mean, 0.002);

    // The path really reads segments: a curved outline flagged straight loses its arcs' bulge.
    std::vector<QuadraticBezier2> ring = RingAndTriangle();
    TexelBuilder curvedBuilder('HLF4');
    BandedOutline curved = curvedBuilder.AddOutline(ring, 1, 1);
    std::vector<OracleCurve> ringScreen = ScreenCurves(curvedBuilder, ring, placement);
    std::vector<double> ringExact = ExactCoverage(ringScreen, kWidth, kHeight, FillRule::kNonZero);
    // With kRenderLinear and the flag on a curved ring, a pixel error above 0.5 shows that control
    // points are dropped and each arc is read as its chord.
    std::vector<double> chords = Channel(Draw(kRenderLinear, curvedBuilder, BoxPolygon(0.05f, 0.05f, 1.4f, 0.95f),
        placement, WordsOf(curved, kVertexLinear)), 3);
    std::vector<bool> all(chords.size(), true);
    EXPECT_GT(CompareCoverage(chords, ringExact, all).max, 0.5);
}

// A stroke piece: up to seven curves in consecutive texels, walked without bands.
TEST_F(ShaderOptions, StrokePieceMatchesExactCoverage)
{
    // The third curve has its control point on its start point, a straight edge written as a
    // quadratic.
    std::vector<QuadraticBezier2> piece = {
        {{0.1f, 0.1f}, {0.5f, -0.1f}, {0.9f, 0.15f}},
        {{0.9f, 0.15f}, {0.95f, 0.5f}, {0.8f, 0.9f}},
        {{0.8f, 0.9f}, {0.8f, 0.9f}, {0.2f, 0.8f}},
        {{0.2f, 0.8f}, {0.0f, 0.45f}, {0.1f, 0.1f}},
    };
    TexelBuilder builder('HLF4');
    TexelLocation run = builder.AddCurveRun(piece);
    VertexWords words;
    // The run's two texel coordinates are packed into the low and high 16 bits of bandLocation,
    // and the curve count, 4 here, is shifted into bandMaxWord, so the shader walks these four
    // consecutive texels instead of bands.
    words.bandLocation = uint32_t(run[0]) | uint32_t(run[1]) << 16;
    words.bandMaxWord = uint32_t(piece.size()) << kVertexStrokeCountShift;
    std::vector<Point2> box = BoxPolygon(0.0f, -0.05f, 1.0f, 0.95f);
    Placement placement = Placement::Make(55.0, -0.3, 18.0, 45.0);
    std::vector<OracleCurve> screen = ScreenCurves(builder, piece, placement);
    std::vector<double> exact = ExactCoverage(screen, kWidth, kHeight, FillRule::kNonZero);
    std::vector<double> ours = Channel(Draw(kRenderStroke, builder, box, placement, words), 3);
    CheckCoverage(ours, exact, screen, 0.02, 0.2, "stroke piece");
}

// Two overlapping discs running the same way: even-odd leaves the overlap empty for vertices
// with the even-odd flag; without the flag, or without the option, the rule stays nonzero.
TEST_F(ShaderOptions, EvenOddRuleFollowsTheVertexFlag)
{
    std::vector<QuadraticBezier2> shape;
    // Both circles run the same way and overlap over 0.36 em, where the winding number is 2:
    // nonzero fills it and even-odd empties it.
    AppendCircle(0.38f, 0.5f, 0.3f, false, &shape);
    AppendCircle(0.62f, 0.5f, 0.3f, false, &shape);
    TexelBuilder builder('HLF4');
    BandedOutline outline = builder.AddOutline(shape, 2, 3);
    std::vector<Point2> box = BoxPolygon(0.08f, 0.2f, 0.92f, 0.8f);
    Placement placement = Placement::Make(90.0, 0.0, 2.3, 85.0);
    std::vector<OracleCurve> screen = ScreenCurves(builder, shape, placement);
    std::vector<double> nonzero = ExactCoverage(screen, kWidth, kHeight, FillRule::kNonZero);
    std::vector<double> evenOdd = ExactCoverage(screen, kWidth, kHeight, FillRule::kEvenOdd);
    // Three draws: option and flag give even-odd, option without flag and flag without option both
    // give nonzero. Each is checked against the matching exact image.
    std::vector<double> ours =
        Channel(Draw(kRenderEvenOdd, builder, box, placement, WordsOf(outline, kVertexEvenOdd)), 3);
    CheckCoverage(ours, evenOdd, screen, 0.02, 0.2, "even-odd");
    // The middle of the overlap is empty under even-odd.
    double cx, cy;
    placement.EmToObject(0.5, 0.5, &cx, &cy);
    // Em (0.5, 0.5) is 0.12 em from both centres, 0.18 em or about 16 px inside each circle, far
    // from any outline, so even-odd must give exactly 0 there.
    EXPECT_EQ(ours[size_t(int(cy)) * kWidth + size_t(int(cx))], 0.0);
    std::vector<double> unflagged = Channel(Draw(kRenderEvenOdd, builder, box, placement, WordsOf(outline)), 3);
    CheckCoverage(unflagged, nonzero, screen, 0.02, 0.2, "even-odd option, nonzero vertex");
    std::vector<double> plain = Channel(Draw(0, builder, box, placement, WordsOf(outline, kVertexEvenOdd)), 3);
    CheckCoverage(plain, nonzero, screen, 0.02, 0.2, "even-odd vertex, no option");
}

// Linear and radial gradients multiply the colour; t comes from the pixel's em position.
TEST_F(ShaderOptions, GradientsColourByEmPosition)
{
    std::vector<QuadraticBezier2> square;
    AppendPolygonOutline({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}, &square);
    const float color1[4] = {1.0f, 0.25f, 0.0f, 1.0f};
    const float color2[4] = {0.0f, 0.5f, 1.0f, 0.5f};
    // mode is shifted into the vertex word to pick linear (1) or radial (2); geometry holds the
    // gradient's four parameters as the builder takes them.
    struct Case
    {
        uint32_t mode;
        float geometry[4];
    };
    // Linear: t = 0.8 x + 0.1; radial about (0.4, 0.6) with radius 0.5 (f = 2).
    const Case cases[] = {{1, {0.8f, 0.0f, 0.1f, 0.0f}}, {2, {0.8f, 1.2f, 2.0f, 0.0f}}};
    for (const Case& c : cases)
    {
        // Each case builds its own texel data so that the gradient texels of one case cannot be
        // read by the other.
        TexelBuilder builder('FLT4');
        TexelLocation gradient = builder.AddGradient(c.geometry, color1, color2);
        BandedOutline outline = builder.AddOutline(square, 1, 1, &gradient);
        Placement placement = Placement::Make(64.0, 0.0, 16.0, 72.0);
        VertexWords words = WordsOf(outline, c.mode << kVertexGradientShift);
        words.color[0] = 0.5f;
        std::vector<float> pixels =
            Draw(kRenderGradient, builder, BoxPolygon(0.0f, 0.0f, 1.0f, 1.0f), placement, words);
        int checked = 0;
        // The sampled grid is 20 by 20 pixels whose centres all lie inside the unit square (em x
        // from 0.039 to 0.93, y from 0.07 to 0.96), so coverage is 1 and only the gradient varies.
        for (int j = 10; j < 70; j += 3)
        {
            for (int i = 18; i < 78; i += 3)
            {
                // The em position of the pixel centre.
                double ex = (i + 0.5 - 16.0) / 64.0;
                double ey = (72.0 - (j + 0.5)) / 64.0;
                // Linear example: pixel i = 42 has em x (42.5 - 16) / 64 = 0.414, so t = 0.431 and
                // the expected red is 0.5 * (1 - 0.431) = 0.284. Radial t is twice the distance
                // from (0.4, 0.6), clamped at 1.
                double t = c.mode == 1 ? std::clamp(0.8 * ex + 0.1, 0.0, 1.0)
                                       : std::min(std::hypot(ex * 2.0 - 0.8, ey * 2.0 - 1.2), 1.0);
                const float* p = &pixels[(size_t(j) * kWidth + size_t(i)) * 4];
                double expected[4];
                for (int k = 0; k < 4; ++k)
                    expected[k] = color1[k] + (color2[k] - color1[k]) * t;
                // The vertex colour (0.5, 1, 1, 1) multiplies rgb; alpha is coverage 1 times
                // the gradient's alpha; the interpolated em position is good to 1e-4.
                EXPECT_NEAR(p[0], 0.5 * expected[0], 2e-3) << c.mode << " " << i << "," << j;
                EXPECT_NEAR(p[1], expected[1], 2e-3) << c.mode << " " << i << "," << j;
                EXPECT_NEAR(p[2], expected[2], 2e-3) << c.mode << " " << i << "," << j;
                EXPECT_NEAR(p[3], expected[3], 2e-3) << c.mode << " " << i << "," << j;
                ++checked;
            }
        }
        EXPECT_GT(checked, 300);
    }
}

// Two colour layers composited in one pass: a square below, a disc above, both banded over the
// glyph's box so that one band transform serves them.
TEST_F(ShaderOptions, ColourLayersCompositeInOrder)
{
    std::vector<QuadraticBezier2> square;
    AppendPolygonOutline({{0.05f, 0.05f}, {0.75f, 0.05f}, {0.75f, 0.75f}, {0.05f, 0.75f}}, &square);
    std::vector<QuadraticBezier2> disc;
    AppendCircle(0.6f, 0.6f, 0.35f, false, &disc);
    const float box[4] = {0.05f, 0.05f, 0.95f, 0.95f};
    TexelBuilder builder('HLF4');
    BandedOutline lower = builder.AddOutline(square, 2, 3, nullptr, box);
    BandedOutline upper = builder.AddOutline(disc, 2, 3, nullptr, box);
    const std::array<uint8_t, 3> red = {255, 0, 0};
    const std::array<uint8_t, 3> blue = {0, 51, 255};
    // The layer table lists the two outlines in drawing order with byte colours; blue's 51 reads
    // as 0.2. Pointing bandLocation at the table makes the shader composite both layers from one
    // vertex.
    TexelLocation table = builder.AddLayerTable({lower.location, upper.location}, {red, blue});
    VertexWords words = WordsOf(lower);
    words.bandLocation = uint32_t(table[0]) | uint32_t(table[1]) << 16;
    // Starting alpha; the expected image below starts colour at 0 and adds layer coverage to
    // alpha.
    words.color[3] = 1.0f;
    Placement placement = Placement::Make(70.0, 0.15, 6.0, 72.0);
    std::vector<float> pixels =
        Draw(kRenderMulticolor, builder, BoxPolygon(box[0], box[1], box[2], box[3]), placement, words);

    std::vector<OracleCurve> lowerScreen = ScreenCurves(builder, square, placement);
    std::vector<OracleCurve> upperScreen = ScreenCurves(builder, disc, placement);
    std::vector<double> lowerExact = ExactCoverage(lowerScreen, kWidth, kHeight, FillRule::kNonZero);
    std::vector<double> upperExact = ExactCoverage(upperScreen, kWidth, kHeight, FillRule::kNonZero);
    std::vector<OracleCurve> all = lowerScreen;
    all.insert(all.end(), upperScreen.begin(), upperScreen.end());
    std::vector<bool> near = NearOutline(all, kWidth, kHeight, 1.75);
    // Each layer: colour = lerp(colour, layer colour, c), alpha = min(alpha + c, 1).
    const double colors[2][3] = {{1.0, 0.0, 0.0}, {0.0, 0.2, 1.0}};
    ErrorPool pool;
    for (int channel = 0; channel < 4; ++channel)
    {
        std::vector<double> expected(lowerExact.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            double c0 = lowerExact[i];
            double c1 = upperExact[i];
            // With starting colour 0, red after the square is 1 * c0; the disc then gives red c0 *
            // (1 - c1) and blue c1. Alpha saturates: c0 = 0.7 and c1 = 0.6 give 1.
            expected[i] = channel == 3 ? std::min(c0 + c1, 1.0)
                                       : (colors[0][channel] * c0) * (1.0 - c1) + colors[1][channel] * c1;
        }
        std::vector<double> ours = Channel(pixels, channel);
        ErrorStats far = CompareCoverage(ours, expected, Invert(near));
        // Far pixels allow 1e-6 rather than 0 because byte colours such as 51 / 255 need not round
        // to exactly 0.2.
        EXPECT_LE(far.max, 1e-6) << "channel " << channel << ": " << far.Text();
        pool.Add(ours, expected, near);
    }
    ErrorStats stats = pool.Stats();
    std::printf("colour layers: %s\n", stats.Text().c_str());
    EXPECT_LE(stats.mean, 0.02);
    EXPECT_LE(stats.max, 0.25);
}

// Coverage output multiplies rgb by coverage; inverse coverage by one minus coverage; alpha is
// coverage times the vertex alpha in both.
TEST_F(ShaderOptions, CoverageOutputs)
{
    std::vector<QuadraticBezier2> shape = RingAndTriangle();
    TexelBuilder builder('HLF4');
    BandedOutline outline = builder.AddOutline(shape, 2, 2);
    Placement placement = Placement::Make(50.0, 0.1, 10.0, 60.0);
    std::vector<Point2> box = BoxPolygon(0.05f, 0.05f, 1.4f, 0.95f);
    VertexWords words = WordsOf(outline);
    const float color[4] = {0.25f, 0.5f, 1.0f, 0.6f};
    std::copy(color, color + 4, words.color);
    std::vector<float> plain = Draw(0, builder, box, placement, words);
    std::vector<float> coverage = Draw(kRenderCoverage, builder, box, placement, words);
    std::vector<float> inverse = Draw(kRenderInverseCoverage, builder, box, placement, words);
    // The vertex colour went through bytes.
    float stored[4];
    for (int k = 0; k < 4; ++k)
        stored[k] = std::floor(color[k] * 255.0f + 0.5f) / 255.0f;
    size_t drawn = 0;
    for (size_t i = 0; i < plain.size() / 4; ++i)
    {
        // The plain draw keeps rgb and scales alpha by coverage, so dividing by the stored alpha
        // recovers the coverage a that the other two outputs use.
        float a = plain[4 * i + 3] / stored[3];
        // Pixels empty in both images lie outside the shape and say nothing about the outputs, so
        // they are skipped; over 500 drawn pixels must remain.
        if (plain[4 * i + 3] == 0.0f && coverage[4 * i + 3] == 0.0f)
            continue;
        ++drawn;
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_NEAR(plain[4 * i + k], stored[k], 1e-6);
            ASSERT_NEAR(coverage[4 * i + k], stored[k] * a, 1e-5);
            ASSERT_NEAR(inverse[4 * i + k], stored[k] * (1.0f - a), 1e-5);
        }
        // Only rgb changes between the three outputs; alpha must match the plain draw in both.
        ASSERT_NEAR(coverage[4 * i + 3], plain[4 * i + 3], 1e-6);
        ASSERT_NEAR(inverse[4 * i + 3], plain[4 * i + 3], 1e-6);
    }
    EXPECT_GT(drawn, 500u);
}

} // namespace
} // namespace Vorn
