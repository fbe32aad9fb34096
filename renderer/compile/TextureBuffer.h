#pragma once
// A texture being written texel by texel: the curve texture (quadratic control points) or the
// band texture (band headers, curve lists and layer tables), with its write cursor.
#include "renderer/data/DataFileHeader.h"

#include <cstdint>

namespace Vorn
{

// Curve textures hold kTexelFormatFloat texels of four float32 or, for every other code, four
// Half; band textures hold two uint16 a texel whatever the code (DataFileHeader.h). Band data
// may cross a row end only in a band texture kBandTextureRowWidth wide, since the pixel shader
// carries every kBandTextureRowWidth texels of a list offset into the next row.

// Texel locations hold x and row as uint16, so no texture is wider or taller than this.
constexpr int32_t kMaxTextureExtent = 65536;

struct TextureBuffer
{
    void* texels;    // texel data, row after row; null in a counting pass (only the cursor moves)
    uint32_t format; // kTexelFormat* code
    int32_t width;   // texels per row
    int32_t height;  // rows
    int32_t x;       // next free texel in the current row
    int32_t row;     // current row
};

// The 32-bit form of a texel location, as vertices carry it.
constexpr uint32_t PackTexelLocation(int32_t x, int32_t row)
{
    return uint32_t(x) | uint32_t(row) << 16;
}

// True when a texture of size (width, height) is addressable by 16-bit locations and the cursor
// (x, row) lies inside it: 0 <= x <= width, 0 <= row < height. Every texel writer checks this
// before it writes, so a cursor left at the end of a full texture never writes past it.
[[nodiscard]] constexpr bool IsCursorInTexture(const int32_t size[2], const int32_t cursor[2])
{
    return size[0] > 0 && size[0] <= kMaxTextureExtent && size[1] > 0 &&
        size[1] <= kMaxTextureExtent && cursor[0] >= 0 && cursor[0] <= size[0] && cursor[1] >= 0 &&
        cursor[1] < size[1];
}

// Sets the texels of the cursor's row from cursor x to the end of the row to zero; the cursor
// does not move. kTexelBytes is 8 or 16 for curve textures, 4 for band textures. Nothing is
// written when x >= width.
template <int kTexelBytes>
void FinishTextureRow(void* texels, int32_t width, const int32_t cursor[2]);

extern template void FinishTextureRow<4>(void*, int32_t, const int32_t[2]);
extern template void FinishTextureRow<8>(void*, int32_t, const int32_t[2]);
extern template void FinishTextureRow<16>(void*, int32_t, const int32_t[2]);

// The FinishTextureRow member for a curve texture of the given format.
using FinishTextureRowFunction = void (*)(void*, int32_t, const int32_t[2]);
constexpr FinishTextureRowFunction GetFinishCurveRow(uint32_t format)
{
    return format == kTexelFormatFloat ? &FinishTextureRow<16> : &FinishTextureRow<8>;
}

} // namespace Vorn
