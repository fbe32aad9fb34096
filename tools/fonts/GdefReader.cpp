/*
 * Turns a GDEF table into per-glyph class arrays, sorted mark glyph sets and per-ligature caret
 * lists. Both class arrays start as glyphCount zeros, so an empty table still returns vectors of
 * full length. A header major version other than 1 marks the table damaged and returns those zero
 * arrays. Sub-tables that fail their bounds checks are skipped, and an unknown caret format flags
 * damage without dropping that ligature's other carets.
 */
#include "tools/fonts/GdefReader.h"

#include <utility>

namespace Vorn
{

GdefData ReadGdef(OtfSpan table, uint32_t glyphCount)
{
    GdefData data;
    data.glyphClasses.assign(glyphCount, 0);
    data.markAttachClasses.assign(glyphCount, 0);
    if (table.Size() == 0)
        return data;
    if (table.U16(0) != 1)
    {
        table.MarkDamaged();
        return data;
    }
    data.glyphClasses = ReadClassDef(table.Offset16(4), glyphCount);
    data.markAttachClasses = ReadClassDef(table.Offset16(10), glyphCount);
    // Mark glyph sets came with minor version 2: coverage tables at 32-bit offsets.
    if (table.U16(2) >= 2)
    {
        // The set table is format 1, its set count at 2, then one 32-bit coverage offset per set
        // from byte 4.
        const OtfSpan sets = table.Offset16(12);
        const uint16_t setCount = sets.U16(2);
        if (sets.Size() != 0 && sets.U16(0) == 1 && sets.Holds(4, setCount, 4))
        {
            for (uint32_t i = 0; i < setCount; ++i)
            {
                GlyphList set = ReadCoverage(sets.Offset32(4 + 4 * i), glyphCount);
                // GdefData promises ascending glyphs in each set, whatever order the coverage
                // gave.
                SortGlyphs(&set);
                data.markGlyphSets.push_back(std::move(set));
            }
        }
        else if (sets.Size() != 0)
        {
            sets.MarkDamaged();
        }
    }

    // Ligature caret list: a coverage offset at 0, the ligature count at 2, then one 16-bit offset
    // per ligature glyph.
    const OtfSpan carets = table.Offset16(8);
    if (carets.Size() == 0)
        return data;
    const GlyphList coverage = ReadCoverage(carets.Offset16(0), glyphCount);
    const uint16_t count = carets.U16(2);
    if (!carets.Holds(4, count, 2))
        return data;
    // Coverage index i pairs with ligature offset i; the shorter of the two bounds the loop.
    for (size_t i = 0; i < coverage.size() && i < count; ++i)
    {
        const OtfSpan ligature = carets.At(carets.U16(4 + 2 * i));
        const uint16_t caretCount = ligature.U16(0);
        if (!ligature.Holds(2, caretCount, 2))
            continue;
        std::vector<LigatureCaret> list;
        for (uint32_t c = 0; c < caretCount; ++c)
        {
            // Caret value offsets are relative to the ligature glyph table, not to the caret list.
            const OtfSpan value = ligature.At(ligature.U16(2 + 2 * c));
            const uint16_t format = value.U16(0);
            // Formats 1 and 3 both begin with a signed coordinate, and format 3's device table is
            // not read; format 2 holds an outline point index.
            if (format == 1 || format == 3)
                list.push_back(LigatureCaret{false, value.I16(2)});
            else if (format == 2)
                list.push_back(LigatureCaret{true, value.U16(2)});
            else
                value.MarkDamaged();
        }
        // A glyph covered twice keeps the caret list read last.
        data.carets[coverage[i]] = std::move(list);
    }
    return data;
}

} // namespace Vorn
