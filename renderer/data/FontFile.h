#pragma once
// Read operations on a compiled font file in memory. They read in place and trust what
// ValidateFontFile (DataFileValidate.h) has checked; the few checks of their own keep glyph
// results inside the glyph table and curve reads inside the curve texture.
#include "renderer/data/DataFileHeader.h"
#include "renderer/data/FontRecords.h"

#include <cstdint>

namespace Vorn
{

// Font fontIndex of a file (at byte 80 + 104 fontIndex).
const FontBlock* GetFontBlock(const DataFileHeader* file, int32_t fontIndex);

// A table of the font block at the given offset (relative to the block).
template <typename T>
const T* GetFontTable(const FontBlock* font, int32_t offset)
{
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(font) + offset);
}

// The glyph's record in the glyph table; the index must be below glyphRecordCount.
inline const GlyphRecord* GetGlyphRecord(const FontBlock* font, int32_t glyph)
{
    return GetFontTable<GlyphRecord>(font, font->glyphTableOffset) + glyph;
}

// The glyph's record in the outline glyph table, or null when the font has none.
inline const GlyphRecord* GetOutlineGlyphRecord(const FontBlock* font, int32_t glyph)
{
    return font->outlineGlyphTableOffset != 0 ? GetFontTable<GlyphRecord>(font, font->outlineGlyphTableOffset) + glyph
                                              : nullptr;
}

// The payload of the first chunk with the tag, or null.
const void* FindChunk(const FontBlock* font, uint32_t tag);

// The glyph of a code point through the character map; 0 for an unmapped code and for a map
// entry outside the glyph table.
int32_t LookupGlyph(const FontBlock* font, uint32_t code);

uint32_t GetGlyphCurveCount(const FontBlock* font, int32_t glyph);

// Writes the glyph's curves as six floats each (p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, em units,
// curve origin added), in run order, from the uncompressed half-float curve texture of the
// file (width x height texels of 8 bytes). out holds 6 x GetGlyphCurveCount floats. Takes at
// most the glyph's curve count and stops at a run that would leave its row or the texture.
// Returns the number of curves written.
uint32_t ExtractGlyphCurves(const FontBlock* font, int32_t glyph, const DataFileHeader* file,
                            const void* curveTexels, float* out);

// The glyph after the substitution walk of the features in featureMask (stylistic set
// entries only for stylisticSet); 0 when the glyph or a replacement lies outside the table.
int32_t ResolveGlyphSubstitution(const FontBlock* font, int32_t glyph, uint32_t featureMask, uint32_t stylisticSet);

// The kerning between previousGlyph and the glyph of the record, unscaled em units; 0 when
// its list names no pair for previousGlyph.
float LookupKerning(const FontBlock* font, const GlyphRecord* glyph, int32_t previousGlyph);

} // namespace Vorn
