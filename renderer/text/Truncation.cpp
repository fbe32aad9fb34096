/*
 * Shortens a line to a width and ends it with a separately laid-out ellipsis. PlanTruncation fits
 * the line at two widths, the full width and that width less the ellipsis, and decides whether the
 * line stays whole or is cut. BuildPlan then builds either the whole line, or the kept entries
 * followed by the ellipsis at the pen they leave. The three public builders differ only in where
 * the layouts, widths and options come from.
 */
#include "renderer/text/Truncation.h"

#include "renderer/unicode/CodePointList.h"
#include "renderer/text/LineGeometry.h"
#include "renderer/text/LineMeasure.h"
#include "renderer/text/PenWalk.h"
#include "renderer/text/TextAnalysis.h"

#include <cfloat>

namespace Vorn
{
namespace
{

// What of a line is built: all of it, or its first entries up to last (none when last is
// below first) followed by the ellipsis; x is where the line starts.
struct TruncationPlan
{
    bool whole;
    int32_t first;
    int32_t last;
    float x;
};

// True when the character behind the glyph entry is in the trail list; a null list or a count
// below 1 matches nothing.
bool IsTrailing(const TextLayout& layout, int32_t entry, int32_t trailCount, const uint32_t* trailList)
{
    const uint32_t code = layout.characters[layout.glyphs[entry].character].codePoint;
    return FindCodePoint(trailCount, trailList, code) != nullptr;
}

// The last entry at or before last that is not in the trail list; first - 1 when none is.
int32_t DropTrailing(const TextLayout& layout, int32_t first, int32_t last, int32_t trailCount,
                     const uint32_t* trailList)
{
    // Testing last >= first first keeps IsTrailing off entries before the range, so a line made
    // only of trail characters ends at first - 1.
    while (last >= first && IsTrailing(layout, last, trailCount, trailList))
        --last;
    return last;
}

TruncationPlan PlanTruncation(const TextLayout& layout, const LineRecord* line, const FontSlot* fonts,
                              const FormatState& alignment, bool paragraphFirst, uint32_t options, float x, float width,
                              float ellipsisWidth, int32_t trailCount, const uint32_t* trailList)
{
    const PenWalkSetup walk = LineWalkSetup(line);
    // A negative glyph count counts as zero, so first stays within 0..glyphEnd and lastEntry is at
    // most the last glyph, or -1 when there are none.
    const int32_t glyphEnd = layout.glyphCount > 0 ? layout.glyphCount : 0;
    const int32_t first = walk.first < 0 ? 0 : (walk.first > glyphEnd ? glyphEnd : walk.first);
    const int32_t lastEntry = walk.last < glyphEnd - 1 ? walk.last : glyphEnd - 1;

    // One call fits both widths: counts[0] and fitted[0] are the part that fits beside the
    // ellipsis, counts[1] and fitted[1] the part that fits the full width.
    const int32_t range[2] = {first, walk.last};
    const float widths[2] = {width - ellipsisWidth, width};
    int32_t counts[2];
    float fitted[2];
    FitLineToWidths(layout, range, 0, fonts, 2, widths, trailCount, trailList, counts, fitted);

    // For example first 10 and lastEntry 19 with entries 18 and 19 trailing give 18 - 10 + 1 = 9;
    // the line is whole only when the full-width fit counts exactly these.
    const int32_t whole = DropTrailing(layout, first, lastEntry, trailCount, trailList) - first + 1;
    const bool align = (options & kTruncateAlign) != 0;
    TruncationPlan plan;
    plan.first = first;
    plan.whole = counts[1] == whole && (options & kTruncateAlwaysEllipsis) == 0;
    if (plan.whole)
    {
        plan.last = lastEntry;
        plan.x = x + (align ? CalcLineOffset(alignment, fitted[1], width, paragraphFirst) : 0.0f);
        return plan;
    }
    // The kept part is the first counts[0] entries without trailing characters; when nothing is
    // left, last falls below first and only the ellipsis is built.
    plan.last = DropTrailing(layout, first, first + counts[0] - 1, trailCount, trailList);
    // The shortened part is no hyphenated line: a soft hyphen at its end stays hidden.
    if (plan.last >= first && layout.characters[layout.glyphs[plan.last].character].codePoint == 0xAD)
        --plan.last;
    // A cut line is aligned as the kept part plus the ellipsis, the width it actually takes.
    plan.x = x + (align ? CalcLineOffset(alignment, fitted[0] + ellipsisWidth, width, paragraphFirst) : 0.0f);
    return plan;
}

// The shortened part of a line: its entries first to last, unjustified.
LineRecord PartOfLine(int32_t first, int32_t last)
{
    return LineRecord{first, last, 0.0f, last - first + 1, 0, 0.0f, 0, 0};
}

void StorePoint(float out[2], float x, float y)
{
    if (out != nullptr)
    {
        out[0] = x;
        out[1] = y;
    }
}

// Builds what the plan keeps of the line; ready() is called before the ellipsis is built and
// returns its layout. Returns the plan's whole flag.
template <typename EllipsisReady>
bool BuildPlan(const TruncationPlan& plan, const TextLayout& layout, const LineRecord* line, const FontSlot* fonts,
               float y, GeometryBuffer* buffers, ObjectPlacement** placements, ObjectPlacement** ellipsisPlacements,
               Box2* box, float start[2], float penAfter[2], EllipsisReady&& ready)
{
    // start is stored before anything is built, so it holds the aligned x even when the kept part
    // is empty.
    const float at[2] = {plan.x, y};
    StorePoint(start, plan.x, y);
    if (plan.whole)
    {
        BuildLineGlyphs(layout, line, 0, fonts, at, buffers, placements, box, penAfter);
        return true;
    }
    // The bounds start inverted, so the first Union takes the first real box as it is.
    Box2 bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    // The kept part moves pen to where it ends, so the ellipsis is built right after it, or at
    // plan.x when nothing is kept.
    float pen[2] = {plan.x, y};
    if (plan.last >= plan.first)
    {
        const LineRecord part = PartOfLine(plan.first, plan.last);
        BuildLineGlyphs(layout, &part, 0, fonts, at, buffers, placements, &bounds, pen);
    }
    Box2 ellipsisBounds;
    // ready() runs only after the kept part is built, because a caller may lay the ellipsis out
    // into the same layout the part was read from.
    BuildLineGlyphs(ready(), nullptr, 0, fonts, pen, buffers, ellipsisPlacements, &ellipsisBounds, penAfter);
    bounds.Union(ellipsisBounds);
    if (box != nullptr)
        *box = bounds;
    return false;
}

} // namespace

bool BuildTruncatedLine(const TextLayout& layout, const TextLayout& ellipsis, const LineRecord* line, int32_t,
                        const FontSlot* fonts, uint32_t options, const float position[2], float width,
                        int32_t trailCount, const uint32_t* trailList, GeometryBuffer* buffers,
                        ObjectPlacement** placements, Box2* box, float start[2], float penAfter[2])
{
    // The indent and alignment come from the format of the line's first glyph, or of glyph 0 for a
    // null line.
    const FormatState& format = EntryFormat(layout, line != nullptr ? line->firstGlyph : 0);
    const bool paragraphFirst = (options & kTruncateParagraphFirst) != 0;
    // The width narrows only when both flags are set: width 200 with indent 16 leaves 184 for
    // fitting and alignment.
    if ((options & (kTruncateAlign | kTruncateParagraphFirst)) == (kTruncateAlign | kTruncateParagraphFirst))
        width -= format.indent;
    const float ellipsisWidth = MeasureLine(ellipsis, nullptr, 0, fonts, 0, nullptr, nullptr);
    const TruncationPlan plan = PlanTruncation(layout, line, fonts, format, paragraphFirst, options, position[0], width,
                                               ellipsisWidth, trailCount, trailList);
    return BuildPlan(plan, layout, line, fonts, position[1], buffers, placements, placements, box, start, penAfter,
                     [&]() -> const TextLayout& { return ellipsis; });
}

void BuildTruncatedText(const TextLayout& layout, const TextLayout& ellipsis, int32_t fontCount, const FontSlot* fonts,
                        int32_t firstLine, int32_t lineCount, const LineRecord* lines, const float position[2],
                        float boxWidth, int32_t trailCount, const uint32_t* trailList, GeometryBuffer* buffers,
                        ObjectPlacement** placements, Box2* box, float* lastLineWidth)
{
    Box2 bounds(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    float builtWidth = 0.0f;
    ForEachBlockLine(layout, firstLine, lineCount, lines, position, boxWidth,
                     [&](const LineRecord& line, float x, float y, bool paragraphFirst, bool last) {
                         Box2 lineBox;
                         if (!last)
                         {
                             const float at[2] = {x, y};
                             BuildLineGlyphs(layout, &line, fontCount, fonts, at, buffers, placements, &lineBox,
                                             nullptr);
                         }
                         else
                         {
                             // The last line starts at the block's own x rather than at x, since
                             // kTruncateAlign makes BuildTruncatedLine align it; it always gets
                             // the ellipsis, as more text follows it.
                             const float at[2] = {position[0], y};
                             const uint32_t options = kTruncateAlign | kTruncateAlwaysEllipsis |
                                                      (paragraphFirst ? kTruncateParagraphFirst : 0);
                             float start[2];
                             float penAfter[2];
                             BuildTruncatedLine(layout, ellipsis, &line, fontCount, fonts, options, at, boxWidth,
                                                trailCount, trailList, buffers, placements, &lineBox, start, penAfter);
                             // The width runs from the aligned start to the pen after the
                             // ellipsis; it stays 0 when no line reaches this branch.
                             builtWidth = penAfter[0] - start[0];
                         }
                         bounds.Union(lineBox);
                     });
    // When no line is visited, box receives the inverted bounds.
    if (box != nullptr)
        *box = bounds;
    if (lastLineWidth != nullptr)
        *lastLineWidth = builtWidth;
}

bool BuildTruncatedLineString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                              const char* text, int32_t length, const char* ellipsisText, uint32_t options,
                              const float position[2], float width, int32_t trailCount, const uint32_t* trailList,
                              GeometryBuffer* buffers, ObjectPlacement** placements, Box2* box, float start[2],
                              float penAfter[2], TextLayout* layout)
{
    // layout becomes what LayoutString returns, and that one layout then holds the ellipsis, then
    // the text, then the ellipsis again.
    layout = LayoutString(fontCount, fonts, map, format, ellipsisText, -1, nullptr, layout);
    const float ellipsisWidth = MeasureLine(*layout, nullptr, fontCount, fonts, 0, nullptr, nullptr);
    // Laying out the text overwrites the ellipsis, so ready() lays the ellipsis out again once the
    // text's glyphs are built.
    LayoutString(fontCount, fonts, map, format, text, length, nullptr, layout);
    // A null line plans over the whole layout, and paragraphFirst false keeps it unindented.
    const TruncationPlan plan = PlanTruncation(*layout, nullptr, fonts, format, false, options, position[0], width,
                                               ellipsisWidth, trailCount, trailList);
    return BuildPlan(plan, *layout, nullptr, fonts, position[1], buffers, placements, nullptr, box, start, penAfter,
                     [&]() -> const TextLayout& {
                         return *LayoutString(fontCount, fonts, map, format, ellipsisText, -1, nullptr, layout);
                     });
}

} // namespace Vorn
