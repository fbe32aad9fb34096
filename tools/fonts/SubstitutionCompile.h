#pragma once
// Turns the GSUB lookups of a font's selected features into the compiled font's substitution
// entries, sequence rules, class lists and decompositions:
// - single and alternate substitutions (the first alternate) of alternate features become
//   substitution entries under the feature's key; those of the joining and fraction features
//   entries under their exact keys; those of sequence features contextual rules without items;
// - ligatures become ligature rules owned by their first glyph;
// - contextual and chained contextual rules of sequence features become one rule per glyph
//   that a nested single, alternate or ligature substitution replaces, the rest of the context
//   as glyph or class items; those of alternate features are carried without their context;
// - where a lookup passes over marks (or bases or ligatures) as it matches, its contextual
//   rules (of up to six items) are written again with up to kMaxSkippedInGap of those glyphs
//   in each gap between their items, since the text engine matches items against consecutive
//   glyphs; its ligatures, which would swallow such glyphs, form only without them and are
//   counted, as are longer rules;
// - multiple substitutions of ccmp become decompositions.
// Everything else is counted in the report by reason.
#include "tools/fonts/GdefReader.h"
#include "tools/fonts/GlyphLayoutLists.h"
#include "tools/fonts/GsubReader.h"
#include "tools/fonts/LayoutReport.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Vorn
{

// Skipped glyphs written into each gap of a contextual rule: a letter with a shadda and a vowel
// mark between it and the next letter is as many as real text has.
constexpr uint32_t kMaxSkippedInGap = 2;

// The glyphs that a lookup passes over as it matches its context: by GDEF class (bases,
// ligatures, marks) or, for marks, outside its mark filtering set or attachment class.
GlyphList SkippedGlyphs(const LayoutLookup& lookup, const GdefData& gdef);

// characterMap (code point, glyph) is read for the slash of fractions and rewritten where an
// isolated joining form replaces a character's nominal glyph.
void CompileSubstitutions(const GsubData& gsub, const GdefData& gdef, std::vector<std::pair<uint32_t, int32_t>>* characterMap,
                          GlyphLayoutLists* lists, LayoutReport* report);

} // namespace Vorn
