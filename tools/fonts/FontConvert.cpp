#include "tools/fonts/FontConvert.h"

#include "renderer/compile/GlyphCompile.h"
#include "tools/fonts/FontFileWriter.h"
#include "tools/fonts/FreeTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <memory>

namespace Vorn
{
namespace
{

constexpr int32_t kTextureWidth = 4096;
constexpr int32_t kMaxCurveRows = 8192;
constexpr int32_t kMaxBandRows = 65536;
constexpr uint32_t kMaxKernPairsPerGlyph = 4095; // a count << 20 list

// A texture that grows by whole rows as the compile fills it; its TextureBuffer points into
// storage and carries the write cursor.
struct GrowingTexture
{
    TextureBuffer buffer;
    std::vector<uint8_t> storage;
    int32_t texelBytes;
    int32_t maxRows;

    GrowingTexture(uint32_t format, int32_t bytesPerTexel, int32_t rowLimit)
        : buffer{nullptr, format, kTextureWidth, 0, 0, 0}, texelBytes(bytesPerTexel), maxRows(rowLimit)
    {
    }

    // Makes at least rows rows from the cursor's row on exist; false when that passes the limit.
    [[nodiscard]] bool Reserve(int32_t rows)
    {
        const int64_t needed = int64_t(buffer.row) + rows;
        if (needed <= buffer.height)
            return true;
        if (needed > maxRows)
            return false;
        const int32_t height = int32_t(std::min<int64_t>(std::max<int64_t>(needed, int64_t(buffer.height) * 2), maxRows));
        storage.resize(size_t(height) * kTextureWidth * size_t(texelBytes), 0);
        buffer.texels = storage.data();
        buffer.height = height;
        return true;
    }

    // The rows written so far (at least one).
    FontTexels Finish() const
    {
        FontTexels texels;
        texels.format = buffer.format;
        texels.width = kTextureWidth;
        texels.height = uint32_t(std::max(buffer.row + (buffer.x > 0 ? 1 : 0), 1));
        texels.bytes.assign(storage.begin(), storage.begin() + ptrdiff_t(texels.height) * kTextureWidth * texelBytes);
        texels.bytes.resize(size_t(texels.height) * kTextureWidth * size_t(texelBytes), 0);
        return texels;
    }
};

// Both textures of the font and the compile workspace.
struct Compiler
{
    GrowingTexture curves{kTexelFormatHalf, 8, kMaxCurveRows};
    GrowingTexture bands{kTexelFormatBand, 4, kMaxBandRows};
    std::unique_ptr<CurveWorkspace> workspace = std::make_unique<CurveWorkspace>();
    const FontConvertSettings& settings;

    explicit Compiler(const FontConvertSettings& s) : settings(s) {}

    // Compiles one curve list at the cursors. Rows enough for the worst case of its texels are
    // made first (every curve in every band, each list starting a new row), so that a false from
    // CompileGlyph means the outline itself cannot be compiled with that band count. With
    // textures at their limit, *full is set.
    [[nodiscard]] bool Compile(const std::vector<QuadraticBezier2>& outline, int32_t polygonVertexCount,
        int32_t maxBandCount, LayerRecord* record, bool* full)
    {
        const int64_t n = int64_t(outline.size());
        const int64_t lists = 2 * int64_t(kMaxBandsPerAxis);
        const int64_t curveRows = 2 * n / (kTextureWidth - 2) + 2;
        const int64_t bandRows = (lists * n + lists + 3 + (lists + 1) * std::min<int64_t>(n, kTextureWidth)) / kTextureWidth + 2;
        if (!curves.Reserve(int32_t(std::min<int64_t>(curveRows, kMaxCurveRows))) ||
            !bands.Reserve(int32_t(std::min<int64_t>(bandRows, kMaxBandRows))))
        {
            *full = true;
            return false;
        }
        return CompileGlyph(int32_t(n), outline.data(), &curves.buffer, &bands.buffer, record, polygonVertexCount,
            settings.polygonEdgeFactor, maxBandCount, workspace.get());
    }
};

// The curve runs of the curves just compiled, from their texel locations: a run continues while
// each curve starts on the texel after the previous one's (sharing its end point) in the same
// row, up to kMaxCurveRunCount curves.
void AppendCurveRuns(const CurveWorkspace& workspace, int32_t count, std::vector<uint32_t>* runs)
{
    int32_t start = 0;
    for (int32_t i = 1; i <= count; ++i)
    {
        const uint16_t* at = workspace.curveLocations[i - 1];
        const bool continues = i < count && i - start < int32_t(kMaxCurveRunCount) &&
            workspace.curveLocations[i][1] == at[1] && workspace.curveLocations[i][0] == at[0] + 1;
        if (continues)
            continue;
        const uint16_t* first = workspace.curveLocations[start];
        runs->push_back(MakeCurveRun(first[0], first[1], uint32_t(i - start)));
        start = i;
    }
}

void Warn(FontConvertReport* report, const std::string& line)
{
    report->warnings += line;
    report->warnings += '\n';
}

// The left and right glyphs of every pair in the horizontal format 0 subtables of the font's
// 'kern' table (the table that FT_Get_Kerning reads).
std::vector<std::pair<uint32_t, uint32_t>> ReadKernPairGlyphs(FT_Face face)
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, nullptr, &length) != 0 || length < 4)
        return pairs;
    std::vector<uint8_t> table(length);
    if (FT_Load_Sfnt_Table(face, TTAG_kern, 0, table.data(), &length) != 0)
        return pairs;
    auto u16 = [&](size_t at) { return at + 2 <= table.size() ? uint32_t(table[at] << 8 | table[at + 1]) : 0u; };
    if (u16(0) != 0)
        return pairs; // only the version 0 layout that FreeType reads
    const uint32_t subtables = u16(2);
    size_t at = 4;
    for (uint32_t s = 0; s < subtables && at + 14 <= table.size(); ++s)
    {
        const uint32_t subtableLength = u16(at + 2);
        const uint32_t coverage = u16(at + 4);
        const bool horizontalFormat0 = (coverage >> 8) == 0 && (coverage & 0x7) == 0x1;
        const uint32_t pairCount = u16(at + 6);
        const size_t first = at + 14;
        if (horizontalFormat0)
        {
            // The pairs end at the table's end at the latest (a long subtable's 16-bit length
            // may have wrapped, so the pair count decides).
            const size_t available = (table.size() - first) / 6;
            for (size_t p = 0; p < std::min<size_t>(pairCount, available); ++p)
                pairs.emplace_back(u16(first + 6 * p), u16(first + 6 * p + 2));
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

// Kern pairs grouped by the glyph that owns them (the right glyph), values from FreeType in em
// units; pairs of value 0 are left out.
void AddKerning(FT_Face face, std::vector<GlyphRecord>* glyphs, std::vector<KernPair>* table, FontConvertReport* report)
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs = ReadKernPairGlyphs(face);
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const double scale = 1.0 / face->units_per_EM;
    size_t i = 0;
    while (i < pairs.size())
    {
        const uint32_t right = pairs[i].second;
        std::vector<KernPair> list;
        for (; i < pairs.size() && pairs[i].second == right; ++i)
        {
            const uint32_t left = pairs[i].first;
            FT_Vector kerning = {0, 0};
            if (left >= glyphs->size() || right >= glyphs->size() ||
                FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &kerning) != 0 || kerning.x == 0)
                continue;
            const bool repeated = std::any_of(list.begin(), list.end(),
                [left](const KernPair& pair) { return pair.previousGlyph == int32_t(left); });
            if (!repeated)
                list.push_back(KernPair{int32_t(left), float(double(kerning.x) * scale)});
        }
        if (list.empty())
            continue;
        if (list.size() > kMaxKernPairsPerGlyph)
        {
            report->droppedKernPairs += int32_t(list.size() - kMaxKernPairsPerGlyph);
            list.resize(kMaxKernPairsPerGlyph);
        }
        (*glyphs)[right].kernList = MakeList20(uint32_t(list.size()), uint32_t(table->size()));
        table->insert(table->end(), list.begin(), list.end());
        report->kernPairs += int32_t(list.size());
    }
}

// A solid line from x 0 to 1 and em y position to position + thickness, one band each way, as
// decoration vertices sample it (banding (1, 1, 0, 0), texture coordinates (0 to 1, em y)).
[[nodiscard]] bool AddDecoration(Compiler& compiler, uint32_t tag, float thickness, float position,
    std::vector<FontChunk>* chunks, FontConvertReport* report)
{
    const float top = position + thickness;
    const Point2 corners[4] = {{0.0f, position}, {1.0f, position}, {1.0f, top}, {0.0f, top}};
    std::vector<QuadraticBezier2> line;
    for (int k = 0; k < 4; ++k)
        line.push_back({corners[k], corners[(k + 1) % 4], corners[(k + 1) % 4]});
    LayerRecord record;
    bool full = false;
    if (!compiler.Compile(line, 0, 1, &record, &full))
        return false;
    DecorationMetrics metrics = {thickness, position, {record.bandLocation[0], record.bandLocation[1]}};
    chunks->push_back(MakeFontChunk(tag, metrics));
    report->chunkTags.push_back(tag);
    return true;
}

// The metric chunks: cap height ('HITE'), superscript and subscript ('SUPS', 'SUBS') and the
// solid lines of underline and strike-through ('UNDR', 'STRK').
[[nodiscard]] bool AddMetricChunks(const FreeTypeFont& font, Compiler& compiler, std::vector<FontChunk>* chunks,
    FontConvertReport* report)
{
    FT_Face face = static_cast<FT_Face>(font.Handle());
    const float scale = 1.0f / float(face->units_per_EM);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const bool hasOs2 = os2 && os2->version != 0xFFFF;

    // Cap height: the OS/2 value from version 2 on, else the top of the 'H'.
    float capHeight = 0.0f;
    if (hasOs2 && os2->version >= 2 && os2->sCapHeight > 0)
    {
        capHeight = float(os2->sCapHeight) * scale;
    }
    else
    {
        for (const QuadraticBezier2& curve : font.Outline('H'))
            capHeight = std::max({capHeight, curve.p0.y, curve.p1.y, curve.p2.y});
    }
    if (capHeight > 0.0f)
    {
        chunks->push_back(MakeFontChunk(kChunkCapHeight, capHeight));
        report->chunkTags.push_back(kChunkCapHeight);
    }
    else
    {
        Warn(report, "no cap height: the font has neither an OS/2 cap height nor an 'H'");
    }

    if (hasOs2 && os2->ySuperscriptYSize > 0 && os2->ySubscriptYSize > 0)
    {
        // OS/2 measures the subscript offset downwards; em space has y up.
        const ScriptTransform superscript = {
            {float(os2->ySuperscriptXSize) * scale, float(os2->ySuperscriptYSize) * scale},
            {float(os2->ySuperscriptXOffset) * scale, float(os2->ySuperscriptYOffset) * scale}};
        const ScriptTransform subscript = {
            {float(os2->ySubscriptXSize) * scale, float(os2->ySubscriptYSize) * scale},
            {float(os2->ySubscriptXOffset) * scale, -float(os2->ySubscriptYOffset) * scale}};
        chunks->push_back(MakeFontChunk(kChunkSuperscript, superscript));
        chunks->push_back(MakeFontChunk(kChunkSubscript, subscript));
        report->chunkTags.push_back(kChunkSuperscript);
        report->chunkTags.push_back(kChunkSubscript);
    }
    else
    {
        Warn(report, "no superscript or subscript metrics: the font has no OS/2 table");
    }

    // FreeType gives the centre of the underline stem; the chunk holds its lower edge.
    if (face->underline_thickness > 0)
    {
        const float thickness = float(face->underline_thickness) * scale;
        const float position = float(face->underline_position) * scale - 0.5f * thickness;
        if (!AddDecoration(compiler, kChunkUnderline, thickness, position, chunks, report))
            return false;
    }
    else
    {
        Warn(report, "no underline: the font gives no underline thickness");
    }
    // OS/2 gives the top of the strike-through stroke.
    if (hasOs2 && os2->yStrikeoutSize > 0)
    {
        const float thickness = float(os2->yStrikeoutSize) * scale;
        const float position = float(os2->yStrikeoutPosition) * scale - thickness;
        if (!AddDecoration(compiler, kChunkStrikethrough, thickness, position, chunks, report))
            return false;
    }
    else
    {
        Warn(report, "no strike-through: the font has no OS/2 strike-out metrics");
    }
    return true;
}

void AddCharacterMap(FT_Face face, int32_t glyphCount, FontFileContent* content)
{
    FT_UInt glyph = 0;
    FT_ULong code = FT_Get_First_Char(face, &glyph);
    while (glyph != 0)
    {
        if (code <= 0x10FFFF && int32_t(glyph) < glyphCount)
            content->characterMap.emplace_back(uint32_t(code), int32_t(glyph));
        code = FT_Get_Next_Char(face, code, &glyph);
    }
}

} // namespace

bool ConvertFont(const char* path, const FontConvertSettings& settings, std::vector<uint8_t>* file,
    FontConvertReport* report, std::string* error)
{
    *report = FontConvertReport();
    FreeTypeFont font;
    if (!font.Open(path))
    {
        *error = std::string("cannot read ") + path + " as a scalable TrueType or OpenType font";
        return false;
    }
    Compiler compiler(settings);
    FontFileContent content;
    const int32_t glyphCount = font.GlyphCount();
    content.glyphs.resize(size_t(glyphCount));
    std::vector<QuadraticBezier2> outline;
    for (int32_t g = 0; g < glyphCount; ++g)
    {
        GlyphRecord& record = content.glyphs[size_t(g)];
        std::memset(&record, 0, sizeof record);
        int32_t cubics = 0;
        if (!font.GlyphOutline(uint32_t(g), &outline, &record.advance, &cubics))
        {
            Warn(report, "glyph " + std::to_string(g) + ": no outline could be loaded; it draws nothing");
            ++report->blankedGlyphs;
            continue;
        }
        report->cubicSegments += cubics;
        if (outline.empty())
            continue;
        // A band count that makes a list offset pass 0xFFFF is retried with fewer bands.
        LayerRecord layer;
        bool compiled = false;
        bool full = false;
        for (int32_t bandLimit = std::clamp(settings.maxBandCount, 1, kMaxBandsPerAxis); !compiled && !full && bandLimit >= 1; bandLimit /= 2)
            compiled = compiler.Compile(outline, settings.polygonVertexCount, bandLimit, &layer, &full);
        if (full)
        {
            *error = "the compiled curves or bands outgrow the largest texture";
            return false;
        }
        if (!compiled)
        {
            Warn(report, "glyph " + std::to_string(g) + ": its " + std::to_string(outline.size()) +
                " curves cannot be compiled; it draws nothing");
            ++report->blankedGlyphs;
            continue;
        }
        // Curve texels are in em units themselves: the curve origin is (0, 0), so the layer's
        // box, band scales and polygon serve the glyph record unchanged.
        std::memcpy(record.box, layer.box, sizeof record.box);
        std::memcpy(record.bandLocation, layer.bandLocation, sizeof record.bandLocation);
        std::memcpy(record.bandCount, layer.bandCount, sizeof record.bandCount);
        std::memcpy(record.bandScale, layer.bandScale, sizeof record.bandScale);
        record.curveCount = uint16_t(outline.size());
        record.polygonCode = layer.polygonCode;
        std::memcpy(record.polygonVertices, layer.polygonVertices, sizeof record.polygonVertices);
        record.firstCurveRun = uint32_t(content.curveRuns.size());
        AppendCurveRuns(*compiler.workspace, int32_t(outline.size()), &content.curveRuns);
        ++report->outlineGlyphs;
        report->curveCount += int64_t(outline.size());
    }
    if (!AddMetricChunks(font, compiler, &content.chunks, report))
    {
        *error = "the underline or strike-through line cannot be compiled";
        return false;
    }
    FT_Face face = static_cast<FT_Face>(font.Handle());
    AddKerning(face, &content.glyphs, &content.kerning, report);
    AddCharacterMap(face, glyphCount, &content);
    content.curveTexels = compiler.curves.Finish();
    content.bandTexels = compiler.bands.Finish();
    content.compressTexels = settings.compressTexels;
    report->glyphCount = glyphCount;
    report->mappedCodes = int32_t(content.characterMap.size());
    *file = WriteFontFile(content);
    return true;
}

} // namespace Vorn
