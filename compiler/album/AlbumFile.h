#pragma once
// The album file writer. An album file is the 80-byte data file header, the AlbumHeader, the
// LayerRecord table, the picture group (PictureRecords, LayerEntries, MeshEntries), the mesh
// group (MeshVertices, triangles), the curve texels and the band texels; the header pair, the
// layer table, the picture group, the mesh group and a compressed curve block are each followed
// by zero bytes up to the next multiple of kAlbumAlignment, counted from the start of the file.
#include "base/errors/ResultCode.h"
#include "compiler/album/OutputStream.h"
#include "renderer/data/AlbumRecords.h"
#include "renderer/data/LayerRecord.h"
#include "renderer/compile/TextureBuffer.h"

#include <cstdint>

namespace Vorn
{

// The compiled tables of one album. A glyph album has layers only; a picture album has at
// least one picture, and every picture's entries and meshes follow those of the pictures
// before it.
struct AlbumTables
{
    int32_t layerCount;
    const LayerRecord* layers;
    int32_t pictureCount;
    const PictureRecord* pictures;
    int32_t entryCount;
    const LayerEntry* entries;
    int32_t meshCount;
    const MeshEntry* meshes;
    int32_t vertexCount;
    const MeshVertex* vertices;
    int32_t triangleCount;
    const MeshTriangle* triangles;
};

// File offsets of the blocks that follow the layer table.
struct AlbumLayout
{
    uint32_t pictureGroup; // the PictureRecord table; where the mesh group starts without pictures
    uint32_t meshGroup;    // the MeshVertex table
    uint32_t curveBlock;   // the curve texels
};

constexpr uint32_t AlignToAlbum(uint64_t offset)
{
    return uint32_t((offset + kAlbumAlignment - 1) & ~uint64_t(kAlbumAlignment - 1));
}

// The offsets of the tables' blocks; false when a count is negative or the curve block would
// start beyond the file format's signed 32-bit offsets.
[[nodiscard]] bool LayoutAlbum(const AlbumTables& tables, AlbumLayout* layout);

// Writes the album to the stream: the header (magic, version and type from headerOverride when
// it is not null), the AlbumHeader with its counts and offsets, the tables and both textures up
// to their cursors. The rest of each texture's current row is zeroed in memory first. With
// compress, each texel block is stored LZ-compressed when the codec makes it smaller, else as
// it is. Both textures must have texel data. Returns kResultAlbumWrite when the stream refuses
// a write (nothing more is written; the caller removes the partial file) and
// kResultAlbumTooLarge when a texture cursor lies outside its texture or the tables do not fit
// the file format's 32-bit offsets (nothing written).
[[nodiscard]] ResultCode WriteAlbumFile(OutputStream* stream, const uint32_t* headerOverride,
    const AlbumTables& tables, TextureBuffer* curveTexture, TextureBuffer* bandTexture, bool compress);

} // namespace Vorn
