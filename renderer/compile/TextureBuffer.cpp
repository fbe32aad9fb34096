/*
 * Zero-fills a texture row from the cursor to its end for 4-, 8- and 16-byte texels, with those
 * three widths built here for the header's extern declarations.
 */
#include "renderer/compile/TextureBuffer.h"

#include <cstddef>
#include <cstring>

namespace Vorn
{

template <int kTexelBytes>
void FinishTextureRow(void* texels, int32_t width, const int32_t cursor[2])
{
    int32_t x = cursor[0];
    if (x >= width)
        return;
    // The cursor's texel number in row order, computed in size_t so row times width cannot wrap 32
    // bits.
    size_t first = size_t(cursor[1]) * size_t(width) + size_t(x);
    std::memset(static_cast<char*>(texels) + first * kTexelBytes, 0, size_t(width - x) * kTexelBytes);
}

template void FinishTextureRow<4>(void*, int32_t, const int32_t[2]);
template void FinishTextureRow<8>(void*, int32_t, const int32_t[2]);
template void FinishTextureRow<16>(void*, int32_t, const int32_t[2]);

} // namespace Vorn
