/*
 * Derives the curve texture's file offset and the byte sizes of the curve and band texel blocks
 * from the header's texture descriptors.
 */
#include "renderer/DataFileTextures.h"

namespace Vorn
{

uint32_t GetCurveTextureOffset(const DataFileHeader* file)
{
    return uint32_t(file->curveDescriptor.dataOffset);
}

uint32_t GetCurveTextureByteSize(const DataFileHeader* file)
{
    const TextureDescriptor& d = file->curveDescriptor;
    return d.width * d.height * CurveTexelSize(d.format);
}

uint32_t GetBandTextureByteSize(const DataFileHeader* file)
{
    const TextureDescriptor& d = file->bandDescriptor;
    return d.width * d.height * kBandTexelSize;
}

} // namespace Vorn
