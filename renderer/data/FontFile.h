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
// entry outside the glyph table. Inline: glyph mapping calls it for every character.
inline int32_t LookupGlyph(const FontBlock* font, uint32_t code)
{
    const int32_t page = int32_t(code >> 8);
    if (page >= font->pageCount)
        return 0;
    const int16_t index = GetFontTable<int16_t>(font, font->pageIndexOffset)[page];
    if (index < 0)
        return 0;
    const int32_t glyph = GetFontTable<int32_t>(font, font->pageTableOffset)[index * 256 + (code & 0xFF)];
    return glyph >= 0 && glyph < font->glyphRecordCount ? glyph : 0;
}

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

// The value of the first of count pairs whose previous glyph is previousGlyph; 0 when none is.
float FindKernPair(const KernPair* pairs, uint32_t count, int32_t previousGlyph);

// The kerning between previousGlyph and the glyph of the record, unscaled em units; 0 when
// its list names no pair for previousGlyph. Inline: every pen walk asks it for every glyph,
// and many glyphs (the space among them) have no pairs at all.
inline float LookupKerning(const FontBlock* font, const GlyphRecord* glyph, int32_t previousGlyph)
{
    const uint32_t list = glyph->kernList;
    if (ListCount20(list) == 0)
        return 0.0f;
    return FindKernPair(GetFontTable<KernPair>(font, font->kernTableOffset) + ListFirst20(list), ListCount20(list),
                        previousGlyph);
}

} // namespace Vorn
