#pragma once
// Reads colour glyphs of COLR version 0 with the colours of CPAL palette 0.
#include "tools/fonts/OtfReader.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Vorn
{

// The palette index that means the text colour rather than a palette entry.
constexpr uint16_t kForegroundPaletteIndex = 0xFFFF;

struct ColorLayer
{
    uint16_t glyph;
    uint16_t paletteIndex;
};

struct PaletteColor
{
    uint8_t r, g, b, a; // as CPAL stores them: sRGB-encoded colour, linear alpha
};

struct ColrData
{
    std::map<uint16_t, std::vector<ColorLayer>> glyphs; // base glyph -> layers, bottom first
    std::vector<PaletteColor> palette;                  // palette 0
};

// Reads COLR (version 0 records; a version 1 table's version 0 part too) and CPAL.
ColrData ReadColr(OtfSpan colr, OtfSpan cpal, uint32_t glyphCount);

} // namespace Vorn
