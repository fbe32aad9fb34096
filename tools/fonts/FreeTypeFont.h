#pragma once
// A TrueType or OpenType font read through FreeType: glyph outlines as the quadratic curves the
// renderer draws, in em units with y up (unhinted design outlines), advances and metrics.
#include "base/geometry/Bezier.h"

#include <cstdint>
#include <vector>

namespace Vorn
{

// Fraction of a cubic's control box that its quadratic pieces may stray from it.
constexpr float kCubicTolerance = 1.0f / 1024.0f;

class FreeTypeFont
{
public:
    FreeTypeFont();
    ~FreeTypeFont();
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    // Opens face faceIndex of the file (a collection holds several) and selects its Unicode
    // character map when it has one. False when FreeType cannot read the file or the font has
    // no scalable outlines.
    [[nodiscard]] bool Open(const char* path, int32_t faceIndex = 0);

    int32_t GlyphCount() const;
    int32_t UnitsPerEm() const;
    // The glyph of a code point in the selected character map, 0 when unmapped.
    uint32_t GlyphOf(uint32_t code) const;

    // The glyph's curves contour by contour, each contour closed: straight segments with their
    // control point on their end point (zero-length ones left out), quadratic segments as they
    // are, cubic segments through CubicToQuadratics. advance (may be null) gets the horizontal
    // advance in em units. False when the glyph cannot be loaded as an outline; a blank glyph
    // gives no curves. cubicCount (may be null) gets the number of cubic segments met.
    [[nodiscard]] bool GlyphOutline(uint32_t glyph, std::vector<QuadraticBezier2>* curves, float* advance,
        int32_t* cubicCount = nullptr) const;

    // The curves of the glyph of a code point; empty when it is unmapped or cannot be loaded.
    std::vector<QuadraticBezier2> Outline(uint32_t code) const;

    // The control box of the glyph's outline in em units (x min, y min, x max, y max); false
    // for a glyph without outline points.
    [[nodiscard]] bool GlyphBox(uint32_t glyph, float box[4]) const;
    // The x of outline point `point` of the glyph, em units.
    [[nodiscard]] bool GlyphPointX(uint32_t glyph, uint32_t point, float* x) const;

    // The raw bytes of an SFNT table (decompressed from WOFF and WOFF2 by FreeType); empty when
    // the font has no such table.
    std::vector<uint8_t> LoadTable(uint32_t tag) const;

    void* Handle() const { return face; } // the FT_Face, null until opened

private:
    void* library = nullptr;
    void* face = nullptr;
};

} // namespace Vorn
