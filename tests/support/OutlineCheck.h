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

// Draws the em polygon with the outline's band data (uploaded from builder) through program on
// target, and computes the exact nonzero coverage of the curves as the builder stored them.
DrawnOutline DrawAndMeasure(GlTarget& target, const GlProgram& program, const TexelBuilder& builder,
    const BandedOutline& bands, const std::vector<QuadraticBezier2>& curves, const std::vector<Point2>& emPolygon,
    const Placement& placement);

} // namespace Vorn::Test
