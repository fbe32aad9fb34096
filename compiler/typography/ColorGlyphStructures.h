#pragma once
// Component, Paint and Emoji: a Glyph reusing other glyphs. Directly under a Glyph a Component
// adds the outlines of the glyphs it names, under its transforms; inside an Emoji it lists the
// colour layers of a colour glyph, one colour per glyph. A Paint holds the same data inside an
// Emoji and contributes nothing.
#include "base/math/Affine3.h"
#include "base/geometry/Bezier.h"
#include "base/containers/InlineArray.h"
#include "compiler/typography/TypographyStructure.h"

namespace Vorn
{

class ColorStructure;

// The part Component and Paint share: a glyph list, a Color and transforms.
class PlacedGlyphsStructure : public TypographyStructureBase
{
public:
    Affine3 matrix; // product of the transform children, set by Resolve

    PlacedGlyphsStructure(uint32_t typeCode, const char* identifierText);

    // uint32 data, Color and transforms.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    // Block form: the first uint32 list, then the child structures.
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;

private:
    const char* identifier;
};

class ComponentStructure : public PlacedGlyphsStructure
{
public:
    const UInt32Node* glyphList = nullptr; // the uint32 child; set by Resolve
    const ColorStructure* color = nullptr; // the Color of palette 0, or null; set by Resolve

    ComponentStructure() : PlacedGlyphsStructure('comp', "Component") {}

    // 'EXSB' for a second list or palette-0 Color, 'MSSB' without a list, 'dcmm' when the
    // Color's colour count differs from the glyph count, 'ivgi' for a glyph outside the Font.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void ShiftGlyphIndices(uint32_t delta) override;
};

class PaintStructure : public PlacedGlyphsStructure
{
public:
    PaintStructure() : PlacedGlyphsStructure('pant', "Paint") {}
};

// The colour form of a Glyph: the (layer glyph, colour) pairs of its Components.
class EmojiStructure : public TypographyStructureBase
{
public:
    InlineArray<uint32_t, 8> layerGlyphs; // glyph index of each layer
    InlineArray<uint32_t, 8> layerColors; // ColorRgba8 of each layer, red in the low byte, sRGB rgb

    EmojiStructure() : TypographyStructureBase('emoj') {}

    // Geometry, Component, Group, Instance and Paint.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // Collects the first kMaxLinkedGlyphs layers of every Component; 'MSSB' for a Component
    // without a palette-0 Color.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
    void ShiftGlyphIndices(uint32_t delta) override;
    // owner:element
    bool DescribeForComment(InlineString& text, int32_t depth, int32_t elementIndex) const override;
};

} // namespace Vorn
