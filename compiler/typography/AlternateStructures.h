#pragma once
// Alternate (glyphs that may replace its Glyph under a feature), Decompose (the glyphs its Glyph
// breaks up into) and Anchor (a numbered attachment point of its Glyph, base or mark). The Glyph
// keeps each kind in a list of its own.
#include "base/math/Vector.h"
#include "compiler/typography/TypographyStructure.h"

namespace Vorn
{

// The glyph list of an Alternate or a Decompose: the first uint32 child.
class GlyphListStructure : public TypographyStructureBase
{
public:
    StructureLink listLink{this}; // in the Glyph's alternates or decompositions

    explicit GlyphListStructure(uint32_t typeCode) : TypographyStructureBase(typeCode) {}

    // uint32 data only.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // 'ivgi' for a glyph outside the Font.
    [[nodiscard]] ResultCode Resolve(StructureDocument* document) override;
    void ShiftGlyphIndices(uint32_t delta) override;

    // The first uint32 child's elements and their count, at most kMaxLinkedGlyphs; 0, and
    // glyphs untouched, without one.
    int32_t GetGlyphs(const uint32_t** glyphs) const;
};

class AlternateStructure : public GlyphListStructure
{
public:
    uint32_t feature = 0; // property "feature"

    explicit AlternateStructure(uint32_t featureIn = 0) : GlyphListStructure('altr'), feature(featureIn) {}

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    // One line; consecutive Alternates stand on consecutive lines.
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
    // owner.feature[element]
    bool DescribeForComment(InlineString& text, int32_t depth, int32_t elementIndex) const override;
};

class DecomposeStructure : public GlyphListStructure
{
public:
    DecomposeStructure() : GlyphListStructure('dcmp') {}

    // One line, after an empty line unless it follows an Advance or a Bearing.
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;
    // owner->[element]
    bool DescribeForComment(InlineString& text, int32_t depth, int32_t elementIndex) const override;
};

class AnchorStructure : public TypographyStructureBase
{
public:
    StructureLink listLink{this}; // in the Glyph's baseAnchors or markAnchors
    bool base = false;            // property "base": a base anchor, else a mark anchor
    uint32_t index = 0;           // property "index": the anchor's number (no glyph index)

    AnchorStructure(bool baseIn = false, uint32_t indexIn = 0)
        : TypographyStructureBase('anch'), base(baseIn), index(indexIn)
    {
    }

    bool LookupProperty(StructureDocument* document, const InlineString& identifier, uint32_t* type,
                        void** value) override;
    // float[2] data only.
    bool AcceptChild(StructureDocument* document, StructureNode* child) override;
    // One line with the first pair; "{}" without one. Consecutive Anchors stand on
    // consecutive lines.
    void WriteMorvel(MorvelDocument* document, MorvelTextBuffer& buffer) const override;

    // The first pair of the first float child; (0, 0) without one.
    Point2 GetPosition() const;
};

} // namespace Vorn
