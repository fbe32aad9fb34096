/*
 * Builds the metric chunks of a converted font from the FreeType face, each scaled into em units
 * by 1 / units_per_EM. Cap height comes from OS/2 or from the top of the 'H' outline. Superscript
 * and subscript transforms come from OS/2. Underline and strike-through become compiled
 * one-rectangle outlines. A missing metric only adds a warning line and skips its chunk. Only a
 * failed decoration compile returns false, and chunks already pushed before it remain in the list.
 */
#include "tools/fonts/MetricChunks.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

namespace Vorn
{
namespace
{

// Each warning ends with a newline, so report->warnings collects one warning per line.
void Warn(FontConvertReport* report, const char* line)
{
    report->warnings += line;
    report->warnings += '\n';
}

// A solid line from x 0 to 1 and em y position to position + thickness, one band each way, as
// decoration vertices sample it (banding (1, 1, 0, 0), texture coordinates (0 to 1, em y)).
[[nodiscard]] bool AddDecoration(OutlineCompiler& compiler, uint32_t tag, float thickness, float position,
                                 std::vector<FontChunk>* chunks, FontConvertReport* report)
{
    const float top = position + thickness;
    const Point2 corners[4] = {{0.0f, position}, {1.0f, position}, {1.0f, top}, {0.0f, top}};
    std::vector<QuadraticBezier2> line;
    for (int k = 0; k < 4; ++k)
        line.push_back({corners[k], corners[(k + 1) % 4], corners[(k + 1) % 4]});
    LayerRecord record;
    bool full = false;
    // On failure neither the chunk nor its tag is added.
    if (!compiler.Compile(line, 0, 1, &record, &full))
        return false;
    DecorationMetrics metrics = {thickness, position, {record.bandLocation[0], record.bandLocation[1]}};
    chunks->push_back(MakeFontChunk(tag, metrics));
    report->chunkTags.push_back(tag);
    return true;
}

} // namespace

bool AddMetricChunks(const FreeTypeFont& font, OutlineCompiler& compiler, std::vector<FontChunk>* chunks,
                     FontConvertReport* report)
{
    FT_Face face = static_cast<FT_Face>(font.Handle());
    // For example, with units_per_EM 2048, an sCapHeight of 1434 becomes about 0.700.
    const float scale = 1.0f / float(face->units_per_EM);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType reports a font without an OS/2 table through a version of 0xFFFF.
    const bool hasOs2 = os2 && os2->version != 0xFFFF;

    // Cap height: the OS/2 value from version 2 on, else the top of the 'H'.
    float capHeight = 0.0f;
    // sCapHeight exists only from OS/2 version 2 on; a value of zero or less also falls back to
    // the outline.
    if (hasOs2 && os2->version >= 2 && os2->sCapHeight > 0)
    {
        capHeight = float(os2->sCapHeight) * scale;
    }
    else
    {
        // Off-curve control points count as well; with no 'H' the height stays 0, and the warning
        // below is given.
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

    // Both vertical sizes must be positive; otherwise neither chunk is written.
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
        // With 1000 units, a position of -150 and a thickness of 100 give a line from -0.2 to
        // -0.1.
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
        // With 1000 units, a position of 300 and a size of 50 give a lower edge at 0.25.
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

} // namespace Vorn
