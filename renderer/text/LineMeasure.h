#pragma once
// Measuring lines: widths with and without trailing characters, how much of a line fits
// several widths, the widths of direction runs, and where an aligned line starts. Edges are the
// pen after a glyph's advance plus its run's offsetX; the tracking after the last glyph is not
// part of an edge.
#include "renderer/data/FontMap.h"
#include "renderer/data/FontSlot.h"
#include "renderer/text/LineRecord.h"
#include "renderer/text/TextLayout.h"

#include <cstdint>

namespace Vorn
{

// The rightmost edge of the line's entries (line null: the whole layout); trimmedWidth
// receives the rightmost edge up to the last entry whose code point is not in the trail list.
// An empty line measures 0. fontCount is not used.
float MeasureLine(const TextLayout& layout, const LineRecord* line, int32_t fontCount, const FontSlot* fonts,
                  int32_t trailCount, const uint32_t* trailList, float* trimmedWidth);

// MeasureLine of a whole text analysed as LayoutString does (length -1: NUL-terminated).
float MeasureTextString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                        const char* text, int32_t length, int32_t trailCount, const uint32_t* trailList,
                        float* trimmedWidth, FormatState* finalFormat, TextLayout* layout);

// For each width (ascending), counts[k] receives the number of entries from range[0] that fit
// it and fittedWidths[k] their width (0 and 0 when nothing fits); a fit never ends on a glyph or
// tab whose code point is in the stop list. range null: glyphs 0 to kLastLayoutGlyph.
void FitLineToWidths(const TextLayout& layout, const int32_t range[2], int32_t fontCount, const FontSlot* fonts,
                     int32_t widthCount, const float* widths, int32_t stopCount, const uint32_t* stopList,
                     int32_t* counts, float* fittedWidths);

// The byte length of the longest start of the text that fits width; smallerEnd receives the
// same for smallerWidth (which must not exceed width). 0 when nothing fits.
int32_t FitTextString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                      const char* text, int32_t length, float width, float smallerWidth, int32_t* smallerEnd,
                      TextLayout* layout);

// The width of each direction run met in the line, written at the run's index (256 entries;
// runs not met are 0). A run against the base direction ends at its last visible edge.
void MeasureDirectionRuns(const TextLayout& layout, const LineRecord& line, const FontSlot* fonts,
                          float runWidths[256]);

// Where a line of lineWidth starts in a box of boxWidth under the format's alignment, margins
// and indent (kFormatParagraph); for kFormatRightToLeft the x of the line's right end.
float CalcLineOffset(const FormatState& format, float lineWidth, float boxWidth, bool firstLineOfParagraph);

} // namespace Vorn
