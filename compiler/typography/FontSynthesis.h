#pragma once
// Features derived from what a finished Font already holds: alternates from one character to
// another, equal-advance copies of glyphs (tabular figures) and ligature carets. They add
// ordinary structures (Alternates, Glyphs, Carets), written back like any other.
#include "base/errors/ResultCode.h"

#include <cstdint>

namespace Vorn
{

class FontStructure;
class MorvelDocument;

enum : uint32_t
{
    kSynthesizeAlternates = 1,      // hyphen to minus, slash to fraction slash, i and j to dotless
    kSynthesizeTabularDigits = 2,   // 'tnum' copies of the digits with one advance
    kSynthesizeLigatureCarets = 4,  // carets between the components of ligatures
};

// Applies the flagged syntheses in the order of the flags to a resolved and finished Font.
// Fails only where a new glyph does (FinishGlyph).
[[nodiscard]] ResultCode SynthesizeFontFeatures(FontStructure* font, MorvelDocument* document, uint32_t flags);

// Gives the glyph of each code point an Alternate of the feature leading to a new copy of it
// with the group's largest advance, the outline centred in it. Nothing changes when a code
// point has no glyph, a glyph already has an Alternate of the feature, or all advances are
// equal. The glyph table grows as needed.
[[nodiscard]] ResultCode SynthesizeEqualAdvanceGlyphs(FontStructure* font, uint32_t feature, int32_t count,
                                                      const int32_t* codePoints, MorvelDocument* document);

} // namespace Vorn
