#pragma once
// The pen of every layout walk: the per-run scale record and the four primitives that place
// one glyph entry. Font data is in em units with y up; the walks work in layout units with y
// down, and a run's scales turn one into the other.
#include "base/math/Vector.h"
#include "renderer/unicode/CodePointList.h"
#include "renderer/data/FontFile.h"
#include "renderer/data/FontSlot.h"
#include "renderer/format/FormatState.h"
#include "renderer/text/TextLayout.h"
#include "renderer/unicode/UnicodeTables.h"

#include <bit>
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
inline float GetKernValue(uint32_t glyphIndex, const FontBlock* font, const GlyphRecord* glyph,
                          uint32_t formatFlags, RunState& state)
{
    float value = 0.0f;
    if ((formatFlags & kFormatNoKern) == 0)
        value = LookupKerning(font, glyph, int32_t(state.previousGlyph)) * state.advanceScale;
    state.previousGlyph = glyphIndex;
    return value;
}

// Moves the pen over one glyph: on entry pen is the current pen, on return the glyph's drawing
// origin, and state.x is where the pen goes next (justification, extra width per justify
// character, and tracking included). Returns true when the alternate advance was used.
bool AdvancePen(const CharacterRecord& character, uint32_t glyphIndex, const FontBlock* font,
                const FormatState& format, RunState& state, float justification, Point2& pen);

// Places a mark on the newest matching base: on return pen is where the mark is drawn (left
// as it was when no anchor matches). The walk's pen does not move.
void AttachMark(uint32_t glyphIndex, const FontBlock* font, const FormatState& format, RunState& state, Point2& pen);

// The justification that a character takes: justification x direction when the format has
// kFormatJustify and the code point is in its justify list, else 0.
inline float CharacterJustification(const FormatState& format, uint32_t codePoint, float justification,
                                   float direction)
{
    // Measuring walks and unjustified lines pass +0: every character then takes +0 forwards,
    // found in the list or not, so the list is not searched.
    if ((format.flags & kFormatJustify) == 0 || (std::bit_cast<uint32_t>(justification) == 0 && direction > 0.0f) ||
        FindCodePoint(format.justifyCount, format.justifyList, codePoint) == nullptr)
        return 0.0f;
    return justification * direction;
}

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
inline GlyphStep StepGlyph(const CharacterRecord& character, uint32_t glyphIndex, const FontBlock* font,
                           const GlyphRecord* glyph, const FormatState& format, RunState& state, float justification,
                           float penX, float penY, bool grid)
{
    GlyphStep step;
    step.alternate = false;
    if ((format.flags & kFormatAlternateAdvance) != 0 && (character.properties & kCharUpright) != 0)
    {
        step.start = penX;
        step.end = penX + glyph->alternateAdvance[0] * state.advanceScale;
        state.x = step.end + CharacterJustification(format, character.codePoint, justification, state.direction);
        step.visibleEnd = state.x;
        const float left = state.direction < 0.0f ? state.x : penX;
        step.drawX = left + glyph->alternateAdvance[1] * state.advanceScale;
        // No kerning and no mark base across an upright glyph.
        state.previousGlyph = 0;
        state.baseCount = 0;
        step.alternate = true;
    }
    else
    {
        if (grid && (format.flags & kFormatGrid) != 0)
        {
            // Centred on the pen; the pen moves by the tracking alone.
            step.start = penX;
            step.end = penX;
            state.x = penX;
            step.visibleEnd = penX;
            step.drawX = penX - (glyph->box[0] + glyph->box[2]) * 0.5f * state.scaleX;
        }
        else
        {
            step.start = penX + GetKernValue(glyphIndex, font, glyph, format.flags, state);
            step.end = step.start + glyph->advance * state.advanceScale;
            state.x = step.end + CharacterJustification(format, character.codePoint, justification, state.direction);
            step.visibleEnd = state.x;
            // A right-to-left glyph is drawn at its left edge, one advance before the pen.
            step.drawX = state.direction < 0.0f ? state.x : step.start;
        }
        state.baseCount = 1;
        state.bases[0] = {glyphIndex, step.drawX, penY};
    }
    state.trackAdvance = state.advanceScale * format.track;
    state.x += state.trackAdvance;
    return step;
}

// The next tab stop after x along direction, for a line whose pen starts at lineStart: stops
// lie tab apart, shifted by scaleX x tabOrigin. The pen never moves backwards and never passes
// a stop; a tab width of 0 or less (or not a number) leaves x as it is.
float NextTabStop(const FormatState& format, float scaleX, float direction, float lineStart, float x);

} // namespace Vorn
