#pragma once
// A compact copy of an analysed layout: header and arrays in one caller block, with no spare
// room, so it is read by every layout operation but never analysed into again.
#include "renderer/text/TextLayout.h"

#include <cstdint>

namespace Vorn
{

// Bytes of the compact copy: the header, characterCount + 1 characters, glyphCount + 1 glyph
// entries, formatCount states at their alignment (the padding counted) and runCount floats.
int32_t GetCompactLayoutSize(const TextLayout& layout);

// Writes the compact copy into block (GetCompactLayoutSize bytes, aligned as memory from new
// is) and returns it.
TextLayout* CompactLayout(const TextLayout& layout, void* block);

} // namespace Vorn
