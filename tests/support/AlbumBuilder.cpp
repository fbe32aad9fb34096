/*
 * Assembles an album file in a byte vector. The front is zeroed up to the layer table. Then come
 * the layer records, the picture records with their layer entries and mesh entries, the mesh
 * vertices and triangles, and the curve and band texels. The album header and file header are
 * copied into the zeroed front last, once every offset is known. Album offsets count from the
 * album header at kDataFileContentOffset, while entry and mesh offsets count from their own
 * picture record. AddFill and AddStroke append to the newest picture, so AddPicture must come
 * first.
 */
#include "support/AlbumBuilder.h"

#include "renderer/data/DataFileHeader.h"
#include "renderer/data/LayerRecord.h"

#include <cstring>

namespace Vorn
{
namespace
{

void AlignTo(std::vector<uint8_t>& bytes, size_t alignment)
{
    // Pads with zeros up to the next multiple: size 70 at alignment 16 becomes 80.
    bytes.resize((bytes.size() + alignment - 1) / alignment * alignment, 0);
}

// Appends the items' raw bytes and returns the offset where they begin, the value the callers turn
// into relative offsets.
template <typename T>
size_t AppendAll(std::vector<uint8_t>& bytes, const std::vector<T>& items)
{
    const size_t at = bytes.size();
    bytes.resize(at + items.size() * sizeof(T));
    if (!items.empty())
        std::memcpy(bytes.data() + at, items.data(), items.size() * sizeof(T));
    return at;
}

// size texel bytes: zeros for seed 0, else seed, seed + 1, ... (wrapping).
void AppendTexels(std::vector<uint8_t>& bytes, size_t size, uint8_t seed)
{
    const size_t at = bytes.size();
    bytes.resize(at + size, 0);
    // Seed 0 leaves the zeros; otherwise bytes wrap as uint8_t, so seed 250 gives 250 … 255, 0, 1,
    // ….
    for (size_t i = 0; seed != 0 && i < size; ++i)
        bytes[at + i] = uint8_t(seed + i);
}

} // namespace

void AlbumBuilder::SetTextures(uint32_t curveWidth, uint32_t curveHeight, uint32_t bandWidth, uint32_t bandHeight)
{
    curveSize_[0] = curveWidth;
    curveSize_[1] = curveHeight;
    bandSize_[0] = bandWidth;
    bandSize_[1] = bandHeight;
}

int32_t AlbumBuilder::AddLayer(const LayerRecord& layer)
{
    layers_.push_back(layer);
    return int32_t(layers_.size() - 1);
}

int32_t AlbumBuilder::AddPicture()
{
    pictures_.emplace_back();
    return int32_t(pictures_.size() - 1);
}

// pictures_.back() needs at least one AddPicture before this call.
void AlbumBuilder::AddFill(int32_t layer, ColorRgba8 color, const std::array<float, 4>& matrix, float tx, float ty)
{
    LayerEntry entry = {};
    entry.index = layer;
    entry.color = color;
    std::memcpy(entry.matrix, matrix.data(), sizeof entry.matrix);
    entry.translation[0] = tx;
    entry.translation[1] = ty;
    pictures_.back().entries.push_back(entry);
}

// Triangle numbers are rebased by the album's running vertex count and kept in uint16_t, so a
// first vertex of 65530 plus 10 is stored as 4.
void AlbumBuilder::AddStroke(const std::vector<MeshVertex>& vertices,
                             const std::vector<std::array<uint16_t, 3>>& triangles, const std::array<float, 4>& matrix,
                             float tx, float ty)
{
    Picture& picture = pictures_.back();
    MeshEntry mesh;
    mesh.firstVertex = int32_t(meshVertices_.size());
    mesh.vertexCount = int32_t(vertices.size());
    mesh.firstTriangle = int32_t(triangles_.size());
    mesh.triangleCount = int32_t(triangles.size());
    for (const auto& t : triangles)
    {
        MeshTriangle stored;
        for (int k = 0; k < 3; ++k)
            stored.vertex[k] = uint16_t(t[k] + mesh.firstVertex);
        triangles_.push_back(stored);
    }
    meshVertices_.insert(meshVertices_.end(), vertices.begin(), vertices.end());
    LayerEntry entry = {};
    // Stroke entries carry the one's complement of the picture's mesh index, so mesh 0 is −1 and
    // mesh 1 is −2, never clashing with a layer index.
    entry.index = ~int32_t(picture.meshes.size());
    std::memcpy(entry.matrix, matrix.data(), sizeof entry.matrix);
    entry.translation[0] = tx;
    entry.translation[1] = ty;
    picture.meshes.push_back(mesh);
    picture.entries.push_back(entry);
}

std::vector<uint8_t> AlbumBuilder::Build() const
{
    // The zeroed front leaves room for both headers, so the layer table is appended right at
    // kAlbumLayerTableFileOffset.
    std::vector<uint8_t> bytes(kAlbumLayerTableFileOffset, 0);
    const size_t albumAt = kDataFileContentOffset;
    AlbumHeader album = {};
    album.layerCount = uint32_t(layers_.size());
    album.layerTableOffset = int32_t(AppendAll(bytes, layers_) - albumAt);
    AlignTo(bytes, kAlbumAlignment);
    album.pictureCount = uint32_t(pictures_.size());
    if (!pictures_.empty())
    {
        // Zeroed records are appended first to reserve their place; they are filled as entries are
        // appended and copied back into the bytes afterwards.
        std::vector<PictureRecord> records(pictures_.size());
        const size_t recordsAt = AppendAll(bytes, records);
        album.pictureTableOffset = int32_t(recordsAt - albumAt);
        for (size_t p = 0; p < pictures_.size(); ++p)
        {
            records[p] = {};
            records[p].entryCount = int32_t(pictures_[p].entries.size());
            // Measured from record p's start at recordsAt + 64 × p, so record 1's entries count
            // from recordsAt + 64.
            records[p].entryOffset = int32_t(AppendAll(bytes, pictures_[p].entries) - (recordsAt + 64 * p));
        }
        // All mesh tables follow all entry tables; pictures without strokes keep a meshEntryOffset
        // of 0.
        for (size_t p = 0; p < pictures_.size(); ++p)
        {
            if (!pictures_[p].meshes.empty())
                records[p].meshEntryOffset = int32_t(AppendAll(bytes, pictures_[p].meshes) - (recordsAt + 64 * p));
        }
        std::memcpy(bytes.data() + recordsAt, records.data(), records.size() * sizeof(PictureRecord));
        AlignTo(bytes, kAlbumAlignment);
        // Vertex and triangle tables are written only when some stroke was added; otherwise both
        // offsets stay 0.
        if (!meshVertices_.empty())
        {
            album.meshVertexOffset = int32_t(AppendAll(bytes, meshVertices_) - albumAt);
            album.triangleOffset = int32_t(AppendAll(bytes, triangles_) - albumAt);
        }
        AlignTo(bytes, kAlbumAlignment);
    }
    std::memcpy(bytes.data() + albumAt, &album, sizeof album);

    DataFileHeader header = {};
    header.magic = kDataFileMagic;
    header.version = kAlbumFileVersion;
    // Four bytes copies the string's terminating zero as well.
    std::memcpy(&header.fileType, "alb", 4);
    header.word3 = 1;
    const uint32_t curveFormat = floatTexels_ ? kTexelFormatFloat : kTexelFormatHalf;
    // The last field is the file offset where these texels begin, the current end of the bytes.
    header.curveDescriptor = {curveFormat, curveSize_[0], curveSize_[1], 0, 0, int32_t(bytes.size())};
    AppendTexels(bytes, size_t(curveSize_[0]) * curveSize_[1] * CurveTexelSize(curveFormat), texelSeed_);
    header.bandDescriptor = {kTexelFormatBand, bandSize_[0], bandSize_[1], 0, 0, int32_t(bytes.size())};
    // Band texels take 4 bytes each.
    AppendTexels(bytes, size_t(bandSize_[0]) * bandSize_[1] * 4, texelSeed_);
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

// The record is zeroed first so every field not set here reads 0; band scales come from each
// axis's count and extent.
LayerRecord AlbumBuilder::MakeLayer(float x0, float y0, float x1, float y1, uint16_t bandsX, uint16_t bandsY)
{
    LayerRecord layer;
    std::memset(&layer, 0, sizeof layer);
    layer.box[0] = x0;
    layer.box[1] = y0;
    layer.box[2] = x1;
    layer.box[3] = y1;
    layer.bandCount[0] = bandsX;
    layer.bandCount[1] = bandsY;
    layer.bandScale[0] = CalcBandScale(bandsX, x1 - x0);
    layer.bandScale[1] = CalcBandScale(bandsY, y1 - y0);
    return layer;
}

} // namespace Vorn
