#include "support/GeometryReadback.h"

#include "renderer/GlyphVertex.h"

#include <cstring>

namespace Vorn
{

GeometryOutput::GeometryOutput(uint32_t variant, size_t vertexCapacity, size_t indexCapacity, uint32_t baseVertex)
{
    buffer.vertexType = (variant & 2) != 0 ? kVertexTypeFloatColor : 0;
    buffer.indexType = (variant & 1) != 0 ? kIndexType32 : 0;
    buffer.baseVertex = baseVertex;
    vertexMemory.assign(vertexCapacity * VertexSize(buffer), 0xCD);
    indexMemory.assign(indexCapacity * IndexSize(buffer), 0xCD);
    buffer.vertexData = vertexMemory.data();
    buffer.indexData = indexMemory.data();
}

size_t GeometryOutput::VertexCount() const
{
    return buffer.vertexOffset / VertexSize(buffer);
}

size_t GeometryOutput::IndexCount() const
{
    return buffer.indexOffset / IndexSize(buffer);
}

std::vector<DecodedVertex> GeometryOutput::Vertices() const
{
    std::vector<DecodedVertex> result(VertexCount());
    const size_t stride = VertexSize(buffer);
    for (size_t k = 0; k < result.size(); ++k)
    {
        DecodedVertex& v = result[k];
        const uint8_t* source = vertexMemory.data() + k * stride;
        std::memset(&v, 0, sizeof v);
        std::memcpy(&v, source, 64);
        if (buffer.vertexType == kVertexTypeFloatColor)
        {
            std::memcpy(v.color, source + 64, 16);
        }
        else
        {
            std::memcpy(v.colorBytes, source + 64, 4);
            for (int c = 0; c < 4; ++c)
                v.color[c] = float(v.colorBytes[c]) / 255.0f;
        }
    }
    return result;
}

std::vector<uint32_t> GeometryOutput::Indices() const
{
    std::vector<uint32_t> result(IndexCount());
    for (size_t k = 0; k < result.size(); ++k)
    {
        if (buffer.indexType == kIndexType32)
        {
            std::memcpy(&result[k], indexMemory.data() + 4 * k, 4);
        }
        else
        {
            uint16_t index;
            std::memcpy(&index, indexMemory.data() + 2 * k, 2);
            result[k] = index;
        }
    }
    return result;
}

} // namespace Vorn
