/*
 * Checks curve lists and runs the shared steps for one list in order: curve texels, curve bounds,
 * band choice, band lists and band texels; a separate step then fills the LayerRecord. Curve
 * texels come first because they store each curve's texel location in the workspace, and the band
 * list texels refer to those locations. CalcCurveBounds and BuildBandLists also work through the
 * workspace, so one list's steps must not interleave with another's.
 */
#include "renderer/compile/LayerCompile.h"

#include "renderer/compile/BandLists.h"
#include "renderer/compile/BandTexels.h"
#include "renderer/compile/CurveTexels.h"
#include "renderer/compile/PolygonFit.h"

#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace Vorn
{

bool AreCurvesCompilable(int32_t count, const QuadraticBezier2* curves)
{
    if (count < 0 || count > kMaxWorkspaceCurves)
        return false;
    if (count == 0)
        return true;
    // The curves are 6 count floats back to back, tested four at a time: a float is infinite
    // or NaN exactly when its exponent bits are all set.
    static_assert(sizeof(QuadraticBezier2) == 6 * sizeof(float));
    const float* values = &curves[0].p0.x;
    int32_t valueCount = 6 * count;
    // _mm_cmpeq_epi32 sets a lane to all ones when that float's exponent field is all set. OR-ing
    // keeps any such lane, so one movemask at the end shows whether any value was special.
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    __m128i special = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= valueCount; i += 4)
    {
        __m128i bits = _mm_castps_si128(_mm_loadu_ps(values + i));
        special = _mm_or_si128(special, _mm_cmpeq_epi32(_mm_and_si128(bits, exponent), exponent));
    }
    bool finite = _mm_movemask_epi8(special) == 0;
    // The 0 to 3 leftover values are tested one at a time. For count 1, the six values give one
    // vector of four and two scalar tests.
    for (; i < valueCount; ++i)
        finite = finite && std::isfinite(values[i]);
    return finite;
}

bool AreCurvesStraight(int32_t count, const QuadraticBezier2* curves)
{
    for (int32_t i = 0; i < count; ++i)
        if (curves[i].p1.x != curves[i].p2.x || curves[i].p1.y != curves[i].p2.y)
            return false;
    // Reached only when no curve failed, so an empty list reports false.
    return count > 0;
}

bool CompileLayerBands(int32_t count, const QuadraticBezier2* curves,
    const TextureBuffer& curveTexture, int32_t curveCursor[2], const TextureBuffer& bandTexture,
    int32_t bandCursor[2], const int32_t* gradientLocation, int32_t maxBandCount, bool chooseBands,
    CurveWorkspace* workspace, LayerBands* bands)
{
    const int32_t curveSize[2] = {curveTexture.width, curveTexture.height};
    const int32_t bandSize[2] = {bandTexture.width, bandTexture.height};
    // Returns before bands is touched when the curve texture has no room.
    if (!WriteCurveTexels(count, curves, curveTexture.texels, curveTexture.format, curveSize, curveCursor, workspace))
        return false;
    Box2 box = CalcCurveBounds(count, curves, workspace);
    if (chooseBands)
    {
        bands->box = box;
        bands->counts = count > 0 ? ChooseBandCounts(count, box, maxBandCount, workspace) : BandCounts{1, 1};
    }
    // Uses bands->box and bands->counts in both cases, so with chooseBands false the caller's
    // values decide the banding even though this list's own bounds were just computed.
    BuildBandLists(count, bands->box, bands->counts, workspace);
    return WriteBandTexels(bands->counts, static_cast<uint16_t (*)[2]>(bandTexture.texels), bandSize,
        bandCursor, gradientLocation, bands->bandLocation, workspace);
}

void StoreTextureCursors(TextureBuffer* curveTexture, const int32_t curveCursor[2], TextureBuffer* bandTexture,
    const int32_t bandCursor[2])
{
    curveTexture->x = curveCursor[0];
    curveTexture->row = curveCursor[1];
    bandTexture->x = bandCursor[0];
    bandTexture->row = bandCursor[1];
}

void FinishLayerRecord(LayerRecord* record, const Box2& box, const BandCounts& counts,
    const int32_t bandLocation[2], uint16_t flags, uint16_t gradientType,
    const int32_t layerTableLocation[2], int32_t glyphCount, const int32_t* curveCounts,
    const QuadraticBezier2* const* curveLists, int32_t polygonVertexCount, float polygonEdgeFactor)
{
    // Zeroing first leaves every field not set below, and any padding, at zero.
    std::memset(record, 0, sizeof(LayerRecord));
    record->box[0] = box.min.x;
    record->box[1] = box.min.y;
    record->box[2] = box.max.x;
    record->box[3] = box.max.y;
    record->bandLocation[0] = uint16_t(bandLocation[0]);
    record->bandLocation[1] = uint16_t(bandLocation[1]);
    // Only the low byte of each count is kept; counts up to kMaxBandsPerAxis fit.
    record->bandCount[0] = uint16_t(counts.vertical & 0xFF);
    record->bandCount[1] = uint16_t(counts.horizontal & 0xFF);
    // Each scale comes from the stored count and the box's extent on that axis: x for vertical
    // bands and y for horizontal bands.
    record->bandScale[0] = CalcBandScale(record->bandCount[0], box.max.x - box.min.x);
    record->bandScale[1] = CalcBandScale(record->bandCount[1], box.max.y - box.min.y);
    record->flags = flags;
    record->gradientType = gradientType;
    record->layerTableLocation[0] = uint16_t(layerTableLocation[0]);
    record->layerTableLocation[1] = uint16_t(layerTableLocation[1]);
    // Six (x, y) vertices as halves, zero-initialised so any vertex that FitGlyphPolygon does not
    // write is stored as zero bits.
    Half vertices[12] = {};
    record->polygonCode = FitGlyphPolygon(
        glyphCount, curveCounts, curveLists, vertices, polygonVertexCount, polygonEdgeFactor);
    for (int32_t i = 0; i < 6; ++i)
    {
        record->polygonVertices[i][0] = vertices[2 * i].bits;
        record->polygonVertices[i][1] = vertices[2 * i + 1].bits;
    }
}

} // namespace Vorn
