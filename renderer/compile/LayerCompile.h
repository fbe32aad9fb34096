#pragma once
// The compile core shared by the glyph compile operations and fill layers: curve texels, band
// lists and band texels of one curve list, and the final LayerRecord step.
#include "renderer/compile/CurveWorkspace.h"
#include "renderer/data/LayerRecord.h"
#include "renderer/compile/TextureBuffer.h"

namespace Vorn
{

// True when count lies in 0..kMaxWorkspaceCurves and every coordinate is finite.
[[nodiscard]] bool AreCurvesCompilable(int32_t count, const QuadraticBezier2* curves);

// True when the list has curves and every control point equals its end point.
bool AreCurvesStraight(int32_t count, const QuadraticBezier2* curves);

// The band box and counts of one curve list, and where its band data went.
struct LayerBands
{
    Box2 box;
    BandCounts counts;
    int32_t bandLocation[2];
};

// Writes the curve texels at curveCursor, bands the curves and writes the band texels at
// bandCursor, with the gradient location texel when gradientLocation is not null. With
// chooseBands the band box is the curves' own box and the counts are chosen for them (an empty
// list gets the box (0, 0, 0, 0) and one empty band per direction, so it draws nothing);
// otherwise the box and counts already in bands are used. The cursors advance; false when a
// texture has no room (texels may have been written). The curves must pass
// AreCurvesCompilable.
[[nodiscard]] bool CompileLayerBands(int32_t count, const QuadraticBezier2* curves,
    const TextureBuffer& curveTexture, int32_t curveCursor[2], const TextureBuffer& bandTexture,
    int32_t bandCursor[2], const int32_t* gradientLocation, int32_t maxBandCount, bool chooseBands,
    CurveWorkspace* workspace, LayerBands* bands);

// Stores the cursors (x, row) back into the two textures.
void StoreTextureCursors(TextureBuffer* curveTexture, const int32_t curveCursor[2], TextureBuffer* bandTexture,
    const int32_t bandCursor[2]);

// The common record step: every byte of the record zeroed, then the box, band location, band
// counts and scales, flags, gradient type, layer table location and the bounding polygon of
// the glyphCount curve lists.
void FinishLayerRecord(LayerRecord* record, const Box2& box, const BandCounts& counts,
    const int32_t bandLocation[2], uint16_t flags, uint16_t gradientType,
    const int32_t layerTableLocation[2], int32_t glyphCount, const int32_t* curveCounts,
    const QuadraticBezier2* const* curveLists, int32_t polygonVertexCount, float polygonEdgeFactor);

} // namespace Vorn
