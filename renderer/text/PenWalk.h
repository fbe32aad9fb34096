#pragma once
// The one walk over the glyph entries of a line that line breaking, measuring, glyph location,
// line geometry, truncation and carets share. It applies the pen rules (style changes, kerning,
// tracking, justification, tabs, inline objects, marks, control characters and the hyphenating
// soft hyphen) and, for placing walks, lays direction runs against the base direction out
// backwards from their far end. Each operation reads one PenStep per entry and adds its own
// bookkeeping. Used only inside the renderer.
#include "renderer/data/FontFile.h"
#include "renderer/text/LineMeasure.h"
#include "renderer/text/LineRecord.h"
#include "renderer/text/PenAdvance.h"
#include "renderer/unicode/UnicodeTables.h"

#include <cstdint>

namespace Vorn
{

constexpr int32_t kMaxDirectionRuns = 256;

struct PenWalkSetup
{
    int32_t first = 0;                // first glyph entry
    int32_t last = kLastLayoutGlyph;  // last glyph entry walked (clamped to the terminator)
    int32_t hyphenGlyph = -1;         // the entry whose soft hyphen is drawn as a glyph, -1 none
    float justification = 0.0f;       // the line's extra width per justify character
    float lineStart = 0.0f;           // pen x at the line start; tab stops count from it
    float baselineY = 0.0f;           // pen y of the line
    // Placing walks set the direction of each direction run, lay runs against the base
    // direction out from their far end and centre inline objects under kFormatGrid; measuring
    // walks keep direction 1 and add every object's width.
    bool placing = false;
    bool grid = true;                 // false: glyphs ignore kFormatGrid and take their advances
};

// The walk of a line: its glyph range, hyphenating soft hyphen and justification; the whole
// layout as one unjustified line without one.
PenWalkSetup LineWalkSetup(const LineRecord* line);

enum class PenStepKind : uint8_t
{
    kGlyph,  // placed by AdvancePen (also a soft hyphen that ends its line)
    kMark,   // placed by AttachMark; the pen does not move
    kTab,    // the pen moved to the next tab stop
    kObject, // an inline object
    kSkip,   // a control character that places nothing
};

struct PenStep
{
    PenStepKind kind;
    int32_t entry;      // glyph entry index
    uint8_t flags;      // the entry's style-change flags
    bool styleStart;    // a style run starts here: the run scale was recalculated
    bool runStart;      // placing walks: a direction run starts here
    float previousX;    // RunState x before this entry (and before any direction-run jump)
    float previousTrack; // RunState trackAdvance before this entry
    float previousRunEnd; // end edge of the last glyph before this entry (the line start when none)
    float styleX;       // the pen where the entry's style run started
    const GlyphEntry* glyphEntry;
    const CharacterRecord* character; // the entry's first character
    const FormatState* format;        // the entry's format
    const FontSlot* slot;
    const GlyphRecord* glyph; // kGlyph and kMark
    uint32_t glyphIndex;      // glyph index; kObject: the object number
    float start;      // glyph: start edge (pen after kerning); tab, object: the pen before
    float end;        // glyph: end edge (before justification and tracking); tab: the stop;
                      // object: the pen after its width
    float visibleEnd; // glyph: end edge with justification; tab: the stop; object: end
    float objectWidth;
    Point2 pen;       // glyph, mark: drawing origin without offsetX; object: (left edge, glyph y)
    bool alternate;   // glyph: the alternate advance was used
};

class PenWalker
{
public:
    PenWalker(const TextLayout& layout, const FontSlot* fonts, const PenWalkSetup& setup);

    // The next entry; false at the terminator or after the last entry, when X() is the pen
    // after the line (back at the far end of a final backward run).
    // kPositions false: only the kind of each entry and its style runs are wanted (counting),
    // so glyphs, marks and tabs leave the pen where it is.
    template <bool kPositions = true>
    bool Next(PenStep& step);

    float X() const { return x_; }
    const RunState& State() const { return state_; }
    float GlyphY() const { return glyphY_; }
    float BaseDirection() const { return baseDirection_; }
    // End edge of the last glyph walked; the line start before any.
    float LastEndEdge() const { return lastEndEdge_; }
    // After the walk: the entry after the last one walked (the terminator's index at the end).
    int32_t EndEntry() const { return endEntry_; }
    int32_t First() const { return first_; }
    int32_t Last() const { return last_; }

private:
    void Finish(int32_t entry);

    const TextLayout& layout_;
    const FontSlot* fonts_;
    PenWalkSetup setup_;
    RunState state_;
    int32_t first_;
    int32_t last_;
    int32_t cursor_;
    int32_t endEntry_;
    float x_;
    float glyphY_ = 0.0f;
    float baseDirection_;
    float farEnd_ = 0.0f;
    float styleX_ = 0.0f;
    float lastEndEdge_;
    bool backward_ = false;
    bool done_ = false;
    const float* runWidths_;               // kNoRunWidths unless measured
    float measuredWidths_[kMaxDirectionRuns];
};

// Inline: every walk calls it once per glyph entry.
template <bool kPositions>
[[gnu::always_inline]] inline bool PenWalker::Next(PenStep& step)
{
    if (done_)
        return false;
    const int32_t i = cursor_;
    if (i > last_ || GlyphIndexOf(layout_.glyphs[i].glyph) == kTerminatorGlyph)
    {
        Finish(i);
        return false;
    }
    cursor_ = i + 1;

    const GlyphEntry& entry = layout_.glyphs[i];
    const uint8_t flags = GlyphFlagsOf(entry.glyph);
    step.entry = i;
    step.flags = flags;
    step.glyphEntry = &entry;
    step.character = &layout_.characters[entry.character];
    step.format = &layout_.formats[entry.formatIndex];
    step.slot = &fonts_[entry.fontSlot];
    step.previousX = state_.x;
    step.previousTrack = state_.trackAdvance;
    step.previousRunEnd = lastEndEdge_;
    step.styleStart = i == first_ || (flags & (kStyleNewFormat | kStyleNewRun | kStyleNewFont)) != 0;
    step.runStart = false;
    if (step.styleStart)
    {
        if (setup_.placing && (i == first_ || (flags & kStyleNewRun) != 0))
        {
            // A finished backward run hands the pen on one tracking step beyond its far end.
            if (backward_)
                x_ = farEnd_ - state_.trackAdvance;
            step.runStart = true;
            backward_ = layout_.runs[entry.runIndex] < 0.0f;
            state_.direction = backward_ ? -baseDirection_ : baseDirection_;
            if (backward_)
            {
                x_ += baseDirection_ * runWidths_[entry.runIndex];
                farEnd_ = x_;
            }
        }
        state_.colorChanged = (flags & kStyleColor) != 0 ? 1 : 0;
        if ((flags & kStyleKerning) != 0)
            state_.previousGlyph = 0;
        if ((flags & kStyleMarks) != 0)
            state_.baseCount = 0;
        CalcRunScale(*step.slot, *step.format, state_);
        state_.x = x_;
        styleX_ = x_;
        glyphY_ = setup_.baselineY - state_.offsetY;
    }
    step.styleX = styleX_;

    const FormatState& format = *step.format;
    const CharacterRecord& character = *step.character;
    const uint32_t index = GlyphIndexOf(entry.glyph);
    step.glyph = nullptr;
    step.glyphIndex = index;
    step.alternate = false;
    step.objectWidth = 0.0f;
    step.start = x_;
    step.end = x_;
    step.visibleEnd = x_;
    step.pen = Point2(x_, glyphY_);

    if (index >= kInlineObjectGlyph)
    {
        const uint32_t number = index - kInlineObjectGlyph;
        const float width = format.objectWidths != nullptr && number < format.objectCount ? format.objectWidths[number] : 0.0f;
        float next;
        float left;
        if (setup_.placing && setup_.grid && (format.flags & kFormatGrid) != 0)
        {
            left = x_ - width * 0.5f;
            next = x_;
        }
        else
        {
            next = x_ + width * state_.direction;
            left = state_.direction < 0.0f ? next : x_;
        }
        step.kind = PenStepKind::kObject;
        step.glyphIndex = number;
        step.objectWidth = width;
        step.end = next;
        step.visibleEnd = next;
        step.pen = Point2(left, glyphY_);
        state_.previousGlyph = 0;
        state_.baseCount = 0;
        state_.trackAdvance = state_.advanceScale * format.track;
        x_ = next + state_.trackAdvance;
        state_.x = x_;
        return true;
    }

    const bool hyphen = character.codePoint == 0xAD && i == setup_.hyphenGlyph && (format.flags & kFormatSoftHyphen) != 0;
    if ((character.properties & kCharControl) != 0 && !hyphen)
    {
        step.kind = PenStepKind::kSkip;
        if (character.codePoint == '\t' && (format.flags & kFormatTabs) != 0 && layout_.runs[entry.runIndex] > 0.0f)
        {
            step.kind = PenStepKind::kTab;
            if constexpr (kPositions)
                x_ = NextTabStop(format, state_.scaleX, state_.direction, setup_.lineStart, x_);
            step.end = x_;
            step.visibleEnd = x_;
            state_.previousGlyph = 0;
            state_.baseCount = 0;
            state_.trackAdvance = 0.0f; // no tracking after a tab
            state_.x = x_;
        }
        return true;
    }

    const FontBlock* font = step.slot->font;
    const GlyphRecord* glyph = GetGlyphRecord(font, int32_t(index));
    step.glyph = glyph;
    if (ListCount24(glyph->markAnchorList) != 0)
    {
        step.kind = PenStepKind::kMark;
        if constexpr (kPositions)
            AttachMark(index, font, format, state_, step.pen);
        return true;
    }
    step.kind = PenStepKind::kGlyph;
    if constexpr (!kPositions)
        return true;
    const GlyphStep g = StepGlyph(character, index, font, glyph, format, state_, setup_.justification, x_, glyphY_,
                                  setup_.grid);
    step.start = g.start;
    step.end = g.end;
    step.visibleEnd = g.visibleEnd;
    step.pen.x = g.drawX;
    step.alternate = g.alternate;
    lastEndEdge_ = g.end;
    x_ = state_.x;
    return true;
}

// The width of each direction run met in the walk's range, at the run's index; the other
// entries are zeroed. Measured with direction 1 and the setup's justification.
void MeasureRunWidths(const TextLayout& layout, const FontSlot* fonts, const PenWalkSetup& setup,
                      float widths[kMaxDirectionRuns]);

// Byte offset just after the characters of a glyph entry.
int32_t EntryByteEnd(const TextLayout& layout, const GlyphEntry& entry);

// Byte offset of the character after a glyph entry's characters (the text length after the last).
int32_t ByteAfterEntry(const TextLayout& layout, const GlyphEntry& entry);

// The format of glyph entry index, clamped into the layout's entries (the terminator included).
const FormatState& EntryFormat(const TextLayout& layout, int64_t index);

// The distance from a line's baseline to the next: lead x size of the format in force at the
// line's end, plus pspace x size after a paragraph end under kFormatParagraph.
float LineAdvance(const TextLayout& layout, const LineRecord& line);

// The lines of a text block from firstLine: each starts at position x plus CalcLineOffset of
// its first entry's format and advances by LineAdvance. Calls
// visit(line, x, y, paragraphFirst, isLast) for each.
template <typename Visit>
void ForEachBlockLine(const TextLayout& layout, int32_t firstLine, int32_t lineCount, const LineRecord* lines,
                      const float position[2], float boxWidth, Visit&& visit)
{
    if (firstLine < 0 || lineCount < 1 || lines == nullptr)
        return;
    bool paragraphFirst = firstLine == 0 || (lines[firstLine - 1].flags & kLineParagraphEnd) != 0;
    float y = position[1];
    for (int32_t k = 0; k < lineCount; ++k)
    {
        const LineRecord& line = lines[firstLine + k];
        const float x = position[0] +
                        CalcLineOffset(EntryFormat(layout, line.firstGlyph), line.width, boxWidth, paragraphFirst);
        visit(line, x, y, paragraphFirst, k + 1 == lineCount);
        y += LineAdvance(layout, line);
        paragraphFirst = (line.flags & kLineParagraphEnd) != 0;
    }
}

} // namespace Vorn
