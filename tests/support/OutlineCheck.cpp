#include "support/OutlineCheck.h"

#include "support/CoverageStats.h"

#include <algorithm>

namespace Vorn::Test
{

DrawnOutline DrawAndMeasure(GlTarget& target, const GlProgram& program, const TexelBuilder& builder,
    const BandedOutline& bands, const std::vector<QuadraticBezier2>& curves, const std::vector<Point2>& emPolygon,
    const Placement& placement)
{
    target.Upload(builder.Textures());
    std::vector<GlyphVertex> vertices;
    std::vector<uint32_t> indices;
    AppendPolygon(emPolygon, placement, WordsOf(bands), &vertices, &indices);
    float matrix[16];
    ViewMatrix(placement, target.Width(), target.Height(), matrix);
    // A negative clear marks the pixels that no fragment reaches.
    target.Clear(-1.0f);
    target.Draw(program, matrix, vertices, indices, GlTarget::Blend::kReplace);

    DrawnOutline drawn;
    drawn.ours = Channel(target.ReadPixels(), 3);
    std::vector<QuadraticBezier2> stored;
    for (const QuadraticBezier2& curve : curves)
        stored.push_back(builder.Stored(curve));
    AppendScreenCurves(stored, placement, &drawn.screen);
    drawn.exact = ExactCoverage(drawn.screen, target.Width(), target.Height(), FillRule::kNonZero);
    for (size_t i = 0; i < drawn.ours.size(); ++i)
    {
        if (drawn.ours[i] < 0.0)
        {
            drawn.worstMissed = std::max(drawn.worstMissed, drawn.exact[i]);
            drawn.ours[i] = 0.0;
        }
    }
    return drawn;
}

} // namespace Vorn::Test
