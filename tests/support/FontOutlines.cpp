#include "support/FontOutlines.h"

#include "base/CubicToQuadratics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>

namespace Vorn::Test
{

namespace
{

struct Decomposer
{
    std::vector<QuadraticBezier2>* curves;
    Point2 pen;
    double scale;

    Point2 Em(const FT_Vector* v) const { return {float(v->x * scale), float(v->y * scale)}; }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    d->pen = d->Em(to);
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    Point2 end = d->Em(to);
    d->curves->push_back({d->pen, end, end});
    d->pen = end;
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    Point2 end = d->Em(to);
    d->curves->push_back({d->pen, d->Em(control), end});
    d->pen = end;
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    CubicBezier2 cubic = {d->pen, d->Em(control1), d->Em(control2), d->Em(to)};
    QuadraticBezier2 pieces[kMaxCubicQuadratics];
    int count = CubicToQuadratics(cubic, 1.0f / 1024.0f, pieces);
    d->curves->insert(d->curves->end(), pieces, pieces + count);
    d->pen = cubic.p3;
    return 0;
}

} // namespace

FontFace::FontFace()
{
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft) == 0)
        library = ft;
}

FontFace::~FontFace()
{
    if (face)
        FT_Done_Face(static_cast<FT_Face>(face));
    if (library)
        FT_Done_FreeType(static_cast<FT_Library>(library));
}

bool FontFace::Open(const std::string& path)
{
    FT_Face ft = nullptr;
    if (!library || FT_New_Face(static_cast<FT_Library>(library), path.c_str(), 0, &ft) != 0)
        return false;
    face = ft;
    return true;
}

int FontFace::UnitsPerEm() const
{
    return static_cast<FT_Face>(face)->units_per_EM;
}

std::vector<QuadraticBezier2> FontFace::Outline(uint32_t code) const
{
    std::vector<QuadraticBezier2> curves;
    FT_Face ft = static_cast<FT_Face>(face);
    FT_UInt index = FT_Get_Char_Index(ft, code);
    if (index == 0 || FT_Load_Glyph(ft, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    {
        return curves;
    }
    Decomposer decomposer = {&curves, {0.0f, 0.0f}, 1.0 / ft->units_per_EM};
    FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    FT_Outline_Decompose(&ft->glyph->outline, &funcs, &decomposer);
    return curves;
}

std::vector<double> FreeTypeCoverage(const std::vector<QuadraticBezier2>& emCurves, const Placement& placement,
    int width, int height, bool evenOdd)
{
    // The same curves as a FreeType outline in 26.6 pixels with y up from the bottom row: a new
    // contour wherever a curve does not start at the previous one's end.
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contourEnds;
    auto add = [&](const Point2& p, char tag) {
        double x, y;
        placement.EmToObject(p.x, p.y, &x, &y);
        points.push_back({FT_Pos(std::lround(x * 64.0)), FT_Pos(std::lround((height - y) * 64.0))});
        tags.push_back(tag);
    };
    for (size_t i = 0; i < emCurves.size(); ++i)
    {
        const QuadraticBezier2& c = emCurves[i];
        bool starts = i == 0 || c.p0.x != emCurves[i - 1].p2.x || c.p0.y != emCurves[i - 1].p2.y;
        if (starts)
        {
            if (i > 0)
                contourEnds.push_back(short(points.size() - 1));
            add(c.p0, FT_CURVE_TAG_ON);
        }
        bool straight = c.p1.x == c.p2.x && c.p1.y == c.p2.y;
        if (!straight)
            add(c.p1, FT_CURVE_TAG_CONIC);
        add(c.p2, FT_CURVE_TAG_ON);
    }
    if (!points.empty())
        contourEnds.push_back(short(points.size() - 1));

    FT_Outline outline = {};
    outline.n_points = short(points.size());
    outline.n_contours = short(contourEnds.size());
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = contourEnds.data();
    outline.flags = evenOdd ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;

    std::vector<unsigned char> pixels(size_t(width) * size_t(height), 0);
    FT_Bitmap bitmap = {};
    bitmap.rows = unsigned(height);
    bitmap.width = unsigned(width);
    bitmap.pitch = width;
    bitmap.buffer = pixels.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Outline_Get_Bitmap(library, &outline, &bitmap);
    FT_Done_FreeType(library);
    std::vector<double> coverage(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        coverage[i] = pixels[i] / 255.0;
    return coverage;
}

} // namespace Vorn::Test
