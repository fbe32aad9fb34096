/*
 * Converts one face of a font file into the bytes of a compiled font. ConvertFont opens the face
 * through FreeTypeFont and reads its character map. CompileLayout then gathers the layout lists
 * from GSUB, GPOS (or the legacy kern table), GDEF and COLR/CPAL in source glyph numbers. A subset
 * keeps only the glyphs its code points reach and renumbers both the lists and the map. One
 * OutlineCompiler compiles each kept glyph's outline into shared curve and band textures, and the
 * metric chunks use it afterwards before the textures are finished and the content goes to
 * WriteFontFile; problems that do not stop the conversion go into the report.
 */
#include "tools/fonts/FontConvert.h"

#include "renderer/compile/CurveWorkspace.h"
#include "tools/fonts/ColrReader.h"
#include "tools/fonts/FontFileWriter.h"
#include "tools/fonts/FreeTypeFont.h"
#include "tools/fonts/GdefReader.h"
#include "tools/fonts/GlyphLayoutLists.h"
#include "tools/fonts/GposReader.h"
#include "tools/fonts/GsubReader.h"
#include "tools/fonts/LegacyKerning.h"
#include "tools/fonts/MetricChunks.h"
#include "tools/fonts/OutlineCompile.h"
#include "tools/fonts/PositioningCompile.h"
#include "tools/fonts/SubstitutionCompile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

namespace Vorn
{
namespace
{

constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kEmSpace = 0x2003;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// Appends one newline-terminated line to the report's warnings; report must not be null.
void Warn(FontConvertReport* report, const std::string& line)
{
    report->warnings += line;
    report->warnings += '\n';
}

// Walks FreeType's active character map until FT_Get_Next_Char gives glyph 0. Codes past U+10FFFF
// and glyph numbers at or past glyphCount are dropped, so every pair names a real code point and
// an existing source glyph.
std::vector<std::pair<uint32_t, int32_t>> ReadCharacterMap(FT_Face face, int32_t glyphCount)
{
    std::vector<std::pair<uint32_t, int32_t>> map;
    FT_UInt glyph = 0;
    FT_ULong code = FT_Get_First_Char(face, &glyph);
    while (glyph != 0)
    {
        if (code <= kMaxCodePoint && int32_t(glyph) < glyphCount)
            map.emplace_back(uint32_t(code), int32_t(glyph));
        code = FT_Get_Next_Char(face, code, &glyph);
    }
    return map;
}

// Linear search of the map. A result of 0 means the code is unmapped, the same value as glyph 0
// itself; the caller relies on this to tell that the font has no space.
int32_t MappedGlyph(const std::vector<std::pair<uint32_t, int32_t>>& map, uint32_t code)
{
    for (const auto& [c, glyph] : map)
    {
        if (c == code)
            return glyph;
    }
    return 0;
}

// A table read whole through FreeType; damage is reported, and the caller skips what it gave.
struct SourceTables
{
    OtfTable gsub, gpos, gdef, colr, cpal;

    // Loads the five tables by tag in one loop; a table the font lacks gets no bytes.
    explicit SourceTables(const FreeTypeFont& font)
    {
        for (OtfTable* table : {&gsub, &gpos, &gdef, &colr, &cpal})
        {
            const uint32_t tag = table == &gsub ? 'GSUB' : table == &gpos ? 'GPOS' : table == &gdef ? 'GDEF'
                                                                              : table == &colr ? 'COLR' : 'CPAL';
            table->tag = tag;
            table->bytes = font.LoadTable(tag);
        }
    }
};

// Adds one line for a table marked damaged and one counting its skipped lookups; a table with
// neither adds nothing.
void ReportDamage(OtfTable& table, const std::vector<uint16_t>& damagedLookups, LayoutReport* report)
{
    if (table.damaged)
        report->damagedTables.push_back(TagText(table.tag) + " (skipped)");
    if (!damagedLookups.empty())
        report->damagedTables.push_back(TagText(table.tag) + " lookups (" + std::to_string(damagedLookups.size()) +
                                        " skipped)");
}

// Gathers every layout list of the font in its own glyph numbering.
// colr gets the colour glyphs read, in source glyph numbers.
void CompileLayout(const FreeTypeFont& font, std::vector<std::pair<uint32_t, int32_t>>* characterMap,
                   GlyphLayoutLists* lists, ColrData* colr, FontConvertReport* report)
{
    const uint32_t glyphCount = uint32_t(font.GlyphCount());
    const uint32_t unitsPerEm = uint32_t(font.UnitsPerEm());
    LayoutReport* layout = &report->layout;
    SourceTables tables(font);

    // A damaged GDEF is replaced by an empty one whose class list still has one zero entry per
    // glyph, so later lookups by glyph number stay in range.
    GdefData gdef = ReadGdef(tables.gdef.Span(), glyphCount);
    if (tables.gdef.damaged)
    {
        gdef = GdefData();
        gdef.glyphClasses.assign(glyphCount, 0);
    }
    ReportDamage(tables.gdef, {}, layout);

    const GsubData gsub = ReadGsub(tables.gsub.Span(), glyphCount);
    ReportDamage(tables.gsub, gsub.damagedLookups, layout);
    // CompileSubstitutions gets the character map by pointer; whatever it leaves there is the map
    // that every later step uses.
    CompileSubstitutions(gsub, gdef, characterMap, lists, layout);

    const GposData gpos = ReadGpos(tables.gpos.Span(), glyphCount);
    ReportDamage(tables.gpos, gpos.damagedLookups, layout);
    // GPOS kerning is used whenever it is present. Only without it are pairs taken from the legacy
    // kern table, and the report records that.
    if (HasGposKerning(gpos))
    {
        CompileKerning(gpos, unitsPerEm, lists, layout);
    }
    else
    {
        CompileLegacyKerning(font, lists);
        report->legacyKerning = true;
    }
    GlyphGeometry geometry;
    // geometry is local, so the callbacks' reference to font never outlives this call.
    geometry.box = [&font](uint16_t glyph, float box[4]) { return font.GlyphBox(glyph, box); };
    geometry.pointX = [&font](uint16_t glyph, uint32_t point, float* x) { return font.GlyphPointX(glyph, point, x); };
    CompileAnchors(gpos, gdef, unitsPerEm, geometry, lists, layout);
    CompileCarets(gdef, unitsPerEm, geometry, lists, layout);
    // Every GPOS feature tag that no compile step carried is listed once as uncarried; tags
    // already on either list are left alone.
    for (uint32_t tag : gpos.layout.featureTags)
    {
        const bool carried = std::find(layout->carriedFeatures.begin(), layout->carriedFeatures.end(), tag) !=
                             layout->carriedFeatures.end();
        const bool listed = std::find(layout->uncarriedFeatures.begin(), layout->uncarriedFeatures.end(), tag) !=
                            layout->uncarriedFeatures.end();
        if (!carried && !listed)
            layout->uncarriedFeatures.push_back(tag);
    }

    *colr = ReadColr(tables.colr.Span(), tables.cpal.Span(), glyphCount);
    // A damaged COLR or CPAL empties the colour data, so no layers are compiled and no colour
    // glyph later gets layer outlines.
    if (tables.colr.damaged || tables.cpal.damaged)
        *colr = ColrData();
    ReportDamage(tables.colr, {}, layout);
    ReportDamage(tables.cpal, {}, layout);
    CompileColorLayers(*colr, lists, layout);
}

// The glyphs a subset keeps: glyph 0, the glyphs of its code points and every glyph their
// lists reach. newIndex gets each kept glyph's number in the compiled font (-1: dropped).
int32_t SelectSubset(const std::vector<uint32_t>& subset, const std::vector<std::pair<uint32_t, int32_t>>& characterMap,
                     const GlyphLayoutLists& lists, int32_t extraGlyph, std::vector<int32_t>* newIndex)
{
    // The lists' glyph count includes the added space when there is one, so extraGlyph is in
    // range.
    const size_t glyphCount = lists.GlyphCount();
    std::vector<bool> kept(glyphCount, false);
    // Glyph 0 is always kept.
    std::vector<int32_t> pending = {0};
    if (extraGlyph >= 0)
        pending.push_back(extraGlyph);
    std::vector<uint32_t> codes = subset;
    std::sort(codes.begin(), codes.end());
    for (const auto& [code, glyph] : characterMap)
    {
        if (std::binary_search(codes.begin(), codes.end(), code))
            pending.push_back(glyph);
    }
    // Depth-first closure: each glyph is marked once, so cycles in the lists end, and numbers
    // outside the glyph range are ignored.
    while (!pending.empty())
    {
        const int32_t glyph = pending.back();
        pending.pop_back();
        if (glyph < 0 || size_t(glyph) >= glyphCount || kept[size_t(glyph)])
            continue;
        kept[size_t(glyph)] = true;
        for (int32_t reached : lists.ReachedGlyphs(glyph))
            pending.push_back(reached);
    }
    // New numbers follow source order among kept glyphs: keeping 0, 5 and 9 gives 0→0, 5→1, 9→2
    // and a count of 3.
    newIndex->assign(glyphCount, -1);
    int32_t count = 0;
    for (size_t g = 0; g < glyphCount; ++g)
    {
        if (kept[g])
            (*newIndex)[g] = count++;
    }
    return count;
}

// A colour glyph whose own outline is empty draws, without its colour layers, the curves of
// those layers one after the other (bottom first), so that it keeps its silhouette. Layers are
// taken while the sum stays within one glyph's curve limit; a glyph cut short is reported.
void AppendLayerOutlines(const FreeTypeFont& font, const ColrData& colr, uint32_t g,
                         std::vector<QuadraticBezier2>* outline, FontConvertReport* report)
{
    // The glyph is looked up by its 16-bit number but used only when g fits in 16 bits, so a
    // wrapped number never picks another glyph's layers.
    const auto found = colr.glyphs.find(uint16_t(g));
    if (g > 0xFFFF || found == colr.glyphs.end())
        return;
    // Reused for each layer; GlyphOutline clears it before every load.
    std::vector<QuadraticBezier2> layerOutline;
    for (const ColorLayer& layer : found->second)
    {
        // A layer that cannot be loaded is reported where the layer glyph itself is compiled.
        if (!font.GlyphOutline(layer.glyph, &layerOutline, nullptr))
            continue;
        // Stopping here keeps the layers already appended; later layers are not tried, even
        // smaller ones.
        if (outline->size() + layerOutline.size() > size_t(kMaxWorkspaceCurves))
        {
            report->layout.Drop("colour glyph outlines cut to the curve limit");
            return;
        }
        outline->insert(outline->end(), layerOutline.begin(), layerOutline.end());
    }
}

// Compiles the outline of source glyph g into record; false only when the textures are full.
[[nodiscard]] bool CompileOutline(const FreeTypeFont& font, const FontConvertSettings& settings, const ColrData& colr,
                                  OutlineCompiler& compiler, uint32_t g, GlyphRecord* record,
                                  std::vector<uint32_t>* curveRuns, FontConvertReport* report)
{
    std::vector<QuadraticBezier2> outline;
    int32_t cubics = 0;
    // On failure nothing is written to record, which stays all zero from the caller's memset,
    // advance included.
    if (!font.GlyphOutline(g, &outline, &record->advance, &cubics))
    {
        Warn(report, "glyph " + std::to_string(g) + ": no outline could be loaded; it draws nothing");
        ++report->blankedGlyphs;
        return true;
    }
    record->alternateAdvance[0] = record->advance;
    report->cubicSegments += cubics;
    // Only an empty own outline takes the layers' curves. A glyph that is still empty keeps its
    // advance and gets no curves.
    if (outline.empty())
        AppendLayerOutlines(font, colr, g, &outline, report);
    if (outline.empty())
        return true;
    // A band count that makes a list offset pass 0xFFFF is retried with fewer bands.
    LayerRecord layer;
    bool compiled = false;
    bool full = false;
    // bandLimit halves from the clamped setting, so a setting of 20 tries 20, 10, 5, 2 and 1. A
    // full texture stops the loop at once and is returned as false, which ends the whole
    // conversion.
    for (int32_t bandLimit = std::clamp(settings.maxBandCount, 1, kMaxBandsPerAxis); !compiled && !full && bandLimit >= 1;
         bandLimit /= 2)
        compiled = compiler.Compile(outline, settings.polygonVertexCount, bandLimit, &layer, &full);
    if (full)
        return false;
    if (!compiled)
    {
        Warn(report, "glyph " + std::to_string(g) + ": its " + std::to_string(outline.size()) +
                         " curves cannot be compiled; it draws nothing");
        ++report->blankedGlyphs;
        return true;
    }
    // Curve texels are in em units themselves: the curve origin is (0, 0), so the layer's
    // box, band scales and polygon serve the glyph record unchanged.
    std::memcpy(record->box, layer.box, sizeof record->box);
    std::memcpy(record->bandLocation, layer.bandLocation, sizeof record->bandLocation);
    std::memcpy(record->bandCount, layer.bandCount, sizeof record->bandCount);
    std::memcpy(record->bandScale, layer.bandScale, sizeof record->bandScale);
    record->curveCount = uint16_t(outline.size());
    record->polygonCode = layer.polygonCode;
    std::memcpy(record->polygonVertices, layer.polygonVertices, sizeof record->polygonVertices);
    // Taken before the runs are appended, so it points at this glyph's first run.
    record->firstCurveRun = uint32_t(curveRuns->size());
    compiler.AppendCurveRuns(int32_t(outline.size()), curveRuns);
    ++report->outlineGlyphs;
    report->curveCount += int64_t(outline.size());
    return true;
}

} // namespace

bool ConvertFont(const char* path, const FontConvertSettings& settings, std::vector<uint8_t>* file,
                 FontConvertReport* report, std::string* error)
{
    *report = FontConvertReport();
    FreeTypeFont font;
    if (!font.Open(path, settings.faceIndex))
    {
        *error = std::string("cannot read ") + path + " (face " + std::to_string(settings.faceIndex) +
                 ") as a scalable TrueType or OpenType font";
        return false;
    }
    // The raw face is used here only to read the character map.
    FT_Face face = static_cast<FT_Face>(font.Handle());
    const int32_t sourceGlyphs = font.GlyphCount();
    report->sourceGlyphs = sourceGlyphs;
    std::vector<std::pair<uint32_t, int32_t>> characterMap = ReadCharacterMap(face, sourceGlyphs);

    // An added space glyph takes the number after the font's last glyph.
    const bool addSpace = settings.addSpace && MappedGlyph(characterMap, kSpace) == 0;
    const int32_t glyphCount = sourceGlyphs + (addSpace ? 1 : 0);
    // The lists have room for the added space at number sourceGlyphs.
    GlyphLayoutLists lists{size_t(glyphCount)};
    ColrData colr;
    // Layout is compiled before the space joins the character map, so the substitution compile
    // never sees that pair.
    CompileLayout(font, &characterMap, &lists, &colr, report);
    // In em units: half an em, unless U+2003's glyph loads with a positive advance.
    float spaceAdvance = 0.5f;
    if (addSpace)
    {
        const int32_t em = MappedGlyph(characterMap, kEmSpace);
        std::vector<QuadraticBezier2> unused;
        float advance = 0.0f;
        if (em > 0 && font.GlyphOutline(uint32_t(em), &unused, &advance) && advance > 0.0f)
            spaceAdvance = advance;
        characterMap.emplace_back(kSpace, sourceGlyphs);
        // Sorting puts the new pair back in code order with the rest.
        std::sort(characterMap.begin(), characterMap.end());
        report->addedSpace = true;
    }

    // The glyphs kept and their numbers in the compiled font.
    std::vector<int32_t> newIndex;
    int32_t keptCount = glyphCount;
    if (!settings.subset.empty())
    {
        keptCount = SelectSubset(settings.subset, characterMap, lists, addSpace ? sourceGlyphs : -1, &newIndex);
        std::vector<std::pair<uint32_t, int32_t>> kept;
        std::vector<uint32_t> codes = settings.subset;
        std::sort(codes.begin(), codes.end());
        for (const auto& [code, glyph] : characterMap)
        {
            // The test > 0 drops codes whose glyph was dropped (-1) and codes that map to glyph 0,
            // so no entry names glyph 0.
            if (std::binary_search(codes.begin(), codes.end(), code) && newIndex[size_t(glyph)] > 0)
                kept.emplace_back(code, newIndex[size_t(glyph)]);
        }
        characterMap = std::move(kept);
        lists.Renumber(newIndex, keptCount);
    }
    else
    {
        // Without a subset every glyph keeps its own number.
        newIndex.resize(size_t(glyphCount));
        for (int32_t g = 0; g < glyphCount; ++g)
            newIndex[size_t(g)] = g;
    }

    // Only source glyphs are walked, so the added space's slot stays -1.
    report->sourceGlyphOf.assign(size_t(keptCount), -1);
    for (int32_t g = 0; g < sourceGlyphs; ++g)
    {
        if (newIndex[size_t(g)] >= 0)
            report->sourceGlyphOf[size_t(newIndex[size_t(g)])] = g;
    }

    OutlineCompiler compiler(settings.polygonEdgeFactor);
    FontFileContent content;
    content.glyphs.resize(size_t(keptCount));
    // Records start all zero. Glyphs that draw nothing keep zero in every field that
    // CompileOutline did not set.
    std::memset(content.glyphs.data(), 0, content.glyphs.size() * sizeof(GlyphRecord));
    for (int32_t g = 0; g < glyphCount; ++g)
    {
        const int32_t at = newIndex[size_t(g)];
        if (at < 0)
            continue;
        GlyphRecord& record = content.glyphs[size_t(at)];
        // g equals sourceGlyphs only for the added space, because glyphCount exceeds sourceGlyphs
        // only then.
        if (g == sourceGlyphs)
        {
            record.advance = spaceAdvance; // the added space: no outline
            record.alternateAdvance[0] = spaceAdvance;
            continue;
        }
        // False means the textures are full; the partly filled content is abandoned.
        if (!CompileOutline(font, settings, colr, compiler, uint32_t(g), &record, &content.curveRuns, report))
        {
            *error = "the compiled curves or bands outgrow the largest texture";
            return false;
        }
    }
    // Metric chunks are compiled after the glyphs with the same compiler, so their curves share
    // the textures, which are finished only below.
    if (!AddMetricChunks(font, compiler, &content.chunks, report))
    {
        *error = "the underline or strike-through line cannot be compiled";
        return false;
    }
    lists.WriteTo(&content, &report->layout);
    content.characterMap = std::move(characterMap);
    content.curveTexels = compiler.curves.Finish();
    content.bandTexels = compiler.bands.Finish();
    content.compressTexels = settings.compressTexels;
    report->glyphCount = keptCount;
    report->mappedCodes = int32_t(content.characterMap.size());
    // The report's pair count is the one the layout lists counted.
    report->kernPairs = report->layout.kernPairs;
    *file = WriteFontFile(content);
    return true;
}

} // namespace Vorn
