// Fuzz target for the font converter's OpenType table readers and their compile into the
// compiled font's layout tables. Input: byte 0 picks the table (0 GSUB, 1 GPOS, 2 GDEF, 3 COLR
// and CPAL), bytes 1-2 the font's glyph count (big-endian, from 1; at most 4096 for GPOS), the rest the table in a
// buffer of exactly its size; for COLR and CPAL, a big-endian u32 COLR length first, then COLR,
// then CPAL. Whatever the bytes, the reads stay inside the table, and the tables the compile
// writes make a font file that the validating load accepts.
#include "renderer/data/DataFileHeader.h"
#include "renderer/data/DataFileValidate.h"
#include "tools/fonts/ColrReader.h"
#include "tools/fonts/FontFileWriter.h"
#include "tools/fonts/GdefReader.h"
#include "tools/fonts/GlyphLayoutLists.h"
#include "tools/fonts/GposReader.h"
#include "tools/fonts/GsubReader.h"
#include "tools/fonts/PositioningCompile.h"
#include "tools/fonts/SubstitutionCompile.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{

// A table in a heap block of exactly its size, so that the sanitizers catch a read past it.
struct TableCopy
{
    std::unique_ptr<uint8_t[]> bytes;
    size_t size;
    bool damaged = false;

    TableCopy(const uint8_t* data, size_t n) : bytes(new uint8_t[n ? n : 1]), size(n)
    {
        if (n)
            std::memcpy(bytes.get(), data, n);
    }
    Vorn::OtfSpan Span() { return Vorn::OtfSpan(bytes.get(), size, &damaged); }
};

Vorn::FontTexels EmptyTexels(uint32_t format, size_t texelSize)
{
    Vorn::FontTexels texels;
    texels.format = format;
    texels.width = 4096;
    texels.height = 1;
    texels.bytes.assign(4096 * texelSize, 0);
    return texels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > (1 << 20))
        return 0;
    const uint8_t kind = data[0] & 3;
    // Pair kerning walks first glyph by second glyph: GPOS inputs keep to 4096 glyphs.
    const uint32_t glyphCount =
        std::min<uint32_t>(std::max<uint32_t>(uint32_t(data[1]) << 8 | data[2], 1), kind == 1 ? 4096 : 65535);
    data += 3;
    size -= 3;

    // A character map of the first glyphs on ASCII and the slashes, for the fraction and
    // script checks of the substitution compile.
    std::vector<std::pair<uint32_t, int32_t>> characterMap;
    for (uint32_t code = 0x21; code < 0x7F && code - 0x20 < glyphCount; ++code)
        characterMap.emplace_back(code, int32_t(code - 0x20));
    if (glyphCount > 100)
        characterMap.emplace_back(0x2044, 100);

    Vorn::GlyphLayoutLists lists{glyphCount};
    Vorn::LayoutReport report;
    Vorn::GlyphGeometry geometry;
    geometry.box = [](uint16_t glyph, float box[4]) {
        box[0] = 0.0f;
        box[1] = float(glyph % 7) * 0.1f;
        box[2] = 0.5f;
        box[3] = box[1] + 0.2f;
        return glyph % 3 != 0;
    };
    geometry.pointX = [](uint16_t glyph, uint32_t point, float* x) {
        *x = float(point) * 0.01f;
        return glyph % 2 == 0;
    };
    if (kind == 0)
    {
        TableCopy table(data, size);
        const Vorn::GsubData gsub = Vorn::ReadGsub(table.Span(), glyphCount);
        // Every fourth glyph a mark, in two attachment classes and one mark glyph set, so that
        // lookups that skip marks write their rules' skipped-glyph forms.
        Vorn::GdefData gdef;
        gdef.glyphClasses.assign(glyphCount, Vorn::kGdefBaseClass);
        gdef.markAttachClasses.assign(glyphCount, 0);
        gdef.markGlyphSets.emplace_back();
        for (uint32_t g = 3; g < glyphCount; g += 4)
        {
            gdef.glyphClasses[g] = Vorn::kGdefMarkClass;
            gdef.markAttachClasses[g] = uint16_t(1 + g % 2);
            if (g % 8 == 3)
                gdef.markGlyphSets[0].push_back(uint16_t(g));
        }
        Vorn::CompileSubstitutions(gsub, gdef, &characterMap, &lists, &report);
    }
    else if (kind == 1)
    {
        TableCopy table(data, size);
        const Vorn::GposData gpos = Vorn::ReadGpos(table.Span(), glyphCount);
        Vorn::GdefData gdef;
        gdef.glyphClasses.assign(glyphCount, 0);
        Vorn::CompileKerning(gpos, 1000, &lists, &report);
        Vorn::CompileAnchors(gpos, gdef, 1000, geometry, &lists, &report);
    }
    else if (kind == 2)
    {
        TableCopy table(data, size);
        const Vorn::GdefData gdef = Vorn::ReadGdef(table.Span(), glyphCount);
        Vorn::GposData gpos;
        Vorn::CompileAnchors(gpos, gdef, 1000, geometry, &lists, &report);
        Vorn::CompileCarets(gdef, 1000, geometry, &lists, &report);
    }
    else
    {
        if (size < 4)
            return 0;
        const size_t colrSize = std::min<size_t>(size - 4, uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 |
                                                                 uint32_t(data[2]) << 8 | data[3]);
        TableCopy colr(data + 4, colrSize);
        TableCopy cpal(data + 4 + colrSize, size - 4 - colrSize);
        const Vorn::ColrData colors = Vorn::ReadColr(colr.Span(), cpal.Span(), glyphCount);
        Vorn::CompileColorLayers(colors, &lists, &report);
    }

    // The compiled tables in a file of glyphs without outlines must pass the validating load.
    Vorn::FontFileContent content;
    content.glyphs.resize(glyphCount);
    std::memset(content.glyphs.data(), 0, content.glyphs.size() * sizeof(Vorn::GlyphRecord));
    lists.WriteTo(&content, &report);
    content.characterMap = characterMap;
    content.curveTexels = EmptyTexels(Vorn::kTexelFormatHalf, 8);
    content.bandTexels = EmptyTexels(Vorn::kTexelFormatBand, 4);
    const std::vector<uint8_t> file = Vorn::WriteFontFile(content);
    std::unique_ptr<uint8_t[]> copy(new uint8_t[file.size()]);
    std::memcpy(copy.get(), file.data(), file.size());
    if (Vorn::ValidateFontFile(copy.get(), file.size()) != Vorn::kResultOkay)
        __builtin_trap();
    return 0;
}
