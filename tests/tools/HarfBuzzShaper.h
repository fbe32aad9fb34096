#pragma once
// HarfBuzz on a source font, the oracle of the converter's shaping checks: the font is opened
// through FreeType (which reads WOFF2 and collections) and shaped with HarfBuzz's own OpenType
// functions at a scale of one unit per font unit.
#include <cstdint>
#include <string>
#include <vector>

namespace Vorn::Testing
{

struct ShapedGlyph
{
    uint32_t glyph;
    uint32_t cluster; // the index of its first character in the run's code points
    double x, y;      // origin, em units, y up, from the run's start in its visual order
    double advance;   // em units
};

// One feature over a range of the run's code points [start, end).
struct ShapingFeature
{
    uint32_t tag;
    uint32_t value;
    uint32_t start, end;
};

class HarfBuzzShaper
{
public:
    HarfBuzzShaper(const std::string& path, int32_t faceIndex);
    ~HarfBuzzShaper();
    HarfBuzzShaper(const HarfBuzzShaper&) = delete;
    HarfBuzzShaper& operator=(const HarfBuzzShaper&) = delete;

    bool Valid() const { return font_ != nullptr; }

    // Shapes code points in one direction (the script is guessed from them); glyphs come back
    // in logical order (HarfBuzz's visual order reversed for right to left).
    std::vector<ShapedGlyph> Shape(const std::vector<uint32_t>& codes, bool rightToLeft,
                                   const std::vector<ShapingFeature>& features) const;

private:
    void* library_ = nullptr;
    void* face_ = nullptr; // FT_Face
    void* font_ = nullptr; // hb_font_t
    double unit_ = 1.0;    // em per font unit
};

} // namespace Vorn::Testing
