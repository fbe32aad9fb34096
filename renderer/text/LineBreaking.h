#pragma once
// Line breaking: glyph entries of an analysed layout are measured from a start glyph until they
// no longer fit an available width. Where a line may end is decided by three code point lists
// (CodePointList.h): characters after which a line may break, characters that always end a line
// (with kBreakLineOnly and kBreakPair in their top bits) and characters that hang at a line end
// without counting toward its width.
#include "renderer/data/FontMap.h"
#include "renderer/data/FontSlot.h"
#include "renderer/text/LineRecord.h"
#include "renderer/text/TextLayout.h"

#include <cstdint>

namespace Vorn
{

// One line starting at range[0] (range null: glyphs 0 to kLastLayoutGlyph; the range is clamped
// to the layout). A glyph wider than the available width at the start of a line still takes a
// line of its own. fontCount is not used.
void FindLineBreak(const TextLayout& layout, const int32_t range[2], int32_t fontCount, const FontSlot* fonts,
                   float availableWidth, int32_t breakCount, const uint32_t* breakList, int32_t hardCount,
                   const uint32_t* hardList, int32_t hangCount, const uint32_t* hangList, LineRecord& out);

// Breaks up to maxLines lines into out (at most maxLines records; 0 for maxLines <= 0) and
// returns how many were written. Each line's width is width less the margins (and, on a
// paragraph's first line, the indent) of its first entry's format under kFormatParagraph. With
// previous, breaking continues after that line (clamped to the layout's end).
int32_t BreakLines(const TextLayout& layout, int32_t fontCount, const FontSlot* fonts, float width,
                   int32_t breakCount, const uint32_t* breakList, int32_t hardCount, const uint32_t* hardList,
                   int32_t hangCount, const uint32_t* hangList, int32_t maxLines, LineRecord* out,
                   const LineRecord* previous);

// The same on a NUL-terminated UTF-8 text analysed as LayoutString does (map null: font slot 0;
// layout null: the static layout); finalFormat receives the layout's last format state.
void FindLineBreakString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                         const char* text, float availableWidth, int32_t breakCount, const uint32_t* breakList,
                         int32_t hardCount, const uint32_t* hardList, int32_t hangCount, const uint32_t* hangList,
                         LineRecord& out, FormatState* finalFormat, TextLayout* layout);

int32_t BreakLinesString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                         const char* text, float width, int32_t breakCount, const uint32_t* breakList,
                         int32_t hardCount, const uint32_t* hardList, int32_t hangCount, const uint32_t* hangList,
                         int32_t maxLines, LineRecord* out, const LineRecord* previous, FormatState* finalFormat,
                         TextLayout* layout);

} // namespace Vorn
