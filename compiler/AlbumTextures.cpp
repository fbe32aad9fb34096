/*
 * Owns the album's curve and band texel arrays: Allocate sizes each from the album constants with
 * non-throwing new, the destructor frees both, and MakeCountingTexture copies only a texture's
 * layout.
 */
#include "compiler/AlbumTextures.h"

#include "renderer/DataFileHeader.h"

#include <new>

namespace Vorn
{

AlbumTextures::~AlbumTextures()
{
    delete[] static_cast<uint8_t*>(curve.texels);
    delete[] static_cast<uint8_t*>(band.texels);
}

bool AlbumTextures::Allocate(uint32_t curveFormat)
{
    size_t curveBytes = size_t(kAlbumTextureWidth) * kAlbumCurveRows * CurveTexelSize(curveFormat);
    size_t bandBytes = size_t(kAlbumTextureWidth) * kAlbumBandRows * kBandTexelSize;
    curve = {new (std::nothrow) uint8_t[curveBytes], curveFormat, kAlbumTextureWidth, kAlbumCurveRows, 0, 0};
    band = {new (std::nothrow) uint8_t[bandBytes], kTexelFormatBand, kAlbumTextureWidth, kAlbumBandRows, 0, 0};
    // When only one allocation fails, the other stays held here and the destructor still frees it.
    return curve.texels && band.texels;
}

TextureBuffer MakeCountingTexture(const TextureBuffer& texture)
{
    TextureBuffer counting = texture;
    counting.texels = nullptr;
    return counting;
}

} // namespace Vorn
