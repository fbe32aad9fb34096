#pragma once
// Every glyph outline of a font file at once, read by the font tools' FreeTypeFont (quadratic
// curves in em units, y up; cubic segments converted).
#include "base/geometry/Bezier.h"

#include <string>
#include <vector>

namespace Vorn::Testing
{

struct FontOutlines
{
    std::vector<std::vector<QuadraticBezier2>> glyphs; // per glyph index; empty for blank glyphs
    bool loaded = false;
};

FontOutlines LoadFontOutlines(const std::string& path);

} // namespace Vorn::Testing
