#include "renderer/text/GlyphMapping.h"

#include "renderer/data/FontFile.h"
#include "renderer/text/SubstitutionPasses.h"
#include "renderer/unicode/UnicodeTables.h"

#include <algorithm>

namespace Vorn
{
namespace
{

constexpr uint8_t kDefaultRow[1] = {0};

// The features a format turns on, with the switches that turn them off.
struct FormatMasks
{
    uint32_t ligatures;
    uint32_t alternates;
};

FormatMasks GetFormatMasks(const FormatState& format)
{
    return {SequenceFeatures(format), AlternateFeatures(format)};
}

GlyphEntry MakeEntry(uint32_t glyph, uint8_t flags, int32_t character, uint8_t slot, int32_t formatIndex,
                     int32_t runIndex)
{
    return {uint32_t(flags) << 24 | glyph, character, 1, slot, uint8_t(formatIndex), uint8_t(runIndex)};
}

// The slots of a row that are tried: those before the first index at or above the font count.
int32_t UsableRowLength(const FontRow& row, int32_t fontCount)
{
    int32_t k = 0;
    while (k < row.count && row.slots[k] < fontCount)
        ++k;
    return k;
}

} // namespace

const FontMap kDefaultFontMap = {0, 1, nullptr, kDefaultRow};

FontRow FindFontRow(const FontMap& map, uint32_t fontKey)
{
    if (map.rowCount <= 0 || map.fontsPerRow <= 0 || map.keys == nullptr || map.fontSlots == nullptr)
        return {kDefaultRow, 1};
    for (int32_t r = 0; r < map.rowCount; ++r)
    {
        if (map.keys[r] == fontKey)
            return {map.fontSlots + size_t(r) * size_t(map.fontsPerRow), map.fontsPerRow};
    }
    return {map.fontSlots, map.fontsPerRow};
}

void MapGlyphs(TextLayout& layout, int32_t fontCount, const FontSlot* fonts, const FontMap& map)
{
    GlyphEntry* glyphs = layout.glyphs;
    const CharacterRecord* characters = layout.characters;
    if (fontCount <= 0 || fonts == nullptr)
    {
        glyphs[0] = MakeEntry(kTerminatorGlyph, 0, 0, 0, 0, 0);
        layout.glyphCount = 0;
        layout.formatCount = 1;
        layout.runCount = 1;
        return;
    }

    const FormatState* format = &layout.formats[0];
    const int32_t missingGlyph = format->missingGlyph > 0 ? format->missingGlyph : 0;
    const bool alternateAdvance = (format->flags & kFormatAlternateAdvance) != 0;
    FontRow row = FindFontRow(map, format->font);
    int32_t rowLength = UsableRowLength(row, fontCount);
    FormatMasks masks = GetFormatMasks(*format);
    FormatMasks maskUnion = masks;
    uint16_t propertyUnion = 0;
    uint32_t ruleUnion = 0; // nonzero when some mapped glyph may own sequence rules
    // The entries where each sequence pass may match, marked while mapping, so that the
    // passes visit those alone; valid while every entry is one character's mapped glyph.
    RuleFeatureCache ruleFeatures;
    MappedRuleCandidates candidates;
    bool candidatesValid = true;
    const int32_t candidateWords = (std::min(layout.characterCount, kMaxLayoutGlyphs) >> 6) + 1;
    std::fill_n(candidates.comp, candidateWords, uint64_t(0));
    std::fill_n(candidates.other, candidateWords, uint64_t(0));

    int32_t formatIndex = 0;
    int32_t runIndex = 0;
    int32_t count = 0;
    uint8_t slot = 0;
    int32_t i = 0;
    for (; i < layout.characterCount && count < kMaxLayoutGlyphs; ++i)
    {
        const CharacterRecord& c = characters[i];
        uint8_t flags = c.flags;
        if ((flags & kStyleNewFormat) != 0 && formatIndex + 1 < kLayoutFormatRoom)
        {
            format = &layout.formats[++formatIndex];
            masks = GetFormatMasks(*format);
            maskUnion.ligatures |= masks.ligatures;
            maskUnion.alternates |= masks.alternates;
            row = FindFontRow(map, format->font);
            rowLength = UsableRowLength(row, fontCount);
        }
        if ((flags & kStyleNewRun) != 0 && runIndex + 1 < kLayoutRunRoom)
            ++runIndex;
        propertyUnion |= c.properties;

        const uint32_t object = c.codePoint - format->objectBase;
        if (object < format->objectCount && object < kMaxInlineObjects)
        {
            glyphs[count++] = MakeEntry(kInlineObjectGlyph + object, flags, i, slot, formatIndex, runIndex);
            continue;
        }

        // Control and format characters stay in the current font when it maps them.
        int32_t glyph = 0;
        if ((c.properties & kCharControl) != 0 && count > 0)
            glyph = LookupGlyph(fonts[slot].font, c.codePoint);
        if (glyph == 0)
        {
            int32_t chosen = -1;
            for (int32_t k = 0; k < rowLength; ++k)
            {
                glyph = LookupGlyph(fonts[row.slots[k]].font, c.codePoint);
                if (glyph != 0)
                {
                    chosen = row.slots[k];
                    break;
                }
            }
            if (chosen < 0)
            {
                glyph = missingGlyph;
                chosen = 0;
            }
            if (chosen != slot && count > 0)
                flags |= kStyleFontStart;
            slot = uint8_t(chosen);
        }

        const FontBlock* font = fonts[slot].font;
        if (glyph >= font->glyphRecordCount)
            glyph = 0;
        if (masks.alternates != 0)
            glyph = ResolveGlyphSubstitution(font, glyph, masks.alternates, format->stylisticSet);

        const GlyphRecord* record = GetGlyphRecord(font, glyph);
        ruleUnion |= record->ruleList;
        const uint32_t decomposition = record->decompositionList;
        const int32_t parts = int32_t(ListCount24(decomposition));
        if (parts > 0 && (format->flags & kFormatNoDecompose) == 0 && count + parts < kMaxLayoutGlyphs)
        {
            // The parts' own records are not read here: assume they may own rules.
            ruleUnion = ~0u;
            candidatesValid = false;
            const int32_t* table = GetFontTable<int32_t>(font, font->decompositionTableOffset) +
                                   ListFirst24(decomposition);
            for (int32_t k = 0; k < parts; ++k)
                glyphs[count++] = MakeEntry(uint32_t(table[k]), k == 0 ? flags : 0, i, slot, formatIndex, runIndex);
            continue;
        }
        if (record->ruleList != 0 && candidatesValid)
        {
            const uint32_t features = ruleFeatures.Features(font, slot, uint32_t(glyph)) & masks.ligatures;
            const uint64_t bit = uint64_t(1) << (count & 63);
            if ((features & kLigatureComp) != 0)
                candidates.comp[count >> 6] |= bit;
            if ((features & ~kLigatureComp) != 0)
                candidates.other[count >> 6] |= bit;
        }
        glyphs[count++] = MakeEntry(uint32_t(glyph), flags, i, slot, formatIndex, runIndex);
    }
    const GlyphEntry terminator = MakeEntry(kTerminatorGlyph, 0, i, 0, formatIndex, runIndex);
    glyphs[count] = terminator;

    // The passes run only when some character or format needs them. A form pass may bring in
    // glyphs that own rules, so after one the rule passes cannot be skipped.
    if (alternateAdvance && (propertyUnion & kCharUpright) != 0)
    {
        ApplyAlternateAdvanceForms(layout, fonts, count);
        ruleUnion = ~0u;
        candidatesValid = false;
    }
    if ((propertyUnion & (kCharJoinNext | kCharJoinPrevious)) != 0)
    {
        ApplyJoiningForms(layout, fonts, count);
        ruleUnion = ~0u;
        candidatesValid = false;
    }
    if ((maskUnion.alternates & kAlternateFraction) != 0)
    {
        ApplyFractionForms(layout, fonts, count);
        ruleUnion = ~0u;
        candidatesValid = false;
    }
    if (maskUnion.ligatures != 0 && ruleUnion == 0)
    {
        // No glyph owns a rule, so nothing merges: the passes would only count each entry's
        // characters.
        CountEntryCharacters(layout, count);
    }
    else if (maskUnion.ligatures != 0 && candidatesValid)
    {
        // The second pass may visit the marked entries alone only when the first changed
        // nothing: otherwise the entries have moved or hold other glyphs.
        bool changed = false;
        count = ApplyMappedSequenceRules(layout, fonts, kLigatureComp, candidates.comp, count, changed);
        glyphs[count] = terminator;
        count = changed ? ApplySequenceRules(layout, fonts, ~kLigatureComp)
                        : ApplyMappedSequenceRules(layout, fonts, ~kLigatureComp, candidates.other, count, changed);
        glyphs[count] = terminator;
    }
    else if (maskUnion.ligatures != 0)
    {
        count = ApplySequenceRules(layout, fonts, kLigatureComp);
        glyphs[count] = terminator;
        count = ApplySequenceRules(layout, fonts, ~kLigatureComp);
        glyphs[count] = terminator;
    }

    layout.glyphCount = count;
    layout.formatCount = formatIndex + 1;
    layout.runCount = runIndex + 1;
}

} // namespace Vorn
