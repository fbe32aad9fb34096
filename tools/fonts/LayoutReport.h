#pragma once
// What the layout compile carried from a font's GSUB, GPOS, GDEF and COLR tables, and what it
// could not carry, counted by reason.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vorn
{

struct LayoutReport
{
    std::vector<uint32_t> carriedFeatures;    // feature tags with something in the compiled tables
    std::vector<uint32_t> uncarriedFeatures;  // feature tags of the font with no counterpart
    std::map<std::string, int64_t> dropped;   // reason -> count of items not carried
    std::vector<std::string> damagedTables;   // tables skipped or cut short as damaged
    int32_t substitutionEntries = 0;
    int32_t sequenceRules = 0;
    int32_t decompositions = 0;
    int32_t kernPairs = 0;
    int32_t baseAnchors = 0;
    int32_t markAnchors = 0;
    int32_t stackedMarkClasses = 0; // mark classes given anchors to stack on one another
    int32_t caretLists = 0;
    int32_t colorGlyphs = 0;
    int32_t colorLayers = 0;

    void Drop(const std::string& reason, int64_t count = 1)
    {
        if (count > 0)
            dropped[reason] += count;
    }
    void Carried(uint32_t tag)
    {
        for (uint32_t carried : carriedFeatures)
        {
            if (carried == tag)
                return;
        }
        carriedFeatures.push_back(tag);
    }
};

} // namespace Vorn
