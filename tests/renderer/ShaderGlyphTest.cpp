// Real glyphs from Debian fonts drawn by the shader on Mesa's software rasteriser, compared per
// pixel with the exact area and with FreeType's anti-aliased rendering of the same outline.
#include "renderer/RenderFlags.h"
#include "support/CoverageOracle.h"
#include "support/CoverageStats.h"
#include "support/FontOutlines.h"
#include "support/GlHarness.h"
#include "support/GlyphScene.h"
#include "support/OutlineCheck.h"
#include "support/TexelBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Vorn
{
namespace
{

using namespace Test;

const char* const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
};

// Characters with tight counters, thin serifs, sharp joins and many curves.
const char kCharacters[] = "ag&@QRSe%8WMBfx";

struct View
{
    double pixelsPerEm;
    double angle;
    double offsetX, offsetY; // fraction of a pixel
    bool perspective;
};

const View kViews[] = {
    {8.0, 0.0, 0.25, 0.5, false},
    {11.0, 0.0, 0.6, 0.1, false},
    {16.0, 0.0, 0.0, 0.0, false},
    {24.0, 0.0, 0.33, 0.71, false},
    {24.0, 0.45, 0.12, 0.4, false},
    {48.0, -0.2, 0.5, 0.5, false},
    {100.0, 0.0, 0.77, 0.23, false},
    {120.0, 0.3, 0.4, 0.9, true},
    {300.0, 0.0, 0.1, 0.6, false},
};

struct GlyphErrors
{
    ErrorPool ours;
    ErrorPool freeType;
    size_t lost = 0;
    size_t farMisses = 0;
};

class ShaderGlyphs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_NE(SharedGlContext(&error), nullptr) << error;
        int32_t vertexIndex = 0;
        int32_t pixelIndex = 0;
        GetShaderIndices(0, &vertexIndex, &pixelIndex);
        std::string log;
        ASSERT_TRUE(BuildGlProgram(pixelIndex, "", &program, &log)) << log;
    }

    void TearDown() override { DestroyGlProgram(&program); }

    // Draws one glyph in one view and adds its per-pixel errors.
    void DrawGlyph(const std::vector<QuadraticBezier2>& outline, const View& view, GlyphErrors* errors)
    {
        TexelBuilder builder('HLF4');
        BandedOutline bands = builder.AddOutline(outline, 4, 4);
        float box[4] = {1e30f, 1e30f, -1e30f, -1e30f};
        for (const QuadraticBezier2& curve : outline)
        {
            for (const Point2& p : {curve.p0, curve.p1, curve.p2})
            {
                box[0] = std::min(box[0], p.x);
                box[1] = std::min(box[1], p.y);
                box[2] = std::max(box[2], p.x);
                box[3] = std::max(box[3], p.y);
            }
        }
        // A screen a little larger than the rotated em box, the glyph's box centred in it.
        double extent = view.pixelsPerEm * 1.6 + 8.0;
        int32_t size = int32_t(std::ceil(extent));
        double cx = 0.5 * (box[0] + box[2]);
        double cy = 0.5 * (box[1] + box[3]);
        Placement placement = Placement::Make(view.pixelsPerEm, view.angle, 0.0, 0.0);
        double sx, sy;
        placement.EmToObject(cx, cy, &sx, &sy);
        placement.translation[0] = std::floor(size * 0.5 - sx) + view.offsetX;
        placement.translation[1] = std::floor(size * 0.5 - sy) + view.offsetY;
        if (view.perspective)
        {
            // The page leans back about the screen centre c: w = 1 + k (y - c.y), so the top
            // shrinks and the bottom grows by 30 percent.
            double k = 0.6 / size;
            double c = 0.5 * size;
            const double h[9] = {1.0, c * k, -c * c * k, 0.0, 1.0 + c * k, -c * c * k, 0.0, k, 1.0 - k * c};
            std::copy(h, h + 9, placement.homography);
        }
        GlTarget target;
        std::string error;
        ASSERT_TRUE(target.Create(size, size, &error)) << error;
        DrawnOutline drawn = DrawAndMeasure(target, program, builder, bands, outline,
            BoxPolygon(box[0], box[1], box[2], box[3]), placement);
        // See the hand-made outline test: slanted edges may miss a pixel corner. Under
        // perspective the half-pixel push of a corner along its object-space miter moves the far
        // edges by less than half a pixel; 0.06 is what the measured view needs.
        double allowed = view.perspective ? 0.06 : view.angle == 0.0 ? 1e-4 : 0.0429;
        errors->lost += drawn.worstMissed > allowed;
        const std::vector<double>& ours = drawn.ours;
        const std::vector<double>& exact = drawn.exact;
        const std::vector<OracleCurve>& screen = drawn.screen;
        // More than a pixel from the outline (a pixel's centre 1.75 px away) the coverage is
        // exactly 0 or 1 and agrees with the exact area. Under perspective the output alpha is
        // coverage times the vertex alpha, whose perspective-correct interpolation of a constant
        // 1 may round to 1 - 2^-24.
        std::vector<bool> near = NearOutline(screen, size, size, 1.75);
        double slack = view.perspective ? 1e-7 : 0.0;
        for (size_t i = 0; i < near.size(); ++i)
        {
            bool zeroOrOne = std::fabs(ours[i]) <= slack || std::fabs(ours[i] - 1.0) <= slack;
            if (!near[i] && (!zeroOrOne || std::fabs(ours[i] - exact[i]) > slack + 1e-9))
                ++errors->farMisses;
        }
        errors->ours.Add(ours, exact, near);
        if (!view.perspective)
        {
            std::vector<QuadraticBezier2> stored;
            for (const QuadraticBezier2& curve : outline)
                stored.push_back(builder.Stored(curve));
            std::vector<double> reference = FreeTypeCoverage(stored, placement, size, size, false);
            errors->freeType.Add(reference, exact, near);
        }
    }

    GlProgram program;
};

TEST_F(ShaderGlyphs, RealGlyphsMatchExactCoverage)
{
    GlyphErrors total;
    for (const char* path : kFonts)
    {
        FontFace face;
        ASSERT_TRUE(face.Open(path)) << path;
        for (const View& view : kViews)
        {
            GlyphErrors errors;
            for (const char* c = kCharacters; *c; ++c)
            {
                std::vector<QuadraticBezier2> outline = face.Outline(uint32_t(*c));
                ASSERT_FALSE(outline.empty()) << *c;
                DrawGlyph(outline, view, &errors);
            }
            ErrorStats ours = errors.ours.Stats();
            ErrorStats freeType = errors.freeType.Stats();
            std::printf("%-16s %5.0f px/em %s%s\n  ours     %s\n  FreeType %s\n", std::strrchr(path, '/') + 1,
                view.pixelsPerEm, view.angle != 0.0 ? "rotated " : "", view.perspective ? "perspective" : "",
                ours.Text().c_str(), freeType.Text().c_str());
            EXPECT_EQ(errors.farMisses, 0u) << path << " " << view.pixelsPerEm;
            EXPECT_EQ(errors.lost, 0u) << path << " " << view.pixelsPerEm;
            // Measured: per view a mean of at most 0.027 (rotated small text) and a max of 0.35.
            EXPECT_LE(ours.mean, 0.03) << path << " " << view.pixelsPerEm;
            EXPECT_LE(ours.max, 0.4) << path << " " << view.pixelsPerEm;
            total.ours.Add(errors.ours);
            total.freeType.Add(errors.freeType);
        }
    }
    ErrorStats ours = total.ours.Stats();
    ErrorStats freeType = total.freeType.Stats();
    std::printf("all glyphs, all views\n  ours     %s\n  FreeType %s (flat views)\n", ours.Text().c_str(),
        freeType.Text().c_str());
    // Measured: mean 0.0095, 99th percentile 0.095, max 0.353 over 282,000 pixels near edges.
    EXPECT_LE(ours.mean, 0.011);
    EXPECT_LE(ours.p99, 0.11);
    EXPECT_LE(ours.max, 0.4);
}

} // namespace
} // namespace Vorn
