#pragma once
// The shared core of the glyph and layer writers: one quad, bounding polygon or rectangle
// primitive placed by a 2x2 matrix and a translation, with its dilation vectors, jacobian,
// band words and colour ramp, stored in one output format. Used only inside the renderer.
#include "base/ColorConversions.h"
#include "base/Half.h"
#include "base/Matrix2.h"
#include "base/ScalarMath.h"
#include "base/Vector.h"
#include "renderer/FormatState.h"
#include "renderer/GeometryBuffer.h"
#include "renderer/GeometryWriterVariants.h"
#include "renderer/GlyphVertex.h"
#include "renderer/TriangulationTable.h"

#include <cmath>
#include <cstring>

namespace Vorn
{

// Stores a vertex computed with float colour in the output form; memcpy keeps any alignment
// of the caller's memory legal.
inline void StoreVertex(void* destination, const GlyphVertexFloat& v, GlyphVertexFloat*)
{
    std::memcpy(destination, &v, sizeof v);
}

inline void StoreVertex(void* destination, const GlyphVertexFloat& v, GlyphVertex*)
{
    GlyphVertex packed;
    std::memcpy(&packed, &v, offsetof(GlyphVertex, color));
    for (int i = 0; i < 4; ++i)
        packed.color[i] = PackColorChannel(v.color[i]);
    std::memcpy(destination, &packed, sizeof packed);
}

template <typename Format>
void StoreVertexAt(GeometryBuffer* buffer, size_t offset, const GlyphVertexFloat& v)
{
    StoreVertex(static_cast<uint8_t*>(buffer->vertexData) + offset, v, static_cast<typename Format::Vertex*>(nullptr));
}

template <typename Format>
void StoreIndexAt(GeometryBuffer* buffer, size_t offset, uint32_t value)
{
    const typename Format::Index index = typename Format::Index(value);
    std::memcpy(static_cast<uint8_t*>(buffer->indexData) + offset, &index, sizeof index);
}

// True when indices of vertices up to baseVertex + vertexCount - 1 fit the buffer's index
// form; otherwise marks the buffer overflowed. 16-bit indices never wrap.
template <typename Format>
bool IndicesFit(GeometryBuffer* buffer, uint32_t vertexCount)
{
    if (sizeof(typename Format::Index) == 4 || uint64_t(buffer->baseVertex) + vertexCount <= kMaxIndex16Vertex + 1ull)
        return true;
    buffer->overflow = 1;
    return false;
}

// Writes indexCount indices baseVertex + pattern[k] at the index cursor, then advances the
// index cursor and baseVertex (by vertexCount).
template <typename Format>
void WriteIndices(GeometryBuffer* buffer, const uint8_t* pattern, uint32_t indexCount, uint32_t vertexCount)
{
    const size_t indexSize = sizeof(typename Format::Index);
    const uint32_t base = buffer->baseVertex;
    if (buffer->indexData)
    {
        for (uint32_t k = 0; k < indexCount; ++k)
            StoreIndexAt<Format>(buffer, buffer->indexOffset + k * indexSize, base + pattern[k]);
    }
    buffer->indexOffset += indexCount * indexSize;
    buffer->baseVertex = base + vertexCount;
}

// The quad's triangles (0, 1, 2) and (1, 3, 2).
template <typename Format>
void WriteQuadIndices(GeometryBuffer* buffer)
{
    static constexpr uint8_t kQuadIndices[6] = {0, 1, 2, 1, 3, 2};
    WriteIndices<Format>(buffer, kQuadIndices, 6, 4);
}

// One primitive's outline in its own units (em or layer units, y up).
struct PrimitiveOutline
{
    Point2 points[6];         // outline order
    uint32_t count;           // outline points: 3 to 6, or 4 for a quad
    uint8_t writeOrder[6];    // outline position of each written vertex
    uint32_t writeCount;      // vertices written (3 for a rectangle)
    uint8_t dilationMask[6];  // per outline position: bit 0 keeps x, bit 1 keeps y
    const uint8_t* triangles; // polygon triangulation row; null for quads and rectangles
    bool hasIndices;          // false for the rectangle primitive
    bool skipCoincident;      // glyphs take the neighbour's neighbour within 1e-6 squared
};

// The quad corners 0 = (x min, y min), 1 = (x max, y min), 2 = (x min, y max), 3 = (x max, y max)
// in outline order 0, 1, 3, 2; the rectangle primitive writes corners 0, 1, 2 only.
inline void SetQuadOutline(PrimitiveOutline& outline, const float box[4], bool rect, uint32_t dilationOffBits)
{
    outline.points[0] = Point2(box[0], box[1]);
    outline.points[1] = Point2(box[2], box[1]);
    outline.points[2] = Point2(box[2], box[3]);
    outline.points[3] = Point2(box[0], box[3]);
    outline.count = 4;
    static constexpr uint8_t kQuadWriteOrder[4] = {0, 1, 3, 2};
    static constexpr uint8_t kCornerOfPosition[4] = {0, 1, 3, 2};
    for (int k = 0; k < 4; ++k)
    {
        outline.writeOrder[k] = kQuadWriteOrder[k];
        // Bits 8-11 switch off x of corners 0-3, bits 12-15 y.
        const uint32_t corner = kCornerOfPosition[k];
        outline.dilationMask[k] = uint8_t(((dilationOffBits >> (8 + corner)) & 1 ? 0 : 1) |
                                          ((dilationOffBits >> (12 + corner)) & 1 ? 0 : 2));
    }
    outline.writeCount = rect ? 3 : 4;
    outline.triangles = nullptr;
    outline.hasIndices = !rect;
}

// A bounding polygon of n = 3 to 6 half-float vertices with its triangulation row.
inline void SetPolygonOutline(PrimitiveOutline& outline, const uint16_t vertices[][2], uint32_t n, uint32_t row)
{
    for (uint32_t k = 0; k < n; ++k)
    {
        outline.points[k] = Point2(HalfToFloat(Half{vertices[k][0]}), HalfToFloat(Half{vertices[k][1]}));
        outline.writeOrder[k] = uint8_t(k);
        outline.dilationMask[k] = 3;
    }
    outline.count = n;
    outline.writeCount = n;
    outline.triangles = triangulationTable[row];
    outline.hasIndices = true;
}

// Everything of a primitive's vertices that does not depend on the vertex.
struct PrimitivePlacement
{
    float m[4];             // output matrix by columns: m00, m10, m01, m11
    Point2 translation;     // added after the matrix
    Point2 texcoordOrigin;  // subtracted from the outline point for the texcoord
    uint32_t bandLocation;
    uint32_t bandMaxWord;
    float banding[4];
    GradientRamp ramp;      // colour by the outline point's y
};

inline Point2 MapPoint(const float m[4], const Point2& p, const Point2& t)
{
    return Point2(m[0] * p.x + m[2] * p.y + t.x, m[1] * p.x + m[3] * p.y + t.y);
}

inline Vector2 MapVector(const float m[4], const Vector2& v)
{
    return Vector2(m[0] * v.x + m[2] * v.y, m[1] * v.x + m[3] * v.y);
}

// Writes the primitive at the buffer's cursors and advances them: vertices, then indices
// (baseVertex + the quad pattern or the polygon's triangles), baseVertex by the vertex count.
// Null vertex or index memory stores nothing there; the offsets advance all the same.
template <typename Format>
void WritePrimitive(const PrimitiveOutline& outline, const PrimitivePlacement& place, GeometryBuffer* buffer)
{
    if (outline.hasIndices && !IndicesFit<Format>(buffer, outline.writeCount))
        return;
    const uint32_t n = outline.count;
    const float* m = place.m;
    const float det = m[0] * m[3] - m[2] * m[1];
    const float sign = std::signbit(det) ? -1.0f : 1.0f;
    const float r = 1.0f / det;

    GlyphVertexFloat v;
    v.bandLocation = place.bandLocation;
    v.bandMaxWord = place.bandMaxWord;
    // Inverse of the output matrix by rows: adjugate / determinant.
    v.jacobian[0] = m[3] * r;
    v.jacobian[1] = -m[2] * r;
    v.jacobian[2] = -m[1] * r;
    v.jacobian[3] = m[0] * r;
    std::memcpy(v.banding, place.banding, sizeof v.banding);

    const size_t vertexSize = sizeof(typename Format::Vertex);
    size_t vertexOffset = buffer->vertexOffset;
    for (uint32_t k = 0; k < outline.writeCount; ++k, vertexOffset += vertexSize)
    {
        const uint32_t i = outline.writeOrder[k];
        const Point2& e = outline.points[i];
        uint32_t previous = i == 0 ? n - 1 : i - 1;
        uint32_t next = i + 1 == n ? 0 : i + 1;
        if (outline.skipCoincident)
        {
            if (SquaredDist(outline.points[previous], e) < 1e-6f)
                previous = previous == 0 ? n - 1 : previous - 1;
            if (SquaredDist(outline.points[next], e) < 1e-6f)
                next = next + 1 == n ? 0 : next + 1;
        }
        // Miter direction of the corner: a, b are the mapped edges into and out of the vertex,
        // s the sum of their unit vectors turned a quarter; the miter length for a unit offset
        // is sqrt(2 / ((ua . ub + 1) |s|^2)).
        const Vector2 a = MapVector(m, outline.points[previous] - e);
        const Vector2 b = MapVector(m, e - outline.points[next]);
        const Vector2 ua = a * InvSqrt(SquaredMag(a));
        const Vector2 ub = b * InvSqrt(SquaredMag(b));
        const Vector2 s(-(ua.y + ub.y), ua.x + ub.x);
        float q = (Dot(ua, ub) + 1.0f) * SquaredMag(s);
        q = q > 1.0f / 1024.0f ? q : 1.0f / 1024.0f;
        const float scale = Sqrt(2.0f / q) * sign;
        const uint8_t mask = outline.dilationMask[i];

        const Point2 p = MapPoint(m, e, place.translation);
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.dilation[0] = mask & 1 ? s.x * scale : 0.0f;
        v.dilation[1] = mask & 2 ? s.y * scale : 0.0f;
        v.texcoord[0] = e.x - place.texcoordOrigin.x;
        v.texcoord[1] = e.y - place.texcoordOrigin.y;
        EvaluateGradientRamp(place.ramp, e.y, v.color);
        if (buffer->vertexData)
            StoreVertexAt<Format>(buffer, vertexOffset, v);
    }

    buffer->vertexOffset = vertexOffset;
    if (outline.hasIndices)
    {
        if (outline.triangles)
            WriteIndices<Format>(buffer, outline.triangles, 3 * (n - 2), n);
        else
            WriteQuadIndices<Format>(buffer);
    }
}

} // namespace Vorn
