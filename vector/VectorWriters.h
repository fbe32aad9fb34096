#pragma once
// The vector library's members of geometryBuilderTable (fills and stroke segments), which the
// renderer's table leaves empty because it sits below this library, and the texture check its
// public operations share.
#include "base/errors/ResultCode.h"
#include "renderer/compile/TextureBuffer.h"

#include <cstdint>

namespace Vorn
{

// Fills the fill and stroke slots of geometryBuilderTable once; every public fill and stroke
// operation calls it before it reads the table. Safe to call from several threads.
void EnsureVectorWriters();

// Success when the texture's cursor lies inside it and its rows hold at least minimumRowTexels;
// kResultTextureFull for a cursor left at or past the last row (a texture filled before);
// kResultTextureCursor for any other cursor or size.
[[nodiscard]] ResultCode CheckTextureCursor(const TextureBuffer& texture, int32_t minimumRowTexels);

} // namespace Vorn
