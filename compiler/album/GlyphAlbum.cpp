#include "compiler/album/GlyphAlbum.h"

#include "base/color/ColorConversions.h"
#include "compiler/album/AlbumFile.h"
#include "compiler/album/AlbumGeometry.h"
#include "compiler/album/AlbumTextures.h"
#include "compiler/structures/FillStructure.h"
#include "compiler/structures/GeometryStructure.h"
#include "compiler/morvel/MorvelDocument.h"
#include "renderer/compile/GlyphCompile.h"

namespace Vorn
{

namespace
{

bool TakesPart(const GeometryStructureBase* geometry)
{
    return geometry->fillStructure && geometry->curves.count > 0;
}

// The fill colour with sRGB-encoded red, green and blue and a zero fourth byte: fills that
// differ only in alpha share a key.
ColorRgba8 GetColorKey(const FillStructure* fill)
{
    const float* c = fill->fillStyle.color;
    ColorRgba8 key = PackColorRgba8Srgb({c[0], c[1], c[2], 0.0f});
    key.alpha = 0;
    return key;
}

bool operator!=(const ColorRgba8& a, const ColorRgba8& b)
{
    return a.red != b.red || a.green != b.green || a.blue != b.blue || a.alpha != b.alpha;
}

} // namespace

void AppendCanvasCurves(const MorvelDocument* document, const GeometryStructureBase* geometry,
    InlineArray<QuadraticBezier2, 0>* curves)
{
    const Box2& box = geometry->boundingBox;
    float width = box.max.x - box.min.x;
    float height = box.max.y - box.min.y;
    float s = width > height ? width : height;
    float x0 = box.min.x;
    float y0 = box.min.y;
    const float* offset = document->canvasOffset;
    float scale = document->canvasScale;
    auto map = [&](const Point2& p) {
        return Point2(((s * p.x + x0) - offset[0]) * scale, ((s * p.y + y0) - offset[1]) * scale);
    };
    for (const QuadraticBezier2& curve : geometry->curves)
        curves->Append({map(curve.p0), map(curve.p1), map(curve.p2)});
}

ResultCode CompileLayerGlyph(const MorvelDocument* document, int32_t geometryCount,
    GeometryStructureBase* const* geometries, TextureBuffer* curveTexture, TextureBuffer* bandTexture,
    LayerRecord* record)
{
    // Runs of equal colour keys in drawing order; a colour that comes back after another one
    // opens a new run. The curves of consecutive geometries are gathered in one array, so each
    // run is one slice of it.
    InlineArray<ColorRgba8, 8> keys;
    InlineArray<int32_t, 8> runCurveCounts;
    InlineArray<QuadraticBezier2, 0> curves;
    for (int32_t i = 0; i < geometryCount; ++i)
    {
        const GeometryStructureBase* geometry = geometries[i];
        if (!TakesPart(geometry))
            continue;
        ColorRgba8 key = GetColorKey(geometry->fillStructure);
        if (keys.count == 0 || key != keys[keys.count - 1])
        {
            keys.Append(key);
            runCurveCounts.Append(0);
        }
        runCurveCounts[runCurveCounts.count - 1] += geometry->curves.count;
        AppendCanvasCurves(document, geometry, &curves);
    }

    bool compiled;
    if (keys.count >= 2)
    {
        PointerArray<const QuadraticBezier2> runCurves;
        int32_t first = 0;
        for (int32_t run = 0; run < keys.count; ++run)
        {
            runCurves.Append(curves.items + first);
            first += runCurveCounts[run];
        }
        compiled = CompileColorLayerGlyph(keys.count, keys.items, runCurveCounts.items, runCurves.items,
            curveTexture, bandTexture, record, document->polyVertexCount, document->polyEdgeFactor,
            document->maxBandCount, nullptr);
    }
    else
    {
        compiled = CompileGlyph(curves.count, curves.items, curveTexture, bandTexture, record,
            document->polyVertexCount, document->polyEdgeFactor, document->maxBandCount, nullptr);
    }
    return compiled ? kResultOkay : kResultAlbumTooLarge;
}

namespace
{

// Compiles every part of the album into records, from the textures' cursors on.
ResultCode CompileGlyphParts(const MorvelDocument* document, const AlbumGeometry& album, AlbumTextures* textures,
    LayerRecord* records)
{
    for (int32_t k = 0; k < album.partCount; ++k)
    {
        int32_t first = album.partStart[k];
        VORN_RETURN_IF_ERROR(CompileLayerGlyph(document, album.partStart[k + 1] - first,
            album.geometries.items + first, &textures->curve, &textures->band, &records[k]));
    }
    return kResultOkay;
}

} // namespace

ResultCode CompileGlyphAlbum(MorvelDocument* document, OutputStream* stream,
    const uint32_t* headerOverride, bool compress)
{
    AlbumGeometry album;
    CollectAlbumGeometry(document, &album);
    InlineArray<LayerRecord, 0> records;
    records.SetCount(album.partCount);
    // A glyph needs band texel data while it is compiled, so there is no counting pass. The
    // first attempt takes rows for a generous estimate of the texels (two curve texels a curve;
    // a band header pair and a list entry per band and curve, the layer tables), which keeps
    // small drawings from allocating and clearing hundreds of megabytes; only an album that
    // outgrows it is compiled again in the full textures.
    int64_t curveCount = 0;
    for (int32_t i = 0; i < album.geometries.count; ++i)
        curveCount += album.geometries[i]->curves.count;
    int64_t bandsPerCurve = 2 * int64_t(document->maxBandCount) + 2;
    int64_t curveRows = 2 + 4 * curveCount / kAlbumTextureWidth;
    int64_t bandRows = 2 + 2 * album.geometries.count + 2 * bandsPerCurve * (curveCount + album.partCount) / kAlbumTextureWidth;
    AlbumTextures textures;
    if (!textures.Allocate(kTexelFormatHalf, curveRows, bandRows))
        return kResultAlbumTooLarge;
    ResultCode result = CompileGlyphParts(document, album, &textures, records.items);
    if (result != kResultOkay && textures.IsReduced())
    {
        if (!textures.Allocate(kTexelFormatHalf))
            return kResultAlbumTooLarge;
        result = CompileGlyphParts(document, album, &textures, records.items);
    }
    VORN_RETURN_IF_ERROR(result);
    AlbumTables tables = {};
    tables.layerCount = records.count;
    tables.layers = records.items;
    return WriteAlbumFile(stream, headerOverride, tables, &textures.curve, &textures.band, compress);
}

} // namespace Vorn
