/*
 * Turns one layer record into a placed primitive. WriteLayerVariant converts the layer's y-up
 * matrix into the shared placement, packs the band words, banding and gradient ramp, and passes
 * either the record's triangulated bounding polygon or its box to the primitive writer.
 * BuildLayerGeometry picks the instantiation for the buffer's format from geometryBuilderTable.
 * GetGeometryCounts reports the vertex and triangle numbers that the same choice of primitive
 * produces, so callers can size memory before writing.
 */
#include "renderer/geometry/LayerGeometry.h"

#include "renderer/geometry/GeometryBuilderTable.h"
#include "renderer/geometry/PrimitiveWriter.h"

namespace Vorn
{

template <typename Format>
void WriteLayerVariant(const LayerRecord* layer, const float translation[2], const Matrix2& matrix,
                       const ColorGradient* color, uint32_t drawFlags, uint32_t geometryType, GeometryBuffer* geometry)
{
    PrimitivePlacement place;
    // Columns (a, b), (c, d) of the matrix become the output rows (a, c) and (-b, -d).
    place.m[0] = matrix.m[0];
    place.m[1] = -matrix.m[1];
    place.m[2] = matrix.m[2];
    place.m[3] = -matrix.m[3];
    place.translation = Point2(translation[0], translation[1]);
    place.texcoordOrigin = Point2(0.0f, 0.0f);
    // The layer table location is used only when drawFlags has kDrawLayerTable; either pair packs
    // x into the low 16 bits and the row above it.
    const uint16_t* location = (drawFlags & kDrawLayerTable) != 0 ? layer->layerTableLocation : layer->bandLocation;
    place.bandLocation = uint32_t(location[0]) | uint32_t(location[1]) << 16;
    place.bandMaxWord = MakeBandMaxWord(layer->bandCount[0], layer->bandCount[1]) |
                        ((layer->flags & kLayerLinear) != 0 ? kVertexLinear : 0) |
                        ((layer->flags & kLayerEvenOdd) != 0 ? kVertexEvenOdd : 0) |
                        uint32_t(layer->gradientType) << kVertexGradientShift;
    // Each band offset is minus the box minimum times the scale, so the box's lower corner lands
    // at band coordinate 0: box x min 10 with scale 0.5 gives offset -5, and 10 × 0.5 - 5 = 0.
    place.banding = _mm_setr_ps(layer->bandScale[0], layer->bandScale[1], -layer->box[0] * layer->bandScale[0],
                                -layer->box[1] * layer->bandScale[1]);
    place.ramp = MakeGradientRamp(*color);

    const uint32_t n = geometryType == kGeometryPolygon ? PolygonVertexCount(layer->polygonCode) : 0;
    if (n == 0)
    {
        WriteBoxPrimitive<Format>(layer->box[0], layer->box[1], layer->box[2], layer->box[3], geometryType == kGeometryRect, 0, place, geometry, nullptr);
        return;
    }
    // Layers take every neighbour as it stands.
    PrimitiveOutline outline;
    SetPolygonOutline(outline, layer->polygonVertices, n, PolygonRow(layer->polygonCode));
    outline.skipCoincident = false;
    WritePrimitive<Format>(outline, place, geometry);
}

VORN_INSTANTIATE_WRITER(WriteLayerVariant, LayerWriterFunction);

void BuildLayerGeometry(const LayerRecord* layer, const float translation[2], const Matrix2& matrix,
                        const ColorGradient* color, uint32_t drawFlags, uint32_t geometryType, GeometryBuffer* geometry)
{
    geometryBuilderTable.layer[GeometryVariant(geometry)](layer, translation, matrix, color, drawFlags, geometryType,
                                                          geometry);
}

void GetGeometryCounts(const LayerRecord* layer, uint32_t geometryType, int32_t* vertexCount, int32_t* triangleCount)
{
    const uint32_t n = geometryType == kGeometryPolygon ? PolygonVertexCount(layer->polygonCode) : 0;
    // These counts must follow the branch WriteLayerVariant takes: a polygon of n vertices gets 3
    // (n - 2) indices, and the rectangle writes no indices.
    if (n != 0)
    {
        *vertexCount = int32_t(n);
        *triangleCount = int32_t(n - 2);
    }
    else if (geometryType == kGeometryRect)
    {
        *vertexCount = 3;
        *triangleCount = 0;
    }
    else
    {
        *vertexCount = 4;
        *triangleCount = 2;
    }
}

} // namespace Vorn
