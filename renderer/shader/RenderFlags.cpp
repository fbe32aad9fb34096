/*
 * Translates picture-record flags into render flags, and render flags into a pixel shader index:
 * render bits 1-6 become index bits 0-5, and multicolor, else coverage, else inverse coverage adds
 * 64, 128 or 192.
 */
#include "renderer/shader/RenderFlags.h"

namespace Vorn
{

uint32_t SetPictureRenderFlags(uint32_t pictureFlags, uint32_t renderFlags)
{
    struct FlagPair
    {
        uint32_t picture;
        uint32_t render;
    };
    static constexpr FlagPair kPairs[] = {
        {0x1, kRenderLinear},
        {0x2, kRenderStroke},
        {0x4, kRenderGradient},
        {0x8, kRenderEvenOdd},
    };
    // Each pair forces its render bit to match the picture bit: pictureFlags 0x5 sets linear and
    // gradient and clears stroke and even-odd.
    for (const FlagPair& pair : kPairs)
        renderFlags = (pictureFlags & pair.picture) ? (renderFlags | pair.render) : (renderFlags & ~pair.render);
    return renderFlags;
}

void GetShaderIndices(uint32_t renderFlags, int32_t* vertexShaderIndex, int32_t* pixelShaderIndex)
{
    int32_t index = int32_t((renderFlags >> 1) & 63);
    if (renderFlags & kRenderMulticolor)
        index += 64;
    else if (renderFlags & kRenderCoverage)
        index += 128;
    else if (renderFlags & kRenderInverseCoverage)
        index += 192;
    *vertexShaderIndex = 0;
    *pixelShaderIndex = index;
}

} // namespace Vorn
