#pragma once
// A loaded font as the text operations use it.
#include "renderer/data/FontRecords.h"

namespace Vorn
{

struct FontSlot
{
    const FontBlock* font; // the font's header in a compiled font file
    float scale;           // multiplies the format's size for glyphs of this slot
    float baselineOffset;  // vertical shift of the slot's glyphs, em units
};

} // namespace Vorn
