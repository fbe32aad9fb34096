#pragma once
// Band texels of one glyph, layer or fill, from its band location L: an optional gradient
// location texel at L.x - 1, the headers (count, list offset) of the horizontal bands and then
// of the vertical bands, then the lists, one texel (x, row of the curve's location) per curve.
// A horizontal list is sorted by each curve's largest control point x, a vertical one by the
// largest y, largest first, equal keys in curve order. A band whose list equals the previous
// band's of the same direction shares its header.
#include "renderer/compile/CurveWorkspace.h"
#include "renderer/compile/TextureBuffer.h"

namespace Vorn
{

// Writes the band data that BuildBandLists left in the workspace at cursor (x, row) and
// returns its band location in bandLocation. gradientLocation (x, row), when not null, is
// written in the texel before L. texels may be null (a counting pass). Returns false when the
// cursor is not inside the texture, a row change passes the last row, the header block or one
// list is longer than a row, a list offset would pass 0xFFFF, the texture is wider than
// kBandTextureRowWidth, or data would have to move to a new row of a texture that is not
// exactly that wide; texels written before stay.
[[nodiscard]] bool WriteBandTexels(const BandCounts& counts, uint16_t (*texels)[2],
    const int32_t size[2], int32_t cursor[2], const int32_t* gradientLocation,
    int32_t bandLocation[2], const CurveWorkspace* workspace);

// Moves the cursor (x, row) of a band texture to the start of the next row when fewer than
// texelCount texels are left in the current one, zeroing the rest of the row first when
// texels is not null. False when the cursor is not inside the texture, the next row does not
// exist, a row holds fewer than texelCount texels, or the texture is wider than
// kBandTextureRowWidth or must change rows without being exactly that wide.
[[nodiscard]] bool ReserveBandTexels(
    int32_t texelCount, uint16_t (*texels)[2], const int32_t size[2], int32_t cursor[2]);

} // namespace Vorn
