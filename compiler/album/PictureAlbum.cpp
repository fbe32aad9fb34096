#include "compiler/album/PictureAlbum.h"

#include "base/color/ColorConversions.h"
#include "base/containers/InlineArray.h"
#include "compiler/album/AlbumFile.h"
#include "compiler/album/AlbumGeometry.h"
#include "compiler/album/AlbumTextures.h"
#include "compiler/structures/FillStructure.h"
#include "compiler/structures/GeometryStructure.h"
#include "compiler/morvel/MorvelDocument.h"
#include "compiler/structures/StrokeStructure.h"
#include "compiler/structures/StyleStructures.h"
#include "vector/Stroke.h"

#include <cstring>
#include <limits>

namespace Vorn
{

namespace
{

constexpr uint32_t kGroupType = 'grup';
constexpr uint32_t kOpacityType = 'opac';

// Triangles hold 16-bit vertex numbers counted from the album's first mesh vertex.
constexpr int64_t kMaxMeshVertices = 65536;

bool HasCurves(const GeometryStructureBase* geometry)
{
    return geometry->curves.count > 0;
}

// The styles a geometry draws with: the structure's own, with the alpha of the main colour
// multiplied by the inherited opacity (gradient colours keep theirs). A fill whose gradient has
// no extent draws its last colour, which the layer entry then carries.
FillStyle MakeFillStyle(const GeometryStructureBase* geometry, float opacity)
{
    FillStyle style = geometry->fillStructure->fillStyle.GetDrawableStyle();
    if (opacity < 1.0f)
        style.color[3] *= opacity;
    return style;
}

StrokeStyle MakeStrokeStyle(const GeometryStructureBase* geometry, float opacity)
{
    StrokeStyle style = geometry->strokeStructure->strokeStyle;
    if (opacity < 1.0f)
        style.color[3] *= opacity;
    return style;
}

// The fill layer of the geometry at the textures' cursors. The bounding polygon takes no texture
// space, so a counting pass leaves it out (polygonVertexCount 0) and spends no time fitting it.
[[nodiscard]] bool CompileFill(const MorvelDocument* document, const GeometryStructureBase* geometry,
    const FillStyle& style, TextureBuffer* curveTexture, TextureBuffer* bandTexture, LayerRecord* record,
    int32_t polygonVertexCount)
{
    return style.CompileFillLayer(geometry->curves.count, geometry->curves.items, curveTexture, bandTexture,
        record, polygonVertexCount, document->polyEdgeFactor, document->maxBandCount, nullptr);
}

// Calls stroke(flags, curve count, curves) for each contour as strokes take it: a closed
// contour joins its ends, and the closing curve of a contour closed only for filling is left
// out. Stops at the first failure and returns it.
template <typename StrokeContour>
[[nodiscard]] ResultCode ForEachStrokeContour(const GeometryStructureBase* geometry, StrokeContour stroke)
{
    int32_t first = 0;
    for (const GeometryContour& contour : geometry->contours)
    {
        if (contour.curveCount < 0 || contour.curveCount > geometry->curves.count - first)
            return kResultAlbumTooLarge;
        int32_t count = contour.curveCount - (contour.implicitClose ? 1 : 0);
        if (count > 0)
            VORN_RETURN_IF_ERROR(stroke(contour.closed ? kStrokeClosed : 0u, count, geometry->curves.items + first));
        first += contour.curveCount;
    }
    return kResultOkay;
}

// The entry that places a fill layer or stroke mesh built in the geometry's unit square back
// at its world box.
void AppendEntry(PictureTables* tables, int32_t index, const float color[4], const Box2& box)
{
    float width = box.max.x - box.min.x;
    float height = box.max.y - box.min.y;
    float s = width > height ? width : height;
    LayerEntry& entry = tables->entries[tables->entryCount++];
    entry.index = index;
    entry.color = PackColorRgba8Srgb({color[0], color[1], color[2], color[3]});
    entry.matrix[0] = s;
    entry.matrix[1] = 0.0f;
    entry.matrix[2] = 0.0f;
    entry.matrix[3] = s;
    entry.translation[0] = box.min.x;
    entry.translation[1] = box.min.y;
}

void GrowBounds(float bounds[4], const Box2& box)
{
    bounds[0] = box.min.x < bounds[0] ? box.min.x : bounds[0];
    bounds[1] = box.min.y < bounds[1] ? box.min.y : bounds[1];
    bounds[2] = box.max.x > bounds[2] ? box.max.x : bounds[2];
    bounds[3] = box.max.y > bounds[3] ? box.max.y : bounds[3];
}

// The first nine words of a stroke vertex and its colour word.
MeshVertex CutMeshVertex(const GlyphVertex& vertex)
{
    MeshVertex mesh;
    std::memcpy(mesh.position, vertex.position, sizeof(mesh.position));
    std::memcpy(mesh.dilation, vertex.dilation, sizeof(mesh.dilation));
    std::memcpy(mesh.texcoord, vertex.texcoord, sizeof(mesh.texcoord));
    mesh.bandLocation = vertex.bandLocation;
    mesh.bandMaxWord = vertex.bandMaxWord;
    mesh.jacobianScale = vertex.jacobian[0];
    std::memcpy(mesh.color, vertex.color, sizeof(mesh.color));
    return mesh;
}

const StructureNode* FindOpacity(const StructureNode* structure)
{
    for (const TreeNode* child = structure->firstChild; child; child = child->next)
        if (static_cast<const StructureNode*>(child)->type == kOpacityType)
            return static_cast<const StructureNode*>(child);
    return nullptr;
}

} // namespace

float GetInheritedOpacity(const GeometryStructureBase* geometry)
{
    float opacity = 1.0f;
    const StructureNode* structure = geometry;
    while (true)
    {
        if (const StructureNode* child = FindOpacity(structure))
            opacity *= static_cast<const OpacityStructure*>(child)->value;
        const StructureNode* parent = static_cast<const StructureNode*>(structure->parent);
        // The chain ends at the first parent that is not a Group: a Layer keeps its Opacity (it
        // comes from the SVG reader and must read back) but adds nothing to its geometry's alpha.
        if (!parent || parent->type != kGroupType)
            return opacity;
        structure = parent;
    }
}

ResultCode CountLayerPicture(const MorvelDocument* document, int32_t geometryCount,
    GeometryStructureBase* const* geometries, TextureBuffer* curveTexture, TextureBuffer* bandTexture,
    PictureCounts* counts)
{
    for (int32_t i = 0; i < geometryCount; ++i)
    {
        const GeometryStructureBase* geometry = geometries[i];
        if (!HasCurves(geometry))
            continue;
        float opacity = GetInheritedOpacity(geometry);
        if (geometry->fillStructure)
        {
            LayerRecord scratch;
            if (!CompileFill(document, geometry, MakeFillStyle(geometry, opacity), curveTexture, bandTexture, &scratch, 0))
                return kResultAlbumTooLarge;
            ++counts->fills;
        }
        if (geometry->strokeStructure)
        {
            StrokeStyle style = MakeStrokeStyle(geometry, opacity);
            VORN_RETURN_IF_ERROR(ForEachStrokeContour(geometry,
                [&](uint32_t flags, int32_t count, const QuadraticBezier2* curves) -> ResultCode {
                    const int32_t size[2] = {curveTexture->width, curveTexture->height};
                    int32_t cursor[2] = {curveTexture->x, curveTexture->row};
                    int32_t vertices = 0;
                    int32_t triangles = 0;
                    if (CountStrokeGeometry(style, flags, count, curves, size, cursor, &vertices, &triangles, nullptr) !=
                        kResultOkay)
                        return kResultAlbumTooLarge;
                    if (int64_t(counts->vertices) + vertices > kMaxMeshVertices)
                        return kResultAlbumTooLarge;
                    curveTexture->x = cursor[0];
                    curveTexture->row = cursor[1];
                    counts->vertices += vertices;
                    counts->triangles += triangles;
                    return kResultOkay;
                }));
            ++counts->strokes;
        }
    }
    return kResultOkay;
}

ResultCode CompileLayerPicture(const MorvelDocument* document, int32_t geometryCount,
    GeometryStructureBase* const* geometries, TextureBuffer* curveTexture, TextureBuffer* bandTexture,
    PictureTables* tables, PictureRecord* record)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    float* bounds = record->bounds;
    bounds[0] = kInfinity;
    bounds[1] = kInfinity;
    bounds[2] = -kInfinity;
    bounds[3] = -kInfinity;
    int32_t meshInPicture = 0;
    for (int32_t i = 0; i < geometryCount; ++i)
    {
        const GeometryStructureBase* geometry = geometries[i];
        if (!HasCurves(geometry))
            continue;
        float opacity = GetInheritedOpacity(geometry);
        const Box2& box = geometry->boundingBox;
        if (geometry->fillStructure)
        {
            FillStyle style = MakeFillStyle(geometry, opacity);
            LayerRecord* layer = &tables->layers[tables->layerCount];
            if (!CompileFill(document, geometry, style, curveTexture, bandTexture, layer, document->polyVertexCount))
                return kResultAlbumTooLarge;
            record->flags |= (layer->flags & kLayerLinear ? kPictureLinear : 0u) |
                (layer->flags & kLayerEvenOdd ? kPictureEvenOdd : 0u) |
                (layer->gradientType != kLayerGradientNone ? kPictureGradient : 0u);
            AppendEntry(tables, tables->layerCount++, style.color, box);
            GrowBounds(bounds, box);
        }
        if (geometry->strokeStructure)
        {
            record->flags |= kPictureStrokes;
            StrokeStyle style = MakeStrokeStyle(geometry, opacity);
            AppendEntry(tables, -1 - meshInPicture, style.color, box);
            GrowBounds(bounds, box);
            // Album-wide vertex numbers: each triangle names vertices counted from the first
            // vertex of the album's table.
            GeometryBuffer buffer;
            buffer.vertexData = tables->vertices;
            buffer.indexData = tables->triangles;
            buffer.vertexOffset = size_t(tables->vertexCount) * sizeof(GlyphVertex);
            buffer.indexOffset = size_t(tables->triangleCount) * sizeof(MeshTriangle);
            buffer.baseVertex = uint32_t(tables->vertexCount);
            VORN_RETURN_IF_ERROR(ForEachStrokeContour(geometry,
                [&](uint32_t flags, int32_t count, const QuadraticBezier2* curves) -> ResultCode {
                    return BuildStroke(style, flags, count, curves, curveTexture, &buffer, nullptr) == kResultOkay
                        ? kResultOkay
                        : kResultAlbumTooLarge;
                }));
            MeshEntry& mesh = tables->meshes[tables->meshCount++];
            mesh.firstVertex = tables->vertexCount;
            mesh.vertexCount = int32_t(buffer.vertexOffset / sizeof(GlyphVertex)) - tables->vertexCount;
            mesh.firstTriangle = tables->triangleCount;
            mesh.triangleCount = int32_t(buffer.indexOffset / sizeof(MeshTriangle)) - tables->triangleCount;
            tables->vertexCount += mesh.vertexCount;
            tables->triangleCount += mesh.triangleCount;
            ++meshInPicture;
        }
    }
    return kResultOkay;
}

ResultCode CompilePictureAlbum(MorvelDocument* document, OutputStream* stream,
    const uint32_t* headerOverride, bool floatTexels, bool compress)
{
    AlbumGeometry album;
    CollectAlbumGeometry(document, &album);
    uint32_t curveFormat = floatTexels ? kTexelFormatFloat : kTexelFormatHalf;

    // Counting: the fills and strokes go through the same texture cursors as the build will,
    // without texel data, so an album that does not fit is refused before anything is built.
    TextureBuffer curveCount = {nullptr, curveFormat, kAlbumTextureWidth, kAlbumCurveRows, 0, 0};
    TextureBuffer bandCount = {nullptr, kTexelFormatBand, kAlbumTextureWidth, kAlbumBandRows, 0, 0};
    InlineArray<PictureCounts, 8> counts;
    counts.SetCount(album.partCount);
    PictureCounts total = {};
    for (int32_t k = 0; k < album.partCount; ++k)
    {
        counts[k] = {};
        int32_t first = album.partStart[k];
        VORN_RETURN_IF_ERROR(CountLayerPicture(document, album.partStart[k + 1] - first,
            album.geometries.items + first, &curveCount, &bandCount, &counts[k]));
        total.fills += counts[k].fills;
        total.strokes += counts[k].strokes;
        total.vertices += counts[k].vertices;
        total.triangles += counts[k].triangles;
        if (total.vertices > kMaxMeshVertices)
            return kResultAlbumTooLarge;
    }

    // The build moves the cursors exactly as the count did, so the rows counted are enough.
    AlbumTextures textures;
    if (!textures.Allocate(curveFormat, int64_t(curveCount.row) + 1, int64_t(bandCount.row) + 1))
        return kResultAlbumTooLarge;
    InlineArray<LayerRecord, 0> layers;
    InlineArray<PictureRecord, 0> pictures;
    InlineArray<LayerEntry, 0> entries;
    InlineArray<MeshEntry, 0> meshes;
    InlineArray<GlyphVertex, 0> strokeVertices;
    InlineArray<MeshTriangle, 0> triangles;
    layers.SetCount(total.fills);
    pictures.SetCount(album.partCount);
    entries.SetCount(total.fills + total.strokes);
    meshes.SetCount(total.strokes);
    strokeVertices.SetCount(total.vertices);
    triangles.SetCount(total.triangles);
    std::memset(pictures.items, 0, sizeof(PictureRecord) * size_t(pictures.count));
    PictureTables tables = {layers.items, 0, entries.items, 0, meshes.items, 0, strokeVertices.items, 0,
        triangles.items, 0};

    int32_t pictureCount = album.partCount;
    for (int32_t k = 0; k < pictureCount; ++k)
    {
        const PictureCounts& picture = counts[k];
        int32_t entryCount = picture.fills + picture.strokes;
        PictureRecord& record = pictures[k];
        // The only picture of an album carries its canvas and entry offset even when empty.
        if (entryCount == 0 && pictureCount > 1)
            continue;
        std::memcpy(record.canvasRect, document->canvasRect, sizeof(record.canvasRect));
        record.entryCount = entryCount;
        record.entryOffset = int32_t(sizeof(PictureRecord)) * (pictureCount - k) +
            int32_t(sizeof(LayerEntry)) * tables.entryCount;
        if (picture.strokes > 0)
            record.meshEntryOffset = int32_t(sizeof(PictureRecord)) * (pictureCount - k) +
                int32_t(sizeof(LayerEntry)) * entries.count + int32_t(sizeof(MeshEntry)) * tables.meshCount;
        if (entryCount == 0)
            continue;
        int32_t first = album.partStart[k];
        VORN_RETURN_IF_ERROR(CompileLayerPicture(document, album.partStart[k + 1] - first,
            album.geometries.items + first, &textures.curve, &textures.band, &tables, &record));
    }

    InlineArray<MeshVertex, 0> meshVertices;
    meshVertices.SetCount(strokeVertices.count);
    for (int32_t i = 0; i < strokeVertices.count; ++i)
        meshVertices[i] = CutMeshVertex(strokeVertices[i]);
    AlbumTables albumTables = {layers.count, layers.items, pictures.count, pictures.items, entries.count,
        entries.items, meshes.count, meshes.items, meshVertices.count, meshVertices.items, triangles.count,
        triangles.items};
    return WriteAlbumFile(stream, headerOverride, albumTables, &textures.curve, &textures.band, compress);
}

} // namespace Vorn
