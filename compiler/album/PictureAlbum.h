#pragma once
// Picture albums (-pict): every Layer of a drawing (or the whole drawing when it has fewer than
// two) becomes one picture. Each filled geometry becomes a fill layer (a LayerRecord with its
// gradient and fill rule), each stroked geometry a triangle mesh of stroke pieces, and one
// LayerEntry per fill or stroke places it with its colour and inherited opacity at its world
// position. A counting pass sizes every table and the texture space before anything is built.
#include "base/errors/ResultCode.h"
#include "compiler/album/OutputStream.h"
#include "renderer/data/AlbumRecords.h"
#include "renderer/geometry/GlyphVertex.h"
#include "renderer/data/LayerRecord.h"
#include "renderer/compile/TextureBuffer.h"

#include <cstdint>

namespace Vorn
{

class GeometryStructureBase;
class MorvelDocument;

// What one picture adds to the album's tables.
struct PictureCounts
{
    int32_t fills;
    int32_t strokes;
    int32_t vertices;  // stroke mesh vertices
    int32_t triangles; // stroke mesh triangles
};

// The album-wide tables that pictures are built into, with the number of records used so far
// in each (where the next picture's records start).
struct PictureTables
{
    LayerRecord* layers;
    int32_t layerCount;
    LayerEntry* entries;
    int32_t entryCount;
    MeshEntry* meshes;
    int32_t meshCount;
    GlyphVertex* vertices; // stroke vertices as the stroke builder writes them
    int32_t vertexCount;
    MeshTriangle* triangles;
    int32_t triangleCount;
};

// Compiles the document into a picture album ('FLT4' curve texels with floatTexels, else half
// texels) and writes it to the stream. 0; kResultAlbumTooLarge, with nothing written, when the
// fills and strokes do not fit into the textures, a fill or stroke subpath has more than 8192
// curves or a non-finite coordinate, or the meshes need vertex numbers above 65535;
// kResultAlbumWrite.
[[nodiscard]] ResultCode CompilePictureAlbum(MorvelDocument* document, OutputStream* stream,
    const uint32_t* headerOverride, bool floatTexels, bool compress);

// Adds what one picture of geometryCount geometries needs to counts, moving the cursors of the
// two textures (which need no texel data) exactly as the build will. 0, or kResultAlbumTooLarge
// when a fill or stroke does not fit or cannot be compiled.
[[nodiscard]] ResultCode CountLayerPicture(const MorvelDocument* document, int32_t geometryCount,
    GeometryStructureBase* const* geometries, TextureBuffer* curveTexture, TextureBuffer* bandTexture,
    PictureCounts* counts);

// Builds one picture into the tables at their counts and fills its record's flags and bounding
// box (the caller sets its canvas, entry count and offsets). 0 or kResultAlbumTooLarge.
[[nodiscard]] ResultCode CompileLayerPicture(const MorvelDocument* document, int32_t geometryCount,
    GeometryStructureBase* const* geometries, TextureBuffer* curveTexture, TextureBuffer* bandTexture,
    PictureTables* tables, PictureRecord* record);

// The opacity a geometry draws with: the value of its first Opacity child times that of each
// enclosing Group's first Opacity child, up to the first parent that is not a Group.
float GetInheritedOpacity(const GeometryStructureBase* geometry);

} // namespace Vorn
