#include "renderer/text/SubstitutionPasses.h"

#include "renderer/data/FontFile.h"
#include "renderer/unicode/UnicodeTables.h"

#include <bit>
#include <cstring>

namespace Vorn
{
namespace
{

// Replaces the glyph of an entry by its form under key, keeping the entry's flags. Inline
// objects have no glyph record and keep their word.
void SubstituteForm(GlyphEntry& entry, const FontSlot* fonts, uint32_t key)
{
    if (IsInlineObjectGlyph(entry.glyph))
        return;
    const int32_t glyph = FindExactSubstitution(fonts[entry.fontSlot].font, int32_t(GlyphIndexOf(entry.glyph)), key);
    entry.glyph = (entry.glyph & ~kGlyphIndexMask) | uint32_t(glyph);
}

// Class list: count, then glyph indices in ascending order.
bool InClass(const FontBlock* font, uint32_t item, uint32_t glyph)
{
    const int32_t* list = GetFontTable<int32_t>(font, font->classTableOffset) + (item & ~kRuleItemClass);
    const int32_t count = list[0];
    for (int32_t i = 1; i <= count; ++i)
    {
        const uint32_t member = uint32_t(list[i]);
        if (member == glyph)
            return true;
        if (member > glyph)
            return false;
    }
    return false;
}

// An input or lookahead item against a whole glyph word: a glyph must equal it flags included,
// a class admits only words without flags. The terminating entry matches nothing, so a match
// never reads past it.
bool MatchesWord(const FontBlock* font, uint32_t item, uint32_t word)
{
    if (GlyphIndexOf(word) == kTerminatorGlyph)
        return false;
    if ((item & kRuleItemClass) == 0)
        return item == word;
    return word < 0x1000000 && InClass(font, item, word);
}

// A backtrack item against a written entry's glyph index, flags aside.
bool MatchesIndex(const FontBlock* font, uint32_t item, uint32_t glyph)
{
    if ((item & kRuleItemClass) == 0)
        return item == glyph;
    return InClass(font, item, glyph);
}

bool IsDigit(uint32_t codePoint)
{
    return codePoint >= '0' && codePoint <= '9';
}

bool IsFractionSlash(uint32_t codePoint)
{
    return codePoint == '/' || codePoint == 0x2044;
}

} // namespace

int32_t FindExactSubstitution(const FontBlock* font, int32_t glyph, uint32_t key)
{
    const uint32_t list = GetGlyphRecord(font, glyph)->substitutionList;
    const SubstitutionEntry* entry =
        GetFontTable<SubstitutionEntry>(font, font->substitutionTableOffset) + ListFirst20(list);
    const SubstitutionEntry* end = entry + ListCount20(list);
    for (; entry != end; ++entry)
    {
        if (entry->key == key)
            return entry->glyph >= 0 && entry->glyph < font->glyphRecordCount ? entry->glyph : glyph;
    }
    return glyph;
}

uint32_t RuleFeatureCache::Fill(const FontBlock* font, uint8_t fontSlot, uint32_t glyph, uint32_t list)
{
    Slot& slot = slots_[glyph % kSlotCount];
    slot.key = uint32_t(fontSlot) << 24 | glyph;
    uint32_t features = kRulesReadNextOnly;
    const uint32_t* rule = GetFontTable<uint32_t>(font, font->ruleTableOffset) + ListFirst20(list);
    for (uint32_t r = 0; r < ListCount20(list); rule += rule[0] >> 16, ++r)
    {
        features |= rule[0] & 0xFFFF;
        const uint32_t counts = rule[1];
        if ((counts >> 8 & 0xFF) != 0 || (counts & 0xFF) + (counts >> 16 & 0xFF) > 1)
            features &= ~kRulesReadNextOnly;
    }
    slot.features = features;
    return features;
}

int32_t MatchSequenceRule(const FontBlock* font, const GlyphRecord* glyph, uint32_t glyphFlags, uint32_t mask,
                          const GlyphEntry* input, const GlyphEntry* before, int32_t beforeCount, int32_t& consumed)
{
    if (mask == 0)
        return 0;
    const uint32_t* rule = GetFontTable<uint32_t>(font, font->ruleTableOffset) + ListFirst20(glyph->ruleList);
    const uint32_t ruleCount = ListCount20(glyph->ruleList);
    for (uint32_t r = 0; r < ruleCount; rule += rule[0] >> 16, ++r)
    {
        // Most rules fail on their feature bits or on their first input item, so those two are
        // tested before the rest of the rule is decoded.
        if ((rule[0] & mask & 0xFFFF) == 0)
            continue;
        const uint32_t counts = rule[1];
        const uint32_t inputCount = counts & 0xFF;
        const int32_t backtrackCount = int32_t(counts >> 8 & 0xFF);
        if (backtrackCount > beforeCount)
            continue;
        const uint32_t* items = rule + 2;
        if (inputCount != 0 && (items[0] & kRuleItemClass) == 0 &&
            (items[0] != input[0].glyph || GlyphIndexOf(input[0].glyph) == kTerminatorGlyph))
            continue;

        const uint32_t lookaheadCount = counts >> 16 & 0xFF;
        bool matched = true;
        // Input, then lookahead, against the entries in order: the terminating entry fails the
        // first item that reaches it.
        for (uint32_t k = 0; matched && k < inputCount; ++k)
            matched = MatchesWord(font, items[k], input[k].glyph);
        const uint32_t* lookahead = items + inputCount + uint32_t(backtrackCount);
        for (uint32_t k = 0; matched && k < lookaheadCount; ++k)
            matched = MatchesWord(font, lookahead[k], input[inputCount + k].glyph);
        // Backtrack, nearest first; context never reaches back over a style change.
        uint32_t flagsAfter = glyphFlags;
        for (int32_t k = 0; matched && k < backtrackCount; ++k)
        {
            const uint32_t word = before[-k].glyph;
            matched = flagsAfter == 0 && MatchesIndex(font, items[inputCount + uint32_t(k)], GlyphIndexOf(word));
            flagsAfter = GlyphFlagsOf(word);
        }
        if (!matched)
            continue;

        const uint32_t* tail = lookahead + lookaheadCount;
        const uint16_t kind = uint16_t(tail[0] & 0xFFFF);
        if (kind == kRuleLigature)
            consumed = int32_t(inputCount);
        else if (kind == kRuleContextual)
            consumed = 0;
        else
            continue;
        return int32_t(tail[1]);
    }
    return 0;
}

namespace
{

// Glyphs whose rules read only the entry after them (a space that forms ligatures with a
// few marks) fail again and again against the same next glyph: a pass remembers the last
// failures in a small table indexed by both glyphs.
class NextGlyphMisses
{
public:
    NextGlyphMisses()
    {
        for (Slot& slot : slots_)
            slot.key = kEmpty;
    }

    bool Known(uint32_t key, uint32_t next, uint32_t mask) const
    {
        const Slot& slot = slots_[Index(key, next)];
        return slot.key == key && slot.next == next && slot.mask == mask;
    }

    void Add(uint32_t key, uint32_t next, uint32_t mask) { slots_[Index(key, next)] = {key, next, mask}; }

private:
    static constexpr uint32_t kSlotCount = 256;
    static constexpr uint32_t kEmpty = 0xFFFFFFFF;
    static uint32_t Index(uint32_t key, uint32_t next) { return (key * 31 + next) % kSlotCount; }
    struct Slot
    {
        uint32_t key; // font slot << 24 | glyph index
        uint32_t next; // the next entry's glyph word
        uint32_t mask;
    };
    Slot slots_[kSlotCount];
};

// The state one pass keeps about the glyphs of its text.
struct PassCaches
{
    RuleFeatureCache features;
    NextGlyphMisses misses;
};

// The entry at read with the rules of its glyph and of the glyphs they produce tried in turn,
// a bounded number of times; a match that would make the entry stand for more characters than
// its count can hold is not taken. Writes the resulting entry at write and moves both cursors
// on; changed becomes true when a rule matched.
void RunRulesAt(GlyphEntry* glyphs, const FontSlot* fonts, uint32_t ruleMask, int32_t& read, int32_t& write,
                bool& changed, PassCaches& caches)
{
    const GlyphEntry entry = glyphs[read];
    const FontBlock* font = fonts[entry.fontSlot].font;
    const uint8_t flags = GlyphFlagsOf(entry.glyph);
    const GlyphEntry* before = write > 0 ? glyphs + write - 1 : nullptr;
    uint32_t glyph = GlyphIndexOf(entry.glyph);
    int32_t consumed = 1;
    const uint32_t key = uint32_t(entry.fontSlot) << 24 | glyph;
    const uint32_t next = glyphs[read + 1].glyph;
    const bool nextOnly = (caches.features.Features(font, entry.fontSlot, glyph) & kRulesReadNextOnly) != 0;
    if (!nextOnly || !caches.misses.Known(key, next, ruleMask))
    {
        for (int32_t step = 0; step < kMaxSubstitutionsAtOnePosition; ++step)
        {
            const GlyphRecord* record = GetGlyphRecord(font, int32_t(glyph));
            if (record->ruleList == 0)
                break;
            int32_t taken = 0;
            const int32_t result =
                MatchSequenceRule(font, record, flags, ruleMask, glyphs + read + consumed, before, write, taken);
            if (result <= 0 || result >= font->glyphRecordCount)
            {
                if (step == 0 && nextOnly)
                    caches.misses.Add(key, next, ruleMask);
                break;
            }
            if (glyphs[read + consumed + taken].character - entry.character > 255)
                break;
            consumed += taken;
            glyph = uint32_t(result);
            changed = true;
        }
    }
    GlyphEntry out = entry;
    out.glyph = uint32_t(flags) << 24 | glyph;
    out.characterCount = uint8_t(glyphs[read + consumed].character - entry.character);
    glyphs[write] = out;
    ++write;
    read += consumed;
}

} // namespace

int32_t ApplySequenceRules(TextLayout& layout, const FontSlot* fonts, uint32_t passMask)
{
    GlyphEntry* glyphs = layout.glyphs;
    PassCaches caches;
    uint32_t ruleMask = SequenceFeatures(layout.formats[0]) & passMask;
    int32_t read = 0;
    int32_t write = 0;
    for (;;)
    {
        // A span of entries that no rule of the pass touches: each keeps its glyph word and
        // takes the character count up to the next entry (which it mostly has already), and
        // the span moves down to the write cursor in one copy.
        const int32_t spanStart = read;
        bool terminator = false;
        for (;; ++read)
        {
            GlyphEntry& entry = glyphs[read];
            const uint32_t word = entry.glyph;
            if (GlyphIndexOf(word) == kTerminatorGlyph)
            {
                terminator = true;
                break;
            }
            if ((GlyphFlagsOf(word) & kStyleNewFormat) != 0)
                ruleMask = SequenceFeatures(layout.formats[entry.formatIndex]) & passMask;
            if (ruleMask != 0 && !IsInlineObjectGlyph(word) &&
                (caches.features.Features(fonts[entry.fontSlot].font, entry.fontSlot, GlyphIndexOf(word)) & ruleMask) != 0)
                break;
            const uint8_t count = uint8_t(glyphs[read + 1].character - entry.character);
            if (entry.characterCount != count)
                entry.characterCount = count;
        }
        if (write != spanStart)
            std::memmove(glyphs + write, glyphs + spanStart, sizeof(GlyphEntry) * size_t(read - spanStart));
        write += read - spanStart;
        if (terminator)
            break;
        bool changed = false;
        RunRulesAt(glyphs, fonts, ruleMask, read, write, changed, caches);
    }
    return write;
}

int32_t ApplyMappedSequenceRules(TextLayout& layout, const FontSlot* fonts, uint32_t passMask,
                                 const uint64_t* candidates, int32_t glyphCount, bool& changed)
{
    GlyphEntry* glyphs = layout.glyphs;
    PassCaches caches;
    int32_t read = 0;
    int32_t write = 0;
    // Between candidates the entries stand as they are, so each span moves down in one copy.
    const auto moveSpan = [&](int32_t end) {
        if (write != read && end > read)
            std::memmove(glyphs + write, glyphs + read, sizeof(GlyphEntry) * size_t(end - read));
        write += end - read;
        read = end;
    };
    for (int32_t w = 0; w * 64 < glyphCount; ++w)
    {
        for (uint64_t bits = candidates[w]; bits != 0; bits &= bits - 1)
        {
            const int32_t c = w * 64 + std::countr_zero(bits);
            if (c < read)
                continue; // taken by the match before it
            moveSpan(c);
            const uint32_t ruleMask = SequenceFeatures(layout.formats[glyphs[read].formatIndex]) & passMask;
            RunRulesAt(glyphs, fonts, ruleMask, read, write, changed, caches);
        }
    }
    moveSpan(glyphCount);
    return write;
}

void CountEntryCharacters(TextLayout& layout, int32_t glyphCount)
{
    GlyphEntry* glyphs = layout.glyphs;
    for (int32_t e = 0; e < glyphCount; ++e)
        glyphs[e].characterCount = uint8_t(glyphs[e + 1].character - glyphs[e].character);
}

bool IsJoiningTransparent(uint32_t codePoint, uint16_t properties)
{
    if ((properties & kCharMark) != 0 || codePoint == 0x1E94B)
        return true;
    if ((properties & kCharControl) == 0)
        return false;
    // Format characters (Cf) are transparent except these; controls (Cc) and surrogates (Cs)
    // are not.
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    switch (codePoint)
    {
    case 0x0600: case 0x0601: case 0x0602: case 0x0603: case 0x0604: case 0x0605: // number signs
    case 0x06DD: case 0x0890: case 0x0891: case 0x08E2:
    case 0x180E: // Mongolian vowel separator
    case 0x200C: // zero width non-joiner
    case 0x200D: // zero width joiner: join causing
    case 0x2066: case 0x2067: case 0x2068: case 0x2069: // directional isolates
    case 0x110BD: case 0x110CD:
        return false;
    default:
        return true;
    }
}

void ApplyAlternateAdvanceForms(TextLayout& layout, const FontSlot* fonts, int32_t glyphCount)
{
    for (int32_t e = 0; e < glyphCount; ++e)
        SubstituteForm(layout.glyphs[e], fonts, kSubstituteAlternateAdvance);
}

void ApplyJoiningForms(TextLayout& layout, const FontSlot* fonts, int32_t glyphCount)
{
    GlyphEntry* glyphs = layout.glyphs;
    const CharacterRecord* characters = layout.characters;
    auto transparent = [&](int32_t e) {
        const CharacterRecord& c = characters[glyphs[e].character];
        return IsJoiningTransparent(c.codePoint, c.properties);
    };

    uint16_t previous = 0;
    int32_t next = 0; // the first entry at or after the current one that is not transparent
    for (int32_t e = 0; e < glyphCount; ++e)
    {
        if (transparent(e))
            continue;
        if (next <= e)
        {
            next = e + 1;
            while (next < glyphCount && transparent(next))
                ++next;
        }
        const uint16_t properties = characters[glyphs[e].character].properties;
        const uint16_t nextProperties = next < glyphCount ? characters[glyphs[next].character].properties : 0;
        uint16_t joins = properties;
        if ((previous & kCharJoinNext) == 0)
            joins &= ~kCharJoinPrevious;
        if ((nextProperties & kCharJoinPrevious) == 0)
            joins &= ~kCharJoinNext;
        previous = properties;

        const bool joinsNext = (joins & kCharJoinNext) != 0;
        const bool joinsPrevious = (joins & kCharJoinPrevious) != 0;
        if (joinsNext && joinsPrevious)
            SubstituteForm(glyphs[e], fonts, kSubstituteMedial);
        else if (joinsNext)
            SubstituteForm(glyphs[e], fonts, kSubstituteInitial);
        else if (joinsPrevious)
            SubstituteForm(glyphs[e], fonts, kSubstituteFinal);
    }
}

void ApplyFractionForms(TextLayout& layout, const FontSlot* fonts, int32_t glyphCount)
{
    enum class State
    {
        None,
        Numerator,
        Slash,
        Denominator,
    };
    GlyphEntry* glyphs = layout.glyphs;
    State state = State::None;
    int32_t numeratorStart = 0;
    int32_t slash = 0;
    uint8_t numeratorSlot = 0;
    uint32_t mask = AlternateFeatures(layout.formats[0]);
    for (int32_t e = 0; e < glyphCount; ++e)
    {
        GlyphEntry& entry = glyphs[e];
        if ((GlyphFlagsOf(entry.glyph) & kStyleNewFormat) != 0)
        {
            mask = AlternateFeatures(layout.formats[entry.formatIndex]);
            if ((mask & kAlternateFraction) == 0)
            {
                state = State::None;
                continue;
            }
        }
        else if ((mask & kAlternateFraction) == 0)
        {
            continue;
        }

        const uint32_t codePoint = layout.characters[entry.character].codePoint;
        if (IsInlineObjectGlyph(entry.glyph))
        {
            state = State::None;
        }
        else if (IsDigit(codePoint))
        {
            if (state == State::None)
            {
                state = State::Numerator;
                numeratorStart = e;
                numeratorSlot = entry.fontSlot;
                continue;
            }
            if (entry.fontSlot != numeratorSlot)
            {
                state = State::None;
                continue;
            }
            if (state == State::Slash)
            {
                for (int32_t k = numeratorStart; k < slash; ++k)
                    SubstituteForm(glyphs[k], fonts, kSubstituteNumerator);
                SubstituteForm(glyphs[slash], fonts, kSubstituteFractionSlash);
                state = State::Denominator;
            }
            if (state == State::Denominator)
                SubstituteForm(entry, fonts, kSubstituteDenominator);
        }
        else if (IsFractionSlash(codePoint))
        {
            const bool opensDenominator = state == State::Numerator && entry.fontSlot == numeratorSlot;
            state = opensDenominator ? State::Slash : State::None;
            slash = e;
        }
        else
        {
            state = State::None;
        }
    }
}

} // namespace Vorn
