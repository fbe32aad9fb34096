/*
 * Renders one outline through the shader into a float target and pairs the drawn alpha with exact
 * area coverage of the same curves mapped to screen pixels. DrawCoverage clears to -1 so untouched
 * pixels stay visible. ClearMissedPixels then folds those pixels to 0 and records the largest
 * exact area they should have had. The builder-based DrawAndMeasure builds the vertices and stored
 * curves, then hands off to the texture-based one.
 */
#include "support/OutlineCheck.h"

#include "support/CoverageStats.h"

#include <algorithm>

namespace Vorn::Test
{

std::vector<double> DrawCoverage(GlTarget& target, const GlProgram& program, const GlTextureData& textures,
    const std::vector<GlyphVertex>& vertices, const std::vector<uint32_t>& indices, const Placement& placement)
{
    // Textures are uploaded on every call, so successive outlines on one target never draw with
    // stale texels.
    target.Upload(textures);
    float matrix[16];
    ViewMatrix(placement, target.Width(), target.Height(), matrix);
    // A negative clear marks the pixels that no fragment reaches.
    target.Clear(-1.0f);
    target.Draw(program, matrix, vertices, indices, GlTarget::Blend::kReplace);
    return Channel(target.ReadPixels(), 3);
}

double ClearMissedPixels(std::vector<double>* drawn, const std::vector<double>& exact)
{
    double worst = 0.0;
    for (size_t i = 0; i < drawn->size(); ++i)
    {
        // A pixel still below zero was never written by a fragment. Its exact area shows how much
        // outline the polygon failed to cover: an exact 0.3 under a missed pixel returns 0.3.
        // exact must have at least as many entries as drawn.
        if ((*drawn)[i] < 0.0)
        {
            worst = std::max(worst, exact[i]);
            (*drawn)[i] = 0.0;
        }
    }
    return worst;
}

DrawnOutline DrawAndMeasure(GlTarget& target, const GlProgram& program, const GlTextureData& textures,
    const std::vector<GlyphVertex>& vertices, const std::vector<uint32_t>& indices,
    const std::vector<QuadraticBezier2>& storedCurves, const Placement& placement)
{
    DrawnOutline drawn;
    drawn.ours = DrawCoverage(target, program, textures, vertices, indices, placement);
    // The oracle uses the curves as stored, so rounding made when storing them is not counted
    // against the shader.
    AppendScreenCurves(storedCurves, placement, &drawn.screen);
    drawn.exact = ExactCoverage(drawn.screen, target.Width(), target.Height(), FillRule::kNonZero);
    drawn.worstMissed = ClearMissedPixels(&drawn.ours, drawn.exact);
    return drawn;
}

DrawnOutline DrawAndMeasure(GlTarget& target, const GlProgram& program, const TexelBuilder& builder,
    const BandedOutline& bands, const std::vector<QuadraticBezier2>& curves, const std::vector<Point2>& emPolygon,
    const Placement& placement)
{
    std::vector<GlyphVertex> vertices;
    std::vector<uint32_t> indices;
    // The same placement feeds the vertices here and the screen curves in the overload called
    // below, keeping drawn and exact coverage in one pixel grid.
    AppendPolygon(emPolygon, placement, WordsOf(bands), &vertices, &indices);
    std::vector<QuadraticBezier2> stored;
    for (const QuadraticBezier2& curve : curves)
        stored.push_back(builder.Stored(curve));
    return DrawAndMeasure(target, program, builder.Textures(), vertices, indices, stored, placement);
}

} // namespace Vorn::Test
