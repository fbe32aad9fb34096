/*
 * Runs outlines through the renderer's own compile and geometry paths. CompileOutline sizes zeroed
 * curve and band texture storage from the curve count and compiles the curves with CompileGlyph.
 * It then reads each curve back from the texel where CompileGlyph placed it. LayerVertices and
 * GlyphVertices size vertex and index vectors, point a GeometryBuffer into them and call the layer
 * or glyph writer. Both writers get an opaque white colour and the placement's linear part with y
 * flipped.
 */
#include "support/CompiledOutline.h"

#include "renderer/data/DataFileHeader.h"
#include "renderer/compile/GlyphCompile.h"
#include "renderer/geometry/GlyphGeometry.h"
#include "renderer/geometry/LayerGeometry.h"
#include "support/TexelReadback.h"

#include <cfloat>
#include <memory>

namespace Vorn::Test
{

// The returned pointers point into this outline's vectors and stay valid only while those vectors
// are neither freed nor resized.
GlTextureData CompiledOutline::Textures() const
{
    GlTextureData data;
    data.curveFormat = kTexelFormatHalf;
    data.curveWidth = curveSize[0];
    data.curveHeight = curveSize[1];
    data.curveTexels = curveTexels.data();
    data.bandWidth = bandSize[0];
    data.bandHeight = bandSize[1];
    data.bandTexels = bandTexels.data();
    return data;
}

bool CompileOutline(const std::vector<QuadraticBezier2>& curves, int32_t polygonVertexCount, int32_t maxBandCount,
    CompiledOutline* out)
{
    // Room for two texels per curve, and for every curve in every band of both directions.
    const int32_t width = int32_t(kBandTextureRowWidth);
    const int32_t count = int32_t(curves.size());
    out->curveSize[0] = width;
    // Two texels per curve spread over rows of width − 2 texels, plus two spare rows.
    out->curveSize[1] = 2 * count / (width - 2) + 2;
    out->bandSize[0] = width;
    out->bandSize[1] = (2 * kMaxBandsPerAxis * (count + 1) + 3) / width + 2 * kMaxBandsPerAxis + 2;
    // Four half floats per curve texel and two values per band texel, all zero before compiling.
    out->curveTexels.assign(size_t(out->curveSize[0]) * size_t(out->curveSize[1]) * 4, 0);
    out->bandTexels.assign(size_t(out->bandSize[0]) * size_t(out->bandSize[1]) * 2, 0);
    TextureBuffer curveTexture = {out->curveTexels.data(), kTexelFormatHalf, out->curveSize[0], out->curveSize[1], 0, 0};
    TextureBuffer bandTexture = {out->bandTexels.data(), kTexelFormatBand, out->bandSize[0], out->bandSize[1], 0, 0};
    // CompileGlyph records each curve's texel location in the workspace; the loop below reads
    // them.
    auto workspace = std::make_unique<CurveWorkspace>();
    if (!CompileGlyph(count, curves.data(), &curveTexture, &bandTexture, &out->record, polygonVertexCount, 1.0f,
            maxBandCount, workspace.get()))
        return false;
    out->stored.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        // The texel coordinates chosen for curve i, used to read the stored curve back as it will
        // be sampled.
        const uint16_t* at = workspace->curveLocations[i];
        out->stored.push_back(
            Testing::ReadCurve(out->curveTexels.data(), kTexelFormatHalf, out->curveSize[0], at[0], at[1]));
    }
    return true;
}

namespace
{

// Room for what the writer reports, and a buffer of 68-byte vertices and 32-bit indices on it.
GeometryBuffer SizeBuffer(int32_t vertexCount, int32_t triangleCount, std::vector<GlyphVertex>* vertices,
    std::vector<uint32_t>* indices)
{
    // The buffer points into these vectors, so they must not be resized while it is written.
    vertices->assign(size_t(vertexCount), GlyphVertex());
    indices->assign(size_t(triangleCount) * 3, 0);
    GeometryBuffer buffer;
    buffer.vertexData = vertices->data();
    buffer.indexData = indices->data();
    buffer.indexType = kIndexType32;
    return buffer;
}

// Both writers take a y-up placement and flip y themselves: a matrix of columns (a, b), (c, d)
// becomes the output rows (a, c), (-b, -d), so the placement's rows give a, c and -b, -d.
Matrix2 WriterMatrix(const Placement& placement)
{
    const double* l = placement.linear;
    // The identity placement {1, 0, 0, 1} becomes Matrix2{1, 0, −0, −1}, flipping y.
    return Matrix2{float(l[0]), float(l[1]), float(-l[2]), float(-l[3])};
}

ColorGradient White()
{
    // All colour channels are 1 and every other field is zero.
    ColorGradient white = {};
    for (float& channel : white.color)
        channel = 1.0f;
    return white;
}

} // namespace

void LayerVertices(const LayerRecord& record, const Placement& placement, uint32_t geometryType,
    std::vector<GlyphVertex>* vertices, std::vector<uint32_t>* indices)
{
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    // Counts come from the record, so the buffer holds exactly what BuildLayerGeometry writes.
    GetGeometryCounts(&record, geometryType, &vertexCount, &triangleCount);
    GeometryBuffer buffer = SizeBuffer(vertexCount, triangleCount, vertices, indices);
    const float translation[2] = {float(placement.translation[0]), float(placement.translation[1])};
    const ColorGradient white = White();
    BuildLayerGeometry(&record, translation, WriterMatrix(placement), &white, 0, geometryType, &buffer);
}

void GlyphVertices(const GlyphRecord& record, const Placement& placement, uint32_t geometryType,
    std::vector<GlyphVertex>* vertices, std::vector<uint32_t>* indices)
{
    FormatState format;
    InitFormatState(format);
    format.geometryType = geometryType;
    format.outputScale[0] = format.outputScale[1] = 1.0f;
    format.outputOffset[0] = format.outputOffset[1] = 0.0f;
    // The low four bits of the polygon code give its vertex count n, fanned into n − 2 triangles;
    // code 6 gives 6 vertices and 4 triangles. Without a polygon, the box quad takes 4 vertices
    // and 2 triangles.
    const uint32_t code = geometryType == kGeometryPolygon ? record.polygonCode : 0;
    const int32_t n = int32_t(code & 15);
    GeometryBuffer buffer = n > 0 ? SizeBuffer(n, n - 2, vertices, indices) : SizeBuffer(4, 2, vertices, indices);
    const Box2 box(record.box[0], record.box[1], record.box[2], record.box[3]);
    const Point2 pen(float(placement.translation[0]), float(placement.translation[1]));
    const Matrix2 matrix = WriterMatrix(placement);
    const ColorGradient white = White();
    // Bounds start inverted so the first written point sets them.
    Box2 bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    WriteGlyphGeometry(&format, &record, &box, code, &pen, &matrix, &white, nullptr, &buffer, &bounds);
}

} // namespace Vorn::Test
