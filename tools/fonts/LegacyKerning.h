#pragma once
// Kern pairs of the legacy 'kern' table (horizontal format 0 subtables), for fonts whose GPOS
// has no kern feature.
#include "tools/fonts/FreeTypeFont.h"
#include "tools/fonts/GlyphLayoutLists.h"

namespace Vorn
{

// Pairs grouped by the glyph that owns them (the right glyph), values from FreeType in em
// units; pairs of value 0 are left out.
void CompileLegacyKerning(const FreeTypeFont& font, GlyphLayoutLists* lists);

} // namespace Vorn
