#include "support/FreeTypeOutlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace Vorn::Testing
{
namespace
{

struct Decomposer
{
    std::vector<QuadraticBezier2>* curves;
    Point2 current;
    float scale;
    bool cubic = false;

    Point2 Map(const FT_Vector* v) const { return Point2(float(v->x) * scale, float(v->y) * scale); }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    d->current = d->Map(to);
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    Point2 end = d->Map(to);
    if (end.x != d->current.x || end.y != d->current.y)
        d->curves->push_back({d->current, end, end});
    d->current = end;
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    Point2 end = d->Map(to);
    d->curves->push_back({d->current, d->Map(control), end});
    d->current = end;
    return 0;
}

int CubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector*, void* user)
{
    static_cast<Decomposer*>(user)->cubic = true;
    return 1;
}

} // namespace

FontOutlines LoadFontOutlines(const std::string& path)
{
    FontOutlines result;
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0)
        return result;
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0)
    {
        result.loaded = true;
        float scale = 1.0f / float(face->units_per_EM);
        FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
        result.glyphs.resize(size_t(face->num_glyphs));
        for (FT_Long g = 0; g < face->num_glyphs; ++g)
        {
            if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0 ||
                face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                continue;
            Decomposer d{&result.glyphs[size_t(g)], Point2(0, 0), scale};
            if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &d) != 0 || d.cubic)
                result.glyphs[size_t(g)].clear();
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return result;
}

} // namespace Vorn::Testing
