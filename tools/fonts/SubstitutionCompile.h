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
// - multiple substitutions of ccmp become decompositions.
// Everything else is counted in the report by reason.
#include "tools/fonts/GlyphLayoutLists.h"
#include "tools/fonts/GsubReader.h"
#include "tools/fonts/LayoutReport.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Vorn
{

// characterMap (code point, glyph) is read for the slash of fractions and rewritten where an
// isolated joining form replaces a character's nominal glyph.
void CompileSubstitutions(const GsubData& gsub, std::vector<std::pair<uint32_t, int32_t>>* characterMap,
                          GlyphLayoutLists* lists, LayoutReport* report);

} // namespace Vorn
