#pragma once
// The 80-byte header that opens every compiled data file (font and album files) and the two
// texture descriptors it holds. Records are little-endian and read in place once the file has
// passed its validating load (FontFileValidate.h, AlbumFileValidate.h).
#include <cstddef>
#include <cstdint>

namespace Vorn
{

// Texel formats of the two textures.
constexpr uint32_t kTexelFormatFloat = 'FLT4'; // curve texels of four float32, 16 bytes
constexpr uint32_t kTexelFormatHalf = 'HLF4';  // curve texels of four half floats, 8 bytes
constexpr uint32_t kTexelFormatBand = '16U2';  // band texels of two uint16, 4 bytes

constexpr uint32_t kCompressionLz = 'COMP'; // readers test the compression word for non-zero only
constexpr uint32_t kDataFileMagic = 'vorn';
constexpr uint32_t kAlbumFileVersion = 1856;

// Texture limits: curve locations are 12-bit x and 13-bit rows (CurveRun); band data that
// spans rows wraps every 4096 texels; band rows are addressed by 16-bit row numbers.
constexpr uint32_t kMaxCurveTextureWidth = 4096;
constexpr uint32_t kMaxCurveTextureHeight = 8192;
constexpr uint32_t kBandTextureRowWidth = 4096;
constexpr uint32_t kMaxBandTextureHeight = 65536;

// Bytes per texel of a curve texture of the given format, and of the band texture.
constexpr uint32_t CurveTexelSize(uint32_t format)
{
    return format == kTexelFormatFloat ? 16u : 8u;
}
constexpr uint32_t kBandTexelSize = 4;

// One texture of a data file: an uncompressed block is width x height texels row after row.
struct TextureDescriptor
{
    uint32_t format;         // kTexelFormat*
    uint32_t width;          // texels per row
    uint32_t height;         // rows
    uint32_t compression;    // kCompressionLz or 0
    uint32_t compressedSize; // stored byte size of the LZ stream, 0 when stored as is
    int32_t dataOffset;      // byte offset of the texel block from the start of the file
};

struct DataFileHeader
{
    uint32_t magic;    // 'vorn'; not tested by readers
    uint32_t version;  // kAlbumFileVersion in albums; not tested
    uint32_t fileType; // "alb\0" in file order in albums; not tested
    uint32_t word3;    // 1 in albums; not tested
    uint32_t reserved[4];
    TextureDescriptor curveDescriptor;
    TextureDescriptor bandDescriptor;
};

static_assert(sizeof(TextureDescriptor) == 24);
static_assert(sizeof(DataFileHeader) == 80);
static_assert(offsetof(DataFileHeader, curveDescriptor) == 32);
static_assert(offsetof(DataFileHeader, bandDescriptor) == 56);

// The file offset at which a data file's content begins (font blocks, album header).
constexpr uint32_t kDataFileContentOffset = 80;

} // namespace Vorn
