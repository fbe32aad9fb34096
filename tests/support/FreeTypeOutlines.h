#pragma once
// Glyph outlines of a font file read through FreeType, as quadratic curves in em units (y up).
// Straight segments have their control point on their end point; cubic segments are not
// converted (the caller's fonts have none) and make the glyph fail to load.
#include "base/Bezier.h"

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
