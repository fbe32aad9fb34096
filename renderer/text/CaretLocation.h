#pragma once
// Carets of a laid-out line: where the caret of a byte offset stands, and which character and
// caret a horizontal position falls on. Both work in line coordinates: x = 0 where the line's
// pen starts (the caller adds the line's own x), a right-to-left base direction running toward
// negative x. Ligatures with carets in their font split at those carets.
#include "renderer/data/FontMap.h"
#include "renderer/data/FontSlot.h"
#include "renderer/text/LineRecord.h"
#include "renderer/text/TextLayout.h"

#include <cstdint>

namespace Vorn
{

struct CharacterLocation
{
    float x;             // caret x, the run's offsetX included
    float y;             // minus the run's offsetY: the caret's height above the baseline
    float runSplit;      // at the first character of a direction run: where the previous run ended, minus x
    int32_t glyphEntry;  // the character's glyph entry; past the walked range, the index after it
    int32_t component;   // index within a ligature when a ligature caret was applied, else 0
    float ligatureCaret; // the ligature caret offset added to x, else 0
};

struct HitTestResult
{
    uint8_t trailing;       // the caret lies after the hit character (or ligature component)
    uint8_t rightToLeft;    // the hit glyph's run draws right to left (without a hit: the base direction)
    uint8_t insideLigature; // the caret is one of a ligature's inner carets
    float hitOffset;        // from the hit glyph's logical start edge to x
    float glyphWidth;       // the hit glyph's advance x scaleX
    float caretX;           // x of the chosen caret
    int32_t caretByte;      // byte offset of the chosen caret in the text
    int32_t glyphEntry;     // the hit glyph entry
};

static_assert(sizeof(CharacterLocation) == 24);
static_assert(sizeof(HitTestResult) == 24);

// The caret of each byte offset (ascending) into out (count records, zeroed first). Nothing else
// happens for count < 1 or an empty line; line null: the whole layout. fontCount is not used.
void LocateCharacters(const TextLayout& layout, const LineRecord* line, int32_t fontCount, const FontSlot* fonts,
                      int32_t count, const int32_t* byteOffsets, CharacterLocation* out);

// The glyph and caret at x; true when x falls on a glyph of the line. Without a hit, caretX is
// the end edge of the last glyph and caretByte the character after the line (unless x lies
// before the line start, which leaves the record zero).
bool HitTestLine(const TextLayout& layout, const LineRecord* line, int32_t fontCount, const FontSlot* fonts, float x,
                 HitTestResult& out);

// String forms: the text analysed as LayoutString does (map null: font slot 0; layout null: the
// static layout) and taken whole as one line.
void LocateCharactersString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                            const char* text, int32_t length, int32_t count, const int32_t* byteOffsets,
                            CharacterLocation* out, TextLayout* layout);
bool HitTestLineString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                       const char* text, int32_t length, float x, HitTestResult& out, TextLayout* layout);

} // namespace Vorn
