#pragma once
// Lays out a compiled font file in memory: the 80-byte data file header, one font block, its
// chunk directory and tables, and the two texel blocks. The font converter and the tests'
// in-memory font builder both describe their font in a FontFileContent and write it here, so
// the file layout lives in one place.
#include "renderer/data/FontRecords.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace Vorn
{

// One texture as the file stores it: width x height texels, row after row, uncompressed.
struct FontTexels
{
    uint32_t format = 0; // 'HLF4' or 'FLT4' for curve texels, '16U2' for band texels
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;
};

struct FontChunk
{
    uint32_t tag;
    std::vector<uint8_t> payload; // stored 4-byte aligned
};

// A chunk whose payload is one plain record (a float, ScriptTransform, DecorationMetrics).
template <typename T>
FontChunk MakeFontChunk(uint32_t tag, const T& payload)
{
    FontChunk chunk{tag, std::vector<uint8_t>(sizeof(T))};
    std::memcpy(chunk.payload.data(), &payload, sizeof(T));
    return chunk;
}

// Everything of one font. The list words of the glyph records index the tables below; the
// curve runs locate curves in curveTexels.
struct FontFileContent
{
    std::vector<GlyphRecord> glyphs;
    std::vector<GlyphRecord> outlineGlyphs; // as many as glyphs, or none (no outline glyph table)
    std::vector<std::pair<uint32_t, int32_t>> characterMap; // code point, glyph (never 0)
    std::vector<FontChunk> chunks;                           // in directory order
    std::vector<uint32_t> curveRuns;
    std::vector<int32_t> classWords;
    std::vector<int32_t> decompositions;
    std::vector<ColorLayerEntry> colorLayers;
    std::vector<AnchorRecord> baseAnchors;
    std::vector<AnchorRecord> markAnchors;
    std::vector<KernPair> kerning;
    std::vector<uint32_t> ruleWords;
    std::vector<SubstitutionEntry> substitutions;
    std::vector<float> carets;
    FontTexels curveTexels;
    FontTexels bandTexels;
    bool compressTexels = false; // store each texel block LZ-compressed when that makes it smaller
};

// File offsets of parts of a written file, for tests that damage it on purpose.
struct FontFileLayout
{
    uint32_t fontBlock;
    uint32_t glyphTable;
    uint32_t curveRunTable;
    uint32_t ruleTable;
    uint32_t curveTexels;
    uint32_t bandTexels;
};

// The file's bytes. Tables follow the font block in a fixed order, each 4-byte aligned; the
// character map takes one page of 256 glyph indices per 256-code page that maps anything.
std::vector<uint8_t> WriteFontFile(const FontFileContent& content, FontFileLayout* layout = nullptr);

} // namespace Vorn
