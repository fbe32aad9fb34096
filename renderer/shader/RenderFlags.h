#pragma once
// Render flags of a text format or drawable, and the shader variant they select.
#include <cstdint>

namespace Vorn
{

// Each flag switches one pixel shader option; together they select one of 256 variants.
enum : uint32_t
{
    kRenderMulticolor = 0x1,          // colour-layer glyphs (indices 64-127)
    kRenderWeight = 0x2,              // coverage replaced by its square root (index bit 0)
    kRenderSuper = 0x4,               // adaptive supersampling (index bit 1)
    kRenderLinear = 0x8,              // straight-segment path for linear vertices (index bit 2)
    kRenderStroke = 0x10,             // direct curve walk for stroke pieces (index bit 3)
    kRenderGradient = 0x20,           // linear and radial gradients (index bit 4)
    kRenderEvenOdd = 0x40,            // even-odd rule for even-odd vertices (index bit 5)
    kRenderCoverage = 0x100,          // colour times coverage (indices 128-191)
    kRenderInverseCoverage = 0x200,   // colour times one minus coverage (indices 192-255)
};

// renderFlags with the linear, stroke, gradient and even-odd flags set or cleared by the picture
// record's flags 1 (only straight curves), 2 (stroke meshes), 4 (a gradient) and 8 (even-odd);
// every other bit unchanged.
uint32_t SetPictureRenderFlags(uint32_t pictureFlags, uint32_t renderFlags);

// The vertex shader index (always 0) and the pixel shader index (0-255) of renderFlags.
void GetShaderIndices(uint32_t renderFlags, int32_t* vertexShaderIndex, int32_t* pixelShaderIndex);

} // namespace Vorn
