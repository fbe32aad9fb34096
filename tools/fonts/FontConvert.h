#pragma once
// Turns a TrueType or OpenType font into a compiled font file: every glyph's outline compiled
// by the renderer's CompileGlyph into half-float curve texels and band texels, advances, the
// character map, the font's 'kern' pairs and the cap height, underline, strike-through,
// superscript and subscript chunks from its metrics.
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
    int32_t droppedKernPairs = 0;    // beyond the 4095 pairs one glyph's list holds
    int32_t blankedGlyphs = 0;       // glyphs whose outline could not be loaded or compiled
    std::vector<uint32_t> chunkTags; // the metric chunks written, in directory order
    std::string warnings;            // one line per problem worth telling
};

// Converts the font file at path. False with a message in error when the file cannot be read
// as a scalable font or the compiled textures outgrow their limits.
[[nodiscard]] bool ConvertFont(const char* path, const FontConvertSettings& settings, std::vector<uint8_t>* file,
    FontConvertReport* report, std::string* error);

} // namespace Vorn
