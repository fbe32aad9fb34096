#pragma once
// The substitution passes over the glyph entries of a layout: sequence rules (ligatures and
// contextual substitutions), joining forms and fraction forms. Each works in place. Inline
// objects are never looked up in a glyph table.
#include "renderer/data/FontFile.h"
#include "renderer/data/FontRecords.h"
#include "renderer/data/FontSlot.h"
#include "renderer/text/TextLayout.h"

#include <cstdint>

namespace Vorn
{

// Substitution keys that the passes look up with exact equality.
constexpr uint32_t kSubstituteInitial = 1u << 24;
constexpr uint32_t kSubstituteMedial = 2u << 24;
constexpr uint32_t kSubstituteFinal = 3u << 24;
constexpr uint32_t kSubstituteFractionSlash = 0x1000200;
constexpr uint32_t kSubstituteNumerator = 0x2000200;
constexpr uint32_t kSubstituteDenominator = 0x3000200;
constexpr uint32_t kSubstituteAlternateAdvance = 0x8000000;

// SequenceRule kinds.
constexpr uint16_t kRuleLigature = 0;   // replaces the owning glyph and its input glyphs
constexpr uint16_t kRuleContextual = 1; // replaces the owning glyph alone

// Substitutions at one position before the rule walk gives up: a valid font has no rule chain
// that returns to a glyph it produced there, a damaged one may.
constexpr int32_t kMaxSubstitutionsAtOnePosition = 64;

// The features a format turns on: its ligature and alternate features, none while its switch
// ("seq", "alt") turns them off.
inline uint32_t SequenceFeatures(const FormatState& format)
{
    return (format.flags & kFormatNoSequences) != 0 ? 0 : format.ligatureFlags;
}

inline uint32_t AlternateFeatures(const FormatState& format)
{
    return (format.flags & kFormatNoAlternates) != 0 ? 0 : format.alternateFlags;
}

// The replacement in the glyph's substitution list of the first entry whose key equals key,
// or the glyph itself when there is none (or it lies outside the glyph table).
int32_t FindExactSubstitution(const FontBlock* font, int32_t glyph, uint32_t key);

// Runs the sequence rules whose feature bits lie in the formats' ligature features and
// passMask over the entries up to the terminating entry; returns the new entry count (the
// caller writes a terminating entry there).
int32_t ApplySequenceRules(TextLayout& layout, const FontSlot* fonts, uint32_t passMask);

// One bit per glyph entry for each of the two sequence passes ("comp", then the others).
struct MappedRuleCandidates
{
    uint64_t comp[kLayoutGlyphRoom / 64 + 1];
    uint64_t other[kLayoutGlyphRoom / 64 + 1];
};

// The sequence passes over entries as glyph mapping wrote them (no decomposition, and each
// character count already up to the next entry), visiting only the entries marked in
// candidates (bit e of word e / 64 for entry e): those whose glyph owns a rule of a feature
// that the entry's format turns on in this pass. Gives what ApplySequenceRules gives on such
// entries; changed becomes true when some rule matched.
int32_t ApplyMappedSequenceRules(TextLayout& layout, const FontSlot* fonts, uint32_t passMask,
                                 const uint64_t* candidates, int32_t glyphCount, bool& changed);

// What a pass needs to know of a glyph's rules: the feature bits of them all (0 for a glyph
// without rules), and kRulesReadNextOnly when none has backtrack items and each has at most
// one input or lookahead item, so that whether one matches depends on the next entry alone.
// Worked out once for each glyph that a text uses and kept in a small table indexed by the
// glyph's low bits.
constexpr uint32_t kRulesReadNextOnly = 0x80000000;

class RuleFeatureCache
{
public:
    RuleFeatureCache()
    {
        for (Slot& slot : slots_)
            slot.key = kEmpty;
    }

    // glyph (not an inline object) of font slot fontSlot, whose font is font.
    uint32_t Features(const FontBlock* font, uint8_t fontSlot, uint32_t glyph)
    {
        const uint32_t list = GetFontTable<GlyphRecord>(font, font->glyphTableOffset)[glyph].ruleList;
        if (list == 0)
            return 0;
        const Slot& slot = slots_[glyph % kSlotCount];
        return slot.key == (uint32_t(fontSlot) << 24 | glyph) ? slot.features : Fill(font, fontSlot, glyph, list);
    }

private:
    uint32_t Fill(const FontBlock* font, uint8_t fontSlot, uint32_t glyph, uint32_t list);

    static constexpr uint32_t kSlotCount = 64;
    static constexpr uint32_t kEmpty = 0xFFFFFFFF; // above every key: glyph indices stay below 0xFF0000
    struct Slot
    {
        uint32_t key; // font slot << 24 | glyph index
        uint32_t features;
    };
    Slot slots_[kSlotCount];
};

// Sets each entry's character count from the next entry's first character, as the sequence
// rules do for entries they leave alone; entry glyphCount is the terminating one.
void CountEntryCharacters(TextLayout& layout, int32_t glyphCount);

// The result glyph of the first rule of glyph that matches here, 0 when none does. input: the
// entries after the owning glyph (up to the terminating entry); before: the last entry written
// before it, beforeCount entries back. consumed receives the input entries a match takes.
int32_t MatchSequenceRule(const FontBlock* font, const GlyphRecord* glyph, uint32_t glyphFlags, uint32_t mask,
                          const GlyphEntry* input, const GlyphEntry* before, int32_t beforeCount, int32_t& consumed);

// Joining_Type Transparent: marks (Mn, Me) and the format characters that cursive joining
// looks through (soft hyphen, zero width space, directional marks, byte order mark); not the
// zero width non-joiner, which breaks joining.
bool IsJoiningTransparent(uint32_t codePoint, uint16_t properties);

// Every entry takes its glyph's alternate-advance form (upright characters in vertical text).
void ApplyAlternateAdvanceForms(TextLayout& layout, const FontSlot* fonts, int32_t glyphCount);
void ApplyJoiningForms(TextLayout& layout, const FontSlot* fonts, int32_t glyphCount);
void ApplyFractionForms(TextLayout& layout, const FontSlot* fonts, int32_t glyphCount);

} // namespace Vorn
