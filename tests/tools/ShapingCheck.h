#pragma once
// Shapes one text twice: with the text engine on a converted font (LayoutString, LocateGlyphs)
// and with HarfBuzz on the source font, direction run by direction run of the engine's layout,
// with the OpenType features that the format states of each character select. The results
// come back side by side in logical order, in em units with y up.
#include "tools/HarfBuzzShaper.h"
#include "tools/ViewerFonts.h"

#include "renderer/format/FormatState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vorn::Testing
{

struct EngineGlyph
{
    int32_t glyph;       // in the converted font
    int32_t sourceGlyph; // in the source font
    int32_t character;   // index of its first character in the layout
    bool mark;           // placed by mark attachment
    double x, y;         // origin, em units, y up
};

struct ShapedRun
{
    bool rightToLeft = false;
    std::vector<uint32_t> codes;           // the run's characters
    std::vector<EngineGlyph> engine;       // placed glyphs (controls and objects place none)
    std::vector<ShapedGlyph> reference;    // HarfBuzz's, those of control characters left out
    std::vector<ShapingFeature> features;  // what HarfBuzz was given
    // Right to left, HarfBuzz adds a pair's kerning to the advance of its first glyph, which
    // moves that glyph away from the one before it; the text engine puts a pair's kerning
    // between the pair. Per reference glyph: its kerning advance, by which the engine's origin
    // lies further along the run than HarfBuzz's (0 left to right).
    std::vector<double> kernShift;
    bool mixedSizes = false; // the engine's glyphs of the run have different sizes
};

// The OpenType features a format state selects, each with its value (1 on, 0 off). Every
// feature that the state can switch is listed, so HarfBuzz's defaults do not decide.
std::vector<std::pair<uint32_t, uint32_t>> FeaturesOfFormat(const FormatState& format);

// extraFlags are OR-ed into the base format (which has kFormatDirectives and size 1 em).
std::vector<ShapedRun> ShapeBoth(const ConvertedFont& font, const HarfBuzzShaper& shaper, const std::string& text,
                                 uint32_t extraFlags);

// The glyph sequences of a run agree (source glyph numbers).
bool SameGlyphs(const ShapedRun& run);
// The largest difference of the glyph origins relative to the run's first glyph, em units
// (glyph sequences must agree).
double PositionError(const ShapedRun& run, int32_t* worstGlyph = nullptr);

// "glyphs e: 1 2 3 / h: 1 2 4" and the like, for failure messages.
std::string DescribeRun(const ShapedRun& run);

} // namespace Vorn::Testing
