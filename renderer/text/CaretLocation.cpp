/*
 * Answers the two caret queries of a laid-out line by driving a placing PenWalker over it.
 * LocateCharacters matches ascending byte offsets against the characters of each step's glyph
 * entry. HitTestLine looks for the glyph step whose span holds x, then picks the ligature
 * component and the nearer of its two boundaries. Both build their walk through CaretWalkSetup:
 * locating asks for grid placement and hit testing does not. The string forms first run
 * LayoutString and then pass a null line, so the whole layout is walked.
 */
#include "renderer/text/CaretLocation.h"

#include "renderer/data/FontFile.h"
#include "renderer/text/PenWalk.h"
#include "renderer/text/TextAnalysis.h"

#include <cstring>

namespace Vorn
{
namespace
{

// Starts from the line's own walk setup and turns placing on; grid passes through, true for
// locating and false for hit testing.
PenWalkSetup CaretWalkSetup(const LineRecord* line, bool grid)
{
    PenWalkSetup setup = LineWalkSetup(line);
    setup.placing = true;
    setup.grid = grid;
    return setup;
}

// The caret offset of a ligature's inner caret k (from 1), layout units along the run.
float LigatureCaret(const FontBlock* font, const GlyphRecord* glyph, int32_t k, const RunState& state)
{
    // caretList packs the first table index and the count; inner caret k reads entry first + k -
    // 1, so with first 10 and k 2 the value is table[11] times advanceScale.
    const float* table = GetFontTable<float>(font, font->caretTableOffset);
    return state.advanceScale * table[ListFirst24(glyph->caretList) + uint32_t(k) - 1];
}

// A null line means the whole layout and is never empty; a line is empty when lastGlyph <
// firstGlyph, for example first 5 and last 4.
bool IsEmpty(const LineRecord* line)
{
    return line != nullptr && line->lastGlyph < line->firstGlyph;
}

} // namespace

void LocateCharacters(const TextLayout& layout, const LineRecord* line, int32_t, const FontSlot* fonts, int32_t count,
                      const int32_t* byteOffsets, CharacterLocation* out)
{
    // Returns before the memset, so out is not written for count < 1.
    if (count < 1)
        return;
    // Fields the loop below leaves alone (runSplit, component, ligatureCaret) therefore stay 0.
    std::memset(out, 0, sizeof(CharacterLocation) * size_t(count));
    if (IsEmpty(line))
        return;
    PenWalker walker(layout, fonts, CaretWalkSetup(line, true));
    PenStep step;
    // j indexes byteOffsets and out, and it only moves forward across all steps because the
    // offsets ascend.
    int32_t j = 0;
    while (walker.Next(step))
    {
        if (step.kind == PenStepKind::kSkip)
            continue; // control characters leave their offsets to the next entry that places something
        const RunState& state = walker.State();
        // The caret normally stands at the step's start edge. A grid glyph that is not an
        // alternate and an object use the pen x, and a tab uses its end edge.
        float x = step.start;
        if (step.kind == PenStepKind::kGlyph && (step.format->flags & kFormatGrid) != 0 && !step.alternate)
            x = step.pen.x; // centred on the pen
        else if (step.kind == PenStepKind::kTab)
            x = step.end;
        else if (step.kind == PenStepKind::kObject)
            x = step.pen.x;
        const GlyphEntry& entry = *step.glyphEntry;
        // Only glyph steps can carry ligature carets.
        const int32_t caretCount = step.kind == PenStepKind::kGlyph ? int32_t(ListCount24(step.glyph->caretList)) : 0;
        // The walk's first entry never counts as a run start, so it never gets a runSplit.
        const bool runStart = (step.flags & kStyleNewRun) != 0 && step.entry != walker.First();
        for (int32_t k = 0; k < entry.characterCount && j < count; ++k)
        {
            const CharacterRecord& c = layout.characters[entry.character + k];
            // Every remaining offset below this character's end byte maps here, including offsets
            // that fell in skipped control characters. With offset 4 and size 3, the offsets 4, 5
            // and 6 land on this character.
            for (; j < count && byteOffsets[j] < c.offset + c.size; ++j)
            {
                CharacterLocation& record = out[j];
                record.x = state.offsetX + x;
                record.y = -state.offsetY;
                record.glyphEntry = step.entry;
                // Character k of a ligature takes inner caret k; character 0 and any character
                // past the font's caret count stay at the glyph's caret.
                if (k >= 1 && k <= caretCount)
                {
                    const float caret = LigatureCaret(step.slot->font, step.glyph, k, state);
                    record.x += caret;
                    record.component = k;
                    record.ligatureCaret = caret;
                }
                if (runStart && record.component == 0)
                    record.runSplit = step.previousRunEnd - record.x;
            }
        }
        if (j == count)
            return;
    }
    // Offsets past every walked character sit at the pen's end position with the index after the
    // walked range.
    const RunState& state = walker.State();
    for (; j < count; ++j)
    {
        out[j].x = state.offsetX + walker.X();
        out[j].y = -state.offsetY;
        out[j].glyphEntry = walker.EndEntry();
    }
}

bool HitTestLine(const TextLayout& layout, const LineRecord* line, int32_t, const FontSlot* fonts, float x,
                 HitTestResult& out)
{
    std::memset(&out, 0, sizeof out);
    // The base direction comes from the first format: -1 for right to left, +1 otherwise.
    const float base = (layout.formats[0].flags & kFormatRightToLeft) != 0 ? -1.0f : 1.0f;
    out.rightToLeft = base < 0.0f ? 1 : 0;
    // An x on the wrong side of the line start (x = -3 left to right, for example) gives no hit;
    // only rightToLeft is set.
    if (x * base < 0.0f || IsEmpty(line))
        return false;
    PenWalker walker(layout, fonts, CaretWalkSetup(line, false));
    PenStep step;
    while (walker.Next(step))
    {
        if (step.kind != PenStepKind::kGlyph)
            continue; // tabs, objects and marks fall to the following glyph of their style run
        const RunState& state = walker.State();
        const float direction = state.direction;
        const float next = state.x;
        // The span runs from step.styleX to the pen after the glyph (state.x) and excludes the far
        // end in both directions. An x exactly at the pen after a glyph therefore belongs to the
        // following glyph.
        const bool hit = direction > 0.0f ? step.styleX <= x && x < next : next < x && x <= step.styleX;
        if (!hit)
            continue;

        const GlyphEntry& entry = *step.glyphEntry;
        const float s = step.start;
        const float e = step.end;
        out.trailing = 1;
        out.rightToLeft = direction < 0.0f ? 1 : 0;
        // Multiplying by the direction makes the offset positive into the glyph for either
        // direction.
        out.hitOffset = (x - s) * direction;
        out.glyphWidth = state.scaleX * step.glyph->advance;
        out.glyphEntry = step.entry;
        // Inner carets stand between the ligature's own characters only.
        int32_t n = int32_t(ListCount24(step.glyph->caretList));
        // With 3 characters and 4 carets in the font, n is clamped to 2.
        if (n > entry.characterCount - 1)
            n = entry.characterCount - 1;
        // Component k lies between boundary k and k + 1: s, the inner carets, then e.
        int32_t k = 0;
        float near = s;
        float far = e;
        // Finds the first boundary past x, stopping at the last component. Example, left to right
        // with s 0, carets 5 and 10, e 15 and x 7: at k 0 the boundary 5 is not past x, so near
        // becomes 5; at k 1 the boundary 10 is past x and the loop stops with near 5 and far 10.
        for (; k <= n; ++k)
        {
            far = k < n ? s + LigatureCaret(step.slot->font, step.glyph, k + 1, state) : e;
            if (x * direction < far * direction || k == n)
                break;
            near = far;
        }
        const CharacterRecord& c = layout.characters[entry.character + k];
        const CharacterRecord& last = layout.characters[entry.character + entry.characterCount - 1];
        const float middle = (near + far) * 0.5f;
        out.insideLigature = n > 0 ? 1 : 0;
        // In the example the middle is 7.5 and x 7 lies before it. The caret therefore takes near
        // (5) and the byte offset of character 1.
        if (x * direction >= middle * direction)
        {
            out.caretX = far;
            // Without inner carets the trailing caret goes after the entry's last character.
            out.caretByte = n > 0 ? c.offset + c.size : last.offset + last.size;
            // At k == n the far boundary is e, the glyph's end edge, not an inner caret.
            if (k == n)
                out.insideLigature = 0;
        }
        else
        {
            out.trailing = 0;
            out.caretX = near;
            out.caretByte = n > 0 ? c.offset : layout.characters[entry.character].offset;
            // At k == 0 the near boundary is s, the glyph's start edge.
            if (k == 0)
                out.insideLigature = 0;
        }
        return true;
    }
    out.caretX = walker.LastEndEdge();
    const int32_t end = walker.EndEntry();
    // When the walk went past its first entry, the caret byte follows the last walked entry;
    // otherwise it is the first entry's first character.
    out.caretByte = end > walker.First() ? ByteAfterEntry(layout, layout.glyphs[end - 1])
                                         : layout.characters[layout.glyphs[walker.First()].character].offset;
    out.glyphEntry = end;
    return false;
}

void LocateCharactersString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                            const char* text, int32_t length, int32_t count, const int32_t* byteOffsets,
                            CharacterLocation* out, TextLayout* layout)
{
    // LayoutString returns the layout it filled, which replaces a null layout argument.
    layout = LayoutString(fontCount, fonts, map, format, text, length, nullptr, layout);
    LocateCharacters(*layout, nullptr, fontCount, fonts, count, byteOffsets, out);
}

bool HitTestLineString(int32_t fontCount, const FontSlot* fonts, const FontMap* map, const FormatState& format,
                       const char* text, int32_t length, float x, HitTestResult& out, TextLayout* layout)
{
    layout = LayoutString(fontCount, fonts, map, format, text, length, nullptr, layout);
    return HitTestLine(*layout, nullptr, fontCount, fonts, x, out);
}

} // namespace Vorn
