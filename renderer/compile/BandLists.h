#pragma once
// Curve bounds and band lists: which curves the pixel shader walks in each horizontal band
// (a slice of the band box's y range) and each vertical band (a slice of its x range).
// Call order for one job: CalcCurveBounds, ChooseBandCounts, BuildBandLists, then
// WriteBandTexels (BandTexels.h) with the same box. The workspace is resolved (not null).
#include "renderer/compile/CurveWorkspace.h"

namespace Vorn
{

// Fills tightBounds and hullBounds of curves 0..count-1 and returns the union of their tight
// bounds; count <= 0 returns (0, 0, 0, 0) and writes nothing. count <= kMaxWorkspaceCurves.
Box2 CalcCurveBounds(int32_t count, const QuadraticBezier2* curves, CurveWorkspace* workspace);

// Band counts with the lowest largest band load, each direction chosen on its own from the
// candidates 1-8, 10, 12, 14, 16, 20, 24, 28, 32 up to min(maxBandCount, 32); the smallest count
// wins ties. (0, 0) for count <= 0; (1, 1) when maxBandCount < 1.
BandCounts ChooseBandCounts(
    int32_t count, const Box2& box, int32_t maxBandCount, const CurveWorkspace* workspace);

// Writes the band lists of curves 0..count-1 over the box: all horizontal bands, then all
// vertical bands, each list in increasing curve index; an empty band has count 0 and offset 0.
// counts.vertical and counts.horizontal are at most kMaxBandsPerAxis.
void BuildBandLists(
    int32_t count, const Box2& box, const BandCounts& counts, CurveWorkspace* workspace);

} // namespace Vorn
