#pragma once
// The output record of every geometry writer: where the next vertex and index go, the number
// of the next vertex and the two output formats. Writers advance it by what they emit.
#include <cstddef>
#include <cstdint>

namespace Vorn
{

// Geometry types, chosen per text format or drawable.
constexpr uint32_t kGeometryQuad = 'QUAD';    // 4 vertices, 2 triangles per primitive
constexpr uint32_t kGeometryPolygon = 'POLY'; // the record's bounding polygon (a quad without one)
constexpr uint32_t kGeometryRect = 'RECT';    // 3 vertices, no indices (rectangle primitive)

constexpr uint32_t kVertexTypeFloatColor = 1; // any other vertexType: 68-byte vertices
constexpr uint32_t kIndexType32 = 1;          // any other indexType: 16-bit indices

// The cursors are byte offsets into caller memory rather than moving pointers, so a counting
// pass can advance them without any memory behind it.
struct GeometryBuffer
{
    void* vertexData = nullptr; // vertex memory; null: nothing is stored, offsets still advance
    void* indexData = nullptr;  // index memory; null: nothing is stored, offsets still advance
    size_t vertexOffset = 0;    // byte offset of the next vertex in vertexData
    size_t indexOffset = 0;     // byte offset of the next index in indexData
    uint32_t baseVertex = 0;    // number of the next vertex; indices are baseVertex + k
    uint32_t vertexType = 0;    // kVertexTypeFloatColor = 80-byte vertices, else 68-byte
    uint32_t indexType = 0;     // kIndexType32 = 32-bit indices, else 16-bit
    // Set by a writer whose indices would need a vertex number above 65535 in 16-bit form;
    // that primitive is then skipped whole (nothing stored, no cursor moves).
    uint32_t overflow = 0;
};

constexpr uint32_t VertexSize(const GeometryBuffer& buffer)
{
    return buffer.vertexType == kVertexTypeFloatColor ? 80u : 68u;
}

constexpr uint32_t IndexSize(const GeometryBuffer& buffer)
{
    return buffer.indexType == kIndexType32 ? 4u : 2u;
}

// The member of a writer family (0-3) that serves the buffer: 2 x (80-byte vertices) +
// (32-bit indices); member 0 without a buffer.
constexpr uint32_t GeometryVariant(const GeometryBuffer* buffer)
{
    return buffer ? 2u * (buffer->vertexType == kVertexTypeFloatColor) + (buffer->indexType == kIndexType32) : 0u;
}

// Largest vertex number a 16-bit index can name.
constexpr uint32_t kMaxIndex16Vertex = 65535;

} // namespace Vorn
