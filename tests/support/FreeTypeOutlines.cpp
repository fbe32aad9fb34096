/*
 * Reads every glyph outline of a font through FreeTypeFont; an unopenable file gives loaded false
 * and no glyphs, and a glyph whose outline fails stays empty.
 */
#include "support/FreeTypeOutlines.h"

#include "tools/fonts/FreeTypeFont.h"

namespace Vorn::Testing
{

FontOutlines LoadFontOutlines(const std::string& path)
{
    FontOutlines result;
    FreeTypeFont font;
    if (!font.Open(path.c_str()))
        return result;
    result.loaded = true;
    result.glyphs.resize(size_t(font.GlyphCount()));
    for (int32_t g = 0; g < font.GlyphCount(); ++g)
    {
        if (!font.GlyphOutline(uint32_t(g), &result.glyphs[size_t(g)], nullptr))
            result.glyphs[size_t(g)].clear();
    }
    return result;
}

} // namespace Vorn::Testing
