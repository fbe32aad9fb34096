/*
 * Reads one font block of a loaded data file, whose tables sit at offsets from the block. These
 * are a chunk directory searched by tag, a paged map from code points to glyphs, curve runs
 * decoded from half-float curve texels, substitution chains and kerning pairs. Glyph indices
 * outside the record count resolve to glyph 0.
 */
#include "renderer/FontFile.h"

#include "base/Half.h"

namespace Vorn
{

const FontBlock* GetFontBlock(const DataFileHeader* file, int32_t fontIndex)
{
    // Font blocks form an array starting at kDataFileContentOffset; fontIndex is used as given.
    return reinterpret_cast<const FontBlock*>(reinterpret_cast<const uint8_t*>(file) + kDataFileContentOffset) +
           fontIndex;
}

const void* FindChunk(const FontBlock* font, uint32_t tag)
{
    const ChunkEntry* chunks = GetFontTable<ChunkEntry>(font, font->chunkDirectoryOffset);
    for (int32_t i = 0; i < font->chunkCount; ++i)
    {
        if (chunks[i].tag == tag)
            return reinterpret_cast<const uint8_t*>(chunks + i) + chunks[i].offset;
    }
    return nullptr;
}

int32_t LookupGlyph(const FontBlock* font, uint32_t code)
{
    // The high bits pick a page and the low byte picks a slot. For example, code 0x4E2D reads slot
    // 0x2D of page 0x4E's table; a negative page index marks a page with no glyphs.
    const int32_t page = int32_t(code >> 8);
    if (page >= font->pageCount)
        return 0;
    const int16_t index = GetFontTable<int16_t>(font, font->pageIndexOffset)[page];
    if (index < 0)
        return 0;
    const int32_t glyph = GetFontTable<int32_t>(font, font->pageTableOffset)[index * 256 + (code & 0xFF)];
    return glyph >= 0 && glyph < font->glyphRecordCount ? glyph : 0;
}

uint32_t GetGlyphCurveCount(const FontBlock* font, int32_t glyph)
{
    return GetGlyphRecord(font, glyph)->curveCount;
}

uint32_t ExtractGlyphCurves(const FontBlock* font, int32_t glyph, const DataFileHeader* file,
                            const void* curveTexels, float* out)
{
    const GlyphRecord* record = GetGlyphRecord(font, glyph);
    const uint32_t* runs = GetFontTable<uint32_t>(font, font->curveRunTableOffset) + record->firstCurveRun;
    const Half* texels = static_cast<const Half*>(curveTexels);
    const uint32_t width = file->curveDescriptor.width;
    const uint32_t height = file->curveDescriptor.height;
    const float ox = record->curveOrigin[0];
    const float oy = record->curveOrigin[1];

    uint32_t written = 0;
    while (written < record->curveCount)
    {
        // Each run names a row, a starting column and a curve count. Consecutive curves share a
        // texel: the end point of one curve is the start point of the next.
        const uint32_t run = *runs++;
        const uint32_t x = CurveRunX(run);
        const uint32_t row = CurveRunRow(run);
        uint32_t n = CurveRunCount(run);
        // A run longer than the remaining curves is cut short, and a run outside the texture ends
        // the loop, so the return can be below curveCount. out must hold 6 floats per curve: three
        // points offset by the glyph's curve origin.
        if (n > record->curveCount - written)
            n = record->curveCount - written;
        // Curve k reads texels x + k and x + k + 1 of the row.
        if (row >= height || x + n >= width)
            break;
        const Half* texel = texels + 4 * (size_t(row) * width + x);
        for (uint32_t k = 0; k < n; ++k, texel += 4, out += 6)
        {
            out[0] = HalfToFloat(texel[0]) + ox;
            out[1] = HalfToFloat(texel[1]) + oy;
            out[2] = HalfToFloat(texel[2]) + ox;
            out[3] = HalfToFloat(texel[3]) + oy;
            out[4] = HalfToFloat(texel[4]) + ox;
            out[5] = HalfToFloat(texel[5]) + oy;
        }
        written += n;
    }
    return written;
}

int32_t ResolveGlyphSubstitution(const FontBlock* font, int32_t glyph, uint32_t featureMask, uint32_t stylisticSet)
{
    const SubstitutionEntry* table = GetFontTable<SubstitutionEntry>(font, font->substitutionTableOffset);
    // Every applied entry clears at least one bit of the mask, so the walk takes at most 32 steps.
    while (featureMask != 0 && glyph >= 0 && glyph < font->glyphRecordCount)
    {
        const uint32_t list = GetGlyphRecord(font, glyph)->substitutionList;
        const SubstitutionEntry* entry = table + ListFirst20(list);
        const SubstitutionEntry* end = entry + ListCount20(list);
        // The first entry that shares a bit with the mask and whose top byte is 0 or the stylistic
        // set wins; finding none ends the chain.
        for (; entry != end; ++entry)
        {
            const uint32_t set = entry->key >> 24;
            if ((featureMask & entry->key) != 0 && (set == 0 || set == stylisticSet))
                break;
        }
        if (entry == end)
            break;
        glyph = entry->glyph;
        featureMask &= ~entry->key;
    }
    return glyph >= 0 && glyph < font->glyphRecordCount ? glyph : 0;
}

float LookupKerning(const FontBlock* font, const GlyphRecord* glyph, int32_t previousGlyph)
{
    const KernPair* pair = GetFontTable<KernPair>(font, font->kernTableOffset) + ListFirst20(glyph->kernList);
    const KernPair* end = pair + ListCount20(glyph->kernList);
    // A linear scan of the glyph's pair list; finding no pair gives 0.
    for (; pair != end; ++pair)
    {
        if (pair->previousGlyph == previousGlyph)
            return pair->value;
    }
    return 0.0f;
}

} // namespace Vorn
