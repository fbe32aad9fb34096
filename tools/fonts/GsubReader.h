#pragma once
// Reads every lookup of a GSUB table into plain lists: single, multiple, alternate and
// ligature substitutions by glyph, and contextual and chained contextual rules as sequences of
// glyph sets with the lookups they apply. Glyph indices are checked against the font's glyph
// count; what a damaged subtable gave is dropped with it.
#include "tools/fonts/LayoutFeatures.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Vorn
{

enum GsubLookupType : uint16_t
{
    kGsubSingle = 1,
    kGsubMultiple = 2,
    kGsubAlternate = 3,
    kGsubLigature = 4,
    kGsubContext = 5,
    kGsubChainContext = 6,
    kGsubExtension = 7,
};

// Glyph sets shared by many rule positions, each stored once.
struct GlyphSetPool
{
    std::vector<GlyphList> sets;
    std::map<GlyphList, uint32_t> index;

    uint32_t Add(GlyphList glyphs); // sorts the list; returns the id of the equal set
};

struct GsubLigature
{
    GlyphList components; // the glyphs after the first, in order
    uint16_t result;
};

// One rule of a contextual or chained contextual subtable; positions name sets of the pool.
struct GsubContextRule
{
    std::vector<uint32_t> backtrack; // nearest first
    std::vector<uint32_t> input;     // input[0] is the glyph where the rule is tried
    std::vector<uint32_t> lookahead;
    std::vector<std::pair<uint16_t, uint16_t>> records; // sequence index, lookup index
};

struct GsubLookupData
{
    // For each glyph the first subtable that covers it decides, as a shaper applies them.
    std::map<uint16_t, uint16_t> single;
    std::map<uint16_t, GlyphList> multiple;
    std::map<uint16_t, GlyphList> alternates;
    std::map<uint16_t, std::vector<GsubLigature>> ligatures; // by first glyph, in trial order
    std::vector<GsubContextRule> rules;                       // in trial order
    int32_t unsupportedSubtables = 0; // reverse chaining and unknown formats
};

struct GsubData
{
    LayoutTable layout;
    std::vector<GsubLookupData> lookups; // parallel to layout.lookups
    GlyphSetPool sets;
    std::vector<uint16_t> damagedLookups; // read no further: their lists are empty
};

// Reads a GSUB table (an empty table gives no lookups). Damage in the script, feature or
// lookup lists leaves no lookups and the table's flag set; damage inside a lookup empties
// that lookup alone.
GsubData ReadGsub(OtfSpan table, uint32_t glyphCount);

} // namespace Vorn
