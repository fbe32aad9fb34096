#pragma once
// The shared core of the glyph and layer writers: one quad, bounding polygon or rectangle
// primitive placed by a 2x2 matrix and a translation, with its dilation vectors, jacobian,
// band words and colour ramp, stored in one output format. Used only inside the renderer.
#include "base/geometry/Box.h"
#include "base/color/ColorConversions.h"
#include "base/math/Half.h"
#include "base/math/Matrix2.h"
#include "base/math/ScalarMath.h"
#include "base/math/Vector.h"
#include "renderer/format/FormatState.h"
#include "renderer/geometry/GeometryBuffer.h"
#include "renderer/geometry/GeometryWriterVariants.h"
#include "renderer/geometry/GlyphVertex.h"
#include "renderer/geometry/TriangulationTable.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace Vorn
{

// A linear float colour in the vertex's colour form: packed bytes or the floats.
inline void StoreVertexColor(GlyphVertex& vertex, const float color[4])
{
    for (int i = 0; i < 4; ++i)
        vertex.color[i] = PackColorChannel(color[i]);
}

inline void StoreVertexColor(GlyphVertexFloat& vertex, const float color[4])
{
    std::memcpy(vertex.color, color, sizeof vertex.color);
}

// The colour attribute of each vertex form: packed linear bytes or the four floats.
template <typename Vertex>
struct VertexColor;

template <>
struct VertexColor<GlyphVertex>
{
    using Store = uint32_t;
    // PackColorChannel on all four channels at once: clamped to [0, 1] (max with 0 first, so
    // NaN gives 0), then int(c * 255 + 0.5).
    static Store Make(__m128 color)
    {
        __m128 c = _mm_max_ps(color, _mm_setzero_ps());
        c = _mm_min_ps(c, _mm_set1_ps(1.0f));
        const __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
        const __m128i words = _mm_packs_epi32(bytes, bytes);
        return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }
    static void Put(uint8_t* destination, Store color) { std::memcpy(destination, &color, 4); }
};

template <>
struct VertexColor<GlyphVertexFloat>
{
    using Store = __m128;
    static Store Make(__m128 color) { return color; }
    static void Put(uint8_t* destination, Store color) { _mm_storeu_ps(reinterpret_cast<float*>(destination), color); }
};

// Stores a vertex at a byte offset of the buffer's vertex memory; memcpy keeps any alignment
// of the caller's memory legal.
template <typename Vertex>
void StoreVertexAt(GeometryBuffer* buffer, size_t offset, const Vertex& v)
{
    std::memcpy(static_cast<uint8_t*>(buffer->vertexData) + offset, &v, sizeof v);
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

// The quad's triangles (0, 1, 2) and (1, 3, 2), stored as two words per index width: the
// base vertex in every lane plus the lane's offset (no lane carries into the next, since
// IndicesFit keeps base + 3 within the index type).
template <typename Format>
void WriteQuadIndices(GeometryBuffer* buffer)
{
    const uint32_t base = buffer->baseVertex;
    uint8_t* out = buffer->indexData ? static_cast<uint8_t*>(buffer->indexData) + buffer->indexOffset : nullptr;
    if (out && sizeof(typename Format::Index) == 2)
    {
        const uint64_t first = base * 0x0001000100010001ull + (0ull | 1ull << 16 | 2ull << 32 | 1ull << 48);
        const uint32_t second = base * 0x00010001u + (3u | 2u << 16);
        std::memcpy(out, &first, 8);
        std::memcpy(out + 8, &second, 4);
    }
    else if (out)
    {
        const __m128i first = _mm_add_epi32(_mm_set1_epi32(int(base)), _mm_setr_epi32(0, 1, 2, 1));
        const uint64_t second = uint64_t(base + 3) | uint64_t(base + 2) << 32;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
        std::memcpy(out + 16, &second, 8);
    }
    buffer->indexOffset += 6 * sizeof(typename Format::Index);
    buffer->baseVertex = base + 4;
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
    __m128 banding;         // band scale x, y, band offset x, y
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

// Miter vector of the corner at e for a unit offset: a and b are the mapped edges into and
// out of the vertex (previous - e, e - next); with ua, ub their unit vectors and
// s = (-(ua.y + ub.y), ua.x + ub.x), the miter is s sqrt(2 / ((ua . ub + 1) |s|^2)), the
// denominator at least 1/1024; sign is that of the matrix determinant.
inline Vector2 CornerDilation(const Vector2& a, const Vector2& b, float sign)
{
    const Vector2 ua = a * InvSqrt(SquaredMag(a));
    const Vector2 ub = b * InvSqrt(SquaredMag(b));
    const Vector2 s(-(ua.y + ub.y), ua.x + ub.x);
    float q = (Dot(ua, ub) + 1.0f) * SquaredMag(s);
    q = q > 1.0f / 1024.0f ? q : 1.0f / 1024.0f;
    return s * (Sqrt(2.0f / q) * sign);
}

// The dilations of the corners 0 = (x min, y min), 1 = (x max, y min), 2 = (x min, y max),
// 3 = (x max, y max) of a box of non-zero extent (the corner formula's neighbours stay in
// place). The box's edges run along the two mapped em axes X and Y, so the formula reduces
// to: corners 0 and 3 (ua . ub = -X . Y) P(Y - X) and P(X - Y), corners 1 and 2
// (ua . ub = X . Y) P(-X - Y) and P(X + Y), with P(v) = (-v.y, v.x), and
// (ua . ub + 1) |s|^2 = 2 (1 -+ X . Y)^2. m: the output matrix (m00, m10, m01, m11).
// corners01 receives x, y of corners 0 and 1, corners23 those of corners 2 and 3.
inline void BoxDilations(__m128 m, float sign, __m128& corners01, __m128& corners23)
{
    // X and Y side by side: each column times the InvSqrt of m00 m00 + m10 m10 (m01 m01 +
    // m11 m11), the square sum in lanes 0 and 2.
    const __m128 squares = _mm_mul_ps(m, m);
    const __m128 sums = _mm_add_ps(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m128 inverse = InvSqrt4(sums);
    const __m128 axes = _mm_mul_ps(m, _mm_shuffle_ps(inverse, inverse, _MM_SHUFFLE(2, 2, 0, 0)));
    const __m128 products = _mm_mul_ps(axes, _mm_movehl_ps(axes, axes));
    const __m128 d = _mm_add_ss(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(1, 1, 1, 1)));

    // sqrt(2 / max(2 (1 -+ d)^2, 1/1024)) = 1 / max(|1 -+ d|, 1 / sqrt(2048)); one division
    // serves both. Lane 0 carries the scalar values: |x| clears the sign bit, max(a, b) is
    // a > b ? a : b.
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 least = _mm_set1_ps(0.022097087f); // 1 / sqrt(2048)
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 minus = _mm_max_ss(_mm_and_ps(_mm_sub_ss(one, d), magnitude), least);
    const __m128 plus = _mm_max_ss(_mm_and_ps(_mm_add_ss(one, d), magnitude), least);
    const __m128 reciprocal = _mm_div_ss(_mm_set1_ps(sign), _mm_mul_ss(minus, plus));
    // kMinus = plus reciprocal and kPlus = minus reciprocal, side by side.
    const __m128 factors =
        _mm_mul_ps(_mm_unpacklo_ps(plus, minus), _mm_shuffle_ps(reciprocal, reciprocal, _MM_SHUFFLE(0, 0, 0, 0)));
    const __m128 kMinusPlus = _mm_shuffle_ps(factors, factors, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128 kPlusMinus = _mm_shuffle_ps(factors, factors, _MM_SHUFFLE(0, 0, 1, 1));

    // The four v of P(v) as (v.y, v.x) pairs: Y - X and -X - Y, then X + Y and X - Y.
    const __m128 negateHigh = _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f);
    const __m128 swapped = _mm_shuffle_ps(axes, axes, _MM_SHUFFLE(2, 3, 0, 1)); // X.y X.x Y.y Y.x
    const __m128 rotated = _mm_shuffle_ps(swapped, swapped, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128 v01 = _mm_sub_ps(_mm_xor_ps(rotated, negateHigh), swapped);
    const __m128 xs = _mm_movelh_ps(swapped, swapped);
    const __m128 ys = _mm_movehl_ps(swapped, swapped);
    const __m128 v23 = _mm_shuffle_ps(_mm_add_ps(xs, ys), _mm_sub_ps(xs, ys), _MM_SHUFFLE(3, 2, 1, 0));
    // P(v) k = (-v.y k, v.x k).
    const __m128 negateEven = _mm_setr_ps(-0.0f, 0.0f, -0.0f, 0.0f);
    corners01 = _mm_mul_ps(_mm_xor_ps(v01, negateEven), kMinusPlus);
    corners23 = _mm_mul_ps(_mm_xor_ps(v23, negateEven), kPlusMinus);
}

// The dilation of every outline point by the corner formula, before the per-point mask.
inline void ComputeDilations(const PrimitiveOutline& outline, const float m[4], float sign, Vector2 dilations[6])
{
    const uint32_t n = outline.count;
    const Point2* p = outline.points;
    for (uint32_t i = 0; i < n; ++i)
    {
        uint32_t previous = i == 0 ? n - 1 : i - 1;
        uint32_t next = i + 1 == n ? 0 : i + 1;
        if (outline.skipCoincident)
        {
            if (SquaredDist(p[previous], p[i]) < 1e-6f)
                previous = previous == 0 ? n - 1 : previous - 1;
            if (SquaredDist(p[next], p[i]) < 1e-6f)
                next = next + 1 == n ? 0 : next + 1;
        }
        dilations[i] = CornerDilation(MapVector(m, p[previous] - p[i]), MapVector(m, p[i] - p[next]), sign);
    }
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
    Vector2 dilations[6];
    ComputeDilations(outline, m, sign, dilations);

    // The words that every vertex shares, and the vertex loop storing each attribute once,
    // straight into the output: position and dilation, texcoord and the two band words, the
    // jacobian (the inverse of the output matrix by rows: adjugate / determinant), the banding
    // and the colour.
    const __m128 jacobian = _mm_setr_ps(m[3] * r, -m[2] * r, -m[1] * r, m[0] * r);
    const __m128 banding = place.banding;
    const __m128 bandWords = _mm_castsi128_ps(_mm_setr_epi32(0, 0, int(place.bandLocation), int(place.bandMaxWord)));
    const size_t vertexSize = sizeof(typename Format::Vertex);
    uint8_t* out = buffer->vertexData ? static_cast<uint8_t*>(buffer->vertexData) + buffer->vertexOffset : nullptr;
    typename VertexColor<typename Format::Vertex>::Store color{};
    float colorY = 0.0f;
    for (uint32_t k = 0; k < outline.writeCount; ++k)
    {
        const uint32_t i = outline.writeOrder[k];
        const Point2& e = outline.points[i];
        // Vertices at the same height share their colour (a quad has two heights).
        if (k == 0 || e.y != colorY)
        {
            color = VertexColor<typename Format::Vertex>::Make(GradientRampColor(place.ramp, e.y));
            colorY = e.y;
        }
        if (!out)
            continue;
        const uint8_t mask = outline.dilationMask[i];
        const Point2 p = MapPoint(m, e, place.translation);
        _mm_storeu_ps(reinterpret_cast<float*>(out),
                      _mm_setr_ps(p.x, p.y, mask & 1 ? dilations[i].x : 0.0f, mask & 2 ? dilations[i].y : 0.0f));
        const __m128 texcoord = _mm_setr_ps(e.x - place.texcoordOrigin.x, e.y - place.texcoordOrigin.y, 0.0f, 0.0f);
        _mm_storeu_ps(reinterpret_cast<float*>(out + 16), _mm_movelh_ps(texcoord, _mm_movehl_ps(bandWords, bandWords)));
        _mm_storeu_ps(reinterpret_cast<float*>(out + 32), jacobian);
        _mm_storeu_ps(reinterpret_cast<float*>(out + 48), banding);
        VertexColor<typename Format::Vertex>::Put(out + 64, color);
        out += vertexSize;
    }
    const size_t vertexOffset = buffer->vertexOffset + outline.writeCount * vertexSize;

    buffer->vertexOffset = vertexOffset;
    if (outline.hasIndices)
    {
        if (outline.triangles)
            WriteIndices<Format>(buffer, outline.triangles, 3 * (n - 2), n);
        else
            WriteQuadIndices<Format>(buffer);
    }
}

// The words of a box primitive's vertices, one register per 16-byte attribute group.
struct BoxVertexWords
{
    __m128 corner[4];   // position x, y and dilation x, y of each written vertex
    __m128 texcoord[4]; // texcoord u, v, then band location and band max word
    __m128 jacobian;
    __m128 banding;
    __m128 color[2];    // linear colour of vertices 0, 1 (y min) and 2, 3 (y max)
};

// Stores vertex k of the words at out: four whole 16-byte groups and the colour.
template <typename Vertex>
[[gnu::always_inline]] inline void StoreBoxVertex(uint8_t* out, const BoxVertexWords& words, int k,
                                                  typename VertexColor<Vertex>::Store color)
{
    _mm_storeu_ps(reinterpret_cast<float*>(out), words.corner[k]);
    _mm_storeu_ps(reinterpret_cast<float*>(out + 16), words.texcoord[k]);
    _mm_storeu_ps(reinterpret_cast<float*>(out + 32), words.jacobian);
    _mm_storeu_ps(reinterpret_cast<float*>(out + 48), words.banding);
    VertexColor<Vertex>::Put(out + 64, color);
}

// Stores count (3 or 4) vertices of the words at out. Each vertex is named by a constant, so
// that the words stay in registers rather than in a copy on the stack.
template <typename Vertex>
[[gnu::always_inline]] inline void StoreBoxVertices(uint8_t* out, const BoxVertexWords& words, uint32_t count)
{
    using Color = VertexColor<Vertex>;
    const typename Color::Store bottom = Color::Make(words.color[0]);
    const typename Color::Store top = Color::Make(words.color[1]);
    StoreBoxVertex<Vertex>(out, words, 0, bottom);
    StoreBoxVertex<Vertex>(out + sizeof(Vertex), words, 1, bottom);
    StoreBoxVertex<Vertex>(out + 2 * sizeof(Vertex), words, 2, top);
    if (count == 4)
        StoreBoxVertex<Vertex>(out + 3 * sizeof(Vertex), words, 3, top);
}

// A box primitive with an extent under 1e-3 (or NaN) on an axis: the general walk with its
// coincidence rule, kept out of WriteBoxPrimitive so that the common case stays small.
template <typename Format>
void WriteFlatBoxPrimitive(const float box[4], bool rect, uint32_t dilationOffBits, const PrimitivePlacement& place,
                           GeometryBuffer* buffer, Box2* bounds)
{
    PrimitiveOutline outline;
    SetQuadOutline(outline, box, rect, dilationOffBits);
    outline.skipCoincident = true;
    if (bounds)
    {
        for (uint32_t k = 0; k < outline.writeCount; ++k)
            bounds->Include(MapPoint(place.m, outline.points[outline.writeOrder[k]], place.translation));
    }
    if (buffer)
        WritePrimitive<Format>(outline, place, buffer);
}

// The quad or rectangle primitive of a box: the common case of
// WritePrimitive, written without the general outline walk. dilationOffBits: bits 8-11 switch
// off x of corners 0-3, bits 12-15 y. Grows bounds (when given) by the written positions;
// with a null buffer that is all it does. Inlined into each writer by force, with the store
// helpers above: as calls they would pass the placement and the vertex words through memory.
template <typename Format>
[[gnu::always_inline]] inline void WriteBoxPrimitive(float xMin, float yMin, float xMax, float yMax, bool rect,
                                                     uint32_t dilationOffBits, const PrimitivePlacement& place,
                                                     GeometryBuffer* buffer, Box2* bounds)
{
    const float w = xMax - xMin;
    const float h = yMax - yMin;
    if (!(w * w >= 1e-6f && h * h >= 1e-6f))
    {
        const float box[4] = {xMin, yMin, xMax, yMax};
        WriteFlatBoxPrimitive<Format>(box, rect, dilationOffBits, place, buffer, bounds);
        return;
    }
    // Corners in written order, two to a register: P0 = M (x min, y min) + T, then along the
    // mapped edges ex = w (m00, m10) and ey = h (m01, m11): P1 = P0 + ex, P2 = P0 + ey,
    // P3 = P1 + ey.
    const __m128 matrix = _mm_loadu_ps(place.m);
    const __m128 mapped = _mm_mul_ps(matrix, _mm_setr_ps(xMin, xMin, yMin, yMin));
    const __m128 p0 = _mm_add_ps(_mm_add_ps(mapped, _mm_movehl_ps(mapped, mapped)),
                                 _mm_setr_ps(place.translation.x, place.translation.y, 0.0f, 0.0f));
    const __m128 edges = _mm_mul_ps(_mm_setr_ps(w, w, h, h), matrix);
    const __m128 positions01 = _mm_movelh_ps(p0, _mm_add_ps(p0, edges));
    const __m128 positions23 = _mm_add_ps(positions01, _mm_movehl_ps(edges, edges));
    if (bounds)
    {
        // Box2::Include per position in written order: a bound moves only for a position
        // beyond it (min and max keep their second operand otherwise, NaN included). The
        // lower bounds grow in lanes 0, 1 of low, the upper ones in lanes 2, 3 of high.
        const __m128 start = _mm_loadu_ps(&bounds->min.x);
        const __m128 p0p0 = _mm_movelh_ps(positions01, positions01);
        const __m128 p1p1 = _mm_movehl_ps(positions01, positions01);
        const __m128 p2p2 = _mm_movelh_ps(positions23, positions23);
        __m128 low = _mm_min_ps(p2p2, _mm_min_ps(p1p1, _mm_min_ps(p0p0, start)));
        __m128 high = _mm_max_ps(p2p2, _mm_max_ps(p1p1, _mm_max_ps(p0p0, start)));
        if (!rect)
        {
            const __m128 p3p3 = _mm_movehl_ps(positions23, positions23);
            low = _mm_min_ps(p3p3, low);
            high = _mm_max_ps(p3p3, high);
        }
        _mm_storeu_ps(&bounds->min.x, _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 2, 1, 0)));
    }
    const uint32_t vertexCount = rect ? 3 : 4;
    if (!buffer || (!rect && !IndicesFit<Format>(buffer, 4)))
        return;

    const size_t vertexSize = sizeof(typename Format::Vertex);
    if (buffer->vertexData)
    {
        const float* m = place.m;
        const float det = m[0] * m[3] - m[2] * m[1];
        const float sign = std::signbit(det) ? -1.0f : 1.0f;
        const float r = 1.0f / det;
        BoxVertexWords words;
        __m128 dilations01;
        __m128 dilations23;
        BoxDilations(matrix, sign, dilations01, dilations23);
        if (dilationOffBits != 0)
        {
            // A set dilation-off bit stores +0 in its lane (lanes x, y, x, y of two corners).
            const __m128i offBits = _mm_set1_epi32(int(dilationOffBits));
            const __m128i select01 = _mm_setr_epi32(0x100, 0x1000, 0x200, 0x2000);
            const __m128i select23 = _mm_setr_epi32(0x400, 0x4000, 0x800, 0x8000);
            dilations01 = _mm_andnot_ps(
                _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(offBits, select01), select01)), dilations01);
            dilations23 = _mm_andnot_ps(
                _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(offBits, select23), select23)), dilations23);
        }
        words.corner[0] = _mm_movelh_ps(positions01, dilations01);
        words.corner[1] = _mm_shuffle_ps(positions01, dilations01, _MM_SHUFFLE(3, 2, 3, 2));
        words.corner[2] = _mm_movelh_ps(positions23, dilations23);
        words.corner[3] = _mm_shuffle_ps(positions23, dilations23, _MM_SHUFFLE(3, 2, 3, 2));
        // Texcoords u0 u1 v0 v1 beside the two band words.
        const __m128 uv = _mm_sub_ps(_mm_setr_ps(xMin, xMax, yMin, yMax),
                                     _mm_setr_ps(place.texcoordOrigin.x, place.texcoordOrigin.x,
                                                 place.texcoordOrigin.y, place.texcoordOrigin.y));
        const __m128 bandWords =
            _mm_castsi128_ps(_mm_setr_epi32(0, 0, int(place.bandLocation), int(place.bandMaxWord)));
        words.texcoord[0] = _mm_shuffle_ps(uv, bandWords, _MM_SHUFFLE(3, 2, 2, 0));
        words.texcoord[1] = _mm_shuffle_ps(uv, bandWords, _MM_SHUFFLE(3, 2, 2, 1));
        words.texcoord[2] = _mm_shuffle_ps(uv, bandWords, _MM_SHUFFLE(3, 2, 3, 0));
        words.texcoord[3] = _mm_shuffle_ps(uv, bandWords, _MM_SHUFFLE(3, 2, 3, 1));
        // The inverse of the output matrix by rows: (m11, -m01, -m10, m00) / det.
        words.jacobian = _mm_mul_ps(_mm_xor_ps(_mm_shuffle_ps(matrix, matrix, _MM_SHUFFLE(0, 1, 2, 3)),
                                               _mm_setr_ps(0.0f, -0.0f, -0.0f, 0.0f)),
                                    _mm_set1_ps(r));
        words.banding = place.banding;
        GradientRampColors(place.ramp, yMin, yMax, words.color[0], words.color[1]);
        StoreBoxVertices<typename Format::Vertex>(static_cast<uint8_t*>(buffer->vertexData) + buffer->vertexOffset,
                                                  words, vertexCount);
    }
    buffer->vertexOffset += vertexCount * vertexSize;
    if (!rect)
        WriteQuadIndices<Format>(buffer);
}

} // namespace Vorn
