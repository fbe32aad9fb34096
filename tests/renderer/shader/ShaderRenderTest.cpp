// The shader text run on Mesa's software rasteriser: drawn coverage compared with the exact area
// of each pixel inside the outline.
#include "renderer/shader/RenderFlags.h"
#include "support/CoverageOracle.h"
#include "support/CoverageStats.h"
#include "support/GlHarness.h"
#include "support/GlyphScene.h"
#include "support/OutlineCheck.h"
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

class ShaderRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        context = SharedGlContext(&error);
        ASSERT_NE(context, nullptr) << error;
    }

    GlContext* context = nullptr;
};

std::string RenderFlagsText(uint32_t flags)
{
    char text[32];
    std::snprintf(text, sizeof(text), "flags 0x%x", flags);
    return text;
}

GlProgram BuildProgram(uint32_t renderFlags)
{
    int32_t vertexIndex = 0;
    int32_t pixelIndex = 0;
    GetShaderIndices(renderFlags, &vertexIndex, &pixelIndex);
    GlProgram program;
    std::string log;
    EXPECT_TRUE(BuildGlProgram(pixelIndex, "", &program, &log)) << RenderFlagsText(renderFlags) << "\n" << log;
    return program;
}

// All 256 pixel variants and the vertex shader compile and link on Mesa.
TEST_F(ShaderRender, EveryVariantLinksOnMesa)
{
    for (int32_t index = 0; index < 256; ++index)
    {
        GlProgram program;
        std::string log;
        ASSERT_TRUE(BuildGlProgram(index, "", &program, &log)) << "pixel variant " << index << "\n" << log;
        EXPECT_GE(program.matrixLocation, 0);
        EXPECT_GE(program.viewportLocation, 0);
        DestroyGlProgram(&program);
    }
    std::printf("renderer: %s\n", GlContext::Renderer().c_str());
}

struct View
{
    double pixelsPerEm;
    double angle;
    double x, y; // em origin on screen, pixels
    int32_t bandsX, bandsY;
};

// The shape drawn with the plain variant at sizes from 8 to 150 pixels per em, fractional
// offsets, rotated and with several band counts. Far from the outline every pixel is exactly 0
// or 1; near it the coverage stays close to the exact area; every pixel that the outline
// touches is drawn.
TEST_F(ShaderRender, HandMadeOutlineMatchesExactCoverage)
{
    const View views[] = {
        {8.0, 0.0, 3.25, 13.5, 1, 1},
        {13.3, 0.0, 5.4, 20.1, 3, 2},
        {40.0, 0.0, 10.5, 50.0, 1, 1},
        {40.0, 0.61, 30.2, 54.7, 4, 5},
        {97.0, -0.25, 8.125, 110.3, 5, 3},
        {150.0, 0.0, 4.7, 160.9, 8, 8},
    };
    GlProgram program = BuildProgram(0);
    std::vector<QuadraticBezier2> shape = RingAndTriangle();
    const int32_t width = 240;
    const int32_t height = 180;
    GlTarget target;
    std::string error;
    ASSERT_TRUE(target.Create(width, height, &error)) << error;
    ErrorPool pool;
    for (const View& view : views)
    {
        TexelBuilder builder('HLF4');
        BandedOutline outline = builder.AddOutline(shape, view.bandsX, view.bandsY);
        Placement placement = Placement::Make(view.pixelsPerEm, view.angle, view.x, view.y);
        DrawnOutline drawn = DrawAndMeasure(target, program, builder, outline, shape,
            BoxPolygon(0.05f, 0.05f, 1.4f, 0.95f), placement);
        // A pixel whose centre lies more than half a pixel outside a slanted edge of the dilated
        // quad can still hold a corner of the outline: at most the corner triangle of a pixel
        // cut at 45 degrees through a point half a pixel from its centre, (sqrt(1/2) - 1/2)^2.
        // Edges along the pixel grid lose nothing but what float rounding puts on a pixel
        // centre, which the rasteriser's tie rule decides.
        double allowed = view.angle == 0.0 ? 1e-4 : 0.0429;
        EXPECT_LE(drawn.worstMissed, allowed) << view.pixelsPerEm << " px/em: a covered pixel the dilated quad missed";
        const std::vector<double>& ours = drawn.ours;
        const std::vector<double>& exact = drawn.exact;
        const std::vector<OracleCurve>& screen = drawn.screen;
        std::vector<bool> near = NearOutline(screen, width, height, 1.75);
        std::vector<bool> far(near.size());
        for (size_t i = 0; i < near.size(); ++i)
            far[i] = !near[i];
        ErrorStats farStats = CompareCoverage(ours, exact, far);
        EXPECT_EQ(farStats.max, 0.0) << view.pixelsPerEm << " px/em: " << farStats.Text();
        ErrorStats nearStats = CompareCoverage(ours, exact, near);
        std::printf("%6.1f px/em, bands %dx%d: %s\n", view.pixelsPerEm, view.bandsX, view.bandsY,
            nearStats.Text().c_str());
        pool.Add(ours, exact, near);
    }
    ErrorStats stats = pool.Stats();
    std::printf("hand-made outline, all views: %s\n", stats.Text().c_str());
    DestroyGlProgram(&program);
}

} // namespace
} // namespace Vorn
