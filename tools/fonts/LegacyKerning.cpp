#include "tools/fonts/LegacyKerning.h"

#include "tools/fonts/OtfReader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace Vorn
{
namespace
{

// The left and right glyphs of every pair in the horizontal format 0 subtables of the font's
// 'kern' table (the table that FT_Get_Kerning reads).
std::vector<std::pair<uint32_t, uint32_t>> ReadKernPairGlyphs(const FreeTypeFont& font)
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    std::vector<uint8_t> bytes = font.LoadTable('kern');
    bool damaged = false;
    const OtfSpan table(bytes.data(), bytes.size(), &damaged);
    if (bytes.size() < 4 || table.U16(0) != 0)
        return pairs; // only the version 0 layout that FreeType reads
    const uint32_t subtables = table.U16(2);
    size_t at = 4;
    for (uint32_t s = 0; s < subtables && at + 14 <= table.Size(); ++s)
    {
        const uint32_t subtableLength = table.U16(at + 2);
        const uint32_t coverage = table.U16(at + 4);
        const bool horizontalFormat0 = (coverage >> 8) == 0 && (coverage & 0x7) == 0x1;
        const uint32_t pairCount = table.U16(at + 6);
        const size_t first = at + 14;
        if (horizontalFormat0)
        {
            // The pairs end at the table's end at the latest (a long subtable's 16-bit length
            // may have wrapped, so the pair count decides).
            const size_t available = (table.Size() - first) / 6;
            for (size_t p = 0; p < std::min<size_t>(pairCount, available); ++p)
                pairs.emplace_back(table.U16(first + 6 * p), table.U16(first + 6 * p + 2));
            at = first + 6 * std::min<size_t>(pairCount, available);
        }
        else
        {
            if (subtableLength < 14)
                break;
            at += subtableLength;
        }
    }
    return pairs;
}

} // namespace

void CompileLegacyKerning(const FreeTypeFont& font, GlyphLayoutLists* lists)
{
    FT_Face face = static_cast<FT_Face>(font.Handle());
    std::vector<std::pair<uint32_t, uint32_t>> pairs = ReadKernPairGlyphs(font);
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const double scale = 1.0 / face->units_per_EM;
    const size_t glyphCount = lists->GlyphCount();
    for (const auto& [left, right] : pairs)
    {
        FT_Vector kerning = {0, 0};
        if (left >= glyphCount || right >= glyphCount ||
            FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &kerning) != 0 || kerning.x == 0)
            continue;
        std::vector<KernPair>& list = lists->kerning[right];
        const bool repeated = std::any_of(list.begin(), list.end(),
                                          [left = left](const KernPair& pair) { return pair.previousGlyph == int32_t(left); });
        if (!repeated)
            list.push_back(KernPair{int32_t(left), float(double(kerning.x) * scale)});
    }
}

} // namespace Vorn
