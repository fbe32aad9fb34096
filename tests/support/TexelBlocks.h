#pragma once
// Texel-like test data for the block codec: byte images of curve and band textures with the
// structure real glyph data has (contours of lines and curves as half floats on a font-unit grid,
// small sorted band lists, zeroed row tails), made from a seed so every run sees the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vorn::TestSupport
{

// 8-byte texels of four half floats: closed quadratic contours, one texel per curve (start
// point, control point) and an end texel, in em units on a 1/2048 grid; rows of 4096 texels
// whose unused tails are zero.
std::vector<uint8_t> MakeCurveTexelBlock(uint32_t seed, size_t bytes);
// 4-byte texels of two 16-bit words: per glyph a band header (count, offset per band) and the
// band lists of curve locations (x, row), sorted by the curves' extent.
std::vector<uint8_t> MakeBandTexelBlock(uint32_t seed, size_t bytes);

} // namespace Vorn::TestSupport
