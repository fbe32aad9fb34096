/*
 * Finds where lines end in an analysed layout by walking its glyph entries with a pen walker while
 * keeping two measured states: the line up to the latest entry that counts toward width, and the
 * line up to the latest break candidate. When an entry would overflow the available width, the
 * line ends at the candidate, or just before that entry when there is none. A hard break ends the
 * line at once, and running out of entries ends it at the walker's end entry. The finished record
 * then has its justification spread. BreakLines calls FindLineBreak again and again, each line
 * starting where the last one's entries end, and the string variants first run LayoutString.
 */
#include "renderer/text/LineBreaking.h"

#include "renderer/unicode/CodePointList.h"
#include "renderer/data/FontFile.h"
#include "renderer/text/PenWalk.h"
#include "renderer/text/TextAnalysis.h"

namespace Vorn
{
namespace
{

// A line as far as it has been measured: what it would be if it ended here. Byte offsets are
// worked out only for the line that is returned.
struct LineSoFar
{
    // Last entry that counts toward the line; first - 1 while the line is still empty.
    int32_t lastGlyph;
    // Right edge of the line in layout units: the largest pen end seen so far, plus the run's x
    // offset.
    float width;
    // Justify characters met up to the point where this state was taken.
    int32_t justifyCount;
};

// Byte offset just after the entries before entry: the first character's offset when there
// are none.
int32_t ByteEndBefore(const TextLayout& layout, int32_t first, int32_t entry)
{
    return entry > first ? EntryByteEnd(layout, layout.glyphs[entry - 1])
                         : layout.characters[layout.glyphs[first].character].offset;
}

LineRecord MakeLine(const TextLayout& layout, int32_t first, const LineSoFar& line, int32_t glyphCount,
                    uint32_t flags, int32_t end)
{
    LineRecord record;
    record.firstGlyph = first;
    record.lastGlyph = line.lastGlyph;
    record.justification = float(line.justifyCount);
    record.glyphCount = glyphCount;
    record.flags = flags;
    record.width = line.width;
    // visibleEnd stops after the last counted entry, so hanging or soft-hyphen characters after it
    // lie between visibleEnd and end.
    record.visibleEnd = ByteEndBefore(layout, first, line.lastGlyph + 1);
    record.end = end;
    return record;
}

// The justify count held in justification becomes the extra width per justify character. A
// line that ends a paragraph, or that is already as wide as the box or wider (no wrap, or a
// glyph too wide for any line), keeps its own width and gets none.
void Justify(LineRecord& line, float availableWidth)
{
    const float count = line.justification;
    line.justification = 0.0f;
    if (count == 0.0f || (line.flags & kLineParagraphEnd) != 0)
        return;
    const float slack = availableWidth - line.width;
    // The negated comparison also leaves a NaN slack unjustified. Example: a width of 88 in a box
    // of 100 with four justify characters gives 3 per character and a width of 100.
    if (!(slack > 0.0f))
        return;
    line.justification = slack / count;
    line.width = availableWidth;
}

} // namespace

void FindLineBreak(const TextLayout& layout, const int32_t range[2], int32_t, const FontSlot* fonts,
                   float availableWidth, int32_t breakCount, const uint32_t* breakList, int32_t hardCount,
                   const uint32_t* hardList, int32_t hangCount, const uint32_t* hangList, LineRecord& out)
{
    // A negative glyphCount counts as an empty layout.
    const int32_t glyphEnd = layout.glyphCount > 0 ? layout.glyphCount : 0;
    int32_t first = range != nullptr ? range[0] : 0;
    int32_t last = range != nullptr ? range[1] : kLastLayoutGlyph;
    first = first < 0 ? 0 : (first > glyphEnd ? glyphEnd : first);
    last = last > glyphEnd ? glyphEnd : last;
    // An empty range returns this record as it stands: no glyphs, zero width and no Justify.
    out = LineRecord{first, last, 0.0f, 0, 0, 0.0f, 0, 0};
    if (last < first)
        return;

    LineSoFar soFar = {first - 1, 0.0f, 0};
    int32_t justifyCount = 0;
    // Largest pen end so far. It is kept apart from soFar because exempt entries move it without
    // joining the line.
    float rightEdge = 0.0f;
    // The last break candidate: the line up to it and the break entry.
    bool haveCandidate = false;
    LineSoFar candidate = soFar;
    int32_t candidateEntry = first;
    // The line that ends at the last candidate, or just before entry i without one.
    const auto brokenLine = [&](int32_t i) {
        // With a candidate, the break character itself belongs to the line (hence the + 1), and
        // the line's bytes run to that entry's end.
        return haveCandidate ? MakeLine(layout, first, candidate, candidateEntry - first + 1, 0,
                                        EntryByteEnd(layout, layout.glyphs[candidateEntry]))
                             : MakeLine(layout, first, soFar, i - first, 0, ByteEndBefore(layout, first, i));
    };

    const CodePointSearch breaks(breakCount, breakList);
    const CodePointSearch hardBreaks(hardCount, hardList);
    const CodePointSearch hang(hangCount, hangList);
    PenWalkSetup setup;
    setup.first = first;
    setup.last = last;
    PenWalker walker(layout, fonts, setup);
    PenStep step;
    for (;;)
    {
        // When the walker stops, the line is everything measured. If it stopped on the terminator,
        // the line also ends its paragraph, and its end is the terminator's character offset.
        if (!walker.Next(step))
        {
            const int32_t end = walker.EndEntry();
            if (end <= last && GlyphIndexOf(layout.glyphs[end].glyph) == kTerminatorGlyph)
                out = MakeLine(layout, first, soFar, end - first, kLineParagraphEnd,
                               layout.characters[layout.glyphs[end].character].offset);
            else
                out = MakeLine(layout, first, soFar, end - first, 0, ByteEndBefore(layout, first, end));
            break;
        }
        const int32_t i = step.entry;
        const FormatState& format = *step.format;
        const RunState& state = walker.State();
        // The first entry of a line always fits, so that no text is left without a line.
        const bool mayOverflow = (format.flags & kFormatNoWrap) == 0 && i > first;

        if (step.kind == PenStepKind::kObject)
        {
            // Objects are never exempt: an object that overflows ends the line before it.
            const float edge = rightEdge > step.end + state.offsetX ? rightEdge : step.end + state.offsetX;
            if (mayOverflow && edge > availableWidth)
            {
                out = brokenLine(i);
                break;
            }
            rightEdge = edge;
            soFar = {i, edge, justifyCount};
            continue;
        }

        const uint32_t cp = step.character->codePoint;
        const bool softHyphen = cp == 0xAD && (format.flags & kFormatSoftHyphen) != 0;
        // Exempt characters never cause an overflow break and never update soFar, so they may hang
        // past the width. The right edge still moves, and a later non-exempt entry brings their
        // width into the line.
        const bool exempt = softHyphen || hang.Find(cp) != nullptr;
        if (step.kind == PenStepKind::kGlyph || step.kind == PenStepKind::kTab)
        {
            const float edge = rightEdge > step.end + state.offsetX ? rightEdge : step.end + state.offsetX;
            if (!exempt && mayOverflow && edge > availableWidth)
            {
                out = brokenLine(i);
                break;
            }
            rightEdge = edge;
        }
        // Every justify character is counted, exempt or not, but an exempt one reaches soFar only
        // at the next non-exempt entry.
        if ((format.flags & kFormatJustify) != 0 && FindCodePoint(format.justifyCount, format.justifyList, cp) != nullptr)
            ++justifyCount;
        if (!exempt)
            soFar = {i, rightEdge, justifyCount};

        const uint32_t* hard = hardBreaks.Find(cp);
        if (hard != nullptr || breaks.Find(cp) != nullptr)
        {
            bool isCandidate = true;
            LineSoFar line = soFar;
            if (hard != nullptr && (*hard & kBreakPair) != 0)
            {
                // A pair such as carriage return and line feed breaks once, at its second character.
                const uint32_t nextCode = layout.characters[layout.glyphs[i + 1].character].codePoint;
                // Example: for a carriage return followed by a line feed, the next code at the
                // carriage return is a different hard break, so only the line feed becomes the
                // candidate; each of two line feeds in a row breaks.
                isCandidate = nextCode == cp || hardBreaks.Find(nextCode) == nullptr;
            }
            else if (hard == nullptr && softHyphen)
            {
                // The hyphen must fit after the pen; measuring it does not change the kerning of
                // the glyph after it when the line goes on.
                const FontBlock* font = step.slot->font;
                const GlyphRecord* glyph = GetGlyphRecord(font, int32_t(step.glyphIndex));
                float h = state.scaleX * glyph->advance;
                if ((format.flags & kFormatNoKern) == 0)
                    h += LookupKerning(font, glyph, int32_t(state.previousGlyph)) * state.advanceScale;
                // Where the pen would end after a hyphen drawn with the soft hyphen entry's own
                // glyph, kerned against the glyph before it.
                const float hyphenEdge = walker.X() + h + state.offsetX;
                const float edge = rightEdge > hyphenEdge ? rightEdge : hyphenEdge;
                // A soft hyphen that would not fit is no candidate, so the line breaks at an
                // earlier candidate or at the overflow.
                isCandidate = !(edge > availableWidth);
                line = {i, edge, justifyCount};
            }
            if (isCandidate)
            {
                candidate = line;
                candidateEntry = i;
                haveCandidate = true;
                if (hard != nullptr)
                {
                    out = brokenLine(i);
                    // A hard break ends the line at once, as a paragraph end unless its list entry
                    // carries kBreakLineOnly.
                    out.flags = (*hard & kBreakLineOnly) != 0 ? 0 : kLineParagraphEnd;
                    break;
                }
            }
        }
    }
    // Every exit from the loop reaches Justify; only the empty-range return skips it.
    Justify(out, availableWidth);
}

int32_t BreakLines(const TextLayout& layout, int32_t fontCount, const FontSlot* fonts, float width,
                   int32_t breakCount, const uint32_t* breakList, int32_t hardCount, const uint32_t* hardList,
                   int32_t hangCount, const uint32_t* hangList, int32_t maxLines, LineRecord* out,
                   const LineRecord* previous)
{
    if (maxLines <= 0 || out == nullptr)
        return 0;
    const int32_t glyphEnd = layout.glyphCount > 0 ? layout.glyphCount : 0;
    int32_t start = 0;
    bool paragraphFirst = true;
    if (previous != nullptr)
    {
        // Summed in 64 bits so that large or negative fields cannot overflow before the clamp.
        const int64_t next = int64_t(previous->firstGlyph) + int64_t(previous->glyphCount);
        start = next < 0 ? 0 : (next > glyphEnd ? glyphEnd : int32_t(next));
        // The next line is a paragraph's first when the previous one ended a paragraph.
        paragraphFirst = (previous->flags & kLineParagraphEnd) != 0;
    }
    for (int32_t k = 0; k < maxLines; ++k)
    {
        // Margins and indent come from the format of the line's first entry, and apply only under
        // kFormatParagraph.
        const FormatState& format = EntryFormat(layout, start);
        float available = width;
        if ((format.flags & kFormatParagraph) != 0)
        {
            available -= format.margin[0] + format.margin[1];
            if (paragraphFirst)
                available -= format.indent;
        }
        const int32_t range[2] = {start, kLastLayoutGlyph};
        FindLineBreak(layout, range, fontCount, fonts, available, breakCount, breakList, hardCount, hardList,
                      hangCount, hangList, out[k]);
        // A line with no glyphs made no progress, so it is not counted and breaking stops.
        if (out[k].glyphCount < 1)
            return k;
        start = out[k].firstGlyph + out[k].glyphCount;
        // Stops at the layout's end or at the terminator, so no line starts there.
        if (start >= glyphEnd || GlyphIndexOf(layout.glyphs[start].glyph) == kTerminatorGlyph)
            return k + 1;
        paragraphFirst = (out[k].flags & kLineParagraphEnd) != 0;
    }
    return maxLines;
}

void FindLineBreakString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                         const char* text, float availableWidth, int32_t breakCount, const uint32_t* breakList,
                         int32_t hardCount, const uint32_t* hardList, int32_t hangCount, const uint32_t* hangList,
                         LineRecord& out, FormatState* finalFormat, TextLayout* layout)
{
    // LayoutString returns the layout it filled (the static one when layout is null); -1 has it
    // read the text up to its NUL.
    layout = LayoutString(fontCount, fonts, map, format, text, -1, finalFormat, layout);
    FindLineBreak(*layout, nullptr, fontCount, fonts, availableWidth, breakCount, breakList, hardCount, hardList,
                  hangCount, hangList, out);
}

int32_t BreakLinesString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                         const char* text, float width, int32_t breakCount, const uint32_t* breakList,
                         int32_t hardCount, const uint32_t* hardList, int32_t hangCount, const uint32_t* hangList,
                         int32_t maxLines, LineRecord* out, const LineRecord* previous, FormatState* finalFormat,
                         TextLayout* layout)
{
    layout = LayoutString(fontCount, fonts, map, format, text, -1, finalFormat, layout);
    return BreakLines(*layout, fontCount, fonts, width, breakCount, breakList, hardCount, hardList, hangCount,
                      hangList, maxLines, out, previous);
}

} // namespace Vorn
