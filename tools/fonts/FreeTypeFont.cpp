/*
 * Wraps one FreeType library instance and at most one opened face, both owned and released by the
 * destructor. Every glyph query loads the glyph unscaled, unhinted and without bitmaps, so results
 * are font units divided by units per em. GlyphOutline walks the outline through the Decomposer
 * callbacks into quadratic curves, splitting cubics with CubicToQuadratics. GlyphBox, GlyphPointX
 * and LoadTable read glyph geometry and raw sfnt tables for the converter.
 */
#include "tools/fonts/FreeTypeFont.h"

#include "base/geometry/CubicToQuadratics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace Vorn
{
namespace
{

// FreeType's outline walk, collecting curves in em units.
struct Decomposer
{
    std::vector<QuadraticBezier2>* curves;
    Point2 pen;
    // 1 / units per em: with 2048 units, a point at x = 1024 becomes 0.5.
    double scale;
    int32_t cubicCount;

    Point2 Em(const FT_Vector* v) const { return Point2(float(double(v->x) * scale), float(double(v->y) * scale)); }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    d->pen = d->Em(to);
    return 0;
}

// A line is stored as a quadratic whose control point equals its end; a zero-length line adds
// nothing but still moves the pen.
int LineTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    const Point2 end = d->Em(to);
    if (end.x != d->pen.x || end.y != d->pen.y)
        d->curves->push_back({d->pen, end, end});
    d->pen = end;
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    const Point2 end = d->Em(to);
    d->curves->push_back({d->pen, d->Em(control), end});
    d->pen = end;
    return 0;
}

// Each cubic becomes up to kMaxCubicQuadratics quadratics within kCubicTolerance; cubicCount
// counts cubics, not pieces.
int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    const CubicBezier2 cubic = {d->pen, d->Em(control1), d->Em(control2), d->Em(to)};
    QuadraticBezier2 pieces[kMaxCubicQuadratics];
    const int count = CubicToQuadratics(cubic, kCubicTolerance, pieces);
    d->curves->insert(d->curves->end(), pieces, pieces + count);
    d->pen = cubic.p3;
    ++d->cubicCount;
    return 0;
}

FT_Face AsFace(void* face)
{
    return static_cast<FT_Face>(face);
}

} // namespace

FreeTypeFont::FreeTypeFont()
{
    FT_Library ft = nullptr;
    // If initialisation fails, library stays null and every later Open fails.
    if (FT_Init_FreeType(&ft) == 0)
        library = ft;
}

FreeTypeFont::~FreeTypeFont()
{
    if (face)
        FT_Done_Face(AsFace(face));
    if (library)
        FT_Done_FreeType(static_cast<FT_Library>(library));
}

bool FreeTypeFont::Open(const char* path, int32_t faceIndex)
{
    FT_Face ft = nullptr;
    // A face can be opened only once, and negative face indices are refused before FreeType sees
    // them.
    if (face || !library || faceIndex < 0 || FT_New_Face(static_cast<FT_Library>(library), path, faceIndex, &ft) != 0)
        return false;
    // Bitmap-only faces are rejected, and a units per em of zero would make every scale divide by
    // zero.
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0)
    {
        FT_Done_Face(ft);
        return false;
    }
    // Without a Unicode map FreeType keeps the font's own default map.
    (void)FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
    face = ft;
    return true;
}

int32_t FreeTypeFont::GlyphCount() const
{
    return face ? int32_t(AsFace(face)->num_glyphs) : 0;
}

int32_t FreeTypeFont::UnitsPerEm() const
{
    return face ? int32_t(AsFace(face)->units_per_EM) : 0;
}

uint32_t FreeTypeFont::GlyphOf(uint32_t code) const
{
    return face ? FT_Get_Char_Index(AsFace(face), code) : 0;
}

bool FreeTypeFont::GlyphOutline(uint32_t glyph, std::vector<QuadraticBezier2>* curves, float* advance,
    int32_t* cubicCount) const
{
    // Cleared first, so every failure leaves curves empty.
    curves->clear();
    FT_Face ft = AsFace(face);
    if (!ft || FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    {
        return false;
    }
    Decomposer decomposer = {curves, Point2(0.0f, 0.0f), 1.0 / ft->units_per_EM, 0};
    // Shift and delta are 0, so coordinates reach the callbacks unchanged and are scaled only by
    // Em.
    const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    if (FT_Outline_Decompose(&ft->glyph->outline, &funcs, &decomposer) != 0)
    {
        curves->clear();
        return false;
    }
    // The unscaled horizontal advance, in em units.
    if (advance)
        *advance = float(double(ft->glyph->advance.x) / ft->units_per_EM);
    if (cubicCount)
        *cubicCount = decomposer.cubicCount;
    return true;
}

std::vector<QuadraticBezier2> FreeTypeFont::Outline(uint32_t code) const
{
    std::vector<QuadraticBezier2> curves;
    const uint32_t glyph = GlyphOf(code);
    // An unmapped code (glyph 0) gives no curves, and so does a failed load.
    if (glyph == 0 || !GlyphOutline(glyph, &curves, nullptr))
        curves.clear();
    return curves;
}

bool FreeTypeFont::GlyphBox(uint32_t glyph, float box[4]) const
{
    FT_Face ft = AsFace(face);
    if (!ft || FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE || ft->glyph->outline.n_points == 0)
    {
        return false;
    }
    FT_BBox cbox;
    // FT_Outline_Get_CBox bounds all control points, so the box can be larger than the drawn
    // shape.
    FT_Outline_Get_CBox(&ft->glyph->outline, &cbox);
    const double scale = 1.0 / ft->units_per_EM;
    box[0] = float(double(cbox.xMin) * scale);
    box[1] = float(double(cbox.yMin) * scale);
    box[2] = float(double(cbox.xMax) * scale);
    box[3] = float(double(cbox.yMax) * scale);
    return true;
}

bool FreeTypeFont::GlyphPointX(uint32_t glyph, uint32_t point, float* x) const
{
    FT_Face ft = AsFace(face);
    if (!ft || FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE || point >= uint32_t(ft->glyph->outline.n_points))
    {
        return false;
    }
    *x = float(double(ft->glyph->outline.points[point].x) / ft->units_per_EM);
    return true;
}

std::vector<uint8_t> FreeTypeFont::LoadTable(uint32_t tag) const
{
    std::vector<uint8_t> bytes;
    FT_Face ft = AsFace(face);
    FT_ULong length = 0;
    // The first call, with a null buffer, only asks for the length. A missing or empty table
    // returns no bytes, and a failed second read clears them.
    if (!ft || FT_Load_Sfnt_Table(ft, tag, 0, nullptr, &length) != 0 || length == 0)
        return bytes;
    bytes.resize(length);
    if (FT_Load_Sfnt_Table(ft, tag, 0, bytes.data(), &length) != 0)
        bytes.clear();
    return bytes;
}

} // namespace Vorn
