#pragma once
// The pen of every layout walk: the per-run scale record and the four primitives that place
// one glyph entry. Font data is in em units with y up; the walks work in layout units with y
// down, and a run's scales turn one into the other.
#include "base/Vector.h"
#include "renderer/FontSlot.h"
#include "renderer/FormatState.h"
#include "renderer/TextLayout.h"

#include <cstdint>

namespace Vorn
{

constexpr int32_t kMaxMarkBases = 16;

// Where a base glyph or a mark was drawn, for marks that attach to it later.
struct MarkBase
{
    uint32_t glyph;
    float x;
    float y;
};

// The pen and scale of the current run; one per walk, zeroed with direction 1 at its start.
struct RunState
{
    float x;            // where the pen goes after the glyph just handled
    float trackAdvance; // tracking added after the last glyph: track x advanceScale
    float direction;    // +1 or -1, the drawing direction of the direction run
    float scaleX;       // layout units per em, horizontally
    float scaleY;       // layout units per em, vertically
    float offsetX;      // shift of every glyph of the run, layout units
    float offsetY;      // upward shift of every glyph of the run, layout units
    float advanceScale; // scaleX x direction: multiplies advances, kerning and tracking
    uint8_t colorChanged; // the style run started with kStyleColor
    uint32_t previousGlyph; // for kerning; 0 = none
    int32_t baseCount;  // entries of bases in use
    MarkBase bases[kMaxMarkBases]; // the last base glyph and the marks placed on it since
};

// Zeroes the state and sets direction 1, as every walk starts.
void ResetRunState(RunState& state);

// Fills the scales and offsets of a run drawn in slot with format (superscript and subscript
// chunks applied for the format's script level); reads direction.
void CalcRunScale(const FontSlot& slot, const FormatState& format, RunState& state);

// The kerning between the state's previous glyph and this one, layout units (0 under
// kFormatNoKern); previousGlyph becomes this glyph.
float GetKernValue(uint32_t glyphIndex, const FontBlock* font, const GlyphRecord* glyph, uint32_t formatFlags,
                   RunState& state);

// Moves the pen over one glyph: on entry pen is the current pen, on return the glyph's drawing
// origin, and state.x is where the pen goes next (justification, extra width per justify
// character, and tracking included). Returns true when the alternate advance was used.
bool AdvancePen(const CharacterRecord& character, uint32_t glyphIndex, const FontBlock* font,
                const FormatState& format, RunState& state, float justification, Point2& pen);

// Places a mark on the newest matching base: on return pen is where the mark is drawn (left
// as it was when no anchor matches). The walk's pen does not move.
void AttachMark(uint32_t glyphIndex, const FontBlock* font, const FormatState& format, RunState& state, Point2& pen);

// One glyph's edges as AdvancePen places it, for walks that need more than the drawing origin.
struct GlyphStep
{
    float start;     // pen after kerning: the glyph's logical start edge
    float end;       // start + advance x advanceScale: its logical end edge
    float visibleEnd; // end with the justification, before the tracking
    float drawX;     // the drawing origin
    bool alternate;  // the alternate advance was used
};

// AdvancePen with its edges; grid false ignores kFormatGrid (hit testing).
GlyphStep StepGlyph(const CharacterRecord& character, uint32_t glyphIndex, const FontBlock* font,
                    const GlyphRecord* glyph, const FormatState& format, RunState& state, float justification,
                    float penX, float penY, bool grid);

// The justification that a character takes: justification x direction when the format has
// kFormatJustify and the code point is in its justify list, else 0.
float CharacterJustification(const FormatState& format, uint32_t codePoint, float justification, float direction);

// The next tab stop after x along direction, for a line whose pen starts at lineStart: stops
// lie tab apart, shifted by scaleX x tabOrigin. The pen never moves backwards and never passes
// a stop; a tab width of 0 or less (or not a number) leaves x as it is.
float NextTabStop(const FormatState& format, float scaleX, float direction, float lineStart, float x);

} // namespace Vorn
