// Real glyphs from Debian fonts, compiled and placed by the renderer's own compile and geometry
// code and drawn by the shader on Mesa's software rasteriser, compared per pixel with the exact
// area and with FreeType's anti-aliased rendering of the same outline.
#include "renderer/data/DataFileTextures.h"
#include "renderer/data/DataFileValidate.h"
#include "renderer/data/FontFile.h"
#include "renderer/geometry/GeometryBuffer.h"
#include "renderer/shader/RenderFlags.h"
#include "support/CoverageOracle.h"
#include "support/CoverageStats.h"
#include "support/FontOutlines.h"
#include "support/CompiledOutline.h"
#include "support/GlHarness.h"
#include "support/GlyphScene.h"
#include "support/OutlineCheck.h"
#include "tools/fonts/FontConvert.h"
#include "tools/fonts/FreeTypeFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>

namespace Vorn
{
namespace
{

using namespace Test;

const char* const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
};

// Characters with tight counters, thin serifs, sharp joins and many curves.
const char kCharacters[] = "ag&@QRSe%8WMBfx";

struct View
{
    double pixelsPerEm;
    double angle;
    double offsetX, offsetY; // fraction of a pixel
    bool perspective;
};

const View kViews[] = {
    {8.0, 0.0, 0.25, 0.5, false},
    {11.0, 0.0, 0.6, 0.1, false},
    {16.0, 0.0, 0.0, 0.0, false},
    {24.0, 0.0, 0.33, 0.71, false},
    {24.0, 0.45, 0.12, 0.4, false},
    {48.0, -0.2, 0.5, 0.5, false},
    {100.0, 0.0, 0.77, 0.23, false},
    {120.0, 0.3, 0.4, 0.9, true},
    {300.0, 0.0, 0.1, 0.6, false},
};

// The two ways a layer is drawn: its box as a quad, and its bounding polygon.
const uint32_t kGeometryTypes[] = {kGeometryPolygon, kGeometryQuad};

struct GlyphErrors
{
    ErrorPool ours[2];   // per geometry type
    ErrorPool freeType;
    size_t lost[2] = {0, 0};
    double worstMissed[2] = {0.0, 0.0};
    size_t farMisses = 0;

    void Add(const GlyphErrors& other)
    {
        for (int t = 0; t < 2; ++t)
        {
            ours[t].Add(other.ours[t]);
            lost[t] += other.lost[t];
            worstMissed[t] = std::max(worstMissed[t], other.worstMissed[t]);
        }
        freeType.Add(other.freeType);
        farMisses += other.farMisses;
    }
};

// A glyph ready to draw: its textures, its curves as the curve texels hold them, its em box,
// and the product writer that places it.
struct DrawableGlyph
{
    GlTextureData textures;
    std::vector<QuadraticBezier2> stored;
    float box[4];
    std::function<void(const Placement&, uint32_t, std::vector<GlyphVertex>*, std::vector<uint32_t>*)> place;
};

class ShaderGlyphs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_NE(SharedGlContext(&error), nullptr) << error;
        int32_t vertexIndex = 0;
        int32_t pixelIndex = 0;
        GetShaderIndices(0, &vertexIndex, &pixelIndex);
        std::string log;
        ASSERT_TRUE(BuildGlProgram(pixelIndex, "", &program, &log)) << log;
    }

    void TearDown() override { DestroyGlProgram(&program); }

    // Draws one glyph in one view, as its polygon and as a quad, and adds the per-pixel errors
    // of both.
    void DrawGlyph(const DrawableGlyph& glyph, const View& view, GlyphErrors* errors)
    {
        const float* box = glyph.box;
        // A screen a little larger than the rotated em box, the glyph's box centred in it.
        double extent = view.pixelsPerEm * 1.6 + 8.0;
        int32_t size = int32_t(std::ceil(extent));
        double cx = 0.5 * (box[0] + box[2]);
        double cy = 0.5 * (box[1] + box[3]);
        Placement placement = Placement::Make(view.pixelsPerEm, view.angle, 0.0, 0.0);
        double sx, sy;
        placement.EmToObject(cx, cy, &sx, &sy);
        placement.translation[0] = std::floor(size * 0.5 - sx) + view.offsetX;
        placement.translation[1] = std::floor(size * 0.5 - sy) + view.offsetY;
        if (view.perspective)
        {
            // The page leans back about the screen centre c: w = 1 + k (y - c.y), so the top
            // shrinks and the bottom grows by 30 percent.
            double k = 0.6 / size;
            double c = 0.5 * size;
            const double h[9] = {1.0, c * k, -c * c * k, 0.0, 1.0 + c * k, -c * c * k, 0.0, k, 1.0 - k * c};
            std::copy(h, h + 9, placement.homography);
        }
        GlTarget target;
        std::string error;
        ASSERT_TRUE(target.Create(size, size, &error)) << error;
        std::vector<OracleCurve> screen;
        AppendScreenCurves(glyph.stored, placement, &screen);
        const std::vector<double> exact = ExactCoverage(screen, size, size, FillRule::kNonZero);
        // More than a pixel from the outline (a pixel's centre 1.75 px away) the coverage is
        // exactly 0 or 1 and agrees with the exact area. Under perspective the output alpha is
        // coverage times the vertex alpha, whose perspective-correct interpolation of a constant
        // 1 may round to 1 - 2^-24.
        const std::vector<bool> near = NearOutline(screen, size, size, 1.75);
        const double slack = view.perspective ? 1e-7 : 0.0;
        // The rasteriser takes a pixel whose centre lies inside the polygon dilated by half a
        // pixel. Past a slanted edge the pixel square reaches up to (|nx| + |ny|) / 2 <= sqrt(1/2)
        // along the edge normal, so a pixel left out can still hold a corner of the outline: at
        // most the corner triangle cut at 45 degrees by a line sqrt(1/2) - 1/2 from the corner,
        // (sqrt(1/2) - 1/2)^2 = 0.0429 (measured: 0.036 rotated, 0.027 on the polygon's slanted
        // edges). Quad edges along the pixel grid lose nothing but what float rounding puts on a
        // pixel centre, which the rasteriser's tie rule decides. Under perspective the half-pixel
        // push of a corner along its object-space miter moves the far edges by less than half a
        // pixel; 0.06 is what the measured view needs (0.054).
        const double slanted = view.perspective ? 0.06 : 0.0429;
        const double allowed[2] = {slanted, view.angle == 0.0 && !view.perspective ? 1e-4 : slanted};
        for (int t = 0; t < 2; ++t)
        {
            std::vector<GlyphVertex> vertices;
            std::vector<uint32_t> indices;
            glyph.place(placement, kGeometryTypes[t], &vertices, &indices);
            std::vector<double> ours = DrawCoverage(target, program, glyph.textures, vertices, indices, placement);
            const double missed = ClearMissedPixels(&ours, exact);
            errors->worstMissed[t] = std::max(errors->worstMissed[t], missed);
            errors->lost[t] += missed > allowed[t];
            for (size_t i = 0; i < near.size(); ++i)
            {
                bool zeroOrOne = std::fabs(ours[i]) <= slack || std::fabs(ours[i] - 1.0) <= slack;
                if (!near[i] && (!zeroOrOne || std::fabs(ours[i] - exact[i]) > slack + 1e-9))
                    ++errors->farMisses;
            }
            errors->ours[t].Add(ours, exact, near);
        }
        if (!view.perspective)
            errors->freeType.Add(FreeTypeCoverage(glyph.stored, placement, size, size, false), exact, near);
    }

    // Draws every glyph in every view, prints each view's distributions and checks its bounds;
    // adds the errors to total.
    void DrawViews(const char* name, const std::vector<DrawableGlyph>& glyphs, const View* views, size_t viewCount,
        GlyphErrors* total)
    {
        for (size_t v = 0; v < viewCount; ++v)
        {
            const View& view = views[v];
            GlyphErrors errors;
            for (const DrawableGlyph& glyph : glyphs)
                DrawGlyph(glyph, view, &errors);
            ErrorStats polygon = errors.ours[0].Stats();
            ErrorStats quad = errors.ours[1].Stats();
            ErrorStats freeType = errors.freeType.Stats();
            std::printf("%-16s %5.0f px/em %s%s\n  ours     %s\n  FreeType %s\n  missed: polygon %.4f, quad %.4f\n",
                name, view.pixelsPerEm, view.angle != 0.0 ? "rotated " : "", view.perspective ? "perspective" : "",
                polygon.Text().c_str(), freeType.Text().c_str(), errors.worstMissed[0], errors.worstMissed[1]);
            EXPECT_EQ(errors.farMisses, 0u) << name << " " << view.pixelsPerEm;
            EXPECT_EQ(errors.lost[0], 0u) << name << " " << view.pixelsPerEm << ": a covered pixel the polygon missed";
            EXPECT_EQ(errors.lost[1], 0u) << name << " " << view.pixelsPerEm << ": a covered pixel the quad missed";
            for (const ErrorStats& ours : {polygon, quad})
            {
                // Measured: per view a mean of at most 0.027 (rotated small text) and a max of 0.35.
                EXPECT_LE(ours.mean, 0.03) << name << " " << view.pixelsPerEm;
                EXPECT_LE(ours.max, 0.4) << name << " " << view.pixelsPerEm;
            }
            total->Add(errors);
        }
    }

    GlProgram program;
};

// Glyphs compiled by CompileGlyph and drawn from their LayerRecords by the layer geometry
// writer, against the exact area of the stored curves and FreeType's rendering of them.
TEST_F(ShaderGlyphs, RealGlyphsMatchExactCoverage)
{
    GlyphErrors total;
    for (const char* path : kFonts)
    {
        FreeTypeFont face;
        ASSERT_TRUE(face.Open(path)) << path;
        std::vector<CompiledOutline> compiled(std::strlen(kCharacters));
        std::vector<DrawableGlyph> glyphs;
        for (size_t i = 0; i < compiled.size(); ++i)
        {
            std::vector<QuadraticBezier2> outline = face.Outline(uint32_t(kCharacters[i]));
            ASSERT_FALSE(outline.empty()) << kCharacters[i];
            // Polygons of up to six vertices, so that every polygon size is drawn.
            ASSERT_TRUE(CompileOutline(outline, 6, 32, &compiled[i])) << kCharacters[i];
            const LayerRecord& record = compiled[i].record;
            ASSERT_NE(record.polygonCode & 15, 0) << kCharacters[i];
            DrawableGlyph glyph = {compiled[i].Textures(), compiled[i].stored, {}, {}};
            std::copy(record.box, record.box + 4, glyph.box);
            glyph.place = [&record](const Placement& placement, uint32_t type, std::vector<GlyphVertex>* vertices,
                              std::vector<uint32_t>* indices) {
                LayerVertices(record, placement, type, vertices, indices);
            };
            glyphs.push_back(std::move(glyph));
        }
        DrawViews(std::strrchr(path, '/') + 1, glyphs, kViews, std::size(kViews), &total);
    }
    ErrorStats polygon = total.ours[0].Stats();
    ErrorStats quad = total.ours[1].Stats();
    ErrorStats freeType = total.freeType.Stats();
    std::printf("all glyphs, all views\n  ours (polygon) %s\n  ours (quad)    %s\n  FreeType       %s (flat views)\n"
                "  largest exact area of a missed pixel: polygon %.4f, quad %.4f\n",
        polygon.Text().c_str(), quad.Text().c_str(), freeType.Text().c_str(), total.worstMissed[0],
        total.worstMissed[1]);
    // Measured: mean 0.0095, 99th percentile 0.095, max 0.353 over 282,000 pixels near edges.
    for (const ErrorStats& ours : {polygon, quad})
    {
        EXPECT_LE(ours.mean, 0.011);
        EXPECT_LE(ours.p99, 0.11);
        EXPECT_LE(ours.max, 0.4);
    }
}

// The viewer's path: a font file written by the font converter, validated and read back, its
// glyph records drawn by WriteGlyphGeometry from the file's own textures.
TEST_F(ShaderGlyphs, ConvertedFontGlyphsMatchExactCoverage)
{
    const char* path = kFonts[0];
    std::vector<uint8_t> file;
    FontConvertReport report;
    std::string error;
    ASSERT_TRUE(ConvertFont(path, FontConvertSettings(), &file, &report, &error)) << error;
    ASSERT_EQ(ValidateFontFile(file.data(), file.size()), kResultOkay);
    const DataFileHeader* header = reinterpret_cast<const DataFileHeader*>(file.data());
    const FontBlock* font = GetFontBlock(header, 0);
    DataFileTexels texels;
    ASSERT_TRUE(ReadDataFileTexels(header, &texels));
    const GlTextureData& textures = texels.textures;

    std::vector<DrawableGlyph> glyphs;
    for (const char* c = kCharacters; *c; ++c)
    {
        const int32_t index = LookupGlyph(font, uint32_t(*c));
        ASSERT_NE(index, 0) << *c;
        const GlyphRecord* record = GetGlyphRecord(font, index);
        ASSERT_NE(record->polygonCode & 15, 0) << *c;
        std::vector<float> curves(6 * GetGlyphCurveCount(font, index));
        ASSERT_EQ(ExtractGlyphCurves(font, index, header, texels.curve.data(), curves.data()) * 6, curves.size());
        DrawableGlyph glyph = {textures, {}, {}, {}};
        for (size_t k = 0; k < curves.size(); k += 6)
            glyph.stored.push_back({{curves[k], curves[k + 1]}, {curves[k + 2], curves[k + 3]}, {curves[k + 4], curves[k + 5]}});
        std::copy(record->box, record->box + 4, glyph.box);
        glyph.place = [record](const Placement& placement, uint32_t type, std::vector<GlyphVertex>* vertices,
                          std::vector<uint32_t>* indices) { GlyphVertices(*record, placement, type, vertices, indices); };
        glyphs.push_back(std::move(glyph));
    }
    // Small, rotated, large and leaning pages.
    const View views[] = {kViews[2], kViews[4], kViews[6], kViews[7]};
    GlyphErrors total;
    DrawViews("converted font", glyphs, views, std::size(views), &total);
    ErrorStats polygon = total.ours[0].Stats();
    ErrorStats freeType = total.freeType.Stats();
    std::printf("converted font, all views\n  ours (polygon) %s\n  FreeType       %s (flat views)\n",
        polygon.Text().c_str(), freeType.Text().c_str());
}

} // namespace
} // namespace Vorn
