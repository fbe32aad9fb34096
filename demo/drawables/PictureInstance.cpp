/*
 * Builds the polygon geometry of one album picture once, in the constructor, and draws it through
 * the shared single-slot path. The constructor counts the picture's vertices and triangles,
 * allocates that much, and writes the geometry at the origin scaled by scale. It then records slot
 * 0's counts from how far the buffer offsets moved. Draw binds the album's textures only while the
 * album is loaded.
 */
#include "demo/drawables/PictureInstance.h"

#include "demo/drawables/DrawableSetup.h"
#include "renderer/geometry/PictureGeometry.h"

namespace Vorn
{
namespace
{

// Bytes per vertex and per 16-bit index, used to turn buffer offsets into counts; for example, 680
// vertex bytes give 10 vertices.
constexpr uint32_t kVertexBytes = 68;
constexpr uint32_t kIndexBytes = 2;

} // namespace

PictureInstance::PictureInstance(AlbumResource* albumIn, uint32_t pictureIndex, float x, float y, float scale,
                                 uint32_t renderFlags)
    : album(albumIn)
{
    // The reference is taken before any early return, so the destructor's Release always has a
    // reference to match.
    album->AddReference();
    model = MakeModelMatrix(x, y);
    // This is cleared before any early return, so a picture that is not built draws zero vertices.
    drawState.vertexCount[0] = 0;
    BuildDrawablePipeline(drawState, kGeometryPolygon, renderFlags);

    const AlbumHeader* header = album->GetAlbumHeader();
    if (header == nullptr || pictureIndex >= header->pictureCount)
        return;
    int32_t vertices = 0;
    int32_t triangles = 0;
    CountPictureGeometry(header, int32_t(pictureIndex), kGeometryPolygon, &vertices, &triangles);
    // 16-bit indices with base vertex 0 name 65536 vertices; a larger picture is not drawn.
    if (triangles <= 0 || vertices <= 0 || vertices > int32_t(kMaxIndex16Vertex) + 1)
        return;
    GeometryBuffer buffer;
    if (!drawState.AllocateBuffers(uint32_t(vertices), uint32_t(triangles), &buffer))
        return;
    buffer.vertexType = 0;
    buffer.indexType = 0;
    const float position[2] = {0.0f, 0.0f};
    const float scales[2] = {scale, scale};
    BuildPictureGeometry(header, int32_t(pictureIndex), position, scales, kGeometryPolygon, &buffer);
    drawState.FinishBuffers();
    drawState.vertexCount[0] = uint32_t(buffer.vertexOffset / kVertexBytes);
    drawState.indexCount[0] = uint32_t(buffer.indexOffset / kIndexBytes);
    drawState.firstIndex[0] = 0;
}

PictureInstance::~PictureInstance()
{
    album->Release();
}

void PictureInstance::Draw(const Matrix4& matrix, bool overlay)
{
    DrawSingleSlot(drawState, model, album->loaded ? &album->textureSet : nullptr, kGeometryPolygon, matrix, overlay);
}

} // namespace Vorn
