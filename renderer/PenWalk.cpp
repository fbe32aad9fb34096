/*
 * Walks a layout's glyph entries one at a time through PenWalker::Next. Each call classifies the
 * entry as a glyph, mark, inline object, tab or skipped control, and fills a PenStep with its
 * edges and drawing pen. The walker keeps its pen in x_ and the run's scales in state_, and
 * recomputes the scales at each style start. Runs against the base direction are placed from their
 * far end, so for bidi lines the constructor first runs a non-placing walk, MeasureRunWidths, to
 * learn each run's width.
 */
#include "renderer/PenWalk.h"

#include "renderer/FontFile.h"
#include "renderer/UnicodeTables.h"

#include <cstring>

namespace Vorn
{
namespace
{

// Run widths of a walk that lays no run out backwards: never read there, zero all the same.
const float kNoRunWidths[kMaxDirectionRuns] = {};

} // namespace

PenWalkSetup LineWalkSetup(const LineRecord* line)
{
    PenWalkSetup setup;
    if (line != nullptr)
    {
        setup.first = line->firstGlyph;
        setup.last = line->lastGlyph;
        // The soft hyphen is drawn only at the line's last entry.
        setup.hyphenGlyph = line->lastGlyph;
        setup.justification = line->justification;
    }
    return setup;
}

PenWalker::PenWalker(const TextLayout& layout, const FontSlot* fonts, const PenWalkSetup& setup)
    : layout_(layout), fonts_(fonts), setup_(setup)
{
    ResetRunState(state_);
    const int32_t count = layout.glyphCount > 0 ? layout.glyphCount : 0;
    // first_ is clamped to [0, count], but last_ is clamped only from above. A last_ below first_
    // makes the first call to Next finish at once.
    first_ = setup.first < 0 ? 0 : (setup.first > count ? count : setup.first);
    last_ = setup.last > count ? count : setup.last;
    cursor_ = first_;
    endEntry_ = first_;
    x_ = setup.lineStart;
    lastEndEdge_ = x_;
    const uint32_t baseFlags = layout.formats[0].flags;
    baseDirection_ = setup.placing && (baseFlags & kFormatRightToLeft) != 0 ? -1.0f : 1.0f;
    runWidths_ = kNoRunWidths;
    // MeasureRunWidths builds its own walker with placing false, so this branch does not run again
    // inside it.
    if (setup.placing && setup.positions && (baseFlags & kFormatBidi) != 0 && first_ <= last_)
    {
        MeasureRunWidths(layout, fonts, setup, measuredWidths_);
        runWidths_ = measuredWidths_;
    }
}

void PenWalker::Finish(int32_t entry)
{
    // After a backward run the pen stands at that run's far end, which is where the walk ends.
    if (backward_)
        x_ = farEnd_;
    endEntry_ = entry;
    done_ = true;
}

bool PenWalker::Next(PenStep& step)
{
    if (done_)
        return false;
    const int32_t i = cursor_;
    // The walk ends after last_ or at a terminator glyph, whichever comes first, and that entry is
    // recorded as endEntry_.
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
                // Example with base direction 1: with the pen at 100 and a run 30 wide, the pen
                // jumps to 130. The run's glyphs, at direction -1, then walk back towards 100.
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
        // offsetY points upward while layout y runs down, so it is subtracted.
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
        // An object breaks kerning and mark attachment across it.
        state_.previousGlyph = 0;
        state_.baseCount = 0;
        state_.trackAdvance = state_.advanceScale * format.track;
        x_ = next + state_.trackAdvance;
        state_.x = x_;
        return true;
    }

    // A soft hyphen counts as a glyph only at hyphenGlyph and under kFormatSoftHyphen; other
    // control characters are skipped.
    const bool hyphen = character.codePoint == 0xAD && i == setup_.hyphenGlyph && (format.flags & kFormatSoftHyphen) != 0;
    if ((character.properties & kCharControl) != 0 && !hyphen)
    {
        step.kind = PenStepKind::kSkip;
        // Tabs jump only in runs whose runs entry is positive, the forward ones; elsewhere they
        // are skipped like other controls.
        if (character.codePoint == '\t' && (format.flags & kFormatTabs) != 0 && layout_.runs[entry.runIndex] > 0.0f)
        {
            step.kind = PenStepKind::kTab;
            if (setup_.positions)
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
    // A glyph with mark anchors is a mark: it is placed on an earlier base and leaves the pen
    // where it is.
    if (ListCount24(glyph->markAnchorList) != 0)
    {
        step.kind = PenStepKind::kMark;
        if (setup_.positions)
            AttachMark(index, font, format, state_, step.pen);
        return true;
    }
    step.kind = PenStepKind::kGlyph;
    if (!setup_.positions)
        return true;
    const GlyphStep g = StepGlyph(character, index, font, glyph, format, state_, setup_.justification, x_, glyphY_,
                                  setup_.grid);
    step.start = g.start;
    step.end = g.end;
    step.visibleEnd = g.visibleEnd;
    step.pen.x = g.drawX;
    step.alternate = g.alternate;
    // Only real glyphs update the end edge that later steps receive as previousRunEnd.
    lastEndEdge_ = g.end;
    x_ = state_.x;
    return true;
}

void MeasureRunWidths(const TextLayout& layout, const FontSlot* fonts, const PenWalkSetup& lineSetup,
                      float widths[kMaxDirectionRuns])
{
    std::memset(widths, 0, sizeof(float) * kMaxDirectionRuns);
    PenWalkSetup setup = lineSetup;
    // Every run is walked forwards from 0, so each width is an extent that does not depend on
    // direction. grid is set to true so that kFormatGrid is honoured.
    setup.placing = false;
    setup.grid = true;
    setup.lineStart = 0.0f;
    setup.baselineY = 0.0f;
    PenWalker walker(layout, fonts, setup);
    PenStep step;
    int32_t run = -1;
    float runStart = 0.0f;
    float visibleEnd = 0.0f;
    const auto close = [&](float x, bool last) {
        // A run in the base direction keeps the tracking after its last glyph; a run against
        // it ends at its last visible edge.
        const float end = !last && layout.runs[run] > 0.0f ? x : visibleEnd;
        // Example: a run starts at 0, its last glyph ends visibly at 40, and tracking 2 gives the
        // next run's first step a previousX of 42. A forward run then measures 42, and a backward
        // one measures 40 with the next run starting at 40.
        widths[run] = end > runStart ? end - runStart : 0.0f;
    };
    while (walker.Next(step))
    {
        if (run < 0 || (step.flags & kStyleNewRun) != 0)
        {
            // A run against the base direction hands the tracking after its last glyph on to
            // the run after it.
            float nextStart = step.previousX;
            if (run >= 0)
            {
                close(step.previousX, false);
                if (!(layout.runs[run] > 0.0f))
                    nextStart = visibleEnd;
            }
            run = step.glyphEntry->runIndex;
            runStart = nextStart;
        }
        // Marks and skipped controls leave visibleEnd as it was.
        if (step.kind == PenStepKind::kGlyph || step.kind == PenStepKind::kObject || step.kind == PenStepKind::kTab)
            visibleEnd = step.visibleEnd;
    }
    if (run >= 0)
        close(walker.X(), true);
}

int32_t EntryByteEnd(const TextLayout& layout, const GlyphEntry& entry)
{
    // An entry with no character count still covers one character; the result is the byte just
    // past its last character.
    const int32_t count = entry.characterCount > 0 ? entry.characterCount : 1;
    const CharacterRecord& last = layout.characters[entry.character + count - 1];
    return last.offset + last.size;
}

int32_t ByteAfterEntry(const TextLayout& layout, const GlyphEntry& entry)
{
    // The index is clamped to characterCount, so for an entry reaching the end this reads the
    // record at characterCount.
    int32_t next = entry.character + entry.characterCount;
    if (next > layout.characterCount)
        next = layout.characterCount;
    return layout.characters[next].offset;
}

const FormatState& EntryFormat(const TextLayout& layout, int64_t index)
{
    const int64_t last = layout.glyphCount > 0 ? layout.glyphCount : 0;
    // index is clamped to [0, glyphCount], so glyphCount itself, one past the last entry, may be
    // read.
    index = index < 0 ? 0 : (index > last ? last : index);
    return layout.formats[layout.glyphs[index].formatIndex];
}

float LineAdvance(const TextLayout& layout, const LineRecord& line)
{
    // The line's last entry decides the format. Example: lead 1.2 at size 20 gives 24, and a
    // paragraph end with pspace 0.5 adds 10, for 34 in all.
    const FormatState& format = EntryFormat(layout, int64_t(line.firstGlyph) + line.glyphCount - 1);
    float advance = format.lead * format.size;
    if ((line.flags & kLineParagraphEnd) != 0 && (format.flags & kFormatParagraph) != 0)
        advance += format.pspace * format.size;
    return advance;
}

} // namespace Vorn
