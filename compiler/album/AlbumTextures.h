#pragma once
// The curve and band textures an album is compiled into, allocated once with the width of the
// full size and as many rows as the album needs (at most the full size), and filled in place
// through their cursors. Pages that no texel reaches are never touched.
#include "renderer/compile/TextureBuffer.h"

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

    // Allocates both textures with the curve texels in curveFormat ('FLT4' or half texels),
    // curveRows and bandRows rows (each clamped to 1 up to the full size) and the cursors at 0;
    // false when the memory is not there. Where texels land depends only on the width, so an
    // album that fits into fewer rows is laid out exactly as in the full textures.
    [[nodiscard]] bool Allocate(uint32_t curveFormat, int64_t curveRows = kAlbumCurveRows,
        int64_t bandRows = kAlbumBandRows);

    // Whether the textures have fewer rows than the full size.
    bool IsReduced() const { return curve.height < kAlbumCurveRows || band.height < kAlbumBandRows; }
};

// A texture of the album size without texel data: a counting pass's cursor moves through it
// exactly as through the real one.
TextureBuffer MakeCountingTexture(const TextureBuffer& texture);

} // namespace Vorn
