#pragma once
// Glyph mapping: the analysed characters of a layout become glyph entries of the fallback
// fonts of their formats, with alternates, decompositions and inline objects; then the
// substitution passes that the text needs run.
#include "renderer/data/FontMap.h"
#include "renderer/data/FontSlot.h"
#include "renderer/text/TextLayout.h"

#include <cstdint>

namespace Vorn
{

// Reads characters and formats as ParseString left them; writes glyphs, glyphCount,
// formatCount and runCount. With no fonts (fontCount 0 or fonts null) nothing is mapped: no
// glyph entries, one format and one run.
void MapGlyphs(TextLayout& layout, int32_t fontCount, const FontSlot* fonts, const FontMap& map);

} // namespace Vorn
