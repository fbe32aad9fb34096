#pragma once
// Builds valid compiled font files in memory for tests: describe a small font in a few lines,
// then Build() returns the bytes of a file that ValidateFontFile accepts.
//
//   FontBuilder builder;
//   int32_t a = builder.AddGlyph(FontBuilder::Rectangle(0.1f, 0.0f, 0.5f, 0.7f), 0.6f);
//   builder.Map('A', a);
//   builder.AddKerning(a, a, -0.05f);
//   std::vector<uint8_t> file = builder.Build();
//
// Glyph 0 (the missing glyph, without outline) exists from the start. Curve texels are
// relative to each glyph's curve origin (its box minimum); band texels hold each glyph's band
// headers and curve lists sorted as the pixel shader expects.
#include "base/geometry/Bezier.h"
#include "base/math/Vector.h"
#include "renderer/data/FontRecords.h"
#include "tools/fonts/FontFileWriter.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Vorn
{

// Closed contours, each a list of curves whose ends meet.
using Outline = std::vector<std::vector<QuadraticBezier2>>;

class FontBuilder
{
public:
    FontBuilder();

    // Outlines of straight segments: an axis-aligned rectangle (counter-clockwise, y up) and
    // the closed polygon through the points.
    static Outline Rectangle(float x0, float y0, float x1, float y1);
    static Outline Polygon(const std::vector<Point2>& points);

    // Adds a glyph and returns its index. An empty outline makes a glyph without bands (a
    // space). bandCountX: vertical bands (split along x); bandCountY: horizontal bands.
    int32_t AddGlyph(const Outline& outline, float advance, uint32_t bandCountX = 2, uint32_t bandCountY = 2);

    void Map(uint32_t code, int32_t glyph);

    // The bounding polygon: 3 to 6 points and a triangulation row (polygonCode written as is).
    void SetPolygon(int32_t glyph, const std::vector<Point2>& points, uint32_t row);
    void SetAlternateAdvance(int32_t glyph, float advance, float offset);
    // Kerning added between previous and glyph (the pair lives in glyph's list).
    void AddKerning(int32_t glyph, int32_t previous, float value);
    void AddSubstitution(int32_t glyph, uint32_t key, int32_t replacement);
    void SetDecomposition(int32_t glyph, const std::vector<int32_t>& glyphs);
    // Colour layers draw in the order added; r, g, b sRGB-encoded, a linear.
    void AddColorLayer(int32_t glyph, int32_t layerGlyph, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void AddBaseAnchor(int32_t glyph, uint32_t anchorClass, float x, float y);
    void AddMarkAnchor(int32_t glyph, uint32_t anchorClass, float x, float y);
    void SetCarets(int32_t glyph, const std::vector<float>& positions);

    // A glyph class list (sorted ascending here); returns the rule item word that names it.
    uint32_t AddClass(std::vector<int32_t> glyphs);
    // A sequence rule of glyph; items are glyph indices or AddClass words.
    void AddRule(int32_t glyph, uint16_t featureMask, uint16_t kind, const std::vector<uint32_t>& input,
                 const std::vector<uint32_t>& backtrack, const std::vector<uint32_t>& lookahead, int32_t result);

    // The outline-effect glyph of glyph. The first call gives the font an outline glyph table
    // (glyphs without their own outline glyph repeat their regular record) and an 'OTLN'
    // chunk holding thickness.
    void SetOutlineGlyph(int32_t glyph, const Outline& outline, float thickness);

    // A chunk with float payload ('HITE', 'SUPS', 'SUBS' and the like).
    void AddChunk(uint32_t tag, const std::vector<float>& payload);
    // 'UNDR' or 'STRK': the metrics and the band data of a solid line in em units.
    void SetDecoration(uint32_t tag, float thickness, float position);

    // Curve texels as 'FLT4' instead of 'HLF4'; texel blocks stored as LZ block streams
    // (each block that the codec cannot shrink is stored as it is).
    void SetFloatCurveTexels(bool floatTexels) { floatTexels_ = floatTexels; }
    void SetCompressed(bool compressed) { compressed_ = compressed; }

    // File offsets of parts of the built file, for tests that damage it on purpose.
    using Layout = FontFileLayout;

    std::vector<uint8_t> Build(Layout* layout = nullptr) const;

private:
    struct GlyphData
    {
        Outline outline;
        float advance = 0.0f;
        uint32_t bandCount[2] = {0, 0};
        std::vector<Point2> polygon;
        uint32_t polygonRow = 0;
        float alternateAdvance[2] = {0.0f, 0.0f};
        std::vector<KernPair> kerning;
        std::vector<SubstitutionEntry> substitutions;
        std::vector<int32_t> decomposition;
        std::vector<ColorLayerEntry> layers;
        std::vector<AnchorRecord> baseAnchors;
        std::vector<AnchorRecord> markAnchors;
        std::vector<float> carets;
        std::vector<std::vector<uint32_t>> rules; // encoded rule words
        bool hasOutlineGlyph = false;
        Outline outlineGlyph;
    };

    std::vector<GlyphData> glyphs_;
    std::vector<std::pair<uint32_t, int32_t>> map_;
    std::vector<int32_t> classWords_;
    std::vector<std::pair<uint32_t, std::vector<float>>> chunks_;
    std::vector<std::pair<uint32_t, std::pair<float, float>>> decorations_;
    bool hasOutlineTable_ = false;
    bool floatTexels_ = false;
    bool compressed_ = false;
};

} // namespace Vorn
