#pragma once
// Reads the GPOS lookups that the compiled format can carry: pair adjustments (formats 1 and
// 2) and mark attachment to bases, ligatures and marks. Other lookup types are only counted.
// Values stay in font units.
#include "tools/fonts/LayoutFeatures.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Vorn
{

// What one pair adjustment does: the first glyph's advance, and whether it moves anything
// else (placements, vertical values, the second glyph), which kerning cannot carry.
struct PairValue
{
    int16_t firstAdvance = 0;
    bool other = false;
};

struct PairSubtable
{
    uint16_t format = 0;
    std::vector<bool> covered; // by first glyph
    // Format 1: per first glyph its pairs in the file's order.
    std::map<uint16_t, std::vector<std::pair<uint16_t, PairValue>>> pairs;
    // Format 2: classes of first and second glyphs and the class1 x class2 values.
    std::vector<uint16_t> firstClasses, secondClasses;
    uint16_t firstClassCount = 0, secondClassCount = 0;
    std::vector<PairValue> classValues;
};

struct AnchorPoint
{
    int16_t x = 0;
    int16_t y = 0;
};

// One mark attachment subtable: every mark with its class and anchor, and every base (a base
// glyph, a ligature's last component, or a mark that marks attach to) with its anchor per
// class (absent anchors are missing from the map).
struct MarkSubtable
{
    uint16_t type = 0; // 4 mark-to-base, 5 mark-to-ligature, 6 mark-to-mark
    uint16_t classCount = 0;
    std::map<uint16_t, std::pair<uint16_t, AnchorPoint>> marks;
    std::map<uint16_t, std::map<uint16_t, AnchorPoint>> bases;
};

struct GposLookupData
{
    std::vector<PairSubtable> pairSubtables;
    std::vector<MarkSubtable> markSubtables;
    int32_t unsupportedSubtables = 0; // types with no counterpart and unknown formats
};

struct GposData
{
    LayoutTable layout;
    std::vector<GposLookupData> lookups; // parallel to layout.lookups
    std::vector<uint16_t> damagedLookups; // read no further: their lists are empty
};

// Damage in the script, feature or lookup lists leaves no lookups and the table's flag set;
// damage inside a lookup empties that lookup alone.
GposData ReadGpos(OtfSpan table, uint32_t glyphCount);

} // namespace Vorn
