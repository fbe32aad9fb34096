#pragma once
// The pieces a stroke is made of, for the stroke builders and their tests: every segment,
// join and cap is a tiny glyph of its own, a closed outline of 3 to 5 quadratic curves in
// consecutive texels of one curve texture row plus a few vertices that carry the outline's
// location and curve count. The builders exist once per output format (curve texel format,
// vertex record, index width); a segment builder calls the join and cap builders of its own
// format, so no inner loop tests a format.
#include "renderer/geometry/GeometryBuffer.h"
#include "renderer/geometry/GeometryWriterVariants.h"
#include "renderer/compile/TextureBuffer.h"
#include "vector/StrokeFrame.h"

#include <cstdint>
#include <initializer_list>

namespace Vorn
{

// Output format of one stroke builder member: 'FLT4' (16-byte) or half (8-byte) curve texels,
// and the vertex record and index type of Output.
template <bool kFloatTexels, typename Output>
struct StrokeFormat
{
    static constexpr bool floatTexels = kFloatTexels;
    using Vertex = typename Output::Vertex;
    using Index = typename Output::Index;
};

// The member order of every stroke family: 4 x ('FLT4' texels) + 2 x (80-byte vertices) +
// (32-bit indices), the order of the stroke slots of geometryBuilderTable.
using StrokeHalf68x16 = StrokeFormat<false, Format68x16>;
using StrokeHalf68x32 = StrokeFormat<false, Format68x32>;
using StrokeHalf80x16 = StrokeFormat<false, Format80x16>;
using StrokeHalf80x32 = StrokeFormat<false, Format80x32>;
using StrokeFloat68x16 = StrokeFormat<true, Format68x16>;
using StrokeFloat68x32 = StrokeFormat<true, Format68x32>;
using StrokeFloat80x16 = StrokeFormat<true, Format80x16>;
using StrokeFloat80x32 = StrokeFormat<true, Format80x32>;

#define VORN_INSTANTIATE_STROKE_BUILDER(name, function) \
    template function name<StrokeHalf68x16>; \
    template function name<StrokeHalf68x32>; \
    template function name<StrokeHalf80x16>; \
    template function name<StrokeHalf80x32>; \
    template function name<StrokeFloat68x16>; \
    template function name<StrokeFloat68x32>; \
    template function name<StrokeFloat80x16>; \
    template function name<StrokeFloat80x32>

constexpr int32_t kMaxPieceCurves = 5;
constexpr int32_t kMaxPieceTexels = kMaxPieceCurves + 1; // a curve texture row must hold this many
constexpr int32_t kMaxPieceVertices = 14;
constexpr int32_t kMaxPieceTriangles = 12;

// One piece in path units. The counts are always set; the rest only when the piece is written.
struct StrokePieceShape
{
    int32_t curveCount;    // texels = curveCount + 1
    int32_t vertexCount;
    int32_t triangleCount;
    // Start and control point of each curve, then the closing point: texel i holds points 2i and
    // 2i + 1, the last texel the closing point and two zeros.
    Point2 outline[2 * kMaxPieceCurves + 1];
    Point2 positions[kMaxPieceVertices];
    Vector2 dilations[kMaxPieceVertices];
    uint8_t triangles[3 * kMaxPieceTriangles]; // vertex number triples from the piece's first vertex
};

// Setters for the parts of a shape, each in its stored order.
inline void SetPieceOutline(StrokePieceShape* shape, std::initializer_list<Point2> points)
{
    Point2* out = shape->outline;
    for (const Point2& p : points)
        *out++ = p;
}

inline void SetPieceVertex(StrokePieceShape* shape, int32_t k, const Point2& position, const Vector2& dilation)
{
    shape->positions[k] = position;
    shape->dilations[k] = dilation;
}

// Vertex number triples, three per triangle.
inline void SetPieceTriangles(StrokePieceShape* shape, int32_t first, std::initializer_list<uint8_t> numbers)
{
    uint8_t* out = shape->triangles + 3 * first;
    for (uint8_t k : numbers)
        *out++ = k;
}

// The glyph space of a piece: a path point p is stored as p * scale + offset.
struct StrokeSpace
{
    float scale;
    float offset[2];
};

// The curve texels of one piece in the texel format of Format: the first point pair of texel i
// from outline[2i], outline[2i + 1], the closing texel (outline[2 curveCount], 0, 0).
template <bool kFloatTexels>
void StoreStrokeTexels(void* texels, size_t firstTexel, const StrokePieceShape& shape, const StrokeSpace& space);

// Places the piece in the texture row (moving to the next row, after zeroing the rest of this
// one, when it does not fit), advances the texture and geometry cursors and the base vertex by
// the piece's counts, and with write set stores its vertices and indices (where the buffer has
// memory) and its texels (where the texture has texel data and the row lies inside the texture).
// With 16-bit indices a piece whose vertex numbers would pass 65535 stores nothing and sets
// geometry->overflow; its cursors advance all the same, so they match a counting run.
template <typename Format>
void EmitStrokePiece(const StrokePieceShape& shape, const StrokeSpace& space, const float color[4],
    GeometryBuffer* geometry, TextureBuffer* curveTexture, bool write);

// Cap piece at an end whose tangent points out of the stroke: 'TRIA' 3 curves, 'SQUA' 4,
// 'ROND' 5, each with 4 vertices and 2 triangles; any other code builds nothing and moves no
// cursor.
template <typename Format>
void BuildStrokeCap(const StrokeEnd& end, float scale, const float offset[2], float halfWidth, const float color[4],
    uint32_t capType, GeometryBuffer* geometry, TextureBuffer* curveTexture, bool write);

// Join piece at a corner between two straight pieces: the previous piece's end and the start
// of frame. The caller guarantees |previousEnd.tangent x frame.start.tangent| > 2^-14.
template <typename Format>
void BuildLineJoin(const StrokeEnd& previousEnd, const StrokeFrame& frame, float scale, const float offset[2],
    float halfWidth, const float color[4], uint32_t joinType, float miterLimit, GeometryBuffer* geometry,
    TextureBuffer* curveTexture, bool write);

// Join piece at a corner where at least one of the two pieces is bent; pivot incoming.point.
// The caller guarantees |incoming.tangent x outgoing.tangent| > 2^-14.
template <typename Format>
void BuildCurveJoin(const StrokeEnd& incoming, const StrokeEnd& outgoing, float scale, const float offset[2],
    float halfWidth, const float color[4], uint32_t joinType, float miterLimit, GeometryBuffer* geometry,
    TextureBuffer* curveTexture, bool write);

// One curve (or dash piece) of a stroke: its start join, its piece or pieces (a curve turning by
// more than 60 degrees is split, at most twice in depth) and its caps. frame is the curve's
// PrepareStrokeCurve result; its start group may be snapped to previous.end and straight square
// ends lengthened. startCap / endCap 0 join the neighbouring frame. These are the members of
// the stroke slots of geometryBuilderTable.
template <typename Format>
void BuildStrokeSegment(const QuadraticBezier2& curve, StrokeFrame& frame, const StrokeFrame& previous,
    const StrokeFrame& next, float halfWidth, const float color[4], uint32_t startCap, uint32_t endCap,
    uint32_t joinType, float miterLimit, GeometryBuffer* geometry, TextureBuffer* curveTexture, bool write,
    int32_t depth);

// Format-free halves of the builders: the counts of a piece always, its geometry with write.
// Cap: false for a code that builds nothing.
bool MakeCapShape(const StrokeEnd& end, float halfWidth, uint32_t capType, bool write, StrokePieceShape* shape);
void MakeLineJoinShape(const StrokeEnd& previousEnd, const StrokeEnd& start, float halfWidth, uint32_t joinType,
    float miterLimit, bool write, StrokePieceShape* shape);
void MakeCurveJoinShape(const StrokeEnd& incoming, const StrokeEnd& outgoing, float halfWidth, uint32_t joinType,
    float miterLimit, bool write, StrokePieceShape* shape);

} // namespace Vorn
