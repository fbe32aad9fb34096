/*
 * Owns the curve and band texel memory of an album's textures. Allocate can be called again to
 * replace both buffers, for example with the full size after a reduced attempt fails.
 * MakeCountingTexture copies a texture's size and cursor without its memory.
 */
#include "compiler/album/AlbumTextures.h"

#include "renderer/data/DataFileHeader.h"

#include <algorithm>
#include <new>

namespace Vorn
{

AlbumTextures::~AlbumTextures()
{
    delete[] static_cast<uint8_t*>(curve.texels);
    delete[] static_cast<uint8_t*>(band.texels);
}

bool AlbumTextures::Allocate(uint32_t curveFormat, int64_t curveRows, int64_t bandRows)
{
    // Both old buffers are freed before reallocating, so a second Allocate neither leaks nor keeps
    // the old cursors.
    delete[] static_cast<uint8_t*>(curve.texels);
    delete[] static_cast<uint8_t*>(band.texels);
    // The clamp keeps at least one row. A zero or negative request becomes a single row.
    int32_t curveHeight = int32_t(std::clamp<int64_t>(curveRows, 1, kAlbumCurveRows));
    int32_t bandHeight = int32_t(std::clamp<int64_t>(bandRows, 1, kAlbumBandRows));
    size_t curveBytes = size_t(kAlbumTextureWidth) * size_t(curveHeight) * CurveTexelSize(curveFormat);
    size_t bandBytes = size_t(kAlbumTextureWidth) * size_t(bandHeight) * kBandTexelSize;
    curve = {new (std::nothrow) uint8_t[curveBytes], curveFormat, kAlbumTextureWidth, curveHeight, 0, 0};
    band = {new (std::nothrow) uint8_t[bandBytes], kTexelFormatBand, kAlbumTextureWidth, bandHeight, 0, 0};
    // When either allocation fails, the other buffer stays owned and is freed by the destructor or
    // the next Allocate.
    return curve.texels && band.texels;
}

TextureBuffer MakeCountingTexture(const TextureBuffer& texture)
{
    TextureBuffer counting = texture;
    // Only the texel pointer is cleared; format, width, height and cursor stay those of the source
    // texture.
    counting.texels = nullptr;
    return counting;
}

} // namespace Vorn
