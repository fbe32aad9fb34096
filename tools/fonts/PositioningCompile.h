#pragma once
// Turns GPOS, GDEF and COLR data into the compiled font's kerning pairs, anchors, ligature
// carets and colour layers (em units):
// - pair adjustments of the kern feature become kern pairs owned by the second glyph: per pair
//   the sum over the kern lookups of the first subtable that applies, as a shaper applies them;
// - mark-to-base, mark-to-ligature (last component) and mark-to-mark subtables of the mark
//   features become anchors with one class per subtable and mark class, listed so that the
//   text engine's first match is the lookup a shaper would apply last;
// - marks of one mark-to-base class that the font gives no mark-to-mark anchor for get anchors
//   that stack each on the extent of the one before (above or below the base);
// - GDEF marks without anchors get an anchor of no class, so they take no advance.
#include "tools/fonts/ColrReader.h"
#include "tools/fonts/GdefReader.h"
#include "tools/fonts/GlyphLayoutLists.h"
#include "tools/fonts/GposReader.h"
#include "tools/fonts/LayoutReport.h"

#include <functional>

namespace Vorn
{

// Outline facts the compile asks of the font (em units): a glyph's outline box (false for a
// glyph without outline) and the x of an outline point.
struct GlyphGeometry
{
    std::function<bool(uint16_t glyph, float box[4])> box;
    std::function<bool(uint16_t glyph, uint32_t point, float* x)> pointX;
};

// The space between a mark and the mark stacked on it, em units.
constexpr float kStackedMarkGap = 0.04f;

// Legacy 'kern' pairs are used only when GPOS has no kern feature; true when it has one.
bool HasGposKerning(const GposData& gpos);

void CompileKerning(const GposData& gpos, uint32_t unitsPerEm, GlyphLayoutLists* lists, LayoutReport* report);

void CompileAnchors(const GposData& gpos, const GdefData& gdef, uint32_t unitsPerEm, const GlyphGeometry& geometry,
                    GlyphLayoutLists* lists, LayoutReport* report);

void CompileCarets(const GdefData& gdef, uint32_t unitsPerEm, const GlyphGeometry& geometry, GlyphLayoutLists* lists,
                   LayoutReport* report);

void CompileColorLayers(const ColrData& colr, GlyphLayoutLists* lists, LayoutReport* report);

} // namespace Vorn
