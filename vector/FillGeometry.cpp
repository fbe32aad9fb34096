/*
 * Builds the geometry of one filled outline. WriteFillGeometry scales the curves into a box whose
 * larger side is 1. It writes gradient texels and band lists into the curve and band textures,
 * fits a bounding polygon or falls back to the outline's box, and writes vertices with miter
 * dilation and triangle indices. BuildFillGeometry runs it through the writer for the buffer's
 * variant and turns a full texture or an index overflow into a result code. CountFillGeometry runs
 * it with write false, on textures made from the caller's sizes and cursors, to advance those
 * cursors and report vertex and triangle counts. Both check the input with CheckFill first.
 */
#include "vector/FillGeometry.h"

#include "base/math/Half.h"
#include "base/math/ScalarMath.h"
#include "renderer/compile/BandLists.h"
#include "renderer/geometry/GeometryWriterVariants.h"
#include "renderer/geometry/GlyphVertex.h"
#include "renderer/compile/LayerCompile.h"
#include "renderer/compile/PolygonFit.h"
#include "renderer/geometry/PrimitiveWriter.h"
#include "renderer/geometry/TriangulationTable.h"
#include "vector/VectorWriters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vorn
{
namespace
{

// Leaves both cursors where every later writer fails.
void MarkTexturesFull(TextureBuffer* curveTexture, TextureBuffer* bandTexture)
{
    // A row at or past the height makes TexturesFull true, so the caller gets kResultTextureFull.
    curveTexture->x = 0;
    curveTexture->row = std::max(curveTexture->row, curveTexture->height);
    bandTexture->x = 0;
    bandTexture->row = std::max(bandTexture->row, bandTexture->height);
}

// The fill's primitive in normalised units: its vertices in written order with their outline
// neighbours, and its triangles.
struct FillShape
{
    // Up to six vertices, matching the twelve Half values of a fitted polygon; triangles holds n -
    // 2 of them, at most four.
    Point2 points[6];
    int32_t count;
    // Indices into points, naming each vertex's outline neighbours for the miter direction below.
    uint8_t previous[6];
    uint8_t next[6];
    uint8_t triangles[12];
    int32_t triangleCount;
};

void MakeFillShape(const Half polygon[12], uint16_t code, float width, float height, FillShape* shape)
{
    // A code with no vertices means no polygon was fitted, and the fill falls back to its bounding
    // box.
    const uint32_t n = PolygonVertexCount(code);
    if (n == 0)
    {
        // Written V0 = (0, 0), V1 = (w, 0), V2 = (0, h), V3 = (w, h); the outline runs V0, V1,
        // V3, V2, and both triangles run clockwise with y up.
        shape->count = 4;
        shape->points[0] = Point2(0.0f, 0.0f);
        shape->points[1] = Point2(width, 0.0f);
        shape->points[2] = Point2(0.0f, height);
        shape->points[3] = Point2(width, height);
        static constexpr uint8_t kPrevious[4] = {2, 0, 3, 1};
        static constexpr uint8_t kNext[4] = {1, 3, 0, 2};
        // Two triangles, (0, 2, 1) and (1, 2, 3), which share the diagonal V1 to V2.
        static constexpr uint8_t kQuad[6] = {0, 2, 1, 1, 2, 3};
        std::memcpy(shape->previous, kPrevious, sizeof kPrevious);
        std::memcpy(shape->next, kNext, sizeof kNext);
        std::memcpy(shape->triangles, kQuad, sizeof kQuad);
        shape->triangleCount = 2;
        return;
    }
    shape->count = int32_t(n);
    for (uint32_t k = 0; k < n; ++k)
    {
        // Polygon coordinates are interleaved x, y halves, already in the normalised units.
        shape->points[k] = Point2(HalfToFloat(polygon[2 * k]), HalfToFloat(polygon[2 * k + 1]));
        shape->previous[k] = uint8_t(k == 0 ? n - 1 : k - 1);
        shape->next[k] = uint8_t(k + 1 == n ? 0 : k + 1);
    }
    // The code selects the table row; only its first n - 2 triangles are read.
    const uint8_t* row = triangulationTable[PolygonRow(code)];
    for (uint32_t t = 0; t + 2 < n; ++t)
    {
        // The table's triangles reversed, clockwise with y up like the quad.
        shape->triangles[3 * t] = row[3 * t];
        shape->triangles[3 * t + 1] = row[3 * t + 2];
        shape->triangles[3 * t + 2] = row[3 * t + 1];
    }
    shape->triangleCount = int32_t(n) - 2;
}

} // namespace

template <typename Format>
void WriteFillGeometry(const FillStyle& fill, int32_t curveCount, const QuadraticBezier2* curves,
    TextureBuffer* curveTexture, TextureBuffer* bandTexture, GeometryBuffer* geometry, const FillOptions* options,
    CurveWorkspace* workspace, bool write)
{
    // Public entry points reject counts above the workspace limit before this clamp is reached.
    const int32_t n = std::clamp(curveCount, 0, kMaxWorkspaceCurves);
    const FillOptions& opts = options ? *options : kDefaultFillOptions;
    CurveWorkspace* ws = ResolveCurveWorkspace(workspace);
    if (n == 0 || !curves)
        return;
    const Box2 box = CalcCurveBounds(n, curves, ws);
    const float w = box.max.x - box.min.x;
    const float h = box.max.y - box.min.y;
    // An outline without area covers nothing; its scale would divide by zero.
    if (!(w > 0.0f && h > 0.0f) || !std::isfinite(w) || !std::isfinite(h))
        return;
    // Scaling by the larger side keeps the aspect: a 200 x 50 box gives s = 1/200 and a 1 x 0.25
    // box.
    const float m = std::max(w, h);
    const float s = 1.0f / m;
    // With this offset, p * s + offset equals (p - min) * s, which moves box.min to the origin.
    const float offset[2] = {-box.min.x * s, -box.min.y * s};
    for (int32_t i = 0; i < n; ++i)
    {
        const QuadraticBezier2& c = curves[i];
        ws->curves[i] = QuadraticBezier2{Point2(c.p0.x * s + offset[0], c.p0.y * s + offset[1]),
            Point2(c.p1.x * s + offset[0], c.p1.y * s + offset[1]), Point2(c.p2.x * s + offset[0], c.p2.y * s + offset[1])};
    }

    const FillStyle style = fill.GetDrawableStyle();
    int32_t curveCursor[2] = {curveTexture->x, curveTexture->row};
    int32_t bandCursor[2] = {bandTexture->x, bandTexture->row};
    int32_t gradientLocation[2] = {0, 0};
    // Gradient texels go first at the curve cursor, and their location is passed to the band
    // compile; kind 0 means no gradient.
    const int32_t kind = style.WriteGradientTexels(*curveTexture, s, offset, curveCursor, gradientLocation);
    LayerBands bands;
    // When the gradient has already pushed the cursor past the texture height, the band compile is
    // skipped and the fill counts as not stored.
    const bool stored = !(kind != 0 && curveCursor[1] >= curveTexture->height) &&
        CompileLayerBands(n, ws->curves, *curveTexture, curveCursor, *bandTexture, bandCursor,
            kind != 0 ? gradientLocation : nullptr, opts.maxBandCount, true, ws, &bands);
    // Cursors are copied back even on failure; MarkTexturesFull then overrides them.
    curveTexture->x = curveCursor[0];
    curveTexture->row = curveCursor[1];
    bandTexture->x = bandCursor[0];
    bandTexture->row = bandCursor[1];
    if (!stored)
    {
        MarkTexturesFull(curveTexture, bandTexture);
        // Fallback bands: one each way over the whole normalised box, so the vertex fields below
        // stay defined.
        bands.bandLocation[0] = bands.bandLocation[1] = 0;
        bands.counts = BandCounts{1, 1};
        bands.box = Box2{Point2(0.0f, 0.0f), Point2(w * s, h * s)};
    }
    const float bandWidth = bands.box.max.x - bands.box.min.x;
    const float bandHeight = bands.box.max.y - bands.box.min.y;

    Half polygon[12] = {};
    const QuadraticBezier2* list = ws->curves;
    // Fits one polygon around the normalised curves, with the vertex limit and edge factor taken
    // from the options.
    const uint16_t code = FitGlyphPolygon(1, &n, &list, polygon, opts.polygonVertexCount, opts.polygonEdgeFactor);
    FillShape shape;
    MakeFillShape(polygon, code, w * s, h * s, &shape);

    // This fill's first vertex number; every index written is base plus a shape index.
    const uint32_t base = geometry->baseVertex;
    // When the check fails, the writer returns before any offset moves.
    if (write && !IndicesFit<Format>(geometry, uint32_t(shape.count)))
        return;
    const size_t vertexOffset = geometry->vertexOffset;
    const size_t indexOffset = geometry->indexOffset;
    // Offsets advance even without data pointers, so a pass with write false still yields the
    // sizes.
    geometry->vertexOffset += size_t(shape.count) * sizeof(typename Format::Vertex);
    geometry->indexOffset += size_t(3 * shape.triangleCount) * sizeof(typename Format::Index);
    geometry->baseVertex = base + uint32_t(shape.count);
    if (!write)
        return;

    if (geometry->vertexData)
    {
        typename Format::Vertex v;
        // Fields shared by all vertices are set once; position, dilation and texcoord change per
        // vertex.
        v.bandLocation = PackTexelLocation(bands.bandLocation[0], bands.bandLocation[1]);
        v.bandMaxWord = MakeBandMaxWord(uint32_t(bands.counts.vertical), uint32_t(bands.counts.horizontal)) |
            uint32_t(kind) << kVertexGradientShift | (AreCurvesStraight(n, ws->curves) ? kVertexLinear : 0) |
            (style.fillRule == kFillEvenOdd ? kVertexEvenOdd : 0);
        // A uniform scale by s maps object units to the normalised texcoords.
        v.jacobian[0] = s;
        v.jacobian[1] = 0.0f;
        v.jacobian[2] = 0.0f;
        v.jacobian[3] = s;
        v.banding[0] = CalcBandScale(uint32_t(bands.counts.vertical), bandWidth);
        v.banding[1] = CalcBandScale(uint32_t(bands.counts.horizontal), bandHeight);
        v.banding[2] = 0.0f;
        v.banding[3] = 0.0f;
        StoreVertexColor(v, style.color);
        for (int32_t k = 0; k < shape.count; ++k)
        {
            const Point2& p = shape.points[k];
            // Miter direction of the corner for a unit offset: a and e are the unit edges into
            // and out of the vertex; its length is sqrt(2 / ((1 + a . e) |a + e|^2)).
            const Vector2 a = Normalize(shape.points[shape.previous[k]] - p);
            const Vector2 e = Normalize(p - shape.points[shape.next[k]]);
            const Vector2 sum = a + e;
            // The floor of 1/1024 keeps a corner that folds back from dividing by zero and caps
            // length at sqrt(2048), about 45.25. At a right angle, a . e = 0 and |a + e|^2 = 2, so
            // q = 2 and length = 1.
            const float q = std::max((1.0f + Dot(a, e)) * SquaredMag(sum), 1.0f / 1024.0f);
            const float length = Sqrt(2.0f / q);
            // Undoes the normalisation: p * m + box.min returns to object units.
            v.position[0] = p.x * m + box.min.x;
            v.position[1] = p.y * m + box.min.y;
            // The dilation is sum turned a quarter turn and scaled by length; for the right angle
            // above it has length sqrt(2).
            v.dilation[0] = -length * sum.y;
            v.dilation[1] = length * sum.x;
            v.texcoord[0] = p.x;
            v.texcoord[1] = p.y;
            StoreVertexAt(geometry, vertexOffset + size_t(k) * sizeof(typename Format::Vertex), v);
        }
    }
    if (geometry->indexData)
    {
        // Each index is base plus the shape's vertex index, so fills packed one after another in
        // the same buffer do not collide.
        for (int32_t i = 0; i < 3 * shape.triangleCount; ++i)
            StoreIndexAt<Format>(geometry, indexOffset + size_t(i) * sizeof(typename Format::Index),
                base + shape.triangles[i]);
    }
}

VORN_INSTANTIATE_WRITER(WriteFillGeometry, FillWriterFunction);

namespace
{

ResultCode CheckFill(int32_t curveCount, const QuadraticBezier2* curves, const TextureBuffer& curveTexture,
    const TextureBuffer& bandTexture)
{
    // Too many curves are rejected here, not clamped, so the writer's clamp never drops curves
    // without notice.
    if (curveCount > kMaxWorkspaceCurves)
        return kResultTooManyCurves;
    if (curveCount > 0 && !AreCurvesCompilable(curveCount, curves))
        return kResultCurveNotFinite;
    VORN_RETURN_IF_ERROR(CheckTextureCursor(curveTexture, 2));
    return CheckTextureCursor(bandTexture, 1);
}

bool TexturesFull(const TextureBuffer& curveTexture, const TextureBuffer& bandTexture)
{
    return curveTexture.row >= curveTexture.height || bandTexture.row >= bandTexture.height;
}

} // namespace

ResultCode BuildFillGeometry(const FillStyle& fill, int32_t curveCount, const QuadraticBezier2* curves,
    TextureBuffer* curveTexture, TextureBuffer* bandTexture, GeometryBuffer* geometry, const FillOptions* options,
    CurveWorkspace* workspace)
{
    // Empty input succeeds and writes nothing.
    if (curveCount <= 0 || !curves)
        return kResultOkay;
    VORN_RETURN_IF_ERROR(CheckFill(curveCount, curves, *curveTexture, *bandTexture));
    EnsureVectorWriters();
    // The flag is cleared so that only this call's overflow decides the result; earlier flags are
    // ORed back afterwards.
    const uint32_t overflowBefore = geometry->overflow;
    geometry->overflow = 0;
    geometryBuilderTable.fill[GeometryVariant(geometry)](fill, curveCount, curves, curveTexture, bandTexture,
        geometry, options, workspace, true);
    const bool indexOverflow = geometry->overflow != 0;
    geometry->overflow |= overflowBefore;
    // A full texture is reported in preference to an index overflow.
    if (TexturesFull(*curveTexture, *bandTexture))
        return kResultTextureFull;
    return indexOverflow ? kResultIndexOverflow : kResultOkay;
}

ResultCode CountFillGeometry(const FillStyle& fill, int32_t curveCount, const QuadraticBezier2* curves,
    const int32_t curveTextureSize[2], int32_t curveCursor[2], const int32_t bandTextureSize[2],
    int32_t bandCursor[2], int32_t* vertexCount, int32_t* triangleCount, const FillOptions* options,
    CurveWorkspace* workspace)
{
    *vertexCount = 0;
    *triangleCount = 0;
    if (curveCount <= 0 || !curves)
        return kResultOkay;
    // Textures made from the caller's sizes and cursors alone, with no data pointer.
    TextureBuffer curveTexture{nullptr, 0, curveTextureSize[0], curveTextureSize[1], curveCursor[0], curveCursor[1]};
    TextureBuffer bandTexture{nullptr, 0, bandTextureSize[0], bandTextureSize[1], bandCursor[0], bandCursor[1]};
    VORN_RETURN_IF_ERROR(CheckFill(curveCount, curves, curveTexture, bandTexture));
    EnsureVectorWriters();
    GeometryBuffer geometry;
    // Counts come from the advanced offsets divided by sizeof(GlyphVertex) for vertices and by
    // three uint16_t per triangle.
    geometryBuilderTable.fill[0](fill, curveCount, curves, &curveTexture, &bandTexture, &geometry, options,
        workspace, false);
    // Cursors go back to the caller, so several fills can be counted in sequence.
    curveCursor[0] = curveTexture.x;
    curveCursor[1] = curveTexture.row;
    bandCursor[0] = bandTexture.x;
    bandCursor[1] = bandTexture.row;
    *vertexCount = int32_t(geometry.vertexOffset / sizeof(GlyphVertex));
    *triangleCount = int32_t(geometry.indexOffset / (3 * sizeof(uint16_t)));
    // The counts are set even when the textures are reported full.
    return TexturesFull(curveTexture, bandTexture) ? kResultTextureFull : kResultOkay;
}

} // namespace Vorn
