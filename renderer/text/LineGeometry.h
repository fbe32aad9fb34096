#pragma once
// Line geometry: laid-out lines straight into vertex and index data, one GeometryBuffer per
// font slot. The count operations give each slot's vertices and triangles; the build
// operations place every glyph and decoration and hand them to the writers of
// geometryBuilderTable, with the effect passes of the layout's first format before the main
// pass and colour-layered glyphs expanded into their layers.
//
// Counting form: buffers whose vertexData and indexData are null advance their offsets and
// base vertex without storing anything; the count operations give the same bound up front.
#include "base/geometry/Box.h"
#include "base/math/Vector.h"
#include "renderer/data/FontMap.h"
#include "renderer/data/FontSlot.h"
#include "renderer/geometry/GeometryBuffer.h"
#include "renderer/text/GlyphLocation.h"
#include "renderer/text/LineRecord.h"
#include "renderer/text/TextLayout.h"

#include <cstdint>

namespace Vorn
{

constexpr int32_t kMaxFontSlots = 256;

// Zeroes vertexCounts and triangleCounts for fontCount slots, then adds what the line (null:
// the whole layout) draws in every pass: the build writes at most that much per slot. A
// clipped polygon counts at least 4 vertices. objectCount receives the number of inline
// objects. Returns the number of glyphs the line places.
int32_t CountLineGeometry(const TextLayout& layout, const LineRecord* line, int32_t fontCount, const FontSlot* fonts,
                          int32_t* vertexCounts, int32_t* triangleCounts, int32_t* objectCount);

// The counts of lineCount lines from firstLine summed per slot; returns their glyph count. More
// than kMaxFontSlots fonts are refused: the counts are zeroed and the result is 0.
int32_t CountTextGeometry(const TextLayout& layout, int32_t fontCount, const FontSlot* fonts, int32_t firstLine,
                          int32_t lineCount, const LineRecord* lines, int32_t* vertexCounts, int32_t* triangleCounts,
                          int32_t* objectCount);

// Builds one line with its pen starting at position (y on the baseline). buffers: one per font
// slot, or null to compute box alone. box receives the union of everything drawn (starting
// from the empty box); penAfter the pen after the line and position's y. Inline objects are
// reported in the main pass. fontCount is not used.
void BuildLineGlyphs(const TextLayout& layout, const LineRecord* line, int32_t fontCount, const FontSlot* fonts,
                     const float position[2], GeometryBuffer* buffers, ObjectPlacement** placements, Box2* box,
                     float penAfter[2]);

// Builds lineCount lines from firstLine, each aligned in boxWidth and advanced by its lead;
// box receives the union of the line boxes.
void BuildTextLines(const TextLayout& layout, int32_t fontCount, const FontSlot* fonts, int32_t firstLine,
                    int32_t lineCount, const LineRecord* lines, const float position[2], float boxWidth,
                    GeometryBuffer* buffers, ObjectPlacement** placements, Box2* box);

// Cuts a glyph's em box to the format's clip rectangle (kFormatClipX, and kFormatClipY with it)
// for a glyph at pen with scale (x, y); turned: drawn with the quarter-turned matrix of upright
// text. A cut replaces clipWord by dilation-off bits. Returns false when nothing is left.
[[nodiscard]] bool ClipGlyphBox(const FormatState& format, Box2& emBox, uint32_t& clipWord, const Point2& pen,
                                const float scale[2], bool turned);

// String forms: the text analysed as LayoutString does (map null: font slot 0; layout null:
// the static layout; finalFormat receives its last format state), then counted or built whole
// as one line, or as the given lines of the same NUL-terminated text.
int32_t CountLineGeometryString(int32_t fontCount, const FontSlot* fonts, const FontMap* map,
                                const FormatState& format, const char* text, int32_t length, int32_t* vertexCounts,
                                int32_t* triangleCounts, FormatState* finalFormat, TextLayout* layout);
void BuildLineGlyphsString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                           const char* text, int32_t length, const float position[2], GeometryBuffer* buffers,
                           Box2* box, float penAfter[2], FormatState* finalFormat, TextLayout* layout);
int32_t CountTextGeometryString(int32_t fontCount, const FontSlot* fonts, const FontMap* map,
                                const FormatState& format, const char* text, int32_t firstLine, int32_t lineCount,
                                const LineRecord* lines, int32_t* vertexCounts, int32_t* triangleCounts,
                                FormatState* finalFormat, TextLayout* layout);
void BuildTextLinesString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                          const char* text, int32_t firstLine, int32_t lineCount, const LineRecord* lines,
                          const float position[2], float boxWidth, GeometryBuffer* buffers, Box2* box,
                          FormatState* finalFormat, TextLayout* layout);

} // namespace Vorn
