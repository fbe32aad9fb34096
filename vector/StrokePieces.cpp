/*
 * Writes one stroke piece into the output: its outline as curve texels in the current texture row,
 * and its vertices and indices into the geometry buffer. EmitStrokePiece first reserves space by
 * moving the texture and geometry cursors, so counting and writing runs advance alike. Only then
 * does it fill the vertices, the indices (shifted by the piece's base vertex) and, through
 * StoreStrokeTexels, the texels. Texels and vertex texcoords use the same glyph-space mapping, so
 * the outline and the vertices line up.
 */
#include "vector/StrokePieces.h"

#include "base/math/Half.h"
#include "renderer/geometry/GlyphVertex.h"
#include "renderer/geometry/PrimitiveWriter.h"

#include <cstring>

namespace Vorn
{

template <bool kFloatTexels>
void StoreStrokeTexels(void* texels, size_t firstTexel, const StrokePieceShape& shape, const StrokeSpace& space)
{
    // One texel per curve plus a closing one: 4 curves give 5 texels, texels 0 to 3 holding
    // outline points 0 to 7 and texel 4 holding outline[8].
    const int32_t texelCount = shape.curveCount + 1;
    for (int32_t i = 0; i < texelCount; ++i)
    {
        const Point2& a = shape.outline[2 * i];
        float values[4] = {a.x * space.scale + space.offset[0], a.y * space.scale + space.offset[1], 0.0f, 0.0f};
        // The closing texel keeps zeros in its second point pair.
        if (i + 1 < texelCount)
        {
            const Point2& b = shape.outline[2 * i + 1];
            values[2] = b.x * space.scale + space.offset[0];
            values[3] = b.y * space.scale + space.offset[1];
        }
        if constexpr (kFloatTexels)
        {
            std::memcpy(static_cast<float*>(texels) + 4 * (firstTexel + i), values, sizeof values);
        }
        else
        {
            // Half texels take 8 bytes each, four halves per texel.
            Half* halves = static_cast<Half*>(texels) + 4 * (firstTexel + i);
            for (int k = 0; k < 4; ++k)
                FloatToHalf(halves[k], values[k]);
        }
    }
}

template void StoreStrokeTexels<false>(void*, size_t, const StrokePieceShape&, const StrokeSpace&);
template void StoreStrokeTexels<true>(void*, size_t, const StrokePieceShape&, const StrokeSpace&);

template <typename Format>
void EmitStrokePiece(const StrokePieceShape& shape, const StrokeSpace& space, const float color[4],
    GeometryBuffer* geometry, TextureBuffer* curveTexture, bool write)
{
    constexpr int kTexelBytes = Format::floatTexels ? 16 : 8;
    const int32_t texelCount = shape.curveCount + 1;
    TextureBuffer& texture = *curveTexture;
    // A piece never spans two rows: with width 16, x 13 and 5 texels, 18 > 16, so the piece starts
    // the next row at x 0.
    if (texture.x + texelCount > texture.width)
    {
        const int32_t cursor[2] = {texture.x, texture.row};
        if (texture.texels && texture.row >= 0 && texture.row < texture.height)
            FinishTextureRow<kTexelBytes>(texture.texels, texture.width, cursor);
        texture.row += 1;
        texture.x = 0;
    }
    const int32_t x = texture.x;
    const int32_t row = texture.row;
    texture.x += texelCount;

    // The offsets before advancing are where this piece is written.
    const uint32_t base = geometry->baseVertex;
    const size_t vertexOffset = geometry->vertexOffset;
    const size_t indexOffset = geometry->indexOffset;
    // Checked against the base vertex before it advances; a counting run skips the check.
    const bool indicesFit = !write || IndicesFit<Format>(geometry, uint32_t(shape.vertexCount));
    geometry->vertexOffset += size_t(shape.vertexCount) * sizeof(typename Format::Vertex);
    geometry->indexOffset += size_t(3 * shape.triangleCount) * sizeof(typename Format::Index);
    geometry->baseVertex = base + uint32_t(shape.vertexCount);
    if (!write || !indicesFit)
        return;

    if (geometry->vertexData)
    {
        typename Format::Vertex v;
        v.bandLocation = PackTexelLocation(x, row);
        // The vertex names the piece's first texel and its curve count; the jacobian is a uniform
        // scale.
        v.bandMaxWord = uint32_t(shape.curveCount) << kVertexStrokeCountShift;
        v.jacobian[0] = space.scale;
        v.jacobian[1] = 0.0f;
        v.jacobian[2] = 0.0f;
        v.jacobian[3] = space.scale;
        std::memset(v.banding, 0, sizeof v.banding);
        StoreVertexColor(v, color);
        for (int32_t k = 0; k < shape.vertexCount; ++k)
        {
            const Point2& p = shape.positions[k];
            v.position[0] = p.x;
            v.position[1] = p.y;
            v.dilation[0] = shape.dilations[k].x;
            v.dilation[1] = shape.dilations[k].y;
            // Same mapping as the texels, so the vertex and the outline agree in glyph space.
            v.texcoord[0] = p.x * space.scale + space.offset[0];
            v.texcoord[1] = p.y * space.scale + space.offset[1];
            StoreVertexAt(geometry, vertexOffset + size_t(k) * sizeof(typename Format::Vertex), v);
        }
    }
    if (geometry->indexData)
    {
        // Shape triangles number vertices from the piece's own first vertex, hence base is added.
        for (int32_t k = 0; k < 3 * shape.triangleCount; ++k)
            StoreIndexAt<Format>(geometry, indexOffset + size_t(k) * sizeof(typename Format::Index),
                base + shape.triangles[k]);
    }
    // The row test keeps a texture that the counting run did not size from being written past
    // its last row; the caller reports the full texture from the cursor.
    if (texture.texels && row >= 0 && row < texture.height && x + texelCount <= texture.width)
        StoreStrokeTexels<Format::floatTexels>(texture.texels, size_t(row) * size_t(texture.width) + size_t(x), shape, space);
}

using EmitStrokePieceFunction = void(const StrokePieceShape&, const StrokeSpace&, const float[4], GeometryBuffer*,
    TextureBuffer*, bool);
// One member per format in the StrokeFormat order.
VORN_INSTANTIATE_STROKE_BUILDER(EmitStrokePiece, EmitStrokePieceFunction);

} // namespace Vorn
