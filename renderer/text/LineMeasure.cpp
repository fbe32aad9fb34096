/*
 * Measures laid-out lines by walking their entries with a PenWalker and tracking the rightmost
 * edge, which is step.end plus the run's offsetX. MeasureLine and FitLineToWidths take their
 * results from that walk. The string forms first run LayoutString on the text, then call them on
 * the layout it returns. FitTextString turns the entry counts that fit into byte offsets through
 * EntryByteEnd. CalcLineOffset needs no layout: it places an aligned line from the format's
 * margins, indent and alignment alone.
 */
#include "renderer/text/LineMeasure.h"

#include "renderer/unicode/CodePointList.h"
#include "renderer/text/PenWalk.h"
#include "renderer/text/TextAnalysis.h"

namespace Vorn
{

float MeasureLine(const TextLayout& layout, const LineRecord* line, int32_t, const FontSlot* fonts,
                  int32_t trailCount, const uint32_t* trailList, float* trimmedWidth)
{
    float edge = 0.0f;
    float trimmed = 0.0f;
    PenWalker walker(layout, fonts, LineWalkSetup(line));
    PenStep step;
    while (walker.Next(step))
    {
        if (step.kind == PenStepKind::kMark || step.kind == PenStepKind::kSkip)
            continue;
        // Edges take the maximum, not the latest value, so an entry that ends left of an earlier
        // one never shrinks the width.
        const float e = step.end + walker.State().offsetX;
        edge = edge > e ? edge : e;
        // With a space in the trail list, "ab " whose b ends at 20 and space at 25 measures 25
        // with trimmed 20.
        if (step.kind == PenStepKind::kObject ||
            FindCodePoint(trailCount, trailList, step.character->codePoint) == nullptr)
            trimmed = edge;
    }
    if (trimmedWidth != nullptr)
        *trimmedWidth = trimmed;
    return edge;
}

float MeasureTextString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                        const char* text, int32_t length, int32_t trailCount, const uint32_t* trailList,
                        float* trimmedWidth, FormatState* finalFormat, TextLayout* layout)
{
    layout = LayoutString(fontCount, fonts, map, format, text, length, finalFormat, layout);
    return MeasureLine(*layout, nullptr, fontCount, fonts, trailCount, trailList, trimmedWidth);
}

void FitLineToWidths(const TextLayout& layout, const int32_t range[2], int32_t, const FontSlot* fonts,
                     int32_t widthCount, const float* widths, int32_t stopCount, const uint32_t* stopList,
                     int32_t* counts, float* fittedWidths)
{
    for (int32_t k = 0; k < widthCount; ++k)
    {
        counts[k] = 0;
        if (fittedWidths != nullptr)
            fittedWidths[k] = 0.0f;
    }
    if (widthCount < 1)
        return;
    PenWalkSetup setup;
    if (range != nullptr)
    {
        setup.first = range[0];
        setup.last = range[1];
    }
    // Widths are read as ascending, so the last one is the largest; once the edge passes it no
    // later entry can fit anything.
    const float largest = widths[widthCount - 1];
    float edge = 0.0f;
    int32_t n = 0;
    PenWalker walker(layout, fonts, setup);
    PenStep step;
    while (walker.Next(step))
    {
        // n counts every step, marks and skips included, so counts[k] stays an entry count.
        ++n;
        bool excluded = false;
        if (step.kind == PenStepKind::kGlyph || step.kind == PenStepKind::kTab || step.kind == PenStepKind::kObject)
        {
            const float e = step.end + walker.State().offsetX;
            edge = edge > e ? edge : e;
            if (edge > largest)
                return;
            // A stop-list glyph or tab still moves the edge, but a fit may not end on it, so the
            // counts are left at the previous entry.
            excluded = step.kind != PenStepKind::kObject &&
                       FindCodePoint(stopCount, stopList, step.character->codePoint) != nullptr;
        }
        if (excluded)
            continue;
        // Going down from the largest width and stopping at the first that is too small needs
        // ascending order: with widths {30, 50} and edge 40 only counts[1] gets n.
        for (int32_t k = widthCount - 1; k >= 0 && widths[k] >= edge; --k)
        {
            counts[k] = n;
            if (fittedWidths != nullptr)
                fittedWidths[k] = edge;
        }
    }
}

int32_t FitTextString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                      const char* text, int32_t length, float width, float smallerWidth, int32_t* smallerEnd,
                      TextLayout* layout)
{
    layout = LayoutString(fontCount, fonts, map, format, text, length, nullptr, layout);
    // The widths go in ascending order whichever way the caller passed them.
    const bool swapped = smallerWidth > width;
    const float widths[2] = {swapped ? width : smallerWidth, swapped ? smallerWidth : width};
    int32_t counts[2];
    FitLineToWidths(*layout, nullptr, fontCount, fonts, 2, widths, 0, nullptr, counts, nullptr);
    int32_t ends[2];
    for (int k = 0; k < 2; ++k)
        ends[k] = counts[k] > 0 ? EntryByteEnd(*layout, layout->glyphs[counts[k] - 1]) : 0;
    if (smallerEnd != nullptr)
        *smallerEnd = ends[swapped ? 1 : 0];
    return ends[swapped ? 0 : 1];
}

void MeasureDirectionRuns(const TextLayout& layout, const LineRecord& line, const FontSlot* fonts,
                          float runWidths[256])
{
    MeasureRunWidths(layout, fonts, LineWalkSetup(&line), runWidths);
}

float CalcLineOffset(const FormatState& format, float lineWidth, float boxWidth, bool firstLineOfParagraph)
{
    const bool paragraph = (format.flags & kFormatParagraph) != 0;
    const float left = paragraph ? format.margin[0] : 0.0f;
    const float right = paragraph ? format.margin[1] : 0.0f;
    const float indent = paragraph && firstLineOfParagraph ? format.indent : 0.0f;
    const float slack = boxWidth - lineWidth;
    // Left to right returns the start; for example boxWidth 100 and lineWidth 60 with no margins
    // give 0, 40 and centred 20.
    if ((format.flags & kFormatRightToLeft) == 0)
    {
        if (format.alignment == kAlignLeft)
            return left + indent;
        if (format.alignment == kAlignRight)
            return slack - right;
        return (slack + (left - right)) * 0.5f;
    }
    // Right to left returns the line's right end instead, so the same centred line gives 100 - 20
    // = 80, that is 20 plus 60.
    if (format.alignment == kAlignRight)
        return boxWidth - right - indent;
    if (format.alignment == kAlignLeft)
        return lineWidth + left;
    return boxWidth - (slack + (right - left)) * 0.5f;
}

} // namespace Vorn
