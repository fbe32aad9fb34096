#include "tools/HarfBuzzShaper.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>

namespace Vorn::Testing
{

HarfBuzzShaper::HarfBuzzShaper(const std::string& path, int32_t faceIndex)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return;
    library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), faceIndex, &face) != 0)
        return;
    face_ = face;
    hb_face_t* hbFace = hb_ft_face_create_referenced(face);
    hb_font_t* font = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    hb_ot_font_set_funcs(font);
    const int upem = int(hb_face_get_upem(hb_font_get_face(font)));
    hb_font_set_scale(font, upem, upem);
    unit_ = 1.0 / upem;
    font_ = font;
}

HarfBuzzShaper::~HarfBuzzShaper()
{
    if (font_)
        hb_font_destroy(static_cast<hb_font_t*>(font_));
    if (face_)
        FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::vector<ShapedGlyph> HarfBuzzShaper::Shape(const std::vector<uint32_t>& codes, bool rightToLeft,
                                               const std::vector<ShapingFeature>& features) const
{
    std::vector<ShapedGlyph> glyphs;
    if (!font_ || codes.empty())
        return glyphs;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_codepoints(buffer, codes.data(), int(codes.size()), 0, int(codes.size()));
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    std::vector<hb_feature_t> hbFeatures;
    for (const ShapingFeature& f : features)
        hbFeatures.push_back(hb_feature_t{f.tag, f.value, f.start, f.end});
    hb_shape(static_cast<hb_font_t*>(font_), buffer, hbFeatures.data(), unsigned(hbFeatures.size()));
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    double pen = 0.0;
    for (unsigned i = 0; i < count; ++i)
    {
        glyphs.push_back(ShapedGlyph{info[i].codepoint, info[i].cluster, (pen + position[i].x_offset) * unit_,
                                     position[i].y_offset * unit_, position[i].x_advance * unit_});
        pen += position[i].x_advance;
    }
    hb_buffer_destroy(buffer);
    if (rightToLeft)
        std::reverse(glyphs.begin(), glyphs.end());
    return glyphs;
}

} // namespace Vorn::Testing
