#pragma once
// Glyph outlines read with FreeType, and FreeType's own anti-aliased rendering of an outline as
// the reference rasteriser.
#include "base/Bezier.h"
#include "support/GlyphScene.h"

#include <memory>
#include <string>
#include <vector>

namespace Vorn::Test
{

// One font face opened through FreeType.
class FontFace
{
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // False when the file cannot be opened as a font.
    [[nodiscard]] bool Open(const std::string& path);

    // The outline of the glyph of a character in em units (y up, unhinted design outline):
    // quadratic curves contour by contour, straight segments with their control point on their
    // end point, cubic segments turned into quadratics. Empty for a missing glyph.
    std::vector<QuadraticBezier2> Outline(uint32_t code) const;

    // Design units per em.
    int UnitsPerEm() const;

    void* Handle() const { return face; } // the FT_Face

private:
    void* library = nullptr;
    void* face = nullptr;
};

// FreeType's anti-aliased coverage of the outline placed on a width x height screen by an affine
// placement (no perspective), row by row from the top, each pixel 0 to 1 in steps of 1/255.
std::vector<double> FreeTypeCoverage(const std::vector<QuadraticBezier2>& emCurves, const Placement& placement,
    int width, int height, bool evenOdd);

} // namespace Vorn::Test
