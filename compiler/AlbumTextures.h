#pragma once
// The curve and band textures an album is compiled into, allocated once at their full size and
// filled in place through their cursors. Pages that no texel reaches are never touched.
#include "renderer/TextureBuffer.h"

#include <cstdint>

namespace Vorn
{

constexpr int32_t kAlbumTextureWidth = 4096;
constexpr int32_t kAlbumCurveRows = 2048;
constexpr int32_t kAlbumBandRows = 8192;

class AlbumTextures
{
public:
    TextureBuffer curve = {}; // kAlbumTextureWidth x kAlbumCurveRows texels
    TextureBuffer band = {};  // kAlbumTextureWidth x kAlbumBandRows texels of kTexelFormatBand

    AlbumTextures() = default;
    AlbumTextures(const AlbumTextures&) = delete;
    AlbumTextures& operator=(const AlbumTextures&) = delete;
    ~AlbumTextures();

    // Allocates both textures with the curve texels in curveFormat ('FLT4' or half texels) and
    // the cursors at 0; false when the memory is not there.
    [[nodiscard]] bool Allocate(uint32_t curveFormat);
};

// A texture of the album size without texel data: a counting pass's cursor moves through it
// exactly as through the real one.
TextureBuffer MakeCountingTexture(const TextureBuffer& texture);

} // namespace Vorn
