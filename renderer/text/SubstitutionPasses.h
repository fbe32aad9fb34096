#pragma once
// The substitution passes over the glyph entries of a layout: sequence rules (ligatures and
// contextual substitutions), joining forms and fraction forms. Each works in place. Inline
// objects are never looked up in a glyph table.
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
