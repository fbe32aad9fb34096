#pragma once
// Picture geometry: the fill layers and stroke meshes of one album picture, placed at an
// output position and scale (picture y up, output y down).
#include "renderer/data/AlbumRecords.h"
#include "renderer/geometry/GeometryBuffer.h"

#include <cstdint>

namespace Vorn
{

// The album's tables, reached through the header's offsets.
inline const uint8_t* AlbumBytes(const AlbumHeader* album, int32_t offset)
{
    return reinterpret_cast<const uint8_t*>(album) + offset;
}

inline const PictureRecord* GetPictureRecord(const AlbumHeader* album, int32_t pictureIndex)
{
    return reinterpret_cast<const PictureRecord*>(AlbumBytes(album, album->pictureTableOffset)) + pictureIndex;
}

// Writes picture pictureIndex (below the album's picture count) through the variant of
// geometryBuilderTable.picture chosen by the buffer: each entry in stored order, fill layers
// by the layer writer with geometryType, meshes transformed whatever the type. A picture
// point q goes to (px + sx q.x, py - sy q.y). With 16-bit indices, a picture whose vertices
// would pass vertex 65535 marks the buffer overflowed and writes nothing. geometry not null.
void BuildPictureGeometry(const AlbumHeader* album, int32_t pictureIndex, const float picturePosition[2],
                          const float pictureScale[2], uint32_t geometryType, GeometryBuffer* geometry);

// The vertices and triangles BuildPictureGeometry writes: the layer counts of every fill
// entry (GetGeometryCounts) plus the stored counts of every mesh. Both are overwritten.
void CountPictureGeometry(const AlbumHeader* album, int32_t pictureIndex, uint32_t geometryType,
                          int32_t* vertexCount, int32_t* triangleCount);

} // namespace Vorn
