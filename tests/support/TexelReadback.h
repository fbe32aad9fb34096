#pragma once
// Reads texels back the way the pixel shader addresses them.
#include "base/geometry/Bezier.h"
#include "renderer/compile/TextureBuffer.h"

#include <cstdint>
#include <vector>

namespace Vorn::Testing
{

// The four values of curve texel (x, row) of a 'FLT4' or half texture.
void ReadCurveTexel(const void* texels, uint32_t format, int32_t width, int32_t x, int32_t row, float out[4]);

// The curve whose first texel is at (x, row): p0, p1 from that texel, p2 from the next.
QuadraticBezier2 ReadCurve(const void* texels, uint32_t format, int32_t width, int32_t x, int32_t row);

// The curves at the given first-texel locations of a half-float curve texture, read back the
// way a font's glyph reads them: as curve runs of shared-end texels through ExtractGlyphCurves.
std::vector<QuadraticBezier2> ExtractCurves(
    const void* texels, int32_t width, int32_t height, const std::vector<uint32_t>& locations);

// A band texture in memory, 4 bytes a texel.
struct BandImage
{
    int32_t width;
    const uint16_t (*texels)[2];

    const uint16_t* At(int32_t x, int32_t row) const { return texels[size_t(row) * size_t(width) + size_t(x)]; }
};

// One band's curve locations, from its header at location + headerIndex: the list starts offset
// texels after the location, carried into the next row every 4096 texels.
std::vector<uint32_t> ReadBandList(const BandImage& image, const int32_t location[2], int32_t headerIndex);

} // namespace Vorn::Testing
