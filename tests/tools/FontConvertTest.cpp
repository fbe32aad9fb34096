// The font converter on real fonts: its files pass the validating load and read back through
// the renderer's font readers as the outlines, advances, character map, kerning and metrics
// that FreeType reports for the font.
#include "base/math/Half.h"
#include "renderer/data/DataFileTextures.h"
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "support/TexelReadback.h"
#include "tools/fonts/FontConvert.h"
#include "tools/fonts/FreeTypeFont.h"
#include "tools/ViewerFonts.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_COLOR_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <string>

namespace Vorn
{
namespace
{

// A font to convert: one of the viewer's (slot 0 to 17) or another Debian font.
struct FontCase
{
    const char* name;
    int32_t slot;        // -1: not a viewer font
    const char* path;    // for slot -1
    int32_t minOutlines; // glyphs with outlines the font has at least
};

const FontCase kFonts[] = {
    {"DejaVuSans", -1, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 3000},
    {"FreeSansOtf", -1, "/usr/share/fonts/opentype/freefont/FreeSans.otf", 3000},
    {"Arial", 0, nullptr, 900},
    {"Times", 1, nullptr, 10000},
    {"TimesItalic", 2, nullptr, 3000},
    {"TimesBold", 3, nullptr, 4000},
    {"Consola", 4, nullptr, 3000},
    {"Math", 5, nullptr, 4000},
    {"Emoji", 6, nullptr, 10000},
    {"Minion", 8, nullptr, 1400},
    {"Gill", 9, nullptr, 250},
    {"NotoCjkSubset", 10, nullptr, 100},
    {"Story", 11, nullptr, 2000},
    {"Chalk", 12, nullptr, 200},
    {"Jokerman", 13, nullptr, 60},
    {"Royal", 14, nullptr, 250},
    {"Scratch", 15, nullptr, 90},
    {"Webs", 16, nullptr, 200},
    {"Wildwood", 17, nullptr, 9000},
};

void PrintTo(const FontCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string SourcePath(const FontCase& c)
{
    return c.slot >= 0 ? Testing::GetViewerFont(c.slot).path : std::string(c.path);
}

FontConvertSettings SourceSettings(const FontCase& c)
{
    return c.slot >= 0 ? Testing::GetViewerFont(c.slot).settings : FontConvertSettings();
}

float StoredHalf(float value)
{
    Half half;
    FloatToHalf(half, value);
    return HalfToFloat(half);
}

using Testing::ConvertedFont;

// FreeType's exact bounding box of the contours that draw something: a contour whose points
// all coincide (a lone point some fonts keep for positioning) has no curves and is left out.
bool DrawnBounds(const FT_Outline& outline, FT_BBox* box)
{
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c)
    {
        const int last = outline.contours[c];
        bool lone = true;
        for (int i = first; i <= last; ++i)
            lone = lone && outline.points[i].x == outline.points[first].x && outline.points[i].y == outline.points[first].y;
        if (!lone)
        {
            points.insert(points.end(), outline.points + first, outline.points + last + 1);
            tags.insert(tags.end(), outline.tags + first, outline.tags + last + 1);
            ends.push_back(short(points.size() - 1));
        }
        first = last + 1;
    }
    FT_Outline drawn = {};
    drawn.n_points = short(points.size());
    drawn.n_contours = short(ends.size());
    drawn.points = points.data();
    drawn.tags = tags.data();
    drawn.contours = ends.data();
    return FT_Outline_Get_BBox(&drawn, box) == 0;
}

// Every glyph's curves read back by ExtractGlyphCurves are the curves FreeType gives for its
// source glyph, rounded to half floats; its box lies within FreeType's exact bounding box of the
// font's own outline (to a font unit, plus the cubic conversion's tolerance), and its advance
// is FreeType's. The added space glyph has no curves.
void CheckGlyphCurves(const FontCase& c, const ConvertedFont& converted, const FreeTypeFont& source)
{
    FT_Face face = static_cast<FT_Face>(source.Handle());
    EXPECT_EQ(converted.font->glyphRecordCount, converted.report.glyphCount);
    EXPECT_EQ(converted.report.sourceGlyphs, source.GlyphCount());
    FT_ULong cffLength = 0;
    const bool cubic = FT_Load_Sfnt_Table(face, 'CFF ', 0, nullptr, &cffLength) == 0;
    EXPECT_EQ(converted.report.cubicSegments > 0, cubic);
    EXPECT_EQ(converted.report.blankedGlyphs, 0) << converted.report.warnings;

    const double unit = 1.0 / source.UnitsPerEm();
    int32_t badCurves = 0, badBoxes = 0, badAdvances = 0, firstBad = -1;
    int32_t outlines = 0;
    std::vector<QuadraticBezier2> curves;
    std::vector<float> extracted;
    for (int32_t g = 0; g < converted.font->glyphRecordCount; ++g)
    {
        const GlyphRecord* record = GetGlyphRecord(converted.font, g);
        const int32_t s = converted.SourceGlyph(g);
        if (s < 0)
        {
            EXPECT_EQ(GetGlyphCurveCount(converted.font, g), 0u) << "the added space";
            EXPECT_GT(record->advance, 0.0f);
            continue;
        }
        float advance = 0.0f;
        ASSERT_TRUE(source.GlyphOutline(uint32_t(s), &curves, &advance)) << s;
        badAdvances += record->advance != advance;
        // A colour glyph without an outline of its own gets its layers' (FontColorLayersTest).
        FT_LayerIterator layers = {};
        FT_UInt layerGlyph = 0, colorIndex = 0;
        if (curves.empty() && FT_Get_Color_Glyph_Layer(face, FT_UInt(s), &layerGlyph, &colorIndex, &layers))
            continue;
        ASSERT_EQ(GetGlyphCurveCount(converted.font, g), curves.size()) << g;
        if (curves.empty())
        {
            EXPECT_EQ(record->bandCount[0], 0) << g;
            continue;
        }
        ++outlines;
        extracted.assign(6 * curves.size(), -1.0f);
        ASSERT_EQ(ExtractGlyphCurves(converted.font, g, converted.header, converted.curveTexels.data(), extracted.data()),
            curves.size());
        bool same = true;
        for (size_t i = 0; i < curves.size(); ++i)
        {
            const Point2 points[3] = {curves[i].p0, curves[i].p1, curves[i].p2};
            for (int p = 0; p < 3; ++p)
                same = same && extracted[6 * i + 2 * p] == StoredHalf(points[p].x) &&
                    extracted[6 * i + 2 * p + 1] == StoredHalf(points[p].y);
        }
        // The record's box holds FreeType's exact bounds of the outline it loaded (in font
        // units) and lies within the outline's control box: quadratic pieces of a cubic may
        // put control points beyond the curve, never beyond the cubic's control points by more
        // than the conversion's tolerance.
        FT_BBox exact, control;
        ASSERT_TRUE(DrawnBounds(face->glyph->outline, &exact)) << g;
        FT_Outline_Get_CBox(&face->glyph->outline, &control);
        const double extent = std::max(exact.xMax - exact.xMin, exact.yMax - exact.yMin) * unit;
        const double tolerance = 1.0 * unit + (cubic ? kCubicTolerance * extent : 0.0) + 1e-6;
        const double expected[4] = {exact.xMin * unit, exact.yMin * unit, exact.xMax * unit, exact.yMax * unit};
        const double outer[4] = {control.xMin * unit, control.yMin * unit, control.xMax * unit, control.yMax * unit};
        bool box = true;
        for (int k = 0; k < 2; ++k)
            box = box && record->box[k] <= expected[k] + tolerance && record->box[k] >= outer[k] - tolerance;
        for (int k = 2; k < 4; ++k)
            box = box && record->box[k] >= expected[k] - tolerance && record->box[k] <= outer[k] + tolerance;
        badCurves += !same;
        badBoxes += !box;
        if (!box)
            ADD_FAILURE() << "glyph " << g << " box " << record->box[0] << " " << record->box[1] << " " << record->box[2]
                          << " " << record->box[3] << " FreeType " << expected[0] << " " << expected[1] << " "
                          << expected[2] << " " << expected[3] << " tolerance " << tolerance;
        if ((!same || !box) && firstBad < 0)
            firstBad = g;
    }
    EXPECT_GE(outlines, c.minOutlines);
    EXPECT_EQ(badCurves, 0) << "first bad glyph " << firstBad;
    EXPECT_EQ(badBoxes, 0) << "first bad glyph " << firstBad;
    EXPECT_EQ(badAdvances, 0);
}

// LookupGlyph agrees with FreeType's character map on every code point
// (through the source glyph of a subset's renumbered glyphs; codes a subset leaves out map to
// nothing). An isolated joining form may stand for a character's nominal glyph.
void CheckCharacterMap(const FontCase& c, const ConvertedFont& converted, const FreeTypeFont& source)
{
    std::vector<uint32_t> subset = SourceSettings(c).subset;
    std::sort(subset.begin(), subset.end());
    int32_t mapped = 0, wrong = 0;
    uint32_t firstWrong = 0;
    for (uint32_t code = 0; code <= 0x10FFFF; ++code)
    {
        const bool kept = subset.empty() || std::binary_search(subset.begin(), subset.end(), code);
        const uint32_t expected = kept ? source.GlyphOf(code) : 0;
        const int32_t glyph = LookupGlyph(converted.font, code);
        mapped += glyph != 0;
        bool same = expected == 0 ? glyph == 0 : converted.SourceGlyph(glyph) == int32_t(expected);
        if (!same && code == ' ' && converted.report.addedSpace)
            same = converted.SourceGlyph(glyph) < 0;
        // An isolated form replaces the nominal glyph of a joining letter.
        if (!same && glyph != 0 && (converted.report.layout.carriedFeatures.end() !=
                                       std::find(converted.report.layout.carriedFeatures.begin(),
                                           converted.report.layout.carriedFeatures.end(), uint32_t('isol'))))
            same = true;
        if (!same && wrong++ == 0)
            firstWrong = code;
    }
    EXPECT_EQ(wrong, 0) << "first wrong code " << std::hex << firstWrong;
    EXPECT_EQ(mapped, converted.report.mappedCodes);
    EXPECT_GT(mapped, 50);
}

// LookupKerning gives FreeType's kerning: every non-zero pair of the whole font (found by
// asking FreeType for every pair of glyphs) and zero for every other pair of Latin characters.
void CheckKerning(const ConvertedFont& converted, const FreeTypeFont& source)
{
    // GPOS kerning is checked against HarfBuzz's shaping (FontShapingTest.cpp).
    if (!converted.report.legacyKerning || source.GlyphCount() > 4000)
        return;
    FT_Face face = static_cast<FT_Face>(source.Handle());
    const uint32_t glyphCount = uint32_t(source.GlyphCount());
    auto expected = [&](uint32_t left, uint32_t right) {
        FT_Vector kerning = {0, 0};
        EXPECT_EQ(FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &kerning), 0);
        return float(double(kerning.x) / source.UnitsPerEm());
    };
    auto actual = [&](uint32_t left, uint32_t right) {
        return LookupKerning(converted.font, GetGlyphRecord(converted.font, int32_t(right)), int32_t(left));
    };
    int32_t kerned = 0, wrong = 0;
    for (uint32_t left = 0; left < glyphCount; ++left)
    {
        for (uint32_t right = 0; right < glyphCount; ++right)
        {
            FT_Vector kerning = {0, 0};
            if (FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &kerning) != 0 || kerning.x == 0)
                continue;
            ++kerned;
            wrong += actual(left, right) != expected(left, right);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(kerned, converted.report.kernPairs);
    for (uint32_t left = ' '; left < 0x250; ++left)
    {
        for (uint32_t right = ' '; right < 0x250; ++right)
        {
            const uint32_t l = source.GlyphOf(left);
            const uint32_t r = source.GlyphOf(right);
            if (l != 0 && r != 0)
            {
                EXPECT_EQ(actual(l, r), expected(l, r)) << std::hex << left << " " << right;
            }
        }
    }
}

// The metric chunks hold the font's own metrics in em units with y up, and the decoration
// chunks point at band data of a solid line from x 0 to 1 between the line's lower and upper
// edge, one band each way, as decoration vertices sample it.
void CheckMetricChunks(const ConvertedFont& converted, const FreeTypeFont& source)
{
    FT_Face face = static_cast<FT_Face>(source.Handle());
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const float unit = 1.0f / float(source.UnitsPerEm());
    // A font that lacks a metric gets no chunk for it and a warning; the chunks' contents are
    // checked on the fonts that have them all.
    const bool complete = os2 && os2->version != 0xFFFF && os2->ySuperscriptYSize > 0 && os2->ySubscriptYSize > 0 &&
                          os2->yStrikeoutSize > 0 && face->underline_thickness > 0 &&
                          ((os2->version >= 2 && os2->sCapHeight > 0) || source.GlyphOf('H') != 0);
    if (!complete)
    {
        EXPECT_NE(converted.report.warnings, "");
        EXPECT_EQ(size_t(converted.font->chunkCount), converted.report.chunkTags.size());
        for (uint32_t tag : converted.report.chunkTags)
            EXPECT_NE(FindChunk(converted.font, tag), nullptr);
        return;
    }

    const float* capHeight = static_cast<const float*>(FindChunk(converted.font, kChunkCapHeight));
    ASSERT_NE(capHeight, nullptr);
    if (os2->version >= 2)
    {
        EXPECT_EQ(*capHeight, float(os2->sCapHeight) * unit);
    }
    else
    {
        // The top of the 'H', from FreeType's bounding box.
        std::vector<QuadraticBezier2> curves;
        ASSERT_TRUE(source.GlyphOutline(source.GlyphOf('H'), &curves, nullptr));
        FT_BBox box;
        ASSERT_EQ(FT_Outline_Get_BBox(&face->glyph->outline, &box), 0);
        EXPECT_EQ(*capHeight, float(box.yMax) * unit);
    }

    const auto* superscript = static_cast<const ScriptTransform*>(FindChunk(converted.font, kChunkSuperscript));
    const auto* subscript = static_cast<const ScriptTransform*>(FindChunk(converted.font, kChunkSubscript));
    ASSERT_NE(superscript, nullptr);
    ASSERT_NE(subscript, nullptr);
    EXPECT_EQ(superscript->scale[1], float(os2->ySuperscriptYSize) * unit);
    EXPECT_GT(superscript->offset[1], 0.0f) << "superscripts sit above the baseline";
    EXPECT_LT(subscript->offset[1], 0.0f) << "subscripts sit below the baseline";
    EXPECT_EQ(subscript->offset[1], -float(os2->ySubscriptYOffset) * unit);

    struct Line
    {
        uint32_t tag;
        float thickness;
        float middle; // the line's centre above the baseline
    };
    const Line lines[] = {
        {kChunkUnderline, float(face->underline_thickness) * unit, float(face->underline_position) * unit},
        {kChunkStrikethrough, float(os2->yStrikeoutSize) * unit,
            float(os2->yStrikeoutPosition) * unit - 0.5f * float(os2->yStrikeoutSize) * unit},
    };
    const Testing::BandImage bands = {int32_t(converted.header->bandDescriptor.width),
        reinterpret_cast<const uint16_t(*)[2]>(converted.bandTexels.data())};
    for (const Line& line : lines)
    {
        const auto* metrics = static_cast<const DecorationMetrics*>(FindChunk(converted.font, line.tag));
        ASSERT_NE(metrics, nullptr);
        EXPECT_FLOAT_EQ(metrics->thickness, line.thickness);
        EXPECT_NEAR(metrics->position + 0.5f * metrics->thickness, line.middle, 1e-6f);
        const int32_t location[2] = {metrics->bandLocation[0], metrics->bandLocation[1]};
        // Header 0: the one horizontal band, whose rays cross the two upright edges; header 1:
        // the one vertical band, whose rays cross the two level edges. Together: the rectangle.
        float box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
        for (int32_t band = 0; band < 2; ++band)
        {
            const std::vector<uint32_t> list = Testing::ReadBandList(bands, location, band);
            ASSERT_EQ(list.size(), 2u);
            for (uint32_t at : list)
            {
                const QuadraticBezier2 curve = Testing::ReadCurve(converted.curveTexels.data(), kTexelFormatHalf,
                    int32_t(converted.header->curveDescriptor.width), int32_t(at & 0xFFFF), int32_t(at >> 16));
                const bool upright = curve.p0.x == curve.p2.x;
                EXPECT_EQ(upright, band == 0);
                for (const Point2& p : {curve.p0, curve.p1, curve.p2})
                {
                    box[0] = std::min(box[0], p.x);
                    box[1] = std::min(box[1], p.y);
                    box[2] = std::max(box[2], p.x);
                    box[3] = std::max(box[3], p.y);
                }
            }
        }
        EXPECT_EQ(box[0], 0.0f);
        EXPECT_EQ(box[2], 1.0f);
        EXPECT_EQ(box[1], StoredHalf(metrics->position));
        EXPECT_EQ(box[3], StoredHalf(metrics->position + metrics->thickness));
    }
}

class FontConvert : public ::testing::TestWithParam<FontCase>
{
};

// One conversion per font (a few seconds under the sanitizers) serves every check.
TEST_P(FontConvert, ReadsBackAsFreeTypeReadsTheFont)
{
    const FontCase& c = GetParam();
    ConvertedFont converted;
    ASSERT_NO_FATAL_FAILURE(converted.Load(SourcePath(c), SourceSettings(c)));
    FreeTypeFont source;
    ASSERT_TRUE(source.Open(SourcePath(c).c_str(), SourceSettings(c).faceIndex));
    {
        SCOPED_TRACE("glyph curves");
        CheckGlyphCurves(c, converted, source);
    }
    {
        SCOPED_TRACE("character map");
        CheckCharacterMap(c, converted, source);
    }
    {
        SCOPED_TRACE("kerning");
        CheckKerning(converted, source);
    }
    {
        SCOPED_TRACE("metric chunks");
        CheckMetricChunks(converted, source);
    }
}

// A file that is no font, and a missing file, give an error and no font file.
TEST(FontConvertInput, RefusesWhatIsNoFont)
{
    for (const std::string& path : {std::string(VORN_SOURCE_DIR) + "/README.md", std::string("/nonexistent/font.ttf")})
    {
        std::vector<uint8_t> file;
        FontConvertReport report;
        std::string error;
        EXPECT_FALSE(ConvertFont(path.c_str(), FontConvertSettings(), &file, &report, &error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_TRUE(file.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontConvert, ::testing::ValuesIn(kFonts),
    [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vorn
