#pragma once
// One outline drawn by the shader and measured against its exact coverage.
#include "support/CoverageOracle.h"
#include "support/GlHarness.h"
#include "support/GlyphScene.h"
#include "support/TexelBuilder.h"

#include <vector>

namespace Vorn::Test
{

struct DrawnOutline
{
    std::vector<double> ours;         // the drawn alpha per pixel; pixels no fragment reached read 0
    std::vector<double> exact;        // the exact area per pixel of the stored outline
    std::vector<OracleCurve> screen;  // the stored outline in screen pixels
    double worstMissed = 0.0;         // the largest exact area of a pixel that no fragment reached
};

// Draws the vertices (made for placement) with the textures through program on target and
// returns the alpha of each pixel, row 0 at the top; -1 where no fragment reached.
std::vector<double> DrawCoverage(GlTarget& target, const GlProgram& program, const GlTextureData& textures,
    const std::vector<GlyphVertex>& vertices, const std::vector<uint32_t>& indices, const Placement& placement);

// Sets the pixels that no fragment reached to 0 and returns the largest exact area among them.
double ClearMissedPixels(std::vector<double>* drawn, const std::vector<double>& exact);

// Draws the vertices (made for placement) with the textures through program on target, and
// computes the exact nonzero coverage of the stored curves (as the curve texels hold them).
DrawnOutline DrawAndMeasure(GlTarget& target, const GlProgram& program, const GlTextureData& textures,
    const std::vector<GlyphVertex>& vertices, const std::vector<uint32_t>& indices,
    const std::vector<QuadraticBezier2>& storedCurves, const Placement& placement);

// Draws the em polygon with the outline's band data (uploaded from builder) through program on
// target, and computes the exact nonzero coverage of the curves as the builder stored them.
DrawnOutline DrawAndMeasure(GlTarget& target, const GlProgram& program, const TexelBuilder& builder,
    const BandedOutline& bands, const std::vector<QuadraticBezier2>& curves, const std::vector<Point2>& emPolygon,
    const Placement& placement);

} // namespace Vorn::Test
