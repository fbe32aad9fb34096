#pragma once
// The per-glyph lists of a compiled font's layout tables while they are gathered from the
// font's GSUB, GPOS, GDEF and COLR tables, indexed by the font's own glyph numbers. Written
// out last, after glyphs that a subset leaves out are dropped and the rest renumbered.
#include "renderer/data/FontRecords.h"
#include "tools/fonts/FontFileWriter.h"
#include "tools/fonts/LayoutReport.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Vorn
{

struct GlyphLayoutLists
{
    std::vector<std::vector<SubstitutionEntry>> substitutions;
    std::vector<std::vector<uint32_t>> ruleWords; // each glyph's rules back to back
    std::vector<uint32_t> ruleCounts;
    std::vector<std::vector<int32_t>> decompositions;
    std::vector<std::vector<AnchorRecord>> baseAnchors;
    std::vector<std::vector<AnchorRecord>> markAnchors;
    std::vector<std::vector<KernPair>> kerning;
    std::vector<std::vector<float>> carets;
    std::vector<std::vector<ColorLayerEntry>> layers;
    // Class lists of the rules: words of the class table; rule items name a list by its word
    // offset (kRuleItemClass | offset).
    std::vector<int32_t> classWords;

    explicit GlyphLayoutLists(size_t glyphCount);
    size_t GlyphCount() const { return substitutions.size(); }

    // The glyphs that the lists of glyph can turn it into or draw with it: substitution and
    // rule results, decomposition parts and colour layers.
    std::vector<int32_t> ReachedGlyphs(int32_t glyph) const;

    // Keeps the glyphs with newIndex >= 0 under their new numbers: lists of dropped glyphs go,
    // and entries that name a dropped glyph (a replacement, a kerning partner, a layer, a rule
    // result or a glyph item) go with them.
    void Renumber(const std::vector<int32_t>& newIndex, int32_t newCount);

    // Writes every list into content's tables and the list words of content's glyph records
    // (one per glyph of the lists). Entries past a list's count limit, and lists whose first
    // index passes its field, are dropped and counted.
    void WriteTo(FontFileContent* content, LayoutReport* report) const;
};

} // namespace Vorn
