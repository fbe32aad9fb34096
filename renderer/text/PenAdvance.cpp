/*
 * Implements the pen primitives that PenAdvance.h declares. A walk calls ResetRunState first, then
 * CalcRunScale whenever a style run starts; CalcRunScale reads the direction that the state
 * already holds. AdvancePen and AttachMark then read and update that shared RunState: the bases
 * array links each glyph to the marks after it, and previousGlyph carries kerning between glyphs.
 * NextTabStop depends only on its arguments.
 */
#include "renderer/text/PenAdvance.h"

#include "renderer/unicode/CodePointList.h"
#include "renderer/data/FontFile.h"
#include "renderer/unicode/UnicodeTables.h"

#include <cmath>
#include <cstring>

namespace Vorn
{

void ResetRunState(RunState& state)
{
    std::memset(&state, 0, sizeof state);
    // memset leaves direction at 0, and CalcRunScale multiplies it into advanceScale, so without
    // this every advance, kerning and tracking value would be 0.
    state.direction = 1.0f;
}

void CalcRunScale(const FontSlot& slot, const FormatState& format, RunState& state)
{
    float sx = 1.0f;
    float sy = 1.0f;
    float ox = 0.0f;
    float oy = 0.0f;
    // Script level 0 keeps the identity transform: scale 1, offset 0.
    if (format.scriptLevel != 0)
    {
        const void* chunk = FindChunk(slot.font, format.scriptLevel > 0 ? kChunkSuperscript : kChunkSubscript);
        if (chunk != nullptr)
        {
            ScriptTransform t;
            std::memcpy(&t, chunk, sizeof t);
            const int32_t level = format.scriptLevel > 0 ? format.scriptLevel : -format.scriptLevel;
            // Deeper script levels are capped at three applications of the chunk's transform.
            const int32_t n = level < 3 ? level : 3;
            sx = t.scale[0];
            sy = t.scale[1];
            ox = t.offset[0];
            oy = t.offset[1];
            // The transform composed with itself: each level scales the one before.
            for (int32_t k = 1; k < n; ++k)
            {
                // Each offset is added before its scale grows, so every level's offset is scaled
                // by the levels before it: with scale 0.5 and offset 0.3 at level 2, ox = 0.3 +
                // 0.3 × 0.5 = 0.45 and sx = 0.25.
                ox += t.offset[0] * sx;
                sx *= t.scale[0];
                oy += t.offset[1] * sy;
                sy *= t.scale[1];
            }
        }
    }
    // Offsets are in em units, so they are multiplied by base just as the scales are.
    const float base = slot.scale * format.size;
    state.scaleX = sx * format.scale[0] * base * format.stretch;
    state.scaleY = sy * format.scale[1] * base;
    state.offsetX = (ox + format.main.offset[0]) * base;
    state.offsetY = (oy + format.main.offset[1] + slot.baselineOffset) * base;
    // This uses the direction already held in the state, so a walk must set direction before
    // calling.
    state.advanceScale = state.scaleX * state.direction;
}




bool AdvancePen(const CharacterRecord& character, uint32_t glyphIndex, const FontBlock* font,
                const FormatState& format, RunState& state, float justification, Point2& pen)
{
    // Grid is true here, so kFormatGrid centring applies; state.x receives the next pen position.
    const GlyphStep step = StepGlyph(character, glyphIndex, font, GetGlyphRecord(font, int32_t(glyphIndex)), format,
                                     state, justification, pen.x, pen.y, true);
    // Only x changes; pen.y is left as the caller gave it.
    pen.x = step.drawX;
    return step.alternate;
}

void AttachMark(uint32_t glyphIndex, const FontBlock* font, const FormatState& format, RunState& state, Point2& pen)
{
    const GlyphRecord* mark = GetGlyphRecord(font, int32_t(glyphIndex));
    // Under kFormatNoMark the pen is left where it is, but the mark is still recorded as a base
    // below.
    if ((format.flags & kFormatNoMark) == 0)
    {
        const AnchorRecord* baseTable = GetFontTable<AnchorRecord>(font, font->baseAnchorTableOffset);
        const AnchorRecord* markTable = GetFontTable<AnchorRecord>(font, font->markAnchorTableOffset);
        const AnchorRecord* markAnchors = markTable + ListFirst24(mark->markAnchorList);
        const uint32_t markCount = ListCount24(mark->markAnchorList);
        bool found = false;
        // The newest base is searched first, and the first shared anchor class wins.
        for (int32_t b = state.baseCount - 1; b >= 0 && !found; --b)
        {
            const MarkBase& base = state.bases[b];
            const uint32_t list = GetGlyphRecord(font, int32_t(base.glyph))->baseAnchorList;
            const AnchorRecord* baseAnchors = baseTable + ListFirst24(list);
            for (uint32_t i = 0; i < ListCount24(list) && !found; ++i)
            {
                for (uint32_t j = 0; j < markCount; ++j)
                {
                    if (baseAnchors[i].anchorClass != markAnchors[j].anchorClass)
                        continue;
                    const float dx = baseAnchors[i].position[0] - markAnchors[j].position[0];
                    const float dy = baseAnchors[i].position[1] - markAnchors[j].position[1];
                    // Font y points up and layout y points down, so dy is subtracted from y; skew
                    // slants x by the vertical distance. With a base anchor at (0.5, 0.7), a mark
                    // anchor at (0.2, 0), and both scales 10, pen = (base.x + 3 + 7 × skew, base.y
                    // − 7).
                    pen.x = base.x + dx * state.scaleX + dy * state.scaleY * format.skew;
                    pen.y = base.y - dy * state.scaleY;
                    found = true;
                    break;
                }
            }
        }
    }
    // A placed mark becomes a base for later marks; once 16 are held, further marks are not
    // recorded.
    if (state.baseCount < kMaxMarkBases)
        state.bases[state.baseCount++] = {glyphIndex, pen.x, pen.y};
}

float NextTabStop(const FormatState& format, float scaleX, float direction, float lineStart, float x)
{
    const float t = format.tab;
    // The negated test also catches NaN.
    if (!(t > 0.0f))
        return x;
    // Distances along the run from the line start; stops at k t - shift for whole k.
    const float shift = scaleX * format.tabOrigin;
    // Measuring d along the direction keeps d positive for right-to-left lines as well.
    const float d = (x - lineStart) * direction;
    // With t = 40, shift = 10 and d = 75: floor(85 / 40) × 40 − 10 = 70, which is not beyond 75,
    // so the next step gives 110.
    float stop = std::floor((d + shift) / t) * t - shift;
    // The quotient may round either way: step to the first stop beyond d.
    if (stop - t > d)
        stop -= t;
    if (!(stop > d))
        stop += t;
    if (!(stop > d))
        return x; // beyond float precision (or not a number): the pen stays
    return lineStart + stop * direction;
}

} // namespace Vorn
