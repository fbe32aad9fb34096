#pragma once
// FontMap: the fallback rows that map a format's font key to the font slots to try in order.
#include <cstdint>

namespace Vorn
{

struct FontMap
{
    int32_t rowCount;
    int32_t fontsPerRow;
    const uint32_t* keys;     // rowCount keys; row r serves the formats whose font equals keys[r]
    const uint8_t* fontSlots; // rowCount x fontsPerRow slot indices, row after row; an index at
                              // or above the font count ends its row early
};

// One row holding font slot 0: what a caller that passes no map gets, and what a map without
// rows maps every format to.
extern const FontMap kDefaultFontMap;

// The slots to try for a font key: the first row whose key equals it, else row 0.
struct FontRow
{
    const uint8_t* slots;
    int32_t count;
};

FontRow FindFontRow(const FontMap& map, uint32_t fontKey);

} // namespace Vorn
