/*
 * Writes an album file in one forward pass over an OutputStream. LayoutAlbum first computes the
 * aligned file offsets of the table groups and the curve block. WriteAlbumFile then prepares both
 * texel blocks, so it knows their stored sizes and can place the band block after the curve block.
 * It fills the data file header and AlbumHeader and emits every block through one AlbumEmitter in
 * the order LayoutAlbum assumed. A refused write is reported only once everything has been handed
 * to the emitter.
 */
#include "compiler/album/AlbumFile.h"

#include "base/lz/LzBlock.h"
#include "renderer/data/DataFileHeader.h"

#include <cstring>
#include <new>

namespace Vorn
{

namespace
{

constexpr uint32_t kAlbumFileType = 'a' | 'l' << 8 | 'b' << 16; // "alb\0" in file order
constexpr uint32_t kAlbumHeaderSize = sizeof(AlbumHeader);

// Align never pads with more than kAlbumAlignment - 1 bytes, so this one zero block covers every
// padding run.
const uint8_t kZeroBlock[kAlbumAlignment] = {};

// Writes blocks to the stream in file order, keeping its running offset; after the first
// refused write nothing more is handed to the callback.
class AlbumEmitter
{
public:
    explicit AlbumEmitter(OutputStream* streamIn) : stream(streamIn) {}

    void Put(const void* data, uint64_t size)
    {
        // Once failed is set, later blocks are dropped and the offset stops moving. Empty tables
        // (size 0) are skipped without calling the callback.
        if (failed || size == 0)
            return;
        // The offset is advanced before the callback runs, so it also counts a block the callback
        // refuses.
        stream->offset += uint32_t(size);
        if (!stream->writeCallback(data, uint32_t(size), stream->userData))
            failed = true;
    }

    // Pads from the current offset to the next multiple of kAlbumAlignment. When the offset is
    // already aligned, the size is 0 and Put writes nothing.
    void Align() { Put(kZeroBlock, AlignToAlbum(stream->offset) - stream->offset); }

    bool Failed() const { return failed; }

private:
    OutputStream* stream;
    bool failed = false;
};

// One texture's block as it goes into the file: the texels up to the cursor's row, compressed
// when that pays.
class TexelBlock
{
public:
    TexelBlock() = default;
    TexelBlock(const TexelBlock&) = delete;
    TexelBlock& operator=(const TexelBlock&) = delete;
    ~TexelBlock() { delete[] packed; }

    // False when the cursor lies outside the texture, or when a band texture of several rows
    // is not kBandTextureRowWidth wide (the pixel shader walks band lists in rows of that width).
    [[nodiscard]] bool Prepare(TextureBuffer* texture, uint32_t format, uint32_t texelSize,
        uint32_t minimumWidth, bool compress)
    {
        const int32_t size[2] = {texture->width, texture->height};
        const int32_t cursor[2] = {texture->x, texture->row};
        // Zeroing the rest of the cursor's row below needs texel memory. A counting texture
        // without texels is refused here.
        if (!texture->texels || !IsCursorInTexture(size, cursor))
            return false;
        if (format == kTexelFormatBand && cursor[1] > 0 && size[0] != int32_t(kBandTextureRowWidth))
            return false;
        switch (texelSize)
        {
        case 4:
            FinishTextureRow<4>(texture->texels, size[0], cursor);
            break;
        case 8:
            FinishTextureRow<8>(texture->texels, size[0], cursor);
            break;
        default:
            FinishTextureRow<16>(texture->texels, size[0], cursor);
            break;
        }
        // The block ends at the cursor's row. A cursor at (100, 0) gives 1 row 100 texels wide. A
        // cursor at (5, 2) gives 3 full rows of size[0] texels.
        uint32_t rows = uint32_t(cursor[1]) + 1;
        uint32_t width = rows == 1 ? uint32_t(cursor[0]) : uint32_t(size[0]);
        // The band block passes minimumWidth 1, so an unused band texture still stores one texel
        // instead of an empty block.
        if (width < minimumWidth)
            width = minimumWidth;
        uint64_t length = uint64_t(width) * rows * texelSize;
        // Checked in 64 bits because width * rows * texelSize can overflow the 32-bit sizes that
        // Put and the descriptor use.
        if (length > UINT32_MAX)
            return false;
        // The descriptor's offset, compression and size fields start at zero. Compression is set
        // below, and WriteAlbumFile fills in the offset once the layout is known.
        descriptor = {format, width, rows, 0, 0, 0};
        bytes = static_cast<const uint8_t*>(texture->texels);
        rawSize = uint32_t(length);
        if (compress && rawSize > 3)
        {
            // The codec needs the length rounded up to 4 bytes; without the memory the block
            // is simply stored as it is.
            packed = new (std::nothrow) uint8_t[(size_t(rawSize) + 3) & ~size_t(3)];
            // CompressBlock returning 0 leaves the compression field at zero, so IsCompressed
            // stays false and Emit writes the raw texels.
            uint32_t packedSize = packed ? CompressBlock(bytes, rawSize, packed) : 0;
            if (packedSize != 0)
            {
                descriptor.compression = kCompressionLz;
                descriptor.compressedSize = packedSize;
            }
        }
        return true;
    }

    bool IsCompressed() const { return descriptor.compression != 0; }

    // Bytes the block takes in the file, with the alignment that follows a compressed curve
    // block.
    uint32_t GetFileSize() const
    {
        // An uncompressed block is not rounded up, so the band block can start at a non-aligned
        // offset after a raw curve block.
        return IsCompressed() ? AlignToAlbum(descriptor.compressedSize) : rawSize;
    }

    // The stored bytes; alignedAfter pads a compressed block to the album alignment.
    void Emit(AlbumEmitter& emitter, bool alignedAfter) const
    {
        if (IsCompressed())
        {
            emitter.Put(packed, descriptor.compressedSize);
            if (alignedAfter)
                emitter.Align();
        }
        else
        {
            emitter.Put(bytes, rawSize);
        }
    }

    TextureDescriptor descriptor = {};

private:
    const uint8_t* bytes = nullptr;
    uint32_t rawSize = 0;
    uint8_t* packed = nullptr;
};

} // namespace

bool LayoutAlbum(const AlbumTables& tables, AlbumLayout* layout)
{
    // Counts are signed in AlbumTables. A negative count would turn into a huge uint64_t below, so
    // it is refused first.
    if (tables.layerCount < 0 || tables.pictureCount < 0 || tables.entryCount < 0 ||
        tables.meshCount < 0 || tables.vertexCount < 0 || tables.triangleCount < 0)
        return false;
    // All sums are in 64 bits, so int32 counts times record sizes cannot overflow. Only the final
    // curve offset is checked against the format's signed 32-bit range.
    uint64_t pictureGroup =
        AlignToAlbum(kAlbumLayerTableFileOffset + uint64_t(sizeof(LayerRecord)) * uint64_t(tables.layerCount));
    uint64_t meshGroup = pictureGroup;
    // With no pictures, the picture group takes no space, and the mesh group and the curve block
    // start at pictureGroup.
    if (tables.pictureCount > 0)
        meshGroup = AlignToAlbum(pictureGroup + uint64_t(sizeof(PictureRecord)) * uint64_t(tables.pictureCount) +
            uint64_t(sizeof(LayerEntry)) * uint64_t(tables.entryCount) +
            uint64_t(sizeof(MeshEntry)) * uint64_t(tables.meshCount));
    uint64_t curveBlock = AlignToAlbum(meshGroup + uint64_t(sizeof(MeshVertex)) * uint64_t(tables.vertexCount) +
        uint64_t(sizeof(MeshTriangle)) * uint64_t(tables.triangleCount));
    if (curveBlock > INT32_MAX)
        return false;
    layout->pictureGroup = uint32_t(pictureGroup);
    layout->meshGroup = uint32_t(meshGroup);
    layout->curveBlock = uint32_t(curveBlock);
    return true;
}

ResultCode WriteAlbumFile(OutputStream* stream, const uint32_t* headerOverride,
    const AlbumTables& tables, TextureBuffer* curveTexture, TextureBuffer* bandTexture, bool compress)
{
    AlbumLayout layout;
    if (!LayoutAlbum(tables, &layout))
        return kResultAlbumTooLarge;

    TexelBlock curveBlock;
    TexelBlock bandBlock;
    // Any curve format other than float is written as half texels. The texel size passed matches
    // the chosen format.
    uint32_t curveFormat = curveTexture->format == kTexelFormatFloat ? kTexelFormatFloat : kTexelFormatHalf;
    if (!curveBlock.Prepare(curveTexture, curveFormat, CurveTexelSize(curveFormat), 0, compress) ||
        !bandBlock.Prepare(bandTexture, kTexelFormatBand, kBandTexelSize, 1, compress))
        return kResultAlbumTooLarge;
    // The band block starts right after the curve block's stored bytes. For a compressed curve
    // block, that includes the padding Emit adds.
    uint64_t bandOffset = uint64_t(layout.curveBlock) + curveBlock.GetFileSize();
    if (bandOffset > INT32_MAX)
        return kResultAlbumTooLarge;
    // Texel block offsets count from the start of the file. The AlbumHeader offsets below count
    // from kDataFileContentOffset instead.
    curveBlock.descriptor.dataOffset = int32_t(layout.curveBlock);
    bandBlock.descriptor.dataOffset = int32_t(bandOffset);

    DataFileHeader header = {};
    header.magic = headerOverride ? headerOverride[0] : kDataFileMagic;
    header.version = headerOverride ? headerOverride[1] : kAlbumFileVersion;
    header.fileType = headerOverride ? headerOverride[2] : kAlbumFileType;
    header.word3 = 1;
    header.curveDescriptor = curveBlock.descriptor;
    header.bandDescriptor = bandBlock.descriptor;

    bool pictures = tables.pictureCount > 0;
    bool meshes = tables.vertexCount > 0;
    AlbumHeader album = {};
    album.layerCount = uint32_t(tables.layerCount);
    // The layer table offset is fixed. The header, AlbumHeader and padding written below must end
    // exactly at kAlbumLayerTableFileOffset, or every later offset is shifted.
    album.layerTableOffset = int32_t(kAlbumLayerTableFileOffset - kDataFileContentOffset);
    album.pictureCount = uint32_t(tables.pictureCount);
    album.pictureTableOffset = pictures ? int32_t(layout.pictureGroup - kDataFileContentOffset) : 0;
    album.meshVertexOffset = meshes ? int32_t(layout.meshGroup - kDataFileContentOffset) : 0;
    // Triangles follow the vertex table directly with no padding, matching the two back-to-back
    // Puts of the mesh group.
    album.triangleOffset =
        meshes ? int32_t(layout.meshGroup - kDataFileContentOffset + sizeof(MeshVertex) * uint32_t(tables.vertexCount))
               : 0;

    AlbumEmitter emitter(stream);
    emitter.Put(&header, sizeof(header));
    emitter.Put(&album, kAlbumHeaderSize);
    emitter.Align();
    emitter.Put(tables.layers, sizeof(LayerRecord) * uint64_t(tables.layerCount));
    emitter.Align();
    // LayoutAlbum sizes the picture and mesh groups by their counts. The blocks are emitted only
    // when there is a picture, so a glyph album goes straight from the layer table to the curve
    // texels.
    if (pictures)
    {
        emitter.Put(tables.pictures, sizeof(PictureRecord) * uint64_t(tables.pictureCount));
        emitter.Put(tables.entries, sizeof(LayerEntry) * uint64_t(tables.entryCount));
        emitter.Put(tables.meshes, sizeof(MeshEntry) * uint64_t(tables.meshCount));
        emitter.Align();
        emitter.Put(tables.vertices, sizeof(MeshVertex) * uint64_t(tables.vertexCount));
        emitter.Put(tables.triangles, sizeof(MeshTriangle) * uint64_t(tables.triangleCount));
        emitter.Align();
    }
    curveBlock.Emit(emitter, true);
    bandBlock.Emit(emitter, false);
    // Failure is checked only once, here, since the emitter already stops handing on data after
    // the first refused write.
    return emitter.Failed() ? kResultAlbumWrite : kResultOkay;
}

} // namespace Vorn
