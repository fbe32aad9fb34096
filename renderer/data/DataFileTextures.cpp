/*
 * Derives the byte sizes of a data file's curve and band texel blocks from their descriptors and
 * fills caller buffers with them. Both readers pass their descriptor and size to one helper. It
 * copies a block stored as is, or expands an LZ block into exactly the texture's size.
 */
#include "renderer/data/DataFileTextures.h"

#include "base/lz/LzBlock.h"

#include <cstring>

namespace Vorn
{

uint32_t GetCurveTextureOffset(const DataFileHeader* file)
{
    return uint32_t(file->curveDescriptor.dataOffset);
}

uint32_t GetCurveTextureByteSize(const DataFileHeader* file)
{
    const TextureDescriptor& d = file->curveDescriptor;
    // The product is 32-bit; at the largest accepted float curve texture, 4096 x 8192 x 16 = 2^29
    // bytes.
    return d.width * d.height * CurveTexelSize(d.format);
}

uint32_t GetBandTextureByteSize(const DataFileHeader* file)
{
    const TextureDescriptor& d = file->bandDescriptor;
    return d.width * d.height * kBandTexelSize;
}

namespace
{

ResultCode ReadTexels(const DataFileHeader* file, const TextureDescriptor& d, uint32_t byteSize, void* out)
{
    // An empty texture has nothing to read (and out may be null).
    if (byteSize == 0)
        return kResultOkay;
    const uint8_t* block = reinterpret_cast<const uint8_t*>(file) + d.dataOffset;
    // A zero compression word means the block is stored raw; any non-zero word selects LZ
    // expansion.
    if (d.compression == 0)
    {
        std::memcpy(out, block, byteSize);
        return kResultOkay;
    }
    // Only compressedSize bytes of the stored stream are handed to the decoder, and any failure it
    // reports becomes kResultTexelExpansion.
    if (DecompressBlock(block, d.compressedSize, static_cast<uint8_t*>(out), byteSize) != kResultOkay)
        return kResultTexelExpansion;
    return kResultOkay;
}

} // namespace

ResultCode ReadCurveTexels(const DataFileHeader* file, void* out)
{
    return ReadTexels(file, file->curveDescriptor, GetCurveTextureByteSize(file), out);
}

ResultCode ReadBandTexels(const DataFileHeader* file, void* out)
{
    return ReadTexels(file, file->bandDescriptor, GetBandTextureByteSize(file), out);
}

} // namespace Vorn
