/*
 * Sets up marker-filled memory for a geometry writer and decodes what the writer put there into
 * DecodedVertex records and 32-bit indices. The writer advances the GeometryBuffer's byte offsets,
 * and VertexCount and IndexCount divide those offsets by the element size. The variant bits choose
 * float-colour vertices and 32-bit indices.
 */
#include "support/GeometryReadback.h"

#include "renderer/geometry/GlyphVertex.h"

#include <cstring>

namespace Vorn
{

GeometryOutput::GeometryOutput(uint32_t variant, size_t vertexCapacity, size_t indexCapacity, uint32_t baseVertex)
{
    // Bit 1 selects float-colour vertices and bit 0 selects 32-bit indices, so variant 3 gives
    // both and variant 0 gives neither.
    buffer.vertexType = (variant & 2) != 0 ? kVertexTypeFloatColor : 0;
    buffer.indexType = (variant & 1) != 0 ? kIndexType32 : 0;
    buffer.baseVertex = baseVertex;
    // Capacity is given in elements and scaled by the format's size; the 0xCD fill lets tests tell
    // bytes that were never written.
    vertexMemory.assign(vertexCapacity * VertexSize(buffer), 0xCD);
    indexMemory.assign(indexCapacity * IndexSize(buffer), 0xCD);
    buffer.vertexData = vertexMemory.data();
    buffer.indexData = indexMemory.data();
}

size_t GeometryOutput::VertexCount() const
{
    // vertexOffset counts bytes: 136 bytes of 68-byte vertices gives 2.
    return buffer.vertexOffset / VertexSize(buffer);
}

size_t GeometryOutput::IndexCount() const
{
    return buffer.indexOffset / IndexSize(buffer);
}

std::vector<DecodedVertex> DecodeVertices(const void* memory, size_t count, uint32_t vertexType)
{
    std::vector<DecodedVertex> result(count);
    // Both forms share the same first 64 bytes, position through banding; colour follows as four
    // floats (80-byte stride) or four bytes (68-byte stride).
    const size_t stride = vertexType == kVertexTypeFloatColor ? 80 : 68;
    for (size_t k = 0; k < result.size(); ++k)
    {
        DecodedVertex& v = result[k];
        const uint8_t* source = static_cast<const uint8_t*>(memory) + k * stride;
        // Zeroing first leaves colorBytes at 0 for the float form.
        std::memset(&v, 0, sizeof v);
        std::memcpy(&v, source, 64);
        if (vertexType == kVertexTypeFloatColor)
        {
            std::memcpy(v.color, source + 64, 16);
        }
        else
        {
            std::memcpy(v.colorBytes, source + 64, 4);
            // Bytes map to 0 through 1 by dividing by 255: 128 gives about 0.502.
            for (int c = 0; c < 4; ++c)
                v.color[c] = float(v.colorBytes[c]) / 255.0f;
        }
    }
    return result;
}

std::vector<uint32_t> DecodeIndices(const void* memory, size_t count, uint32_t indexType)
{
    std::vector<uint32_t> result(count);
    const uint8_t* bytes = static_cast<const uint8_t*>(memory);
    for (size_t k = 0; k < result.size(); ++k)
    {
        if (indexType == kIndexType32)
        {
            std::memcpy(&result[k], bytes + 4 * k, 4);
        }
        else
        {
            // Copying through memcpy reads each 2-byte index without depending on the alignment of
            // the memory.
            uint16_t index;
            std::memcpy(&index, bytes + 2 * k, 2);
            result[k] = index;
        }
    }
    return result;
}

std::vector<DecodedVertex> GeometryOutput::Vertices() const
{
    return DecodeVertices(vertexMemory.data(), VertexCount(), buffer.vertexType);
}

std::vector<uint32_t> GeometryOutput::Indices() const
{
    return DecodeIndices(indexMemory.data(), IndexCount(), buffer.indexType);
}

} // namespace Vorn
