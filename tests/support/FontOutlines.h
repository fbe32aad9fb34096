#pragma once
// FreeType's own anti-aliased rendering of an outline as the reference rasteriser.
#include "base/geometry/Bezier.h"
#include "support/GlyphScene.h"

#include <vector>

namespace Vorn::Test
{

// FreeType's anti-aliased coverage of the outline placed on a width x height screen by an affine
// placement (no perspective), row by row from the top, each pixel 0 to 1 in steps of 1/255.
std::vector<double> FreeTypeCoverage(const std::vector<QuadraticBezier2>& emCurves, const Placement& placement,
    int width, int height, bool evenOdd);

} // namespace Vorn::Test
