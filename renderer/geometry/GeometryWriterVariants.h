#pragma once
// The members of the writer families that geometryBuilderTable holds: one function template
// per family, instantiated for the four output formats in the family's own source file.
#include "renderer/geometry/GeometryBuilderTable.h"
#include "renderer/geometry/GlyphVertex.h"

#include <cstdint>

namespace Vorn
{

// Output format of one writer member: vertex record and index type.
template <typename VertexT, typename IndexT>
struct OutputFormat
{
    using Vertex = VertexT;
    using Index = IndexT;
};

using Format68x16 = OutputFormat<GlyphVertex, uint16_t>;
using Format68x32 = OutputFormat<GlyphVertex, uint32_t>;
using Format80x16 = OutputFormat<GlyphVertexFloat, uint16_t>;
using Format80x32 = OutputFormat<GlyphVertexFloat, uint32_t>;

template <typename Format>
GlyphWriterFunction WriteGlyphVariant;
template <typename Format>
DecorationWriterFunction WriteDecorationVariant;
template <typename Format>
LayerWriterFunction WriteLayerVariant;
template <typename Format>
PictureWriterFunction WritePictureVariant;

// Explicit instantiation of a family's four members.
#define VORN_INSTANTIATE_WRITER(name, function) \
    template function name<Format68x16>; \
    template function name<Format68x32>; \
    template function name<Format80x16>; \
    template function name<Format80x32>

} // namespace Vorn
