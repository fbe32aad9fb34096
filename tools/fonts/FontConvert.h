#pragma once
// Turns a TrueType or OpenType font into a compiled font file: every glyph's outline compiled
// by the renderer's CompileGlyph into half-float curve texels and band texels, advances, the
// character map, the cap height, underline, strike-through, superscript and subscript chunks
// from its metrics, and what the text engine reads of the font's layout tables: substitutions,
// sequence rules and decompositions from GSUB, kerning (GPOS, or the legacy 'kern' table when
// GPOS has none) and anchors from GPOS, mark classes and ligature carets from GDEF, colour
// layers from COLR and CPAL (SubstitutionCompile.h, PositioningCompile.h). A colour glyph
// without an outline of its own gets its layers' outlines together, for text drawn without
// colour layers.
#include "tools/fonts/LayoutReport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vorn
{

// The compile settings, with the album compiler's defaults.
struct FontConvertSettings
{
    int32_t polygonVertexCount = 4; // bounding polygons of up to this many vertices (0: none)
    float polygonEdgeFactor = 1.0f;
    int32_t maxBandCount = 32;      // bands per axis, 1 to 32
    bool compressTexels = false;
    int32_t faceIndex = 0;          // the face of a font collection
    // Code points to keep, with every glyph that their substitutions, rules, decompositions
    // and colour layers reach (renumbered in their order); empty keeps the whole font.
    std::vector<uint32_t> subset;
    // Map U+0020 to an added empty glyph when the font maps none (advance: that of U+2003's
    // glyph, or half an em).
    bool addSpace = false;
};

// What a conversion did, for the tool to print.
struct FontConvertReport
{
    int32_t glyphCount = 0;
    int32_t outlineGlyphs = 0;       // glyphs with curves
    int64_t curveCount = 0;
    int32_t cubicSegments = 0;       // turned into quadratics
    int32_t mappedCodes = 0;
    int32_t kernPairs = 0;
    int32_t blankedGlyphs = 0;       // glyphs whose outline could not be loaded or compiled
    int32_t sourceGlyphs = 0;        // glyphs of the source font (glyphCount differs with a subset)
    bool legacyKerning = false;      // pairs from the 'kern' table (GPOS has no kern feature)
    bool addedSpace = false;         // U+0020 maps to an added empty glyph
    std::vector<uint32_t> chunkTags; // the metric chunks written, in directory order
    // The source glyph of each compiled glyph (they differ under a subset); -1 for the added space.
    std::vector<int32_t> sourceGlyphOf;
    LayoutReport layout;             // what the layout tables gave and what they could not
    std::string warnings;            // one line per problem worth telling
};

// Converts the font file at path. False with a message in error when the file cannot be read
// as a scalable font or the compiled textures outgrow their limits.
[[nodiscard]] bool ConvertFont(const char* path, const FontConvertSettings& settings, std::vector<uint8_t>* file,
    FontConvertReport* report, std::string* error);

} // namespace Vorn
