#pragma once
// The records of a compiled font file after its 80-byte DataFileHeader: font blocks, glyph
// records and the tables they reach. Offsets are relative to the record they are named with;
// the validating load (FontFileValidate.h) checks all of them before anything reads through.
#include "base/color/Color.h"

#include <cstddef>
#include <cstdint>

namespace Vorn
{

// 104 bytes; font i of a file lies at byte 80 + 104 i. Every offset counts from the block.
struct FontBlock
{
    int32_t chunkCount;
    int32_t chunkDirectoryOffset;     // ChunkEntry[chunkCount]
    int32_t pageCount;                // 256-code pages covered by the character map
    int32_t pageIndexOffset;          // int16 per page: its number in the page table, < 0 = empty
    int32_t pageTableOffset;          // pages of 256 int32 glyph indices
    int32_t glyphRecordCount;
    int32_t glyphTableOffset;         // GlyphRecord[glyphRecordCount]
    int32_t outlineGlyphTableOffset;  // GlyphRecord[glyphRecordCount] of the outline effect; 0 = none
    int32_t classTableOffset;         // int32 words: glyph class lists
    int32_t curveRunTableOffset;      // uint32 CurveRun words
    int32_t decompositionTableOffset; // int32 glyph indices
    int32_t layerTableOffset;         // ColorLayerEntry
    int32_t baseAnchorTableOffset;    // AnchorRecord
    int32_t markAnchorTableOffset;    // AnchorRecord
    int32_t kernTableOffset;          // KernPair
    int32_t reserved15;
    int32_t ruleTableOffset;          // SequenceRule words
    int32_t substitutionTableOffset;  // SubstitutionEntry
    int32_t caretTableOffset;         // float em positions
    int32_t reserved19[7];
};

static_assert(sizeof(FontBlock) == 104);
static_assert(offsetof(FontBlock, ruleTableOffset) == 64);
static_assert(offsetof(FontBlock, caretTableOffset) == 72);

// 128 bytes.
struct GlyphRecord
{
    float box[4];                // x min, y min, x max, y max of the outline, em units
    uint16_t bandLocation[2];    // x, row of the band data
    uint16_t bandCount[2];       // vertical bands (0 = no outline, draws nothing), horizontal bands
    float bandScale[2];          // band count / box extent per axis
    uint16_t curveCount;
    uint16_t polygonCode;        // bits 0-3 vertex count (3-6, 0 none), bits 8-15 triangulation row
    uint32_t firstCurveRun;      // index into the CurveRun table
    uint16_t polygonVertices[6][2]; // half-float bits, em units
    float curveOrigin[2];        // curve texels and texcoords are relative to it
    float advance;               // em units
    float alternateAdvance[2];   // alternate advance, alternate offset (upright vertical text)
    uint32_t decompositionList;  // count << 24 | first
    uint32_t layerList;          // count << 24 | first; 0 = not layered
    uint32_t baseAnchorList;     // count << 24 | first
    uint32_t markAnchorList;     // count << 24 | first
    uint32_t kernList;           // count << 20 | first
    uint32_t reserved104;
    uint32_t ruleList;           // count << 20 | first word
    uint32_t substitutionList;   // count << 20 | first
    uint32_t caretList;          // count << 24 | first
    uint32_t reserved120[2];
};

static_assert(sizeof(GlyphRecord) == 128);
static_assert(offsetof(GlyphRecord, bandLocation) == 16);
static_assert(offsetof(GlyphRecord, bandScale) == 24);
static_assert(offsetof(GlyphRecord, curveCount) == 32);
static_assert(offsetof(GlyphRecord, firstCurveRun) == 36);
static_assert(offsetof(GlyphRecord, polygonVertices) == 40);
static_assert(offsetof(GlyphRecord, curveOrigin) == 64);
static_assert(offsetof(GlyphRecord, advance) == 72);
static_assert(offsetof(GlyphRecord, decompositionList) == 84);
static_assert(offsetof(GlyphRecord, layerList) == 88);
static_assert(offsetof(GlyphRecord, kernList) == 100);
static_assert(offsetof(GlyphRecord, ruleList) == 108);
static_assert(offsetof(GlyphRecord, caretList) == 116);

// List words: a count in the top bits and a first index below. Both forms: count << 24 with a
// 24-bit first index, and count << 20 with a 20-bit first index.
constexpr uint32_t ListCount24(uint32_t list) { return list >> 24; }
constexpr uint32_t ListFirst24(uint32_t list) { return list & 0xFFFFFF; }
constexpr uint32_t ListCount20(uint32_t list) { return list >> 20; }
constexpr uint32_t ListFirst20(uint32_t list) { return list & 0xFFFFF; }
constexpr uint32_t MakeList24(uint32_t count, uint32_t first) { return count << 24 | first; }
constexpr uint32_t MakeList20(uint32_t count, uint32_t first) { return count << 20 | first; }

// CurveRun word: bits 0-11 x, bits 12-24 row, bits 25-31 curve count - 1.
constexpr uint32_t CurveRunX(uint32_t run) { return run & 0xFFF; }
constexpr uint32_t CurveRunRow(uint32_t run) { return (run >> 12) & 0x1FFF; }
constexpr uint32_t CurveRunCount(uint32_t run) { return (run >> 25) + 1; }
constexpr uint32_t MakeCurveRun(uint32_t x, uint32_t row, uint32_t count)
{
    return x | row << 12 | (count - 1) << 25;
}
constexpr uint32_t kMaxCurveRunCount = 128;

struct ChunkEntry
{
    uint32_t tag;   // four-character code
    int32_t offset; // of the payload, from this entry
};

// Chunk tags.
constexpr uint32_t kChunkCapHeight = 'HITE';     // float, em units
constexpr uint32_t kChunkSuperscript = 'SUPS';   // ScriptTransform
constexpr uint32_t kChunkSubscript = 'SUBS';     // ScriptTransform
constexpr uint32_t kChunkUnderline = 'UNDR';     // DecorationMetrics
constexpr uint32_t kChunkStrikethrough = 'STRK'; // DecorationMetrics
constexpr uint32_t kChunkOutline = 'OTLN';       // float outline thickness, em units

struct ScriptTransform
{
    float scale[2];  // x, y
    float offset[2]; // x, y, em units
};

struct DecorationMetrics
{
    float thickness;          // em units
    float position;           // lower edge above the baseline, em units
    uint16_t bandLocation[2]; // x, row of the solid line's band data
};

struct ColorLayerEntry
{
    int32_t glyph;    // a glyph of the same glyph table
    ColorRgba8 color; // r, g, b sRGB-encoded, alpha linear
};

struct AnchorRecord
{
    uint32_t anchorClass;
    float position[2]; // em units
};

struct KernPair
{
    int32_t previousGlyph;
    float value; // em units, added between previousGlyph and the glyph owning the list
};

struct SubstitutionEntry
{
    uint32_t key;   // low 24 bits features; non-zero top byte: required stylistic set
    int32_t glyph;  // replacement
};

// SequenceRule items: a glyph index, or this bit with the word offset of a class list.
constexpr uint32_t kRuleItemClass = 0x80000000;

static_assert(sizeof(ScriptTransform) == 16);
static_assert(sizeof(DecorationMetrics) == 12);
static_assert(sizeof(ColorLayerEntry) == 8);
static_assert(sizeof(AnchorRecord) == 12);
static_assert(sizeof(KernPair) == 8);
static_assert(sizeof(SubstitutionEntry) == 8);

} // namespace Vorn
