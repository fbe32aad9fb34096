// Development tool: prints the outlines of a text's glyphs as the quadratic curves the renderer
// draws, for scripts that make pictures from letters (tools/viewer-pictures/).
//
//   vorn-glyph-outline FONT TEXT
//
// For each character of the UTF-8 TEXT: a line "glyph U+XXXX advance A", then one line per
// curve "x0 y0 x1 y1 x2 y2" (start, control, end point), contour after contour; all in em
// units with y up.
#include "base/text/Utf8.h"
#include "tools/fonts/FreeTypeFont.h"

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::printf("Usage: vorn-glyph-outline FONT TEXT\n");
        return 1;
    }
    Vorn::FreeTypeFont font;
    if (!font.Open(argv[1]))
    {
        std::printf("Error: cannot read %s as a scalable font.\n", argv[1]);
        return 1;
    }
    const char* text = argv[2];
    int32_t remaining = int32_t(std::strlen(text));
    while (remaining > 0)
    {
        uint32_t code = 0;
        int32_t length = Vorn::DecodeUtf8Within(text, remaining, code);
        text += length;
        remaining -= length;
        uint32_t glyph = font.GlyphOf(code);
        std::vector<Vorn::QuadraticBezier2> curves;
        float advance = 0.0f;
        if (glyph == 0 || !font.GlyphOutline(glyph, &curves, &advance))
        {
            std::printf("Error: the font has no outline for U+%04X.\n", code);
            return 1;
        }
        std::printf("glyph U+%04X advance %.6f\n", code, advance);
        for (const Vorn::QuadraticBezier2& c : curves)
            std::printf("%.6f %.6f %.6f %.6f %.6f %.6f\n", c.p0.x, c.p0.y, c.p1.x, c.p1.y, c.p2.x, c.p2.y);
    }
    return 0;
}
