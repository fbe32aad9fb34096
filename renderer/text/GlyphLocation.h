#pragma once
// Glyph location: the glyphs of one line, or of several lines, placed and reported in parallel
// arrays (font slot, glyph index, origin, 2x2 matrix, colour) plus one ObjectPlacement per inline
// object. The arrays are what BuildGlyphs and BuildGlyphArrays (GlyphGeometry.h) take.
//
// Counting form: with glyphIndices null no glyph array is written and the result is the number
// of glyphs that would be, so a caller can size its arrays before placing.
#include "base/color/Color.h"
#include "base/math/Matrix2.h"
#include "base/math/Vector.h"
#include "renderer/data/FontMap.h"
#include "renderer/data/FontSlot.h"
#include "renderer/text/LineRecord.h"
#include "renderer/text/TextLayout.h"

#include <cstdint>

namespace Vorn
{

// One inline object met by a placing walk, written through a cursor that each record advances.
struct ObjectPlacement
{
    int32_t glyphEntry;   // index of the object's GlyphEntry
    int32_t objectNumber; // glyph index - kInlineObjectGlyph
    float x;              // left edge, layout units, the run's offsetX included
    float y;              // pen y of the line less the run's offsetY
};

static_assert(sizeof(ObjectPlacement) == 16);

// Places one line (null: the whole layout, unjustified) with its pen starting at position.
// Per glyph k (inline objects, control characters and skipped soft hyphens take none): its
// font slot (optional), glyph index, origin, matrix (optional; scaleX, 0, scaleY x skew, scaleY
// by columns) and colour (optional; sRGB-encoded; opaque white for a colour-layered glyph
// unless kFormatNoLayers or kFormatLayerMultiply). penAfter receives the pen after the line and
// position's y. Returns the number of glyphs placed. fontCount is not used.
int32_t LayoutGlyphRun(const TextLayout& layout, const LineRecord* line, int32_t fontCount, const FontSlot* fonts,
                       const float position[2], uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions,
                       Matrix2* matrices, ColorRgba8* colors, ObjectPlacement** placements, float penAfter[2]);

// The same with linear float colours as the formats hold them.
int32_t LayoutGlyphArrays(const TextLayout& layout, const LineRecord* line, int32_t fontCount, const FontSlot* fonts,
                          const float position[2], uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions,
                          Matrix2* matrices, ColorRgba* colors, ObjectPlacement** placements, float penAfter[2]);

// lineCount lines of lines from index firstLine, each aligned in boxWidth (CalcLineOffset) and
// advanced by its lead (and paragraph space); the arrays are filled one line after the other.
// Returns the total number of glyphs.
int32_t LayoutGlyphRunLines(const TextLayout& layout, int32_t fontCount, const FontSlot* fonts, int32_t firstLine,
                            int32_t lineCount, const LineRecord* lines, const float position[2], float boxWidth,
                            uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions, Matrix2* matrices,
                            ColorRgba8* colors, ObjectPlacement** placements);

int32_t LayoutGlyphArrayLines(const TextLayout& layout, int32_t fontCount, const FontSlot* fonts, int32_t firstLine,
                              int32_t lineCount, const LineRecord* lines, const float position[2], float boxWidth,
                              uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions, Matrix2* matrices,
                              ColorRgba* colors, ObjectPlacement** placements);

// Public names of the four placing operations.
int32_t LocateGlyphs(const TextLayout& layout, const LineRecord* line, int32_t fontCount, const FontSlot* fonts,
                     const float position[2], uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions,
                     Matrix2* matrices, ColorRgba8* colors, ObjectPlacement** placements, float penAfter[2]);
int32_t LocateGlyphArrays(const TextLayout& layout, const LineRecord* line, int32_t fontCount, const FontSlot* fonts,
                          const float position[2], uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions,
                          Matrix2* matrices, ColorRgba* colors, ObjectPlacement** placements, float penAfter[2]);
int32_t LocateLineGlyphs(const TextLayout& layout, int32_t fontCount, const FontSlot* fonts, int32_t firstLine,
                         int32_t lineCount, const LineRecord* lines, const float position[2], float boxWidth,
                         uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions, Matrix2* matrices,
                         ColorRgba8* colors, ObjectPlacement** placements);
int32_t LocateLineGlyphArrays(const TextLayout& layout, int32_t fontCount, const FontSlot* fonts, int32_t firstLine,
                              int32_t lineCount, const LineRecord* lines, const float position[2], float boxWidth,
                              uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions, Matrix2* matrices,
                              ColorRgba* colors, ObjectPlacement** placements);

// String forms: the text analysed as LayoutString does (map null: font slot 0; layout null: the
// static layout; finalFormat receives its last format state) and placed whole as one line, or
// as the given lines (broken from the same NUL-terminated text), without object placements.
int32_t LocateGlyphsString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                           const char* text, int32_t length, const float position[2], uint8_t* fontSlots,
                           int32_t* glyphIndices, Point2* positions, Matrix2* matrices, ColorRgba8* colors,
                           float penAfter[2], FormatState* finalFormat, TextLayout* layout);
int32_t LocateGlyphArraysString(int32_t fontCount, const FontSlot* fonts, const FontMap* map,
                                const FormatState& format, const char* text, int32_t length,
                                const float position[2], uint8_t* fontSlots, int32_t* glyphIndices,
                                Point2* positions, Matrix2* matrices, ColorRgba* colors, float penAfter[2],
                                FormatState* finalFormat, TextLayout* layout);
int32_t LocateLineGlyphsString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                               const char* text, int32_t firstLine, int32_t lineCount, const LineRecord* lines,
                               const float position[2], float boxWidth, uint8_t* fontSlots, int32_t* glyphIndices,
                               Point2* positions, Matrix2* matrices, ColorRgba8* colors, FormatState* finalFormat,
                               TextLayout* layout);
int32_t LocateLineGlyphArraysString(int32_t fontCount, const FontSlot* fonts, const FontMap* map,
                                    const FormatState& format, const char* text, int32_t firstLine,
                                    int32_t lineCount, const LineRecord* lines, const float position[2],
                                    float boxWidth, uint8_t* fontSlots, int32_t* glyphIndices, Point2* positions,
                                    Matrix2* matrices, ColorRgba* colors, FormatState* finalFormat,
                                    TextLayout* layout);

} // namespace Vorn
