#pragma once
// Truncation: a line that does not fit its box, or the last visible line of a longer text, is
// shortened and ended with an ellipsis, a second separately analysed layout drawn right after
// the part of the line that still fits.
//
// Counting form: geometry buffers whose vertexData and indexData are null advance their offsets
// and base vertex by what would be written, so a first call sizes each slot's buffer exactly.
#include "base/geometry/Box.h"
#include "renderer/data/FontMap.h"
#include "renderer/data/FontSlot.h"
#include "renderer/geometry/GeometryBuffer.h"
#include "renderer/text/GlyphLocation.h"
#include "renderer/text/LineRecord.h"
#include "renderer/text/TextLayout.h"

#include <cstdint>

namespace Vorn
{

// Options of BuildTruncatedLine.
constexpr uint32_t kTruncateAlign = 1;         // x grows by CalcLineOffset of the line's first format
constexpr uint32_t kTruncateParagraphFirst = 2; // first line of a paragraph; with kTruncateAlign the indent narrows the width
constexpr uint32_t kTruncateAlwaysEllipsis = 4; // the ellipsis even when the whole line fits

// Builds the line (null: the whole layout) within width, or as much of it as fits before the
// ellipsis, dropping trailing characters of the trail list. start receives where the line
// starts after alignment, penAfter the pen after the last thing built and box the bounds of
// everything built. Returns true when the line was built whole without an ellipsis.
bool BuildTruncatedLine(const TextLayout& layout, const TextLayout& ellipsis, const LineRecord* line,
                        int32_t fontCount, const FontSlot* fonts, uint32_t options, const float position[2],
                        float width, int32_t trailCount, const uint32_t* trailList, GeometryBuffer* buffers,
                        ObjectPlacement** placements, Box2* box, float start[2], float penAfter[2]);

// Builds lineCount lines from firstLine like BuildTextLines, the last of them truncated within
// boxWidth with an ellipsis; lastLineWidth receives that line's built width (0 without lines).
void BuildTruncatedText(const TextLayout& layout, const TextLayout& ellipsis, int32_t fontCount, const FontSlot* fonts,
                        int32_t firstLine, int32_t lineCount, const LineRecord* lines, const float position[2],
                        float boxWidth, int32_t trailCount, const uint32_t* trailList, GeometryBuffer* buffers,
                        ObjectPlacement** placements, Box2* box, float* lastLineWidth);

// BuildTruncatedLine of a whole text, with one layout (null: the static one) serving the text
// and the NUL-terminated ellipsis text in turn; aligned by format, never indented.
bool BuildTruncatedLineString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                              const char* text, int32_t length, const char* ellipsisText, uint32_t options,
                              const float position[2], float width, int32_t trailCount, const uint32_t* trailList,
                              GeometryBuffer* buffers, ObjectPlacement** placements, Box2* box, float start[2],
                              float penAfter[2], TextLayout* layout);

} // namespace Vorn
