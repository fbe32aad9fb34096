#pragma once
// Album layer geometry: one LayerRecord placed by a 2x2 matrix and a translation, drawn as a
// quad, its bounding polygon or a rectangle primitive.
#include "base/math/Matrix2.h"
#include "renderer/format/FormatState.h"
#include "renderer/geometry/GeometryBuffer.h"
#include "renderer/data/LayerRecord.h"

#include <cstdint>

namespace Vorn
{

// drawFlags: draw with the record's layer table location instead of its band location.
constexpr uint32_t kDrawLayerTable = 0x1;

// Writes the layer through the variant of geometryBuilderTable.layer chosen by the buffer.
// matrix maps layer units into a y-up placement space (stored by columns); output y is
// flipped, so a layer point e goes to (a e.x + c e.y, -(b e.x + d e.y)) + translation for
// columns (a, b), (c, d). geometryType 'POLY' draws the record's polygon when it has a
// drawable one (PolygonVertexCount), 'RECT' three corners, any other type the quad.
// geometry must not be null; with 16-bit indices past vertex 65535 it is marked overflowed.
void BuildLayerGeometry(const LayerRecord* layer, const float translation[2], const Matrix2& matrix,
                        const ColorGradient* color, uint32_t drawFlags, uint32_t geometryType,
                        GeometryBuffer* geometry);

// The vertices and triangles BuildLayerGeometry writes for the geometry type: a drawable
// polygon under 'POLY': n and n - 2; 'RECT': 3 and 0; any other type the quad, 4 and 2.
void GetGeometryCounts(const LayerRecord* layer, uint32_t geometryType, int32_t* vertexCount, int32_t* triangleCount);

} // namespace Vorn
