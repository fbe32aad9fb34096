/*
 * Implements the out-of-line parts of the pen walk. The constructor clamps the entry range, fixes
 * the base direction, and, for placing walks over bidi text, measures each direction run's width
 * beforehand with a nested measuring walk. Next uses those widths to jump to a backward run's far
 * end. Finish settles the pen when a walk stops. The remaining helpers map glyph entries to byte
 * offsets, formats and line advances.
 */
#include "renderer/text/PenWalk.h"

#include "renderer/data/FontFile.h"
#include "renderer/unicode/UnicodeTables.h"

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
    // Without a line, the defaults walk the whole layout unjustified, with no hyphen glyph.
    PenWalkSetup setup;
    if (line != nullptr)
    {
        setup.first = line->firstGlyph;
        setup.last = line->lastGlyph;
        // A soft hyphen in the line's last entry is drawn as a glyph.
        setup.hyphenGlyph = line->lastGlyph;
        setup.justification = line->justification;
    }
    return setup;
}

PenWalker::PenWalker(const TextLayout& layout, const FontSlot* fonts, const PenWalkSetup& setup)
    : layout_(layout), fonts_(fonts), setup_(setup)
{
    ResetRunState(state_);
    // first_ is clamped into [0, count]; last_ is only capped, so a smaller value yields an empty
    // walk.
    const int32_t count = layout.glyphCount > 0 ? layout.glyphCount : 0;
    first_ = setup.first < 0 ? 0 : (setup.first > count ? count : setup.first);
    last_ = setup.last > count ? count : setup.last;
    cursor_ = first_;
    endEntry_ = first_;
    x_ = setup.lineStart;
    lastEndEdge_ = x_;
    const uint32_t baseFlags = layout.formats[0].flags;
    // Measuring walks always run forwards.
    baseDirection_ = setup.placing && (baseFlags & kFormatRightToLeft) != 0 ? -1.0f : 1.0f;
    runWidths_ = kNoRunWidths;
    if (setup.placing && (baseFlags & kFormatBidi) != 0 && first_ <= last_)
    {
        // The nested walker has placing false, so it never reaches this branch again.
        MeasureRunWidths(layout, fonts, setup, measuredWidths_);
        runWidths_ = measuredWidths_;
    }
}

void PenWalker::Finish(int32_t entry)
{
    // A walk that ends inside a backward run leaves its pen at that run's far end.
    if (backward_)
        x_ = farEnd_;
    endEntry_ = entry;
    done_ = true;
}

void MeasureRunWidths(const TextLayout& layout, const FontSlot* fonts, const PenWalkSetup& lineSetup,
                      float widths[kMaxDirectionRuns])
{
    std::memset(widths, 0, sizeof(float) * kMaxDirectionRuns);
    PenWalkSetup setup = lineSetup;
    // A non-placing walk keeps direction 1, so every width comes out positive.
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
        // Widths below zero are clamped to 0.
        widths[run] = end > runStart ? end - runStart : 0.0f;
    };
    while (walker.Next(step))
    {
        // The first step, or any step with kStyleNewRun, opens a run at its entry's runIndex.
        if (run < 0 || (step.flags & kStyleNewRun) != 0)
        {
            // A run against the base direction hands the tracking after its last glyph on to
            // the run after it.
            float nextStart = step.previousX;
            if (run >= 0)
            {
                close(step.previousX, false);
                // A run that is not forwards (negative or zero) hands its visible end to the next
                // run.
                if (!(layout.runs[run] > 0.0f))
                    nextStart = visibleEnd;
            }
            run = step.glyphEntry->runIndex;
            runStart = nextStart;
        }
        if (step.kind == PenStepKind::kGlyph || step.kind == PenStepKind::kObject || step.kind == PenStepKind::kTab)
            visibleEnd = step.visibleEnd;
    }
    // When no steps were walked, every width stays 0.
    if (run >= 0)
        close(walker.X(), true);
}

int32_t EntryByteEnd(const TextLayout& layout, const GlyphEntry& entry)
{
    // An entry with no characters is treated as covering one.
    const int32_t count = entry.characterCount > 0 ? entry.characterCount : 1;
    const CharacterRecord& last = layout.characters[entry.character + count - 1];
    return last.offset + last.size;
}

int32_t ByteAfterEntry(const TextLayout& layout, const GlyphEntry& entry)
{
    int32_t next = entry.character + entry.characterCount;
    // Clamps the index so it never goes past characterCount.
    if (next > layout.characterCount)
        next = layout.characterCount;
    return layout.characters[next].offset;
}

const FormatState& EntryFormat(const TextLayout& layout, int64_t index)
{
    const int64_t last = layout.glyphCount > 0 ? layout.glyphCount : 0;
    // The index is clamped to [0, glyphCount]; glyphCount itself is the terminator entry.
    index = index < 0 ? 0 : (index > last ? last : index);
    return layout.formats[layout.glyphs[index].formatIndex];
}

float LineAdvance(const TextLayout& layout, const LineRecord& line)
{
    // Uses the line's last entry; widening to int64 keeps the sum from overflowing.
    const FormatState& format = EntryFormat(layout, int64_t(line.firstGlyph) + line.glyphCount - 1);
    float advance = format.lead * format.size;
    // Paragraph spacing is added only when the line ends a paragraph and the format enables
    // kFormatParagraph.
    if ((line.flags & kLineParagraphEnd) != 0 && (format.flags & kFormatParagraph) != 0)
        advance += format.pspace * format.size;
    return advance;
}

} // namespace Vorn
