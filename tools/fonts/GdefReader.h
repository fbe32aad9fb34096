#pragma once
// Reads GDEF: the glyph class of every glyph (base, ligature, mark, component), the caret
// positions of ligatures, and the mark attachment classes and mark glyph sets by which a lookup
// names the marks it does not skip.
#include "tools/fonts/OtfReader.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Vorn
{

constexpr uint16_t kGdefBaseClass = 1;
constexpr uint16_t kGdefLigatureClass = 2;
constexpr uint16_t kGdefMarkClass = 3;

struct LigatureCaret
{
    bool contourPoint = false; // value is an outline point index, not a coordinate
    int32_t value = 0;         // x coordinate in font units, or the point index
};

struct GdefData
{
    std::vector<uint16_t> glyphClasses; // per glyph, 0 where GDEF gives none
    std::map<uint16_t, std::vector<LigatureCaret>> carets; // by ligature glyph, in order
    std::vector<uint16_t> markAttachClasses; // per glyph, 0 where GDEF gives none
    std::vector<GlyphList> markGlyphSets;    // ascending glyphs, by set index
};

GdefData ReadGdef(OtfSpan table, uint32_t glyphCount);

} // namespace Vorn
