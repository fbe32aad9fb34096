#pragma once
// The common part of the GSUB and GPOS tables: which lookups the features of the fonts'
// scripts name, and where each lookup's subtables are. For every script the default language
// system is read (or the one tagged 'dflt' when the script has no default), as a shaper does
// for text whose language it is not told.
#include "tools/fonts/OtfReader.h"

#include <cstdint>
#include <vector>

namespace Vorn
{

// Lookup flag bits.
constexpr uint16_t kLookupIgnoreBaseGlyphs = 0x0002;
constexpr uint16_t kLookupIgnoreLigatures = 0x0004;
constexpr uint16_t kLookupIgnoreMarks = 0x0008;
constexpr uint16_t kLookupUseMarkFilteringSet = 0x0010;
constexpr uint16_t kLookupMarkAttachmentType = 0xFF00;

// One lookup of the lookup list; its subtables with extension subtables resolved.
struct LayoutLookup
{
    uint16_t type = 0;  // the lookup type of its subtables (an extension lookup gives its inner type)
    uint16_t flags = 0; // the lookup flag word
    uint16_t markFilteringSet = 0; // the GDEF mark glyph set, where the flags name one
    std::vector<OtfSpan> subtables;
    std::vector<uint32_t> features; // tags of the selected features that name it, ascending, no repeats
    std::vector<uint32_t> scripts;  // tags of the scripts whose language system names it, ascending
    bool required = false;          // named as a script's required feature
};

struct LayoutTable
{
    std::vector<LayoutLookup> lookups;
    std::vector<uint32_t> featureTags;  // every feature tag a selected language system names, ascending
    std::vector<uint32_t> scriptTags;   // in the table's order
};

// Reads the script, feature and lookup lists of a GSUB or GPOS table. extensionType is the
// extension lookup type (7 in GSUB, 9 in GPOS). Damage shows in the table's flag.
LayoutTable ReadLayoutTable(OtfSpan table, uint16_t extensionType);

} // namespace Vorn
