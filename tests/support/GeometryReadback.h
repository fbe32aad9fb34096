#pragma once
// Output memory for geometry writers in tests, and the written vertices and indices decoded
// into one plain form whatever the output format.
#include "renderer/geometry/GeometryBuffer.h"

#include <cstdint>
#include <vector>

namespace Vorn
{

struct DecodedVertex
{
    float position[2];
    float dilation[2];
    float texcoord[2];
    uint32_t bandLocation;
    uint32_t bandMaxWord;
    float jacobian[4];
    float banding[4];
    float color[4];      // 80-byte form: the floats; 68-byte form: byte / 255
    uint8_t colorBytes[4]; // 68-byte form only
};

// The first count vertices or indices of writer memory of the given vertex or index type.
std::vector<DecodedVertex> DecodeVertices(const void* memory, size_t count, uint32_t vertexType);
std::vector<uint32_t> DecodeIndices(const void* memory, size_t count, uint32_t indexType);

// Memory for a writer of one format variant (0-3: 2 x float colour + 32-bit indices), with the
// GeometryBuffer pointing at it. The memory is filled with a marker byte so that tests can
// see what was written.
struct GeometryOutput
{
    GeometryOutput(uint32_t variant, size_t vertexCapacity, size_t indexCapacity, uint32_t baseVertex = 0);

    GeometryBuffer buffer;
    std::vector<uint8_t> vertexMemory;
    std::vector<uint8_t> indexMemory;

    size_t VertexCount() const; // vertices written so far, from the buffer's cursor
    size_t IndexCount() const;
    std::vector<DecodedVertex> Vertices() const;
    std::vector<uint32_t> Indices() const;
};

} // namespace Vorn
