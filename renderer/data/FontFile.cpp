#include "renderer/data/FontFile.h"

#include "base/math/Half.h"

#include <bit>
#include <emmintrin.h>

namespace Vorn
{

const FontBlock* GetFontBlock(const DataFileHeader* file, int32_t fontIndex)
{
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
        const uint32_t run = *runs++;
        const uint32_t x = CurveRunX(run);
        const uint32_t row = CurveRunRow(run);
        uint32_t n = CurveRunCount(run);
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

namespace
{

// Bit 2k of the mask (k = 0 to 3) is set when pair k of the four from pairs has the key as its
// previous glyph.
uint32_t KernMatches(const KernPair* pairs, __m128i key)
{
    // Lanes 0 and 2 of each load hold the previous glyphs of two pairs.
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2));
    const uint32_t low = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, key)))) & 5u;
    const uint32_t high = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(b, key)))) & 5u;
    return low | high << 4;
}

// Bit 2k of the mask (k = 0 to 7) is set when pair k of the eight from pairs has the key as
// its previous glyph: the four comparisons are narrowed to one byte per 32-bit lane, and the
// bytes of the previous-glyph lanes are the even ones.
uint32_t KernMatches8(const KernPair* pairs, __m128i key)
{
    const __m128i* p = reinterpret_cast<const __m128i*>(pairs);
    const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(p), key);
    const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), key);
    const __m128i c = _mm_cmpeq_epi32(_mm_loadu_si128(p + 2), key);
    const __m128i d = _mm_cmpeq_epi32(_mm_loadu_si128(p + 3), key);
    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    return uint32_t(_mm_movemask_epi8(bytes)) & 0x5555u;
}

} // namespace

float FindKernPair(const KernPair* pairs, uint32_t count, int32_t previousGlyph)
{
    // Every pen walk looks the pair up for every glyph, and most lists hold no match: compare
    // eight pairs at a time and branch once per eight. The first match in list order wins.
    if (count < 4)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (pairs[i].previousGlyph == previousGlyph)
                return pairs[i].value;
        }
        return 0.0f;
    }
    const __m128i key = _mm_set1_epi32(previousGlyph);
    if (count < 8)
    {
        // Two groups of four that overlap where the count is below eight: a match in the
        // second group is looked for only when the first has none, so the first match wins.
        uint32_t mask = KernMatches(pairs, key);
        if (mask != 0)
            return pairs[uint32_t(std::countr_zero(mask)) / 2].value;
        mask = KernMatches(pairs + count - 4, key);
        return mask != 0 ? pairs[count - 4 + uint32_t(std::countr_zero(mask)) / 2].value : 0.0f;
    }
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const uint32_t mask = KernMatches8(pairs + i, key);
        if (mask != 0)
            return pairs[i + uint32_t(std::countr_zero(mask)) / 2].value;
    }
    if (i < count)
    {
        // The last eight pairs: those before i did not match, so the first match among them
        // is the first of the tail.
        i = count - 8;
        const uint32_t mask = KernMatches8(pairs + i, key);
        if (mask != 0)
            return pairs[i + uint32_t(std::countr_zero(mask)) / 2].value;
    }
    return 0.0f;
}

} // namespace Vorn
