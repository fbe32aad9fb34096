/*
 * Writes one album picture by walking its entry list. A non-negative entry index names a layer
 * record drawn by the layer writer; a negative one selects a stored stroke mesh that WriteMesh
 * copies vertex by vertex. The layer, mesh vertex and triangle tables are reached by offsets from
 * the album header, while the entry tables use offsets from the picture record itself.
 * WritePictureVariant sums the picture's counts with CountPictureGeometry, checks them once
 * against the index width, then places every entry by the picture's position and scale. Both
 * writers advance the buffer's offsets and base vertex, so entries land one after another.
 */
#include "renderer/geometry/PictureGeometry.h"

#include "base/color/ColorConversions.h"
#include "renderer/geometry/GeometryBuilderTable.h"
#include "renderer/geometry/LayerGeometry.h"
#include "renderer/geometry/PrimitiveWriter.h"

#include <type_traits>

namespace Vorn
{
namespace
{

const LayerRecord* GetLayerRecord(const AlbumHeader* album, int32_t index)
{
    return reinterpret_cast<const LayerRecord*>(AlbumBytes(album, album->layerTableOffset)) + index;
}

const LayerEntry* GetLayerEntries(const PictureRecord* picture)
{
    return reinterpret_cast<const LayerEntry*>(reinterpret_cast<const uint8_t*>(picture) + picture->entryOffset);
}

const MeshEntry* GetMeshEntry(const PictureRecord* picture, int32_t entryIndex)
{
    // Mesh entries are addressed by the complement of the negative entry index: -1 selects mesh
    // entry 0, -2 entry 1.
    return reinterpret_cast<const MeshEntry*>(reinterpret_cast<const uint8_t*>(picture) + picture->meshEntryOffset) +
           ~entryIndex;
}

// Copies one stroke mesh, placed by the output matrix m (by columns) and translation t.
template <typename Format>
void WriteMesh(const AlbumHeader* album, const MeshEntry& mesh, const float m[4], const Point2& t,
               GeometryBuffer* geometry)
{
    const MeshVertex* vertices = reinterpret_cast<const MeshVertex*>(AlbumBytes(album, album->meshVertexOffset)) + mesh.firstVertex;
    const MeshTriangle* triangles = reinterpret_cast<const MeshTriangle*>(AlbumBytes(album, album->triangleOffset)) + mesh.firstTriangle;
    const float r = 1.0f / (m[0] * m[3] - m[2] * m[1]);
    // The same jacobian that WritePrimitive stores, the output matrix's inverse by rows (adjugate
    // over determinant), here further scaled per vertex by jacobianScale.
    const float inverse[4] = {m[3] * r, -m[2] * r, -m[1] * r, m[0] * r}; // by rows

    typename Format::Vertex v;
    v.banding[0] = v.banding[1] = v.banding[2] = v.banding[3] = 0.0f;
    const size_t vertexSize = sizeof(typename Format::Vertex);
    for (int32_t k = 0; k < mesh.vertexCount; ++k)
    {
        const MeshVertex& source = vertices[k];
        const Point2 p = MapPoint(m, Point2(source.position[0], source.position[1]), t);
        // The mapped dilation keeps the length of the stored one.
        const Vector2 d(source.dilation[0], source.dilation[1]);
        const Vector2 w = MapVector(m, d);
        // Example: stored dilation (0, 2) under m = (3, 0, 0, -3) maps to (0, -6), and the factor
        // 2 / 6 brings it back to (0, -2).
        const Vector2 dilation = w * (InvSqrt(SquaredMag(w)) * Sqrt(SquaredMag(d)));
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.dilation[0] = dilation.x;
        v.dilation[1] = dilation.y;
        v.texcoord[0] = source.texcoord[0];
        v.texcoord[1] = source.texcoord[1];
        v.bandLocation = source.bandLocation;
        v.bandMaxWord = source.bandMaxWord;
        for (int c = 0; c < 4; ++c)
        {
            v.jacobian[c] = inverse[c] * source.jacobianScale;
            // Linear colour bytes: copied as they are, or as byte / 255.
            if constexpr (std::is_same_v<typename Format::Vertex, GlyphVertex>)
                v.color[c] = source.color[c];
            else
                v.color[c] = float(source.color[c]) / 255.0f;
        }
        // With null vertex memory the vertex offset below still advances, so the call can measure
        // the mesh without storing it.
        if (geometry->vertexData)
            StoreVertexAt(geometry, geometry->vertexOffset + k * vertexSize, v);
    }
    geometry->vertexOffset += size_t(mesh.vertexCount) * vertexSize;

    // Stored vertex numbers count from the album's first mesh vertex modulo 65536; the second
    // and third index of each triangle are exchanged.
    const size_t indexSize = sizeof(typename Format::Index);
    const uint32_t base = geometry->baseVertex;
    const uint32_t first = uint32_t(mesh.firstVertex);
    if (geometry->indexData)
    {
        size_t offset = geometry->indexOffset;
        for (int32_t k = 0; k < mesh.triangleCount; ++k)
        {
            const MeshTriangle& triangle = triangles[k];
            static constexpr int kOrder[3] = {0, 2, 1};
            for (int j : kOrder)
            {
                // Example: with first mesh vertex 70000, a stored number 4466 gives (4466 - 70000)
                // & 0xFFFF = 2, the mesh's third vertex, which is then offset by the buffer's base
                // vertex.
                StoreIndexAt<Format>(geometry, offset, ((uint32_t(triangle.vertex[j]) - first) & 0xFFFF) + base);
                offset += indexSize;
            }
        }
    }
    // Advanced even without index memory; baseVertex then moves past this mesh, so the next
    // entry's indices start after its vertices.
    geometry->indexOffset += size_t(mesh.triangleCount) * 3 * indexSize;
    geometry->baseVertex = base + uint32_t(mesh.vertexCount);
}

} // namespace

template <typename Format>
void WritePictureVariant(const AlbumHeader* album, int32_t pictureIndex, const float picturePosition[2],
                         const float pictureScale[2], uint32_t geometryType, GeometryBuffer* geometry)
{
    const PictureRecord* picture = GetPictureRecord(album, pictureIndex);
    if (picture->entryCount <= 0)
        return;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    CountPictureGeometry(album, pictureIndex, geometryType, &vertexCount, &triangleCount);
    // Checked once for the whole picture: baseVertex then grows by no more than the counted
    // vertices, so the per-primitive checks in the layer writer cannot fail partway, and WriteMesh
    // needs no check of its own. With no triangles, no index is written.
    if (triangleCount > 0 && !IndicesFit<Format>(geometry, uint32_t(vertexCount)))
        return;

    const float sx = pictureScale[0];
    const float sy = pictureScale[1];
    const LayerEntry* entries = GetLayerEntries(picture);
    for (int32_t e = 0; e < picture->entryCount; ++e)
    {
        const LayerEntry& entry = entries[e];
        const float* mm = entry.matrix;
        // Entry translations are in picture units with y up, so they are scaled and subtracted on
        // y to fit the y-down output.
        const float t[2] = {picturePosition[0] + sx * entry.translation[0], picturePosition[1] - sy * entry.translation[1]};
        if (entry.index >= 0)
        {
            // Placement rows (sx m0, sx m2) and (sy m1, sy m3); the layer writer flips y.
            const Matrix2 placement(sx * mm[0], sx * mm[2], sy * mm[1], sy * mm[3]);
            ColorGradient color = {};
            // The entry colour is packed sRGB and is unpacked to the linear floats the vertex
            // colour expects; the gradient's other fields stay zero.
            const ColorRgba linear = UnpackColorRgba8Srgb(entry.color);
            color.color[0] = linear.red;
            color.color[1] = linear.green;
            color.color[2] = linear.blue;
            color.color[3] = linear.alpha;
            WriteLayerVariant<Format>(GetLayerRecord(album, entry.index), t, placement, &color, 0, geometryType,
                                      geometry);
        }
        else
        {
            // The output matrix of the same placement: rows (sx m0, sx m2) and (-sy m1, -sy m3).
            const float m[4] = {sx * mm[0], -sy * mm[1], sx * mm[2], -sy * mm[3]};
            WriteMesh<Format>(album, *GetMeshEntry(picture, entry.index), m, Point2(t[0], t[1]), geometry);
        }
    }
}

VORN_INSTANTIATE_WRITER(WritePictureVariant, PictureWriterFunction);

void BuildPictureGeometry(const AlbumHeader* album, int32_t pictureIndex, const float picturePosition[2],
                          const float pictureScale[2], uint32_t geometryType, GeometryBuffer* geometry)
{
    geometryBuilderTable.picture[GeometryVariant(geometry)](album, pictureIndex, picturePosition, pictureScale,
                                                            geometryType, geometry);
}

void CountPictureGeometry(const AlbumHeader* album, int32_t pictureIndex, uint32_t geometryType,
                          int32_t* vertexCount, int32_t* triangleCount)
{
    *vertexCount = 0;
    *triangleCount = 0;
    const PictureRecord* picture = GetPictureRecord(album, pictureIndex);
    const LayerEntry* entries = GetLayerEntries(picture);
    // Each entry is counted by the same sign rule the writer uses, so the totals match what
    // WritePictureVariant writes for this geometryType.
    for (int32_t e = 0; e < picture->entryCount; ++e)
    {
        int32_t vertices = 0;
        int32_t triangles = 0;
        if (entries[e].index >= 0)
        {
            GetGeometryCounts(GetLayerRecord(album, entries[e].index), geometryType, &vertices, &triangles);
        }
        else
        {
            const MeshEntry* mesh = GetMeshEntry(picture, entries[e].index);
            vertices = mesh->vertexCount;
            triangles = mesh->triangleCount;
        }
        *vertexCount += vertices;
        *triangleCount += triangles;
    }
}

} // namespace Vorn
